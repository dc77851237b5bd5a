#pragma once
// stelvar-cli: the editors' transfers, files and messages without a window, for service
// scripts and many boards. The commands run on the main thread with a serial link of their
// own; a board command starts as an editor's activation does (open the port, read the
// serial number and revision), then runs the family's transfer.

#include <QIODevice>
#include <QString>
#include <QStringList>
#include <QTextStream>

namespace stelvar::cli {

enum ExitCode {
    Success = 0,
    BoardFailure = 1, // a board or transfer failure: the family's message on standard error
    UsageOrFileError = 2,
    // diff, as diff(1): 0 the sets are the same, 1 they differ, 2 trouble of any kind (the
    // command line, a file, the board).
    SetsDiffer = 1,
    DiffTrouble = 2,
};

// Where a command writes: results on out, messages (and progress) on err.
struct Console {
    QTextStream& out;
    QTextStream& err;
    bool progress = false;      // standard error is a terminal: transfers show their progress there
    bool outIsTerminal = false; // standard output is a terminal: diff names its two sides
    // Standard output carries a file's bytes ("-o -"): every message goes to standard error, so
    // that what a pipe gets is the file and nothing else.
    bool outCarriesFile = false;

    void say(const QString& line) {
        QTextStream& s = outCarriesFile ? err : out;
        s << line << '\n';
        s.flush();
    }
    // Writes bytes to standard output unchanged (a parameter file is no text). False when they
    // did not all go.
    bool writeBytes(const QByteArray& bytes) {
        out.flush();
        QIODevice* device = out.device();
        return device && device->write(bytes) == bytes.size();
    }
    void complain(const QString& line) {
        // A failure told already on the way (a port that went away) has no text of its own.
        if (line.isEmpty())
            return;
        err << line << '\n';
        err.flush();
    }
};

// Runs the command the arguments (without the program name) name; returns the exit code.
int run(const QStringList& arguments, Console& console);
// The names of the commands, as the overview lists them.
QStringList commandNames();

// Asks the transfer that runs to stop before its next command (Ctrl+C).
void requestStop();
// Ctrl+C has been pressed.
bool stopRequested();

} // namespace stelvar::cli
