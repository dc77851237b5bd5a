// Backup and restore of a whole instrument through the main window, on the offscreen platform
// against stelvar-boardsim on a pseudo-terminal: the folder asked for, the table of boards with
// the serial numbers and ticks, the results per board, Cancel and a second run, a backup that
// cannot be used, and the restores in the editors' History window.

#include "boardsimprocess.h"
#include "bytes.h"
#include "editorbench.h"
#include "families.h"
#include "infowindow.h"
#include "instrumentbackup.h"
#include "instrumentjobview.h"
#include "instrumentrestore.h"
#include "instrumentview.h"
#include "mainwindow.h"
#include "memoryblocks.h"
#include "quietoffscreen.h"
#include "servicehistory.h"
#include "settings.h"
#include "sim/simbus.h"
#include "widgets/historywindow.h"

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <memory>

using namespace stelvar;
using stelvar::test::BoardSimProcess;
using stelvar::test::EditorBench;

namespace {

// Generous: a sanitizer build on a busy machine; every wait ends as soon as its condition
// holds.
constexpr int JobTimeoutMs = 120000;

// A board memory unlike a new board's: every byte after the serial number and revision
// carries a pattern of its own per board.
QByteArray patternedMemory(int address) {
    QByteArray bytes(BoardMemorySize - 6, '\0');
    for (int i = 0; i < bytes.size(); ++i)
        bytes[i] = char((i * 7 + address * 13 + 1) & 0xff);
    return bytes;
}

// Board memories for stelvar-boardsim's --load: the patterned boards; the others on the bus
// hold what a new board holds.
bool writeMemories(const QString& path, const QList<int>& patterned) {
    SimBus bus;
    for (const int a : patterned) {
        bus.addBoard(a, SimBus::defaultSerial(a), SimBus::defaultRevision(a));
        bus.writeMemory(a, 6, patternedMemory(a));
    }
    QString error;
    return bus.saveMemories(path, &error);
}

// The board memories stelvar-boardsim saved when it stopped.
std::unique_ptr<SimBus> savedMemories(const QString& path) {
    auto bus = std::make_unique<SimBus>();
    QString error;
    if (!bus->loadMemories(path, &error))
        qWarning().noquote() << error;
    return bus;
}

QString busList(const QList<int>& addresses) {
    QStringList out;
    for (const int a : addresses)
        out << QString::number(a);
    return out.join(QLatin1Char(','));
}

// Memory writes ("CW") to the board at address in a stelvar-boardsim command log.
int memoryWritesTo(const QString& logPath, int address) {
    QFile log(logPath);
    if (!log.open(QIODevice::ReadOnly))
        return -1;
    const QRegularExpression write(
        QStringLiteral("^%1 .*CW%1").arg(address, 3, 10, QLatin1Char('0')));
    int count = 0;
    for (const QByteArray& line : log.readAll().split('\n'))
        if (write.match(QString::fromLatin1(line)).hasMatch())
            ++count;
    return count;
}

qint64 logSize(const QString& logPath) {
    return QFileInfo(logPath).size();
}

// A backup written by the core's own writer: each board as its family's full write of the
// board's default set leaves it.
bool writeDefaultsBackup(const QString& folder, const QList<int>& addresses) {
    InstrumentBackup backup;
    backup.time = QDateTime::currentDateTime();
    backup.port = QStringLiteral("test");
    backup.programVersion = QStringLiteral("1.003");
    for (const int a : addresses) {
        const BoardRef board = boardForAddress(a);
        const FamilyDescriptor* family = familyDescriptor(board.family);
        BackedUpBoard b;
        b.address = a;
        b.line = catalogLines().at(a);
        b.family = QLatin1String(family->name);
        b.boardType = board.boardType;
        b.serialNumber = SimBus::defaultSerial(a);
        b.revision = SimBus::defaultRevision(a);
        const QString stem = boardFileStem(a, b.serialNumber);
        b.parameterFile = stem + QLatin1Char('.') + QLatin1String(family->file->suffix);
        b.blocksFile = stem + QLatin1Char('.') + QLatin1String(BlocksFileSuffix);
        b.backedUp = true;
        b.parameterImage = family->defaults(board);
        b.blocks = blocksWrittenBy(*family, board, b.parameterImage);
        backup.boards << b;
    }
    const Outcome saved = saveInstrumentBackup(backup, folder);
    if (!saved.ok())
        qWarning().noquote() << saved.message.text;
    return saved.ok();
}

} // namespace

class TestInstrumentWindow : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { dropOffscreenPlatformNotes(); }
    void init() {
        m_bench = std::make_unique<EditorBench>();
        m_main = m_bench->app().mainWindow();
        // With a settings file the main window's activation reads it instead of asking for
        // a port.
        writeSettingsFile(m_bench->app().settings);
        m_main->show();
        QVERIFY(EditorBench::activate(m_main));
    }
    void cleanup() {
        m_main = nullptr;
        m_bench.reset();
    }

    void backupThenRestoreOntoAClearedBoard();
    void replacedBoardIsWrittenOnlyWhenTicked();
    void unusableBackupSendsNothing_data();
    void unusableBackupSendsNothing();
    void cancelledRestoreRunsAgain();
    void backupTakesTheShownScanWhileCurrent();
    void backupListsAFailedBoardWithItsMessage();

private:
    // The port the window and the editors use from now on.
    void usePort(const QString& path);
    // "Instrument" / the action, with the folder the user picks; waits until the window's
    // job has ended.
    bool runFromMenu(const char* action, const QString& folder);
    bool clickRestore();
    bool waitForJob();
    QString result(int address) const { return m_main->jobView()->resultText(address); }
    QStringList results(const QList<int>& addresses) const;
    QString summary() const { return m_main->jobView()->summary()->text(); }
    QString dir(const QString& name) const { return m_bench->dir() + QLatin1Char('/') + name; }

    std::unique_ptr<EditorBench> m_bench;
    MainWindow* m_main = nullptr;
};

void TestInstrumentWindow::usePort(const QString& path) {
    m_bench->app().settings.portName = toBytes(path);
    writeSettingsFile(m_bench->app().settings);
}

bool TestInstrumentWindow::waitForJob() {
    return QTest::qWaitFor([this] { return !m_main->runningJob(); }, JobTimeoutMs) &&
           m_bench->settle();
}

bool TestInstrumentWindow::runFromMenu(const char* action, const QString& folder) {
    m_bench->dialogs().folderAnswers.enqueue(folder);
    m_main->findChild<QAction*>(QLatin1String(action))->trigger();
    return waitForJob();
}

bool TestInstrumentWindow::clickRestore() {
    QPushButton* button = m_main->jobView()->restoreButton();
    if (!button->isVisible() || !button->isEnabled())
        return false;
    QTest::mouseClick(button, Qt::LeftButton);
    return waitForJob();
}

QStringList TestInstrumentWindow::results(const QList<int>& addresses) const {
    QStringList out;
    for (const int a : addresses)
        out << result(a);
    return out;
}

// A board of every family with a set of its own is backed up through the window; the
// SensorInterface2 board then comes back empty (a firmware update, serial number kept).
// The restore writes it and proves it, and leaves the others alone.
void TestInstrumentWindow::backupThenRestoreOntoAClearedBoard() {
    const QList<int> boards{6, 18, 57, 97, 253};
    const QString memories = dir(QStringLiteral("memories.txt"));
    QVERIFY(writeMemories(memories, boards));
    const QString backupFolder = dir(QStringLiteral("backup"));
    QVERIFY(QDir().mkpath(backupFolder));
    {
        BoardSimProcess before({"--boards", busList(boards), "--load", memories});
        QVERIFY(before.ok());
        usePort(before.devicePath());
        QVERIFY(runFromMenu("backupAction", backupFolder));
    }
    QCOMPARE(m_bench->dialogs().lastFolder.caption, QStringLiteral("Back up instrument to folder"));
    QVERIFY(m_main->showsJob());
    QCOMPARE(m_main->jobView()->addresses(), QStringList({"006", "018", "057", "097", "253"}));
    QCOMPARE(results(boards), QStringList(boards.size(), QStringLiteral("backed up")));
    QCOMPARE(m_main->jobStatusText(), QStringLiteral("5 boards backed up"));
    QVERIFY(QFile::exists(backupFolder + QStringLiteral("/instrument.json")));
    InstrumentBackup backup;
    QVERIFY(loadInstrumentBackup(backupFolder, backup).ok());

    const QList<int> kept{6, 18, 57, 253};
    QVERIFY(writeMemories(memories, kept));
    const QString saved = dir(QStringLiteral("saved.txt"));
    const QString log = dir(QStringLiteral("log.txt"));
    auto after = std::make_unique<BoardSimProcess>(QStringList{
        "--boards", busList(boards), "--load", memories, "--save", saved, "--log", log});
    QVERIFY(after->ok());
    usePort(after->devicePath());
    QVERIFY(runFromMenu("restoreAction", backupFolder));
    InstrumentJobView* view = m_main->jobView();
    QCOMPARE(view->kind(), InstrumentJobView::Kind::Restore);
    QCOMPARE(view->chosenBoards(), boards);
    QCOMPARE(results(boards), QStringList(boards.size(), QString()));
    const QTreeWidgetItem* row97 = view->table()->topLevelItem(3);
    QCOMPARE(row97->text(2), QStringLiteral("S0970"));
    QCOMPARE(row97->text(3), QStringLiteral("S0970"));
    // The scan asked only the backup's boards; nothing was written yet.
    for (const int a : boards)
        QCOMPARE(memoryWritesTo(log, a), 0);

    QVERIFY(clickRestore());
    QCOMPARE(results(boards), (QStringList{"already as in the backup", "already as in the backup",
                                           "already as in the backup", "written and verified",
                                           "already as in the backup"}));
    QCOMPARE(summary(), QStringLiteral("1 board restored, 4 already matched, 0 failed"));
    QCOMPARE(m_main->jobStatusText(), summary());
    for (const int a : kept)
        QCOMPARE(memoryWritesTo(log, a), 0);
    QVERIFY(memoryWritesTo(log, 97) > 0);

    // The restore is in the board's service history, as any write is.
    EditorWindow* editor = m_bench->open(97);
    QVERIFY(editor);
    QVERIFY(m_bench->click(editor, "historyButton"));
    auto* history = editor->findChild<HistoryWindow*>();
    QVERIFY(history);
    QCOMPARE(history->records().size(), 1);
    QCOMPARE(history->records().first().kind, WriteKind::Full);
    QCOMPARE(history->records().first().status, Status::Ok);
    history->close();
    editor->close();
    QVERIFY(m_bench->settle());

    // The board holds byte for byte what it held at the backup.
    after->stop();
    after.reset();
    const std::unique_ptr<SimBus> restored = savedMemories(saved);
    const QByteArray memory = restored->memory(97);
    QCOMPARE(memory.size(), BoardMemorySize);
    const BackedUpBoard& b97 = backup.boards.at(3);
    QCOMPARE(b97.address, 97);
    QVERIFY(!b97.blocks.isEmpty());
    const QByteArray original = QByteArray(6, '\0') + patternedMemory(97);
    for (auto it = b97.blocks.cbegin(); it != b97.blocks.cend(); ++it) {
        QCOMPARE(it.value(), original.mid(it.key(), 4));
        QCOMPARE(memory.mid(it.key(), 4), it.value());
    }
}

// A board exchanged since the backup (another serial number, an empty memory) is shown
// unticked and skipped; ticked, it is written.
void TestInstrumentWindow::replacedBoardIsWrittenOnlyWhenTicked() {
    const QString backupFolder = dir(QStringLiteral("backup"));
    QVERIFY(writeDefaultsBackup(backupFolder, {18, 253}));
    const QString log = dir(QStringLiteral("log.txt"));
    BoardSimProcess sim({"--boards", "18,253", "--serial", "18:R1234:C", "--log", log});
    QVERIFY(sim.ok());
    usePort(sim.devicePath());
    QVERIFY(runFromMenu("restoreAction", backupFolder));
    InstrumentJobView* view = m_main->jobView();
    const QTreeWidgetItem* row18 = view->table()->topLevelItem(0);
    QCOMPARE(row18->text(2), QStringLiteral("S0180"));
    QCOMPARE(row18->text(3), QStringLiteral("R1234"));
    QCOMPARE(row18->checkState(0), Qt::Unchecked);
    QCOMPARE(view->chosenBoards(), QList<int>{253});
    QCOMPARE(result(18), QStringLiteral("skipped: serial number differs"));

    QVERIFY(clickRestore());
    QCOMPARE(results({18, 253}),
             (QStringList{"skipped: serial number differs", "written and verified"}));
    QCOMPARE(memoryWritesTo(log, 18), 0);

    // The user ticks it: now it is written, and the other one is found as in the backup.
    view->setChosen(18, true);
    QCOMPARE(result(18), QString());
    QCOMPARE(view->chosenReplacedBoards(), QSet<int>{18});
    QVERIFY(clickRestore());
    QCOMPARE(results({18, 253}), (QStringList{"written and verified", "already as in the backup"}));
    QVERIFY(memoryWritesTo(log, 18) > 0);
}

// A backup that cannot be used is told by the core's message naming the file and the
// reason; nothing goes out on the line, and the window shows what it showed before.
void TestInstrumentWindow::unusableBackupSendsNothing_data() {
    QTest::addColumn<QString>("damage");
    QTest::addColumn<QString>("message"); // a pattern; %1 is the folder
    QTest::newRow("no instrument.json") << "no description"
                                        << "^No backup in %1: instrument\\.json is missing$";
    QTest::newRow("hand-edited instrument.json") << "edited description"
                                                 << "^%1/instrument\\.json is damaged: .+";
    QTest::newRow("board file missing") << "no board file"
                                        << "^%1/253_S2530\\.wfg is missing$";
    QTest::newRow("board file short") << "short board file"
                                      << "^%1/253_S2530\\.wfg has 100 bytes, the backup lists 328$";
}

void TestInstrumentWindow::unusableBackupSendsNothing() {
    QFETCH(QString, damage);
    QFETCH(QString, message);
    const QString backupFolder = dir(QStringLiteral("backup"));
    QVERIFY(writeDefaultsBackup(backupFolder, {18, 253}));
    const QString description = backupFolder + QStringLiteral("/instrument.json");
    const QString boardFile = backupFolder + QStringLiteral("/253_S2530.wfg");
    if (damage == "no description") {
        QVERIFY(QFile::remove(description));
    } else if (damage == "edited description") {
        QFile f(description);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QByteArray text = f.readAll();
        f.close();
        QVERIFY(text.contains("S0180"));
        text.replace("S0180", "S0181");
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
    } else if (damage == "no board file") {
        QVERIFY(QFile::remove(boardFile));
    } else {
        QVERIFY(QFile::resize(boardFile, 100));
    }
    const QString log = dir(QStringLiteral("log.txt"));
    BoardSimProcess sim({"--boards", "18,253", "--log", log});
    QVERIFY(sim.ok());
    usePort(sim.devicePath());

    QVERIFY(runFromMenu("restoreAction", backupFolder));
    const QStringList texts = m_bench->dialogs().texts();
    QCOMPARE(texts.size(), 1);
    const QString folder = QDir(backupFolder).absolutePath();
    QVERIFY2(QRegularExpression(message.arg(QRegularExpression::escape(folder)))
                 .match(texts.first())
                 .hasMatch(),
             qPrintable(texts.first()));
    QCOMPARE(m_bench->dialogs().messages.first().icon, MessageIcon::Error);
    QVERIFY(!m_main->showsJob());
    QVERIFY(m_main->findChild<QAction*>("restoreAction")->isEnabled());
    sim.stop();
    QCOMPARE(logSize(log), 0);
}

// Cancel in the middle of a restore: the window stays usable, the boards done keep their
// result, and Restore again finishes the rest and leaves alone what is done.
void TestInstrumentWindow::cancelledRestoreRunsAgain() {
    const QList<int> boards{252, 253};
    const QString backupFolder = dir(QStringLiteral("backup"));
    QVERIFY(writeDefaultsBackup(backupFolder, boards));
    // At 38400 baud a board's compare, write and read-back take seconds: time to cancel.
    BoardSimProcess sim({"--boards", "252,253", "--pace"});
    QVERIFY(sim.ok());
    usePort(sim.devicePath());
    QVERIFY(runFromMenu("restoreAction", backupFolder));
    InstrumentJobView* view = m_main->jobView();
    QCOMPARE(view->chosenBoards(), boards);

    QTest::mouseClick(view->restoreButton(), Qt::LeftButton);
    QVERIFY(m_main->runningJob());
    QVERIFY(!view->restoreButton()->isEnabled());
    QVERIFY(!m_main->findChild<QAction*>("backupAction")->isEnabled());
    auto* progress = m_main->findChild<QWidget*>("jobProgress");
    QVERIFY(progress->isVisibleTo(m_main));
    // The window answers meanwhile.
    m_main->findChild<QAction*>("infoAction")->trigger();
    QVERIFY(m_bench->app().infoWindow()->isVisible());
    m_bench->app().infoWindow()->close();
    QVERIFY(QTest::qWaitFor([&] { return !result(252).isEmpty(); }, JobTimeoutMs));
    QVERIFY2(m_main->runningJob(), "the restore ended before it could be cancelled");
    QTest::mouseClick(m_main->findChild<QPushButton*>("jobCancel"), Qt::LeftButton);
    QVERIFY(waitForJob());
    QCOMPARE(results(boards), (QStringList{"written and verified", "cancelled"}));
    QVERIFY2(summary().contains(QLatin1String("1 cancelled")), qPrintable(summary()));
    QVERIFY(!progress->isVisibleTo(m_main));
    QVERIFY(m_main->findChild<QAction*>("backupAction")->isEnabled());

    QVERIFY(clickRestore());
    QCOMPARE(results(boards), (QStringList{"already as in the backup", "written and verified"}));
    QCOMPARE(summary(), QStringLiteral("1 board restored, 1 already matched, 0 failed"));
    QCOMPARE(m_bench->dialogs().messages.size(), 0);
}

// The scan shown in the window spares the backup a scan of its own only while nothing can
// have changed on the bus unseen: no other use of the link since, the same port.
void TestInstrumentWindow::backupTakesTheShownScanWhileCurrent() {
    SimBus& bus = simulatorBus();
    bus.clearBoards();
    for (const int a : {18, 253})
        bus.addBoard(a, SimBus::defaultSerial(a), SimBus::defaultRevision(a));
    QAction* scan = m_main->findChild<QAction*>("scanAction");
    scan->trigger();
    QVERIFY(waitForJob());
    QVERIFY(m_main->currentScan());
    // An editor used the link: a board may have been exchanged meanwhile.
    EditorWindow* editor = m_bench->open(18);
    QVERIFY(editor);
    editor->close();
    QVERIFY(m_bench->settle());
    QVERIFY(!m_main->currentScan());

    scan->trigger();
    QVERIFY(waitForJob());
    QVERIFY(m_main->currentScan());
    m_bench->app().settings.portName = "COM9";
    QVERIFY(!m_main->currentScan());
    m_bench->app().settings.portName = SimulatorPortName;
    QVERIFY(m_main->currentScan());

    bus.clearCommandLog();
    QVERIFY(runFromMenu("backupAction", dir(QStringLiteral("backup"))));
    QCOMPARE(results({18, 253}), QStringList(2, QStringLiteral("backed up")));
    // No scan of the catalog's addresses: only the two boards were asked.
    QVERIFY(!bus.commandLog().isEmpty());
    for (const LoggedCommand& c : bus.commandLog())
        QVERIFY2(c.address == 18 || c.address == 253, c.text.constData());
}

// A board whose reads stop going through is listed with the family's message; the others
// are backed up all the same, and the table and the summary say so without a message box.
void TestInstrumentWindow::backupListsAFailedBoardWithItsMessage() {
    SimBus& bus = simulatorBus();
    bus.clearBoards();
    for (const int a : {18, 253})
        bus.addBoard(a, SimBus::defaultSerial(a), SimBus::defaultRevision(a));
    // The scan's two reads go through; a later read of the watchdog board never does.
    BoardFaults deaf;
    deaf.answerFromAttempt = 9;
    deaf.attemptEvery = 5;
    bus.setFaults(253, deaf);
    const QString folder = dir(QStringLiteral("backup"));
    QVERIFY(runFromMenu("backupAction", folder));
    QCOMPARE(result(18), QStringLiteral("backed up"));
    QVERIFY2(result(253).startsWith(QLatin1String("failed: ")), qPrintable(result(253)));
    QVERIFY(result(253).size() > 8);
    QCOMPARE(m_main->jobStatusText(), QStringLiteral("1 board backed up, 1 failed"));
    QVERIFY2(summary().endsWith(QDir(folder).absolutePath()), qPrintable(summary()));
    QCOMPARE(m_bench->dialogs().messages.size(), 0);
    InstrumentBackup backup;
    QVERIFY(loadInstrumentBackup(folder, backup).ok());
    QCOMPARE(backup.boards.size(), 2);
    QVERIFY(backup.boards.at(0).backedUp);
    QVERIFY(!backup.boards.at(1).backedUp);
}

QTEST_MAIN(TestInstrumentWindow)
#include "tst_instrumentwindow.moc"
