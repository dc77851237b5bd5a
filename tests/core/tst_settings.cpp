// The settings file: one 300-byte record, next to the executable or in the user's
// configuration folder.
#include "folders.h"
#include "settings.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <csignal>
#include <sys/resource.h>

using namespace stelvar;

namespace {

// Builds one record with only these three fields set; the other fields keep their defaults. The
// image is 300 bytes, as imageHasTheFieldsAtTheirOffsets checks.
QByteArray record(const QByteArray& port, qint32 index, const QByteArray& line) {
    Settings c;
    c.portName = port;
    c.boardListIndex = index;
    c.boardLine = line;
    return c.toImage();
}

// Replaces the file's content with bytes, with no temporary file and no rename, so tests can place
// cut or odd content directly.
void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

QByteArray fileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Every file below folder, as paths relative to it.
QStringList filesBelow(const QString& folder) {
    QStringList files;
    // Hidden files are listed too, so a leftover temporary or trial file shows up in the
    // comparisons.
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(folder).relativeFilePath(it.next());
    files.sort();
    return files;
}

} // namespace

// Each test points the settings directory at m_dir, and the user's folder at m_config or at a
// folder of its own.
class TestSettings : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    // The user's configuration folder (XDG_CONFIG_HOME) for the whole run.
    QTemporaryDir m_config;

private slots:
    void initTestCase() {
        QVERIFY(m_config.isValid());
        // Set once, so that no test writes into the real configuration folder of the account
        // running the tests.
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_config.path()));
    }
    void init() {
        QVERIFY(m_dir.isValid());
        setSettingsDirectory(m_dir.path());
        // Each test starts with no settings file in m_dir.
        QFile::remove(settingsFilePath());
    }
    void cleanup() {
        // Drops the write check a test installed, so it never outlives the locals it captures.
        setFolderWriteCheck({});
        setSettingsDirectory({});
    }

    // Where the file is read from and written to, by whether the program's folder may be
    // written (tests run as root, who may write anywhere: the check decides) and whether a
    // file lies there already.
    void fileNextToProgramOrInUserFolder_data() {
        QTest::addColumn<bool>("programFolderWritable");
        QTest::addColumn<bool>("fileInProgramFolder");
        QTest::addColumn<QByteArray>("readPort");
        QTest::addColumn<bool>("writtenToUserFolder");
        QTest::newRow("portable, first start") << true << false << QByteArray("none") << false;
        QTest::newRow("portable, file there") << true << true << QByteArray("COM7") << false;
        QTest::newRow("installed, first start") << false << false << QByteArray("none") << true;
        QTest::newRow("installed, administrator's default")
            << false << true << QByteArray("COM7") << true;
    }
    void fileNextToProgramOrInUserFolder() {
        QFETCH(bool, programFolderWritable);
        QFETCH(bool, fileInProgramFolder);
        QFETCH(QByteArray, readPort);
        QFETCH(bool, writtenToUserFolder);
        QTemporaryDir program;
        QTemporaryDir config;
        QVERIFY(program.isValid() && config.isValid());
        // Each row gets a fresh user folder, and the guard points the variable back at m_config
        // however the row ends.
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
        const auto restoreConfig =
            qScopeGuard([this] { qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_config.path())); });
        setSettingsDirectory(program.path());
        const QString programFile = program.filePath("Stelvar.cfg");
        const QString userFile = config.filePath("Stelvar/Stelvar.cfg");
        // Only the program folder can be made unwritable; any other folder, such as the user's,
        // passes the check.
        setFolderWriteCheck([&](const QString& folder) {
            return programFolderWritable || folder != program.path();
        });
        if (fileInProgramFolder)
            writeFile(programFile, record("COM7", 10, "018 CO Valve Heater Board"));
        // Taken before anything runs (empty when there is no file), so that the write can be shown
        // not to have touched the program's file.
        const QByteArray programBytes = fileBytes(programFile);

        QCOMPARE(settingsFileExists(), fileInProgramFolder);
        Settings c;
        // A read with no file leaves this value in place, which the first-start rows expect as
        // "none".
        c.portName = Settings::NoPort;
        QVERIFY(readSettingsFile(c).ok());
        QCOMPARE(c.portName, readPort);

        // A real port, because a write with no port chosen creates no file.
        c.portName = "ttyUSB0";
        QVERIFY(writeSettingsFile(c).ok());
        QCOMPARE(settingsFilePath(), writtenToUserFolder ? userFile : programFile);
        if (writtenToUserFolder) {
            // Nothing in the program's folder changed; the user's file is the one read now.
            QCOMPARE(filesBelow(program.path()),
                     fileInProgramFolder ? QStringList{"Stelvar.cfg"} : QStringList{});
            QCOMPARE(fileBytes(programFile), programBytes);
            QCOMPARE(filesBelow(config.path()), QStringList{"Stelvar/Stelvar.cfg"});
        } else {
            QCOMPARE(filesBelow(program.path()), QStringList{"Stelvar.cfg"});
            QCOMPARE(filesBelow(config.path()), QStringList{});
        }
        // A write leaves exactly one record, never an appended second one.
        QCOMPARE(fileBytes(settingsFilePath()).size(), Settings::Size);
        QCOMPARE(settingsReadPath(), settingsFilePath());
        Settings back;
        QVERIFY(readSettingsFile(back).ok());
        QCOMPARE(back.portName, QByteArray("ttyUSB0"));
        // The board line came from the first read and was carried through the write; with no file
        // to read it stays empty.
        QCOMPARE(back.boardLine,
                 fileInProgramFolder ? QByteArray("018 CO Valve Heater Board") : QByteArray());
    }

    void administratorsDefaultIsReadUntilTheUserHasAFile() {
        // m_dir stands for an installed program's folder: unwritable, while the user's folder may
        // be written.
        setFolderWriteCheck([this](const QString& folder) { return folder != m_dir.path(); });
        const QString programFile = m_dir.filePath("Stelvar.cfg");
        const QString userFile = m_config.filePath("Stelvar/Stelvar.cfg");
        writeFile(programFile, record("COM7", 0, ""));
        // Read-only for everyone, as an administrator would leave it. The guard below gives back
        // write permission so that the remove succeeds. It also deletes the user's file, since
        // m_config lasts the whole run.
        QFile::setPermissions(programFile, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
        const auto cleanUp = qScopeGuard([&] {
            QFile::setPermissions(programFile, QFile::ReadOwner | QFile::WriteOwner);
            QFile::remove(programFile);
            QFile::remove(userFile);
        });
        // While the user has no file, reads come from the program's file, but writes go to the
        // user's folder.
        QCOMPARE(settingsReadPath(), programFile);
        QCOMPARE(settingsFilePath(), userFile);
        // A port that is not chosen writes nothing, so the default stays the one read.
        Settings c;
        c.portName = Settings::NoPort;
        QVERIFY(writeSettingsFile(c).ok());
        QCOMPARE(settingsReadPath(), programFile);
        c.portName = "COM8";
        QVERIFY(writeSettingsFile(c).ok());
        QCOMPARE(settingsReadPath(), userFile);
        // A user's file that cannot be read is reported, not passed over for the default.
        QVERIFY(QFile::remove(userFile));
        // A directory in the user file's place makes that file unreadable while it still exists.
        QVERIFY(QDir().mkdir(userFile));
        QVERIFY(readSettingsFile(c).failed());
        QVERIFY(QDir().rmdir(userFile));
    }

    void folderWriteTrial_data() {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<bool>("writable");
        QTest::newRow("temporary folder") << QString() << true;
        QTest::newRow("missing folder") << QStringLiteral("/nonexistent/stelvar") << false;
#ifdef Q_OS_LINUX
        // Not even root creates files there.
        QTest::newRow("/proc") << QStringLiteral("/proc") << false;
#endif
    }
    void folderWriteTrial() {
        QFETCH(QString, folder);
        QFETCH(bool, writable);
        QTemporaryDir dir;
        // An empty folder in the row stands for this row's temporary folder, which must be
        // writable.
        if (folder.isEmpty())
            folder = dir.path();
        QCOMPARE(canWriteInFolder(folder), writable);
        // canWriteInFolder must remove whatever it created to test the folder.
        QCOMPARE(filesBelow(dir.path()), QStringList{}); // the trial file is gone again
    }

    void imageHasTheFieldsAtTheirOffsets() {
        const QByteArray image = record("COM3", 7, "018 CO Valve Heater Board");
        QCOMPARE(image.size(), 300);
        // Length byte of the port name, then its text from offset 5. The port field is 30 bytes
        // wide.
        QCOMPARE(int(image.at(4)), 4);
        QCOMPARE(image.mid(5, 4), QByteArray("COM3"));
        QCOMPARE(int(image.at(40)), 7);
        // Read as unsigned, because a board line length can reach 255. With the text starting at
        // 45, a 255-byte line ends exactly at byte 300.
        QCOMPARE(int(quint8(image.at(44))), 25);
        QCOMPARE(image.mid(45, 25), QByteArray("018 CO Valve Heater Board"));
    }

    void writeThenReadRoundTrips() {
        Settings c;
        c.portName = "COM3";
        c.language = -2;
        c.rs232 = 9;
        c.boardListIndex = 84;
        // The longest line a length byte can give, filling the record to its last byte. The
        // negative language checks that signed values survive.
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
        // The content is 300 + 300 + 100 = 700 bytes. 650 / 300 = 2 whole records, so the second
        // one (COM8) is read. At 599 only the first is whole. Below 300 nothing is read and the
        // port keeps "before".
        QTest::newRow("650 bytes: the second record") << 650 << QByteArray("COM8");
        QTest::newRow("600 bytes") << 600 << QByteArray("COM8");
        QTest::newRow("599 bytes: the first") << 599 << QByteArray("COM2");
        QTest::newRow("299 bytes: nothing") << 299 << QByteArray("before");
        QTest::newRow("empty: nothing") << 0 << QByteArray("before");
    }
    void lastWholeRecordWins() {
        QFETCH(int, size);
        QFETCH(QByteArray, expectedPort);
        // The trailing 100 bytes stand for a third record cut short.
        const QByteArray content = record("COM2", 1, "001 NOx Sensor Board") +
                                   record("COM8", 2, "002 CO Sensor Board") + QByteArray(100, 'z');
        writeFile(settingsFilePath(), content.left(size));
        Settings c;
        c.portName = "before";
        // An empty file still exists; a read of it succeeds and changes nothing.
        QVERIFY(settingsFileExists());
        QVERIFY(readSettingsFile(c).ok());
        QCOMPARE(c.portName, expectedPort);
    }

    void lengthBytesAboveTheFieldAreClamped() {
        QByteArray image = record("COM3", 0, "");
        // A length of 200 is beyond the 30-byte field. The read takes at most the field's 30
        // bytes.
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
        // No file exists after init, so the read has nothing to apply and the port set here must
        // survive.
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
        // Removed here because init only removes files, and a directory left in the file's place
        // would break later tests.
        QVERIFY(QDir(m_dir.path()).rmdir("Stelvar.cfg"));
    }

    void failedWriteKeepsTheOldFile() {
        Settings c;
        c.portName = "COM5";
        QVERIFY(writeSettingsFile(c).ok());
        // The file size limit stops the write after 100 bytes (EFBIG instead of a signal);
        // tests run as root, so permissions would not stop it.
        c.portName = "COM9";
        // Ignored so that passing the size limit ends the write with an error instead of ending
        // the process.
        const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit previous{};
        QCOMPARE(getrlimit(RLIMIT_FSIZE, &previous), 0);
        rlimit limited = previous;
        // A 300-byte record cannot fit under 100 bytes, so this write must fail partway.
        limited.rlim_cur = 100;
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &limited), 0);
        const Outcome written = writeSettingsFile(c);
        // The limit and the handler are put back right after the write, before any check can
        // return early. A limit left at 100 bytes would make later writes fail.
        setrlimit(RLIMIT_FSIZE, &previous);
        std::signal(SIGXFSZ, previousHandler);
        QVERIFY(written.failed());
        QVERIFY(!written.message.text.isEmpty());
        Settings back;
        QVERIFY(readSettingsFile(back).ok());
        QCOMPARE(back.portName, QByteArray("COM5"));
        // No temporary or partial file is left beside the settings file.
        QCOMPARE(QDir(m_dir.path()).entryList(QDir::Files), QStringList{"Stelvar.cfg"});
        QVERIFY(QFile::remove(settingsFilePath()));
    }
};

// Runs the tests with a non-GUI application object.
QTEST_GUILESS_MAIN(TestSettings)
#include "tst_settings.moc"
