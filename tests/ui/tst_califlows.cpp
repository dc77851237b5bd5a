// The CaliControl editor in the program's flow: the address selector and the serial number of
// the board it names, the revision, the board operations and their messages, activation and
// the board chooser's hand-over, and a technician's whole session through the shell.

#include "boardchooser.h"
#include "cali/model.h"
#include "cali/rules.h"
#include "cali/transfer.h"
#include "califixture.h"
#include "infowindow.h"
#include "mainwindow.h"
#include "settings.h"
#include "widgets/selector.h"
#include "widgets/traceview.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

using namespace stelvar;
using namespace stelvar::cali;
using stelvar::test::CaliBoard;
using stelvar::test::EditorBench;
using stelvar::test::garbledAt;

class TestCaliFlows : public test::CaliFixture {
    Q_OBJECT

private slots:
    void init() { startBench(); }
    void cleanup() { stopBench(); }

    // Another address is another board: its serial number replaces the one shown, so that
    // "write SN+Rev" never gives one board's number to another.
    void addressSelectorReadsTheNewBoard() {
        CaliEditor* w = open();
        QVERIFY(w);
        QCOMPARE(child<QLineEdit>("serialNumberEdit")->text(), QStringLiteral("S0480"));
        auto* selector = child<Selector>("addressSelector");
        simulatorBus().clearCommandLog();
        selector->stepBy(-1); // 0 wraps to 15
        QCOMPARE(w->model().catalogNumber, 63);
        QCOMPARE(child<QLineEdit>("serialNumberEdit")->text(), QStringLiteral("-----"));
        QVERIFY(settle());
        QCOMPARE(child<QLineEdit>("addressEdit")->text(), QStringLiteral("15"));
        QCOMPARE(child<QLabel>("addressLabel")->text(), QStringLiteral("Address 063"));
        QCOMPARE(child<QLineEdit>("serialNumberEdit")->text(), QStringLiteral("S0630"));
        QCOMPARE(EditorBench::commandsTo(63),
                 (QList<QByteArray>{"CR063 F 00000 4\r", "CR063 F 00004 4\r"}));

        selector->stepBy(1); // 15 wraps to 0
        QVERIFY(settle());
        QCOMPARE(w->model().catalogNumber, 48);
        QCOMPARE(child<QLabel>("addressLabel")->text(), QStringLiteral("Address 048"));
        QCOMPARE(child<QLabel>("soPanelCommand")->text(), QStringLiteral("SO048 00000000"));

        // A board that does not answer: no number at all, and the read's message.
        simulatorBus().removeBoard(50);
        selector->stepBy(2);
        QVERIFY(settle());
        QCOMPARE(child<QLineEdit>("serialNumberEdit")->text(), QStringLiteral("-----"));
        QCOMPARE(texts(), QStringList{"fail reading serial number"});
        // The commands of the window now carry 050.
        simulatorBus().clearCommandLog();
        QVERIFY(m_bench->click(w, "soPanelSend"));
        QCOMPARE(simulatorBus().commandLog().last().text, QByteArray("SO050 00000000\r"));
    }

    void serialNumberAndRevision() {
        CaliEditor* w = open();
        QVERIFY(w);
        // The simulated board tells revision W, which the list does not hold.
        QCOMPARE(w->model().revision, 'W');
        auto* revisions = child<QComboBox>("revisionList");
        for (const char* letter : {"B", "C"}) {
            const int index = revisions->findText(QLatin1String(letter));
            revisions->setCurrentIndex(index);
            emit revisions->activated(index);
        }
        QCOMPARE(w->windowTitle(), QStringLiteral("Cali Setup B C"));
        QCOMPARE(w->model().revision, 'C');

        QVERIFY(type("serialNumberEdit", "123"));
        QCOMPARE(child<QLineEdit>("serialNumberEdit")->text(), QStringLiteral("00123"));
        simulatorBus().clearCommandLog();
        QVERIFY(m_bench->click(w, "serialWriteButton"));
        QCOMPARE(simulatorBus().memory(CaliBoard).left(8), QByteArray("00123C\0\0", 8));
        QCOMPARE(EditorBench::commandsTo(CaliBoard).last(), QByteArray("RL048\r"));
        QVERIFY(texts().isEmpty());
    }

    void temperatureCorrectionReset_data() {
        QTest::addColumn<bool>("answers");
        QTest::addColumn<QStringList>("messages");
        QTest::newRow("board answers") << true << QStringList{};
        QTest::newRow("board garbles its answers")
            << false << QStringList{"fail writing to controller"};
    }
    void temperatureCorrectionReset() {
        QFETCH(bool, answers);
        QFETCH(QStringList, messages);
        CaliEditor* w = open();
        QVERIFY(w);
        simulatorBus().writeMemory(CaliBoard, 96, QByteArray(32, '\x11'));
        simulatorBus().clearCommandLog();
        if (!answers)
            simulatorBus().setFaults(CaliBoard, garbledAt(2)); // the O of its OK
        QVERIFY(m_bench->click(w, "resetTCorrButton"));
        QCOMPARE(texts(), messages);
        if (!answers)
            return;
        const QList<QByteArray> sent = EditorBench::commandsTo(CaliBoard);
        QCOMPARE(sent.size(), temperatureResetCommandCount());
        QCOMPARE(sent.first(), QByteArray("CW048 F 00096 4 000 000 000 000\r"));
        QCOMPARE(sent.last(), QByteArray("RE048\r"));
        QCOMPARE(simulatorBus().memory(CaliBoard).mid(96, 32), QByteArray(32, '\0'));
    }

    // A read that fails says so with the family's text and keeps what was not read.
    void failedReadKeepsTheParameterSet() {
        CaliEditor* w = open();
        QVERIFY(w);
        const CaliParameters before = w->model().parameters;
        simulatorBus().setFaults(CaliBoard, garbledAt(10)); // the first byte field of each answer
        QVERIFY(m_bench->click(w, "readButton"));
        QCOMPARE(texts(), QStringList{"fail writing to controller"});
        QVERIFY(w->model().parameters == before);
    }

    // Every activation starts the trace afresh and reads the serial number again; a plain
    // return keeps the board and the parameter set, the chooser's hand-over changes the board
    // only.
    void activationAndHandOver() {
        CaliEditor* w = open();
        QVERIFY(w);
        auto* trace = child<TraceView>("trace");
        QCOMPARE(trace->lines(),
                 (QStringList{"MemoRS", trace->lines().at(1), trace->lines().at(2)}));
        QVERIFY(trace->lines().at(1).contains(QLatin1String("CR048 F 00000 4")));
        QVERIFY(m_bench->click(w, "writeButton"));
        QCOMPARE(trace->lines().size(), 11); // the newest lines only

        QVERIFY(typeInCell(child<QTableWidget>("loopGrid"), looprow::StepFast, 1, "77"));
        child<Selector>("addressSelector")->stepBy(1);
        QVERIFY(settle());
        QVERIFY(EditorBench::activate(m_bench->app().infoWindow()));
        simulatorBus().clearCommandLog();
        QVERIFY(EditorBench::activate(w));
        QVERIFY(settle());
        QCOMPARE(w->model().catalogNumber, 49);
        QCOMPARE(w->model().parameters.HeatSet[1].StepFast, 77);
        QCOMPARE(EditorBench::commandsTo(49),
                 (QList<QByteArray>{"CR049 F 00000 4\r", "CR049 F 00004 4\r"}));
        QCOMPARE(trace->lines().size(), 3);

        // The chooser hands board 53 over.
        QVERIFY(m_bench->open(53) == w);
        QCOMPARE(w->model().catalogNumber, 53);
        QCOMPARE(child<QLineEdit>("addressEdit")->text(), QStringLiteral("5"));
        QCOMPARE(child<QLineEdit>("serialNumberEdit")->text(), QStringLiteral("S0530"));
        QCOMPARE(w->model().parameters.HeatSet[1].StepFast, 77);
        QVERIFY(texts().isEmpty());
    }

    void endToEndThroughTheShell() {
        QDir::setCurrent(m_bench->dir()); // where "download to file" writes
        // The board chooser's line "050 CaliControl Board 3" and its OK.
        StelvarApp& app = m_bench->app();
        QVERIFY(writeSettingsFile(app.settings).ok()); // the port chosen before: "SIMULATOR"
        QVERIFY(EditorBench::activate(app.mainWindow()));
        StelvarApp::showWindow(app.boardChooser());
        BoardChooser* chooser = app.boardChooser();
        QTRY_VERIFY(chooser->isActiveWindow());
        const int entry = chooser->list()->findText("050 CaliControl Board 3");
        QVERIFY(entry > 0);
        chooser->list()->setCurrentIndex(entry);
        emit chooser->list()->activated(entry);
        chooser->okButton()->click();
        CaliEditor* w = editor();
        QVERIFY(QTest::qWaitForWindowActive(w));
        QVERIFY(settle());
        QCOMPARE(child<QLineEdit>("serialNumberEdit")->text(), QStringLiteral("S0500"));
        QCOMPARE(child<QLabel>("addressLabel")->text(), QStringLiteral("Address 050"));

        // Loop 4 in units as delta: a new target carries the borders, a delta moves one.
        auto* grid = child<QTableWidget>("loopGrid");
        QVERIFY(typeInCell(grid, looprow::Target, 4, "52"));
        QVERIFY(typeInCell(grid, looprow::FastControlHi, 4, "4"));
        // Each is kept as the value of the raw value the board gets, within a hundredth of
        // a degree on this thermistor.
        const ControlLoop& loop4 = w->model().parameters.HeatSet[4];
        QVERIFY(qAbs(loop4.SetTemp - 52.0f) < 0.005f);
        QVERIFY(qAbs(loop4.FastControlBorderHi - 56.0f) < 0.005f);
        QVERIFY(qAbs(loop4.FastControlBorderLo - 47.0f) < 0.005f);
        QCOMPARE(cell("loopGrid", looprow::FastControlLo, 4), QStringLiteral("-5.00"));

        // A set-point to the board.
        QVERIFY(type("uvpsSetPointEdit", "25"));
        simulatorBus().clearCommandLog();
        QVERIFY(m_bench->click(w, "uvpsSendButton"));
        QVERIFY(simulatorBus().commandsTo(50).first().startsWith("\x02SP050 3 064 000\x03"));

        // Write, then read back what the user changed since.
        QVERIFY(m_bench->click(w, "writeButton"));
        QCOMPARE(simulatorBus().commandsTo(50).size(), 1 + writeCommandCount());
        const CaliParameters written = w->model().parameters;
        QVERIFY(typeInCell(grid, looprow::StepFast, 4, "7"));
        QVERIFY(m_bench->click(w, "readButton"));
        const ControlLoop& back = w->model().parameters.HeatSet[4];
        QCOMPARE(back.StepFast, written.HeatSet[4].StepFast);
        QVERIFY(qAbs(back.SetTemp - 52.0f) < 0.005f);
        QVERIFY(qAbs(back.FastControlBorderHi - 56.0f) < 0.005f);
        QCOMPARE(cell("loopGrid", looprow::Target, 4), QStringLiteral("52.00"));

        // Save, defaults, load.
        const QString file = QDir(m_bench->dir()).filePath("board50.afg");
        m_bench->dialogs().saveAnswers.enqueue(file);
        QTest::mouseClick(child<QPushButton>("saveButton"), Qt::LeftButton);
        QCOMPARE(QFileInfo(file).size(), CaliParameters::Size);
        const CaliParameters saved = w->model().parameters;
        QTest::mouseClick(child<QPushButton>("defaultsButton"), Qt::LeftButton);
        QCOMPARE(cell("loopGrid", looprow::Target, 4), QStringLiteral("50.00"));
        m_bench->dialogs().openAnswers.enqueue(file);
        QTest::mouseClick(child<QPushButton>("loadButton"), Qt::LeftButton);
        QVERIFY(w->model().parameters == saved);
        QCOMPARE(cell("loopGrid", looprow::Target, 4), QStringLiteral("52.00"));

        // Download to file: the write's lines, the closing command to the board.
        simulatorBus().clearCommandLog();
        QVERIFY(m_bench->click(w, "exportButton"));
        QFile script(QDir(m_bench->dir()).filePath("Board_050.conf"));
        QVERIFY(script.open(QIODevice::ReadOnly));
        QCOMPARE(script.readAll().count('\n'), writeCommandCount() - 1);
        QCOMPARE(simulatorBus().commandsTo(50), QList<QByteArray>{"RE050\r"});

        // The serial number with a revision.
        QVERIFY(type("serialNumberEdit", "77001"));
        auto* revisions = child<QComboBox>("revisionList");
        revisions->setCurrentIndex(3);
        emit revisions->activated(3);
        QVERIFY(m_bench->click(w, "serialWriteButton"));
        QCOMPARE(simulatorBus().memory(50).left(6), QByteArray("77001D"));
        QCOMPARE(w->windowTitle(), QStringLiteral("Cali Setup D"));
        QVERIFY(texts().isEmpty());
    }
};

QTEST_MAIN(TestCaliFlows)
#include "tst_califlows.moc"
