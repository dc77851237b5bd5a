// The data set records of the SensorInterface2 family and the .ssg files that hold all
// sixteen of them.
#include "scripteddialogs.h"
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

using TextOf = QByteArray (*)(const TDataSet&);
using FlagOf = bool (*)(const TDataSet&);

// Sixteen data sets that differ from each other and from the defaults; seed makes a second,
// different model.
VaskSensor2Model sample(int seed) {
    VaskSensor2Model m;
    m.BoardType = ValveHeat2;
    m.SetDefault();
    for (int i = 0; i < DataSetCount; ++i) {
        TDataSet& d = m.DataSet[size_t(i)];
        d.SensorName = "Sensor " + QByteArray::number(seed * 100 + i);
        d.SOStr[0] = (i + seed) % 3 == 0;
        d.ECStr[7] = (i + seed) % 2 == 1;
        d.HeatSet[1].SetTemp = float(10 * seed + i) + 0.25f;
        d.AnalogSet[4].Range = seed + i;
    }
    return m;
}

QByteArray imageOf(const VaskSensor2Model& m, int records) {
    QByteArray bytes;
    for (int i = 0; i < records; ++i)
        bytes += m.DataSet[size_t(i % DataSetCount)].toImage();
    return bytes;
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(bytes), qint64(bytes.size()));
}

QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

Q_DECLARE_METATYPE(TextOf)
Q_DECLARE_METATYPE(FlagOf)

class TestDataSets : public QObject {
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> m_dir; // a fresh one for every test
    test::ScriptedDialogs m_dialogs;

    QString path(const QString& name) const { return m_dir->filePath(name); }
    QStringList filesInDir() const {
        return QDir(m_dir->path()).entryList(QDir::Files | QDir::NoDotAndDotDot);
    }

private slots:
    void init() {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        m_dialogs.messages.clear();
    }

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
        QTest::newRow("loop 2 DeltaInt, AllowHyst, UsePID")
            << 728 << QByteArray("\x1e\x00\x00\x00\x00\x01", 6);
        QTest::newRow("loop 3 Name") << 768 << QByteArray("\x02Pe", 3);
        QTest::newRow("loop 3 KDKeil 1.5") << 880 << QByteArray("\x00\x00\xC0\x3F", 4);
        QTest::newRow("SOStr[1], SOStr[2]") << 884 << QByteArray("\x01\x00", 2);
        QTest::newRow("ECStr[7], ECStr[8]") << 898 << QByteArray("\x00\x01", 2);
    }
    void imageHasTheFieldsAtTheirOffsets() {
        QFETCH(int, offset);
        QFETCH(QByteArray, bytes);
        TDataSet d;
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
        const QByteArray image = d.toImage();
        QCOMPARE(image.size(), TDataSet::Size);
        QCOMPARE(image.mid(offset, bytes.size()), bytes);
        QCOMPARE(TDataSet::fromImage(image), d);
    }

    void saveWritesSixteenRecordsThatLoadBack() {
        const VaskSensor2Model saved = sample(1);
        QVERIFY(SaveDataSets(saved, path("a.ssg")));
        const QByteArray file = readFile(path("a.ssg"));
        QCOMPARE(file.size(), 14400);
        for (int i = 0; i < DataSetCount; ++i) {
            QCOMPARE(bool(file.at(900 * i + 884)), saved.DataSet[size_t(i)].SOStr[0]);
            // channel 10's default name is cut to the field's 20 characters
            QCOMPARE(file.mid(900 * i + 352, 21), QByteArray("\x14"
                                                             "Analog In 10 not use"));
        }

        VaskSensor2Model loaded = sample(2);
        loaded.DefaultWerte = true;
        QCOMPARE(LoadDataSets(loaded, path("a.ssg")), 16);
        QCOMPARE(loaded.DataSet, saved.DataSet);
        QCOMPARE(loaded.DataSet[15].SensorName, QByteArray("Sensor 115"));
        QVERIFY(!loaded.DefaultWerte);
        QVERIFY(m_dialogs.messages.isEmpty());
    }

    // Whole records are taken in order; a file short of sixteen shows the message after the
    // records it had, and the data sets past them keep their values.
    void loadTakesWholeRecords_data() {
        QTest::addColumn<int>("fileBytes");
        QTest::addColumn<int>("taken");
        QTest::newRow("no file") << -1 << 0;
        QTest::newRow("empty file") << 0 << 0;
        QTest::newRow("ten records") << 9000 << 10;
        QTest::newRow("ten and a half records") << 9450 << 10;
        QTest::newRow("sixteen records") << 14400 << 16;
        QTest::newRow("eighteen records: the first sixteen") << 16200 << 16;
    }
    void loadTakesWholeRecords() {
        QFETCH(int, fileBytes);
        QFETCH(int, taken);
        const QString name = path("in.ssg");
        QFile::remove(name);
        const VaskSensor2Model source = sample(3);
        if (fileBytes >= 0)
            writeFile(name, (imageOf(source, 16) + imageOf(sample(11), 2)).left(fileBytes));

        const VaskSensor2Model before = sample(4);
        VaskSensor2Model m = before;
        m.DefaultWerte = true;
        QCOMPARE(LoadDataSets(m, name), taken);
        for (int i = 0; i < DataSetCount; ++i)
            QCOMPARE(m.DataSet[size_t(i)], (i < taken ? source : before).DataSet[size_t(i)]);

        if (taken == DataSetCount) {
            QVERIFY(m_dialogs.messages.isEmpty());
            QVERIFY(!m.DefaultWerte);
        } else {
            QCOMPARE(m_dialogs.texts(), QStringList{"Failed to read file " + name});
            QCOMPARE(m_dialogs.messages.first().icon, MessageIcon::Error);
            QVERIFY(m.DefaultWerte);
        }
    }

    void loadIsLenientWithStrangeBytes_data() {
        QTest::addColumn<int>("offset");
        QTest::addColumn<int>("capacity");
        QTest::addColumn<TextOf>("text");
        QTest::newRow("SensorName")
            << 0 << 24 << TextOf([](const TDataSet& d) { return d.SensorName; });
        QTest::newRow("channel 1 Name")
            << 28 << 20 << TextOf([](const TDataSet& d) { return d.AnalogSet[0].Name; });
        QTest::newRow("loop 3 Name")
            << 768 << 25 << TextOf([](const TDataSet& d) { return d.HeatSet[3].Name; });
    }
    // A length byte of 200 takes the whole field; a Boolean byte of 7 (or 255) reads true.
    void loadIsLenientWithStrangeBytes() {
        QFETCH(int, offset);
        QFETCH(int, capacity);
        QFETCH(TextOf, text);
        const VaskSensor2Model source = sample(5);
        QByteArray bytes = imageOf(source, DataSetCount);
        const int base = 2 * TDataSet::Size;
        bytes[base + offset] = char(200);
        for (int i = 1; i <= capacity + 1; ++i)
            bytes[base + offset + i] = char('a' + i % 26); // the byte after the field too
        const std::pair<int, FlagOf> flags[] = {
            {884, [](const TDataSet& d) { return d.SOStr[0]; }},
            {892, [](const TDataSet& d) { return d.ECStr[0]; }},
            {388 + 96, [](const TDataSet& d) { return d.HeatSet[0].AllowHyst; }},
            {388 + 3 * 124 + 97, [](const TDataSet& d) { return d.HeatSet[3].UsePID; }},
        };
        for (const auto& [at, flag] : flags) {
            QVERIFY(!flag(source.DataSet[2]));
            bytes[base + at] = at == 892 ? char(255) : char(7);
        }
        writeFile(path("odd.ssg"), bytes);

        VaskSensor2Model m;
        QCOMPARE(LoadDataSets(m, path("odd.ssg")), 16);
        QCOMPARE(text(m.DataSet[2]), bytes.mid(base + offset + 1, capacity));
        for (const auto& [at, flag] : flags)
            QVERIFY2(flag(m.DataSet[2]), qPrintable(QString::number(at)));
        QCOMPARE(m.DataSet[1], source.DataSet[1]);
        QCOMPARE(m.DataSet[3], source.DataSet[3]);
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
        const QString name = path(targetIsDirectory ? "dir.ssg" : "old.ssg");
        const QByteArray old = imageOf(sample(6), DataSetCount);
        bool saved = true;
        if (targetIsDirectory) {
            QVERIFY(QDir(m_dir->path()).mkpath("dir.ssg"));
            saved = SaveDataSets(sample(7), name);
        } else {
            writeFile(name, old);
            // The file size limit stops the write after 4000 bytes (EFBIG instead of a signal).
            const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
            rlimit previous{};
            QCOMPARE(getrlimit(RLIMIT_FSIZE, &previous), 0);
            rlimit limited = previous;
            limited.rlim_cur = 4000;
            QCOMPARE(setrlimit(RLIMIT_FSIZE, &limited), 0);
            saved = SaveDataSets(sample(7), name);
            setrlimit(RLIMIT_FSIZE, &previous);
            std::signal(SIGXFSZ, previousHandler);
        }
        QVERIFY(!saved);
        QCOMPARE(m_dialogs.texts(), QStringList{"Error writting file " + name});
        QCOMPARE(m_dialogs.messages.first().icon, MessageIcon::Error);
        if (targetIsDirectory)
            QVERIFY(QFileInfo(name).isDir());
        else
            QCOMPARE(readFile(name), old);
        QCOMPARE(filesInDir(), targetIsDirectory ? QStringList{} : QStringList{"old.ssg"});
    }

    void saveAsksForTheFileName() {
        const FileDialogRequest expected{QCoreApplication::applicationDirPath() + "/DataSet.ssg",
                                         "ssg", "Konfigurationsdateien (*.ssg)|*.ssg"};
        const VaskSensor2Model m = sample(8);
        QVERIFY(!WriteDataSet(m)); // cancelled
        QCOMPARE(m_dialogs.lastSave.presetPath, expected.presetPath);
        QCOMPARE(m_dialogs.lastSave.defaultSuffix, expected.defaultSuffix);
        QCOMPARE(m_dialogs.lastSave.filter, expected.filter);
        QVERIFY(filesInDir().isEmpty());

        m_dialogs.saveAnswers.enqueue(path("chosen.ssg"));
        QVERIFY(WriteDataSet(m));
        QCOMPARE(readFile(path("chosen.ssg")), imageOf(m, DataSetCount));
        QVERIFY(m_dialogs.messages.isEmpty());
    }

    void loadAsksForTheFileName() {
        const VaskSensor2Model source = sample(9);
        writeFile(path("chosen.ssg"), imageOf(source, DataSetCount));
        VaskSensor2Model m = sample(10);
        const VaskSensor2Model before = m;

        QVERIFY(!ReadDataSet(m)); // cancelled
        QCOMPARE(m_dialogs.lastOpen.presetPath,
                 QCoreApplication::applicationDirPath() + "/DataSet.ssg");
        QCOMPARE(m_dialogs.lastOpen.filter, QStringLiteral("Konfigurationsdateien (*.ssg)|*.ssg"));
        QCOMPARE(m.DataSet, before.DataSet);

        m_dialogs.openAnswers.enqueue(path("chosen.ssg"));
        QVERIFY(ReadDataSet(m));
        QCOMPARE(m.DataSet, source.DataSet);
        QVERIFY(m_dialogs.messages.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestDataSets)
#include "tst_datasets.moc"
