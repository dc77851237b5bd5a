#pragma once
// The service history: every write to a board (the full write, the test write of one data
// set, the serial number) leaves a record once it has ended: when, over which port, to which
// board (address, serial number, revision, family and board type), the parameter set that was
// written, how it ended and the trace of that transfer. The editors' "History..." and the
// command line's "history" list them.
//
// The records live in the program's data folder (the same for the program and the command
// line) or in a folder the user chose, often a network folder a whole team shares; one folder
// per address and serial number ("history/097/S0970"). A record is three files with one stem:
// the metadata (.json), the set as the family's parameter file (its suffix, so the file loads
// as any other), and the trace (.trace, the trace file's form). Several programs may record
// into one folder at the same moment: a writer claims its stem by creating the parameter file
// exclusively, so no two writers share one. Each file is written atomically, the metadata last
// with the sizes of the other two, so a record is listed only once it is whole; one a power
// cut left half-written is not listed at all.

#include "outcome.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

namespace stelvar {

enum class WriteKind { Full, Test, SerialNumber };

// "Write all", "Write test set", "Write serial number": how the list names the kind.
QString writeKindText(WriteKind kind);

struct HistoryRecord {
    QDateTime time; // when the write ended, local time
    QString port;
    int address = 255;
    QByteArray serialNumber; // as the board told it (or was given it), empty: not known
    char revision = '\0';    // '\0': not known
    QString family;          // the family's name, "SensorInterface2"
    int boardType = -1;      // SensorInterface2 family only
    int boardIndex = -1;     // the data set of a test write, else -1
    WriteKind kind = WriteKind::Full;
    Status status = Status::Ok;
    QString message;     // the transfer's message, empty when it had none
    QString imageSuffix; // the family's parameter-file suffix, "ssg"

    // Set by the history when the record is written or listed: where its files are.
    QString metadataPath;
    QString imagePath() const;
    QString tracePath() const;
};

// The message a record keeps: what the user was told of how the write ended. The outcome's
// own message; for a cancel without one, cancelledText (the front end's text for it); for a
// failure without one, what the link told on the way (the port that went away).
QString recordedMessage(const Outcome& outcome, const QString& cancelledText,
                        const QStringList& toldOnTheWay);

// The folder the records live in: the one set for this run (setHistoryRoot), else the one the
// user chose (chosenHistoryFolder), else the program's data folder + "/history".
QString historyRoot();
// Sets another folder for this run (tests, the command line's --history); empty: the user's
// choice or the default again.
void setHistoryRoot(const QString& folder);
// The program's data folder + "/history": where the records go unless another is chosen.
QString defaultHistoryRoot();

// The folder the user chose for the records, kept per user in Stelvar.ini of the user's
// configuration folder (the settings file is a fixed record without room for it); empty when
// none is chosen. Choosing the default folder or an empty one goes back to the default.
QString chosenHistoryFolder();
bool chooseHistoryFolder(const QString& folder, QString* error = nullptr);

// Sets the folder for this run as long as it lives, then the one set before (a command's
// --history, in a process that may run several commands).
class HistoryRootScope {
public:
    explicit HistoryRootScope(const QString& folder);
    ~HistoryRootScope();
    HistoryRootScope(const HistoryRootScope&) = delete;
    HistoryRootScope& operator=(const HistoryRootScope&) = delete;

private:
    QString m_previous;
};

// Writes the record with its image and trace (lines already in the trace file's form).
// record.metadataPath is set to where it went. False with the file system's text.
bool writeHistoryRecord(HistoryRecord& record, const QByteArray& image, const QByteArray& trace,
                        QString* error);

// The records of the board at address, newest first; with a serial number only those of
// that board (a serial number of dashes or blanks, which boards answer when they have none,
// counts as not known). Records that are not whole are left out: metadata that cannot be
// read, a parameter file or trace that is missing or not of the size the metadata gives.
QList<HistoryRecord> historyOf(int address, const QByteArray& serialNumber = {});

// The image or trace file of a record. False with the file system's text.
bool readHistoryImage(const HistoryRecord& record, QByteArray& image, QString* error);
bool readHistoryTrace(const HistoryRecord& record, QByteArray& trace, QString* error);

// The columns of a record as the history lists it: time, kind, outcome, message, serial
// number, revision, port, family.
QStringList historyColumns(const HistoryRecord& record);
QStringList historyHeaders();

} // namespace stelvar
