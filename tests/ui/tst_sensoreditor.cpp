// The SensorInterface editor's window on real widgets, opened through the shell: what an
// activation shows, how the channel fields, the range list, the selectors and the outputs are
// taken, the serial number after a failed read, where the defaults come from, and a
// technician's whole session with a sensor board.

#include "bytes.h"
#include "editorfixture.h"
#include "editors/sensoreditor.h"
#include "infowindow.h"
#include "link/scriptexport.h"
#include "sensor/rules.h"
#include "sensor/transfer.h"
#include "settings.h"
#include "widgets/outputpanel.h"
#include "widgets/selector.h"
#include "widgets/traceview.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <memory>

using namespace stelvar;
using namespace stelvar::sensor;
using test::EditorBench;

class TestSensorEditor : public test::EditorFixture<SensorEditor, Family::Sensor, 0> {
    Q_OBJECT

private slots:
    void init() { startBench(); }
    void cleanup() { stopBench(); }

    void activationShowsTheBoardsEntry_data();
    void activationShowsTheBoardsEntry();
    void fixedCaptionsAndSize();
    void channelFieldsAreTaken_data();
    void channelFieldsAreTaken();
    void rangeListAndARangeFromAFile();
    void arrowsWrapAndTakeTheShownChannel_data();
    void arrowsWrapAndTakeTheShownChannel();
    void outputsMakeTheCommand_data();
    void outputsMakeTheCommand();
    void failedSerialReadIsNoSerialNumber();
    void defaultsOnlyFromTheChooser();
    void sessionWithASensorBoard();

private:
    // Back from another window: a real activation.
    [[nodiscard]] bool reactivate() {
        return EditorBench::activate(m_bench->app().infoWindow()) &&
               EditorBench::activate(editor()) && m_bench->settle();
    }
    // The board chooser's OK for the board at address, as the user gives it.
    [[nodiscard]] bool chooseBoard(int address) {
        // The main window reads the settings file when it is activated.
        writeSettingsFile(app().settings);
        choose(address);
        return QTest::qWaitForWindowActive(editor()) && settle();
    }
    // The grid as the user reads it, one line a row with the cells joined by "|".
    QStringList gridRows() const {
        auto* grid = child<QTableWidget>("entryGrid");
        QStringList rows;
        QStringList header;
        for (int c = 0; c < grid->columnCount(); ++c)
            header << grid->horizontalHeaderItem(c)->text();
        rows << header.join('|');
        for (int r = 0; r < grid->rowCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < grid->columnCount(); ++c)
                cells << grid->item(r, c)->text();
            rows << cells.join('|');
        }
        return rows;
    }
    static QStringList gridOf(const Entry& entry) {
        QStringList rows;
        for (int r = 0; r < GridRows; ++r) {
            QStringList cells;
            for (int c = 0; c < GridColumns; ++c)
                cells << gridCell(entry, r, c);
            rows << cells.join('|');
        }
        return rows;
    }
    // The window shows channel c of entry k of the model.
    void showsChannel(int k, int c) const {
        const SensorModel& m = editor()->model();
        QCOMPARE(m.entry, k);
        QCOMPARE(m.channel, c);
        const AnalogChannel& a = m.channelAt(k, c);
        QCOMPARE(child<QLabel>("entryNumber")->text(), QString::number(k));
        QCOMPARE(child<Selector>("entrySelector")->value(), k);
        QCOMPARE(child<QLabel>("entryCaption")->text(), entryCaption(k));
        QCOMPARE(child<QLabel>("channelNumber")->text(), QString::number(c));
        QCOMPARE(child<Selector>("channelSelector")->value(), c);
        QCOMPARE(child<QLabel>("channelName")->text(), fromBytes(a.Name));
        QCOMPARE(edit("nameEdit")->text(), fromBytes(a.Name));
        QCOMPARE(edit("sfEdit")->text(), QString::number(a.SF));
        QCOMPARE(edit("averageEdit")->text(), QString::number(a.Average));
        QCOMPARE(child<QComboBox>("rangeList")->currentIndex(), rangeListIndex(a.Range));
        QCOMPARE(gridRows(), gridOf(m.currentEntry()));
    }
};

void TestSensorEditor::activationShowsTheBoardsEntry_data() {
    QTest::addColumn<int>("address");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("entryCaption");
    QTest::addColumn<QString>("channel1");
    QTest::newRow("CO board") << 2 << "Sensor Interface Adress: 002"
                              << "for 002 CO Sensor Board"
                              << "CO Meas";
    QTest::newRow("system board") << 0 << "Sensor Interface Adress: 000"
                                  << "for 000 System Sensor Board"
                                  << "Flow";
    QTest::newRow("H2S board, nothing named on channel 1") << 6 << "Sensor Interface Adress: 006"
                                                           << "for 006 H2S Sensor Board"
                                                           << "Analog In 1 not used";
}

void TestSensorEditor::activationShowsTheBoardsEntry() {
    QFETCH(int, address);
    QFETCH(QString, caption);
    QFETCH(QString, entryCaption);
    QFETCH(QString, channel1);
    SensorEditor* w = open(address);
    QVERIFY(w);
    QCOMPARE(w->windowTitle(), caption);
    QCOMPARE(child<QLabel>("entryCaption")->text(), entryCaption);
    QCOMPARE(edit("nameEdit")->text(), channel1);
    showsChannel(address, 1);
    QCOMPARE(edit("serialNumberEdit")->text(), fromBytes(SimBus::defaultSerial(address)));
    QVERIFY(w->model().holdsDefaults);
    QVERIFY(child("defaultsMarker")->isVisible());
    // The trace: its first line, then the two reads of the serial number.
    const QStringList trace = child<TraceView>("trace")->lines();
    QCOMPARE(trace.size(), 3);
    QCOMPARE(trace.first(), QStringLiteral("RS232"));
    QVERIFY(dialogs().texts().isEmpty());
}

void TestSensorEditor::fixedCaptionsAndSize() {
    SensorEditor* w = open(2);
    QVERIFY(w);
    // The design's height; wider than the design's width where the range list needs it to
    // show its longest text whole ("... in Unipolar Mode").
    QCOMPARE(w->height(), SensorEditor::DesignHeight);
    QVERIFY(w->width() >= SensorEditor::DesignWidth);
    // Nothing is cut off at that size.
    QVERIFY(w->minimumSizeHint().width() <= w->width());
    QVERIFY(w->minimumSizeHint().height() <= w->height());
    // It opens centred over the main window.
    const QPoint offCentre =
        w->frameGeometry().center() - m_bench->app().mainWindow()->frameGeometry().center();
    QVERIFY2(offCentre.manhattanLength() <= 2, qPrintable(QString::number(offCentre.x())));

    const std::pair<const char*, const char*> buttons[] = {
        {"defaultsButton", "Set Default"},
        {"loadButton", "load from file"},
        {"saveButton", "save to file"},
        {"readButton", "read from controller"},
        {"writeButton", "write to controller"},
        {"exportButton", "Download to file"},
        {"closeButton", "close"},
        {"serialWriteButton", "write SN to controller"},
        {"outputsSend", "send SO Command"},
    };
    for (const auto& [name, caption] : buttons)
        QCOMPARE(child<QPushButton>(name)->text(), QLatin1String(caption));
    // The outputs from the top: 8 down to 1.
    QStringList boxes;
    int above = -1;
    for (int k = 8; k >= 1; --k) {
        auto* box = child<QCheckBox>(qPrintable(QStringLiteral("output%1").arg(k)));
        QVERIFY(box->y() > above);
        above = box->y();
        boxes << box->text();
    }
    QCOMPARE(boxes, (QStringList{"Output 8", "Output 7", "Output 6", "Output 5", "Output 4",
                                 "Output 3", "Output 2", "Output 1"}));
    auto* ranges = child<QComboBox>("rangeList");
    QCOMPARE(ranges->count(), RangeCount);
    QCOMPARE(ranges->itemText(3), QStringLiteral("3 +/- 160 mV 0 - 160 mV in Unipolar Mode"));
    auto* grid = child<QTableWidget>("entryGrid");
    QCOMPARE(grid->columnCount(), GridColumns);
    QCOMPARE(grid->rowCount(), ChannelCount);
    QCOMPARE(grid->columnWidth(1), GridColumnWidths[1]);
    QCOMPARE(grid->editTriggers(), QAbstractItemView::NoEditTriggers);
}

void TestSensorEditor::channelFieldsAreTaken_data() {
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("how"); // "enter" or "leave"
    QTest::addColumn<int>("sf");      // then stored for channel 1 of entry 2
    QTest::addColumn<int>("average");
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QString>("message");

    // Channel 1 of entry 2 starts as "CO Meas", SF 200, Average 10.
    const QString sfRange = "wrong input\nSF Value: 0 to 255";
    const QString averageRange = "wrong input\nAverages: 0 to 10";
    QTest::newRow("SF 300") << "sfEdit"
                            << "300"
                            << "enter" << 200 << 10 << QByteArray("CO Meas") << sfRange;
    QTest::newRow("SF when left") << "sfEdit"
                                  << "64"
                                  << "leave" << 64 << 10 << QByteArray("CO Meas") << "";
    QTest::newRow("Average 15") << "averageEdit"
                                << "15"
                                << "enter" << 200 << 10 << QByteArray("CO Meas") << averageRange;
    QTest::newRow("Average -4") << "averageEdit"
                                << "-4"
                                << "leave" << 200 << 10 << QByteArray("CO Meas") << averageRange;
    QTest::newRow("Average 0") << "averageEdit"
                               << "0"
                               << "leave" << 200 << 0 << QByteArray("CO Meas") << "";
    QTest::newRow("SF no number") << "sfEdit"
                                  << "2x"
                                  << "enter" << 200 << 10 << QByteArray("CO Meas") << sfRange;
    QTest::newRow("Average in words")
        << "averageEdit"
        << "ten"
        << "leave" << 200 << 10 << QByteArray("CO Meas") << averageRange;
    QTest::newRow("name in 8 bits")
        << "nameEdit" << QString::fromUtf8("Cell 40°C") << "enter" << 200 << 10
        << QByteArray("Cell 40\xB0"
                      "C")
        << "";
}

void TestSensorEditor::channelFieldsAreTaken() {
    QFETCH(QString, edit);
    QFETCH(QString, typed);
    QFETCH(QString, how);
    QFETCH(int, sf);
    QFETCH(int, average);
    QFETCH(QByteArray, name);
    QFETCH(QString, message);

    SensorEditor* w = open(2);
    QVERIFY(w);
    QVERIFY(type(qPrintable(edit), typed, how));
    const AnalogChannel& a = w->model().channelAt(2, 1);
    QCOMPARE(a.SF, sf);
    QCOMPARE(a.Average, average);
    QCOMPARE(a.Name, name);
    QCOMPARE(a.Range, 7);
    QCOMPARE(dialogs().texts(), message.isEmpty() ? QStringList() : QStringList{message});
    // The fields, the labels and the grid show what is stored; a rejected text is gone.
    showsChannel(2, 1);
    QVERIFY(!w->model().holdsDefaults);
    QVERIFY(!child("defaultsMarker")->isVisible());
    // The serial number field is taken along: the board's number stays as it was read.
    QCOMPARE(w->model().boardSerial, SimBus::defaultSerial(2));
    QCOMPARE(w->model().set.SN, SimBus::defaultSerial(2));
}

void TestSensorEditor::rangeListAndARangeFromAFile() {
    SensorEditor* w = open(2);
    QVERIFY(w);
    auto* ranges = child<QComboBox>("rangeList");
    ranges->setCurrentIndex(3);
    emit ranges->activated(3);
    QCOMPARE(w->model().channelAt(2, 1).Range, 3);
    QCOMPARE(gridRows().at(1), QStringLiteral("1|CO Meas|3|200|10"));

    // A file brings Range 9 for channel 1 of entry 2: no item is selected, and taking the
    // other fields keeps it.
    ParameterSet set = defaultParameterSet();
    set.AnalogSet[2][0].Range = 9;
    const QString path = QDir(m_bench->dir()).filePath("range9.sfg");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(set.toImage());
    file.close();
    dialogs().openAnswers.enqueue(path);
    QVERIFY(click("loadButton"));
    QCOMPARE(ranges->currentIndex(), -1);
    QVERIFY(type("sfEdit", "100"));
    QCOMPARE(w->model().channelAt(2, 1).Range, 9);
    QCOMPARE(w->model().channelAt(2, 1).SF, 100);
    QCOMPARE(ranges->currentIndex(), -1);
    QCOMPARE(gridRows().at(1), QStringLiteral("1|CO Meas|9|100|10"));
    // Picking an item replaces it.
    ranges->setCurrentIndex(6);
    emit ranges->activated(6);
    QCOMPARE(w->model().channelAt(2, 1).Range, 6);
    QVERIFY(dialogs().texts().isEmpty());
}

void TestSensorEditor::arrowsWrapAndTakeTheShownChannel_data() {
    QTest::addColumn<QString>("selector");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("presses");
    QTest::addColumn<int>("entry"); // shown afterwards
    QTest::addColumn<int>("channel");
    // The CO board's entry 2, channel 1 is shown at first.
    QTest::newRow("entry up") << "entrySelector" << int(Qt::Key_Up) << 1 << 3 << 1;
    QTest::newRow("entry 15 up is 0") << "entrySelector" << int(Qt::Key_Up) << 14 << 0 << 1;
    QTest::newRow("entry 0 down is 15") << "entrySelector" << int(Qt::Key_Down) << 3 << 15 << 1;
    QTest::newRow("channel 8 up is 1") << "channelSelector" << int(Qt::Key_Up) << 8 << 2 << 1;
    QTest::newRow("channel 1 down is 8") << "channelSelector" << int(Qt::Key_Down) << 1 << 2 << 8;
}

void TestSensorEditor::arrowsWrapAndTakeTheShownChannel() {
    QFETCH(QString, selector);
    QFETCH(int, key);
    QFETCH(int, presses);
    QFETCH(int, entry);
    QFETCH(int, channel);
    SensorEditor* w = open(2);
    QVERIFY(w);
    // Typed, not yet taken: the focus is still in the field when the arrows are used.
    QVERIFY(type("sfEdit", "77", "keys"));
    QVERIFY(type("nameEdit", "CO Meas new", "keys"));
    auto* arrows = child<Selector>(qPrintable(selector));
    for (int i = 0; i < presses; ++i)
        QTest::keyClick(arrows, Qt::Key(key));
    showsChannel(entry, channel);
    // What was typed went to the channel shown before, not to the one shown now.
    const AnalogChannel& taken = w->model().channelAt(2, 1);
    QCOMPARE(taken.SF, 77);
    QCOMPARE(taken.Name, QByteArray("CO Meas new"));
    AnalogChannel untouched = defaultParameterSet().AnalogSet[size_t(entry)][size_t(channel - 1)];
    if (entry != 2 || channel != 1)
        QCOMPARE(w->model().channelAt(entry, channel), untouched);
    QVERIFY(dialogs().texts().isEmpty());
}

void TestSensorEditor::outputsMakeTheCommand_data() {
    QTest::addColumn<QList<int>>("ticked");
    QTest::addColumn<QByteArray>("command");
    QTest::newRow("only Output 1") << QList<int>{1} << QByteArray("SO002 00000001\r");
    QTest::newRow("Output 8 and 2") << QList<int>{8, 2} << QByteArray("SO002 10000010\r");
    QTest::newRow("ticked and unticked") << QList<int>{3, 3} << QByteArray("SO002 00000000\r");
}

void TestSensorEditor::outputsMakeTheCommand() {
    QFETCH(QList<int>, ticked);
    QFETCH(QByteArray, command);
    SensorEditor* w = open(2);
    QVERIFY(w);
    for (int k : ticked)
        QTest::mouseClick(child<QCheckBox>(qPrintable(QStringLiteral("output%1").arg(k))),
                          Qt::LeftButton);
    QCOMPARE(child<QLabel>("outputsCommand")->text(), fromBytes(command.chopped(1)));
    QVERIFY(!w->model().holdsDefaults);
    QVERIFY(click("outputsSend"));
    QCOMPARE(commands().last(), command);
    // The answer shows in the trace only.
    QVERIFY(child<TraceView>("trace")->lines().last().startsWith(
        QStringLiteral("out: ") + fromBytes(command.chopped(1)) + QStringLiteral("<013> in: ")));
    QVERIFY(dialogs().texts().isEmpty());
}

void TestSensorEditor::failedSerialReadIsNoSerialNumber() {
    simulatorBus().removeBoard(2);
    SensorEditor* w = open(2);
    QVERIFY(w);
    QCOMPARE(dialogs().texts(), QStringList{"failed reading serial number"});
    QCOMPARE(edit("serialNumberEdit")->text(), QStringLiteral("-----"));
    // The technician edits a channel: "-----" does not become the serial number of the file.
    QVERIFY(type("sfEdit", "100"));
    QCOMPARE(w->model().channelAt(2, 1).SF, 100);
    QCOMPARE(w->model().set.SN, QByteArray("00000"));
    QCOMPARE(w->model().boardSerial, QByteArray("-----"));
    QCOMPARE(edit("serialNumberEdit")->text(), QStringLiteral("-----"));
    // A number typed is taken, into both.
    QVERIFY(type("serialNumberEdit", "42", "leave"));
    QCOMPARE(w->model().set.SN, QByteArray("00042"));
    QCOMPARE(w->model().boardSerial, QByteArray("00042"));
    QCOMPARE(edit("serialNumberEdit")->text(), QStringLiteral("00042"));
    QCOMPARE(dialogs().texts(), QStringList{"failed reading serial number"});
}

void TestSensorEditor::defaultsOnlyFromTheChooser() {
    SensorEditor* w = open(2);
    QVERIFY(w);
    // A file whose serial number is empty, and an edit on top of it.
    const QString path = QDir(m_bench->dir()).filePath("blank.sfg");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(ParameterSet::Size, '\0'));
    file.close();
    dialogs().openAnswers.enqueue(path);
    QVERIFY(click("loadButton"));
    QVERIFY(w->model().set.SN.isEmpty());
    QVERIFY(type("sfEdit", "5"));
    QTest::keyClick(child<Selector>("entrySelector"), Qt::Key_Up);
    QCOMPARE(w->model().entry, 3);
    const ParameterSet edited = w->model().set;

    // Back from another window: the table stays, the entry follows the board again.
    QVERIFY(reactivate());
    QCOMPARE(w->model().set, edited);
    showsChannel(2, 1);
    QCOMPARE(edit("sfEdit")->text(), QStringLiteral("5"));

    // The board chooser opens the editor for the O3 board: its entry, and the defaults.
    QVERIFY(chooseBoard(3));
    QCOMPARE(w->windowTitle(), QStringLiteral("Sensor Interface Adress: 003"));
    QCOMPARE(w->model().set.AnalogSet, defaultParameterSet().AnalogSet);
    QVERIFY(w->model().holdsDefaults);
    showsChannel(3, 1);
    QCOMPARE(edit("nameEdit")->text(), QStringLiteral("Photo Out"));
    QCOMPARE(edit("serialNumberEdit")->text(), fromBytes(SimBus::defaultSerial(3)));
    QVERIFY(dialogs().texts().isEmpty());
}

void TestSensorEditor::sessionWithASensorBoard() {
    QDir::setCurrent(m_bench->dir()); // where "Download to file" writes
    QVERIFY(chooseBoard(2));
    SensorEditor* w = editor();
    QCOMPARE(w->windowTitle(), QStringLiteral("Sensor Interface Adress: 002"));

    // Channels of two entries: channel 3 of entry 2, channel 8 of entry 6.
    auto* channels = child<Selector>("channelSelector");
    auto* entries = child<Selector>("entrySelector");
    QTest::keyClick(channels, Qt::Key_Up);
    QTest::keyClick(channels, Qt::Key_Up);
    QVERIFY(type("sfEdit", "150"));
    QVERIFY(type("nameEdit", "CO Ref B", "leave"));
    for (int i = 0; i < 4; ++i)
        QTest::keyClick(entries, Qt::Key_Up);
    QTest::keyClick(channels, Qt::Key_Down);
    QTest::keyClick(channels, Qt::Key_Down);
    QTest::keyClick(channels, Qt::Key_Down);
    showsChannel(6, 8);
    QVERIFY(type("averageEdit", "7"));
    auto* ranges = child<QComboBox>("rangeList");
    ranges->setCurrentIndex(2);
    emit ranges->activated(2);
    QTest::mouseClick(child<QCheckBox>("output1"), Qt::LeftButton);

    // Write: the board's table holds the edits.
    simulatorBus().clearCommandLog();
    QVERIFY(click("writeButton"));
    QVERIFY(dialogs().texts().isEmpty());
    QCOMPARE(commands().size(), writeCommandCount());
    QCOMPARE(commands().last(), QByteArray("RL002\r"));
    const QByteArray memory = simulatorBus().memory(2);
    QCOMPARE(memory.mid(blockAddress(2, 0), 4), QByteArray("\xC8\xC8\x96\x20"));
    QCOMPARE(memory.mid(blockAddress(6, 3), 4), QByteArray("\7\7\7\2"));
    QCOMPARE(memory.mid(blockAddress(6, 5), 4), QByteArray("\1\1\1\7"));

    // Save, defaults, load.
    const QString path = QDir(m_bench->dir()).filePath("board2.sfg");
    dialogs().saveAnswers.enqueue(path);
    QVERIFY(click("saveButton"));
    QCOMPARE(dialogs().lastSave.filter, QStringLiteral("Konfigurationsdateien (*.sfg)|*.sfg"));
    QCOMPARE(QFileInfo(path).size(), qint64(ParameterSet::Size));
    const ParameterSet saved = w->model().set;
    QVERIFY(click("defaultsButton"));
    QVERIFY(child("defaultsMarker")->isVisible());
    QCOMPARE(w->model().channelAt(6, 8).Average, 1);
    QVERIFY(!child<QCheckBox>("output1")->isChecked());

    // Read from the board: the table written comes back into the window; names and outputs,
    // which the board does not keep, stay the editor's; the set is no longer the defaults.
    simulatorBus().clearCommandLog();
    QVERIFY(click("readButton"));
    QVERIFY(dialogs().texts().isEmpty());
    QCOMPARE(commands().size(), readCommandCount());
    QVERIFY(!child("defaultsMarker")->isVisible());
    QCOMPARE(w->model().channelAt(2, 3).SF, 150);
    QCOMPARE(w->model().channelAt(2, 3).Name, QByteArray("CO Ref"));
    QCOMPARE(w->model().channelAt(6, 8).Average, 7);
    QCOMPARE(w->model().channelAt(6, 8).Range, 2);
    QVERIFY(!child<QCheckBox>("output1")->isChecked());
    showsChannel(6, 8);

    dialogs().openAnswers.enqueue(path);
    QVERIFY(click("loadButton"));
    QCOMPARE(w->model().set, saved);
    QVERIFY(!child("defaultsMarker")->isVisible());
    QVERIFY(child<QCheckBox>("output1")->isChecked());
    showsChannel(6, 8);

    // Download to file: the table's 96 writes as lines, the closing command to the board.
    simulatorBus().clearCommandLog();
    QVERIFY(click("exportButton"));
    QFile script(scriptFileName("002"));
    QVERIFY(script.open(QIODevice::ReadOnly));
    QByteArray lines;
    for (const QByteArray& c : tableWriteCommands(saved, "002"))
        lines += c + "\r\n";
    QCOMPARE(script.readAll(), lines);
    QCOMPARE(commands(), QList<QByteArray>{"RL002\r"});

    // The serial number: typed, written, and read back at the next activation.
    QVERIFY(type("serialNumberEdit", "42"));
    QCOMPARE(edit("serialNumberEdit")->text(), QStringLiteral("00042"));
    QCOMPARE(w->model().set.SN, QByteArray("00042"));
    QVERIFY(click("serialWriteButton"));
    QCOMPARE(simulatorBus().memory(2).left(5), QByteArray("00042"));
    QVERIFY(reactivate());
    QCOMPARE(edit("serialNumberEdit")->text(), QStringLiteral("00042"));
    QVERIFY(dialogs().texts().isEmpty());
    // The trace keeps its five newest lines.
    QCOMPARE(child<TraceView>("trace")->lines().size(), 5);
}

QTEST_MAIN(TestSensorEditor)
#include "tst_sensoreditor.moc"
