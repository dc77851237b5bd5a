#pragma once
// A raw pseudo-terminal pair, the stand-in for a serial line that the board simulator and the
// tests share: the program opens the slave side by its path through its real serial code,
// the other end plays the boards on the master side. POSIX only.

#include <QByteArray>
#include <QString>

namespace stelvar::pty {

struct RawPair {
    int master = -1;      // non-blocking
    int slave = -1;       // kept open so the program may open and close the device at will
    QByteArray slavePath; // for example /dev/pts/4
};

// Opens a pair with the slave side in raw mode: no echo (answers must not come back as
// commands), no line editing, no translation of carriage returns, eight data bits. Both
// descriptors are closed on exec. False with the system's reason in *error.
bool openRawPair(RawPair& pair, QString* error = nullptr);
// Closes both sides (the program then sees the far end hang up).
void closePair(RawPair& pair);

} // namespace stelvar::pty
