// The CaliControl editor's window on real widgets: its layout and captions, the loop grid in
// its views and how typed cells are taken, the analog grid, the set-points and the bit panels.

#include "cali/conversions.h"
#include "cali/model.h"
#include "cali/rules.h"
#include "califixture.h"
#include "widgets/outputpanel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTableWidget>
#include <QTest>

using namespace stelvar;
using namespace stelvar::cali;
using stelvar::test::CaliBoard;
using stelvar::test::EditorBench;
using stelvar::test::garbledAt;

namespace {

// Loop fields by the names the grid's rows stand for.
float loopValue(const ControlLoop& h, const QString& field) {
    // Each name picks one field; integer fields and the Active flag come back as floats (Active as
    // 1 or 0), and a name not listed aborts the test through qFatal.
    if (field == "SetTemp")
        return h.SetTemp;
    if (field == "FastControlBorderHi")
        return h.FastControlBorderHi;
    if (field == "FastControlBorderLo")
        return h.FastControlBorderLo;
    if (field == "StepFast")
        return float(h.StepFast);
    if (field == "DeltaSlow")
        return float(h.DeltaSlow);
    if (field == "Kp")
        return h.Kp;
    if (field == "Slope")
        return h.Slope;
    if (field == "RangeMax")
        return h.RangeMax;
    if (field == "Active")
        return h.Active ? 1.0f : 0.0f;
    qFatal("unknown field %s", qPrintable(field));
}

} // namespace

// init() and cleanup() run around each test function and each data row, so every row works on a
// freshly started bench and a newly opened editor.
class TestCaliEditor : public test::CaliFixture {
    Q_OBJECT

private slots:
    void init() { startBench(); }
    void cleanup() { stopBench(); }

    void windowAndCaptions() {
        CaliEditor* w = open();
        QVERIFY(w);
        QCOMPARE(w->objectName(), QStringLiteral("caliEditor"));
        QCOMPARE(w->windowTitle(), QStringLiteral("Cali Setup"));
        QCOMPARE(w->size(), QSize(937, 734));
        QVERIFY(!(w->windowFlags() & Qt::WindowMaximizeButtonHint));
        QVERIFY(w->windowFlags() & Qt::WindowMinimizeButtonHint);

        // Each grid is as big as its cells: 5 pixels plus every column and row with its line.
        // The loop columns take all the room up to the window's right margin (929).
        QCOMPARE(child("loopGrid")->size(), QSize(5 + 81 + 5 * 67, 5 + 29 * 17));
        // Analog grid: 5 + 21 + 71 + 123 = 220 wide and 5 + 225 = 230 high, nine rows: the heading
        // row and the inputs numbered 1 to 8 in column 0.
        QCOMPARE(child("analogGrid")->size(), QSize(5 + 21 + 71 + 3 * 41, 5 + 9 * 25));
        QCOMPARE(child("loopGrid")->pos(), QPoint(508, 8));
        QCOMPARE(child("analogGrid")->pos(), QPoint(8, 24));
        const QStringList analogTop{"", "Name", "Range", "SF", "Avg"};
        for (int c = 0; c < 5; ++c)
            QCOMPARE(cell("analogGrid", 0, c), analogTop[c]);
        QCOMPARE(cell("analogGrid", 1, 0), QStringLiteral("1"));
        QCOMPARE(cell("analogGrid", 8, 1), QStringLiteral("Press_UV"));
        // Row 3 shows the third input (AnalogIn[2]); its Range 7 and SF 16 are the values
        // analogGridCells expects refused entries to leave in place.
        QCOMPARE(cell("analogGrid", 3, 2), QStringLiteral("7"));
        QCOMPARE(cell("analogGrid", 3, 3), QStringLiteral("16"));
        // Column c of the loop grid shows loop c, so its heading is the number; column 0 holds the
        // row captions.
        QCOMPARE(cell("loopGrid", 0, 3), QStringLiteral("3"));
        QCOMPARE(cell("loopGrid", 19, 0), QStringLiteral("Histeresis n/y"));
        QCOMPARE(cell("loopGrid", 2, 4), QStringLiteral("Temp UVGen"));

        QCOMPARE(child<QGroupBox>("zeroAirBox")->title(), QStringLiteral("Zero air"));
        QCOMPARE(child<QGroupBox>("spanGasBox")->title(), QStringLiteral("Span gas"));
        QCOMPARE(child<QGroupBox>("uvpsBox")->title(), QStringLiteral("UVPS"));
        QCOMPARE(child<QLabel>("uvpsSetPointLabel")->text(), QStringLiteral("setpoint in percent"));
        QCOMPARE(child<QPushButton>("spanGasSendButton")->text(), QStringLiteral("send"));
        QCOMPARE(child<QLineEdit>("zeroAirSetPointEdit")->text(), QStringLiteral("0.00"));
        QCOMPARE(child<QSlider>("uvpsTrackBar")->maximum(), 100);
        QCOMPARE(child<QSlider>("uvpsTrackBar")->tickInterval(), 10);

        QCOMPARE(child<QCheckBox>("soBit8")->text(), QStringLiteral("DOut 4 (MV4)"));
        QCOMPARE(child<QCheckBox>("soBit3")->text(), QStringLiteral("Shutdown +24V (is 12V then)"));
        QCOMPARE(child<QCheckBox>("scBit7")->text(),
                 QStringLiteral("Analog Control Span Gas Flow"));
        QCOMPARE(child<QCheckBox>("scBit1")->text(), QStringLiteral("not used"));
        QCOMPARE(child<QPushButton>("soPanelSend")->text(), QStringLiteral("btnSendSO"));
        QCOMPARE(child<QPushButton>("scPanelSend")->text(), QStringLiteral("btnSendSC"));
        // The panel command starts as the board address 048 and all eight bits clear.
        QCOMPARE(child<QLabel>("soPanelCommand")->text(), QStringLiteral("SO048 00000000"));

        QCOMPARE(child<QGroupBox>("viewGroup")->title(), QStringLiteral("Control parameters"));
        QCOMPARE(child<QCheckBox>("asDeltaBox")->text(), QStringLiteral("as Delta"));
        QCOMPARE(child<QRadioButton>("unitsButton")->text(), QStringLiteral("shown in Units"));
        QCOMPARE(child<QRadioButton>("percentButton")->text(), QStringLiteral("shown as %"));
        QCOMPARE(child<QRadioButton>("digitButton")->text(), QStringLiteral("shown as Digit"));

        QCOMPARE(child<QLabel>("serialNumberLabel")->text(), QStringLiteral("Serial number"));
        QCOMPARE(child<QPushButton>("serialWriteButton")->text(),
                 QStringLiteral("write SN+Rev to controller "));
        // "A" to "K", and the letter the simulated board told, W.
        auto* revisions = child<QComboBox>("revisionList");
        // Eleven letters from A to K, then W appended as a twelfth item and selected.
        QCOMPARE(revisions->count(), 12);
        QCOMPARE(revisions->itemText(10), QStringLiteral("K"));
        QCOMPARE(revisions->itemText(11), QStringLiteral("W"));
        QCOMPARE(revisions->currentText(), QStringLiteral("W"));
        QCOMPARE(child<QLineEdit>("addressEdit")->text(), QStringLiteral("0"));
        QVERIFY(child<QLineEdit>("addressEdit")->isReadOnly());
        QCOMPARE(child<QLabel>("addressLabel")->text(), QStringLiteral("Address 048"));
        QCOMPARE(child<QPushButton>("resetTCorrButton")->text(),
                 QStringLiteral("reset Temp correctiom"));
        QCOMPARE(child<QLabel>("versionMark")->text(), QStringLiteral("<68>"));
        QCOMPARE(child<QLabel>("setPointTrace")->text(), QStringLiteral("lblTest"));

        const std::pair<const char*, const char*> buttons[] = {
            {"defaultsButton", "Default settings"},
            {"loadButton", "Load from file"},
            {"saveButton", "save to file"},
            {"readButton", "read from controller"},
            {"writeButton", "write to controller"},
            {"exportButton", "download to file"},
            {"closeButton", "OK"}};
        for (const auto& [name, caption] : buttons) {
            auto* b = child<QPushButton>(name);
            QCOMPARE(b->text(), QLatin1String(caption));
            // Along the foot of the window, none cut off.
            QCOMPARE(b->mapTo(w, QPoint(0, 0)).y(), 696);
            QVERIFY2(b->width() >= b->sizeHint().width(), name);
        }
        QCOMPARE(child("loadButton")->mapTo(w, QPoint(0, 0)).x(), 148);
        QCOMPARE(child("closeButton")->mapTo(w, QPoint(0, 0)).x(), 836);
        // The status line (a transfer's progress, how a job ended) fits between the trace and
        // the buttons.
        QWidget* strip = child("transferStatus");
        // The strip's bottom may not pass the buttons' top at 696, and its top may not be above
        // 452 + 205 = 657.
        QVERIFY(strip->mapTo(w, QPoint(0, strip->height())).y() <= 696);
        QVERIFY(strip->mapTo(w, QPoint(0, 0)).y() >= 452 + 205);
    }

    void loopGridViews_data() {
        QTest::addColumn<QString>("view"); // the radio button chosen
        QTest::addColumn<bool>("asDelta");
        QTest::addColumn<QStringList>(
            "loop4"); // Target, FastControlHi, SlowControlLo, FastControlLo
        QTest::addColumn<QString>("kp4");
        QTest::addColumn<bool>("editable");
        // Units as delta shows the borders relative to the target: 50 + 5 = 55, 50 - 0.5 = 49.5
        // and 50 - 5 = 45 are the absolute values the plain units row shows.
        QTest::newRow("units as delta")
            << "unitsButton" << true << QStringList{"50.00", "5.00", "-0.50", "-5.00"} << "0.500"
            << true;
        QTest::newRow("units") << "unitsButton" << false
                               << QStringList{"50.00", "55.00", "49.50", "45.00"} << "0.500"
                               << true;
        // Digits are raw board values and Kp is multiplied by 1000, so 0.500 reads 500.
        QTest::newRow("digit") << "digitButton" << true
                               << QStringList{"51599", "53368", "51407", "49556"} << "500" << false;
        // Percent of 65535: 51599 / 65535 = 78.74 % and 53368 / 65535 = 81.43 %; the rows are
        // absolute values although "as Delta" stays checked and enabled.
        QTest::newRow("percent") << "percentButton" << true
                                 << QStringList{"78.74", "81.43", "78.44", "75.62"} << "0.500"
                                 << false;
    }
    void loopGridViews() {
        QFETCH(QString, view);
        QFETCH(bool, asDelta);
        QFETCH(QStringList, loop4);
        QFETCH(QString, kp4);
        QFETCH(bool, editable);
        CaliEditor* w = open();
        QVERIFY(w);
        // At the first activation: units, "as Delta" checked.
        QVERIFY(child<QRadioButton>("unitsButton")->isChecked());
        QVERIFY(child<QCheckBox>("asDeltaBox")->isChecked());
        // Unchecking happens before the view is chosen, so the check box is still enabled when
        // clicked.
        if (!asDelta)
            QTest::mouseClick(child<QCheckBox>("asDeltaBox"), Qt::LeftButton, {}, QPoint(5, 5));
        QTest::mouseClick(child<QRadioButton>(qPrintable(view)), Qt::LeftButton, {}, QPoint(5, 5));
        QCOMPARE(w->model().asDelta, asDelta);

        const int rows[4] = {looprow::Target, looprow::FastControlHi, looprow::SlowControlLo,
                             looprow::FastControlLo};
        for (int k = 0; k < 4; ++k)
            QCOMPARE(cell("loopGrid", rows[k], 4), loop4[k]);
        QCOMPARE(cell("loopGrid", looprow::KP, 4), kp4);
        // "as Delta" is for every view but the digits.
        QCOMPARE(child("asDeltaBox")->isEnabled(), view != QLatin1String("digitButton"));

        // Only the units view can be edited: elsewhere nothing typed or chosen changes a loop.
        const CaliParameters before = w->model().parameters;
        auto* grid = child<QTableWidget>("loopGrid");
        // typeInCell reports whether the typed text was taken, which must match the view's
        // editability.
        QCOMPARE(typeInCell(grid, looprow::Target, 2, "30"), editable);
        // Moves the current cell down every row, each to a column between 1 and 5, to show that
        // walking through cells alone changes nothing.
        for (int r = 1; r < LoopGridRows; ++r)
            grid->setCurrentCell(r, 1 + r % 5);
        leave();
        if (editable) {
            // Kept as the value of the raw value the board gets: 30.000 on loop 2's scale.
            const ControlLoop& loop2 = w->model().parameters.HeatSet[2];
            // Compared as raw board values, so any float that maps to the same digit as 30.0
            // passes.
            QCOMPARE(toDigit(loop2.Sensor, loop2.Slope, loop2.Offset, loop2.SetTemp),
                     toDigit(loop2.Sensor, loop2.Slope, loop2.Offset, 30.0f));
            QCOMPARE(cell("loopGrid", looprow::Target, 2), QStringLiteral("30.000"));
        } else {
            // The whole parameter set must equal the snapshot taken before typing and walking.
            QVERIFY(w->model().parameters == before);
            QCOMPARE(cell("loopGrid", rows[0], 4), loop4[0]);
        }
    }

    // A cell the user typed in is taken by its row's rule, as the board will hold it (a
    // thermistor's value within a hundredth of a degree); a refused entry is told with the
    // row's range and shows the field as it was again.
    void typedLoopCells_data() {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("loop");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("field");
        QTest::addColumn<double>("stored");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("message");
        // Loop 4's target is 50, so a delta of 3 is stored as the absolute border 53.
        QTest::newRow("delta border") << looprow::FastControlHi << 4 << "3"
                                      << "FastControlBorderHi" << 53.0 << "3.00"
                                      << "";
        // Typing target 60 moves the borders with it: the low border keeps its delta of -5 and
        // becomes 60 - 5 = 55.
        QTest::newRow("target carries the delta borders")
            << looprow::Target << 4 << "60"
            << "FastControlBorderLo" << 55.0 << "60.00"
            << "";
        // 300 is outside 0 to 255, so the field keeps 128 and the message gives the row's range.
        QTest::newRow("step fast 300") << looprow::StepFast << 2 << "300"
                                       << "StepFast" << 128.0 << "128"
                                       << "wrong input\nStep Fast: 0 to 255";
        QTest::newRow("delta slow not a number") << looprow::DeltaSlow << 4 << "abc"
                                                 << "DeltaSlow" << 3.0 << "3"
                                                 << "wrong input\nDelta Slow: 0 to 255";
        QTest::newRow("Kp cut to thousandths") << looprow::KP << 1 << "0.12345"
                                               << "Kp" << double(0.123f) << "0.123"
                                               << "";
        // 70 is over 65.535, so Kp keeps the 0.07 it had and the cell shows 0.070.
        QTest::newRow("Kp 70") << looprow::KP << 1 << "70"
                               << "Kp" << double(0.07f) << "0.070"
                               << "wrong input\nKP: 0.000 to 65.535";
        // A range maximum of 10 spreads over 65535 steps, so the slope becomes 10 / 65535.
        QTest::newRow("range max sets the slope") << looprow::RangeMax << 1 << "10"
                                                  << "Slope" << double(10.0f / 65535.0f) << "10.000"
                                                  << "";
        // Loop 5's slope cell shows "-" and its slope stays 1.0 whatever is typed.
        QTest::newRow("thermistor ignores the slope") << looprow::Slope << 5 << "2"
                                                      << "Slope" << 1.0 << "-"
                                                      << "";
        // The letter is taken in either case and shown in lower case.
        QTest::newRow("N deactivates") << looprow::Active << 3 << "N"
                                       << "Active" << 0.0 << "n"
                                       << "";
    }
    void typedLoopCells() {
        QFETCH(int, row);
        QFETCH(int, loop);
        QFETCH(QString, typed);
        QFETCH(QString, field);
        QFETCH(double, stored);
        QFETCH(QString, shown);
        QFETCH(QString, message);
        CaliEditor* w = open();
        QVERIFY(w);
        QVERIFY(typeInCell(child<QTableWidget>("loopGrid"), row, loop, typed));
        const float value = loopValue(w->model().parameters.HeatSet[size_t(loop)], field);
        // Within 0.005 of the expected value; the actual value is printed on failure.
        QVERIFY2(qAbs(double(value) - stored) < 0.005, qPrintable(QString::number(value)));
        QCOMPARE(cell("loopGrid", row, loop), shown);
        // Exactly one message for a refused entry, none for a taken one.
        QCOMPARE(texts(), message.isEmpty() ? QStringList() : QStringList{message});
    }

    void aSevenCharacterUnitKeepsSix() {
        CaliEditor* w = open();
        QVERIFY(w);
        // The seven characters are still taken, but cut to the first six in the model and in the
        // cell.
        QVERIFY(typeInCell(child<QTableWidget>("loopGrid"), looprow::Unit, 1, "abcdefg"));
        QCOMPARE(w->model().parameters.HeatSet[1].Units, QByteArray("abcdef"));
        QCOMPARE(cell("loopGrid", looprow::Unit, 1), QStringLiteral("abcdef"));
    }

    // Choosing cells and leaving the grid takes only what the user typed: values finer than
    // their cells show stay as they are.
    void lookingAtCellsRoundsNothing() {
        CaliEditor* w = open();
        QVERIFY(w);
        ControlLoop& loop1 = w->model().parameters.HeatSet[1];
        loop1.SetTemp = 1.23456f;
        loop1.FastControlBorderHi = 1.55555f;
        // The values below are each finer than their cells show, so a walk that rounded on leaving
        // a cell would change them.
        loop1.RangeMin = 0.00012f; // shown as 0.000
        loop1.Kp = 0.0705f;
        w->model().parameters.HeatSet[4].SetTemp = 50.004f;
        w->fill();
        const CaliParameters before = w->model().parameters;

        auto* grid = child<QTableWidget>("loopGrid");
        // The grid gets focus first, so the walk and leave() act on a grid the user is in.
        grid->setFocus();
        for (int r = 1; r < LoopGridRows; ++r)
            for (int c = 1; c < LoopGridColumns; ++c)
                grid->setCurrentCell(r, c);
        leave();
        QVERIFY(w->model().parameters == before);

        // A typed cell is taken, its neighbours are not.
        QVERIFY(typeInCell(grid, looprow::StepMid, 1, "9"));
        CaliParameters expected = before;
        expected.HeatSet[1].StepMid = 9;
        QVERIFY(w->model().parameters == expected);
    }

    void analogGridCells_data() {
        QTest::addColumn<QStringList>("typed"); // Range, SF, Avg of input 2
        QTest::addColumn<QList<int>>("stored");
        QTest::addColumn<QStringList>("messages");
        QTest::newRow("all taken")
            << QStringList{"3", "255", "10"} << QList<int>{3, 255, 10} << QStringList();
        // One byte on the board: SF 256 is refused, not written as 255.
        QTest::newRow("SF 256") << QStringList{"3", "256", "10"} << QList<int>{3, 16, 10}
                                << QStringList{"wrong input\nSF: 1 to 255"};
        // Each cell is checked alone: Range 8 and SF 0 are refused with one message each, while
        // Avg 2 is still taken.
        QTest::newRow("Range 8 and SF 0 refused")
            << QStringList{"8", "0", "2"} << QList<int>{7, 16, 2}
            << QStringList{"wrong input\nRange: 1 to 7", "wrong input\nSF: 1 to 255"};
        // A refused Range keeps its 7, and the SF and Avg cells typed after it are still taken.
        QTest::newRow("text in Range refused alone")
            << QStringList{"x", "20", "2"} << QList<int>{7, 20, 2}
            << QStringList{"wrong input\nRange: 1 to 7"};
    }
    void analogGridCells() {
        QFETCH(QStringList, typed);
        QFETCH(QList<int>, stored);
        QFETCH(QStringList, messages);
        CaliEditor* w = open();
        QVERIFY(w);
        auto* grid = child<QTableWidget>("analogGrid");
        for (int k = 0; k < 3; ++k)
            QVERIFY(typeInCell(grid, 3, 2 + k, typed[k]));
        const AnalogInput& input = w->model().parameters.AnalogIn[2];
        // The extra parentheses keep the braced list's commas from splitting the macro's
        // arguments.
        QCOMPARE((QList<int>{input.Range, input.SF, input.Avg}), stored);
        QCOMPARE(texts(), messages);
        // Leaving the grid shows the inputs as they are.
        leave();
        QCOMPARE(cell("analogGrid", 3, 2), QString::number(stored[0]));
        QCOMPARE(cell("analogGrid", 3, 3), QString::number(stored[1]));
        // The Name column stays read-only after the edits.
        QVERIFY(!grid->item(3, 1)->flags().testFlag(Qt::ItemIsEditable));
    }

    void setPointEntries_data() {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<float>("stored");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("trackBar");
        QTest::addColumn<QString>("message");
        const QString range = "wrong input\nSpan gas: 0.00 to 100.00";
        // 12.5 is shown with two decimals and the track bar goes to 12, not 13.
        QTest::newRow("12.5") << "C"
                              << "12.5" << 12.5f << "12.50" << 12 << "";
        // A refused or unreadable entry keeps the 40 set by the track bar and shows it again.
        QTest::newRow("120 is refused") << "C"
                                        << "120" << 40.0f << "40.00" << 40 << range;
        QTest::newRow("not a number") << "C"
                                      << "abc" << 40.0f << "40.00" << 40 << range;
        QTest::newRow("100") << "C"
                             << "100" << 100.0f << "100.00" << 100 << "";
        // 12.346 is stored on two decimals as 12.35.
        QTest::newRow("on its two decimals") << "C"
                                             << "12.346" << 12.35f << "12.35" << 12 << "";
        // With a German locale the entry and the message both use a decimal comma.
        QTest::newRow("German 12,5") << "de_DE"
                                     << "12,5" << 12.5f << "12,50" << 12 << "";
        QTest::newRow("German 120")
            << "de_DE"
            << "120" << 40.0f << "40,00" << 40 << "wrong input\nSpan gas: 0,00 to 100,00";
    }
    void setPointEntries() {
        QFETCH(QString, locale);
        QFETCH(QString, typed);
        QFETCH(float, stored);
        QFETCH(QString, shown);
        QFETCH(int, trackBar);
        QFETCH(QString, message);
        // The default locale is set before the editor opens; each row sets its own, so a German
        // row does not carry over to the next.
        QLocale::setDefault(QLocale(locale));
        CaliEditor* w = open();
        QVERIFY(w);
        // The span gas track bar moved by the user sets the set-point to its position.
        child<QSlider>("spanGasTrackBar")->setValue(40);
        QCOMPARE(w->model().setPoint(SetPointChannel::SpanGas), 40.0f);
        QVERIFY(type("spanGasSetPointEdit", typed, "leave"));
        QCOMPARE(w->model().setPoint(SetPointChannel::SpanGas), stored);
        QCOMPARE(child<QLineEdit>("spanGasSetPointEdit")->text(), shown);
        // The fill moves the track bar, and that never feeds back: 12.5 stays 12.5.
        QCOMPARE(child<QSlider>("spanGasTrackBar")->value(), trackBar);
        // Only the span gas set-point changes; zero air stays 0.
        QCOMPARE(w->model().setPoint(SetPointChannel::ZeroAir), 0.0f);
        QCOMPARE(texts(), message.isEmpty() ? QStringList() : QStringList{message});
    }

    // Going through an entry without changing it keeps a set-point finer than it shows (one
    // set before the entry took its two decimals).
    void leavingASetPointEntryRoundsNothing() {
        CaliEditor* w = open();
        QVERIFY(w);
        w->model().setPoint(SetPointChannel::UVPS) = 12.345f;
        w->fill();
        // The entry shows 12.35 while the model keeps 12.345.
        QCOMPARE(child<QLineEdit>("uvpsSetPointEdit")->text(), QStringLiteral("12.35"));
        auto* edit = child<QLineEdit>("uvpsSetPointEdit");
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_Tab);
        leave();
        // Tabbing out without typing leaves the finer value untouched.
        QCOMPARE(w->model().setPoint(SetPointChannel::UVPS), 12.345f);
    }

    void sendingASetPoint_data() {
        QTest::addColumn<bool>("answers");
        QTest::addColumn<QStringList>("messages");
        QTest::newRow("board answers") << true << QStringList{};
        QTest::newRow("board garbles its answers")
            << false << QStringList{"fail writing to controller"};
    }
    void sendingASetPoint() {
        QFETCH(bool, answers);
        QFETCH(QStringList, messages);
        CaliEditor* w = open();
        QVERIFY(w);
        QVERIFY(type("zeroAirSetPointEdit", "50"));
        // The command log is cleared so the first command counted is the one the send button
        // makes.
        simulatorBus().clearCommandLog();
        if (!answers)
            simulatorBus().setFaults(CaliBoard, garbledAt(2)); // the O of its OK
        QVERIFY(m_bench->click(w, "zeroAirSendButton"));
        const QList<QByteArray> sent = EditorBench::commandsTo(CaliBoard);
        QVERIFY(!sent.isEmpty());
        // The literal is split after \x03 because a hex escape takes every following hex digit, so
        // "\x0324" would be one character.
        QCOMPARE(sent.first(), QByteArray("\x02SP048 1 128 000\x03"
                                          "24"));
        QCOMPARE(child<QLabel>("setPointTrace")->text(), QStringLiteral("Value: 50 i: 32768"));
        QCOMPARE(texts(), messages);
        // With garbled answers the message box must carry the error icon.
        if (!answers) // the error icon
            QCOMPARE(m_bench->dialogs().messages.first().icon, MessageIcon::Error);
    }

    // The check boxes are inputs only: what they show becomes a panel's bits at the first
    // click, and a loaded file shows its bits in the labels alone.
    void bitPanels() {
        CaliEditor* w = open();
        QVERIFY(w);
        QTest::mouseClick(child<QCheckBox>("soBit8"), Qt::LeftButton, {}, QPoint(5, 5));
        QTest::mouseClick(child<QCheckBox>("soBit4"), Qt::LeftButton, {}, QPoint(5, 5));
        QTest::mouseClick(child<QCheckBox>("scBit1"), Qt::LeftButton, {}, QPoint(5, 5));
        // The command lists bit 8 first and bit 1 last: boxes 8 and 4 give 10001000, and scBit1
        // gives 00000001.
        QCOMPARE(child<QLabel>("soPanelCommand")->text(), QStringLiteral("SO048 10001000"));
        QCOMPARE(child<QLabel>("scPanelCommand")->text(), QStringLiteral("SC048 00000001"));
        simulatorBus().clearCommandLog();
        QVERIFY(m_bench->click(w, "soPanelSend"));
        QVERIFY(m_bench->click(w, "scPanelSend"));
        // Each send button sends its panel's command once, ending in a carriage return, in click
        // order.
        QCOMPARE(EditorBench::commandsTo(CaliBoard),
                 (QList<QByteArray>{"SO048 10001000\r", "SC048 00000001\r"}));

        CaliParameters loaded = w->model().parameters;
        // SOStr[0] and SOStr[1] are bits 1 and 2, so the label reads 00000011 after loading.
        loaded.SOStr = {true, true, false, false, false, false, false, false};
        const QString file = QDir(m_bench->dir()).filePath("bits.afg");
        QVERIFY(saveParameters(loaded, file).ok());
        // The scripted open-file dialog answers with this file when the load button asks for one.
        m_bench->dialogs().openAnswers.enqueue(file);
        QTest::mouseClick(child<QPushButton>("loadButton"), Qt::LeftButton);
        QCOMPARE(child<QLabel>("soPanelCommand")->text(), QStringLiteral("SO048 00000011"));
        // The boxes are not set from the file: soBit8 stays checked from before and soBit1 stays
        // clear.
        QVERIFY(child<QCheckBox>("soBit8")->isChecked());
        QVERIFY(!child<QCheckBox>("soBit1")->isChecked());
        // The next click replaces all eight bits with the boxes.
        QTest::mouseClick(child<QCheckBox>("soBit7"), Qt::LeftButton, {}, QPoint(5, 5));
        // Boxes 8, 7 and 4 are now checked, giving 11001000; the file's bits 1 and 2 are gone.
        QCOMPARE(child<QLabel>("soPanelCommand")->text(), QStringLiteral("SO048 11001000"));
        QVERIFY(texts().isEmpty());
    }
};

QTEST_MAIN(TestCaliEditor)
#include "tst_calieditor.moc"
