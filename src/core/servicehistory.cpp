/*
 * Keeps each board write as a record of three files with one stem under historyRoot(), in a folder
 * per three-digit address and per escaped serial number, and lists them back. writeHistoryRecord
 * claims a free stem by creating the parameter file exclusively, then writes image, trace and last
 * the JSON metadata with the other two sizes. historyOf reads every metadata file of the board's
 * folders through readRecord, drops any record whose files are missing or of another size, and
 * sorts newest first. The root comes from the per-run override, else the user's ini choice, else
 * the default data folder.
 */
#include "servicehistory.h"

#include "bytes.h"
#include "folders.h"
#include "recordfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>
#include <QStandardPaths>
#include <algorithm>
#include <optional>

namespace stelvar {
namespace {

// The per-run override that setHistoryRoot and HistoryRootScope write; empty means none is set, so
// historyRoot falls through to the user's choice.
QString& rootOverride() {
    static QString root;
    return root;
}

constexpr char MetadataSuffix[] = ".json";
constexpr char TraceSuffix[] = ".trace";
constexpr char ChosenFolderKey[] = "History/folder";

QString userSettingsPath() {
    return QDir(userConfigFolder()).filePath(QStringLiteral("Stelvar.ini"));
}

// Inverse of statusOf; the words are what the metadata's "outcome" holds and what the list shows.
const char* statusText(Status s) {
    switch (s) {
    case Status::Ok:
        return "success";
    case Status::Failed:
        return "failure";
    case Status::Cancelled:
        return "cancelled";
    }
    return "failure";
}

// Any text other than the two known words, a missing "outcome" included, reads back as Failed.
Status statusOf(const QString& text) {
    if (text == QLatin1String("success"))
        return Status::Ok;
    if (text == QLatin1String("cancelled"))
        return Status::Cancelled;
    return Status::Failed;
}

// The key goes both into the stem of the record's files and into the metadata's "kind".
const char* kindKey(WriteKind k) {
    switch (k) {
    case WriteKind::Full:
        return "full";
    case WriteKind::Test:
        return "test";
    case WriteKind::SerialNumber:
        return "serial";
    }
    return "full";
}

// An unknown or missing key reads back as Full.
WriteKind kindOf(const QString& key) {
    if (key == QLatin1String("test"))
        return WriteKind::Test;
    if (key == QLatin1String("serial"))
        return WriteKind::SerialNumber;
    return WriteKind::Full;
}

// A board without a serial number answers dashes (or the field is blank).
bool knownSerial(const QByteArray& serial) {
    // Trimming first makes "  -- " unknown: "--" has two bytes and two dashes. An empty or blank
    // serial is unknown too, while "S0970" is known.
    const QByteArray s = serial.trimmed();
    return !s.isEmpty() && s.count('-') != s.size();
}

// The serial number as a folder name: letters, digits, '-' and '_' as they are, every other
// byte as %XX, so no serial number can leave the address's folder.
QString serialFolder(const QByteArray& serial) {
    // Every board without a serial number shares one "unknown" folder under its address.
    if (!knownSerial(serial))
        return QStringLiteral("unknown");
    QString out;
    for (char c : serial.trimmed()) {
        const auto u = static_cast<unsigned char>(c);
        // Only ASCII letters and digits pass, tested on the unsigned byte. For "A/1" the '/' is
        // 0x2F, so the folder becomes "A%2F1".
        if ((u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') ||
            c == '-' || c == '_')
            out += QLatin1Char(c);
        else
            out += QStringLiteral("%%1").arg(u, 2, 16, QLatin1Char('0')).toUpper();
    }
    return out;
}

// Address 97 gives "097"; a value above 999 simply gets more digits.
QString addressFolder(int address) {
    return historyRoot() + QLatin1Char('/') +
           QStringLiteral("%1").arg(address, 3, 10, QLatin1Char('0'));
}

// Assumes the path ends in ".json" and cuts those five characters, so image and trace paths share
// the stem.
QString stemOf(const QString& metadataPath) {
    return metadataPath.left(metadataPath.size() - int(qstrlen(MetadataSuffix)));
}

// error may be null; readRecord passes null because an unreadable record is only skipped.
bool readWhole(const QString& path, QByteArray& data, QString* error) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        if (error)
            *error = f.errorString();
        return false;
    }
    data = f.readAll();
    return true;
}

// Null when the metadata cannot be read, is not a JSON object, has no valid time, or an image or
// trace file is missing or of another size. Absent fields fall back to address 255 and board type
// and index -1.
std::optional<HistoryRecord> readRecord(const QString& metadataPath) {
    QByteArray json;
    if (!readWhole(metadataPath, json, nullptr))
        return std::nullopt;
    const QJsonDocument doc = QJsonDocument::fromJson(json);
    if (!doc.isObject())
        return std::nullopt;
    const QJsonObject o = doc.object();
    HistoryRecord r;
    r.time = QDateTime::fromString(o.value(QLatin1String("time")).toString(), Qt::ISODateWithMs);
    if (!r.time.isValid())
        return std::nullopt;
    r.port = o.value(QLatin1String("port")).toString();
    r.address = o.value(QLatin1String("address")).toInt(255);
    r.serialNumber = toBytes(o.value(QLatin1String("serialNumber")).toString());
    const QByteArray revision = toBytes(o.value(QLatin1String("revision")).toString());
    // Only the first byte of the stored revision is kept; an empty string means not known.
    r.revision = revision.isEmpty() ? '\0' : revision.at(0);
    r.family = o.value(QLatin1String("family")).toString();
    r.boardType = o.value(QLatin1String("boardType")).toInt(-1);
    r.boardIndex = o.value(QLatin1String("boardIndex")).toInt(-1);
    r.kind = kindOf(o.value(QLatin1String("kind")).toString());
    r.status = statusOf(o.value(QLatin1String("outcome")).toString());
    r.message = o.value(QLatin1String("message")).toString();
    r.imageSuffix = o.value(QLatin1String("imageSuffix")).toString();
    r.metadataPath = metadataPath;
    // Records written before the sizes were kept only need their files to be there.
    const auto whole = [&o](const QString& path, const char* sizeKey) {
        const QFileInfo file(path);
        const QJsonValue size = o.value(QLatin1String(sizeKey));
        // A size that is not a number becomes -1, which no file's size equals, so such a record is
        // dropped.
        return file.isFile() && (size.isUndefined() || file.size() == size.toInteger(-1));
    };
    if (!whole(r.imagePath(), "imageSize") || !whole(r.tracePath(), "traceSize"))
        return std::nullopt;
    return r;
}

// Claims stem + suffix for this writer by creating it: exclusive, so of two programs writing
// into a shared folder at the same moment only one gets a name. False when the name is
// taken; error is set when the file cannot be created at all.
bool claimFile(const QString& path, QString* error) {
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return true;
    // A failed exclusive create on a path that now exists means the name is taken: error stays
    // empty so the caller tries the next stem. Otherwise the file system's text reports a real
    // failure.
    if (!QFileInfo::exists(path) && error)
        *error = file.errorString();
    return false;
}

} // namespace

QString writeKindText(WriteKind kind) {
    switch (kind) {
    case WriteKind::Full:
        return QStringLiteral("Write all");
    case WriteKind::Test:
        return QStringLiteral("Write test set");
    case WriteKind::SerialNumber:
        return QStringLiteral("Write serial number");
    }
    return {};
}

QString recordedMessage(const Outcome& outcome, const QString& cancelledText,
                        const QStringList& toldOnTheWay) {
    // Precedence: the outcome's own message, then the cancel text, then what the link told; a
    // success without a message keeps an empty one.
    if (!outcome.message.isEmpty())
        return outcome.message.text;
    if (outcome.wasCancelled())
        return cancelledText;
    if (outcome.failed())
        return toldOnTheWay.join(QLatin1Char(' '));
    return {};
}

QString HistoryRecord::imagePath() const {
    return stemOf(metadataPath) + QLatin1Char('.') + imageSuffix;
}

QString HistoryRecord::tracePath() const {
    return stemOf(metadataPath) + QLatin1String(TraceSuffix);
}

QString defaultHistoryRoot() {
    // The program's own data folder, named after the program so that the command line (an
    // application of another name) writes and reads the same records.
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/Stelvar/history");
}

QString historyRoot() {
    // The override wins over the user's choice, so a test or --history never touches the chosen
    // folder.
    if (!rootOverride().isEmpty())
        return rootOverride();
    const QString chosen = chosenHistoryFolder();
    return chosen.isEmpty() ? defaultHistoryRoot() : chosen;
}

void setHistoryRoot(const QString& folder) {
    rootOverride() = folder;
}

QString chosenHistoryFolder() {
    const QString path = userSettingsPath();
    // Without the ini file there is no choice, and the ini is not created just to read it.
    if (!QFileInfo::exists(path))
        return {};
    return QSettings(path, QSettings::IniFormat).value(QLatin1String(ChosenFolderKey)).toString();
}

bool chooseHistoryFolder(const QString& folder, QString* error) {
    QSettings settings(userSettingsPath(), QSettings::IniFormat);
    // Both sides are cleaned, so "x/../history" and a trailing separator still match. Choosing the
    // default or nothing removes the key rather than storing the default path.
    const QString clean = folder.isEmpty() ? QString() : QDir::cleanPath(folder);
    if (clean.isEmpty() || clean == QDir::cleanPath(defaultHistoryRoot()))
        settings.remove(QLatin1String(ChosenFolderKey));
    else
        settings.setValue(QLatin1String(ChosenFolderKey), clean);
    // sync writes the file at once, so a folder that cannot be written shows in status() here
    // rather than later.
    settings.sync();
    if (settings.status() == QSettings::NoError)
        return true;
    if (error)
        *error =
            QStringLiteral("Cannot write %1").arg(QDir::toNativeSeparators(userSettingsPath()));
    return false;
}

// Keeps the previous override, not the effective root, so nested scopes unwind in reverse order
// and an outer empty one brings back the user's choice.
HistoryRootScope::HistoryRootScope(const QString& folder) : m_previous(rootOverride()) {
    setHistoryRoot(folder);
}

HistoryRootScope::~HistoryRootScope() {
    setHistoryRoot(m_previous);
}

bool writeHistoryRecord(HistoryRecord& record, const QByteArray& image, const QByteArray& trace,
                        QString* error) {
    const QString folder =
        addressFolder(record.address) + QLatin1Char('/') + serialFolder(record.serialNumber);
    // mkpath makes the address and serial folders in one step and succeeds when they already
    // exist.
    if (!QDir().mkpath(folder)) {
        if (error)
            *error = QStringLiteral("Cannot create the folder %1").arg(folder);
        return false;
    }
    // Two writes within one millisecond (a script, two programs on a shared folder) get stems
    // of their own: the first free one this writer could create.
    const QString base = folder + QLatin1Char('/') +
                         record.time.toString(QStringLiteral("yyyyMMdd-HHmmss-zzz-")) +
                         QLatin1String(kindKey(record.kind));
    // The first try is the bare stem (time to the millisecond, then kind, such as "...-test");
    // later tries append "-2", "-3" and so on.
    QString stem = base;
    // Ends only when a name is claimed or a real file error occurs; a taken name never stops it.
    for (int n = 2;; ++n) {
        // Set first because imagePath and tracePath are derived from metadataPath.
        record.metadataPath = stem + QLatin1String(MetadataSuffix);
        QString claimError;
        if (claimFile(record.imagePath(), &claimError))
            break;
        if (!claimError.isEmpty()) {
            if (error)
                *error = claimError;
            return false;
        }
        stem = base + QLatin1Char('-') + QString::number(n);
    }

    QJsonObject o;
    o.insert(QLatin1String("time"), record.time.toString(Qt::ISODateWithMs));
    o.insert(QLatin1String("port"), record.port);
    o.insert(QLatin1String("address"), record.address);
    o.insert(QLatin1String("serialNumber"), fromBytes(record.serialNumber));
    o.insert(QLatin1String("revision"),
             record.revision == '\0' ? QString() : fromBytes(QByteArray(1, record.revision)));
    o.insert(QLatin1String("family"), record.family);
    o.insert(QLatin1String("boardType"), record.boardType);
    o.insert(QLatin1String("boardIndex"), record.boardIndex);
    o.insert(QLatin1String("kind"), QLatin1String(kindKey(record.kind)));
    o.insert(QLatin1String("outcome"), QLatin1String(statusText(record.status)));
    o.insert(QLatin1String("message"), record.message);
    o.insert(QLatin1String("imageSuffix"), record.imageSuffix);
    // The sizes let readRecord tell a whole record from one whose image or trace write was cut
    // short.
    o.insert(QLatin1String("imageSize"), image.size());
    o.insert(QLatin1String("traceSize"), trace.size());
    // The claimed name is ours alone: the parameter file replaces the empty one atomically.
    if (writeFileAtomically(record.imagePath(), image, error) &&
        writeFileAtomically(record.tracePath(), trace, error) &&
        writeFileAtomically(record.metadataPath, QJsonDocument(o).toJson(), error))
        return true;
    // What was written of a record that cannot be whole only takes room.
    QFile::remove(record.tracePath());
    QFile::remove(record.imagePath());
    return false;
}

QList<HistoryRecord> historyOf(int address, const QByteArray& serialNumber) {
    const QDir addressDir(addressFolder(address));
    QStringList folders;
    // A known serial reads only its own folder; an unknown one reads every serial folder of the
    // address, "unknown" included.
    if (knownSerial(serialNumber))
        folders << serialFolder(serialNumber);
    else
        folders = addressDir.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    QList<HistoryRecord> out;
    for (const QString& folder : std::as_const(folders)) {
        const QDir dir(addressDir.filePath(folder));
        const QStringList files =
            dir.entryList({QStringLiteral("*") + QLatin1String(MetadataSuffix)}, QDir::Files);
        for (const QString& file : files)
            if (std::optional<HistoryRecord> r = readRecord(dir.filePath(file)))
                out.append(*r);
    }
    // Newest first; equal times fall back to the metadata path in descending order, so records
    // claimed within one millisecond always list in the same order.
    std::stable_sort(out.begin(), out.end(), [](const HistoryRecord& a, const HistoryRecord& b) {
        if (a.time != b.time)
            return a.time > b.time;
        return a.metadataPath > b.metadataPath;
    });
    return out;
}

bool readHistoryImage(const HistoryRecord& record, QByteArray& image, QString* error) {
    return readWhole(record.imagePath(), image, error);
}

bool readHistoryTrace(const HistoryRecord& record, QByteArray& trace, QString* error) {
    return readWhole(record.tracePath(), trace, error);
}

// Same order as historyColumns, so header and cell indexes match.
QStringList historyHeaders() {
    return {QStringLiteral("Time"),    QStringLiteral("Write"),         QStringLiteral("Outcome"),
            QStringLiteral("Message"), QStringLiteral("Serial number"), QStringLiteral("Revision"),
            QStringLiteral("Port"),    QStringLiteral("Family")};
}

QStringList historyColumns(const HistoryRecord& r) {
    QString kind = writeKindText(r.kind);
    // A test write names its data set, e.g. "Write test set 3"; a board index of -1 adds nothing.
    if (r.kind == WriteKind::Test && r.boardIndex >= 0)
        kind += QStringLiteral(" %1").arg(r.boardIndex);
    return {r.time.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")),
            kind,
            QLatin1String(statusText(r.status)),
            r.message,
            fromBytes(r.serialNumber),
            r.revision == '\0' ? QStringLiteral("-") : fromBytes(QByteArray(1, r.revision)),
            r.port,
            r.family};
}

} // namespace stelvar
