#pragma once
// Parameter files and the settings file hold fixed-size record images and nothing else: no
// header, no version, no checksum. These helpers read such a file into memory and replace one
// without ever leaving a half-written file behind.

#include "outcome.h"

#include <QByteArray>
#include <QString>

namespace stelvar {

// The kind of parameter file of a family, as its open and save dialogs offer it.
struct ParameterFileKind {
    const char* suffix;      // "ssg"
    const char* filter;      // "Konfigurationsdateien (*.ssg)|*.ssg"
    const char* defaultStem; // "DataSet": the dialogs start at the program's folder + stem
                             // (the user's documents when the program's folder is read-only)
    qint64 size;             // bytes of a complete file

    // The program's folder (or the user's documents) + stem + "." + suffix.
    QString presetPath() const;
};

struct FileRead {
    QByteArray data; // at most the bytes asked for
    QString error;   // the file system's text when the file could not be opened or read
    // Set by readWholeImage when the file gives no whole image: why, as the second line of a
    // "Failed to read file" message says it.
    QString reason;
    bool ok() const { return error.isEmpty(); }
};

// Reads the first maxBytes bytes of path (fewer when the file is shorter). A directory, a
// missing or unreadable file gives the file system's text in error.
FileRead readFileHead(const QString& path, qint64 maxBytes);

// Reads the image of a record file whose whole image is `size` bytes: its first `size`
// bytes (what follows them is not read). When the file gives fewer, data is empty and reason
// says why: "the file does not exist", "the file cannot be read: it is a folder", "the file
// cannot be read: " + the file system's text, "the file is empty", or "7000 bytes, a whole
// parameter file has 14400".
FileRead readWholeImage(const QString& path, qint64 size);

// The message of a parameter-file load that took nothing: "Failed to read file " + path, and
// on a second line why.
Message failedToReadFile(const QString& path, const QString& reason);

// Replaces path with data: written beside it and renamed over it once every byte is on disk,
// so a failing disk or a full one leaves the old file as it was. Returns false with the file
// system's text in *error.
bool writeFileAtomically(const QString& path, const QByteArray& data, QString* error = nullptr);

} // namespace stelvar
