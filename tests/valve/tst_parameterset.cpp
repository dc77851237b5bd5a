// The ValveHeater parameter set: its byte image, the built-in defaults and the .vfg files.
#include "valve/model.h"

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
using namespace stelvar::valve;

namespace stelvar::valve {
// Readable failures for whole-loop comparisons.
char* toString(const HeaterLoop& h) {
    // QtTest calls this overload when a QCOMPARE of two HeaterLoop values fails, so the log shows
    // every field of both loops instead of raw bytes. The string is copied with qstrdup because
    // QtTest takes ownership of the returned buffer and frees it with delete[]. The field order
    // here is only for reading and has no link to the byte image.
    return qstrdup(QStringLiteral("%1 sensor %2 set %3 fast %4/%5 mid %6/%7 slow %8/%9 "
                                  "steps %10/%11/%12/%13 deltas %14/%15/%16/%17 avg %18 hyst %19 "
                                  "pid %20 K %21/%22/%23")
                       .arg(QString::fromLatin1(h.Name))
                       .arg(h.Sensor)
                       .arg(h.SetTemp)
                       .arg(h.FastControlBorderLo)
                       .arg(h.FastControlBorderHi)
                       .arg(h.MidControlBorderLo)
                       .arg(h.MidControlBorderHi)
                       .arg(h.SlowControlBorderLo)
                       .arg(h.SlowControlBorderHi)
                       .arg(h.StepFast)
                       .arg(h.StepMid)
                       .arg(h.StepSlow)
                       .arg(h.Step)
                       .arg(h.DeltaFast)
                       .arg(h.DeltaMid)
                       .arg(h.DeltaSlow)
                       .arg(h.DeltaInt)
                       .arg(h.AVG)
                       .arg(h.AllowHyst)
                       .arg(h.UsePID)
                       .arg(h.KP)
                       .arg(h.KI)
                       .arg(h.KD)
                       .toLatin1()
                       .constData());
}
} // namespace stelvar::valve

// Needed so HeaterLoop can be a QTest data column and be fetched with QFETCH in defaultLoops.
Q_DECLARE_METATYPE(stelvar::valve::HeaterLoop)

namespace {

// The base loop of the defaults with a name, written out independently of the code.
HeaterLoop base(const char* name) {
    // The test spells out each value of the base loop by hand, so any change to the defaults in
    // the model makes defaultLoops fail instead of being copied into the expected value.
    HeaterLoop h;
    h.Name = name;
    h.Sensor = 2;
    h.SetTemp = 50;
    h.AVG = 5;
    h.FastControlBorderLo = 40;
    h.FastControlBorderHi = 60;
    h.MidControlBorderLo = 48;
    h.MidControlBorderHi = 52;
    h.SlowControlBorderLo = 49.95f;
    h.SlowControlBorderHi = 50.05f;
    h.StepFast = 100;
    h.StepMid = 50;
    h.StepSlow = 20;
    h.Step = 10;
    h.DeltaFast = 20;
    h.DeltaMid = 3;
    h.DeltaSlow = 1;
    h.DeltaInt = 10;
    h.AllowHyst = false;
    h.UsePID = true;
    h.KP = 1000;
    h.KI = 8000;
    h.KD = 100;
    return h;
}

// Set-point and borders fast lo/hi, mid lo/hi, slow lo/hi.
HeaterLoop with(HeaterLoop h, float set, std::array<float, 6> b) {
    // The array order is fast lo/hi, mid lo/hi, slow lo/hi. For example, {60, 80, 65, 75, 69.95f,
    // 70.05f} puts the fast band 10 either side of a set-point of 70, and the slow band 0.05
    // either side.
    h.SetTemp = set;
    h.FastControlBorderLo = b[0];
    h.FastControlBorderHi = b[1];
    h.MidControlBorderLo = b[2];
    h.MidControlBorderHi = b[3];
    h.SlowControlBorderLo = b[4];
    h.SlowControlBorderHi = b[5];
    return h;
}

// A set that differs from the defaults in every part of the image.
ValveModel sample(int seed) {
    // The sample starts from the defaults, so the fields it does not touch keep their default
    // values. Different seeds give sets that differ from each other, which lets a load be told
    // apart from what the model held before it.
    ValveModel m;
    m.setDefaults();
    for (int i = 0; i < ParameterSet::LoopCount; ++i) {
        HeaterLoop& h = m.set.HeatSet[size_t(i)];
        // The 0.125 is exactly representable as a float, so the set-point survives a save and load
        // bit for bit, and a lost fraction would show. Seed 1, loop 2 gives 12.125.
        h.SetTemp = float(seed * 10 + i) + 0.125f;
        h.KD = seed * 1000 + i;
        h.AllowHyst = (i + seed) % 2 == 0;
    }
    // This changes the name and length byte of one loop, and the serial number: seed 3 gives
    // "01233". It also clears one output bit (index seed % 8), and Delta is true only for odd
    // seeds.
    m.set.HeatSet[3].Name = "Loop " + QByteArray::number(seed);
    m.set.SN = "0" + QByteArray::number(1230 + seed);
    m.set.SOStr[size_t(seed % 8)] = false;
    m.set.Delta = seed % 2 == 1;
    // The model's defaults marker is cleared by hand, so that tests can check that a load clears
    // it or a refused load keeps it.
    m.holdsDefaults = false;
    return m;
}

// A failed QVERIFY here returns only from this helper. The test that called it carries on, but it
// is still marked failed.
void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(bytes), qint64(bytes.size()));
}

QByteArray readFile(const QString& path) {
    QFile f(path);
    // A file that cannot be opened reads as empty, so a comparison with a real image fails rather
    // than crashing.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QByteArray floatBytes(float v) {
    // These are the float's bytes in the host's own memory order, which is what the image is
    // compared against.
    QByteArray b(4, '\0');
    std::memcpy(b.data(), &v, 4);
    return b;
}

} // namespace

// Each test works in its own temporary directory, so files from one test never show up in
// another's directory listing.
class TestValveParameterSet : public QObject {
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> m_dir; // a fresh one for every test

    QString path(const QString& name) const { return m_dir->filePath(name); }

private slots:
    void init() {
        // QtTest calls init before each test function and before each data row, so every row also
        // gets a new, empty directory.
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
    }

    void imageHasTheFieldsAtTheirOffsets_data() {
        QTest::addColumn<int>("offset");
        QTest::addColumn<QByteArray>("bytes");
        // Each row gives an offset into the 3600-byte image and the bytes expected there. Together
        // the rows imply a 112-byte record per loop: loop 1's Sensor is at 112 + 36 = 148, and
        // loop 31's KD is at 31 × 112 + 108 = 3580. The set's own fields begin at 32 × 112 = 3584.
        QTest::newRow("loop 0 SetTemp 315") << 0 << QByteArray("\x00\x80\x9D\x43", 4);
        QTest::newRow("loop 0 AVG") << 4 << QByteArray("\x07\x00\x00\x00", 4);
        // The name is stored as a length byte followed by its characters. The bytes after "Abc" in
        // the field are expected to be zero.
        QTest::newRow("loop 0 Name, padding") << 8
                                              << QByteArray("\x03"
                                                            "Abc\x00",
                                                            5);
        QTest::newRow("loop 1 Sensor") << 148 << QByteArray("\x64\x00\x00\x00", 4);
        QTest::newRow("loop 2 StepFast") << 288 << QByteArray("\x2A\x00\x00\x00", 4);
        QTest::newRow("loop 3 DeltaInt, AllowHyst, UsePID, padding")
            << 428 << QByteArray("\x1E\x00\x00\x00\x01\x01\x00\x00", 8);
        // 65535 fills two bytes, and the two bytes after it stay zero in the 4-byte slot.
        QTest::newRow("loop 31 KD") << 3580 << QByteArray("\xFF\xFF\x00\x00", 4);
        QTest::newRow("SN") << 3584
                            << QByteArray("\x05"
                                          "01234",
                                          6);
        // The eight output bits are one byte each from 3590, followed by Delta at 3598 and one
        // padding byte up to 3600. p sets SOStr[0] and SOStr[7], so the first and eighth bytes are
        // 1.
        QTest::newRow("SOStr[1] .. SOStr[8], Delta, padding")
            << 3590 << QByteArray("\x01\x00\x00\x00\x00\x00\x00\x01\x01\x00", 10);
    }
    void imageHasTheFieldsAtTheirOffsets() {
        QFETCH(int, offset);
        QFETCH(QByteArray, bytes);
        ParameterSet p;
        p.HeatSet[0].SetTemp = 315;
        p.HeatSet[0].AVG = 7;
        p.HeatSet[0].Name = "Abc";
        p.HeatSet[1].Sensor = 100;
        p.HeatSet[2].StepFast = 42;
        p.HeatSet[3].DeltaInt = 30;
        p.HeatSet[3].AllowHyst = true;
        p.HeatSet[3].UsePID = true;
        p.HeatSet[31].KD = 65535;
        p.SN = "01234";
        p.SOStr[0] = p.SOStr[7] = true;
        p.Delta = true;
        const QByteArray image = p.toImage();
        QCOMPARE(image.size(), 3600);
        QCOMPARE(image.mid(offset, bytes.size()), bytes);
        // Reading the image back must give the same set, so the layout holds in both directions
        // and not only when writing.
        QCOMPARE(ParameterSet::fromImage(image), p);
    }

    void defaultLoops_data() {
        QTest::addColumn<int>("loop");
        QTest::addColumn<HeaterLoop>("expected");
        // Loops 0, 2, 4, 5, 7 and 29 move the whole border set around their own set-point. Loops
        // 28 and 30 change only some borders, and the other loops are the base loop with a name.
        HeaterLoop l0 = with(base("CO Scrubber (Syst/1)"), 70, {60, 80, 65, 75, 69.95f, 70.05f});
        l0.Sensor = 1;
        HeaterLoop l1 = base("Inlet Temp Part (Syst/2)");
        l1.Sensor = 1;
        l1.AVG = 10;
        l1.DeltaMid = 0;
        l1.DeltaInt = 20;
        l1.KP = 250;
        l1.KI = 5000;
        l1.KD = 2000;
        HeaterLoop l2 = with(base("Moly Converter (NOx/1)"), 315, {285, 345, 300, 330, 314, 316});
        l2.Sensor = 100;
        l2.AVG = 10;
        HeaterLoop l28 = base("Cooler (Clima/1)");
        l28.Sensor = 1;
        l28.UsePID = false;
        l28.SetTemp = 26;
        l28.FastControlBorderLo = 23;
        l28.FastControlBorderHi = 27;
        l28.MidControlBorderLo = 20;
        HeaterLoop l29 = with(base("Heater (Clima/2)"), 23, {13, 29, 20, 24, 22.95f, 23.05f});
        l29.Sensor = 1;
        l29.UsePID = false;
        HeaterLoop l30 = base("Fan Pump Room (Pump/1)");
        l30.Sensor = 1;
        l30.UsePID = false;
        l30.SetTemp = 20;
        l30.FastControlBorderLo = 18;
        HeaterLoop l31 = base("not used (Pump/2)");
        l31.Sensor = 1;
        l31.UsePID = false;

        QTest::newRow("0 CO scrubber") << 0 << l0;
        QTest::newRow("1 inlet") << 1 << l1;
        QTest::newRow("2 moly") << 2 << l2;
        QTest::newRow("3 reaction cell: base values") << 3 << base("Reaction Cell (NOx/2)");
        QTest::newRow("4 wheel") << 4
                                 << with(base("Wheel Temp (CO/1)"), 68,
                                         {58, 78, 63, 73, 67.95f, 68.05f});
        QTest::newRow("5 CO bench")
            << 5 << with(base("Bench Temp (CO/2)"), 48, {38, 58, 43, 53, 47.95f, 48.05f});
        QTest::newRow("6 not used") << 6 << base("Heater 6 not used");
        QTest::newRow("7 O3 bench")
            << 7 << with(base("Bench Temp (O3/2)"), 58, {48, 68, 53, 63, 57.95f, 58.05f});
        QTest::newRow("8 not used") << 8 << base("Heater 8 not used");
        QTest::newRow("27 not used") << 27 << base("Heater 27 not used");
        QTest::newRow("28 cooler keeps the base mid-high and slow borders") << 28 << l28;
        QTest::newRow("29 clima heater") << 29 << l29;
        QTest::newRow("30 fan keeps all base borders but fast low") << 30 << l30;
        QTest::newRow("31 pump 2") << 31 << l31;
    }
    void defaultLoops() {
        QFETCH(int, loop);
        QFETCH(HeaterLoop, expected);
        ValveModel m;
        m.setDefaults();
        // Only the one loop named by the row is compared. The rows skip most unused loops, from 9
        // to 26.
        QCOMPARE(m.set.HeatSet[size_t(loop)], expected);
    }

    // The defaults own the loops, the set's serial number, the output bits and the default
    // marker; the delta mode, the loop shown and the board's serial number and revision stay.
    void defaultsLeaveTheEditorState() {
        // sample(3) has Delta true, since 3 is odd, and SN "01233". The editor fields are set to
        // values the defaults would not give, so it shows whether setDefaults leaves them alone.
        ValveModel m = sample(3);
        m.heater = 17;
        m.serialNumber = "04711";
        m.revision = 'D';
        m.setDefaults();
        QVERIFY(m.holdsDefaults);
        QCOMPARE(m.set.SN, QByteArray("00000"));
        QCOMPARE(m.set.SOStr,
                 (std::array<bool, 8>{true, true, true, true, true, true, true, true}));
        QVERIFY(m.set.Delta);
        QCOMPARE(m.heater, 17);
        QCOMPARE(m.serialNumber, QByteArray("04711"));
        QCOMPARE(m.revision, 'D');
        // 49.95 is kept as the nearest Single.
        QCOMPARE(m.set.toImage().mid(6 * 112 + 56, 4), floatBytes(49.95f));
        // The expected set is the built-in defaults with Delta turned on, because setDefaults
        // keeps the delta mode and the defaults themselves have it off.
        ParameterSet expected = defaultParameterSet();
        QVERIFY(!expected.Delta);
        expected.Delta = true;
        QCOMPARE(m.set, expected);
    }

    void saveAndLoadAreBitExact() {
        // Offset 6 * 112 + 56 above is loop 6's SlowControlBorderLo, 56 bytes into its 112-byte
        // record, and base gives it 49.95. Here the file must be exactly the in-memory image.
        // Loading it into a different sample and saving again must give the same bytes, so nothing
        // is lost or changed on the way.
        const ValveModel saved = sample(1);
        QVERIFY(saveParameterSet(saved, path("a.vfg")).ok());
        const QByteArray file = readFile(path("a.vfg"));
        QCOMPARE(file.size(), 3600);
        QCOMPARE(file, saved.set.toImage());

        ValveModel loaded = sample(2);
        // The marker is set first so that the test can see that a successful load clears it.
        loaded.holdsDefaults = true;
        QVERIFY(loadParameterSet(loaded, path("a.vfg")).ok());
        QCOMPARE(loaded.set, saved.set);
        QVERIFY(!loaded.holdsDefaults);
        QVERIFY(saveParameterSet(loaded, path("b.vfg")).ok());
        QCOMPARE(readFile(path("b.vfg")), file);
    }

    // Only a complete set replaces the model; bytes after the first 3600 are ignored. A refusal
    // says why on its second line.
    void loadTakesOnlyACompleteSet_data() {
        QTest::addColumn<int>("fileBytes");
        QTest::addColumn<QString>("reason"); // empty: taken
        QTest::newRow("no file") << -1 << "the file does not exist";
        QTest::newRow("empty file") << 0 << "the file is empty";
        QTest::newRow("100 bytes") << 100 << "100 bytes, a whole parameter file has 3600";
        QTest::newRow("one byte short") << 3599 << "3599 bytes, a whole parameter file has 3600";
        QTest::newRow("exactly one set") << 3600 << "";
        QTest::newRow("longer: the first 3600 bytes") << 3700 << "";
    }
    void loadTakesOnlyACompleteSet() {
        QFETCH(int, fileBytes);
        QFETCH(QString, reason);
        const QString name = path("in.vfg");
        const ValveModel source = sample(3);
        if (fileBytes >= 0)
            writeFile(name, (source.set.toImage() + QByteArray(100, '\x55')).left(fileBytes));

        const ValveModel before = sample(4);
        ValveModel m = before;
        // On a refused load both the set and this marker must stay as they were before the call.
        m.holdsDefaults = true;
        const Outcome outcome = loadParameterSet(m, name);
        if (reason.isEmpty()) {
            QVERIFY(outcome.ok());
            QCOMPARE(m.set, source.set);
            QVERIFY(!m.holdsDefaults);
        } else {
            // The message is built by errorMessage from a first line naming the file and a second
            // line giving the row's reason, joined with '\n'.
            QCOMPARE(outcome.message, errorMessage("Failed to read file " + name + '\n' + reason));
            QCOMPARE(m.set, before.set);
            QVERIFY(m.holdsDefaults);
        }
    }

    void loadOfADirectoryFails() {
        QVERIFY(QDir(m_dir->path()).mkpath("dir.vfg"));
        ValveModel m = sample(5);
        const Outcome outcome = loadParameterSet(m, path("dir.vfg"));
        QCOMPARE(outcome.message, errorMessage("Failed to read file " + path("dir.vfg") +
                                               "\nthe file cannot be read: it is a folder"));
        // A fresh sample(5) gives the set that m held before, so this shows the failed load
        // changed nothing.
        QCOMPARE(m.set, sample(5).set);
    }

    // Files from the field: a length byte larger than its field takes the whole field, any
    // non-zero Boolean byte reads true.
    void loadIsLenientWithStrangeBytes() {
        QByteArray bytes = sample(6).set.toImage();
        // A length byte of 200 is far past the 25-character field. The loop writes 26 bytes after
        // the length byte, so the last one overwrites the padding before Sensor. Reading Sensor
        // still gives 100, which shows the name read does not run into the next field.
        bytes[2 * 112 + 8] = char(200); // loop 2 Name
        for (int i = 1; i <= 26; ++i)   // the 26th is the padding after the field
            bytes[2 * 112 + 8 + i] = char('a' + i % 26);
        // SN's length byte claims 9 characters, but the field takes only five, so "987654" is read
        // as "98765".
        bytes[3584] = char(9); // SN
        bytes.replace(3585, 6, "987654");
        bytes[5 * 112 + 96] = char(7);   // loop 5 AllowHyst
        bytes[5 * 112 + 97] = char(255); // loop 5 UsePID
        // Offset 3590 + 6 is the seventh output byte, which is SOStr[6] in the model's zero-based
        // array.
        bytes[3590 + 6] = char(2);       // SOStr[7]
        bytes[3598] = char(128);         // Delta
        writeFile(path("odd.vfg"), bytes);

        ValveModel m;
        QVERIFY(loadParameterSet(m, path("odd.vfg")).ok());
        QCOMPARE(m.set.HeatSet[2].Name, bytes.mid(2 * 112 + 9, 25));
        QCOMPARE(m.set.HeatSet[2].Sensor, 100);
        QCOMPARE(m.set.SN, QByteArray("98765"));
        QVERIFY(m.set.HeatSet[5].AllowHyst && m.set.HeatSet[5].UsePID);
        QVERIFY(m.set.SOStr[6]);
        QVERIFY(m.set.Delta);
        // Loop 4 sits between the changed loops and must load exactly as sample(6) wrote it.
        QCOMPARE(m.set.HeatSet[4], sample(6).set.HeatSet[4]);
    }

    // A save that fails says so and leaves what was there before. Tests may run as root, so
    // the failures are ones that permissions do not lift.
    void failedSaveKeepsTheOldFile_data() {
        QTest::addColumn<bool>("targetIsDirectory");
        QTest::newRow("target is a directory") << true;
        QTest::newRow("disk refuses the rest of the file") << false;
    }
    void failedSaveKeepsTheOldFile() {
        QFETCH(bool, targetIsDirectory);
        // Both cases are failures that still happen for root. A directory cannot be opened as a
        // file, and a file size limit cuts the write short.
        const QString name = path(targetIsDirectory ? "dir.vfg" : "old.vfg");
        const QByteArray old = sample(7).set.toImage();
        Outcome saved;
        if (targetIsDirectory) {
            QVERIFY(QDir(m_dir->path()).mkpath("dir.vfg"));
            // No old file is written in this case: the directory itself is what must survive.
            saved = saveParameterSet(sample(8), name);
        } else {
            writeFile(name, old);
            // The file size limit stops the write after 1000 bytes (EFBIG instead of a signal).
            const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
            rlimit previous{};
            QCOMPARE(getrlimit(RLIMIT_FSIZE, &previous), 0);
            rlimit limited = previous;
            limited.rlim_cur = 1000;
            QCOMPARE(setrlimit(RLIMIT_FSIZE, &limited), 0);
            saved = saveParameterSet(sample(8), name);
            // The size limit and the signal handler are put back straight after the save, so later
            // tests and the test runner can write files as usual.
            setrlimit(RLIMIT_FSIZE, &previous);
            std::signal(SIGXFSZ, previousHandler);
        }
        QCOMPARE(saved.message, errorMessage("Error writing file " + name));
        if (targetIsDirectory)
            QVERIFY(QFileInfo(name).isDir());
        else
            QCOMPARE(readFile(name), old);
        const QStringList files = QDir(m_dir->path()).entryList(QDir::Files);
        // After a failed save, the directory must hold no file except the old one. So no partly
        // written or extra file is left next to the target.
        QCOMPARE(files, targetIsDirectory ? QStringList{} : QStringList{"old.vfg"});
    }

    void theFileKind() {
        // The preset file sits next to the executable, which is why the path comes from the
        // application's directory and not from the temporary directory.
        QCOMPARE(ValveFile.presetPath(),
                 QCoreApplication::applicationDirPath() + "/ValveHeater.vfg");
        QCOMPARE(QLatin1String(ValveFile.suffix), QLatin1String("vfg"));
        QCOMPARE(QLatin1String(ValveFile.filter),
                 QLatin1String("Konfigurationsdateien (*.vfg)|*.vfg"));
        QCOMPARE(ValveFile.size, qint64(3600));
    }
};

QTEST_GUILESS_MAIN(TestValveParameterSet)
#include "tst_parameterset.moc"
