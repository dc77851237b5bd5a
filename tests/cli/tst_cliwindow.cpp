// stelvar-cli next to the editor window: the script of the defaults is the window's
// "Download to file" after its activation, byte for byte, and needs no board; a write the
// read-back finds wrong is a failure in the editor's History; the README's round trip:
// back up a board, change one field in the editor, write it back, see the difference;
// and a board changed from the command line behind the editor's back, seen in Compare
// and read into the window.

#include "clibench.h"
#include "editorbench.h"
#include "editors/valveeditor.h"
#include "infowindow.h"
#include "link/encodings.h"
#include "link/scriptexport.h"
#include "quietoffscreen.h"
#include "widgets/comparewindow.h"
#include "widgets/historywindow.h"
#include "widgets/overviewgrid.h"

#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QTabWidget>
#include <QTableWidget>

using namespace stelvar;
using test::CliBench;
using test::EditorBench;

namespace {

QByteArray contents(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)");
}

// The rows of the Compare grid whose cell in column col is highlighted, by their field text.
QStringList highlightedRows(const QTableWidget* grid, int col) {
    QStringList out;
    for (int row = 0; row < grid->rowCount(); ++row)
        if (grid->item(row, col)->background().style() != Qt::NoBrush)
            out << grid->item(row, 0)->text();
    return out;
}

} // namespace

class TestCliWindow : public QObject {
    Q_OBJECT

private slots:
    // The version the package carries, which "Info" shows.
    void versionIsWhatInfoShows() {
        const test::CliRun r = CliBench::run({"--version"});
        QCOMPARE(r.code, 0);
        QCOMPARE(r.out, QStringLiteral("stelvar-cli %1\n").arg(QLatin1String(Version)));
        QCOMPARE(r.err, QString());
        QVERIFY(CliBench::run({"--help"}).out.contains("stelvar-cli --version"));
    }

    void initTestCase() { dropOffscreenPlatformNotes(); }

    void exportIsTheWindowsDownloadToFile_data() {
        QTest::addColumn<int>("address");
        QTest::newRow("SensorInterface2 family (ValveHeater2)") << 97;
        QTest::newRow("SensorInterface2 family (ValveHeater3)") << 33;
        QTest::newRow("SensorInterface2 family (Photometer)") << 121;
        QTest::newRow("ValveHeater") << 16;
        QTest::newRow("SensorInterface") << 2;
        QTest::newRow("CaliControl") << 48;
        QTest::newRow("Watchdog") << 253;
    }
    void exportIsTheWindowsDownloadToFile() {
        QFETCH(int, address);
        QByteArray window;
        {
            EditorBench b;
            QDir::setCurrent(b.dir());
            EditorWindow* w = b.open(address);
            QVERIFY(w);
            QVERIFY(b.click(w, "exportButton"));
            QVERIFY(b.dialogs().texts().isEmpty());
            window = contents(b.dir() + '/' + scriptFileName(addressText(address)));
        }
        const int writes = test::familyAt(address).writeCommands(boardForAddress(address));
        QCOMPARE(window.count('\n'), writes - 1); // all but the closing command
        CliBench c;
        const QString file =
            c.file(test::fileNameFor(address, "defaults"), test::defaultsAt(address));
        const test::CliRun r = CliBench::run({"export", "--board", QString::number(address), file});
        QCOMPARE(r.err, QString());
        QCOMPARE(r.code, 0);
        const QString script = scriptFileName(addressText(address));
        QCOMPARE(r.out, "Wrote " + c.path(script) + '\n');
        QCOMPARE(contents(c.path(script)), window);
        // No board was asked anything.
        QVERIFY(simulatorBus().commandLog().isEmpty());

        QVERIFY(CliBench::run({"export", "--board", QString::number(address), file, "-o", "x.txt"})
                    .code == 0);
        QCOMPARE(contents(c.path("x.txt")), window);
    }

    // The watchdog's write refuses a freeze protection that would cut the PC's power: so
    // does its export.
    void exportRefusesWhatTheWriteRefuses() {
        CliBench c;
        const double freezing = -45.0;
        const QString file = c.file(
            "cold.wfg", test::withField(253, test::defaultsAt(253), "", "PC Power if Temp >",
                                        QByteArray(reinterpret_cast<const char*>(&freezing), 8)));
        const test::CliRun r = CliBench::run({"export", "--board", "253", file});
        QCOMPARE(r.code, 2);
        QCOMPARE(r.err, QString("Freeze protection temperature -45.0 °C is not between -40 and 60 "
                                "°C, nothing was written to the controller\n"));
        // Nor is a script: none is left behind, not even an empty one.
        QVERIFY(!QFile::exists(c.path(scriptFileName(addressText(253)))));
    }

    // A write whose read-back finds a block the board kept wrongly is a failure, and the
    // editor's History says so with the read-back's message.
    void failedReadBackIsAFailureInTheEditorsHistory() {
        EditorBench b;
        QDir::setCurrent(b.dir());
        EditorWindow* w = b.open(97);
        QVERIFY(w);
        QVERIFY(writeFileAtomically(b.dir() + "/set.ssg", test::defaultsAt(97)));
        BoardFaults keepsOneWrongly;
        keepsOneWrongly.misstoreWrite = 3;
        simulatorBus().setFaults(97, keepsOneWrongly);
        const test::CliRun r =
            CliBench::run({"write", "--port", "SIMULATOR", "--board", "97", "set.ssg"});
        QCOMPARE(r.code, 1);
        QCOMPARE(r.err, QString("Read-back failed: 1 of 784 written blocks differ from what was "
                                "written\n"));

        QVERIFY(b.click(w, "historyButton"));
        auto* history = w->findChild<HistoryWindow*>();
        QVERIFY(history);
        auto* grid = test::child<QTableWidget>(history, "historyGrid");
        QCOMPARE(grid->rowCount(), 1);
        QCOMPARE(grid->item(0, 2)->text(), QStringLiteral("failure"));
        QCOMPARE(grid->item(0, 3)->text() + '\n', r.err);
        history->close();
    }

    void backUpChangeInTheEditorWriteAndDiff() {
        EditorBench b;
        QDir::setCurrent(b.dir());
        const QStringList board{"--port", "SIMULATOR", "--board", "97"};
        QCOMPARE(CliBench::run(QStringList{"read"} + board + QStringList{"-o", "backup.ssg"}).code,
                 0);

        EditorWindow* w = b.open(97);
        QVERIFY(w);
        b.dialogs().openAnswers.enqueue(b.dir() + "/backup.ssg");
        QVERIFY(b.click(w, "loadButton"));
        // SF of channel 1 of the board index shown (1 for this board), typed into the grid.
        auto* grid = test::child<QTableWidget>(w, "analogGrid");
        test::child<QTabWidget>(w, "tabs")->setCurrentWidget(test::child(w, "analogTab"));
        grid->setFocus();
        grid->setCurrentCell(0, 3);
        grid->editItem(grid->item(0, 3));
        QPointer<QLineEdit> cell = grid->viewport()->findChild<QLineEdit*>();
        QVERIFY(cell);
        cell->selectAll();
        QTest::keyClicks(cell, "128");
        QTest::keyClick(cell, Qt::Key_Return);
        QTRY_VERIFY(!cell || !cell->isVisible());
        b.dialogs().saveAnswers.enqueue(b.dir() + "/changed.ssg");
        QVERIFY(b.click(w, "saveButton"));
        QVERIFY(b.dialogs().texts().isEmpty());

        test::CliRun r = CliBench::run(QStringList{"write"} + board + QStringList{"changed.ssg"});
        QCOMPARE(r.code, 0);
        QCOMPARE(r.out, "Serial number: S0970\nRevision: T\nRead back 784 written blocks: all as "
                        "written\n");
        const QString line = "Set 1 Channel 1\tSF\t0\t128\n";
        QCOMPARE(CliBench::run({"diff", "backup.ssg", "changed.ssg"}).out, line);
        QCOMPARE(CliBench::run(QStringList{"diff"} + board + QStringList{"backup.ssg"}).out, line);
        r = CliBench::run(QStringList{"diff"} + board + QStringList{"changed.ssg"});
        QCOMPARE(r.code, 0);
        QCOMPARE(r.out, QString());
    }

    // The editor wrote board 16; then the command line wrote it with one loop changed.
    // Compare's "Board" and "Last write" (the command line's write, the newest) each show
    // exactly that loop's changed fields; "Read from controller" brings them into the window,
    // the loop names staying the editor's, and records nothing.
    void aLoopChangedOnTheBoardShowsInCompareAndComesWithTheRead() {
        EditorBench b;
        QDir::setCurrent(b.dir());
        auto* w = static_cast<ValveEditor*>(b.open(16));
        QVERIFY(w);
        QVERIFY(b.click(w, "writeButton"));
        const valve::ParameterSet before = w->model().set;
        valve::ParameterSet changed = before;
        changed.HeatSet[5].SetTemp = 61.5f;
        changed.HeatSet[5].FastControlBorderHi = 70.0f;
        changed.HeatSet[5].StepFast = 77;
        changed.HeatSet[6].Name = "a name only the file has";
        QVERIFY(writeFileAtomically(b.dir() + "/changed.vfg", changed.toImage()));
        const QStringList board{"--port", "SIMULATOR", "--board", "16"};
        QCOMPARE(CliBench::run(QStringList{"write"} + board + QStringList{"changed.vfg"}).code, 0);

        QVERIFY(b.click(w, "compareButton"));
        auto* c = w->findChild<CompareWindow*>();
        QVERIFY(c);
        c->pick(0, CompareWindow::Board);
        QVERIFY(b.settle());
        c->pick(1, CompareWindow::LastWrite);
        QVERIFY(c->holds(0) && c->holds(1));
        QVERIFY2(c->caption(1).startsWith("Last write 20"), qPrintable(c->caption(1)));
        auto* grid = test::child<QTableWidget>(c, "compareGrid");
        const QStringList onTheBoard = highlightedRows(grid, 2);
        QCOMPARE(onTheBoard.size(), 3);
        for (const QString& row : onTheBoard)
            QVERIFY2(row.startsWith("Loop 5 "), qPrintable(row));
        // The file's name went into the record, not onto the board.
        QCOMPARE(highlightedRows(grid, 3), onTheBoard + QStringList{"Loop 6 Name"});
        c->close();

        b.dialogs().messages.clear();
        QVERIFY(b.click(w, "readButton"));
        QVERIFY(b.dialogs().texts().isEmpty());
        valve::ParameterSet expected = changed;
        expected.HeatSet[6].Name = before.HeatSet[6].Name;
        QCOMPARE(w->model().set, expected);
        QCOMPARE(test::child<OverviewGrid>(w, "loopOverview")->item(5, 2)->text(),
                 QStringLiteral("61.50"));
        QVERIFY(!test::child(w, "defaultsMarker")->isVisible());
        QCOMPARE(historyOf(16).size(), 2);
    }
};

QTEST_MAIN(TestCliWindow)
#include "tst_cliwindow.moc"
