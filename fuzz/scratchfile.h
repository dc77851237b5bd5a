#pragma once
// A file in a private folder (in memory where the system has /dev/shm) that a harness fills
// with the fuzzer's bytes, so the loaders read them the way they read a technician's file.

#include <QByteArray>
#include <QString>

namespace stelvar::fuzz {

// The folder, made on first use and removed when the process ends.
QString scratchDirectory();
// Replaces the file name in the scratch folder with bytes and returns its path.
QString writeScratchFile(const char* name, const QByteArray& bytes);
// The file's bytes, read back without Qt, to see that a loader left them alone.
QByteArray readScratchFile(const QString& path);

} // namespace stelvar::fuzz
