#pragma once
// A bus of simulated boards that speaks the board protocol from the board's side. Bytes go
// in as they arrive on the line; each completed command yields a reply: the answer as timed
// chunks (bytes and the moment they are due after the command's last byte arrived), which
// the in-process port and stelvar-boardsim both replay. The bus keeps a log of every command.
//
// A bus is used from one thread at a time.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <chrono>
#include <functional>
#include <map>

namespace stelvar {

constexpr int BoardMemorySize = 4096;
constexpr int DefaultWireBaud = 38400;

// Misbehaviour of one board, for tests and training. Zero values switch a fault off.
struct BoardFaults {
    bool silent = false;       // hears everything, answers nothing
    int answerFromAttempt = 0; // the same command text must arrive this often before it counts
    int attemptEvery = 1;      // ... for every Nth new command; the others count at once
    int dropEvery = 0;         // every Nth answer is lost on the line
    int corruptAt = 0;         // this character of an answer (from 1) arrives with bit 6 flipped
    int corruptEvery = 1;      // ... in every Nth answer
    int lateMs = 0;            // answers start this much later than they would
    int lateEvery = 1;         // ... every Nth answer
    int twiceEvery = 0;        // every Nth answer arrives twice, both copies at once
    int staleEvery = 0;        // every Nth answer is held back and goes out before the next one
    int splitChunk = 0;        // answers arrive in pieces of this many bytes
    int splitDelayMs = 0;      // ... this far apart
    QByteArray garbage;        // arrives in front of every answer
    int hangUpAfter = 0;       // the port goes away when a command follows the Nth
    int misstoreWrite = 0;     // the Nth memory write is acknowledged, its first byte kept + 1
};

struct TimedChunk {
    std::chrono::nanoseconds at{0}; // due this long after the command's last byte arrived
    QByteArray bytes;
};

struct Reply {
    int address = -1;
    QList<TimedChunk> chunks; // empty: the board does not answer
    bool hangUp = false;      // the port goes away instead of an answer
    QByteArray bytes() const;
};

struct LoggedCommand {
    int address = -1;  // the bus address the command names; -1 when it names none
    QByteArray text;   // as it arrived: up to its carriage return, or from STX to the block check
    QByteArray answer; // what went back on the line, empty when nothing did
    QStringList warnings; // accepted, but not as a well-behaved program would send it
    QString why;          // why nothing went back, when nothing did
};

class SimBus {
public:
    // An empty bus; populateDefault() puts a board at every defined catalog address.
    SimBus() = default;

    // A board at every address the board catalog defines, each with defaultSerial() and
    // defaultRevision() in bytes 0..5 and zero elsewhere; faults and log are cleared.
    void populateDefault();
    // "S" + the address as three digits + "0": the board at 17 is S0170.
    static QByteArray defaultSerial(int address);
    // "A" + address mod 26 (the board at 17 is R); 0 on the SensorInterface boards (0..15),
    // which have no revision.
    static char defaultRevision(int address);

    void addBoard(int address); // memory all zero; replaces a board already there
    void addBoard(int address, const QByteArray& serial, char revision);
    void removeBoard(int address);
    void clearBoards();
    bool hasBoard(int address) const;
    QList<int> addresses() const;

    QByteArray memory(int address) const; // 4096 bytes; empty when there is no board
    // Writes bytes from offset on, as far as the memory reaches.
    void writeMemory(int address, int offset, const QByteArray& bytes);

    void setFaults(int address, const BoardFaults& faults); // also restarts its fault counters
    BoardFaults faults(int address) const;

    // Answers are paced as on a line at this rate (10 bits a byte); 0 delivers them at once.
    void setWireBaud(int baud) { m_wireBaud = baud; }
    int wireBaud() const { return m_wireBaud; }
    // Time that this many bytes take on the line at the pacing rate (0 without pacing).
    std::chrono::nanoseconds wireTime(qint64 bytes) const;

    // Takes bytes as they arrive on the line and returns a reply for every command they
    // complete, in order (also for commands that get no answer).
    QList<Reply> feed(const QByteArray& bytes);
    // Forgets a partly received command (a new client on the line).
    void resetLine();

    // The most recent MaxLoggedCommands commands, oldest first.
    static constexpr qsizetype MaxLoggedCommands = 100000;
    const QList<LoggedCommand>& commandLog() const { return m_log; }
    // The texts of the logged commands that named this address, in order.
    QList<QByteArray> commandsTo(int address) const;
    void clearCommandLog() { m_log.clear(); }
    // A long-running bus that writes its log elsewhere (onCommand) need not keep it.
    void setKeepLog(bool keep) { m_keepLog = keep; }
    // Called for every command as it is logged.
    std::function<void(const LoggedCommand&)> onCommand;
    // One line of the command log file: address, then the exchange as the trace shows it,
    // then the warnings and why there was no answer.
    static QString logLine(const LoggedCommand& entry);

    // Board memories as text: "board ddd" starts a board, each row "aaaaa" + up to sixteen
    // three-digit byte values (rows of zeros are left out); '#' starts a comment.
    QByteArray memoriesText() const;
    // Loading gives every board in the text its memory (a board missing on the bus is
    // added); other boards keep theirs. On a malformed text nothing changes.
    bool loadMemoriesText(const QByteArray& text, QString* error);
    bool saveMemories(const QString& path, QString* error) const;
    bool loadMemories(const QString& path, QString* error);

private:
    struct Board {
        QByteArray memory;
        BoardFaults faults;
        QByteArray lastText; // for counting repeated attempts
        int attempts = 0;
        int newCommands = 0;   // commands heard that were not a repeat of the one before
        QByteArray heldAnswer; // goes out in front of the next answer
        int commandsHeard = 0;
        int answersSent = 0;
        int writesTaken = 0;
    };

    Reply complete(const QByteArray& text, bool framed);
    QByteArray execute(Board& board, int address, const QByteArray& body, LoggedCommand& entry);
    QList<TimedChunk> schedule(const QByteArray& answer, qint64 commandLength,
                               const BoardFaults& faults, std::chrono::milliseconds delay) const;

    std::map<int, Board> m_boards;
    int m_wireBaud = 0;
    QByteArray m_line; // the command arriving
    bool m_framed = false;
    QList<LoggedCommand> m_log;
    bool m_keepLog = true;
};

} // namespace stelvar
