// The port chooser on real widgets: the stored port, the choice, the ports as the system
// knows them, Refresh, a typed pseudo-terminal path and one that is not there, and where an
// installed program keeps its settings.

#include "shellbench.h"

using namespace stelvar;
using stelvar::test::ScriptedDialogs;

class TestPortChooser : public QObject, public ShellBench {
    Q_OBJECT

private slots:
    // initTestCase runs once before all test functions, while init and cleanup run around every
    // data row, so each row gets a fresh application from start() and is torn down by stop().
    void initTestCase() { dropOffscreenPlatformNotes(); }
    void init() { start(); }
    void cleanup() { stop(); }

    void portChooserPreselectsStoredPort_data();
    void portChooserPreselectsStoredPort();
    void portChooserStoresChoice_data();
    void portChooserStoresChoice();
    void portChooserLeavesSettingsWithoutChoice_data();
    void portChooserLeavesSettingsWithoutChoice();
    void portLabels_data();
    void portLabels();
    void portChooserShowsWhatTheSystemKnows();
    void refreshListsAPortPluggedInMeanwhile_data();
    void refreshListsAPortPluggedInMeanwhile();
    void typedPseudoTerminalIsStoredAndOpens();
    void installedProgramKeepsItsSettingsInTheUsersFolder();
};

// Columns: the port name held in the settings, the names the link reports on top of the system's
// ports, and the edit text the chooser must show once opened.
void TestPortChooser::portChooserPreselectsStoredPort_data() {
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<QStringList>("extra");
    QTest::addColumn<QString>("selected");
    // The stored COM3 is among the reported names, so it is selected as a list entry and
    // currentIndex is at least 0.
    QTest::newRow("present") << QByteArray("COM3") << QStringList{"COM4", "COM3"} << "COM3";
    // A port not listed (typed earlier, or an adapter unplugged) shows as typed.
    QTest::newRow("absent") << QByteArray("COM3") << QStringList{"COM4", "COM30"} << "COM3";
    // A path that is never listed only fills the edit text, so currentIndex stays -1.
    QTest::newRow("typed pseudo-terminal")
        << QByteArray("/dev/pts/77") << QStringList{"COM1"} << "/dev/pts/77";
    // The stored value "none" expects an empty edit text, and since "" is not among the extras the
    // index must also be -1.
    QTest::newRow("none stored") << QByteArray("none") << QStringList{"COM1"} << "";
    // Plain text order puts COM1, COM10, COM2, so COM10 sits between the other two, not last.
    QTest::newRow("sorted as text")
        << QByteArray("COM10") << QStringList{"COM2", "COM10", "COM1"} << "COM10";
}

void TestPortChooser::portChooserPreselectsStoredPort() {
    QFETCH(QByteArray, stored);
    QFETCH(QStringList, extra);
    QFETCH(QString, selected);
    // The reported names are set before the chooser opens, so its list must already hold them.
    m_app->linkThread().link().setExtraPortNames(extra);
    m_app->settings.portName = stored;
    // A stale entry from an earlier visit must not survive the refill.
    openPortChooser();
    // COM99 is typed after opening, yet the edit text checked below must be the stored port, so
    // activating the chooser must replace it.
    portBox()->setEditText("COM99");
    activate(m_app->portChooser());

    const QStringList listed = items(portBox());
    // Comparing the list with a std::sort copy of itself requires plain QString ordering, not
    // numeric order by port number.
    QStringList sorted = listed;
    std::sort(sorted.begin(), sorted.end());
    QCOMPARE(listed, sorted);
    // Every reported name must be present, but the list may hold more entries, such as SIMULATOR.
    for (const QString& name : extra)
        QVERIFY2(listed.contains(name), qPrintable(name));
    QCOMPARE(portBox()->currentText(), selected);
    // The index is valid exactly when the expected text is a listed name; in the "absent",
    // pseudo-terminal and "none stored" rows the text lives only in the line edit.
    QCOMPARE(portBox()->currentIndex() >= 0, extra.contains(selected));
}

void TestPortChooser::portChooserStoresChoice_data() {
    QTest::addColumn<QString>("choose"); // "pty": the path of a pseudo-terminal
    QTest::addColumn<bool>("typed");
    QTest::addColumn<bool>("enterKey");
    QTest::addColumn<QByteArray>("stored"); // empty: the typed path
    QTest::addColumn<QString>("message");   // empty: none
    // This path is longer than 30 characters, so both the stored name and the message use its
    // first 30 characters.
    const QString longPath = "/dev/serial/by-id/usb-FTDI_FT232R_A1B2C3-if00";
    const QString missing = "The port %1 does not exist. It is kept, for an adapter plugged in "
                            "later.";
    QTest::newRow("listed, OK") << "COM4" << false << false << QByteArray("COM4") << "";
    QTest::newRow("listed, Enter") << "COM4" << false << true << QByteArray("COM4") << "";
    // The "pty" rows leave stored empty, because the slave path is only known at run time; the
    // test body fills in both choose and stored.
    QTest::newRow("typed path") << "pty" << true << false << QByteArray() << "";
    QTest::newRow("typed path, Enter") << "pty" << true << true << QByteArray() << "";
    // A path that is not there is kept, for an adapter plugged in later, and said so.
    QTest::newRow("typed path that is not there")
        << "/dev/ttyNOPE42" << true << false << QByteArray("/dev/ttyNOPE42")
        << missing.arg("/dev/ttyNOPE42");
    QTest::newRow("typed path that is not there, Enter")
        << "/dev/ttyNOPE42" << true << true << QByteArray("/dev/ttyNOPE42")
        << missing.arg("/dev/ttyNOPE42");
    // The message quotes the cut path rather than the typed one, so the path is cut before the
    // dialog reports it.
    QTest::newRow("typed path cut to 30") << longPath << true << false << toBytes(longPath).left(30)
                                          << missing.arg(longPath.left(30));
}

void TestPortChooser::portChooserStoresChoice() {
    QFETCH(QString, choose);
    QFETCH(bool, typed);
    QFETCH(bool, enterKey);
    QFETCH(QByteArray, stored);
    QFETCH(QString, message);
    // A pseudo-terminal is created for every row, but it is only checked and used when choose is
    // "pty".
    test::PseudoTerminal pty;
    if (choose == "pty") {
        QVERIFY(pty.ok());
        choose = pty.slavePath();
        stored = toBytes(choose);
    }
    // The file stores COM3 and a board line, so the chooser opens on COM3, and the checks below
    // can show that storing a port keeps the board line.
    writeConfFile(settings("COM3", 5, "005 Part Sensor Board"));
    m_app->linkThread().link().setExtraPortNames({"COM3", "COM4"});
    activate(m_app->mainWindow());
    openPortChooser();
    QCOMPARE(portBox()->currentText(), QStringLiteral("COM3"));

    if (typed) {
        // selectAll makes the typed text replace COM3 instead of being appended to it.
        portBox()->lineEdit()->selectAll();
        QTest::keyClicks(portBox()->lineEdit(), choose);
    } else {
        portBox()->setCurrentIndex(portBox()->findText(choose));
    }
    // When typing, Enter goes to the line edit, where it lands in real use, and otherwise to the
    // dialog; either way it must close the dialog as OK does.
    if (enterKey)
        QTest::keyClick(typed ? static_cast<QWidget*>(portBox()->lineEdit()) : m_app->portChooser(),
                        Qt::Key_Return);
    else
        click(m_app->portChooser(), "okButton");

    QVERIFY(!m_app->portChooser()->isVisible());
    QCOMPARE(m_app->settings.portName, stored);
    const QByteArray file = confFile();
    // The file is always written as a full image of Settings::Size bytes, whatever the length of
    // the port name.
    QCOMPARE(file.size(), Settings::Size);
    const Settings written = Settings::fromImage(file);
    QCOMPARE(written.portName, stored);
    QCOMPARE(written.boardLine, QByteArray("005 Part Sensor Board"));
    // The title is the program name, five spaces, then the stored port.
    QCOMPARE(m_app->mainWindow()->windowTitle(),
             QStringLiteral("Stelvar     ") + fromBytes(stored));
    // Existing ports raise no dialog; a missing one raises exactly one Information message.
    QCOMPARE(m_dialogs->texts(), message.isEmpty() ? QStringList() : QStringList{message});
    if (!message.isEmpty())
        QCOMPARE(m_dialogs->messages.first().icon, MessageIcon::Information);
    // The status line says what to do next.
    QCOMPARE(m_app->mainWindow()->findChild<QLabel*>("portStatus")->text(),
             fromBytes(stored) + QStringLiteral(": closed \u2014 choose a board under "
                                                "Controller, or scan the bus under Instrument"));
    // Opened again, the chooser shows the port chosen, also a typed one.
    openPortChooser();
    QCOMPARE(portBox()->currentText(), fromBytes(stored));
}

void TestPortChooser::portChooserLeavesSettingsWithoutChoice_data() {
    QTest::addColumn<bool>("fileBefore");
    QTest::addColumn<QString>("how");
    // Each of the four ways out runs both with and without a settings file, giving eight rows.
    for (const bool fileBefore : {false, true}) {
        const char* file = fileBefore ? "with file, " : "no file, ";
        QTest::newRow(QByteArray(file).append("OK on no entry")) << fileBefore << "ok";
        QTest::newRow(QByteArray(file).append("OK on blanks")) << fileBefore << "blanks";
        QTest::newRow(QByteArray(file).append("Cancel")) << fileBefore << "cancel";
        QTest::newRow(QByteArray(file).append("Escape")) << fileBefore << "escape";
    }
}

void TestPortChooser::portChooserLeavesSettingsWithoutChoice() {
    QFETCH(bool, fileBefore);
    QFETCH(QString, how);
    // The stored port is not on the machine, so nothing is selected.
    if (fileBefore)
        writeConfFile(settings("COM9", 3, "003 O3 Sensor Board"));
    // COM9 from the file is not among COM1 and COM2, so the chooser opens with nothing selected.
    m_app->linkThread().link().setExtraPortNames({"COM1", "COM2"});
    MainWindow* main = m_app->mainWindow();
    activate(main);
    // The baseline is taken after activation, so anything written while starting up is not counted
    // as a change made by the chooser.
    const QByteArray fileAtStart = confFile();
    const QByteArray actCom = m_app->settings.portName;
    const QString title = main->windowTitle();

    openPortChooser();
    QCOMPARE(portBox()->currentIndex(), -1);
    if (how == "ok") {
        click(m_app->portChooser(), "okButton");
    } else if (how == "blanks") {
        // Three spaces count as no entry, just like an empty box.
        QTest::keyClicks(portBox()->lineEdit(), "   ");
        click(m_app->portChooser(), "okButton");
    } else if (how == "cancel") {
        // Cancel and Escape first pick COM2, so a real choice is seen to be thrown away.
        portBox()->setCurrentIndex(portBox()->findText("COM2"));
        click(m_app->portChooser(), "cancelButton");
    } else {
        portBox()->setCurrentIndex(portBox()->findText("COM2"));
        QTest::keyClick(m_app->portChooser(), Qt::Key_Escape);
    }

    QVERIFY(!m_app->portChooser()->isVisible());
    QCOMPARE(m_app->settings.portName, actCom);
    QCOMPARE(main->windowTitle(), title);
    // Leaving without a choice never creates a settings file where none existed.
    QCOMPARE(QFile::exists(confPath()), fileBefore);
    QCOMPARE(confFile(), fileAtStart);
}

void TestPortChooser::portLabels_data() {
    QTest::addColumn<PortEntry>("port");
    QTest::addColumn<QString>("label");
    // The label is the name, an em dash and the second field, with the third field in parentheses;
    // the rows below drop parts of it.
    QTest::newRow("product and maker")
        << PortEntry{"ttyUSB0", "FT232R USB UART", "FTDI"} << "ttyUSB0 — FT232R USB UART (FTDI)";
    // The third field appears in the second when case is ignored, so the parentheses are left out.
    QTest::newRow("maker named in the product")
        << PortEntry{"ttyUSB1", "FTDI FT232R", "ftdi"} << "ttyUSB1 — FTDI FT232R";
    // With the second field empty, the third stands alone without parentheses.
    QTest::newRow("maker only") << PortEntry{"ttyACM0", "", "Arduino (www.arduino.cc)"}
                                << "ttyACM0 — Arduino (www.arduino.cc)";
    QTest::newRow("product only") << PortEntry{"COM3", "USB Serial Port", ""}
                                  << "COM3 — USB Serial Port";
    // With both fields empty, the bare name is shown with no dash.
    QTest::newRow("nothing known") << PortEntry{"ttyS0", "", ""} << "ttyS0";
}

void TestPortChooser::portLabels() {
    QFETCH(PortEntry, port);
    QFETCH(QString, label);
    QCOMPARE(portLabel(port), label);
}

void TestPortChooser::portChooserShowsWhatTheSystemKnows() {
    // The lister replaces the system's port list with fixed entries, given out of order so that
    // sorting is tested.
    m_app->setPortLister([] {
        return QList<PortEntry>{{"ttyUSB0", "FT232R USB UART", "FTDI"},
                                {"ttyS0", "", ""},
                                {"ttyACM0", "", "Arduino (www.arduino.cc)"}};
    });
    writeConfFile(settings("ttyUSB0", 5, "005 Part Sensor Board"));
    activate(m_app->mainWindow());
    openPortChooser();
    // Sorted by the port's name; the extra names of the link come along without a text.
    QCOMPARE(items(portBox()), QStringList({"SIMULATOR", "ttyACM0 — Arduino (www.arduino.cc)",
                                            "ttyS0", "ttyUSB0 — FT232R USB UART (FTDI)"}));
    // The stored ttyUSB0 is matched by name even though the item text is the full label.
    QCOMPARE(portBox()->currentText(), QStringLiteral("ttyUSB0 — FT232R USB UART (FTDI)"));

    // OK stores the name alone, as the link opens it.
    portBox()->setCurrentIndex(1);
    click(m_app->portChooser(), "okButton");
    QCOMPARE(m_app->settings.portName, QByteArray("ttyACM0"));
    QCOMPARE(Settings::fromImage(confFile()).portName, QByteArray("ttyACM0"));
    QCOMPARE(m_app->mainWindow()->windowTitle(), QStringLiteral("Stelvar     ttyACM0"));
}

void TestPortChooser::refreshListsAPortPluggedInMeanwhile_data() {
    QTest::addColumn<QString>("typed"); // empty: SIMULATOR picked from the list
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QByteArray>("stored");
    const QString adapter = "ttyUSB0 — FT232R USB UART (FTDI)";
    QTest::newRow("picked port stays picked") << ""
                                              << "SIMULATOR" << QByteArray("SIMULATOR");
    QTest::newRow("typed path stays typed") << "/dev/ttyV0"
                                            << "/dev/ttyV0" << QByteArray("/dev/ttyV0");
    QTest::newRow("typed name of the new port selects it")
        << "ttyUSB0" << adapter << QByteArray("ttyUSB0");
}

void TestPortChooser::refreshListsAPortPluggedInMeanwhile() {
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(QByteArray, stored);
    // machine is captured by reference, so the entry appended later is what the next Refresh
    // returns.
    QList<PortEntry> machine{{"ttyS0", "", ""}};
    m_app->setPortLister([&machine] { return machine; });
    openPortChooser();
    PortChooser* chooser = m_app->portChooser();
    // Before the adapter is plugged in, only SIMULATOR and ttyS0 are listed.
    QCOMPARE(items(portBox()), QStringList({"SIMULATOR", "ttyS0"}));
    if (typed.isEmpty()) {
        portBox()->setCurrentIndex(portBox()->findText("SIMULATOR"));
    } else {
        portBox()->lineEdit()->selectAll();
        QTest::keyClicks(portBox()->lineEdit(), typed);
    }

    // The adapter is plugged in while the chooser is open.
    machine.append({"ttyUSB0", "FT232R USB UART", "FTDI"});
    QCOMPARE(chooser->refreshButton()->text(), QStringLiteral("Refresh"));
    click(chooser, "refreshButton");
    // Refresh refills the list but keeps the dialog open.
    QVERIFY(chooser->isVisible());
    QCOMPARE(items(portBox()),
             QStringList({"SIMULATOR", "ttyS0", "ttyUSB0 — FT232R USB UART (FTDI)"}));
    // A picked entry stays picked and an unlisted typed path stays as text, while the typed name
    // ttyUSB0 now matches the new entry, so its full label is shown.
    QCOMPARE(portBox()->currentText(), shown);
    click(chooser, "okButton");
    // In every row only the bare name is stored, never the label.
    QCOMPARE(m_app->settings.portName, stored);
}

void TestPortChooser::typedPseudoTerminalIsStoredAndOpens() {
    test::PseudoTerminal pty;
    QVERIFY(pty.ok());
    openPortChooser();
    QVERIFY(items(portBox()).contains("SIMULATOR"));
    portBox()->lineEdit()->selectAll();
    QTest::keyClicks(portBox()->lineEdit(), pty.slavePath());
    // Refresh after typing must not drop the typed path.
    click(m_app->portChooser(), "refreshButton");
    click(m_app->portChooser(), "okButton");
    QCOMPARE(m_app->settings.portName, toBytes(pty.slavePath()));
    // The stored name is one the link opens.
    bool opened = false;
    // The job runs on the link thread; the port name is captured by value at start, and opened is
    // only read after the finished signal.
    LinkJob* open =
        m_app->linkThread().start([&opened, name = m_app->settings.portName](SerialLink& link) {
            opened = link.open(name) && link.isOpen();
            link.close();
            return Outcome::success();
        });
    QSignalSpy finished(open, &LinkJob::finished);
    // QSignalSpy::wait gives up after five seconds by default, and the test then fails.
    QVERIFY(finished.wait());
    QVERIFY(opened);
    // The path exists, so no message is shown.
    QVERIFY(m_dialogs->messages.isEmpty());
}

void TestPortChooser::installedProgramKeepsItsSettingsInTheUsersFolder() {
    // The program's folder cannot be written (as in /usr/bin) and holds an administrator's
    // default; the user's configuration folder is a temporary one.
    QTemporaryDir config;
    QVERIFY(config.isValid());
    // The old value is saved so the scope guard can put it back.
    const QByteArray oldConfig = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    // Every folder except the test folder counts as writable, so only the program's folder is
    // read-only.
    setFolderWriteCheck([this](const QString& folder) { return folder != m_dir->path(); });
    // The guard also runs when a QVERIFY returns early, so later tests see the normal write check
    // and environment.
    const auto restore = qScopeGuard([&] {
        setFolderWriteCheck({});
        qputenv("XDG_CONFIG_HOME", oldConfig);
    });
    const QString userFile = config.filePath("Stelvar/Stelvar.cfg");
    // This file in the program's folder plays the administrator's default.
    writeConfFile(settings("COM7", 10, "018 CO Valve Heater Board"));
    const QByteArray adminDefault = confFile();

    // A new application is built after the file and environment are in place, because it reads its
    // settings when it starts.
    m_app = std::make_unique<StelvarApp>(fakeEditors());
    m_app->linkThread().link().setExtraPortNames({"COM4", "COM7"});
    activate(m_app->mainWindow());
    // With a port stored, start-up leaves the chooser closed and the title shows COM7.
    QVERIFY(!m_app->portChooser()->isVisible());
    QCOMPARE(m_app->mainWindow()->windowTitle(), QStringLiteral("Stelvar     COM7"));
    const auto settingsShown = [this] {
        m_app->mainWindow()->findChild<QAction*>("infoAction")->trigger();
        const QString text = m_app->infoWindow()->findChild<QLabel*>("settingsFile")->text();
        m_app->infoWindow()->close();
        return text;
    };
    QCOMPARE(settingsShown(),
             "Settings: " + userFile + ", read from " + confPath() + " until changed");

    openPortChooser();
    portBox()->setCurrentIndex(portBox()->findText("COM4"));
    click(m_app->portChooser(), "okButton");
    // The default stays byte for byte as it was, and Hidden in the listing also catches any hidden
    // file left behind in the read-only folder.
    QCOMPARE(confFile(), adminDefault);
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden), QStringList{"Stelvar.cfg"});
    QFile written(userFile);
    QVERIFY(written.open(QIODevice::ReadOnly));
    const Settings user = Settings::fromImage(written.readAll());
    QCOMPARE(user.portName, QByteArray("COM4"));
    QCOMPARE(user.boardLine, QByteArray("018 CO Valve Heater Board"));
    // Once the user's file is written, only that file is named.
    QCOMPARE(settingsShown(), "Settings: " + userFile);

    // The next start remembers the port.
    m_app = std::make_unique<StelvarApp>(fakeEditors());
    activate(m_app->mainWindow());
    QVERIFY(!m_app->portChooser()->isVisible());
    QCOMPARE(m_app->mainWindow()->windowTitle(), QStringLiteral("Stelvar     COM4"));
}

QTEST_MAIN(TestPortChooser)
#include "tst_portchooser.moc"
