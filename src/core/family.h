#pragma once
// What a front end knows of an editor family without knowing the family: its name, its
// exchange profile, its parameter file, and its standard transfers on a parameter set held as
// the family's file image. Each family's folder makes its descriptor; the families target
// lists them (src/families).

#include "catalog.h"
#include "link/profile.h"
#include "outcome.h"
#include "parameterfields.h"
#include "recordfile.h"

#include <QByteArray>
#include <QString>
#include <functional>

namespace stelvar {

class Exchange;

struct FamilyDescriptor {
    Family family = Family::None;
    const char* name = "";                    // "SensorInterface2"
    const ExchangeProfile* profile = nullptr; // how its exchange behaves
    const ParameterFileKind* file = nullptr;  // its parameter file

    // The parameter set of a board as it comes out of the box.
    std::function<QByteArray(const BoardRef& board)> defaults;
    // A parameter file as the editor's "Load" takes it: fails with the family's message and
    // leaves image alone when the file is not a complete one. It does not know the other
    // families' files: loadParameterFile (src/families) refuses those first.
    std::function<Outcome(const QString& path, QByteArray& image)> loadFile;
    // The message of a load that refuses the file at path for the reason given (one line): the
    // family's "Failed to read file" with the reason on a second line, or the reason alone.
    std::function<Message(const QString& path, const QString& reason)> loadRefused;

    // The standard transfers on a file image; they run on the link thread. Every family reads
    // and writes; only the SensorInterface2 family has a test write (empty elsewhere). A read
    // keeps in the image what the board does not store (names and the like).
    std::function<Outcome(Exchange& ex, const BoardRef& board, QByteArray& image)> read;
    // The full write; with a script file its parameter writes become the script's lines.
    std::function<Outcome(Exchange& ex, const BoardRef& board, const QByteArray& image,
                          const QString& scriptFile)>
        write;
    std::function<Outcome(Exchange& ex, const BoardRef& board, const QByteArray& image, int set)>
        testWrite;

    // Commands each transfer sends when every one goes through at the first attempt.
    std::function<int(const BoardRef& board)> readCommands;
    std::function<int(const BoardRef& board)> writeCommands;
    std::function<int(const BoardRef& board)> testWriteCommands;
    // The fields of the parameter set as the editor shows them, each with where the file
    // image keeps it: what diff and Compare list (see parameterfields.h).
    std::function<ParameterFields(const BoardRef& board)> fields;

    // The family's messages for a read and a full write that failed, as its transfers say
    // them (the instrument backup and restore, which move the board's blocks themselves).
    const char* readFailed = "fail reading from controller";
    const char* writeFailed = "fail writing to controller";

    // The serial-number write: two writes and the closing command.
    static constexpr int SerialWriteCommands = 3;
};

} // namespace stelvar
