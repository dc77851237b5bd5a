// Instrument backup and restore against stelvar-boardsim on a pseudo-terminal, with a board
// of every family: a backup restored onto the same boards with their memory cleared leaves
// every byte as it was, and a second restore writes nothing; a replaced board, a silent one,
// a port that goes away in the middle, and a board that fails its reads after the scan; and
// backups that are not whole or were edited.

#include "boardsimprocess.h"
#include "families.h"
#include "instrumentrestore.h"
#include "link/exchange.h"
#include "link/seriallink.h"
#include "recordfile.h"
#include "recordingobserver.h"
#include "servicehistory.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>
#include <cstring>

using namespace stelvar;
using test::BoardSimProcess;

namespace {

// A board of every family: SensorInterface, ValveHeater, CaliControl, SensorInterface2
// (ValveHeater2), Watchdog.
const QStringList Boards{"5", "17", "48", "97", "253"};
const QString BoardList = Boards.join(',');

const FamilyDescriptor& familyAt(int address) {
    return *familyDescriptor(boardForAddress(address).family);
}

QByteArray fileOf(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The set a board is given before its backup: its type's defaults, which no board has
// handed out by a read, and on the SensorInterface2 board a set-point of 315.0, which its
// read gives back as another value (the board holds a count).
QByteArray setFor(int address) {
    QByteArray image = familyAt(address).defaults(boardForAddress(address));
    if (address == 97) {
        const float setPoint = 315.0f;
        QByteArray bytes(4, '\0');
        std::memcpy(bytes.data(), &setPoint, 4); // the file images are little-endian, as x86
        image.replace(388, 4, bytes);            // data set 0, loop 0, SetTemp
    }
    return image;
}

// A link on a simulator's device, watched as the link thread watches a job.
struct Bus {
    explicit Bus(const QString& device) { ok = link.open(device.toLocal8Bit()) && link.isOpen(); }

    void write(int address, const QByteArray& image) {
        const FamilyDescriptor& family = familyAt(address);
        Exchange ex(link, *family.profile);
        ex.setAddress(address);
        ex.portOpen = true;
        QVERIFY(family.write(ex, boardForAddress(address), image, {}).ok());
    }
    QByteArray read(int address) {
        const FamilyDescriptor& family = familyAt(address);
        Exchange ex(link, *family.profile);
        ex.setAddress(address);
        ex.portOpen = true;
        QByteArray image = family.defaults(boardForAddress(address));
        if (!family.read(ex, boardForAddress(address), image).ok())
            return {};
        return image;
    }
    BackupResult backup(const QString& folder) {
        link.setObserver(&observer);
        BackupOptions options;
        options.folder = folder;
        options.port = QStringLiteral("test");
        const BackupResult r = backupInstrument(link, options);
        link.setObserver(nullptr);
        return r;
    }
    RestoreResult restore(const InstrumentBackup& backup, const RestoreOptions& options = {}) {
        link.setObserver(&observer);
        const RestoreResult r = restoreInstrument(link, backup, options);
        link.setObserver(nullptr);
        return r;
    }

    SerialLink link;
    test::RecordingObserver observer{profiles::sensor2};
    bool ok = false;
};

// "097 written and verified", one a board.
QStringList rows(const RestoreResult& r) {
    QStringList out;
    for (const BoardRestoreResult& b : r.boards)
        out << QStringLiteral("%1 %2").arg(b.address, 3, 10, QLatin1Char('0')).arg(b.statusText());
    return out;
}

QStringList allRows(const QString& status) {
    QStringList out;
    for (const QString& a : Boards)
        out << QStringLiteral("%1 %2").arg(a.toInt(), 3, 10, QLatin1Char('0')).arg(status);
    return out;
}

// The memory writes and closing commands in a simulator's log.
QStringList writesIn(const QByteArray& log) {
    QStringList out;
    for (const QByteArray& line : log.split('\n'))
        if (line.contains("CW") || line.contains("out: RL") || line.contains("out: RE"))
            out << QString::fromLatin1(line);
    return out;
}

} // namespace

class TestInstrumentBackup : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QString path(const QString& name) const { return m_dir.filePath(name); }

    // A backup of the five boards as given their sets, in folder; the simulator's memory at
    // that time in memory.
    void makeBackup(const QString& folder, const QString& memory, InstrumentBackup& backup) {
        BoardSimProcess sim({"--boards", BoardList, "--save", memory});
        QVERIFY(sim.ok());
        Bus bus(sim.devicePath());
        QVERIFY(bus.ok);
        for (const QString& a : Boards)
            bus.write(a.toInt(), setFor(a.toInt()));
        const BackupResult r = bus.backup(folder);
        QVERIFY2(r.outcome.ok(), qPrintable(r.outcome.message.text));
        QCOMPARE(r.boards.size(), Boards.size());
        QVERIFY(r.outcome.message.text.startsWith(
            QLatin1String("5 boards backed up; the backup is in")));
        // Each parameter file is what the family's own read of the board gives.
        for (const BoardBackupResult& b : r.boards)
            QCOMPARE(fileOf(QDir(folder).filePath(b.parameterFile)),
                     bus.read(b.found.board.address));
        sim.stop();
        const Outcome loaded = loadInstrumentBackup(folder, backup);
        QVERIFY2(loaded.ok(), qPrintable(loaded.message.text));
    }

private slots:
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        setHistoryRoot(path("history"));
    }
    void cleanupTestCase() { setHistoryRoot({}); }

    // The one rule: restored onto the same boards with their memory cleared (serial numbers
    // kept), every board holds byte for byte what it held; a second restore sends no write.
    // Each write is in the service history with the backup's parameter file.
    void restoreGivesBackEveryByte() {
        InstrumentBackup backup;
        makeBackup(path("full"), path("before.txt"), backup);
        if (QTest::currentTestFailed())
            return;
        const QString log = path("cleared.log");
        BoardSimProcess sim({"--boards", BoardList, "--save", path("after.txt"), "--log", log});
        Bus bus(sim.devicePath());
        QVERIFY(bus.ok);
        RestoreOptions options;
        options.port = QStringLiteral("test");
        const RestoreResult first = bus.restore(backup, options);
        QCOMPARE(rows(first), allRows(QStringLiteral("written and verified")));
        QVERIFY(first.outcome.ok());
        QCOMPARE(restoreSummary(first),
                 QStringLiteral("5 boards restored, 0 already matched, 0 failed"));
        const qsizetype logged = fileOf(log).size();

        const RestoreResult second = bus.restore(backup, options);
        QCOMPARE(rows(second), allRows(QStringLiteral("already as in the backup")));
        QCOMPARE(restoreSummary(second),
                 QStringLiteral("0 boards restored, 5 already matched, 0 failed"));
        sim.stop();
        QCOMPARE(writesIn(fileOf(log).mid(logged)), QStringList());
        QVERIFY(!writesIn(fileOf(log).left(logged)).isEmpty());
        QCOMPARE(fileOf(path("after.txt")), fileOf(path("before.txt")));

        for (const BackedUpBoard& b : backup.boards) {
            const QList<HistoryRecord> records = historyOf(b.address, b.serialNumber);
            QCOMPARE(records.size(), 1);
            QCOMPARE(records.first().status, Status::Ok);
            QByteArray image;
            QVERIFY(readHistoryImage(records.first(), image, nullptr));
            QCOMPARE(image, b.parameterImage);
        }
    }

    // A replaced board (another serial number, empty memory) is skipped unless chosen; a
    // board that does not answer is reported and the others restored. A restore cut off by
    // the port going away finishes in a second run with what was left.
    void replacedSilentAndUnplugged() {
        InstrumentBackup backup;
        makeBackup(path("partial"), path("partial-before.txt"), backup);
        if (QTest::currentTestFailed())
            return;
        {
            BoardSimProcess sim({"--boards", BoardList, "--serial", "97:R9700", "--silent", "253"});
            Bus bus(sim.devicePath());
            QVERIFY(bus.ok);
            const RestoreResult r = bus.restore(backup);
            QCOMPARE(rows(r), QStringList({"005 written and verified", "017 written and verified",
                                           "048 written and verified",
                                           "097 skipped: serial number differs", "253 not found"}));
            QCOMPARE(r.boards.at(3).serialNumber, QByteArray("R9700"));
            QCOMPARE(r.boards.at(3).backupSerialNumber, QByteArray("S0970"));
            QVERIFY(r.outcome.failed());
            QCOMPARE(restoreSummary(r),
                     QStringLiteral("3 boards restored, 0 already matched, 0 failed, 1 skipped, 1 "
                                    "not found"));
            RestoreOptions chosen;
            chosen.includeReplacedBoards = {97};
            chosen.boards = {17, 97};
            QCOMPARE(rows(bus.restore(backup, chosen)),
                     QStringList({"017 already as in the backup", "097 written and verified"}));
        }
        // The port goes away in the middle of the SensorInterface2 board's writes.
        {
            BoardSimProcess sim({"--boards", BoardList, "--hangup-after", "97:900", "--save",
                                 path("unplugged.txt")});
            Bus bus(sim.devicePath());
            QVERIFY(bus.ok);
            const RestoreResult r = bus.restore(backup);
            QVERIFY(r.outcome.failed());
            QCOMPARE(rows(r).mid(0, 3), allRows(QStringLiteral("written and verified")).mid(0, 3));
            QCOMPARE(r.boards.at(3).status, BoardRestoreStatus::Failed);
            QVERIFY(sim.waitForExit(10000));
        }
        BoardSimProcess sim({"--boards", BoardList, "--load", path("unplugged.txt"), "--save",
                             path("partial-after.txt")});
        Bus bus(sim.devicePath());
        QVERIFY(bus.ok);
        QCOMPARE(rows(bus.restore(backup)),
                 QStringList({"005 already as in the backup", "017 already as in the backup",
                              "048 already as in the backup", "097 written and verified",
                              "253 written and verified"}));
        sim.stop();
        QCOMPARE(fileOf(path("partial-after.txt")), fileOf(path("partial-before.txt")));
    }

    // A board that answers the scan and then fails the reads of its blocks: it is listed as
    // failed with its family's message, the boards after it are still backed up, the job
    // fails (the command line exits 1), and a restore of the backup leaves that board out
    // without sending it anything. The board falls silent after the window's scan, or, with
    // the job's own scan, hears every third new command only at a fourth attempt (a block
    // read makes three).
    void boardFailingAfterTheScan_data() {
        QTest::addColumn<QStringList>("fault"); // of the board at 17, in the backup
        QTest::addColumn<bool>("windowScan");   // the scan is the window's, made before
        QTest::newRow("silent after the window's scan") << QStringList{"--silent", "17"} << true;
        QTest::newRow("every third command unheard, the job's scan")
            << QStringList{"--from-attempt", "17:4:3"} << false;
    }
    void boardFailingAfterTheScan() {
        QFETCH(QStringList, fault);
        QFETCH(bool, windowScan);
        const int lost = 17;
        BackupOptions options;
        if (windowScan) {
            BoardSimProcess healthy({"--boards", BoardList});
            QVERIFY(healthy.ok());
            Bus bus(healthy.devicePath());
            QVERIFY(bus.ok);
            bus.link.setObserver(&bus.observer);
            QList<int> addresses;
            for (const QString& a : Boards)
                addresses << a.toInt();
            options.scan = scanBus(bus.link, {false, familyProfile}, addresses);
            bus.link.setObserver(nullptr);
            QCOMPARE(options.scan->boards.size(), Boards.size());
        }
        const QString folder = path(QStringLiteral("failing-") + QTest::currentDataTag());
        const QString log = folder + QStringLiteral(".log");
        BoardSimProcess sim(QStringList{"--boards", BoardList, "--log", log} + fault);
        QVERIFY(sim.ok());
        Bus bus(sim.devicePath());
        QVERIFY(bus.ok);
        for (const QString& a : Boards)
            if (a.toInt() != lost)
                bus.write(a.toInt(), setFor(a.toInt()));

        bus.link.setObserver(&bus.observer);
        options.folder = folder;
        options.port = QStringLiteral("test");
        const BackupResult r = backupInstrument(bus.link, options);
        bus.link.setObserver(nullptr);

        const QString lostMessage = QLatin1String(familyAt(lost).readFailed);
        QVERIFY(r.outcome.failed());
        QVERIFY2(r.outcome.message.text.startsWith(
                     QLatin1String("4 boards backed up, 1 failed; the backup is in")),
                 qPrintable(r.outcome.message.text));
        QCOMPARE(r.boards.size(), Boards.size());
        QByteArray lostSerialNumber;
        for (const BoardBackupResult& b : r.boards) {
            const int address = b.found.board.address;
            if (address == lost) {
                lostSerialNumber = b.found.serialNumber;
                QCOMPARE(b.status, BoardBackupStatus::Failed);
                QCOMPARE(b.statusText(), QStringLiteral("failed: ") + lostMessage);
                continue;
            }
            QCOMPARE(b.status, BoardBackupStatus::BackedUp);
            QCOMPARE(fileOf(QDir(folder).filePath(b.parameterFile)), bus.read(address));
        }
        QCOMPARE(QDir(folder).entryList({QStringLiteral("%1_*").arg(lost, 3, 10, QLatin1Char('0'))},
                                        QDir::Files),
                 QStringList());

        // instrument.json lists the board as failed, with the message and no files.
        const QJsonObject json =
            QJsonDocument::fromJson(fileOf(QDir(folder).filePath("instrument.json"))).object();
        QJsonObject listed;
        for (const QJsonValue v : json.value("boards").toArray())
            if (v.toObject().value("address").toInt() == lost)
                listed = v.toObject();
        QCOMPARE(listed.value("outcome").toString(), QStringLiteral("failed"));
        QCOMPARE(listed.value("message").toString(), lostMessage);
        QCOMPARE(listed.value("serialNumber").toString(), QString::fromLatin1(lostSerialNumber));
        QVERIFY(!listed.contains("parameterFile"));
        QVERIFY(!listed.contains("blocksFile"));

        InstrumentBackup backup;
        const Outcome loaded = loadInstrumentBackup(folder, backup);
        QVERIFY2(loaded.ok(), qPrintable(loaded.message.text));
        const qsizetype logged = fileOf(log).size();
        const RestoreResult restored = bus.restore(backup);
        QCOMPARE(rows(restored),
                 QStringList({"005 already as in the backup", "017 skipped: its backup failed",
                              "048 already as in the backup", "097 already as in the backup",
                              "253 already as in the backup"}));
        sim.stop();
        for (const QByteArray& line : fileOf(log).mid(logged).split('\n'))
            QVERIFY2(!line.startsWith("017"), line.constData());
    }

    // A backup that is not whole, or was changed after it was made, is refused with the file
    // and the reason, before anything could be sent.
    void damagedBackupIsRefused_data() {
        QTest::addColumn<QString>("file");   // changed in a copy of the backup
        QTest::addColumn<QString>("change"); // remove, truncate, edit, flip
        QTest::addColumn<QString>("reason");
        QTest::newRow("no instrument.json") << "instrument.json"
                                            << "remove"
                                            << "No backup in";
        QTest::newRow("instrument.json cut short") << "instrument.json"
                                                   << "truncate"
                                                   << "instrument.json is damaged:";
        QTest::newRow("instrument.json edited") << "instrument.json"
                                                << "edit"
                                                << "instrument.json is damaged: its checksum";
        QTest::newRow("board file missing") << "097_S0970.ssg"
                                            << "remove"
                                            << "097_S0970.ssg is missing";
        QTest::newRow("board file short") << "097_S0970.ssg"
                                          << "truncate"
                                          << "097_S0970.ssg has 7200 bytes, the backup lists 14400";
        QTest::newRow("blocks file changed") << "017_S0170.blocks"
                                             << "flip"
                                             << "017_S0170.blocks is damaged:";
    }
    void damagedBackupIsRefused() {
        QFETCH(QString, file);
        QFETCH(QString, change);
        QFETCH(QString, reason);
        InstrumentBackup backup;
        backup.time = QDateTime::currentDateTime();
        backup.port = QStringLiteral("test");
        for (const int address : {17, 97}) {
            BackedUpBoard b;
            b.address = address;
            b.line = catalogLines().at(address);
            b.family = QLatin1String(familyAt(address).name);
            b.serialNumber = SimBus::defaultSerial(address);
            b.backedUp = true;
            b.blocksFile = boardFileStem(address, b.serialNumber) + ".blocks";
            b.parameterFile = boardFileStem(address, b.serialNumber) + '.' +
                              QLatin1String(familyAt(address).file->suffix);
            b.parameterImage = setFor(address);
            b.blocks =
                blocksWrittenBy(familyAt(address), boardForAddress(address), b.parameterImage);
            backup.boards << b;
        }
        const QString folder = path(QStringLiteral("damaged-") + QTest::currentDataTag());
        QVERIFY(saveInstrumentBackup(backup, folder).ok());
        InstrumentBackup whole;
        QVERIFY(loadInstrumentBackup(folder, whole).ok());
        QCOMPARE(whole.boards.size(), 2);
        QCOMPARE(whole.boards.at(1).blocks, backup.boards.at(1).blocks);

        const QString target = QDir(folder).filePath(file);
        QByteArray bytes = fileOf(target);
        if (change == QLatin1String("remove"))
            QVERIFY(QFile::remove(target));
        else if (change == QLatin1String("truncate"))
            bytes.truncate(bytes.size() / 2);
        else if (change == QLatin1String("edit"))
            bytes.replace("S0970", "S0971");
        else
            bytes[bytes.size() - 2] = bytes.at(bytes.size() - 2) == '1' ? '2' : '1';
        if (change != QLatin1String("remove"))
            QVERIFY(writeFileAtomically(target, bytes));
        InstrumentBackup refused;
        refused.port = QStringLiteral("untouched");
        const Outcome o = loadInstrumentBackup(folder, refused);
        QVERIFY(o.failed());
        QVERIFY2(o.message.text.contains(reason), qPrintable(o.message.text));
        QCOMPARE(refused.port, QStringLiteral("untouched"));
    }

    // A backup is never left half-written under its name, and never written over another.
    void backupFolderIsWholeOrAbsent() {
        InstrumentBackup backup;
        backup.time = QDateTime::currentDateTime();
        const QString folder = path("kept");
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(writeFileAtomically(QDir(folder).filePath("other.txt"), "keep"));
        const Outcome o = saveInstrumentBackup(backup, folder);
        QVERIFY(o.failed());
        QVERIFY2(o.message.text.endsWith(QLatin1String("it exists already")),
                 qPrintable(o.message.text));
        QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                 QStringList{"other.txt"});
        // Nothing of the attempt stays beside it.
        QCOMPARE(QDir(m_dir.path()).entryList({".kept*"}, QDir::AllEntries | QDir::Hidden),
                 QStringList());
    }
};

QTEST_GUILESS_MAIN(TestInstrumentBackup)
#include "tst_instrumentbackup.moc"
