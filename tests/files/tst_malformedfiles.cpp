// Parameter files and the settings file as a technician may meet them: cut short, too long,
// with length bytes and Booleans no save writes, a folder or an unreadable file in their
// place, a file still being written while the program reads it, or another family's file.
// Each goes through the loader the windows use; a load takes what it can or refuses with a
// message, and never changes the file.

#include "cali/model.h"
#include "families.h"
#include "sensor/model.h"
#include "sensor2/model.h"
#include "settings.h"
#include "valve/model.h"
#include "watchdog/model.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace stelvar;

namespace {

// How a loader takes what a file holds.
enum class Takes {
    Whole,      // a complete image or nothing (the data sets: all sixteen or none)
    LastRecord, // the last whole record; fewer bytes than a record change nothing (settings)
};

struct Subject {
    const char* name;
    const char* fileName;
    Takes takes;
    qint64 size;       // a complete file
    qint64 recordSize; // LastRecord
    Field text;        // a Text field of the file
    int flagOffset;    // a Boolean byte of the file; -1: none
    QByteArray before; // what the window holds before the load
    QByteArray other;  // a file image other than before
    // The window's load: the loaded image replaces image as far as the window takes it.
    std::function<Outcome(const QString& path, QByteArray& image)> load;
};

BoardRef firstBoard(Family family) {
    for (int address = 0; address < 256; ++address)
        if (boardForAddress(address).family == family)
            return boardForAddress(address);
    return {};
}

// The family's defaults, and the same with another text and the Boolean turned over.
void images(Family family, Field text, int flagOffset, QByteArray& before, QByteArray& other) {
    before = familyDescriptor(family)->defaults(firstBoard(family));
    other = before;
    QByteArray text3 = "F17";
    text3.resize(text.width - 1, '\0'); // a save writes zeros after the text
    other[text.offset] = 3;
    other.replace(text.offset + 1, text3.size(), text3);
    other[flagOffset] = other.at(flagOffset) ? 0 : 1;
}

QList<Subject> subjects() {
    QList<Subject> out;
    {
        Subject s{"SensorInterface2",
                  "DataSet.ssg",
                  Takes::Whole,
                  sensor2::DataSetFileSize,
                  0,
                  sensor2::DataSet::SensorNameField,
                  sensor2::DataSet::SOStrField.offset + 2,
                  {},
                  {},
                  {}};
        images(Family::Sensor2, s.text, s.flagOffset, s.before, s.other);
        s.load = [](const QString& path, QByteArray& image) {
            sensor2::Sensor2Model m;
            for (int i = 0; i < sensor2::DataSetCount; ++i)
                m.dataSets[size_t(i)] =
                    sensor2::DataSet::fromImage(image, i * sensor2::DataSet::Size);
            const Outcome o = sensor2::loadDataSets(m, path);
            image.clear();
            for (const sensor2::DataSet& d : m.dataSets)
                image += d.toImage();
            return o;
        };
        out << s;
    }
    {
        Subject s{"ValveHeater",
                  "ValveHeater.vfg",
                  Takes::Whole,
                  valve::ParameterSet::Size,
                  0,
                  valve::ParameterSet::SNField,
                  valve::ParameterSet::SOStrField.offset,
                  {},
                  {},
                  {}};
        images(Family::Valve, s.text, s.flagOffset, s.before, s.other);
        s.load = [](const QString& path, QByteArray& image) {
            valve::ValveModel m;
            m.set = valve::ParameterSet::fromImage(image);
            const Outcome o = valve::loadParameterSet(m, path);
            image = m.set.toImage();
            return o;
        };
        out << s;
    }
    {
        Subject s{"SensorInterface",
                  "SensorInterface.sfg",
                  Takes::Whole,
                  sensor::ParameterFileSize,
                  0,
                  sensor::ParameterSet::SNField,
                  sensor::ParameterSet::SOStrField.offset + 7,
                  {},
                  {},
                  {}};
        images(Family::Sensor, s.text, s.flagOffset, s.before, s.other);
        s.load = [](const QString& path, QByteArray& image) {
            sensor::SensorModel m;
            m.set = sensor::ParameterSet::fromImage(image);
            const Outcome o = sensor::loadParameterSet(m, path);
            image = m.set.toImage();
            return o;
        };
        out << s;
    }
    {
        Subject s{"CaliControl",
                  "Cali.afg",
                  Takes::Whole,
                  cali::CaliParameters::Size,
                  0,
                  cali::CaliParameters::SNField,
                  cali::CaliParameters::SOStrField.offset + 1,
                  {},
                  {},
                  {}};
        images(Family::Cali, s.text, s.flagOffset, s.before, s.other);
        s.load = [](const QString& path, QByteArray& image) {
            cali::CaliParameters c = cali::CaliParameters::fromImage(image);
            const Outcome o = cali::loadParameters(c, path);
            image = c.toImage();
            return o;
        };
        out << s;
    }
    {
        Subject s{"Watchdog",
                  "Watchdog.wfg",
                  Takes::Whole,
                  watchdog::ParameterSet::Size,
                  0,
                  watchdog::ParameterSet::SNField,
                  watchdog::ParameterSet::SOStrField.offset,
                  {},
                  {},
                  {}};
        images(Family::Watchdog, s.text, s.flagOffset, s.before, s.other);
        s.load = [](const QString& path, QByteArray& image) {
            watchdog::WatchdogModel m;
            m.set = watchdog::ParameterSet::fromImage(image);
            const Outcome o = watchdog::loadParameters(m, path);
            image = m.set.toImage();
            return o;
        };
        out << s;
    }
    {
        Settings before;
        before.portName = "/dev/ttyS0";
        before.boardLine = "097 before";
        Settings other;
        other.portName = "/dev/ttyUSB1";
        other.boardListIndex = 12;
        other.boardLine = catalogLines().at(17);
        Subject s{"settings",
                  "Stelvar.cfg",
                  Takes::LastRecord,
                  Settings::Size,
                  Settings::Size,
                  Settings::PortNameField,
                  -1,
                  before.toImage(),
                  other.toImage(),
                  {}};
        s.load = [](const QString& path, QByteArray& image) {
            setSettingsDirectory(QFileInfo(path).path());
            Settings settings = Settings::fromImage(image);
            const Outcome o = readSettingsFile(settings);
            setSettingsDirectory({});
            image = settings.toImage();
            return o;
        };
        out << s;
    }
    return out;
}

const Subject& subject(const QString& name) {
    static const QList<Subject> all = subjects();
    for (const Subject& s : all)
        if (QLatin1String(s.name) == name)
            return s;
    qFatal("no subject %s", qPrintable(name));
}

// What the window holds after loading bytes, by the loader's rule, and whether the load
// counts as done.
QByteArray expectedAfter(const Subject& s, const QByteArray& file, bool* ok) {
    switch (s.takes) {
    case Takes::Whole:
        *ok = file.size() >= s.size;
        return *ok ? file.left(s.size) : s.before;
    case Takes::LastRecord: {
        const qint64 records = file.size() / s.recordSize;
        *ok = true;
        return records ? file.mid((records - 1) * s.recordSize, s.recordSize) : s.before;
    }
    }
    return {};
}

QByteArray withByte(QByteArray image, int offset, char value) {
    image[offset] = value;
    return image;
}

// Writes bytes into the pipe path in two pieces, the second a while after the first: a file
// that is still being written while it is read. Gives up when nobody opens the pipe.
void writeInPieces(const QString& path, QByteArray bytes) {
    const QByteArray native = QFile::encodeName(path);
    int fd = -1;
    for (int i = 0; i < 500 && fd < 0; ++i) {
        fd = ::open(native.constData(), O_WRONLY | O_NONBLOCK);
        if (fd < 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (fd < 0)
        return;
    ::fcntl(fd, F_SETFL, 0); // blocking from here on
    const qsizetype half = bytes.size() / 2;
    (void)!::write(fd, bytes.constData(), size_t(half));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    (void)!::write(fd, bytes.constData() + half, size_t(bytes.size() - half));
    ::close(fd);
}

} // namespace

class TestMalformedFiles : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;

private slots:
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        std::signal(SIGPIPE, SIG_IGN); // a reader that stops early must not end the test
    }
    void init() {
        // Whatever a failed row left behind goes.
        QDir dir(m_dir.path());
        for (const QFileInfo& entry :
             dir.entryInfoList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
            QFile::setPermissions(entry.filePath(),
                                  QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
            if (entry.isDir() && !entry.isSymLink())
                QDir(entry.filePath()).removeRecursively();
            else
                QFile::remove(entry.filePath());
        }
    }

    // A regular file of bytes no save writes: the load takes what the loader's rule takes,
    // reads no byte past a buffer, says why when it refuses, and leaves the file as it was.
    void regularFiles_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<int>("changedOffset"); // a byte that loads other than the file has it
        QTest::addColumn<int>("loadedValue");
        for (const Subject& s : subjects()) {
            const QString name = QString::fromLatin1(s.name);
            const auto row = [&](const char* what) -> QTestData& {
                return QTest::newRow(qPrintable(name + QStringLiteral(": ") + QLatin1String(what)))
                       << name;
            };
            row("empty") << QByteArray() << -1 << 0;
            row("one byte short") << s.other.left(s.size - 1) << -1 << 0;
            row("half") << s.other.left(s.size / 2) << -1 << 0;
            row("over-long") << s.other + s.other + s.other.left(100) << -1 << 0;
            row("length byte 255") << withByte(s.other, s.text.offset, char(255)) << s.text.offset
                                   << int(s.text.width - 1);
            row("length byte one past the field")
                << withByte(s.other, s.text.offset, char(s.text.width)) << s.text.offset
                << int(s.text.width - 1);
            if (s.flagOffset >= 0) {
                row("Boolean 2") << withByte(s.other, s.flagOffset, 2) << s.flagOffset << 1;
                row("Boolean 255")
                    << withByte(s.other, s.flagOffset, char(255)) << s.flagOffset << 1;
            }
        }
    }
    void regularFiles() {
        QFETCH(QString, name);
        QFETCH(QByteArray, file);
        QFETCH(int, changedOffset);
        QFETCH(int, loadedValue);
        const Subject& s = subject(name);
        const QString path = m_dir.filePath(QLatin1String(s.fileName));
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            QCOMPARE(f.write(file), file.size());
            // An old time, so that a rewrite shows even within the same second.
            QVERIFY(f.setFileTime(QDateTime(QDate(2020, 1, 2), QTime(3, 4, 5), Qt::UTC),
                                  QFileDevice::FileModificationTime));
        }
        const QDateTime mtime = QFileInfo(path).lastModified();

        QByteArray image = s.before;
        const Outcome o = s.load(path, image);

        bool complete = false;
        QByteArray expected = expectedAfter(s, file, &complete);
        if (changedOffset >= 0)
            expected[changedOffset] = char(loadedValue);
        QCOMPARE(image, expected);
        QCOMPARE(o.ok(), complete);
        if (!o.ok())
            QVERIFY2(!o.message.text.isEmpty() && o.message.icon == MessageIcon::Error,
                     "a refused file says why");

        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), file);
        QCOMPARE(QFileInfo(path).lastModified(), mtime);
        QVERIFY(QFile::remove(path));
    }

    // Something other than a readable file where the file should be: refused with a
    // message, the window's set unchanged.
    void notAFile_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("kind");
        for (const Subject& s : subjects())
            for (const char* kind : {"directory", "unreadable"})
                QTest::newRow(qPrintable(
                    QStringLiteral("%1: %2").arg(QLatin1String(s.name), QLatin1String(kind))))
                    << QString::fromLatin1(s.name) << QString::fromLatin1(kind);
    }
    void notAFile() {
        QFETCH(QString, name);
        QFETCH(QString, kind);
        const Subject& s = subject(name);
        const QString path = m_dir.filePath(QLatin1String(s.fileName));
        if (kind == QLatin1String("directory")) {
            QVERIFY(QDir().mkpath(path + QStringLiteral("/inside")));
        } else {
            if (::geteuid() == 0)
                QSKIP("root reads a file whatever its permissions say");
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(s.other);
            f.close();
            QVERIFY(f.setPermissions({}));
        }

        QByteArray image = s.before;
        const Outcome o = s.load(path, image);

        QVERIFY(o.failed());
        QVERIFY(!o.message.text.isEmpty());
        QCOMPARE(image, s.before);
        if (kind == QLatin1String("directory")) {
            QVERIFY(QFileInfo(path + QStringLiteral("/inside")).isDir());
            QVERIFY(QDir(path).removeRecursively());
        } else {
            QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
            QVERIFY(QFile::remove(path));
        }
    }

    // A file whose bytes are still arriving while it is read (a pipe written in two pieces,
    // a while apart): the load waits for the end of the file and takes all of it.
    void fileStillBeingWritten_data() {
        QTest::addColumn<QString>("name");
        for (const Subject& s : subjects())
            QTest::newRow(s.name) << QString::fromLatin1(s.name);
    }
    void fileStillBeingWritten() {
        QFETCH(QString, name);
        const Subject& s = subject(name);
        const QString path = m_dir.filePath(QLatin1String(s.fileName));
        QVERIFY(::mkfifo(QFile::encodeName(path).constData(), 0600) == 0);
        const QByteArray file = s.other;
        std::thread writer(writeInPieces, path, file);

        QByteArray image = s.before;
        const Outcome o = s.load(path, image);
        // Unblock a writer still waiting for its reader, then let it end.
        const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK);
        writer.join();
        if (fd >= 0)
            ::close(fd);
        QVERIFY(QFile::remove(path));

        QVERIFY(o.ok());
        QCOMPARE(image, s.other);
    }

    // Another family's parameter file, known by its suffix (in any case) or by its size, is
    // refused by every family's load with a message that names both kinds, and leaves the
    // image alone. A file of the family's own with bytes beyond its end, or with a name that
    // says nothing, loads.
    void anotherFamilysFile_data() {
        QTest::addColumn<int>("family");
        QTest::addColumn<int>("fileFamily"); // whose defaults the file holds
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<int>("extraBytes");
        QTest::addColumn<QString>("message"); // %1: the file's path; empty: it loads
        const auto add = [](const char* row, Family family, Family fileFamily, const char* name,
                            int extraBytes, const QString& message) {
            QTest::newRow(row) << int(family) << int(fileFamily) << QString::fromLatin1(name)
                               << extraBytes << message;
        };
        // The messages as the technician reads them.
        add("SensorInterface board, SensorInterface2 file", Family::Sensor, Family::Sensor2,
            "DataSet.ssg", 0,
            "Failed to read file %1\nDataSet.ssg is a SensorInterface2 parameter file (14400 "
            "bytes); this board takes a SensorInterface parameter file (.sfg, 5136 bytes)");
        add("SensorInterface2 board, ValveHeater set named .ssg", Family::Sensor2, Family::Valve,
            "Valves.ssg", 0,
            "Failed to read file %1\nValves.ssg is a ValveHeater parameter file (3600 bytes); "
            "this board takes a SensorInterface2 parameter file (.ssg, 14400 bytes)");
        add("CaliControl board, watchdog file in capitals", Family::Cali, Family::Watchdog,
            "WATCHDOG.WFG", 0,
            "WATCHDOG.WFG is a Watchdog parameter file (328 bytes); this board takes a "
            "CaliControl parameter file (.afg, 2216 bytes)");
        add("Watchdog board, a SensorInterface file named .ssg", Family::Watchdog, Family::Sensor,
            "odd.ssg", 0,
            "Failed to read file %1\nodd.ssg is a SensorInterface2 parameter file (5136 bytes); "
            "this board takes a Watchdog parameter file (.wfg, 328 bytes)");
        // Every pair, by suffix and by size, and the family's own files that load.
        for (const FamilyDescriptor* d : families()) {
            for (const FamilyDescriptor* o : families()) {
                if (o == d)
                    continue;
                const QString other = QStringLiteral("%1 parameter file (%2 bytes)")
                                          .arg(QLatin1String(o->name))
                                          .arg(o->file->size);
                const QString takes =
                    QStringLiteral("this board takes a %1 parameter file (.%2, "
                                   "%3 bytes)")
                        .arg(QLatin1String(d->name), QLatin1String(d->file->suffix))
                        .arg(d->file->size);
                const QString head = d->family == Family::Cali ? QString()
                                                               : QStringLiteral("Failed to read "
                                                                                "file %1\n");
                const QString byName = QStringLiteral("set.") + QLatin1String(o->file->suffix);
                const QString bySize = QStringLiteral("set.") + QLatin1String(d->file->suffix);
                QTest::newRow(
                    qPrintable(QStringLiteral("%1: %2 by its suffix").arg(d->name, o->name)))
                    << int(d->family) << int(o->family) << byName << 0
                    << head + byName + QStringLiteral(" is a ") + other + QStringLiteral("; ") +
                           takes;
                QTest::newRow(
                    qPrintable(QStringLiteral("%1: %2 by its size").arg(d->name, o->name)))
                    << int(d->family) << int(o->family) << bySize << 0
                    << head + bySize + QStringLiteral(" is a ") + other + QStringLiteral("; ") +
                           takes;
            }
            const QString own = QStringLiteral("set.") + QLatin1String(d->file->suffix);
            QTest::newRow(qPrintable(QStringLiteral("%1: its own with bytes beyond").arg(d->name)))
                << int(d->family) << int(d->family) << own << 100 << QString();
            QTest::newRow(qPrintable(QStringLiteral("%1: its own without a suffix").arg(d->name)))
                << int(d->family) << int(d->family) << QStringLiteral("backup") << 0 << QString();
        }
    }
    void anotherFamilysFile() {
        QFETCH(int, family);
        QFETCH(int, fileFamily);
        QFETCH(QString, fileName);
        QFETCH(int, extraBytes);
        QFETCH(QString, message);
        const FamilyDescriptor& d = *familyDescriptor(Family(family));
        const QByteArray file = familyDescriptor(Family(fileFamily))
                                    ->defaults(firstBoard(Family(fileFamily)))
                                    .append(QByteArray(extraBytes, '\x55'));
        const QString path = m_dir.filePath(fileName);
        QVERIFY(writeFileAtomically(path, file));

        QByteArray image = "untouched";
        const Outcome o = loadParameterFile(d, path, image);
        if (message.isEmpty()) {
            QVERIFY(o.ok());
            QCOMPARE(image, file.left(d.file->size));
        } else {
            QCOMPARE(o.message, errorMessage(message.contains("%1") ? message.arg(path) : message));
            QCOMPARE(image, QByteArray("untouched"));
        }
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), file);
    }

    // Every field of every family read from an image cut right after the field: the field
    // has its value, and its reader reads nothing past the cut (its record's other bytes,
    // which set its decimals or its unit, count as zero).
    void fieldsOfCutImage_data() {
        QTest::addColumn<int>("family");
        for (const FamilyDescriptor* d : families())
            QTest::newRow(d->name) << int(d->family);
    }
    void fieldsOfCutImage() {
        QFETCH(int, family);
        const FamilyDescriptor& d = *familyDescriptor(Family(family));
        const BoardRef board = firstBoard(d.family);
        const QByteArray defaults = d.defaults(board);
        for (const ParameterField& f : d.fields(board)) {
            const QByteArray cut = defaults.left(f.bytes.end());
            if (fieldValue(f, defaults) != FieldValue{})
                QVERIFY2(fieldValue(f, cut) != FieldValue{}, qPrintable(f.place + ' ' + f.name));
            QCOMPARE(fieldValue(f, cut.chopped(1)), FieldValue{});
        }
    }
};

QTEST_GUILESS_MAIN(TestMalformedFiles)
#include "tst_malformedfiles.moc"
