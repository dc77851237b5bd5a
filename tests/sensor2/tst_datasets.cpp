// The data set records of the SensorInterface2 family and the .ssg files that hold all
// sixteen of them.
#include "sensor2/model.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>
#include <csignal>
#include <memory>
#include <sys/resource.h>

using namespace stelvar;
using namespace stelvar::sensor2;

namespace {

using TextOf = QByteArray (*)(const DataSet&);
using FlagOf = bool (*)(const DataSet&);

// Sixteen data sets that differ from each other and from the defaults; seed makes a second,
// different model.
Sensor2Model sample(int seed) {
    // Defaults are laid first, so the fields not set below keep the ValveHeater2 values.
    Sensor2Model m;
    m.boardType = boardtype::ValveHeater2;
    m.setDefaults();
    for (int i = 0; i < DataSetCount; ++i) {
        DataSet& d = m.dataSets[size_t(i)];
        // Seed 1 names record 15 "Sensor 115" and seed 2 starts at "Sensor 200", so the names of
        // the two models never meet.
        d.SensorName = "Sensor " + QByteArray::number(seed * 100 + i);
        // SOStr[0] is true on every third record, shifted by seed: with seed 5, record 2 gives (2
        // + 5) % 3 = 1, so false, which the lenient-load test relies on.
        d.SOStr[0] = (i + seed) % 3 == 0;
        d.ECStr[7] = (i + seed) % 2 == 1;
        d.HeatSet[1].SetTemp = float(10 * seed + i) + 0.25f;
        d.AnalogSet[4].Range = seed + i;
    }
    return m;
}

// i % DataSetCount repeats the sixteen sets, so asking for 18 records appends records 0 and 1
// again after the first sixteen.
QByteArray imageOf(const Sensor2Model& m, int records) {
    QByteArray bytes;
    for (int i = 0; i < records; ++i)
        bytes += m.dataSets[size_t(i % DataSetCount)].toImage();
    return bytes;
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(bytes), qint64(bytes.size()));
}

// A file that cannot be opened reads as an empty array, so a missing file compares like an empty
// one.
QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

// Registering the function-pointer types lets capture-free lambdas travel through the data columns
// as TextOf and FlagOf.
Q_DECLARE_METATYPE(TextOf)
Q_DECLARE_METATYPE(FlagOf)

class TestDataSets : public QObject {
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> m_dir; // a fresh one for every test

    QString path(const QString& name) const { return m_dir->filePath(name); }
    // Only plain files are listed, so a directory with the target's name is left out while any
    // leftover file would show.
    QStringList filesInDir() const {
        return QDir(m_dir->path()).entryList(QDir::Files | QDir::NoDotAndDotDot);
    }

private slots:
    // Replacing the pointer destroys the previous QTemporaryDir, which deletes it with its
    // contents, so every test starts in an empty directory.
    void init() {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
    }

    // Each row pairs an offset in a 900-byte record with the bytes expected there: text is a
    // length byte and then the characters, and numbers are little-endian (SF 16 gives 10 00 00 00,
    // 0x01020304 gives 04 03 02 01). From the rows, channels step by 36 bytes from 28, loops by
    // 124 from 388, and the flags sit at 884 and 892.
    void imageHasTheFieldsAtTheirOffsets_data() {
        QTest::addColumn<int>("offset");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("SensorName") << 0 << QByteArray("\x03NOx", 4);
        QTest::newRow("channel 1 Name") << 28 << QByteArray("\x03In1", 4);
        QTest::newRow("channel 10 SF") << 376 << QByteArray("\x10\x00\x00\x00", 4);
        QTest::newRow("channel 10 Average") << 384 << QByteArray("\x04\x03\x02\x01", 4);
        QTest::newRow("loop 0 SetTemp 315") << 388 << QByteArray("\x00\x80\x9D\x43", 4);
        QTest::newRow("loop 0 Sensor") << 424 << QByteArray("\x65\x00\x00\x00", 4);
        QTest::newRow("loop 1 AllowHyst") << 608 << QByteArray("\x01\x00", 2);
        // Loop 2 starts at 388 + 2 * 124 = 636; DeltaInt at +92 holds 30 in four bytes, and
        // AllowHyst (false) and UsePID (true) follow at +96 and +97.
        QTest::newRow("loop 2 DeltaInt, AllowHyst, UsePID")
            << 728 << QByteArray("\x1e\x00\x00\x00\x00\x01", 6);
        QTest::newRow("loop 3 Name") << 768 << QByteArray("\x02Pe", 3);
        QTest::newRow("loop 3 KDKeil 1.5") << 880 << QByteArray("\x00\x00\xC0\x3F", 4);
        // Byte 884 holds SOStr[0] and byte 899 holds ECStr[7], one byte per flag.
        QTest::newRow("SOStr[1], SOStr[2]") << 884 << QByteArray("\x01\x00", 2);
        QTest::newRow("ECStr[7], ECStr[8]") << 898 << QByteArray("\x00\x01", 2);
    }
    void imageHasTheFieldsAtTheirOffsets() {
        QFETCH(int, offset);
        QFETCH(QByteArray, bytes);
        DataSet d;
        d.SensorName = "NOx";
        d.AnalogSet[0].Name = "In1";
        d.AnalogSet[9].SF = 16;
        d.AnalogSet[9].Average = 0x01020304;
        d.HeatSet[0].SetTemp = 315;
        d.HeatSet[0].Sensor = 101;
        d.HeatSet[1].AllowHyst = true;
        d.HeatSet[2].DeltaInt = 30;
        d.HeatSet[2].UsePID = true;
        d.HeatSet[3].Name = "Pe";
        d.HeatSet[3].KDKeil = 1.5f;
        d.SOStr[0] = true;
        d.ECStr[7] = true;
        // The round trip through fromImage must give back an equal set, so every field is read
        // from where it was written.
        const QByteArray image = d.toImage();
        QCOMPARE(image.size(), DataSet::Size);
        QCOMPARE(image.mid(offset, bytes.size()), bytes);
        QCOMPARE(DataSet::fromImage(image), d);
    }

    void saveWritesSixteenRecordsThatLoadBack() {
        const Sensor2Model saved = sample(1);
        // sample(1) differs from the defaults in every record, so the comparison after loading
        // shows that each record came back to its own place.
        QVERIFY(saveDataSets(saved, path("a.ssg")).ok());
        const QByteArray file = readFile(path("a.ssg"));
        QCOMPARE(file.size(), 14400);
        for (int i = 0; i < DataSetCount; ++i) {
            // Record i starts at 900 * i, and byte 884 within it is SOStr[0].
            QCOMPARE(bool(file.at(900 * i + 884)), saved.dataSets[size_t(i)].SOStr[0]);
            // channel 10's default name is cut to the field's 20 characters
            QCOMPARE(file.mid(900 * i + 352, 21), QByteArray("\x14"
                                                             "Analog In 10 not use"));
        }

        // The target starts as a different model marked as holding defaults, so both the data and
        // the marker must change for the load to pass.
        Sensor2Model loaded = sample(2);
        loaded.holdsDefaults = true;
        QVERIFY(loadDataSets(loaded, path("a.ssg")).ok());
        QCOMPARE(loaded.dataSets, saved.dataSets);
        QCOMPARE(loaded.dataSets[15].SensorName, QByteArray("Sensor 115"));
        QVERIFY(!loaded.holdsDefaults);
    }

    // The first sixteen records are taken, all of them or none: a file short of sixteen
    // changes no data set (the records it has would otherwise stand among the old ones) and
    // says why on the message's second line.
    void loadTakesSixteenRecordsOrNone_data() {
        QTest::addColumn<int>("fileBytes");
        QTest::addColumn<QString>("reason"); // empty: taken
        // -1 writes no file at all.
        QTest::newRow("no file") << -1 << "the file does not exist";
        QTest::newRow("empty file") << 0 << "the file is empty";
        // 9000 bytes is ten whole records and 9450 is ten and a half; neither the whole records
        // nor the partial one may be taken.
        QTest::newRow("ten records") << 9000 << "9000 bytes, a whole parameter file has 14400";
        QTest::newRow("ten and a half records")
            << 9450 << "9450 bytes, a whole parameter file has 14400";
        QTest::newRow("one byte short") << 14399 << "14399 bytes, a whole parameter file has 14400";
        QTest::newRow("sixteen records") << 14400 << "";
        // 16200 bytes is eighteen records, the last two from sample(11), so a result equal to
        // source shows those two were ignored.
        QTest::newRow("eighteen records: the first sixteen") << 16200 << "";
    }
    void loadTakesSixteenRecordsOrNone() {
        QFETCH(int, fileBytes);
        QFETCH(QString, reason);
        const QString name = path("in.ssg");
        // Removal keeps the no-file row from finding a file.
        QFile::remove(name);
        const Sensor2Model source = sample(3);
        if (fileBytes >= 0)
            writeFile(name, (imageOf(source, 16) + imageOf(sample(11), 2)).left(fileBytes));

        const Sensor2Model before = sample(4);
        Sensor2Model m = before;
        m.holdsDefaults = true;
        const Outcome outcome = loadDataSets(m, name);
        if (reason.isEmpty()) {
            QVERIFY(outcome.ok());
            QCOMPARE(m.dataSets, source.dataSets);
            QVERIFY(!m.holdsDefaults);
        } else {
            // The path and the reason stand on separate lines of the expected text.
            QCOMPARE(outcome.message, errorMessage("Failed to read file " + name + '\n' + reason));
            // A refused load leaves both the sixteen sets and the defaults marker as they were.
            QCOMPARE(m.dataSets, before.dataSets);
            QVERIFY(m.holdsDefaults);
        }
    }

    void loadIsLenientWithStrangeBytes_data() {
        QTest::addColumn<int>("offset");
        QTest::addColumn<int>("capacity");
        QTest::addColumn<TextOf>("text");
        QTest::newRow("SensorName")
            << 0 << 24 << TextOf([](const DataSet& d) { return d.SensorName; });
        QTest::newRow("channel 1 Name")
            << 28 << 20 << TextOf([](const DataSet& d) { return d.AnalogSet[0].Name; });
        QTest::newRow("loop 3 Name")
            << 768 << 25 << TextOf([](const DataSet& d) { return d.HeatSet[3].Name; });
    }
    // A length byte of 200 takes the whole field; a Boolean byte of 7 (or 255) reads true.
    void loadIsLenientWithStrangeBytes() {
        QFETCH(int, offset);
        QFETCH(int, capacity);
        QFETCH(TextOf, text);
        const Sensor2Model source = sample(5);
        QByteArray bytes = imageOf(source, DataSetCount);
        // Only record 2 is damaged; records 1 and 3 must load unchanged, so the damage stays
        // inside its record.
        const int base = 2 * DataSet::Size;
        // 200 exceeds every capacity tried here (24, 20 or 25), so the load has to cap the length
        // at the field's size.
        bytes[base + offset] = char(200);
        // Letters fill the field and one byte beyond it; the expected text is exactly capacity
        // letters, so that extra byte must not join the name.
        for (int i = 1; i <= capacity + 1; ++i)
            bytes[base + offset + i] = char('a' + i % 26); // the byte after the field too
        // Offsets within a record of four Boolean bytes: SOStr[0], ECStr[0], loop 0 AllowHyst (388
        // + 96) and loop 3 UsePID (388 + 3 * 124 + 97).
        const std::pair<int, FlagOf> flags[] = {
            {884, [](const DataSet& d) { return d.SOStr[0]; }},
            {892, [](const DataSet& d) { return d.ECStr[0]; }},
            {388 + 96, [](const DataSet& d) { return d.HeatSet[0].AllowHyst; }},
            {388 + 3 * 124 + 97, [](const DataSet& d) { return d.HeatSet[3].UsePID; }},
        };
        for (const auto& [at, flag] : flags) {
            // Each flag is false in the source, so true after loading can only come from the byte
            // written here.
            QVERIFY(!flag(source.dataSets[2]));
            // ECStr[0] gets 255 and the others 7, so both a small and the largest nonzero byte
            // must read as true.
            bytes[base + at] = at == 892 ? char(255) : char(7);
        }
        writeFile(path("odd.ssg"), bytes);

        Sensor2Model m;
        QVERIFY(loadDataSets(m, path("odd.ssg")).ok());
        QCOMPARE(text(m.dataSets[2]), bytes.mid(base + offset + 1, capacity));
        for (const auto& [at, flag] : flags)
            QVERIFY2(flag(m.dataSets[2]), qPrintable(QString::number(at)));
        QCOMPARE(m.dataSets[1], source.dataSets[1]);
        QCOMPARE(m.dataSets[3], source.dataSets[3]);
    }

    // A save that fails shows the message and leaves what was there before. Tests run as root,
    // so the failures are ones that permissions do not lift.
    void failedSaveKeepsTheOldFile_data() {
        // Each row makes the write fail even for root: a directory cannot be opened as a file, and
        // a file size limit cuts off the data.
        QTest::addColumn<bool>("targetIsDirectory");
        QTest::newRow("target is a directory") << true;
        QTest::newRow("disk refuses the rest of the file") << false;
    }
    void failedSaveKeepsTheOldFile() {
        QFETCH(bool, targetIsDirectory);
        const QString name = path(targetIsDirectory ? "dir.ssg" : "old.ssg");
        const QByteArray old = imageOf(sample(6), DataSetCount);
        Outcome saved;
        if (targetIsDirectory) {
            // A directory takes the target's name, so the save cannot open it as a file.
            QVERIFY(QDir(m_dir->path()).mkpath("dir.ssg"));
            saved = saveDataSets(sample(7), name);
        } else {
            // A complete earlier file that must come through unchanged.
            writeFile(name, old);
            // The file size limit stops the write after 4000 bytes (EFBIG instead of a signal).
            const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
            // The old limit is kept so it can be restored right after the save, before any check
            // below can return from the test with the limit still set.
            rlimit previous{};
            QCOMPARE(getrlimit(RLIMIT_FSIZE, &previous), 0);
            rlimit limited = previous;
            // 4000 bytes is less than the 14400 of a full file, so the save runs out partway
            // through.
            limited.rlim_cur = 4000;
            QCOMPARE(setrlimit(RLIMIT_FSIZE, &limited), 0);
            saved = saveDataSets(sample(7), name);
            setrlimit(RLIMIT_FSIZE, &previous);
            std::signal(SIGXFSZ, previousHandler);
        }
        QVERIFY(saved.failed());
        QCOMPARE(saved.message, errorMessage("Error writting file " + name));
        if (targetIsDirectory)
            QVERIFY(QFileInfo(name).isDir());
        else
            QCOMPARE(readFile(name), old);
        // No other file may remain, whether the old file stays or there is only the directory.
        QCOMPARE(filesInDir(), targetIsDirectory ? QStringList{} : QStringList{"old.ssg"});
    }

    void theFileKind() {
        // The preset file sits beside the executable; its size is sixteen records of 900 bytes.
        QCOMPARE(DataSetFile.presetPath(), QCoreApplication::applicationDirPath() + "/DataSet.ssg");
        QCOMPARE(QLatin1String(DataSetFile.suffix), QLatin1String("ssg"));
        QCOMPARE(QLatin1String(DataSetFile.filter),
                 QLatin1String("Konfigurationsdateien (*.ssg)|*.ssg"));
        QCOMPARE(DataSetFile.size, qint64(14400));
    }
};

QTEST_GUILESS_MAIN(TestDataSets)
#include "tst_datasets.moc"
