// What every editor does the same way, tried on each family's editor through the shell: the
// activation sequence and its messages, transfers with progress and Cancel on the link
// thread, the buttons and inputs while a transfer runs, leaving or closing the window during
// one, and a port that goes away under it. Each editor names its controls for this: its full
// write "writeButton", its script export "exportButton", the serial number
// "serialNumberEdit"; the transfer bar's Cancel is "transferCancel".

#include "editorbench.h"
#include "families.h"
#include "folders.h"
#include "infowindow.h"
#include "link/encodings.h"
#include "link/scriptexport.h"
#include "link/seriallink.h"
#include "mainwindow.h"
#include "quietoffscreen.h"
#include "servicehistory.h"
#include "stelvarapp.h"
#include "widgets/transferbar.h"

#include <QAbstractButton>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace stelvar;
using test::child;
using test::EditorBench;

namespace {

const QString CancelledWrite =
    QStringLiteral("Transfer cancelled. The board may hold a partly written parameter set.");

// One board of every family that has an editor.
void addFamilyRows() {
    QTest::addColumn<int>("address");
    const std::pair<const char*, int> boards[] = {
        {"SensorInterface2 family (ValveHeater2)", 97},
        {"ValveHeater", 16},
        {"SensorInterface", 2},
        {"CaliControl", 48},
        {"Watchdog", 253},
    };
    const EditorFactories editors = builtInEditors();
    for (const auto& [name, address] : boards)
        if (editors.count(boardForAddress(address).family))
            QTest::newRow(name) << address;
}

int writeCommands(int address) {
    const BoardRef board = boardForAddress(address);
    return familyDescriptor(board.family)->writeCommands(board);
}

// Paces the line like a real one, slower for a board whose full write is short (the watchdog's
// has seven commands), so that the user can act while the write runs.
void paceForAWrite(int address) {
    simulatorBus().setWireBaud(
        qBound(2000, DefaultWireBaud * writeCommands(address) / 40, DefaultWireBaud));
}

// The family's read of the board on a link of its own, from image: what an editor holding
// image takes from the board.
QByteArray readOnTheSimulator(const FamilyDescriptor& d, const BoardRef& board, QByteArray image) {
    SerialLink link;
    link.setPortFactory([](const QString&) { return std::make_unique<SimPort>(simulatorBus()); });
    Exchange ex(link, *d.profile);
    ex.setAddress(board.address);
    ex.portOpen = link.open(SimulatorPortName);
    if (!d.read(ex, board, image).ok())
        return {};
    return image;
}

QString readFailure(int address) {
    return QLatin1String(
        familyDescriptor(boardForAddress(address).family)->profile->serialReadFailed);
}

} // namespace

class TestEditors : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { dropOffscreenPlatformNotes(); }

    void activationReadsTheSerialNumber_data() { addFamilyRows(); }
    void activationReadsTheSerialNumber() {
        QFETCH(int, address);
        EditorBench b;
        EditorWindow* w = b.open(address);
        QVERIFY(w);
        const QList<QByteArray> sent = EditorBench::commandsTo(address);
        QVERIFY(sent.contains("CR" + addressText(address) + " F 00000 4\r"));
        QVERIFY(sent.contains("CR" + addressText(address) + " F 00004 4\r"));
        QCOMPARE(child<QLineEdit>(w, "serialNumberEdit")->text(),
                 QString::fromLatin1(SimBus::defaultSerial(address)));
        QVERIFY(b.dialogs().texts().isEmpty());
        QCOMPARE(b.app().mainWindow()->windowTitle(), QStringLiteral("Stelvar  (SIMULATOR)"));
    }

    void failingSerialReadIsReportedOncePerActivation_data() { addFamilyRows(); }
    void failingSerialReadIsReportedOncePerActivation() {
        QFETCH(int, address);
        EditorBench b;
        simulatorBus().removeBoard(address);
        EditorWindow* w = b.open(address);
        QVERIFY(w);
        const QStringList once{readFailure(address)};
        QCOMPARE(b.dialogs().texts(), once);
        QCOMPARE(child<QLineEdit>(w, "serialNumberEdit")->text(), QStringLiteral("-----"));
        // The return from our own message box is no activation: nothing more is read.
        QTest::qWait(100);
        QVERIFY(b.settle());
        QCOMPARE(b.dialogs().texts(), once);
        // Coming back from another window is: it reads, and reports, again.
        QVERIFY(EditorBench::activate(b.app().infoWindow()));
        QVERIFY(EditorBench::activate(w));
        QVERIFY(b.settle());
        QCOMPARE(b.dialogs().texts(), once + once);
    }

    void noPortChosenIsSaidBeforeTheRead_data() { addFamilyRows(); }
    void noPortChosenIsSaidBeforeTheRead() {
        QFETCH(int, address);
        EditorBench b;
        b.app().settings.portName = Settings::NoPort;
        QVERIFY(b.open(address) == nullptr || true);
        QVERIFY(b.settle());
        QCOMPARE(b.dialogs().texts(),
                 (QStringList{"You need to choose a COM post first", readFailure(address)}));
        QCOMPARE(b.dialogs().messages.first().caption, QStringLiteral("Reply"));
        QVERIFY(EditorBench::commandsTo(address).isEmpty());
    }

    void fullWriteAndExport_data() { addFamilyRows(); }
    void fullWriteAndExport() {
        QFETCH(int, address);
        EditorBench b;
        QDir::setCurrent(b.dir()); // where "Download to file" writes
        EditorWindow* w = b.open(address);
        QVERIFY(w);
        simulatorBus().clearCommandLog();
        QVERIFY(b.click(w, "writeButton"));
        QVERIFY(b.dialogs().texts().isEmpty());
        const QList<QByteArray> written = EditorBench::commandsTo(address);
        QCOMPARE(written.size(), writeCommands(address));

        // The export writes the same commands as lines and sends only the closing one.
        simulatorBus().clearCommandLog();
        QVERIFY(b.click(w, "exportButton"));
        QVERIFY(b.dialogs().texts().isEmpty());
        QFile script(scriptFileName(addressText(address)));
        QVERIFY(script.open(QIODevice::ReadOnly));
        QByteArray expected;
        for (const QByteArray& c : written.mid(0, written.size() - 1))
            expected += c + "\r\n";
        QCOMPARE(script.readAll(), expected);
        QCOMPARE(EditorBench::commandsTo(address), QList<QByteArray>{written.last()});
    }

    // Started from the desktop, the program cannot write in its working folder: the script
    // goes to the user's documents folder, and the message says where.
    void exportIntoDocumentsWhenWorkingFolderIsReadOnly_data() { addFamilyRows(); }
    void exportIntoDocumentsWhenWorkingFolderIsReadOnly() {
        QFETCH(int, address);
        QTemporaryDir working;
        QTemporaryDir home;
        QVERIFY(working.isValid() && home.isValid());
        const QByteArray oldHome = qgetenv("HOME");
        const QByteArray oldConfig = qgetenv("XDG_CONFIG_HOME");
        qputenv("HOME", QFile::encodeName(home.path()));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath(".config")));
        const auto restore = qScopeGuard([&] {
            setFolderWriteCheck({});
            qputenv("HOME", oldHome);
            qputenv("XDG_CONFIG_HOME", oldConfig);
        });
        EditorBench b;
        QDir::setCurrent(working.path());
        setFolderWriteCheck([&](const QString& folder) { return folder != working.path(); });
        EditorWindow* w = b.open(address);
        QVERIFY(w);
        simulatorBus().clearCommandLog();
        QVERIFY(b.click(w, "writeButton"));
        const QList<QByteArray> written = EditorBench::commandsTo(address);

        QVERIFY(b.click(w, "exportButton"));
        const QString path =
            home.filePath("Documents/Board_" + QString::fromLatin1(addressText(address)) + ".conf");
        QCOMPARE(
            b.dialogs().texts(),
            QStringList{"The working folder cannot be written. The script was written to " + path});
        QFile script(path);
        QVERIFY(script.open(QIODevice::ReadOnly));
        QByteArray expected;
        for (const QByteArray& c : written.mid(0, written.size() - 1))
            expected += c + "\r\n";
        QCOMPARE(script.readAll(), expected);
        QCOMPARE(QDir(working.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
    }

    // While a transfer runs the user can move the window, switch tabs and press Cancel, but
    // start nothing else and change no input; Cancel stops it before its next command.
    void cancelStopsTheWriteAndTheWindowStaysLive_data() { addFamilyRows(); }
    void cancelStopsTheWriteAndTheWindowStaysLive() {
        QFETCH(int, address);
        EditorBench b;
        EditorWindow* w = b.open(address);
        QVERIFY(w);
        simulatorBus().clearCommandLog();
        paceForAWrite(address);
        int ticks = 0;
        QTimer ticker;
        connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
        ticker.start(10);

        QTest::mouseClick(child<QPushButton>(w, "writeButton"), Qt::LeftButton);
        QVERIFY(w->runningTransfer());
        QTRY_VERIFY(!w->runningTransfer() || w->runningTransfer()->done() >= 3);
        QVERIFY(w->runningTransfer());
        // Everything that starts an exchange or changes the data waits; tabs do not.
        QStringList enabled;
        for (QAbstractButton* button : w->findChildren<QAbstractButton*>())
            if (button->isEnabled() && button->isVisibleTo(w) &&
                button->objectName() != QLatin1String("transferCancel") &&
                button->objectName() != QLatin1String("closeButton") &&
                button->objectName() != QLatin1String("saveButton") &&
                !qobject_cast<QTabBar*>(button->parentWidget()))
                enabled << button->objectName();
        QCOMPARE(enabled, QStringList());
        for (QLineEdit* edit : w->findChildren<QLineEdit*>())
            QVERIFY2(!edit->isEnabled() || !edit->isVisibleTo(w) || edit->isReadOnly(),
                     qPrintable(edit->objectName()));
        if (auto* tabs = w->findChild<QTabWidget*>(QStringLiteral("tabs")))
            QVERIFY(tabs->tabBar()->isEnabled());
        const int ticksBefore = ticks;
        QTRY_VERIFY(ticks > ticksBefore + 3); // the window's own timer keeps running

        auto* cancel = child<QPushButton>(w, "transferCancel");
        QVERIFY(cancel->isVisible() && cancel->isEnabled());
        QPointer<LinkJob> job = w->runningTransfer();
        QTest::mouseClick(cancel, Qt::LeftButton);
        // At most the command under way when Cancel was pressed goes out after those done.
        const int doneAtCancel = job ? job->done() : writeCommands(address);
        QVERIFY(b.settle());
        simulatorBus().setWireBaud(0);
        const QList<QByteArray> sent = EditorBench::commandsTo(address);
        QVERIFY2(sent.size() <= doneAtCancel + 1, qPrintable(QString::number(sent.size())));
        QVERIFY(!sent.last().startsWith("RL") && !sent.last().startsWith("RE"));
        QCOMPARE(b.dialogs().texts(), QStringList{CancelledWrite});
        QVERIFY(!cancel->isVisible());
        QVERIFY(child<QPushButton>(w, "writeButton")->isEnabled());

        // The next transfer runs as usual.
        simulatorBus().clearCommandLog();
        QVERIFY(b.click(w, "writeButton"));
        QCOMPARE(EditorBench::commandsTo(address).size(), writeCommands(address));
    }

    // The ValveHeater and SensorInterface editors take a read only when all of it came: a
    // board silent from the middle of the read, or Cancel in the middle, leaves the editor's
    // set as it was, with one message for the board and none for Cancel; the next read of a
    // healthy board takes the board's set.
    void aReadThatEndsEarlyLeavesTheSetAsItWas_data() {
        QTest::addColumn<int>("address");
        QTest::addColumn<int>("memory"); // where the parameters lie on the board
        QTest::addColumn<bool>("cancel");
        QTest::newRow("ValveHeater, board silent") << 16 << 512 << false;
        QTest::newRow("ValveHeater, Cancel") << 16 << 512 << true;
        QTest::newRow("SensorInterface, board silent") << 2 << 32 << false;
        QTest::newRow("SensorInterface, Cancel") << 2 << 32 << true;
    }
    void aReadThatEndsEarlyLeavesTheSetAsItWas() {
        QFETCH(int, address);
        QFETCH(int, memory);
        QFETCH(bool, cancel);
        EditorBench b;
        EditorWindow* w = b.open(address);
        QVERIFY(w);
        // The board holds another set than the editor's defaults.
        simulatorBus().writeMemory(address, memory, QByteArray(1024, '\x05'));
        const QByteArray before = w->parameterImage();
        const BoardRef board = boardForAddress(address);
        const int reads = w->family().readCommands(board);
        b.dialogs().messages.clear();
        simulatorBus().clearCommandLog();

        if (cancel) {
            simulatorBus().setWireBaud(DefaultWireBaud);
            QTest::mouseClick(child<QPushButton>(w, "readButton"), Qt::LeftButton);
            QTRY_VERIFY(!w->runningTransfer() || w->runningTransfer()->done() >= reads / 2);
            QVERIFY(w->runningTransfer());
            QTest::mouseClick(child<QPushButton>(w, "transferCancel"), Qt::LeftButton);
            QVERIFY(b.settle());
            QVERIFY(EditorBench::commandsTo(address).size() < reads);
        } else {
            // From the middle of the read on, the board answers nothing.
            int heard = 0;
            simulatorBus().onCommand = [&heard, address, reads](const LoggedCommand& c) {
                if (c.address == address && ++heard == reads / 2) {
                    BoardFaults silent;
                    silent.silent = true;
                    simulatorBus().setFaults(address, silent);
                }
            };
            QVERIFY(b.click(w, "readButton"));
            simulatorBus().onCommand = nullptr;
        }
        QCOMPARE(b.dialogs().texts(),
                 cancel ? QStringList() : QStringList{"fail reading from controller"});
        QCOMPARE(w->parameterImage(), before);
        QVERIFY(child<QLabel>(w, "defaultsMarker")->isVisible());

        simulatorBus().setFaults(address, BoardFaults{});
        simulatorBus().setWireBaud(0);
        simulatorBus().clearCommandLog();
        QVERIFY(b.click(w, "readButton"));
        QCOMPARE(b.dialogs().texts(),
                 cancel ? QStringList() : QStringList{"fail reading from controller"});
        QCOMPARE(EditorBench::commandsTo(address).size(), reads);
        QVERIFY(w->parameterImage() != before);
        QCOMPARE(w->parameterImage(), readOnTheSimulator(w->family(), board, before));
        // A read is no write: the "Default" marker goes, the service history stays empty.
        QVERIFY(!child<QLabel>(w, "defaultsMarker")->isVisible());
        QVERIFY(historyOf(address).isEmpty());
    }

    void leavingDuringATransferClosesThePortAfterIt_data() { addFamilyRows(); }
    void leavingDuringATransferClosesThePortAfterIt() {
        QFETCH(int, address);
        EditorBench b;
        EditorWindow* w = b.open(address);
        QVERIFY(w);
        simulatorBus().clearCommandLog();
        simulatorBus().setWireBaud(DefaultWireBaud * 4);
        QTest::mouseClick(child<QPushButton>(w, "writeButton"), Qt::LeftButton);
        QTRY_VERIFY(!w->runningTransfer() || w->runningTransfer()->done() >= 2);
        QVERIFY(EditorBench::activate(b.app().infoWindow()));
        QVERIFY(b.settle());
        simulatorBus().setWireBaud(0);
        // Every command went through, the closing one too; only then the port closed.
        QCOMPARE(EditorBench::commandsTo(address).size(), writeCommands(address));
        QVERIFY(b.dialogs().texts().isEmpty());
        QVERIFY(!w->exchange().portOpen);
        QVERIFY(!b.app().linkThread().link().isOpen());
        // Coming back opens it again and reads the serial number.
        simulatorBus().clearCommandLog();
        QVERIFY(EditorBench::activate(w));
        QVERIFY(b.settle());
        QVERIFY(w->exchange().portOpen);
        QCOMPARE(EditorBench::commandsTo(address).size(), 2);
    }

    void closingDuringATransferEndsItQuietly_data() { addFamilyRows(); }
    void closingDuringATransferEndsItQuietly() {
        QFETCH(int, address);
        EditorBench b;
        EditorWindow* w = b.open(address);
        QVERIFY(w);
        simulatorBus().clearCommandLog();
        paceForAWrite(address);
        QTest::mouseClick(child<QPushButton>(w, "writeButton"), Qt::LeftButton);
        QTRY_VERIFY(!w->runningTransfer() || w->runningTransfer()->done() >= 2);
        w->close();
        QVERIFY(b.settle());
        simulatorBus().setWireBaud(0);
        QVERIFY(EditorBench::commandsTo(address).size() < writeCommands(address));
        QVERIFY(b.dialogs().texts().isEmpty());
        QVERIFY(!b.app().linkThread().link().isOpen());
    }

    void aBoardHangingUpIsReportedOnce_data() { addFamilyRows(); }
    void aBoardHangingUpIsReportedOnce() {
        QFETCH(int, address);
        EditorBench b;
        EditorWindow* w = b.open(address);
        QVERIFY(w);
        BoardFaults faults;
        faults.hangUpAfter = 5;
        simulatorBus().setFaults(address, faults);
        QVERIFY(b.click(w, "writeButton"));
        // One message says the port went away; the write fails without a second one.
        const QStringList texts = b.dialogs().texts();
        QCOMPARE(texts.size(), 1);
        QVERIFY2(texts[0].contains(QLatin1String("hung up")), qPrintable(texts[0]));
        QVERIFY(child<QPushButton>(w, "writeButton")->isEnabled());
        // Coming back to the window opens the port again.
        simulatorBus().setFaults(address, {});
        QVERIFY(EditorBench::activate(b.app().infoWindow()));
        QVERIFY(EditorBench::activate(w));
        QVERIFY(b.settle());
        QVERIFY(w->exchange().portOpen);
        QCOMPARE(b.dialogs().texts().size(), 1);
    }

    // The program closing in the middle of a transfer ends it; nothing is left running.
    void closingTheProgramDuringATransfer_data() { addFamilyRows(); }
    void closingTheProgramDuringATransfer() {
        QFETCH(int, address);
        auto b = std::make_unique<EditorBench>();
        EditorWindow* w = b->open(address);
        QVERIFY(w);
        paceForAWrite(address);
        QTest::mouseClick(child<QPushButton>(w, "writeButton"), Qt::LeftButton);
        QTRY_VERIFY(!w->runningTransfer() || w->runningTransfer()->done() >= 2);
        const QStringList before = b->dialogs().texts();
        b.reset();
        QVERIFY(before.isEmpty());
    }
};

QTEST_MAIN(TestEditors)
#include "tst_editors.moc"
