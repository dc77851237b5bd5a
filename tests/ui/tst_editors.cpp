// What every editor does the same way, tried on each family's editor through the shell: the
// activation sequence and its messages, transfers with progress and Cancel on the link
// thread, the buttons and inputs while a transfer runs, leaving or closing the window during
// one, a port that goes away under it or does not open, the serial number and revision as the
// board holds them, "Load" of files the editor does not take, and output boxes toggled by a
// screen reader. Each editor names its controls for this: its full write "writeButton", its
// script export "exportButton", the serial number "serialNumberEdit", its write
// "serialWriteButton" and the revision "revisionList"; the transfer bar's Cancel is
// "transferCancel".

#include "cali/records.h"
#include "everyeditor.h"
#include "folders.h"
#include "link/encodings.h"
#include "link/scriptexport.h"
#include "mainwindow.h"
#include "quietoffscreen.h"
#include "recordfile.h"
#include "sensor/records.h"
#include "sensor2/records.h"
#include "servicehistory.h"
#include "stelvarapp.h"
#include "valve/records.h"
#include "watchdog/records.h"
#include "widgets/outputpanel.h"
#include "widgets/transferbar.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QCheckBox>
#include <QComboBox>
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
using namespace stelvar::test;

class TestEditors : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { dropOffscreenPlatformNotes(); }
    // The rows of the "Load" table share one program, each opening its board's editor as the
    // board chooser does: a program of its own would cost each row more than the row itself.
    void init() {
        if (qstrcmp(QTest::currentTestFunction(), "loadTakesOnlyAWholeFileOfItsFamily") != 0)
            m_loadBench.reset();
    }
    void cleanupTestCase() { m_loadBench.reset(); }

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
        QVERIFY(comeBackTo(b, w));
        QCOMPARE(b.dialogs().texts(), once + once);
    }

    // A port that cannot be opened (or none chosen) is one fault: its one message, and no
    // serial-number read that could only fail after it with a message of its own.
    void portThatDoesNotOpenIsToldOnce_data() {
        QTest::addColumn<int>("address");
        QTest::addColumn<QByteArray>("port");
        QTest::addColumn<QString>("message"); // how the message starts
        for (const auto& [name, address] : boardsWithEditors()) {
            QTest::addRow("%s, typed port that is not there", name)
                << address << QByteArray("/dev/ttyNOPE42") << "COMPort choosen/dev/ttyNOPE42 ";
            QTest::addRow("%s, no port chosen", name)
                << address << QByteArray(Settings::NoPort) << "You need to choose a COM post first";
        }
    }
    void portThatDoesNotOpenIsToldOnce() {
        QFETCH(int, address);
        QFETCH(QByteArray, port);
        QFETCH(QString, message);
        EditorBench b;
        b.app().settings.portName = port;
        EditorWindow* w = b.open(address);
        QVERIFY(w);
        const QStringList texts = b.dialogs().texts();
        QCOMPARE(texts.size(), 1);
        QVERIFY2(texts.first().startsWith(message), qPrintable(texts.first()));
        if (port == Settings::NoPort)
            QCOMPARE(b.dialogs().messages.first().caption, QStringLiteral("Reply"));
        QCOMPARE(child<QLineEdit>(w, "serialNumberEdit")->text(), QStringLiteral("-----"));
        QVERIFY(EditorBench::commandsTo(address).isEmpty());
        // Coming back from another window tries the port again, and tells it once more.
        QVERIFY(comeBackTo(b, w));
        QCOMPARE(b.dialogs().texts(), texts + texts);
    }

    // The serial number as the board stores it, five characters, and the board's revision
    // letter beyond the editor's list (the simulated boards tell letters up to Z): shown,
    // written back unchanged, and changed only by the user's choice.
    void serialNumberAndRevisionAsTheBoardHoldsThem_data() { addFamilyRows(); }
    void serialNumberAndRevisionAsTheBoardHoldsThem() {
        QFETCH(int, address);
        const bool hasRevision =
            familyDescriptor(boardForAddress(address).family)->profile->serialHasRevision;
        EditorBench b;
        simulatorBus().addBoard(address, SimBus::defaultSerial(address), 'T');
        EditorWindow* w = b.open(address);
        QVERIFY(w);
        auto* revisions = w->findChild<QComboBox*>(QStringLiteral("revisionList"));
        QCOMPARE(revisions != nullptr, hasRevision);
        QStringList familyLetters;
        if (revisions) {
            QCOMPARE(revisions->currentText(), QStringLiteral("T"));
            for (int i = 0; i < revisions->count() - 1; ++i)
                familyLetters << revisions->itemText(i);
            QCOMPARE(revisions->itemText(revisions->count() - 1), QStringLiteral("T"));
            QVERIFY(!familyLetters.contains("T"));
        }

        // Typing more than the board stores keeps the first five characters.
        auto* serial = child<QLineEdit>(w, "serialNumberEdit");
        QCOMPARE(serial->maxLength(), 5);
        QVERIFY(EditorBench::type(w, "serialNumberEdit", "9876543"));
        QCOMPARE(serial->text(), QStringLiteral("98765"));
        QVERIFY(b.click(w, "serialWriteButton"));
        QVERIFY(b.dialogs().texts().isEmpty());
        QCOMPARE(simulatorBus().memory(address).left(6),
                 QByteArray("98765") + (hasRevision ? 'T' : '\0'));
        QCOMPARE(historyOf(address).first().revision, hasRevision ? 'T' : '\0');
        if (!revisions)
            return;

        // Another letter only when the user picks one; the board's own stays in the list.
        const int c = revisions->findText(QStringLiteral("C"));
        revisions->setCurrentIndex(c);
        emit revisions->activated(c);
        QVERIFY(b.click(w, "serialWriteButton"));
        QCOMPARE(simulatorBus().memory(address).at(5), 'C');
        QVERIFY(revisions->findText(QStringLiteral("T")) >= 0);
        // The next read tells C: the list is the family's again.
        QVERIFY(comeBackTo(b, w));
        QCOMPARE(revisions->currentText(), QStringLiteral("C"));
        QStringList letters;
        for (int i = 0; i < revisions->count(); ++i)
            letters << revisions->itemText(i);
        QCOMPARE(letters, familyLetters);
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
        QCOMPARE(script.readAll(), scriptOf(written));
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
        QCOMPARE(script.readAll(), scriptOf(written));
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
        QVERIFY(comeBackTo(b, w));
        QVERIFY(w->exchange().portOpen);
        QCOMPARE(b.dialogs().texts().size(), 1);
    }

    // "Load" refuses whatever is not a whole parameter file of the editor's family with a
    // message that says why (another family's file by name; the file and why on a second
    // line), and the editor's set stays byte for byte as it was: half a file takes none of
    // its records. A file of the family's with bytes beyond its end loads.
    void loadTakesOnlyAWholeFileOfItsFamily_data() {
        QTest::addColumn<int>("address");
        QTest::addColumn<int>("flagOffset");
        QTest::addColumn<int>("otherAddress"); // the board of another family's file
        QTest::addColumn<QString>("otherName");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("message");
        const QString failed = loadFailed();
        addLoadRows("SensorInterface2 family", 97, sensor2::DataSet::SOStrField.offset, 253,
                    "Watchdog.wfg",
                    QStringList{failed + "Watchdog.wfg is a Watchdog parameter file (328 bytes); "
                                         "this board takes a SensorInterface2 parameter file "
                                         "(.ssg, 14400 bytes)",
                                failed + "bysize.ssg is a Watchdog parameter file (328 bytes); "
                                         "this board takes a SensorInterface2 parameter file "
                                         "(.ssg, 14400 bytes)"} +
                        notAFileMessages() +
                        QStringList{failed + "7200 bytes, a whole parameter file has 14400"});
        addLoadRows("ValveHeater", 16, valve::ParameterSet::SOStrField.offset, 97, "DataSet.ssg",
                    loadMessages("ValveHeater", "vfg", 3600));
        addLoadRows("SensorInterface", 2, sensor::ParameterSet::SOStrField.offset, 97,
                    "DataSet.ssg", loadMessages("SensorInterface", "sfg", 5136));
        // The CaliControl editor says the file system's texts.
        addLoadRows("CaliControl", 48, cali::CaliParameters::SOStrField.offset, 97, "DataSet.ssg",
                    dataSetFileMessages("CaliControl", "afg", 2216) +
                        QStringList{"No such file or directory", "Read past end of file",
                                    "%1 is a directory", "Read past end of file"});
        addLoadRows("Watchdog", 253, watchdog::ParameterSet::SOStrField.offset, 97, "DataSet.ssg",
                    loadMessages("Watchdog", "wfg", 328));
    }
    void loadTakesOnlyAWholeFileOfItsFamily() {
        QFETCH(int, address);
        QFETCH(int, flagOffset);
        QFETCH(int, otherAddress);
        QFETCH(QString, otherName);
        QFETCH(QString, kind);
        QFETCH(QString, message);
        if (!m_loadBench)
            m_loadBench = std::make_unique<EditorBench>();
        EditorBench& b = *m_loadBench;
        EditorWindow* w = b.open(address);
        QVERIFY(w);
        const QByteArray before = w->parameterImage();
        // A set of the family other than the editor's: one output bit turned over.
        QByteArray other = before;
        other[flagOffset] = char(other.at(flagOffset) ^ 1);
        const QByteArray otherFamilys = familyDescriptor(boardForAddress(otherAddress).family)
                                            ->defaults(boardForAddress(otherAddress));
        // The row's files in a folder of its own: the rows share the program's folder.
        const QDir dir(b.dir() + '/' + QTest::currentDataTag());
        QVERIFY(dir.mkpath("."));
        const QString suffix = QLatin1String(w->family().file->suffix);
        QString path = dir.filePath("set." + suffix);
        if (kind.endsWith("by its name")) {
            path = dir.filePath(otherName);
            QVERIFY(writeFileAtomically(path, otherFamilys));
        } else if (kind.endsWith("by its size")) {
            path = dir.filePath("bysize." + suffix);
            QVERIFY(writeFileAtomically(path, otherFamilys));
        } else if (kind == "empty") {
            QVERIFY(writeFileAtomically(path, {}));
        } else if (kind == "directory") {
            QVERIFY(dir.mkdir("set." + suffix));
        } else if (kind == "half a file") {
            QVERIFY(writeFileAtomically(path, other.left(other.size() / 2)));
        } else if (kind.startsWith("whole")) {
            QVERIFY(writeFileAtomically(path, other + QByteArray(100, '\x55')));
        }
        b.dialogs().messages.clear();
        b.dialogs().openAnswers.enqueue(path);
        QVERIFY(b.click(w, "loadButton"));
        if (message.isEmpty()) {
            QCOMPARE(b.dialogs().texts(), QStringList());
            QCOMPARE(w->parameterImage(), other);
        } else {
            const QString text = message.contains("%1") ? message.arg(path) : message;
            QCOMPARE(b.dialogs().texts(), QStringList{text});
            QCOMPARE(b.dialogs().messages.first().icon, MessageIcon::Error);
            QCOMPARE(w->parameterImage(), before);
        }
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

    // A screen reader toggles a box without a click; the command follows the box all the same.
    void outputToggledByAScreenReaderIsSent_data() {
        QTest::addColumn<int>("address");
        QTest::addColumn<QString>("panel");
        QTest::addColumn<int>("output");
        QTest::newRow("SensorInterface2 family SO") << 97 << "soOutputs" << 1;
        QTest::newRow("ValveHeater3 EC") << 32 << "ecOutputs" << 2;
        QTest::newRow("ValveHeater SO") << 16 << "soOutputs" << 3;
        QTest::newRow("SensorInterface SO") << 2 << "outputs" << 8;
        QTest::newRow("CaliControl SC") << 48 << "scPanel" << 1;
        QTest::newRow("CaliControl SO") << 48 << "soPanel" << 5;
        QTest::newRow("Watchdog SO") << 253 << "soOutputs" << 2;
    }
    void outputToggledByAScreenReaderIsSent() {
        QFETCH(int, address);
        QFETCH(QString, panel);
        QFETCH(int, output);
        EditorBench b;
        EditorWindow* w = b.open(address);
        QVERIFY(w);
        auto* outputs = child<OutputPanel>(w, qPrintable(panel));
        QCheckBox* box = outputs->box(output);
        const bool was = box->isChecked();
        const QString before = outputs->commandLabel()->text();

        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(box);
        QVERIFY(accessible && accessible->actionInterface());
        accessible->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
        QCOMPARE(box->isChecked(), !was);
        const QString after = outputs->commandLabel()->text();
        QVERIFY2(after != before, qPrintable(after));

        QVERIFY(b.click(w, qPrintable(outputs->sendButton()->objectName())));
        QCOMPARE(QString::fromLatin1(EditorBench::commandsTo(address).last()).trimmed(), after);
        QVERIFY(b.dialogs().texts().isEmpty());
    }

    // The loop's flags too: what the box shows is what the set holds.
    void flagToggledByAScreenReaderIsTaken_data() {
        QTest::addColumn<int>("address");
        QTest::addColumn<QString>("box");
        QTest::newRow("SensorInterface2 family No Hysteresis") << 97 << "noHysteresisBox";
        QTest::newRow("SensorInterface2 family use PID") << 97 << "usePidBox";
        QTest::newRow("ValveHeater No Hysteresis") << 16 << "noHysteresisBox";
        QTest::newRow("ValveHeater use PID") << 16 << "usePidBox";
        QTest::newRow("ValveHeater Delta") << 16 << "deltaModeBox";
    }
    void flagToggledByAScreenReaderIsTaken() {
        QFETCH(int, address);
        QFETCH(QString, box);
        EditorBench b;
        EditorWindow* w = b.open(address);
        QVERIFY(w);
        auto* flag = child<QCheckBox>(w, qPrintable(box));
        const QByteArray before = w->parameterImage();
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(flag);
        QVERIFY(accessible && accessible->actionInterface());
        accessible->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
        QVERIFY(w->parameterImage() != before);
        accessible->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
        QCOMPARE(w->parameterImage(), before);
    }

private:
    std::unique_ptr<EditorBench> m_loadBench;
};

QTEST_MAIN(TestEditors)
#include "tst_editors.moc"
