// The parameter set of the SensorInterface family and the .sfg file that holds it.
#include "sensor/descriptor.h"
#include "sensor/model.h"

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
using namespace stelvar::sensor;

namespace {

// A set that differs from the defaults in every kind of field; seed makes a second one.
ParameterSet sample(int seed) {
    // Starting from the defaults means every name except channel 3's keeps its default text.
    ParameterSet p = defaultParameterSet();
    for (int k = 0; k < EntryCount; ++k) {
        for (int c = 0; c < ChannelCount; ++c) {
            AnalogChannel& a = p.AnalogSet[size_t(k)][size_t(c)];
            // Each value stays inside the window's range: SF 0..255, Range 0..7, Average 0..10.
            // For seed 1, entry 2, channel index 0, this gives SF (31 + 16 + 0) % 256 = 47, Range
            // (1 + 2 + 0) % 8 = 3 and Average (1 + 0) % 11 = 1.
            a.SF = (seed * 31 + k * 8 + c) % 256;
            a.Range = (seed + k + c) % 8;
            a.Average = (seed + k * c) % 11;
        }
        // Only channel 3 of each entry gets a seeded name, which is enough for sets from two seeds
        // to differ in names.
        p.AnalogSet[size_t(k)][2].Name =
            "Entry " + QByteArray::number(k) + " seed " + QByteArray::number(seed);
    }
    // For seeds below 6000 this is five characters, for example "04001" for seed 1, so the serial
    // number fills its field exactly.
    p.SN = "0" + QByteArray::number(4000 + seed);
    // The first output follows the seed's parity and the last is always on, so sets with seeds of
    // opposite parity differ in their outputs.
    p.SOStr[0] = seed % 2 == 1;
    p.SOStr[7] = true;
    return p;
}

// A failed QVERIFY or QCOMPARE here records the failure and returns from this helper only; the
// calling test carries on.
void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(bytes), qint64(bytes.size()));
}

// A file that cannot be opened reads as an empty array, which then fails the comparison with the
// expected bytes.
QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class TestParameterFile : public QObject {
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> m_dir; // a fresh one for every test

    // Valid only after init has created m_dir for the running test.
    QString path(const QString& name) const { return m_dir->filePath(name); }

private slots:
    // QtTest calls init before each test function, so files written by one test never reach
    // another.
    void init() {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
    }

    // Each of the 128 channel records (16 entries × 8) takes 40 bytes at (entry × 8 + channel − 1)
    // × 40. Within a record, a length byte and the name come first, then Range at +28, SF at +32
    // and Average at +36, each a 4-byte little-endian integer. The serial number follows at 5120.
    void imageHasTheFieldsAtTheirOffsets_data() {
        QTest::addColumn<int>("offset");
        QTest::addColumn<QByteArray>("bytes");
        // The name is a length byte (4) followed by its characters, and the byte after them is
        // zero.
        QTest::newRow("entry 0 channel 1 Name") << 0
                                                << QByteArray("\x04"
                                                              "Flow\0",
                                                              6);
        QTest::newRow("entry 0 channel 1 Range, SF, Average")
            << 28 << QByteArray("\x07\0\0\0\x20\0\0\0\x01\0\0\0", 12);
        // Entry 2 channel 1 is record 16, so its SF lies at 640 + 32; the default 200 is 0xC8.
        QTest::newRow("entry 2 channel 1 SF 200") << (16 * 40 + 32) << QByteArray("\xC8\0\0\0", 4);
        QTest::newRow("entry 2 channel 1 Average 10")
            << (16 * 40 + 36) << QByteArray("\x0A\0\0\0", 4);
        // A negative value is stored in two's complement, so −1 becomes four 0xFF bytes.
        QTest::newRow("entry 15 channel 8 Range -1")
            << (127 * 40 + 28) << QByteArray("\xFF\xFF\xFF\xFF", 4);
        // The least significant byte comes first.
        QTest::newRow("entry 15 channel 8 Average 0x01020304")
            << (127 * 40 + 36) << QByteArray("\x04\x03\x02\x01", 4);
        // The serial number has the same form as a name: a length byte (5), then its characters at
        // 5121 to 5125.
        QTest::newRow("SN") << 5120
                            << QByteArray("\x05"
                                          "01234",
                                          6);
        // The eight outputs take one byte each, 1 for on, at 5126 to 5133. Two zero bytes bring
        // the image to 5136.
        QTest::newRow("SOStr[1], SOStr[2] .. SOStr[8], padding")
            << 5126 << QByteArray("\x01\0\0\0\0\0\0\x01\0\0", 10);
    }
    void imageHasTheFieldsAtTheirOffsets() {
        QFETCH(int, offset);
        QFETCH(QByteArray, bytes);
        ParameterSet p = defaultParameterSet();
        // These values are set so that the rows above have non-default values to find: a negative
        // Range, a multi-byte Average, a serial number and the first and last outputs.
        p.AnalogSet[15][7].Range = -1;
        p.AnalogSet[15][7].Average = 0x01020304;
        p.SN = "01234";
        p.SOStr[0] = p.SOStr[7] = true;
        const QByteArray image = p.toImage();
        QCOMPARE(image.size(), 5136);
        QCOMPARE(image.mid(offset, bytes.size()), bytes);
        // Reading the image back must give the same set, including the values outside the window's
        // ranges.
        QCOMPARE(ParameterSet::fromImage(image), p);
    }

    // The file is the set's 5136 bytes and nothing else; it loads back to the same set and
    // saves again to the same bytes.
    void saveAndLoadRoundTrip() {
        SensorModel saved;
        saved.set = sample(1);
        QVERIFY(saveParameterSet(saved, path("a.sfg")).ok());
        const QByteArray file = readFile(path("a.sfg"));
        QCOMPARE(file.size(), 5136);
        QCOMPARE(file, saved.set.toImage());

        // The target model is filled with other values first, so the test shows what a load
        // replaces and what it keeps.
        SensorModel loaded;
        loaded.set = sample(2);
        loaded.entry = 6;
        loaded.channel = 3;
        loaded.boardSerial = "S0060";
        loaded.holdsDefaults = true;
        QVERIFY(loadParameterSet(loaded, path("a.sfg")).ok());
        QCOMPARE(loaded.set, saved.set);
        QVERIFY(!loaded.holdsDefaults);
        // What the window shows and the board's serial number are not the file's.
        QCOMPARE(loaded.entry, 6);
        QCOMPARE(loaded.channel, 3);
        QCOMPARE(loaded.boardSerial, QByteArray("S0060"));

        // Saving the loaded set reproduces the first file byte for byte.
        QVERIFY(saveParameterSet(loaded, path("b.sfg")).ok());
        QCOMPARE(readFile(path("b.sfg")), file);
    }

    // Only a file of at least a whole set replaces the set; one that is longer gives its first
    // 5136 bytes.
    void loadTakesOnlyAWholeSet_data() {
        QTest::addColumn<int>("fileBytes");  // -1: no file, -2: a directory
        QTest::addColumn<QString>("reason"); // the refusal's second line; empty: taken
        QTest::newRow("no file") << -1 << "the file does not exist";
        QTest::newRow("a directory") << -2 << "the file cannot be read: it is a folder";
        QTest::newRow("empty file") << 0 << "the file is empty";
        QTest::newRow("5000 bytes") << 5000 << "5000 bytes, a whole parameter file has 5136";
        QTest::newRow("one byte short") << 5135 << "5135 bytes, a whole parameter file has 5136";
        QTest::newRow("exactly a set") << 5136 << "";
        QTest::newRow("a set and more: the first 5136 bytes") << 9000 << "";
    }
    void loadTakesOnlyAWholeSet() {
        QFETCH(int, fileBytes);
        QFETCH(QString, reason);
        const QString name = path("in.sfg");
        const ParameterSet source = sample(3);
        // −2 places a directory where the file should be; −1 writes nothing. Otherwise the file is
        // cut from two images in a row, so 9000 bytes hold the whole source set followed by part
        // of sample(4), and a load of the first 5136 bytes gives source.
        if (fileBytes == -2)
            QVERIFY(QDir(m_dir->path()).mkpath("in.sfg"));
        else if (fileBytes >= 0)
            writeFile(name, (source.toImage() + sample(4).toImage()).left(fileBytes));

        SensorModel m;
        // A set that differs from the file and a holdsDefaults flag that is set make it visible
        // whether a refused load touched either.
        m.set = sample(5);
        m.holdsDefaults = true;
        const Outcome outcome = loadParameterSet(m, name);
        if (reason.isEmpty()) {
            QVERIFY(outcome.ok());
            QCOMPARE(m.set, source);
            QVERIFY(!m.holdsDefaults);
        } else {
            // The refusal names the path, then gives the row's reason on a second line.
            QCOMPARE(outcome.message, errorMessage("Failed to read file " + name + '\n' + reason));
            QCOMPARE(m.set, sample(5));
            QVERIFY(m.holdsDefaults);
        }
    }

    // Files from the field: a length byte beyond its field takes the whole field, any non-zero
    // output byte is on, and values outside the window's ranges come in as they are.
    void loadIsLenientWithStrangeBytes() {
        // The record of entry 4, channel 2, which the test reads back as AnalogSet[4][1].
        QByteArray bytes = sample(6).toImage();
        const int ch = ParameterSet::channelOffset(4, 2);
        // A length of 200 far exceeds the name field, so the loader must cut it to the field's 25
        // bytes, which are the only ones compared below.
        bytes[ch] = char(200);
        for (int i = 1; i <= 26; ++i)
            bytes[ch + i] = char('a' + i % 26); // the first padding byte too
        // A serial number length of 9 is also too long, so only the field's five characters
        // "98765" are taken.
        bytes[5120] = char(9);
        bytes.replace(5121, 5, "98765");
        // Bytes of 7 and 255 for the second and third outputs must both read as on. Seed 6 is
        // even, so the first output stays off and the last on, which gives the expected array.
        bytes[5127] = char(7);
        bytes[5128] = char(255);
        bytes.replace(ch + 28, 4, QByteArray("\x09\0\0\0", 4));       // Range 9
        bytes.replace(ch + 32, 4, QByteArray("\x2C\x01\0\0", 4));     // SF 300
        bytes.replace(ch + 36, 4, QByteArray("\xFC\xFF\xFF\xFF", 4)); // Average -4
        writeFile(path("odd.sfg"), bytes);

        SensorModel m;
        QVERIFY(loadParameterSet(m, path("odd.sfg")).ok());
        const AnalogChannel& a = m.set.AnalogSet[4][1];
        QCOMPARE(a.Name, bytes.mid(ch + 1, 25));
        QCOMPARE(a.Range, 9);
        QCOMPARE(a.SF, 300);
        QCOMPARE(a.Average, -4);
        QCOMPARE(m.set.SN, QByteArray("98765"));
        QCOMPARE(m.set.SOStr,
                 (std::array<bool, 8>{false, true, true, false, false, false, false, true}));
        // The overlong name must not spill into the next channel's record.
        QCOMPARE(m.set.AnalogSet[4][2], sample(6).AnalogSet[4][2]);
    }

    // A save that fails shows the message and leaves what was there before. Tests run as root,
    // so the failures are ones that permissions do not lift.
    void failedSaveKeepsTheOldFile_data() {
        QTest::addColumn<bool>("targetIsDirectory");
        QTest::newRow("target is a directory") << true;
        QTest::newRow("disk refuses the rest of the file") << false;
    }
    void failedSaveKeepsTheOldFile() {
        QFETCH(bool, targetIsDirectory);
        const QString name = path(targetIsDirectory ? "dir.sfg" : "old.sfg");
        const QByteArray old = sample(7).toImage();
        SensorModel m;
        m.set = sample(8);
        Outcome saved;
        if (targetIsDirectory) {
            // Opening a directory as a file for writing fails whatever the user's rights.
            QVERIFY(QDir(m_dir->path()).mkpath("dir.sfg"));
            saved = saveParameterSet(m, name);
        } else {
            writeFile(name, old);
            // The file size limit stops the write after 4000 bytes (EFBIG instead of a signal).
            const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
            // The previous limit is read first so that it can be put back after the save.
            rlimit previous{};
            QCOMPARE(getrlimit(RLIMIT_FSIZE, &previous), 0);
            rlimit limited = previous;
            // 4000 is below the 5136 bytes of a set, so the save is cut partway through.
            limited.rlim_cur = 4000;
            QCOMPARE(setrlimit(RLIMIT_FSIZE, &limited), 0);
            saved = saveParameterSet(m, name);
            // The limit and the signal handler are restored straight away, so later file writes in
            // this process run unlimited.
            setrlimit(RLIMIT_FSIZE, &previous);
            std::signal(SIGXFSZ, previousHandler);
        }
        // The write failure has its own text, different from the read refusal's.
        QCOMPARE(saved.message, errorMessage("Fail to write file " + name));
        if (targetIsDirectory)
            QVERIFY(QFileInfo(name).isDir());
        else
            QCOMPARE(readFile(name), old);
        // No other file may remain in the directory after the failed save.
        QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files),
                 targetIsDirectory ? QStringList{} : QStringList{"old.sfg"});
    }

    void theFileKindAndTheDescriptor() {
        // The preset file lives next to the executable, under a fixed name.
        QCOMPARE(ParameterFile.presetPath(),
                 QCoreApplication::applicationDirPath() + "/SensorInterface.sfg");
        QCOMPARE(QLatin1String(ParameterFile.suffix), QLatin1String("sfg"));
        // The filter is a label, then '|', then the pattern.
        QCOMPARE(QLatin1String(ParameterFile.filter),
                 QLatin1String("Konfigurationsdateien (*.sfg)|*.sfg"));
        QCOMPARE(ParameterFile.size, qint64(5136));

        const FamilyDescriptor& d = descriptor();
        QCOMPARE(d.family, Family::Sensor);
        QCOMPARE(d.profile, &profiles::sensor);
        // The descriptor's defaults for any sensor board are exactly the default set's 5136-byte
        // image.
        QCOMPARE(d.defaults(BoardRef{Family::Sensor, 2}), defaultParameterSet().toImage());
        QVERIFY(!d.testWrite);
        // A board takes 97 write commands and 96 read commands.
        QCOMPARE(d.writeCommands(BoardRef{Family::Sensor, 2}), 97);
        QCOMPARE(d.readCommands(BoardRef{Family::Sensor, 2}), 96);

        // "tail" goes beyond the set, so a load must keep only the first 5136 bytes.
        const QByteArray file = sample(9).toImage() + "tail";
        writeFile(path("d.sfg"), file);
        QByteArray image = "untouched";
        QVERIFY(d.loadFile(path("d.sfg"), image).ok());
        QCOMPARE(image, file.left(5136));
        writeFile(path("short.sfg"), file.left(100));
        // The image is reset so that the refused load can be seen to leave it untouched.
        image = "untouched";
        QCOMPARE(d.loadFile(path("short.sfg"), image).message,
                 errorMessage("Failed to read file " + path("short.sfg") +
                              "\n100 bytes, a whole parameter file has 5136"));
        QCOMPARE(image, QByteArray("untouched"));
    }
};

QTEST_GUILESS_MAIN(TestParameterFile)
#include "tst_parameterfile.moc"
