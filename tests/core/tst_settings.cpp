// The settings file: one 300-byte record next to the executable.
#include "settings.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <csignal>
#include <sys/resource.h>

using namespace stelvar;

namespace {

QByteArray record(const QByteArray& port, qint32 index, const QByteArray& line) {
    Settings c;
    c.portName = port;
    c.boardListIndex = index;
    c.boardLine = line;
    return c.toImage();
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

} // namespace

class TestSettings : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;

private slots:
    void init() {
        QVERIFY(m_dir.isValid());
        setSettingsDirectory(m_dir.path());
        QFile::remove(settingsFilePath());
    }
    void cleanupTestCase() { setSettingsDirectory({}); }

    void imageHasTheFieldsAtTheirOffsets() {
        const QByteArray image = record("COM3", 7, "018 CO Valve Heater Board");
        QCOMPARE(image.size(), 300);
        QCOMPARE(int(image.at(4)), 4);
        QCOMPARE(image.mid(5, 4), QByteArray("COM3"));
        QCOMPARE(int(image.at(40)), 7);
        QCOMPARE(int(quint8(image.at(44))), 25);
        QCOMPARE(image.mid(45, 25), QByteArray("018 CO Valve Heater Board"));
    }

    void writeThenReadRoundTrips() {
        Settings c;
        c.portName = "COM3";
        c.language = -2;
        c.rs232 = 9;
        c.boardListIndex = 84;
        c.boardLine = QByteArray(255, 'x');
        c.boardLine.replace(0, 3, "253");
        QVERIFY(writeSettingsFile(c).ok());
        QFile f(settingsFilePath());
        QCOMPARE(f.size(), 300);

        Settings back;
        QVERIFY(readSettingsFile(back).ok());
        QCOMPARE(back.portName, c.portName);
        QCOMPARE(back.language, -2);
        QCOMPARE(back.rs232, 9);
        QCOMPARE(back.boardListIndex, 84);
        QCOMPARE(back.boardLine, c.boardLine);
    }

    void lastWholeRecordWins_data() {
        QTest::addColumn<int>("size");
        QTest::addColumn<QByteArray>("expectedPort");
        QTest::newRow("650 bytes: the second record") << 650 << QByteArray("COM8");
        QTest::newRow("600 bytes") << 600 << QByteArray("COM8");
        QTest::newRow("599 bytes: the first") << 599 << QByteArray("COM2");
        QTest::newRow("299 bytes: nothing") << 299 << QByteArray("before");
        QTest::newRow("empty: nothing") << 0 << QByteArray("before");
    }
    void lastWholeRecordWins() {
        QFETCH(int, size);
        QFETCH(QByteArray, expectedPort);
        const QByteArray content = record("COM2", 1, "001 NOx Sensor Board") +
                                   record("COM8", 2, "002 CO Sensor Board") + QByteArray(100, 'z');
        writeFile(settingsFilePath(), content.left(size));
        Settings c;
        c.portName = "before";
        QVERIFY(settingsFileExists());
        QVERIFY(readSettingsFile(c).ok());
        QCOMPARE(c.portName, expectedPort);
    }

    void lengthBytesAboveTheFieldAreClamped() {
        QByteArray image = record("COM3", 0, "");
        image[4] = char(200); // port name field holds 30
        image.replace(5, 30, QByteArray(30, 'P'));
        writeFile(settingsFilePath(), image);
        Settings c;
        QVERIFY(readSettingsFile(c).ok());
        QCOMPARE(c.portName, QByteArray(30, 'P'));
    }

    void noFileWhilePortIsNone() {
        Settings c;
        c.portName = "none";
        QVERIFY(writeSettingsFile(c).ok());
        QVERIFY(!settingsFileExists());
        // The comparison is exact: another spelling is a port name.
        c.portName = "None";
        QVERIFY(writeSettingsFile(c).ok());
        QVERIFY(settingsFileExists());
    }

    void missingFileChangesNothing() {
        Settings c;
        c.portName = "COM5";
        QVERIFY(!settingsFileExists());
        QVERIFY(readSettingsFile(c).ok());
        QCOMPARE(c.portName, QByteArray("COM5"));
    }

    void fileErrorIsShownAndSettingsStay() {
        // A folder in the file's place cannot be opened as a file.
        QVERIFY(QDir(m_dir.path()).mkdir("Stelvar.cfg"));
        Settings c;
        c.portName = "COM4";
        const Outcome written = writeSettingsFile(c);
        QVERIFY(written.failed());
        QCOMPARE(written.message.icon, MessageIcon::Error);
        QVERIFY(!written.message.text.isEmpty());
        const Outcome read = readSettingsFile(c);
        QVERIFY(read.failed());
        QVERIFY(!read.message.text.isEmpty());
        QCOMPARE(c.portName, QByteArray("COM4"));
        QVERIFY(QDir(m_dir.path()).rmdir("Stelvar.cfg"));
    }

    void failedWriteKeepsTheOldFile() {
        Settings c;
        c.portName = "COM5";
        QVERIFY(writeSettingsFile(c).ok());
        // The file size limit stops the write after 100 bytes (EFBIG instead of a signal);
        // tests run as root, so permissions would not stop it.
        c.portName = "COM9";
        const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit previous{};
        QCOMPARE(getrlimit(RLIMIT_FSIZE, &previous), 0);
        rlimit limited = previous;
        limited.rlim_cur = 100;
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &limited), 0);
        const Outcome written = writeSettingsFile(c);
        setrlimit(RLIMIT_FSIZE, &previous);
        std::signal(SIGXFSZ, previousHandler);
        QVERIFY(written.failed());
        QVERIFY(!written.message.text.isEmpty());
        Settings back;
        QVERIFY(readSettingsFile(back).ok());
        QCOMPARE(back.portName, QByteArray("COM5"));
        QCOMPARE(QDir(m_dir.path()).entryList(QDir::Files), QStringList{"Stelvar.cfg"});
        QVERIFY(QFile::remove(settingsFilePath()));
    }
};

QTEST_GUILESS_MAIN(TestSettings)
#include "tst_settings.moc"
