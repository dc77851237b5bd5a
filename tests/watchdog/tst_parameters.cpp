// The watchdog board's parameter set: its byte image, the built-in defaults and the .wfg
// files that hold one image.
#include "watchdog/model.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>
#include <csignal>
#include <cstring>
#include <memory>
#include <sys/resource.h>

using namespace stelvar;
using namespace stelvar::watchdog;

namespace {

// A set in which every field differs from the defaults; seed makes another one.
ParameterSet sample(int seed) {
    // Starts from the defaults so that the names keep their default form. The formula keeps every
    // average in 1..20: seed 1 and k 8 give 1 + 9 % 20 = 10. The serial number always has five
    // characters, "1234" and then the last digit of seed.
    ParameterSet p = defaultParameterSet();
    for (int k = 0; k < ParameterSet::InputCount; ++k) {
        p.AnalogSet[size_t(k)].Name = "Input " + QByteArray::number(seed * 10 + k);
        p.AnalogSet[size_t(k)].Average = 1 + (seed + k) % 20;
    }
    p.SN = "1234" + QByteArray::number(seed % 10);
    // Only one output flag is set, at seed % 8, so seeds 0 and 8 turn on the same output.
    p.SOStr[size_t(seed % 8)] = true;
    p.Reload = 1000 + seed;
    p.ReloadLong = 94336 + seed;
    p.ReloadShort = 60 + seed;
    p.TempTooLow = 2.5 + seed;
    return p;
}

// A failed QVERIFY or QCOMPARE here returns from this helper only. The calling test goes on, but
// it is already marked as failed.
void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(bytes), qint64(bytes.size()));
}

// A file that cannot be opened reads as an empty array, so a missing file never compares equal to
// an image.
QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Gives the eight raw bytes of v as the image stores TempTooLow. These build the expected bytes
// from offset 320.
QByteArray doubleBytes(double v) {
    QByteArray b(8, '\0');
    std::memcpy(b.data(), &v, 8); // the test machine is little-endian, as the files are
    return b;
}

} // namespace

class TestWatchdogParameters : public QObject {
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> m_dir; // a fresh one for every test

    // Valid only after init() has made the directory for the running test.
    QString path(const QString& name) const { return m_dir->filePath(name); }

private slots:
    // QtTest calls init() before every test function. Each test therefore writes into its own
    // empty directory, and files left by one test never reach the next.
    void init() {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
    }

    // Each row names a byte offset in the 328-byte image and the bytes expected there for the set
    // built below. Inputs are 32 bytes apart, which puts input 9 at 8 * 32 = 256 and its Average
    // 28 bytes further on, at 284.
    void imageHasTheFieldsAtTheirOffsets_data() {
        QTest::addColumn<int>("offset");
        QTest::addColumn<QByteArray>("bytes");
        // A name is stored as a length byte followed by its characters: 6, then the six
        // characters.
        QTest::newRow("input 1 Name") << 0 << QByteArray("\x06+5V PC", 7);
        QTest::newRow("input 1 Average") << 28 << QByteArray("\x0a\x00\x00\x00", 4);
        QTest::newRow("input 9 Name") << 256
                                      << QByteArray("\x08"
                                                    "ChipTemp",
                                                    9);
        // 0x01020304 is written low byte first. The serial number's length byte 5 follows straight
        // after at 288, with its five characters up to 293.
        QTest::newRow("input 9 Average, then SN") << 284
                                                  << QByteArray("\x04\x03\x02\x01\x05"
                                                                "01234",
                                                                10);
        // SOStr[0] and SOStr[7] are on, so the first and the last of the eight flag bytes are 1.
        QTest::newRow("SOStr[1] .. SOStr[8]")
            << 294 << QByteArray("\x01\x00\x00\x00\x00\x00\x00\x01", 8);
        // 1500 is 0x05DC, stored low byte first as dc 05.
        QTest::newRow("Reload 1500") << 304 << QByteArray("\xdc\x05\x00\x00", 4);
        // -2 is stored in two's complement: every byte is ff except the lowest, fe.
        QTest::newRow("ReloadLong -2") << 308 << QByteArray("\xfe\xff\xff\xff", 4);
        QTest::newRow("ReloadShort 90") << 312 << QByteArray("\x5a\x00\x00\x00", 4);
        // Four zero bytes at 316 to 319 lie between ReloadShort and the double. The double starts
        // at 320 and ends the image at 327.
        QTest::newRow("padding, TempTooLow -12.5")
            << 316 << QByteArray(4, '\0') + doubleBytes(-12.5);
    }
    void imageHasTheFieldsAtTheirOffsets() {
        QFETCH(int, offset);
        QFETCH(QByteArray, bytes);
        // These changes reach every row: input 9's Average, the serial number, two output flags, a
        // negative ReloadLong and a negative temperature. Reload and ReloadShort keep their
        // defaults, 1500 and 90.
        ParameterSet p = defaultParameterSet();
        p.AnalogSet[8].Average = 0x01020304;
        p.SN = "01234";
        p.SOStr[0] = p.SOStr[7] = true;
        p.ReloadLong = -2;
        p.TempTooLow = -12.5;
        const QByteArray image = p.toImage();
        QCOMPARE(image.size(), ParameterSet::Size);
        QCOMPARE(image.mid(offset, bytes.size()), bytes);
        // The image must also read back into an equal set, so every field a row covers survives a
        // round trip.
        QCOMPARE(ParameterSet::fromImage(image), p);
    }

    // setDefaults replaces the whole parameter set and turns holdsDefaults on, but leaves the
    // model's revision as it was.
    void defaults() {
        WatchdogModel m;
        m.serialNumber = "S2530";
        m.revision = 'T';
        m.setDefaults();
        QVERIFY(m.holdsDefaults);
        QCOMPARE(m.serialNumber, QByteArray("S2530")); // the window's serial number stays
        QCOMPARE(m.revision, 'T');
        const ParameterSet& p = m.set;
        // The nine default names. Inputs 4, 7 and 8 are unused and average over 1; the others
        // average over 10.
        const QList<QByteArray> names{"+5V PC",
                                      "+12V Supply",
                                      "PCTemp",
                                      "Analog In 4 not used",
                                      "UBatt",
                                      "TempBatt",
                                      "Analog In 7 not used",
                                      "Analog In 8 not used",
                                      "ChipTemp"};
        const QList<int> averages{10, 10, 10, 1, 10, 10, 1, 1, 10};
        for (int k = 0; k < ParameterSet::InputCount; ++k) {
            QCOMPARE(p.AnalogSet[size_t(k)].Name, names[k]);
            QCOMPARE(p.AnalogSet[size_t(k)].Average, averages[k]);
        }
        // The set's own serial number defaults to five zeros, apart from the model's serialNumber
        // checked above.
        QCOMPARE(p.SN, QByteArray("00000"));
        QCOMPARE(p.SOStr, (std::array<bool, 8>{}));
        QCOMPARE(p.Reload, 1500);
        QCOMPARE(p.ReloadLong, 28800);
        QCOMPARE(p.ReloadShort, 90);
        QCOMPARE(p.TempTooLow, 10.0);
    }

    // A round trip through a file. The bytes on disk are exactly toImage(), and loading them
    // replaces the whole set and clears holdsDefaults.
    void saveWritesTheImageThatLoadsBack() {
        WatchdogModel saved;
        saved.set = sample(1);
        QVERIFY(saveParameters(saved, path("a.wfg")).ok());
        const QByteArray file = readFile(path("a.wfg"));
        QCOMPARE(file, saved.set.toImage());

        WatchdogModel loaded;
        // The target starts with other values and with holdsDefaults on, so each of the checks
        // after the load can fail.
        loaded.set = sample(2);
        loaded.serialNumber = "77777";
        loaded.holdsDefaults = true;
        QVERIFY(loadParameters(loaded, path("a.wfg")).ok());
        QCOMPARE(loaded.set, saved.set);
        QVERIFY(!loaded.holdsDefaults);
        QCOMPARE(loaded.serialNumber, QByteArray("77777")); // only the file's SN comes in
        // Saved again, the file is the same to the byte.
        QVERIFY(saveParameters(loaded, path("b.wfg")).ok());
        // Saving the loaded set to a second file must give the first file byte for byte. That
        // holds only if loading and then toImage lose nothing.
        QCOMPARE(readFile(path("b.wfg")), file);
    }

    // Only a whole image is taken; anything less changes nothing. A longer file gives its
    // first image.
    void loadTakesAWholeImageOnly_data() {
        QTest::addColumn<int>("fileBytes");  // -1: no file, -2: a directory
        QTest::addColumn<QString>("reason"); // the refusal's second line; empty: taken
        // The reason is appended after a newline to "Failed to read file" and the path. 327 is one
        // byte short of the 328-byte image.
        QTest::newRow("no file") << -1 << "the file does not exist";
        QTest::newRow("a directory") << -2 << "the file cannot be read: it is a folder";
        QTest::newRow("empty file") << 0 << "the file is empty";
        QTest::newRow("one byte short") << 327 << "327 bytes, a whole parameter file has 328";
        QTest::newRow("exactly one image") << 328 << "";
        // 656 bytes are two images, source first, so the load must take the first 328 bytes and
        // ignore the rest.
        QTest::newRow("two images: the first") << 656 << "";
    }
    void loadTakesAWholeImageOnly() {
        QFETCH(int, fileBytes);
        QFETCH(QString, reason);
        const QString name = path("in.wfg");
        const ParameterSet source = sample(3);
        // -2 creates a directory named in.wfg where the file would be, and -1 leaves the name
        // absent. Any other count writes that many leading bytes of two images in a row, sample(3)
        // and then sample(4).
        if (fileBytes == -2)
            QVERIFY(QDir(m_dir->path()).mkpath("in.wfg"));
        else if (fileBytes >= 0)
            writeFile(name, (source.toImage() + sample(4).toImage()).left(fileBytes));

        // The model starts with sample(5) and holdsDefaults on, so the test can see that a refused
        // load leaves both untouched.
        WatchdogModel m;
        m.set = sample(5);
        m.holdsDefaults = true;
        const Outcome outcome = loadParameters(m, name);
        if (reason.isEmpty()) {
            QVERIFY(outcome.ok());
            QCOMPARE(m.set, source);
            QVERIFY(!m.holdsDefaults);
        } else {
            QCOMPARE(outcome.message, errorMessage("Failed to read file " + name + '\n' + reason));
            QCOMPARE(m.set, sample(5));
            QVERIFY(m.holdsDefaults);
        }
    }

    // A length byte beyond its field takes the whole field; any non-zero Boolean byte is on.
    void loadIsLenientWithStrangeBytes() {
        // Starts from a valid image and spoils it in place at fixed offsets. Input 2's name field
        // begins at 32, the serial number's length byte is at 288 and the output flags start at
        // 294.
        QByteArray bytes = sample(6).toImage();
        bytes[32] = char(200); // input 2's name
        // Writes 26 characters, 'b' to 'z' and then 'a', into bytes 33 to 58. That is one more
        // than a name can hold.
        for (int i = 1; i <= 26; ++i)
            bytes[32 + i] = char('a' + i % 26);
        bytes[288] = char(9); // SN
        bytes[294 + 2] = char(7);
        bytes[294 + 5] = char(255);
        writeFile(path("odd.wfg"), bytes);

        WatchdogModel m;
        QVERIFY(loadParameters(m, path("odd.wfg")).ok());
        // Length 200 is cut to the 25 characters at 33 to 57. The 26th written byte is dropped,
        // and the Average at 60 stays as sample(6) stored it.
        QCOMPARE(m.set.AnalogSet[1].Name, bytes.mid(33, 25));
        QCOMPARE(m.set.AnalogSet[1].Average, sample(6).AnalogSet[1].Average);
        // A length byte of 9 likewise gives just the five serial characters.
        QCOMPARE(m.set.SN, bytes.mid(289, 5));
        // Bytes 7 and 255 both load as on.
        QVERIFY(m.set.SOStr[2] && m.set.SOStr[5]);
    }

    // A save that fails shows the message and leaves what was there before. Tests run as
    // root, so the failures are ones that permissions do not lift.
    void failedSaveKeepsTheOldFile_data() {
        // true makes the target a directory; false fills an existing file past a file size limit.
        QTest::addColumn<bool>("targetIsDirectory");
        QTest::newRow("target is a directory") << true;
        QTest::newRow("disk refuses the rest of the file") << false;
    }
    void failedSaveKeepsTheOldFile() {
        QFETCH(bool, targetIsDirectory);
        const QString name = path(targetIsDirectory ? "dir.wfg" : "old.wfg");
        // The old file holds sample(7) and the save writes sample(8), so even a partial overwrite
        // would show.
        const QByteArray old = sample(7).toImage();
        WatchdogModel m;
        m.set = sample(8);
        Outcome saved;
        if (targetIsDirectory) {
            QVERIFY(QDir(m_dir->path()).mkpath("dir.wfg"));
            saved = saveParameters(m, name);
        } else {
            // The old file is written before the limit is lowered, because its 328 bytes exceed
            // the 100 allowed.
            writeFile(name, old);
            // The file size limit stops the write after 100 bytes (EFBIG instead of a signal).
            const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
            // The previous limit is read first so that both the limit and the signal handler can
            // be put back right after the save, before the checks below.
            rlimit previous{};
            QCOMPARE(getrlimit(RLIMIT_FSIZE, &previous), 0);
            rlimit limited = previous;
            limited.rlim_cur = 100;
            QCOMPARE(setrlimit(RLIMIT_FSIZE, &limited), 0);
            saved = saveParameters(m, name);
            setrlimit(RLIMIT_FSIZE, &previous);
            std::signal(SIGXFSZ, previousHandler);
        }
        QCOMPARE(saved.message, errorMessage("Error writing file " + name));
        if (targetIsDirectory)
            QVERIFY(QFileInfo(name).isDir());
        else
            QCOMPARE(readFile(name), old);
        // Only the old file may be left in the directory, so a failed save leaves no partial or
        // extra file behind. With a directory target, not even that one file exists.
        const QStringList files = QDir(m_dir->path()).entryList(QDir::Files);
        QCOMPARE(files, targetIsDirectory ? QStringList{} : QStringList{"old.wfg"});
    }

    void theFileKind() {
        // The preset file lies next to the executable. The filter holds a description and a
        // pattern, separated by '|'.
        QCOMPARE(WatchdogFile.presetPath(),
                 QCoreApplication::applicationDirPath() + "/Watchdog.wfg");
        QCOMPARE(QLatin1String(WatchdogFile.filter),
                 QLatin1String("Konfigurationsdateien (*.wfg)|*.wfg"));
        // 328 is the image size, the one length that loadParameters takes as a whole image.
        QCOMPARE(WatchdogFile.size, qint64(328));
    }
};

QTEST_GUILESS_MAIN(TestWatchdogParameters)
#include "tst_parameters.moc"
