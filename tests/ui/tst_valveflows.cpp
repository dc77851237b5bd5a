// The ValveHeater editor in the program's flow: what the activation reads and keeps, the
// trace, a loaded set and the board chooser, the failures of the board's transfers, and a
// technician's whole session from the board chooser to the serial number.

#include "infowindow.h"
#include "link/scriptexport.h"
#include "sim/simport.h"
#include "valve/transfer.h"
#include "valvefixture.h"
#include "widgets/traceview.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace stelvar;
using namespace stelvar::valve;

class TestValveFlows : public test::ValveFixture {
    Q_OBJECT

private slots:
    void init() { startBench(); }
    void cleanup() { stopBench(); }

    void revisionAfterTheRead_data();
    void revisionAfterTheRead();
    void traceKeepsFiveLines();
    void loadedSetSurvivesAReturn();
    void returnKeepsTheAddress();
    void failuresAreReported_data();
    void failuresAreReported();
    void endToEndThroughTheShell();
};

void TestValveFlows::revisionAfterTheRead_data() {
    QTest::addColumn<int>("address");
    QTest::addColumn<QByteArray>("board"); // serial of a board telling no revision; empty:
                                           // the usual board; "-": none
    QTest::addColumn<char>("revision");
    QTest::addColumn<QString>("listed");
    QTest::addColumn<QString>("serial");
    QTest::addColumn<QStringList>("messages");
    QTest::newRow("the board tells E") << 30 << QByteArray() << 'E' << "E"
                                       << "S0300" << QStringList();
    // A letter beyond the list is added to it for this board, and shown.
    QTest::newRow("the board tells Q, not in the list") << 16 << QByteArray() << 'Q' << "Q"
                                                        << "S0160" << QStringList();
    QTest::newRow("no revision, a number") << 16 << QByteArray("12345") << 'B' << "B"
                                           << "12345" << QStringList();
    QTest::newRow("no revision, letters") << 16 << QByteArray("S0160") << 'C' << "C"
                                          << "S0160" << QStringList();
    QTest::newRow("no board") << 16 << QByteArray("-") << 'C' << "C"
                              << "-----" << QStringList{"Failed to read serial number"};
}

void TestValveFlows::revisionAfterTheRead() {
    QFETCH(int, address);
    QFETCH(QByteArray, board);
    QFETCH(char, revision);
    QFETCH(QString, listed);
    QFETCH(QString, serial);
    QFETCH(QStringList, messages);

    if (board == "-")
        simulatorBus().removeBoard(address);
    else if (!board.isEmpty())
        simulatorBus().addBoard(address, board, '\0');
    ValveEditor* w = open(address);
    QVERIFY(w);
    QCOMPARE(w->model().revision, revision);
    auto* list = child<QComboBox>("revisionList");
    QCOMPARE(list->currentText(), listed);
    QCOMPARE(edit("serialNumberEdit")->text(), serial);
    QCOMPARE(dialogs().texts(), messages);
    QStringList items;
    for (int i = 0; i < list->count(); ++i)
        items << list->itemText(i);
    QStringList expected = revisionItems();
    if (!expected.contains(listed))
        expected << listed;
    QCOMPARE(items, expected);
}

void TestValveFlows::traceKeepsFiveLines() {
    auto* trace = child<TraceView>("trace");
    QCOMPARE(trace->toPlainText(), QStringLiteral("RS232"));
    ValveEditor* w = open(16);
    QVERIFY(w);
    // The two reads of the serial number follow the first line.
    QCOMPARE(trace->lines().size(), 3);
    QCOMPARE(trace->lines().first(), QStringLiteral("RS232"));
    QVERIFY(trace->lines()[1].startsWith(QStringLiteral("out: CR016 F 00000 4")));
    // A write keeps the five newest lines, the closing command last.
    QVERIFY(click("writeButton"));
    QCOMPARE(trace->lines().size(), 5);
    QVERIFY(trace->lines().last().startsWith(QStringLiteral("out: RL016")));
    QCOMPARE(trace->toPlainText(), trace->lines().join('\n'));
    // Coming back to the window adds the reads to the trace; it is not cleared.
    QVERIFY(activate(app().infoWindow()));
    QVERIFY(activate(w));
    QVERIFY(settle());
    QCOMPARE(trace->lines().size(), 5);
    QVERIFY(trace->lines()[2].startsWith(QStringLiteral("out: RL016")));
}

void TestValveFlows::loadedSetSurvivesAReturn() {
    ValveEditor* w = open(31);
    QVERIFY(w);
    // A set from a file that never had a serial number.
    ValveModel file;
    file.set = defaultParameterSet();
    file.set.SN.clear();
    file.set.HeatSet[30].SetTemp = 21.5f;
    const QString path = QDir(m_bench->dir()).filePath("pump.vfg");
    QVERIFY(saveParameterSet(file, path).ok());
    dialogs().openAnswers.enqueue(path);
    QVERIFY(click("loadButton"));
    QCOMPARE(dialogs().lastOpen.filter, QStringLiteral("Konfigurationsdateien (*.vfg)|*.vfg"));
    QCOMPARE(dialogs().lastOpen.defaultSuffix, QStringLiteral("vfg"));
    QVERIFY(dialogs().lastOpen.presetPath.endsWith(QStringLiteral("/ValveHeater.vfg")));
    QCOMPARE(w->model().set, file.set);
    QCOMPARE(edit("setTempEdit")->text(), QStringLiteral("21.50"));
    QVERIFY(!child("defaultsMarker")->isVisible());

    // Coming back to the window keeps it.
    QVERIFY(activate(app().infoWindow()));
    QVERIFY(activate(w));
    QVERIFY(settle());
    QCOMPARE(w->model().set, file.set);
    QCOMPARE(edit("setTempEdit")->text(), QStringLiteral("21.50"));

    // A file too short loads nothing and says so.
    const QString shortFile = QDir(m_bench->dir()).filePath("short.vfg");
    QFile f(shortFile);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(100, '\1'));
    f.close();
    dialogs().openAnswers.enqueue(shortFile);
    QVERIFY(click("loadButton"));
    QCOMPARE(dialogs().texts(), QStringList{"Failed to read file " + shortFile +
                                            "\n100 bytes, a whole parameter file has 3600"});
    QCOMPARE(w->model().set, file.set);

    // The board chooser starts afresh with the defaults.
    choose(31);
    QVERIFY(QTest::qWaitForWindowActive(w));
    QVERIFY(settle());
    QCOMPARE(w->model().set, defaultParameterSet());
    QVERIFY(child("defaultsMarker")->isVisible());
    QCOMPARE(edit("setTempEdit")->text(), QStringLiteral("20.00"));
}

void TestValveFlows::returnKeepsTheAddress() {
    ValveEditor* w = open(17);
    QVERIFY(w);
    QVERIFY(type("stepMidEdit", "66")); // loop 2
    // A board the program has no editor for: the chooser's OK opens nothing, but the
    // settings now name its line.
    choose(64);
    QCOMPARE(app().settings.boardLine, catalogLines().at(64));
    m_address = 17;
    simulatorBus().clearCommandLog();
    QVERIFY(activate(w));
    QVERIFY(settle());
    // The editor still works on the board at 17, with what the user did there.
    QCOMPARE(w->windowTitle(), QStringLiteral("ValveHeater Adress: 017"));
    QCOMPARE(commands(), QList<QByteArray>({"CR017 F 00000 4\r", "CR017 F 00004 4\r"}));
    QCOMPARE(w->model().set.HeatSet[2].StepMid, 66);
    QCOMPARE(child<QLabel>("soOutputsCommand")->text(), QStringLiteral("SO017 11111111"));
    QVERIFY(click("writeButton"));
    QCOMPARE(commands().size(), 2 + writeCommandCount());
    QVERIFY(simulatorBus().commandsTo(64).isEmpty());
    QVERIFY(dialogs().texts().isEmpty());
}

void TestValveFlows::failuresAreReported_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("scriptLines"); // -1: no script
    // The script is complete; only the closing command to the board fails.
    QTest::newRow("download to file") << "exportButton"
                                      << "fail writing to controller" << 256;
    QTest::newRow("serial number") << "serialWriteButton"
                                   << "fail writing SN to controller" << -1;
}

void TestValveFlows::failuresAreReported() {
    QFETCH(QString, button);
    QFETCH(QString, message);
    QFETCH(int, scriptLines);
    QDir::setCurrent(m_bench->dir());
    ValveEditor* w = open(16);
    QVERIFY(w);
    simulatorBus().removeBoard(16);
    QVERIFY(m_bench->click(w, qPrintable(button)));
    QCOMPARE(dialogs().texts(), QStringList{message});
    QFile script(scriptFileName("016"));
    QCOMPARE(script.exists(), scriptLines >= 0);
    if (scriptLines >= 0) {
        QVERIFY(script.open(QIODevice::ReadOnly));
        QCOMPARE(script.readAll().count("\r\n"), scriptLines);
    }
}

void TestValveFlows::endToEndThroughTheShell() {
    QDir::setCurrent(m_bench->dir());
    // The board chooser: "016 System Valve Heater Board".
    choose(16);
    ValveEditor* w = editor();
    QVERIFY(QTest::qWaitForWindowActive(w));
    QVERIFY(settle());
    QCOMPARE(w->windowTitle(), QStringLiteral("ValveHeater Adress: 016"));
    QCOMPARE(edit("serialNumberEdit")->text(), QStringLiteral("S0160"));

    // Loop 3 in delta mode: the fast band's top 5 above the set-point; KP 2500.
    selectLoop(3);
    clickBox("deltaModeBox");
    QVERIFY(type("fastHiDeltaEdit", "5"));
    QVERIFY(type("kpEdit", "2500", "leave"));
    QCOMPARE(w->model().set.HeatSet[3].FastControlBorderHi, 55.0f);
    QCOMPARE(w->model().set.HeatSet[3].KP, 2500);

    // Write: the board's memory holds every loop, the closing command last.
    simulatorBus().clearCommandLog();
    QVERIFY(click("writeButton"));
    QVERIFY(dialogs().texts().isEmpty());
    QCOMPARE(commands().size(), 257);
    QCOMPARE(commands().last(), QByteArray("RL016\r"));
    const QByteArray memory = simulatorBus().memory(16);
    for (int loop = 0; loop < 32; ++loop) {
        const auto block = loopBlock(w->model().set.HeatSet[size_t(loop)]);
        QCOMPARE(memory.mid(512 + 32 * loop, 32),
                 QByteArray(reinterpret_cast<const char*>(block.data()), 32));
    }
    QCOMPARE(quint8(memory[512 + 96 + 26]), quint8(2500 % 256));
    QCOMPARE(quint8(memory[512 + 96 + 27]), quint8(2500 / 256));

    // Save, defaults, load.
    const QString file = QDir(m_bench->dir()).filePath("board16.vfg");
    dialogs().saveAnswers.enqueue(file);
    QVERIFY(click("saveButton"));
    QCOMPARE(QFileInfo(file).size(), 3600);
    const ParameterSet saved = w->model().set;
    QVERIFY(click("defaultsButton"));
    QCOMPARE(edit("fastHiEdit")->text(), QStringLiteral("60.00"));
    dialogs().openAnswers.enqueue(file);
    QVERIFY(click("loadButton"));
    QCOMPARE(w->model().set, saved);
    QCOMPARE(edit("fastHiEdit")->text(), QStringLiteral("55.00"));
    QVERIFY(!child("defaultsMarker")->isVisible());

    // Download to file: the 256 writes into Board_016.conf, only "RL" to the board.
    simulatorBus().clearCommandLog();
    QVERIFY(click("exportButton"));
    QVERIFY(dialogs().texts().isEmpty());
    QFile script(QDir(m_bench->dir()).filePath("Board_016.conf"));
    QVERIFY(script.open(QIODevice::ReadOnly));
    QByteArray expected;
    for (const QByteArray& c : parameterWriteCommands(saved, "016"))
        expected += c + "\r\n";
    QCOMPARE(script.readAll(), expected);
    QCOMPARE(commands(), QList<QByteArray>{"RL016\r"});

    // Serial number 42 with revision D.
    QVERIFY(type("serialNumberEdit", "42"));
    auto* list = child<QComboBox>("revisionList");
    list->setCurrentIndex(list->findText("D"));
    emit list->activated(list->currentIndex());
    QVERIFY(click("serialWriteButton"));
    QVERIFY(dialogs().texts().isEmpty());
    QCOMPARE(simulatorBus().memory(16).left(6), QByteArray("00042D"));
    // The next activation reads them back.
    QVERIFY(activate(app().infoWindow()));
    QVERIFY(activate(w));
    QVERIFY(settle());
    QCOMPARE(edit("serialNumberEdit")->text(), QStringLiteral("00042"));
    QCOMPARE(w->model().revision, 'D');
    QCOMPARE(w->model().set.HeatSet, saved.HeatSet);
}

QTEST_MAIN(TestValveFlows)
#include "tst_valveflows.moc"
