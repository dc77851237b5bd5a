// The application shell on real widgets: start-up, main window, port chooser, board chooser
// and info window, with the settings file in a temporary directory.

#include "bytes.h"
#include "choosecom.h"
#include "infowindow.h"
#include "mainwindow.h"
#include "quietoffscreen.h"
#include "scripteddialogs.h"
#include "shell/catalog.h"
#include "shell/conf.h"
#include "sim/simport.h"
#include "stelvarapp.h"
#include "vaskmodul.h"
#include "widgetdialogs.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace stelvar {
char* toString(const Dispatch& d) {
    return QTest::toString(QStringLiteral("family %1 BoardType %2 AktBoard %3 ActAdr %4")
                               .arg(int(d.family))
                               .arg(d.BoardType)
                               .arg(d.AktBoard)
                               .arg(d.ActAdr));
}
} // namespace stelvar

using namespace stelvar;
using stelvar::test::ScriptedDialogs;

namespace {

// An editor window standing in for the real ones: what it saw when it was created and what
// the board chooser handed over to it.
class FakeEditor : public QWidget {
public:
    QStringList windowsAtCreation;
    QByteArray actComAtCreation;
    QList<Dispatch> handedOver;
};

QStringList objectNames(const QList<QWidget*>& windows) {
    QStringList names;
    for (const QWidget* w : windows)
        names << w->objectName();
    return names;
}

EditorFactories fakeEditors() {
    EditorFactories factories;
    for (const EditorFamily family :
         {EditorFamily::SensorInterface, EditorFamily::ValveHeater, EditorFamily::SensorInterface2,
          EditorFamily::CaliControl, EditorFamily::Watchdog}) {
        factories[family] = [](StelvarApp& app) {
            auto* w = new FakeEditor;
            w->windowsAtCreation = objectNames(app.windows());
            w->actComAtCreation = app.Conf.ActCom;
            return EditorRegistration{w, [w](const Dispatch& d) { w->handedOver << d; }};
        };
    }
    return factories;
}

FakeEditor* fake(StelvarApp& app, EditorFamily family) {
    return static_cast<FakeEditor*>(app.editorWindow(family));
}

TConf conf(const QByteArray& port, int index = 0, const QByteArray& line = {}) {
    TConf c;
    c.ActCom = port;
    c.AktVaskModul = index;
    c.AktVaskModulName = line;
    return c;
}

QString menuText(const QAction* a) {
    return QString(a->text()).remove(QLatin1Char('&'));
}

} // namespace

class TestShellWindows : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void createsWindowsInTableOrder();
    void mainWindowLayoutAndMenu();
    void menuShowsWindow_data();
    void menuShowsWindow();
    void firstStartAsksForPortUntilOneIsChosen();
    void closingWritesSettingsOnlyOnceAPortIsChosen();
    void activationForgetsUnconfirmedBoard();
    void titleShowsOpenPortUntilNextActivation();
    void unreadableSettingsReportedOncePerReturn();

    void portChooserPreselectsStoredPort_data();
    void portChooserPreselectsStoredPort();
    void portChooserStoresChoice_data();
    void portChooserStoresChoice();
    void portChooserLeavesSettingsWithoutChoice_data();
    void portChooserLeavesSettingsWithoutChoice();

    void boardChooserListsDefinedBoards();
    void boardChooserKeepsSelectionInMemory_data();
    void boardChooserKeepsSelectionInMemory();
    void boardChooserOkOpensEditorOfFamily_data();
    void boardChooserOkOpensEditorOfFamily();
    void boardChooserCancelWritesNothing();

    void infoWindowTexts();
    void programWithoutDisplayExplains();

private:
    QString confPath() const { return m_dir->filePath(QStringLiteral("Stelvar.cfg")); }
    void writeConfFile(const TConf& c);
    QByteArray confFile() const;
    // The same path a real activation takes: the window's event handler gets WindowActivate.
    void activate(QWidget* w);
    void openPortChooser();
    void openBoardChooser();
    QComboBox* portBox() const {
        return m_app->frmChooseCOM()->findChild<QComboBox*>(QStringLiteral("ComboBoxChooseCOM"));
    }
    QComboBox* boardBox() const {
        return m_app->frmVaskModul()->findChild<QComboBox*>(QStringLiteral("ComBox1"));
    }
    void selectBoard(const QString& entry);
    void click(QWidget* window, const char* button);

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<ScriptedDialogs> m_dialogs;
    std::unique_ptr<StelvarApp> m_app;
};

void TestShellWindows::initTestCase() {
    dropOffscreenPlatformNotes();
}

void TestShellWindows::init() {
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    setConfDirectory(m_dir->path());
    m_dialogs = std::make_unique<ScriptedDialogs>();
    m_app = std::make_unique<StelvarApp>(fakeEditors());
}

void TestShellWindows::cleanup() {
    m_app.reset();
    m_dialogs.reset();
    setConfDirectory({});
    m_dir.reset();
}

void TestShellWindows::writeConfFile(const TConf& c) {
    QFile f(confPath());
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(c.toImage()), TConf::Size);
}

QByteArray TestShellWindows::confFile() const {
    QFile f(confPath());
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void TestShellWindows::activate(QWidget* w) {
    if (!w->isVisible())
        w->show();
    QEvent activation(QEvent::WindowActivate);
    QApplication::sendEvent(w, &activation);
}

void TestShellWindows::openPortChooser() {
    m_app->frmMain()->mnuRS232Click();
    activate(m_app->frmChooseCOM());
}

void TestShellWindows::openBoardChooser() {
    m_app->frmMain()->mnuCtrlClick();
    activate(m_app->frmVaskModul());
}

void TestShellWindows::selectBoard(const QString& entry) {
    QComboBox* box = boardBox();
    const int index = box->findText(entry);
    QVERIFY2(index >= 0, qPrintable(entry));
    // What the drop-down does when the user picks a line.
    box->setCurrentIndex(index);
    emit box->activated(index);
}

void TestShellWindows::click(QWidget* window, const char* button) {
    auto* b = window->findChild<QPushButton*>(QLatin1String(button));
    QVERIFY2(b, button);
    QTest::mouseClick(b, Qt::LeftButton);
}

void TestShellWindows::createsWindowsInTableOrder() {
    // A settings file is there, but nothing is read while the windows are created.
    writeConfFile(conf("COM7"));
    m_app = std::make_unique<StelvarApp>(fakeEditors());

    const QStringList order{"frmMain",        "frmVaskModul",     "frmChooseCOM",
                            "frmVaskSensor2", "frmBoardWatchdog", "frmVaskSensor",
                            "frmVaskValve",   "frmInfo",          "frmCaliSet"};
    QCOMPARE(objectNames(m_app->windows()), order);
    // Each editor came after every window before it in the table, and the main window had
    // already set the port to "none".
    for (const EditorFamily family :
         {EditorFamily::SensorInterface2, EditorFamily::Watchdog, EditorFamily::SensorInterface,
          EditorFamily::ValveHeater, EditorFamily::CaliControl}) {
        FakeEditor* editor = fake(*m_app, family);
        QVERIFY(editor);
        QCOMPARE(editor->windowsAtCreation, order.mid(0, order.indexOf(editor->objectName())));
        QCOMPARE(editor->actComAtCreation, QByteArray("none"));
    }
    QCOMPARE(m_app->Conf.ActCom, QByteArray("none"));
    QCOMPARE(m_app->frmMain()->windowTitle(), QStringLiteral("Stelvar"));

    // Families without an editor get no window and leave the order of the others alone.
    m_app = std::make_unique<StelvarApp>(EditorFactories{});
    QCOMPARE(objectNames(m_app->windows()),
             QStringList({"frmMain", "frmVaskModul", "frmChooseCOM", "frmInfo"}));
}

void TestShellWindows::mainWindowLayoutAndMenu() {
    TfrmMain* main = m_app->frmMain();
    main->show();
    QVERIFY(QTest::qWaitForWindowExposed(main));
    QCOMPARE(main->centralWidget()->objectName(), QStringLiteral("Image1"));
    QCOMPARE(main->centralWidget()->size(), QSize(621, 348));

    QStringList top;
    for (const QAction* a : main->menuBar()->actions())
        top << a->objectName() + '=' + menuText(a);
    QCOMPARE(top, QStringList({"mnuFile=File", "mnuCtrl=Controller", "MenuItem6=Info"}));
    QStringList file;
    for (const QAction* a : main->menuBar()->actions().first()->menu()->actions())
        file << a->objectName() + '=' + menuText(a);
    QCOMPARE(file, QStringList({"mnuRS232=RS232", "mnuExit=Exit"}));
}

void TestShellWindows::menuShowsWindow_data() {
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("window");
    QTest::newRow("RS232") << "mnuRS232"
                           << "frmChooseCOM";
    QTest::newRow("Controller") << "mnuCtrl"
                                << "frmVaskModul";
    QTest::newRow("Info") << "MenuItem6"
                          << "frmInfo";
}

void TestShellWindows::menuShowsWindow() {
    QFETCH(QString, action);
    QFETCH(QString, window);
    writeConfFile(conf("COM3"));
    m_app->frmMain()->show();
    auto* a = m_app->frmMain()->findChild<QAction*>(action);
    QVERIFY(a);
    a->trigger();
    QStringList shown;
    for (QWidget* w : m_app->windows())
        if (w->isVisible() && w != m_app->frmMain())
            shown << w->objectName();
    QCOMPARE(shown, QStringList{window});
}

void TestShellWindows::firstStartAsksForPortUntilOneIsChosen() {
    TfrmMain* main = m_app->frmMain();
    TfrmChooseCOM* chooser = m_app->frmChooseCOM();
    // A real activation of the main window, as the message loop gives it at start.
    main->show();
    main->activateWindow();
    QTRY_VERIFY(chooser->isVisible());
    QCOMPARE(main->windowTitle(), QStringLiteral("Stelvar     none"));

    click(chooser, "btnCancel");
    QVERIFY(!chooser->isVisible());
    activate(main);
    QVERIFY(chooser->isVisible());
    QVERIFY(!QFile::exists(confPath()));

    // Once a port is chosen the file exists and activation reads it instead.
    m_app->link().setExtraPortNames({"COM4"});
    activate(chooser);
    portBox()->setCurrentIndex(portBox()->findText("COM4"));
    click(chooser, "btnOK");
    QVERIFY(QFile::exists(confPath()));
    activate(main);
    QVERIFY(!chooser->isVisible());
    QCOMPARE(main->windowTitle(), QStringLiteral("Stelvar     COM4"));
}

void TestShellWindows::closingWritesSettingsOnlyOnceAPortIsChosen() {
    TfrmMain* main = m_app->frmMain();
    QSignalSpy closed(m_app.get(), &StelvarApp::mainWindowClosed);
    activate(main);
    main->findChild<QAction*>("mnuExit")->trigger();
    QCOMPARE(closed.count(), 1);
    QVERIFY(!main->isVisible());
    QVERIFY(!QFile::exists(confPath()));

    // With a port chosen, closing writes what is in memory, including an unconfirmed board.
    writeConfFile(conf("COM3"));
    activate(main);
    QFile::remove(confPath());
    openBoardChooser();
    selectBoard("253 Watchdog Board");
    main->close();
    QCOMPARE(confFile().size(), TConf::Size);
    const TConf written = TConf::fromImage(confFile());
    QCOMPARE(written.ActCom, QByteArray("COM3"));
    QCOMPARE(written.AktVaskModulName, QByteArray("253 Watchdog Board"));
}

void TestShellWindows::activationForgetsUnconfirmedBoard() {
    writeConfFile(conf("COM3", 17, "018 CO Valve Heater Board"));
    TfrmMain* main = m_app->frmMain();
    activate(main);
    QCOMPARE(m_app->Conf.AktVaskModulName, QByteArray("018 CO Valve Heater Board"));
    QCOMPARE(main->windowTitle(), QStringLiteral("Stelvar     COM3"));
    QVERIFY(!m_app->frmChooseCOM()->isVisible());

    openBoardChooser();
    selectBoard("087 SensorInterface2 7 (NH3)");
    QCOMPARE(m_app->Conf.AktVaskModulName, QByteArray("087 SensorInterface2 7 (NH3)"));
    activate(main);
    QCOMPARE(m_app->Conf.AktVaskModul, 17);
    QCOMPARE(m_app->Conf.AktVaskModulName, QByteArray("018 CO Valve Heater Board"));
}

void TestShellWindows::titleShowsOpenPortUntilNextActivation() {
    m_app->link().setPortFactory([](const QString&) { return makeSimulatorPort(); });
    writeConfFile(conf(SimulatorPortName));
    TfrmMain* main = m_app->frmMain();
    activate(main);
    QCOMPARE(main->windowTitle(), QStringLiteral("Stelvar     SIMULATOR"));
    QVERIFY(m_app->link().SerialOpen());
    QCOMPARE(main->windowTitle(), QStringLiteral("Stelvar  (SIMULATOR)"));
    m_app->link().SerialClose();
    activate(main);
    QCOMPARE(main->windowTitle(), QStringLiteral("Stelvar     SIMULATOR"));
}

void TestShellWindows::unreadableSettingsReportedOncePerReturn() {
    // A settings file that cannot be read is reported at each activation of the main window;
    // the box itself takes the focus and gives it back, which must not report it again.
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("Stelvar.cfg")));
    m_dialogs.reset();
    WidgetDialogs widgetDialogs;
    setDialogs(&widgetDialogs);
    const auto uninstall = qScopeGuard([] { setDialogs(nullptr); });
    QStringList boxes;
    QTimer answerer;
    connect(&answerer, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            boxes << box->windowTitle();
            box->button(QMessageBox::Ok)->click();
        }
    });
    answerer.start(10);

    TfrmMain* main = m_app->frmMain();
    main->show();
    main->activateWindow();
    QTRY_COMPARE(boxes, QStringList{"Error"});
    if (!main->isActiveWindow())
        main->activateWindow(); // as the window manager gives the focus back
    QTRY_VERIFY(main->isActiveWindow());
    QTest::qWait(300);
    QCOMPARE(boxes, QStringList{"Error"});

    // Coming back from another window reads (and reports) again.
    m_app->frmInfo()->show();
    m_app->frmInfo()->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_app->frmInfo()));
    main->activateWindow();
    QTRY_COMPARE(boxes, QStringList({"Error", "Error"}));
}

void TestShellWindows::portChooserPreselectsStoredPort_data() {
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<QStringList>("extra");
    QTest::addColumn<QString>("selected");
    QTest::newRow("present") << QByteArray("COM3") << QStringList{"COM4", "COM3"} << "COM3";
    QTest::newRow("absent") << QByteArray("COM3") << QStringList{"COM4", "COM30"} << "";
    QTest::newRow("none stored") << QByteArray("none") << QStringList{"COM1"} << "";
    QTest::newRow("sorted as text")
        << QByteArray("COM10") << QStringList{"COM2", "COM10", "COM1"} << "COM10";
}

void TestShellWindows::portChooserPreselectsStoredPort() {
    QFETCH(QByteArray, stored);
    QFETCH(QStringList, extra);
    QFETCH(QString, selected);
    m_app->link().setExtraPortNames(extra);
    m_app->Conf.ActCom = stored;
    // A stale entry from an earlier visit must not survive the refill.
    openPortChooser();
    portBox()->setEditText("COM99");
    activate(m_app->frmChooseCOM());

    QStringList items;
    for (int i = 0; i < portBox()->count(); ++i)
        items << portBox()->itemText(i);
    QStringList sorted = items;
    std::sort(sorted.begin(), sorted.end());
    QCOMPARE(items, sorted);
    for (const QString& name : extra)
        QVERIFY2(items.contains(name), qPrintable(name));
    QCOMPARE(portBox()->currentText(), selected);
    QCOMPARE(portBox()->currentIndex() >= 0, !selected.isEmpty());
}

void TestShellWindows::portChooserStoresChoice_data() {
    QTest::addColumn<QString>("choose");
    QTest::addColumn<bool>("typed");
    QTest::addColumn<bool>("enterKey");
    QTest::addColumn<QByteArray>("stored");
    const QString longPath = "/dev/serial/by-id/usb-FTDI_FT232R_A1B2C3-if00";
    QTest::newRow("listed, OK") << "COM4" << false << false << QByteArray("COM4");
    QTest::newRow("listed, Enter") << "COM4" << false << true << QByteArray("COM4");
    QTest::newRow("typed path") << "/dev/pts/3" << true << false << QByteArray("/dev/pts/3");
    QTest::newRow("typed path, Enter") << "/dev/pts/3" << true << true << QByteArray("/dev/pts/3");
    QTest::newRow("typed path cut to 30")
        << longPath << true << false << toBytes(longPath).left(30);
}

void TestShellWindows::portChooserStoresChoice() {
    QFETCH(QString, choose);
    QFETCH(bool, typed);
    QFETCH(bool, enterKey);
    QFETCH(QByteArray, stored);
    writeConfFile(conf("COM3", 5, "005 Part Sensor Board"));
    m_app->link().setExtraPortNames({"COM3", "COM4"});
    activate(m_app->frmMain());
    openPortChooser();
    QCOMPARE(portBox()->currentText(), QStringLiteral("COM3"));

    if (typed) {
        portBox()->lineEdit()->selectAll();
        QTest::keyClicks(portBox()->lineEdit(), choose);
    } else {
        portBox()->setCurrentIndex(portBox()->findText(choose));
    }
    if (enterKey)
        QTest::keyClick(typed ? static_cast<QWidget*>(portBox()->lineEdit())
                              : m_app->frmChooseCOM(),
                        Qt::Key_Return);
    else
        click(m_app->frmChooseCOM(), "btnOK");

    QVERIFY(!m_app->frmChooseCOM()->isVisible());
    QCOMPARE(m_app->Conf.ActCom, stored);
    const QByteArray file = confFile();
    QCOMPARE(file.size(), TConf::Size);
    const TConf written = TConf::fromImage(file);
    QCOMPARE(written.ActCom, stored);
    QCOMPARE(written.AktVaskModulName, QByteArray("005 Part Sensor Board"));
    QCOMPARE(m_app->frmMain()->windowTitle(), QStringLiteral("Stelvar     ") + fromBytes(stored));
    QVERIFY(m_dialogs->messages.isEmpty());
}

void TestShellWindows::portChooserLeavesSettingsWithoutChoice_data() {
    QTest::addColumn<bool>("fileBefore");
    QTest::addColumn<QString>("how");
    for (const bool fileBefore : {false, true}) {
        const char* file = fileBefore ? "with file, " : "no file, ";
        QTest::newRow(QByteArray(file).append("OK on no entry")) << fileBefore << "ok";
        QTest::newRow(QByteArray(file).append("OK on blanks")) << fileBefore << "blanks";
        QTest::newRow(QByteArray(file).append("Cancel")) << fileBefore << "cancel";
        QTest::newRow(QByteArray(file).append("Escape")) << fileBefore << "escape";
    }
}

void TestShellWindows::portChooserLeavesSettingsWithoutChoice() {
    QFETCH(bool, fileBefore);
    QFETCH(QString, how);
    // The stored port is not on the machine, so nothing is selected.
    if (fileBefore)
        writeConfFile(conf("COM9", 3, "003 O3 Sensor Board"));
    m_app->link().setExtraPortNames({"COM1", "COM2"});
    TfrmMain* main = m_app->frmMain();
    activate(main);
    const QByteArray fileAtStart = confFile();
    const QByteArray actCom = m_app->Conf.ActCom;
    const QString title = main->windowTitle();

    openPortChooser();
    QCOMPARE(portBox()->currentIndex(), -1);
    if (how == "ok") {
        click(m_app->frmChooseCOM(), "btnOK");
    } else if (how == "blanks") {
        QTest::keyClicks(portBox()->lineEdit(), "   ");
        click(m_app->frmChooseCOM(), "btnOK");
    } else if (how == "cancel") {
        portBox()->setCurrentIndex(portBox()->findText("COM2"));
        click(m_app->frmChooseCOM(), "btnCancel");
    } else {
        portBox()->setCurrentIndex(portBox()->findText("COM2"));
        QTest::keyClick(m_app->frmChooseCOM(), Qt::Key_Escape);
    }

    QVERIFY(!m_app->frmChooseCOM()->isVisible());
    QCOMPARE(m_app->Conf.ActCom, actCom);
    QCOMPARE(main->windowTitle(), title);
    QCOMPARE(QFile::exists(confPath()), fileBefore);
    QCOMPARE(confFile(), fileAtStart);
}

void TestShellWindows::boardChooserListsDefinedBoards() {
    m_app->Conf.AktVaskModul = 17;
    m_app->Conf.AktVaskModulName = "030 Clima Control Board";
    openBoardChooser();
    QComboBox* box = boardBox();
    QCOMPARE(box->count(), 85);
    QStringList entries;
    for (int i = 0; i < box->count(); ++i)
        entries << box->itemText(i);
    QCOMPARE(entries.first(), QStringLiteral("--- None ---"));
    QCOMPARE(entries.filter(QStringLiteral("Board not defined")), QStringList());
    QCOMPARE(entries.at(1), QStringLiteral("000 System Sensor Board"));
    QCOMPARE(entries.at(19), QStringLiteral("032 ValveHeater3 Board 0 "));
    QCOMPARE(entries.last(), QStringLiteral("253 Watchdog Board"));
    QCOMPARE(box->currentIndex(), 17);
    QCOMPARE(box->currentText(), QStringLiteral("030 Clima Control Board"));
    QCOMPARE(m_app->frmVaskModul()->findChild<QLabel*>("lblName")->text(),
             QStringLiteral("030 Clima Control Board"));
    QCOMPARE(m_app->frmVaskModul()->findChild<QPushButton*>("btnOK")->text(), QStringLiteral("OK"));
    QCOMPARE(m_app->frmVaskModul()->findChild<QPushButton*>("btnCancle")->text(),
             QStringLiteral("Cancel"));

    // An index from a foreign file that is not in the list selects nothing.
    m_app->Conf.AktVaskModul = 85;
    activate(m_app->frmVaskModul());
    QCOMPARE(box->currentIndex(), -1);
}

void TestShellWindows::boardChooserKeepsSelectionInMemory_data() {
    QTest::addColumn<QString>("entry");
    QTest::addColumn<int>("index");
    QTest::newRow("first board") << "000 System Sensor Board" << 1;
    QTest::newRow("valve heater") << "018 CO Valve Heater Board" << 10;
    QTest::newRow("last board") << "253 Watchdog Board" << 84;
    QTest::newRow("none") << "--- None ---" << 0;
}

void TestShellWindows::boardChooserKeepsSelectionInMemory() {
    QFETCH(QString, entry);
    QFETCH(int, index);
    writeConfFile(conf("COM3", 40, "057 CaliControl Board 10"));
    activate(m_app->frmMain());
    const QByteArray before = confFile();
    openBoardChooser();
    selectBoard(entry);
    QCOMPARE(m_app->Conf.AktVaskModul, index);
    QCOMPARE(m_app->Conf.AktVaskModulName, toBytes(entry));
    // The window is filled again from the new selection.
    QCOMPARE(boardBox()->currentIndex(), index);
    QCOMPARE(boardBox()->count(), 85);
    QCOMPARE(m_app->frmVaskModul()->findChild<QLabel*>("lblName")->text(), entry);
    QCOMPARE(confFile(), before);
}

void TestShellWindows::boardChooserOkOpensEditorOfFamily_data() {
    QTest::addColumn<QByteArray>("port");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<Dispatch>("dispatch");
    const auto d = [](EditorFamily family, int boardType = -1, int aktBoard = -1, int actAdr = -1) {
        return Dispatch{family, boardType, aktBoard, actAdr};
    };
    const QByteArray com = "COM3";
    QTest::newRow("018") << com << "018 CO Valve Heater Board" << d(EditorFamily::ValveHeater);
    QTest::newRow("030") << com << "030 Clima Control Board" << d(EditorFamily::ValveHeater);
    QTest::newRow("087") << com << "087 SensorInterface2 7 (NH3)"
                         << d(EditorFamily::SensorInterface2, 0, 6);
    QTest::newRow("119") << com << "119 MultiGas Board" << d(EditorFamily::SensorInterface2, 6, 1);
    QTest::newRow("057") << com << "057 CaliControl Board 10"
                         << d(EditorFamily::CaliControl, -1, -1, 57);
    QTest::newRow("006") << com << "006 H2S Sensor Board" << d(EditorFamily::SensorInterface);
    QTest::newRow("252") << com << "252 UniBase Board" << d(EditorFamily::Watchdog);
    QTest::newRow("064") << com << "064 WaterSens Board" << d(EditorFamily::None);
    QTest::newRow("None") << com << "--- None ---" << d(EditorFamily::None);
    // Without a chosen port nothing is written, but the editor opens all the same.
    QTest::newRow("087, no port") << QByteArray("none") << "087 SensorInterface2 7 (NH3)"
                                  << d(EditorFamily::SensorInterface2, 0, 6);
}

void TestShellWindows::boardChooserOkOpensEditorOfFamily() {
    QFETCH(QByteArray, port);
    QFETCH(QString, entry);
    QFETCH(Dispatch, dispatch);
    m_app->Conf.ActCom = port;
    QList<Dispatch> requested;
    connect(m_app.get(), &StelvarApp::editorOpenRequested,
            [&](const Dispatch& d) { requested << d; });
    openBoardChooser();
    selectBoard(entry);
    click(m_app->frmVaskModul(), "btnOK");

    QCOMPARE(requested, QList<Dispatch>{dispatch});
    QVERIFY(!m_app->frmVaskModul()->isVisible());
    for (const EditorFamily family :
         {EditorFamily::SensorInterface, EditorFamily::ValveHeater, EditorFamily::SensorInterface2,
          EditorFamily::CaliControl, EditorFamily::Watchdog}) {
        FakeEditor* editor = fake(*m_app, family);
        const bool opened = family == dispatch.family;
        QCOMPARE(editor->isVisible(), opened);
        QCOMPARE(editor->handedOver, opened ? QList<Dispatch>{dispatch} : QList<Dispatch>{});
    }
    if (port == "none") {
        QVERIFY(!QFile::exists(confPath()));
    } else {
        QCOMPARE(confFile().size(), TConf::Size);
        const TConf written = TConf::fromImage(confFile());
        QCOMPARE(written.ActCom, port);
        QCOMPARE(written.AktVaskModul, boardBox()->findText(entry));
        QCOMPARE(written.AktVaskModulName, toBytes(entry));
    }
}

void TestShellWindows::boardChooserCancelWritesNothing() {
    writeConfFile(conf("COM3", 10, "018 CO Valve Heater Board"));
    activate(m_app->frmMain());
    const QByteArray before = confFile();
    QSignalSpy requested(m_app.get(), &StelvarApp::editorOpenRequested);
    openBoardChooser();
    selectBoard("253 Watchdog Board");
    click(m_app->frmVaskModul(), "btnCancle");
    QVERIFY(!m_app->frmVaskModul()->isVisible());
    QCOMPARE(requested.count(), 0);
    QCOMPARE(confFile(), before);
}

void TestShellWindows::infoWindowTexts() {
    m_app->frmMain()->MenuItem6Click();
    TfrmInfo* info = m_app->frmInfo();
    QVERIFY(info->isVisible());
    QCOMPARE(info->windowTitle(), QStringLiteral("Info"));
    const auto label = [&](const char* name) { return info->findChild<QLabel*>(name)->text(); };
    QCOMPARE(label("lblVer"), QStringLiteral("1.003"));
    QCOMPARE(label("lblDate"), QStringLiteral("15.Nov 2018"));
    QCOMPARE(label("Label1"), QStringLiteral("Stelvar"));
    QCOMPARE(label("Label2"), QStringLiteral("Vers:"));
    QCOMPARE(label("Label3"), QStringLiteral("Date:"));
    QVERIFY(info->findChild<QLabel*>("Label1")->font().pointSizeF() >
            info->findChild<QLabel*>("Label2")->font().pointSizeF() * 2);
    QCOMPARE(info->findChild<QPlainTextEdit*>("Memo1")->toPlainText().split('\n'),
             QStringList({"1.003 Added CaliControl", "1.002 New PID parameters for Keil",
                          "1.001 Corrected handling of COM ports", "1.000 First release"}));
    click(info, "btnClose");
    QVERIFY(!info->isVisible());
}

void TestShellWindows::programWithoutDisplayExplains() {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(QLatin1String(name));
    QProcess program;
    program.setProcessEnvironment(env);
    program.start(QStringLiteral(STELVAR_APP), QStringList());
    QVERIFY(program.waitForFinished(60000));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 1);
    QCOMPARE(program.readAllStandardError(),
             QByteArray("stelvar: no display available (set DISPLAY, or run with "
                        "QT_QPA_PLATFORM=offscreen)\n"));
}

QTEST_MAIN(TestShellWindows)
#include "tst_shellwindows.moc"
