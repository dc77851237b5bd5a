#pragma once
// A pseudo-terminal for link tests: the program opens the slave side by its path through
// its real serial code; the test plays the board on the master side.

#include <QByteArray>
#include <QList>
#include <QString>
#include <atomic>
#include <functional>
#include <mutex>
#include <thread>

namespace stelvar::test {

class PseudoTerminal {
public:
    PseudoTerminal();  // opens a raw pseudo-terminal pair; check ok()
    ~PseudoTerminal(); // closes both sides
    PseudoTerminal(const PseudoTerminal&) = delete;
    PseudoTerminal& operator=(const PseudoTerminal&) = delete;

    bool ok() const { return m_master >= 0; }
    QString slavePath() const { return m_slavePath; }

    // Board side: write bytes to the program.
    void write(const QByteArray& bytes);
    // Board side: bytes the program wrote, waiting up to timeoutMs for the first one and
    // until `until` bytes are in or the time is up.
    QByteArray read(int timeoutMs, int until = 1 << 20);
    // Closes the board side: the program sees the far end hang up.
    void hangUp();

private:
    int m_master = -1;
    int m_slaveKeepOpen = -1; // keeps the pair alive while the program has the slave closed
    QString m_slavePath;
};

} // namespace stelvar::test

namespace stelvar::test {

// A board played by the test on the board side of a pseudo-terminal, on its own thread so
// the program can block in its receive window meanwhile. Every complete command (ended by
// a carriage return, or by ETX plus two characters) goes to the responder; its answer is
// written back in the chunks it returns, each after its delay.
struct AnswerChunk {
    QByteArray bytes;
    int delayMs = 0;
};

class ScriptedPeer {
public:
    using Responder = std::function<QList<AnswerChunk>(const QByteArray& command, int index)>;
    explicit ScriptedPeer(Responder responder);
    ~ScriptedPeer();

    QString slavePath() const { return m_pty.slavePath(); }
    bool ok() const { return m_pty.ok(); }
    QList<QByteArray> commands() const;
    void hangUp();

private:
    void run();

    PseudoTerminal m_pty;
    Responder m_responder;
    std::atomic<bool> m_stop{false};
    mutable std::mutex m_mutex;
    QList<QByteArray> m_commands;
    std::thread m_thread;
};

// Answers every command with STX "OK" ETX and two characters.
QList<AnswerChunk> okAnswer();
// The 27-character answer to a memory read with the four values.
QByteArray dataAnswer(int v0, int v1, int v2, int v3);

} // namespace stelvar::test
