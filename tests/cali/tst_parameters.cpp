// The parameter set of the calibration-control board: its byte image, the defaults and the
// .afg files.
#include "cali/descriptor.h"
#include "cali/model.h"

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
using namespace stelvar::cali;

namespace {

// A parameter set with every part, the carried-only ones included, set to something.
CaliParameters sample(int seed) {
    // Starts from the defaults so that every field not touched below still holds a known value.
    // The seed makes sample(1) and sample(2) differ in many places.
    CaliParameters c;
    setDefaults(c);
    // Every loop, loop 0 included, gets its own Avg, SetTemp and Kd, so a record mixed up with
    // another loop's would fail the comparison.
    for (int i = 0; i < CaliParameters::LoopCount; ++i) {
        ControlLoop& h = c.HeatSet[size_t(i)];
        h.Avg = seed * 10 + i;
        h.SetTemp += float(seed) + 0.25f;
        h.Kd = 0.001f * float(seed + i);
    }
    c.HeatSet[0].Name = "loop zero " + QByteArray::number(seed);
    c.Disp[0].Name = "channel zero";
    c.Disp[17].NrToAvg = seed;
    c.AnalogIn[7].SF = 200 + seed;
    c.SN = "S" + QByteArray::number(seed);
    // The seed picks the flag: for seed 5, SOStr[5] and SCStr[0] are set.
    c.SOStr[seed % 8] = true;
    c.SCStr[(seed + 3) % 8] = true;
    c.Delta = true;
    c.FlowZero = 1.5f * float(seed);
    c.FlowSpan = -2.0f;
    return c;
}

void writeFile(const QString& path, const QByteArray& bytes) {
    // QVERIFY and QCOMPARE inside this helper only return from the helper. The failure is still
    // recorded for the calling test.
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(bytes), qint64(bytes.size()));
}

QByteArray readFile(const QString& path) {
    QFile f(path);
    // An unopenable or missing file reads as an empty array, so comparisons against it fail
    // instead of crashing.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Little-endian, lowest byte first: le32(18) is the bytes 0x12 0x00 0x00 0x00.
QByteArray le32(quint32 v) {
    QByteArray b(4, '\0');
    for (int i = 0; i < 4; ++i)
        b[i] = char(v >> (8 * i));
    return b;
}
// Copies the float's bit pattern into an integer, then writes it little-endian, so the expected
// bytes match a plain four-byte float in the image.
QByteArray single(float f) {
    quint32 v;
    std::memcpy(&v, &f, 4);
    return le32(v);
}

} // namespace

// init runs before every test function and replaces m_dir. The previous QTemporaryDir is
// destroyed, which removes its directory and files, so no test sees another's files.
class TestCaliParameters : public QObject {
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> m_dir;

    QString path(const QString& name) const { return m_dir->filePath(name); }

private slots:
    void init() {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
    }

    // The offsets assume loop records of 144 bytes from 0, channel records of 68 bytes from 864,
    // and analog input records of 12 bytes from 2088. Strings are a length byte followed by the
    // text.
    void imageHasTheFieldsAtTheirOffsets_data() {
        QTest::addColumn<int>("offset");
        QTest::addColumn<QByteArray>("bytes");
        CaliParameters c;
        setDefaults(c);
        const int loop1 = 144, loop4 = 4 * 144;
        QTest::newRow("loop 1 SetTemp") << loop1 + 0 << single(1.0f);
        QTest::newRow("loop 1 Name") << loop1 + 8 << QByteArray("\x08ZeroFlow");
        // The degree sign is the single Latin-1 byte 0xB0, not a two-byte UTF-8 sequence, so the
        // Units field holds 2 characters.
        QTest::newRow("loop 4 Units, 8-bit degree sign") << loop4 + 34
                                                         << QByteArray("\x02\xB0"
                                                                       "C");
        QTest::newRow("loop 4 Sensor") << loop4 + 48 << le32(1);
        QTest::newRow("loop 1 FastControlBorderLo") << loop1 + 52 << single(0.5f);
        QTest::newRow("loop 1 SlowControlBorderHi") << loop1 + 72 << single(1.01f);
        QTest::newRow("loop 1 StepFast") << loop1 + 76 << le32(30);
        QTest::newRow("loop 4 DeltaInt") << loop4 + 104 << le32(5);
        // Two one-byte booleans side by side at 108 and 109; loadIsLenientWithStrangeBytes writes
        // Active through 144 + 109.
        QTest::newRow("loop 1 AllowHyst, Active") << loop1 + 108 << QByteArray("\x00\x01", 2);
        QTest::newRow("loop 3 Input") << 3 * 144 + 112 << le32(3);
        QTest::newRow("loop 1 Slope") << loop1 + 116 << single(5.0f / 65535.0f);
        QTest::newRow("loop 2 RangeMax") << 2 * 144 + 128 << single(50.0f);
        QTest::newRow("loop 1 Kp") << loop1 + 132 << single(0.07f);
        QTest::newRow("loop 5 Kd") << 5 * 144 + 140 << single(1.0f);
        QTest::newRow("channel 1 Name") << 864 + 68 << QByteArray("\x09Zero Flow");
        // Channel Units lie 21 bytes after the channel Name, and the default unit text is padded
        // with blanks to 6 characters.
        QTest::newRow("channel 1 Units") << 864 + 68 + 21 << QByteArray("\x06     %");
        // Three consecutive 32-bit integers starting at byte 56 of channel 17's record.
        QTest::newRow("channel 17 NVal..NrToAvg")
            << 864 + 17 * 68 + 56 << le32(18) + le32(6) + le32(1);
        QTest::newRow("channel 1 EnRange") << 864 + 68 + 52 << QByteArray("\x01");
        QTest::newRow("analog input 7") << 2088 + 7 * 12 << le32(16) + le32(7) + le32(1);
    }
    void imageHasTheFieldsAtTheirOffsets() {
        QFETCH(int, offset);
        QFETCH(QByteArray, bytes);
        CaliParameters c;
        setDefaults(c);
        const QByteArray image = c.toImage();
        // The image is always 2216 bytes, the same size ParameterFile.size reports.
        QCOMPARE(image.size(), 2216);
        QCOMPARE(image.mid(offset, bytes.size()), bytes);
    }

    void carriedFieldsAtTheirOffsets() {
        // The carried fields need no defaults: after the 8 analog records end at 2184 come SN
        // (length byte plus 5), SOStr and SCStr (8 bytes each), Delta (2 bytes), then FlowZero and
        // FlowSpan, ending at 2216.
        CaliParameters c;
        c.SN = "12345";
        c.SOStr[0] = c.SCStr[7] = true;
        c.Delta = true;
        c.FlowZero = 2.0f;
        c.FlowSpan = 3.0f;
        const QByteArray image = c.toImage();
        QCOMPARE(image.mid(2184, 6), QByteArray("\x05"
                                                "12345"));
        QCOMPARE(image.mid(2190, 8), QByteArray("\x01\0\0\0\0\0\0\0", 8));
        QCOMPARE(image.mid(2198, 8), QByteArray("\0\0\0\0\0\0\0\x01", 8));
        QCOMPARE(image.mid(2206, 2), QByteArray("\x01\0", 2));
        QCOMPARE(image.mid(2208, 8), single(2.0f) + single(3.0f));
        // fromImage must give back exactly the object that toImage encoded, carried fields
        // included.
        QCOMPARE(CaliParameters::fromImage(image), c);
    }

    // Loops 1 to 3 are linear flows or voltages, and loops 4 and 5 are sensor-1 thermistors, with
    // each one's Input equal to its index.
    void defaultsOfTheLoops() {
        CaliParameters c;
        setDefaults(c);
        const ControlLoop& zero = c.HeatSet[1];
        QCOMPARE(zero.Units, QByteArray("l/min"));
        QCOMPARE(zero.Slope, 5.0f / 65535.0f);
        QCOMPARE(zero.RangeMax, 5.0f);
        QCOMPARE(zero.SlowControlBorderLo, 0.99f);
        QCOMPARE(zero.Kp, 0.07f);
        QCOMPARE(c.HeatSet[2].Units, QByteArray("ml/min"));
        QCOMPARE(c.HeatSet[2].StepFast, 128);
        QCOMPARE(c.HeatSet[3].Units, QByteArray("mV"));
        QCOMPARE(c.HeatSet[3].Slope, 2500.0f / 65535.0f);
        QCOMPARE(c.HeatSet[3].SlowControlBorderHi, 1251.0f);
        for (const int i : {4, 5}) {
            const ControlLoop& t = c.HeatSet[size_t(i)];
            QCOMPARE(t.Units, QByteArray("\xB0"
                                         "C"));
            QCOMPARE(t.Sensor, 1);
            QCOMPARE(t.Slope, 1.0f);
            QCOMPARE(t.RangeMax, 65535.0f);
            QCOMPARE(t.FastControlBorderLo, 45.0f);
            QCOMPARE(t.Kd, 1.0f);
            QCOMPARE(t.Input, i);
        }
        QCOMPARE(c.HeatSet[4].StepMid, 10);
        QCOMPARE(c.HeatSet[5].DeltaSlow, 2);
        for (int i = 1; i <= 5; ++i) {
            QVERIFY(c.HeatSet[size_t(i)].Active);
            QVERIFY(!c.HeatSet[size_t(i)].AllowHyst);
            QCOMPARE(c.HeatSet[size_t(i)].Step, 1);
            QCOMPARE(c.HeatSet[size_t(i)].RangeMin, 0.0f);
        }
        QCOMPARE(c.Disp[9].Name, QByteArray("ChipTemp"));
        QCOMPARE(c.Disp[5].NrToAvg, 3);
        QCOMPARE(c.Disp[6].NrToAvg, 1);
        QCOMPARE(c.Disp[17].Name, QByteArray("Power Spare"));
    }

    // The defaults leave what they do not cover: loop 0, channel 0, the loops' Avg and the
    // carried fields.
    void defaultsLeaveTheRest() {
        // sample(3) differs from the defaults everywhere. The two extra edits touch fields that
        // setDefaults does reset, to prove it resets them.
        CaliParameters c = sample(3);
        c.HeatSet[2].Name = "renamed";
        c.AnalogIn[0].SF = 99;
        const CaliParameters before = c;
        setDefaults(c);
        QCOMPARE(c.HeatSet[0], before.HeatSet[0]);
        QCOMPARE(c.Disp[0], before.Disp[0]);
        for (int i = 1; i <= 5; ++i)
            QCOMPARE(c.HeatSet[size_t(i)].Avg, before.HeatSet[size_t(i)].Avg);
        QCOMPARE(c.SN, before.SN);
        QCOMPARE(c.SOStr, before.SOStr);
        QCOMPARE(c.SCStr, before.SCStr);
        QCOMPARE(c.FlowZero, before.FlowZero);
        QCOMPARE(c.HeatSet[2].Name, QByteArray("GasFlow"));
        QCOMPARE(c.AnalogIn[0].SF, 16);
    }

    // The file holds exactly the image bytes. Loading gives an equal object, and saving that again
    // is byte for byte the same file.
    void saveThenLoadRestoresEverything() {
        const CaliParameters c = sample(5);
        QVERIFY(saveParameters(c, path("set.afg")).ok());
        QCOMPARE(readFile(path("set.afg")), c.toImage());
        CaliParameters back;
        QVERIFY(loadParameters(back, path("set.afg")).ok());
        QCOMPARE(back, c);
        QVERIFY(saveParameters(back, path("again.afg")).ok());
        QCOMPARE(readFile(path("again.afg")), readFile(path("set.afg")));
    }

    void loadTakesTheFirstRecordOfALongerFile() {
        // Two records back to back: only the first 2216 bytes are read and the rest is ignored.
        writeFile(path("two.afg"), sample(1).toImage() + sample(2).toImage());
        CaliParameters c;
        QVERIFY(loadParameters(c, path("two.afg")).ok());
        QCOMPARE(c, sample(1));
    }

    // Booleans read any non-zero byte as true; a length byte above the field is clamped.
    void loadIsLenientWithStrangeBytes() {
        // Each byte is set beyond what a normal save writes: 7 for a boolean, 255 for a flag, 200
        // for a length byte.
        QByteArray image = sample(1).toImage();
        image[144 + 109] = char(7);  // loop 1 Active
        image[2190 + 2] = char(255); // SOStr[3]
        image[144 + 8] = char(200);  // loop 1 Name length
        writeFile(path("odd.afg"), image);
        CaliParameters c;
        QVERIFY(loadParameters(c, path("odd.afg")).ok());
        QVERIFY(c.HeatSet[1].Active);
        QVERIFY(c.SOStr[2]);
        // A length of 200 is clamped to the 25 bytes the Name field has, so the text is the 25
        // bytes after the length byte.
        QCOMPARE(c.HeatSet[1].Name, image.mid(144 + 9, 25));
    }

    // An empty text column means any non-empty error text is accepted. A file shorter by a single
    // byte fails just like an empty one.
    void failedLoadChangesNothing_data() {
        QTest::addColumn<QString>("what");
        QTest::addColumn<QString>("text");
        QTest::newRow("one byte short") << "short"
                                        << "Read past end of file";
        QTest::newRow("empty file") << "empty"
                                    << "Read past end of file";
        QTest::newRow("missing file") << "missing"
                                      << "";
        QTest::newRow("a directory") << "directory"
                                     << "";
    }
    void failedLoadChangesNothing() {
        QFETCH(QString, what);
        QFETCH(QString, text);
        const QString name = path("in.afg");
        // "missing" writes nothing, and the fresh directory from init has no in.afg.
        if (what == "short")
            writeFile(name, sample(1).toImage().left(2215));
        else if (what == "empty")
            writeFile(name, {});
        else if (what == "directory")
            QVERIFY(QDir(m_dir->path()).mkdir("in.afg"));
        // c starts with non-default content, so any partial load would show up in the final
        // comparison.
        CaliParameters c = sample(4);
        const Outcome outcome = loadParameters(c, name);
        QVERIFY(outcome.failed());
        QCOMPARE(outcome.message.icon, MessageIcon::Error);
        if (text.isEmpty())
            QVERIFY(!outcome.message.text.isEmpty());
        else
            QCOMPARE(outcome.message.text, text);
        QCOMPARE(c, sample(4));
    }

    // A save that fails leaves what was there before. Tests run as root, so the failures are
    // ones that permissions do not lift.
    void failedSaveKeepsTheOldFile() {
        const QString name = path("old.afg");
        const QByteArray old = sample(6).toImage();
        writeFile(name, old);
        // With SIGXFSZ ignored, passing the size limit makes the write fail instead of ending the
        // process.
        const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit previous{};
        QCOMPARE(getrlimit(RLIMIT_FSIZE, &previous), 0);
        rlimit limited = previous;
        // 1000 is below the 2216 bytes of an image, so the save cannot complete.
        limited.rlim_cur = 1000; // the write stops after 1000 bytes
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &limited), 0);
        const Outcome saved = saveParameters(sample(7), name);
        // The limit and the handler are restored before any check that could return early, so
        // later tests write files normally.
        setrlimit(RLIMIT_FSIZE, &previous);
        std::signal(SIGXFSZ, previousHandler);
        QVERIFY(saved.failed());
        QVERIFY(!saved.message.text.isEmpty());
        QCOMPARE(readFile(name), old);
        // Only old.afg is left in the directory: the failed save leaves no partial or temporary
        // file beside it.
        QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files), QStringList{"old.afg"});

        // A directory in the way makes the save fail, and the directory is left in place.
        QVERIFY(QDir(m_dir->path()).mkdir("dir.afg"));
        QVERIFY(saveParameters(sample(7), path("dir.afg")).failed());
        QVERIFY(QFileInfo(path("dir.afg")).isDir());
    }

    // descriptor().loadFile fills the byte array only for a file of full length. A 100-byte file
    // fails and leaves "unchanged" as it was.
    void theFamilyRowLoadsWholeFilesOnly() {
        QByteArray image = "unchanged";
        writeFile(path("short.afg"), sample(1).toImage().left(100));
        QVERIFY(descriptor().loadFile(path("short.afg"), image).failed());
        QCOMPARE(image, QByteArray("unchanged"));
        writeFile(path("whole.afg"), sample(1).toImage());
        QVERIFY(descriptor().loadFile(path("whole.afg"), image).ok());
        QCOMPARE(image, sample(1).toImage());
    }

    void theFileKind() {
        // The preset path is the application directory with an empty base name. The filter pairs
        // the description and the pattern with '|'.
        QCOMPARE(ParameterFile.presetPath(), QCoreApplication::applicationDirPath() + "/.afg");
        QCOMPARE(QLatin1String(ParameterFile.filter),
                 QLatin1String("Konfigurationsdateien (*.afg)|*.afg"));
        QCOMPARE(ParameterFile.size, qint64(2216));
    }
};

QTEST_GUILESS_MAIN(TestCaliParameters)
#include "tst_parameters.moc"
