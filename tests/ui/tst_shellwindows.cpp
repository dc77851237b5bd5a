// The application shell on real widgets: start-up, main window, board chooser and info
// window, with the settings file in a temporary directory.

#include "shellbench.h"

using namespace stelvar;
using stelvar::test::ScriptedDialogs;

// Drives the application shell through real Qt widgets with Qt Test. Each test triggers menu
// actions, clicks buttons and activates windows, then checks visibility, titles, combo entries and
// the settings file in the bench's temporary directory. Settings are read from that file when the
// main window is activated, and they are written only once a port other than "none" is set, so
// many tests write a file first and call activate(main) to load it. Picking a board in the chooser
// changes only the in-memory settings; OK writes them and requests an editor, which the fake
// editors record. Scans run against the built-in simulator or a separate simulator process and
// report on the main window's job status line.
class TestShellWindows : public QObject, public ShellBench {
    Q_OBJECT

private slots:
    void initTestCase() { dropOffscreenPlatformNotes(); }
    // Qt Test runs init before and cleanup after each test function and each data row, so every
    // row starts from a fresh start() and nothing carries over to the next.
    void init() { start(); }
    void cleanup() { stop(); }

    void createsWindowsInTableOrder();
    void mainWindowLayoutAndMenu();
    // A slot named X_data supplies rows to X. Qt Test calls X once per row, and QFETCH reads the
    // columns by name and type.
    void menuShowsWindow_data();
    void menuShowsWindow();
    void firstStartAsksForPortUntilOneIsChosen();
    void closingWritesSettingsOnlyOnceAPortIsChosen();
    void activationForgetsUnconfirmedBoard();
    void titleShowsOpenPortUntilNextActivation();
    void unreadableSettingsReportedOncePerReturn();

    void boardChooserListsDefinedBoards();
    void boardChooserKeepsSelectionInMemory_data();
    void boardChooserKeepsSelectionInMemory();
    void boardChooserOkOpensEditorOfFamily_data();
    void boardChooserOkOpensEditorOfFamily();
    void boardChooserCancelWritesNothing();

    void scanShowsTheInstrumentAndOpensABoard_data();
    void scanShowsTheInstrumentAndOpensABoard();
    void scanThatFindsNothing_data();
    void scanThatFindsNothing();

    void historyFolderIsChosenInTheMenu();
    void infoWindowTexts();
    void programWithoutDisplayExplains();
};

void TestShellWindows::createsWindowsInTableOrder() {
    // A settings file is there, but nothing is read while the windows are created.
    writeConfFile(settings("COM7"));
    // The file is written before construction, yet the port below stays "none". That shows
    // construction does not read the file. Reassigning m_app destroys the app made in init.
    m_app = std::make_unique<StelvarApp>(fakeEditors());

    const QStringList order{"mainWindow",    "boardChooser",   "portChooser",
                            "sensor2Editor", "watchdogEditor", "sensorEditor",
                            "valveEditor",   "infoWindow",     "caliEditor"};
    QCOMPARE(objectNames(m_app->windows()), order);
    // Each editor came after every window before it in the table, and the main window had
    // already set the port to "none".
    for (const Family family : AllFamilies) {
        // fake returns the editor window the factory built for the family; the QVERIFY keeps a
        // missing one from being dereferenced below.
        FakeEditor* editor = fake(*m_app, family);
        QVERIFY(editor);
        // mid(0, indexOf(name)) is the part of the table before the editor. For valveEditor at
        // index 6 that is the six windows mainWindow through sensorEditor.
        QCOMPARE(editor->windowsAtCreation, order.mid(0, order.indexOf(editor->objectName())));
        QCOMPARE(editor->portAtCreation, QByteArray("none"));
    }
    QCOMPARE(m_app->settings.portName, QByteArray("none"));
    QCOMPARE(m_app->mainWindow()->windowTitle(), QStringLiteral("Stelvar"));

    // Families without an editor get no window and leave the order of the others alone.
    m_app = std::make_unique<StelvarApp>(EditorFactories{});
    // With an empty factory table the five editor windows vanish, and the four fixed windows keep
    // their relative order.
    QCOMPARE(objectNames(m_app->windows()),
             QStringList({"mainWindow", "boardChooser", "portChooser", "infoWindow"}));
}

void TestShellWindows::mainWindowLayoutAndMenu() {
    MainWindow* main = m_app->mainWindow();
    main->show();
    // Waiting for exposure means the central widget's size is read after the window has been shown
    // and laid out.
    QVERIFY(QTest::qWaitForWindowExposed(main));
    QCOMPARE(main->centralWidget()->objectName(), QStringLiteral("background"));
    QCOMPARE(main->centralWidget()->size(), QSize(621, 348));

    QStringList top;
    // Pairing each objectName with its caption means a renamed action and a changed caption both
    // fail the comparison.
    for (const QAction* a : main->menuBar()->actions())
        top << a->objectName() + '=' + menuText(a);
    QCOMPARE(top, QStringList({"fileMenu=File", "controllerAction=Controller",
                               "instrumentMenu=Instrument", "infoAction=Info"}));
    // Only File (0) and Instrument (2) are menus. Controller and Info are plain actions that
    // menuShowsWindow triggers directly, so items is never called for them.
    const auto items = [&](int menu) {
        QStringList out;
        for (const QAction* a : main->menuBar()->actions().at(menu)->menu()->actions())
            out << a->objectName() + '=' + menuText(a);
        return out;
    };
    QCOMPARE(items(0), QStringList({"portAction=RS232", "historyFolderAction=History folder\u2026",
                                    "exitAction=Exit"}));
    QCOMPARE(items(2),
             QStringList({"scanAction=Scan bus\u2026", "backupAction=Back up instrument\u2026",
                          "restoreAction=Restore instrument\u2026", "clearAction=Clear"}));
    // No job has run yet, so the status line is empty.
    QCOMPARE(main->jobStatusText(), QString());
}

void TestShellWindows::menuShowsWindow_data() {
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("window");
    QTest::newRow("RS232") << "portAction"
                           << "portChooser";
    QTest::newRow("Controller") << "controllerAction"
                                << "boardChooser";
    QTest::newRow("Info") << "infoAction"
                          << "infoWindow";
}

void TestShellWindows::menuShowsWindow() {
    QFETCH(QString, action);
    QFETCH(QString, window);
    // With a port in the file, an activation during show does not open the port chooser. That
    // window would otherwise be a second visible window and break the one-window comparison.
    writeConfFile(settings("COM3"));
    m_app->mainWindow()->show();
    auto* a = m_app->mainWindow()->findChild<QAction*>(action);
    QVERIFY(a);
    a->trigger();
    QStringList shown;
    // windows() includes the main window, which is skipped here, so exactly the window opened by
    // the action must be visible.
    for (QWidget* w : m_app->windows())
        if (w->isVisible() && w != m_app->mainWindow())
            shown << w->objectName();
    QCOMPARE(shown, QStringList{window});
}

void TestShellWindows::firstStartAsksForPortUntilOneIsChosen() {
    MainWindow* main = m_app->mainWindow();
    PortChooser* chooser = m_app->portChooser();
    // A real activation of the main window, as the message loop gives it at start.
    main->show();
    // The chooser opens in response to the activation event and not at once, hence the polling
    // QTRY_VERIFY.
    main->activateWindow();
    QTRY_VERIFY(chooser->isVisible());
    QCOMPARE(main->windowTitle(), QStringLiteral("Stelvar     none"));

    // Cancel with no port chosen leaves nothing written, so the next activation opens the chooser
    // again.
    click(chooser, "cancelButton");
    QVERIFY(!chooser->isVisible());
    activate(main);
    QVERIFY(chooser->isVisible());
    QVERIFY(!QFile::exists(confPath()));

    // Once a port is chosen the file exists and activation reads it instead.
    m_app->linkThread().link().setExtraPortNames({"COM4"});
    activate(chooser);
    // COM4 must be in the chooser's box for findText to return a valid index. setExtraPortNames on
    // the link is what puts it among the offered ports.
    portBox()->setCurrentIndex(portBox()->findText("COM4"));
    click(chooser, "okButton");
    // OK writes the file at once. The later activation loads it, keeps the chooser closed and puts
    // COM4 in the title.
    QVERIFY(QFile::exists(confPath()));
    activate(main);
    QVERIFY(!chooser->isVisible());
    QCOMPARE(main->windowTitle(), QStringLiteral("Stelvar     COM4"));
}

void TestShellWindows::closingWritesSettingsOnlyOnceAPortIsChosen() {
    MainWindow* main = m_app->mainWindow();
    // The spy counts mainWindowClosed emissions. Exit must emit exactly one even when nothing is
    // saved.
    QSignalSpy closed(m_app.get(), &StelvarApp::mainWindowClosed);
    activate(main);
    main->findChild<QAction*>("exitAction")->trigger();
    QCOMPARE(closed.count(), 1);
    QVERIFY(!main->isVisible());
    // With the port still "none", closing hides the window and signals, but writes no file.
    QVERIFY(!QFile::exists(confPath()));

    // With a port chosen, closing writes what is in memory, including an unconfirmed board.
    writeConfFile(settings("COM3"));
    // The activation loads the file, and the file is then removed. Any file present after close
    // can only have been written by close from the in-memory settings.
    activate(main);
    QFile::remove(confPath());
    openBoardChooser();
    // Selecting without OK changes only the in-memory board line, and close saves that unconfirmed
    // board.
    selectBoard("253 Watchdog Board");
    main->close();
    // The size check confirms a whole fixed-size image before fromImage parses it.
    QCOMPARE(confFile().size(), Settings::Size);
    const Settings written = Settings::fromImage(confFile());
    QCOMPARE(written.portName, QByteArray("COM3"));
    QCOMPARE(written.boardLine, QByteArray("253 Watchdog Board"));
}

void TestShellWindows::activationForgetsUnconfirmedBoard() {
    // The arguments are port, board-list index and board line, as the checks of boardListIndex and
    // boardLine show.
    writeConfFile(settings("COM3", 17, "018 CO Valve Heater Board"));
    MainWindow* main = m_app->mainWindow();
    activate(main);
    QCOMPARE(m_app->settings.boardLine, QByteArray("018 CO Valve Heater Board"));
    QCOMPARE(main->windowTitle(), QStringLiteral("Stelvar     COM3"));
    QVERIFY(!m_app->portChooser()->isVisible());

    openBoardChooser();
    selectBoard("087 SensorInterface2 7 (NH3)");
    QCOMPARE(m_app->settings.boardLine, QByteArray("087 SensorInterface2 7 (NH3)"));
    // Activating again rereads the file. The selection that was never confirmed is dropped, and
    // index 17 with its line come back from disk.
    activate(main);
    QCOMPARE(m_app->settings.boardListIndex, 17);
    QCOMPARE(m_app->settings.boardLine, QByteArray("018 CO Valve Heater Board"));
}

void TestShellWindows::titleShowsOpenPortUntilNextActivation() {
    writeConfFile(settings(SimulatorPortName));
    MainWindow* main = m_app->mainWindow();
    // The window system's own activation of a newly shown window comes when it comes; on a
    // busy machine it came after the port had opened and rightly put the plain title back.
    main->show();
    // Waiting for the window system's activation and then calling activate gives a known title
    // before the port is opened.
    QVERIFY(QTest::qWaitForWindowActive(main));
    activate(main);
    QCOMPARE(main->windowTitle(), QStringLiteral("Stelvar     SIMULATOR"));
    // The job runs on the link thread and finishes once the lambda returns success. The spy on
    // finished waits for the open to complete.
    LinkJob* open = m_app->linkThread().start([](SerialLink& link) {
        link.open(SimulatorPortName);
        return Outcome::success();
    });
    QSignalSpy opened(open, &LinkJob::finished);
    QVERIFY(opened.wait());
    // An open port is shown in parentheses after two spaces. The title changes by event after
    // finished, so it is polled.
    QTRY_COMPARE(main->windowTitle(), QStringLiteral("Stelvar  (SIMULATOR)"));
    activate(main);
    // The next activation rereads the settings and restores the closed-port form with five spaces.
    QCOMPARE(main->windowTitle(), QStringLiteral("Stelvar     SIMULATOR"));
}

void TestShellWindows::unreadableSettingsReportedOncePerReturn() {
    // A settings file that cannot be read is reported at each activation of the main window;
    // the box itself takes the focus and gives it back, which must not report it again.
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("Stelvar.cfg")));
    WidgetDialogs widgetDialogs;
    // WidgetDialogs shows real message boxes in place of the scripted ones. The scope guard
    // reinstalls m_dialogs on every exit, including an early return from a failed QCOMPARE.
    setDialogs(&widgetDialogs);
    const auto uninstall = qScopeGuard([this] { setDialogs(m_dialogs.get()); });
    QStringList boxes;
    // A modal box runs its own event loop, so a 10 ms timer, which still fires inside that loop,
    // records each box's title and presses Ok.
    QTimer answerer;
    connect(&answerer, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            boxes << box->windowTitle();
            box->button(QMessageBox::Ok)->click();
        }
    });
    answerer.start(10);

    MainWindow* main = m_app->mainWindow();
    main->show();
    main->activateWindow();
    QTRY_COMPARE(boxes, QStringList{"Error"});
    // If the box's closing did not hand focus back, activation is done by hand so the check below
    // still sees an active main window.
    if (!main->isActiveWindow())
        main->activateWindow(); // as the window manager gives the focus back
    QTRY_VERIFY(main->isActiveWindow());
    // The 300 ms wait lets any late focus events arrive. The box getting and giving back focus
    // must still leave a single Error.
    QTest::qWait(300);
    QCOMPARE(boxes, QStringList{"Error"});

    // Coming back from another window reads (and reports) again.
    m_app->infoWindow()->show();
    // Activating another window and coming back counts as a new return, so a second read and a
    // second Error are expected.
    m_app->infoWindow()->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_app->infoWindow()));
    main->activateWindow();
    QTRY_COMPARE(boxes, QStringList({"Error", "Error"}));
}

void TestShellWindows::boardChooserListsDefinedBoards() {
    // Only the in-memory settings are set. Opening the chooser fills it from them, so index 17
    // must hold this same line.
    m_app->settings.boardListIndex = 17;
    m_app->settings.boardLine = "030 Clima Control Board";
    openBoardChooser();
    QComboBox* box = boardBox();
    // There are 85 entries: "--- None ---" at index 0, then the defined boards up to index 84.
    QCOMPARE(box->count(), 85);
    const QStringList entries = items(box);
    QCOMPARE(entries.first(), QStringLiteral("--- None ---"));
    // Entries for boards not defined are left out entirely, not shown as placeholders.
    QCOMPARE(entries.filter(QStringLiteral("Board not defined")), QStringList());
    QCOMPARE(entries.at(1), QStringLiteral("000 System Sensor Board"));
    // The trailing space is part of the expected text, so names are listed exactly as they are
    // defined.
    QCOMPARE(entries.at(19), QStringLiteral("032 ValveHeater3 Board 0 "));
    QCOMPARE(entries.last(), QStringLiteral("253 Watchdog Board"));
    QCOMPARE(box->currentIndex(), 17);
    QCOMPARE(box->currentText(), QStringLiteral("030 Clima Control Board"));
    QCOMPARE(m_app->boardChooser()->findChild<QLabel*>("chosenLine")->text(),
             QStringLiteral("030 Clima Control Board"));
    QCOMPARE(m_app->boardChooser()->okButton()->text(), QStringLiteral("OK"));
    QCOMPARE(m_app->boardChooser()->cancelButton()->text(), QStringLiteral("Cancel"));

    // An index from a foreign file that is not in the list selects nothing.
    m_app->settings.boardListIndex = 85;
    // 85 is one past the last index, 84, so it matches no entry. Reactivating the chooser
    // reapplies the in-memory index and leaves the box at -1.
    activate(m_app->boardChooser());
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
    // The file holds a different board at index 40, so the checks show the values came from the
    // chooser and not from the file.
    writeConfFile(settings("COM3", 40, "057 CaliControl Board 10"));
    activate(m_app->mainWindow());
    const QByteArray before = confFile();
    openBoardChooser();
    selectBoard(entry);
    QCOMPARE(m_app->settings.boardListIndex, index);
    QCOMPARE(m_app->settings.boardLine, toBytes(entry));
    // The window is filled again from the new selection.
    QCOMPARE(boardBox()->currentIndex(), index);
    QCOMPARE(boardBox()->count(), 85);
    QCOMPARE(m_app->boardChooser()->findChild<QLabel*>("chosenLine")->text(), entry);
    // The file bytes are unchanged, because a selection alone never writes.
    QCOMPARE(confFile(), before);
}

void TestShellWindows::boardChooserOkOpensEditorOfFamily_data() {
    QTest::addColumn<QByteArray>("port");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<BoardRef>("board");
    // boardType and boardIndex default to -1. Only the Sensor2 rows set them, for example type 0
    // and index 6 for board 087.
    const auto d = [](Family family, int address, int boardType = -1, int boardIndex = -1) {
        return BoardRef{family, address, boardType, boardIndex};
    };
    const QByteArray com = "COM3";
    QTest::newRow("018") << com << "018 CO Valve Heater Board" << d(Family::Valve, 18);
    QTest::newRow("030") << com << "030 Clima Control Board" << d(Family::Valve, 30);
    QTest::newRow("087") << com << "087 SensorInterface2 7 (NH3)" << d(Family::Sensor2, 87, 0, 6);
    QTest::newRow("119") << com << "119 MultiGas Board" << d(Family::Sensor2, 119, 6, 1);
    QTest::newRow("057") << com << "057 CaliControl Board 10" << d(Family::Cali, 57);
    QTest::newRow("006") << com << "006 H2S Sensor Board" << d(Family::Sensor, 6);
    QTest::newRow("252") << com << "252 UniBase Board" << d(Family::Watchdog, 252);
    // Both Family::None rows pass through the same OK path: a board with no editor family, and the
    // None entry, which hands over address 255.
    QTest::newRow("064") << com << "064 WaterSens Board" << d(Family::None, 64);
    QTest::newRow("None") << com << "--- None ---" << d(Family::None, 255);
    // Without a chosen port nothing is written, but the editor opens all the same.
    QTest::newRow("087, no port") << QByteArray("none") << "087 SensorInterface2 7 (NH3)"
                                  << d(Family::Sensor2, 87, 0, 6);
}

void TestShellWindows::boardChooserOkOpensEditorOfFamily() {
    QFETCH(QByteArray, port);
    QFETCH(QString, entry);
    QFETCH(BoardRef, board);
    m_app->settings.portName = port;
    QList<BoardRef> requested;
    connect(m_app.get(), &StelvarApp::editorOpenRequested,
            [&](const BoardRef& b) { requested << b; });
    openBoardChooser();
    selectBoard(entry);
    click(m_app->boardChooser(), "okButton");

    QCOMPARE(requested, QList<BoardRef>{board});
    QVERIFY(!m_app->boardChooser()->isVisible());
    for (const Family family : AllFamilies) {
        FakeEditor* editor = fake(*m_app, family);
        // Only the editor of the requested family may become visible. Every other editor must
        // still report address 255 from handedOver.
        const bool opened = family == board.family;
        QCOMPARE(editor->isVisible(), opened);
        if (opened)
            QCOMPARE(editor->handedOver(), board);
        else
            QVERIFY(editor->handedOver().address == 255);
    }
    // With port "none" OK still opens the editor, but no file appears.
    if (port == "none") {
        QVERIFY(!QFile::exists(confPath()));
    } else {
        QCOMPARE(confFile().size(), Settings::Size);
        const Settings written = Settings::fromImage(confFile());
        QCOMPARE(written.portName, port);
        // The stored index is the entry's position in the box, for example 10 for the 018 row, as
        // boardChooserKeepsSelectionInMemory expects.
        QCOMPARE(written.boardListIndex, boardBox()->findText(entry));
        QCOMPARE(written.boardLine, toBytes(entry));
    }
}

void TestShellWindows::boardChooserCancelWritesNothing() {
    writeConfFile(settings("COM3", 10, "018 CO Valve Heater Board"));
    activate(m_app->mainWindow());
    const QByteArray before = confFile();
    QSignalSpy requested(m_app.get(), &StelvarApp::editorOpenRequested);
    openBoardChooser();
    selectBoard("253 Watchdog Board");
    click(m_app->boardChooser(), "cancelButton");
    QVERIFY(!m_app->boardChooser()->isVisible());
    QCOMPARE(requested.count(), 0);
    QCOMPARE(confFile(), before);
}

// After a scan the main window shows the boards found, in the rack and in the list; Enter on
// a ValveHeater board's row opens the ValveHeater editor on its address as the board chooser's
// OK does, and "Clear" brings the picture back.
void TestShellWindows::scanShowsTheInstrumentAndOpensABoard_data() {
    QTest::addColumn<QStringList>("simulator"); // stelvar-boardsim's options; empty: SIMULATOR
    QTest::addColumn<QStringList>("addresses");
    QStringList catalog;
    // The built-in simulator row expects every address from scanAddresses(false), formatted by
    // addressText, in scan order.
    for (const int a : scanAddresses(false))
        catalog << QString::fromLatin1(addressText(a));
    QTest::newRow("SIMULATOR") << QStringList{} << catalog;
    // The separate simulator answers only at 18, 97 and 253 and gives board 18 the serial V0018.
    // The list shows addresses zero-padded to three digits.
    QTest::newRow("stelvar-boardsim")
        << QStringList{"--boards", "18,97,253", "--serial", "18:V0018"}
        << QStringList{"018", "097", "253"};
}

void TestShellWindows::scanShowsTheInstrumentAndOpensABoard() {
    QFETCH(QStringList, simulator);
    QFETCH(QStringList, addresses);
    std::unique_ptr<test::BoardSimProcess> sim;
    QByteArray port = SimulatorPortName;
    if (!simulator.isEmpty()) {
        // The process lives until the test returns, and its device path replaces the built-in port
        // name in the settings.
        sim = std::make_unique<test::BoardSimProcess>(simulator);
        QVERIFY(sim->ok());
        port = sim->devicePath().toLocal8Bit();
    }
    simulatorBus().populateDefault();
    // The scope guard puts DefaultWireBaud back on every exit, so later tests see the usual bus
    // even if a check here fails.
    simulatorBus().setWireBaud(0);
    const auto restore = qScopeGuard([] { simulatorBus().setWireBaud(DefaultWireBaud); });
    // History goes under the temporary directory and is reset afterwards. The record for address
    // 18 is written first so that the scan's row can show it.
    setHistoryRoot(m_dir->filePath("history"));
    const auto noHistory = qScopeGuard([] { setHistoryRoot({}); });
    HistoryRecord written;
    written.time = QDateTime(QDate(2024, 5, 17), QTime(10, 22, 3));
    written.address = 18;
    // The serial matches what each simulator reports for board 18, and the row's serial column is
    // compared with it.
    written.serialNumber = simulator.isEmpty() ? "S0180" : "V0018";
    written.family = "ValveHeater";
    written.imageSuffix = "vfg";
    QString error;
    QVERIFY2(writeHistoryRecord(written, "image", {}, &error), qPrintable(error));

    // Index 1 and the System Sensor board in the file let the checks after Return show that the
    // stored board was changed to 018.
    writeConfFile(settings(port, 1, "000 System Sensor Board"));
    MainWindow* main = m_app->mainWindow();
    activate(main);
    main->findChild<QAction*>("scanAction")->trigger();
    // A full scan may take a while, so the check waits up to 30 s.
    QTRY_VERIFY_WITH_TIMEOUT(main->showsInstrument(), 30000);
    // With three boards the status must read, for example, "3 boards found in 1.2 s", with exactly
    // one decimal place.
    QVERIFY(QRegularExpression(
                QStringLiteral("^%1 boards found in \\d+\\.\\d s$").arg(addresses.size()))
                .match(main->jobStatusText())
                .hasMatch());
    InstrumentView* instrument = main->instrumentView();
    QCOMPARE(instrument->rack()->slotCount(), addresses.size());
    QTreeWidget* list = instrument->list();
    QStringList shown;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        shown << list->topLevelItem(i)->text(0);
    QCOMPARE(shown, addresses);
    // indexOf("018") finds the valve row's position in either row set.
    QTreeWidgetItem* valve = list->topLevelItem(int(addresses.indexOf("018")));
    QStringList row;
    // Column 0 holds the address, so the row text starts at column 1.
    for (int c = 1; c < list->columnCount(); ++c)
        row << valve->text(c);
    QCOMPARE(row, (QStringList{"CO Valve Heater Board", "ValveHeater",
                               QString::fromLatin1(written.serialNumber), "S",
                               "2024-05-17 10:22:03 Write all, success"}));

    QSignalSpy requested(m_app.get(), &StelvarApp::editorOpenRequested);
    list->setCurrentItem(valve);
    // Return on the current row requests the editor the way the chooser's OK does, and the
    // settings file then holds the opened board and its chooser index.
    QTest::keyClick(list, Qt::Key_Return);
    QCOMPARE(requested.count(), 1);
    FakeEditor* editor = fake(*m_app, Family::Valve);
    QVERIFY(editor->isVisible());
    QCOMPARE(editor->handedOver(), (BoardRef{Family::Valve, 18, -1, -1}));
    const Settings stored = Settings::fromImage(confFile());
    QCOMPARE(stored.portName, port);
    QCOMPARE(stored.boardLine, QByteArray("018 CO Valve Heater Board"));
    QCOMPARE(stored.boardListIndex, int(chooserEntries().indexOf("018 CO Valve Heater Board")));

    // Clear restores the background, empties the status and disables itself until another scan.
    main->findChild<QAction*>("clearAction")->trigger();
    QCOMPARE(main->centralWidget()->objectName(), QStringLiteral("background"));
    QCOMPARE(main->jobStatusText(), QString());
    QVERIFY(!main->findChild<QAction*>("clearAction")->isEnabled());
}

// A scan that finds no board, is cancelled, or cannot open the port leaves the picture; the
// status line says why.
void TestShellWindows::scanThatFindsNothing_data() {
    QTest::addColumn<bool>("cancel");
    QTest::addColumn<bool>("portThere");
    QTest::addColumn<QString>("status");
    QTest::addColumn<int>("messages"); // the link's, of a port that cannot be opened
    QTest::newRow("silent bus") << false << true << "No board answered" << 0;
    QTest::newRow("cancelled") << true << true << "Scan cancelled" << 0;
    QTest::newRow("no such port") << false << false << "Scan stopped" << 1;
}

void TestShellWindows::scanThatFindsNothing() {
    QFETCH(bool, cancel);
    QFETCH(bool, portThere);
    QFETCH(QString, status);
    QFETCH(int, messages);
    // The only board on the bus is silent, so a scan on a port that opens finds nothing.
    test::BoardSimProcess sim({"--boards", "17", "--silent", "17"});
    QVERIFY(sim.ok());
    // no-such-port is a path in the temporary directory that is never created, so opening the port
    // fails.
    writeConfFile(settings(portThere ? sim.devicePath().toLocal8Bit()
                                     : m_dir->filePath("no-such-port").toLocal8Bit()));
    MainWindow* main = m_app->mainWindow();
    activate(main);
    main->findChild<QAction*>("scanAction")->trigger();
    // Right after the trigger the job is still running and its progress widget is shown, so the
    // scan does not block the trigger call.
    QVERIFY(main->runningJob());
    QVERIFY(main->findChild<QWidget*>("jobProgress")->isVisibleTo(main));
    // Cancel is clicked while the job still runs.
    if (cancel)
        click(main, "jobCancel");
    QTRY_VERIFY_WITH_TIMEOUT(!main->runningJob(), 30000);
    QCOMPARE(main->jobStatusText(), status);
    QVERIFY(!main->showsInstrument());
    QCOMPARE(main->centralWidget()->objectName(), QStringLiteral("background"));
    QVERIFY(!main->findChild<QWidget*>("jobProgress")->isVisibleTo(main));
    // Only the failed port open reports a message through the scripted dialogs. The other two
    // cases report only on the status line.
    QCOMPARE(m_dialogs->messages.size(), messages);
}

void TestShellWindows::historyFolderIsChosenInTheMenu() {
    // The choice is the user's: kept in a configuration folder of the test's own.
    const QByteArray oldConfig = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_dir->filePath("config")));
    const auto restore = qScopeGuard([&] {
        qputenv("XDG_CONFIG_HOME", oldConfig);
        setFolderWriteCheck({});
    });
    QAction* choose = m_app->mainWindow()->findChild<QAction*>("historyFolderAction");
    QCOMPARE(historyRoot(), defaultHistoryRoot());

    const QString shared = m_dir->filePath("team/history");
    // folderAnswers queues the folder dialog's reply. The dialog must come preset with the default
    // root, as lastFolder shows.
    m_dialogs->folderAnswers.enqueue(shared);
    choose->trigger();
    QCOMPARE(m_dialogs->lastFolder.presetPath, defaultHistoryRoot());
    QCOMPARE(historyRoot(), shared);
    QCOMPARE(chosenHistoryFolder(), shared);

    // Cancel keeps the folder; one that cannot be written is refused with a message.
    choose->trigger();
    // The second trigger found no queued answer, which acts as cancel, so the root is unchanged.
    QCOMPARE(historyRoot(), shared);
    const QString readOnly = m_dir->filePath("read-only");
    // The check refuses only readOnly, so the folder need not really be read-only on disk.
    setFolderWriteCheck([readOnly](const QString& folder) { return folder != readOnly; });
    m_dialogs->folderAnswers.enqueue(readOnly);
    choose->trigger();
    QCOMPARE(m_dialogs->texts(), QStringList{"The folder " + QDir::toNativeSeparators(readOnly) +
                                             " cannot be written.\nThe service history stays in " +
                                             QDir::toNativeSeparators(shared) + "."});
    QCOMPARE(historyRoot(), shared);
}

void TestShellWindows::infoWindowTexts() {
    m_app->mainWindow()->findChild<QAction*>("infoAction")->trigger();
    InfoWindow* info = m_app->infoWindow();
    QVERIFY(info->isVisible());
    QCOMPARE(info->windowTitle(), QStringLiteral("Info"));
    const auto label = [&](const char* name) { return info->findChild<QLabel*>(name)->text(); };
    QCOMPARE(label("version"), QStringLiteral("1.003"));
    QCOMPARE(label("versionDate"), QStringLiteral("15.Nov 2018"));
    QCOMPARE(label("programName"), QStringLiteral("Stelvar"));
    QCOMPARE(label("versionCaption"), QStringLiteral("Vers:"));
    QCOMPARE(label("dateCaption"), QStringLiteral("Date:"));
    QVERIFY(label("settingsFile").endsWith(QLatin1String("Stelvar.cfg")));
    QVERIFY(info->findChild<QLabel*>("programName")->font().pointSizeF() >
            info->findChild<QLabel*>("versionCaption")->font().pointSizeF() * 2);
    // The history text lists one line per release, newest first, separated by newlines.
    QCOMPARE(info->findChild<QPlainTextEdit*>("history")->toPlainText().split('\n'),
             QStringList({"1.003 Added CaliControl", "1.002 New PID parameters for Keil",
                          "1.001 Corrected handling of COM ports", "1.000 First release"}));
    click(info, "closeButton");
    QVERIFY(!info->isVisible());
}

void TestShellWindows::programWithoutDisplayExplains() {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Removing all three variables leaves the program with no display to connect to.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(QLatin1String(name));
    QProcess program;
    program.setProcessEnvironment(env);
    // STELVAR_APP is the program's path, fixed when this test is compiled.
    program.start(QStringLiteral(STELVAR_APP), QStringList());
    QVERIFY(program.waitForFinished(60000));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    // Exit code 1 with this exact stderr line is the expected refusal, and a normal exit rules out
    // a crash.
    QCOMPARE(program.exitCode(), 1);
    QCOMPARE(program.readAllStandardError(),
             QByteArray("stelvar: no display available (set DISPLAY, or run with "
                        "QT_QPA_PLATFORM=offscreen)\n"));
}

// QTEST_MAIN creates the application object and runs the slots. Including the .moc file is needed
// because the Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(TestShellWindows)
#include "tst_shellwindows.moc"
