// The backup folder: instrument.json, and per board its parameter file and its blocks file.

#include "bytes.h"
#include "families.h"
#include "instrumentbackup.h"
#include "link/encodings.h"
#include "recordfile.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

namespace stelvar {

namespace {

// The format's name and version: loadInstrumentBackup rejects any instrument.json whose "format"
// and "formatVersion" are not exactly these.
const QString FormatName = QStringLiteral("Stelvar instrument backup");
constexpr int FormatVersion = 1;
// The two texts of a board's "outcome"; on load only BackedUpText marks a board as backed up, and
// any other text counts as failed.
const QString BackedUpText = QStringLiteral("backed up");
const QString FailedText = QStringLiteral("failed");

QString sha256(const QByteArray& data) {
    return QString::fromLatin1(QCryptographicHash::hash(data, QCryptographicHash::Sha256).toHex());
}

// The checksum of instrument.json covers everything in it but the checksum itself, in the
// compact form Qt writes with its keys sorted: any edit of a value changes it.
QString contentChecksum(QJsonObject document) {
    // document is a copy, so removing the stored checksum leaves the caller's object whole; saving
    // computes this before "checksum" is inserted and loading recomputes it from the parsed
    // object, so the indented form on disk does not change it.
    document.remove(QStringLiteral("checksum"));
    return sha256(QJsonDocument(document).toJson(QJsonDocument::Compact));
}

// "00512 001 002 003 004", one line a block, by memory address.
QByteArray blocksText(const MemoryBlocks& blocks) {
    // One line per block: the address field, then a space and a field for each byte, then a
    // newline, so the text ends in '\n' whenever there is at least one block.
    QByteArray text;
    for (auto it = blocks.cbegin(); it != blocks.cend(); ++it) {
        text += memoryAddressField(it.key());
        for (const char b : it.value())
            text += ' ' + byteField(quint8(b));
        text += '\n';
    }
    return text;
}

// The blocks of a blocks file; false with what is wrong (the line's number).
bool parseBlocks(const QByteArray& text, MemoryBlocks& blocks, QString* error) {
    MemoryBlocks parsed;
    const QList<QByteArray> lines = text.split('\n');
    // Lines are numbered from one in the error message; "00512 001 002 003 004\n" splits into the
    // block's line and an empty piece after it.
    for (qsizetype n = 0; n < lines.size(); ++n) {
        const QByteArray& line = lines.at(n);
        // Only the empty piece after the last newline is skipped; an empty line anywhere else has
        // one field and fails as no block.
        if (line.isEmpty() && n == lines.size() - 1)
            break;
        const QList<QByteArray> fields = line.split(' ');
        // Exactly five fields separated by single spaces; the address must be a non-negative
        // number not seen before, so a repeated address fails on its second line.
        bool ok = fields.size() == 5;
        const qint32 at = ok ? fields.at(0).toInt(&ok) : 0;
        ok = ok && at >= 0 && !parsed.contains(at);
        QByteArray bytes;
        for (int k = 1; ok && k < 5; ++k) {
            const int v = fields.at(k).toInt(&ok);
            // Each byte field must be three characters and 0 to 255: "007" passes, "7" and "256"
            // fail. The loop stops at the first bad field.
            ok = ok && fields.at(k).size() == 3 && v >= 0 && v <= 255;
            bytes += char(v);
        }
        if (!ok) {
            *error =
                QStringLiteral("line %1 is no block (memory address and four bytes)").arg(n + 1);
            return false;
        }
        parsed.insert(at, bytes);
    }
    // blocks is replaced only after every line parsed, so on failure the caller's blocks keep what
    // they held.
    blocks = parsed;
    return true;
}

// The entry instrument.json keeps for a written file: its name, its byte count and the SHA-256 of
// its bytes in lowercase hex, which readListedFile checks again on load.
QJsonObject fileEntry(const QString& name, const QByteArray& data) {
    return {{QStringLiteral("name"), name},
            {QStringLiteral("size"), data.size()},
            {QStringLiteral("sha256"), sha256(data)}};
}

// The message for a file whose content cannot be used, with its path in the platform's separators.
Outcome damaged(const QString& path, const QString& what) {
    return Outcome::failure(errorMessage(
        QStringLiteral("%1 is damaged: %2").arg(QDir::toNativeSeparators(path), what)));
}

// Reads a file instrument.json lists and checks it against its entry.
Outcome readListedFile(const QDir& dir, const QJsonObject& entry, QString& name, QByteArray& data) {
    // name is set before any check, so the caller has it even when the file then fails.
    name = entry.value(QStringLiteral("name")).toString();
    const QString path = dir.filePath(name);
    const QString shown = QDir::toNativeSeparators(path);
    // Only a plain file name: a listed path must not lead out of the backup.
    if (name.isEmpty() || name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) ||
        name.startsWith(QLatin1Char('.')))
        return damaged(dir.filePath(QLatin1String(InstrumentFileName)),
                       QStringLiteral("it lists no usable file name (\"%1\")").arg(name));
    // Missing, unreadable, wrong size and wrong hash each get their own message; the size is
    // compared before the hash, so a truncated file is reported with both byte counts.
    QFile file(path);
    if (!file.exists())
        return Outcome::failure(errorMessage(QStringLiteral("%1 is missing").arg(shown)));
    if (!file.open(QIODevice::ReadOnly))
        return Outcome::failure(
            errorMessage(QStringLiteral("%1 cannot be read: %2").arg(shown, file.errorString())));
    data = file.readAll();
    // A missing or non-numeric size gives -1, which no file's size equals.
    const qint64 listed = entry.value(QStringLiteral("size")).toInteger(-1);
    if (data.size() != listed)
        return Outcome::failure(errorMessage(QStringLiteral("%1 has %2 bytes, the backup lists %3")
                                                 .arg(shown)
                                                 .arg(data.size())
                                                 .arg(listed)));
    if (sha256(data) != entry.value(QStringLiteral("sha256")).toString())
        return damaged(path, QStringLiteral("its content is not what the backup lists"));
    return Outcome::success();
}

} // namespace

Outcome loadInstrumentBackup(const QString& folder, InstrumentBackup& backup) {
    // The folder is made absolute so the board files resolve against it and loaded.folder names
    // the same place however folder was given.
    const QDir dir(QFileInfo(folder).absoluteFilePath());
    const QString jsonPath = dir.filePath(QLatin1String(InstrumentFileName));
    const QString shownFolder = QDir::toNativeSeparators(dir.path());
    if (!dir.exists())
        return Outcome::failure(errorMessage(
            QStringLiteral("No backup in %1: the folder does not exist").arg(shownFolder)));
    QFile file(jsonPath);
    if (!file.exists())
        return Outcome::failure(
            errorMessage(QStringLiteral("No backup in %1: %2 is missing")
                             .arg(shownFolder, QLatin1String(InstrumentFileName))));
    if (!file.open(QIODevice::ReadOnly))
        return Outcome::failure(
            errorMessage(QStringLiteral("%1 cannot be read: %2")
                             .arg(QDir::toNativeSeparators(jsonPath), file.errorString())));
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &parseError);
    // A parse error reports Qt's text and the character offset at which parsing stopped.
    if (parseError.error != QJsonParseError::NoError)
        return damaged(jsonPath, QStringLiteral("%1 at character %2")
                                     .arg(parseError.errorString())
                                     .arg(parseError.offset));
    const QJsonObject root = document.object();
    // Format is checked before version and checksum, so a foreign JSON file is reported as no
    // instrument backup rather than by its checksum.
    if (!document.isObject() || root.value(QStringLiteral("format")).toString() != FormatName)
        return damaged(jsonPath, QStringLiteral("it is no instrument backup"));
    if (root.value(QStringLiteral("formatVersion")).toInt() != FormatVersion)
        return damaged(jsonPath, QStringLiteral("it is a backup of another format version (%1)")
                                     .arg(root.value(QStringLiteral("formatVersion")).toInt()));
    // Any value edited after saving, in any key but "checksum", makes the recomputed checksum
    // differ.
    if (root.value(QStringLiteral("checksum")).toString() != contentChecksum(root))
        return damaged(jsonPath, QStringLiteral("its checksum does not match its content (was it "
                                                "edited?)"));

    // Everything is built in loaded and copied into backup only at the end, so a failed load
    // leaves backup as it was.
    InstrumentBackup loaded;
    loaded.folder = dir.path();
    loaded.time = QDateTime::fromString(root.value(QStringLiteral("time")).toString(), Qt::ISODate);
    loaded.port = root.value(QStringLiteral("port")).toString();
    loaded.programVersion = root.value(QStringLiteral("programVersion")).toString();
    for (const QJsonValue& value : root.value(QStringLiteral("boards")).toArray()) {
        const QJsonObject o = value.toObject();
        BackedUpBoard b;
        // A missing address gives -1; anything outside 0..255 rejects the whole backup.
        b.address = o.value(QStringLiteral("address")).toInt(-1);
        if (b.address < 0 || b.address > 255)
            return damaged(jsonPath, QStringLiteral("a board without a bus address"));
        b.line = o.value(QStringLiteral("catalogLine")).toString().toLatin1();
        b.family = o.value(QStringLiteral("family")).toString();
        b.boardType = o.value(QStringLiteral("boardType")).toInt(-1);
        b.serialNumber = o.value(QStringLiteral("serialNumber")).toString().toLatin1();
        // Takes the first byte of the revision text, or '\0' when it is empty: "B" gives 'B', ""
        // gives '\0'; saving writes '\0' as an empty string, so the two round-trip.
        b.revision =
            o.value(QStringLiteral("revision")).toString().toLatin1().left(1).append('\0')[0];
        b.backedUp = o.value(QStringLiteral("outcome")).toString() == BackedUpText;
        b.message = o.value(QStringLiteral("message")).toString();
        // Only boards saved as backed up have files; a failed board keeps its message and no
        // blocks or parameter image.
        if (b.backedUp) {
            QByteArray blocksData;
            // Any file failure ends the whole load, so the backup is loaded whole or not at all.
            Outcome read = readListedFile(dir, o.value(QStringLiteral("blocksFile")).toObject(),
                                          b.blocksFile, blocksData);
            if (!read.ok())
                return read;
            QString why;
            if (!parseBlocks(blocksData, b.blocks, &why))
                return damaged(dir.filePath(b.blocksFile), why);
            read = readListedFile(dir, o.value(QStringLiteral("parameterFile")).toObject(),
                                  b.parameterFile, b.parameterImage);
            if (!read.ok())
                return read;
            // The parameter file's size is checked only when the catalog line still maps to a
            // family with the backup's family name; otherwise the size is not checked here.
            if (const FamilyDescriptor* family = familyDescriptor(boardForLine(b.line).family);
                family && QLatin1String(family->name) == b.family &&
                b.parameterImage.size() != family->file->size)
                return Outcome::failure(
                    errorMessage(QStringLiteral("%1 has %2 bytes, a whole parameter file has %3")
                                     .arg(QDir::toNativeSeparators(dir.filePath(b.parameterFile)))
                                     .arg(b.parameterImage.size())
                                     .arg(family->file->size)));
        }
        loaded.boards << b;
    }
    // Boards come out in ascending bus address whatever order instrument.json lists them in.
    std::sort(loaded.boards.begin(), loaded.boards.end(),
              [](const BackedUpBoard& a, const BackedUpBoard& b) { return a.address < b.address; });
    backup = loaded;
    return Outcome::success();
}

Outcome saveInstrumentBackup(const InstrumentBackup& backup, const QString& folder) {
    const QFileInfo target(folder);
    const QString shown = QDir::toNativeSeparators(target.absoluteFilePath());
    const auto failed = [&](const QString& why) {
        return Outcome::failure(
            errorMessage(QStringLiteral("The backup cannot be written to %1: %2").arg(shown, why)));
    };
    // The target may be missing or an empty folder; a file, or a folder with any entry, hidden and
    // system ones included, is refused so nothing is overwritten.
    if (target.exists() &&
        (!target.isDir() || !QDir(folder).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot |
                                                  QDir::Hidden | QDir::System)))
        return failed(QStringLiteral("it exists already"));
    QDir parent = target.absoluteDir();
    // mkpath(".") creates the parent and any missing folders above it.
    if (!parent.exists() && !parent.mkpath(QStringLiteral(".")))
        return failed(QStringLiteral("its folder cannot be made"));
    // Everything goes into a hidden folder beside the target, renamed once it is whole.
    QTemporaryDir staging(
        parent.filePath(QLatin1Char('.') + target.fileName() + QStringLiteral(".partial-XXXXXX")));
    // Until here nothing has been written; on each later failure the QTemporaryDir removes the
    // staging folder and all written so far when it goes out of scope, so no half backup is left
    // beside the target.
    if (!staging.isValid())
        return failed(staging.errorString());
    const QDir dir(staging.path());

    QJsonArray boards;
    QString error;
    // Boards are written in the order of backup.boards; loading sorts them by address again.
    for (const BackedUpBoard& b : backup.boards) {
        // A revision of '\0' is written as an empty string, which loading turns back into '\0'.
        QJsonObject o{{QStringLiteral("address"), b.address},
                      {QStringLiteral("catalogLine"), fromBytes(b.line)},
                      {QStringLiteral("family"), b.family},
                      {QStringLiteral("boardType"), b.boardType},
                      {QStringLiteral("serialNumber"), fromBytes(b.serialNumber)},
                      {QStringLiteral("revision"),
                       b.revision ? fromBytes(QByteArray(1, b.revision)) : QString()},
                      {QStringLiteral("outcome"), b.backedUp ? BackedUpText : FailedText},
                      {QStringLiteral("message"), b.message}};
        if (b.backedUp) {
            // The blocks text is made once, so the file written and its entry's size and hash come
            // from the same bytes.
            const QByteArray blocks = blocksText(b.blocks);
            // The file names come from the board and are written as given; loading accepts only
            // plain names without a separator or a leading dot.
            if (!writeFileAtomically(dir.filePath(b.blocksFile), blocks, &error) ||
                !writeFileAtomically(dir.filePath(b.parameterFile), b.parameterImage, &error))
                return failed(error);
            o.insert(QStringLiteral("blocksFile"), fileEntry(b.blocksFile, blocks));
            o.insert(QStringLiteral("blockCount"), int(b.blocks.size()));
            o.insert(QStringLiteral("parameterFile"), fileEntry(b.parameterFile, b.parameterImage));
        }
        boards.append(o);
    }
    QJsonObject root{{QStringLiteral("format"), FormatName},
                     {QStringLiteral("formatVersion"), FormatVersion},
                     {QStringLiteral("time"), backup.time.toString(Qt::ISODate)},
                     {QStringLiteral("port"), backup.port},
                     {QStringLiteral("programVersion"), backup.programVersion},
                     {QStringLiteral("boards"), boards}};
    // The checksum covers every other key of root, so it must be inserted after all the content is
    // in place.
    root.insert(QStringLiteral("checksum"), contentChecksum(root));
    if (!writeFileAtomically(dir.filePath(QLatin1String(InstrumentFileName)),
                             QJsonDocument(root).toJson(QJsonDocument::Indented), &error))
        return failed(error);
    // An empty folder at the target was allowed above; it is removed here so the rename can take
    // its name.
    if (target.exists() && !parent.rmdir(target.fileName()))
        return failed(QStringLiteral("it exists already"));
    // The rename is the single step that makes the backup appear at the target, already whole.
    if (!parent.rename(dir.dirName(), target.fileName()))
        return failed(QStringLiteral("the finished backup cannot be renamed to it"));
    // After the rename the backup lives at the target; auto-removal is turned off so the
    // QTemporaryDir does not try to remove its old path when it goes out of scope.
    staging.setAutoRemove(false);
    return Outcome::success();
}

} // namespace stelvar
