// What the calibration-control editor shows and takes: grid texts in every view, typed cells,
// set-points, bit captions, address, serial number and revision.
#include "cali/rules.h"

#include "cali/conversions.h"

#include <QLocale>
#include <QtTest>
#include <array>

using namespace stelvar;
using namespace stelvar::cali;

namespace {

// A fresh parameter set with the defaults, so each test starts from known loops.
CaliParameters defaults() {
    CaliParameters c;
    setDefaults(c);
    return c;
}

// The column of a loop as the grid shows it, rows 0..28.
QStringList shownColumn(const ControlLoop& loop, LoopView view = LoopView::Units,
                        bool asDelta = true) {
    // Every grid row of one loop's column, as takeLoopColumn later expects it back.
    QStringList cells;
    for (int row = 0; row < LoopGridRows; ++row)
        cells << loopCellText(loop, row, view, asDelta);
    return cells;
}

// The loop after the user typed text into one cell of its column, and what the user was told.
ControlLoop typed(ControlLoop loop, int row, const QString& text, LoopView view = LoopView::Units,
                  bool asDelta = true, Message* told = nullptr) {
    // Simulates editing a single cell: all other cells hold exactly what the grid shows, so
    // takeLoopColumn must leave them alone. loop is a copy, so the caller's loop is untouched.
    QStringList cells = shownColumn(loop, view, asDelta);
    cells[row] = text;
    // An empty Message means everything was taken. A refusal carries the row title and its range.
    const Message m = takeLoopColumn(loop, cells, view, asDelta);
    if (told)
        *told = m;
    return loop;
}

Message refusalOf(const ControlLoop& loop, int row, const QString& text, bool asDelta = true) {
    Message told;
    typed(loop, row, text, LoopView::Units, asDelta, &told);
    return told;
}

// What the board's four-byte float holds of a value.
float onTheBoard(float value) {
    // Dereferences without a check, so only finite values may be passed in.
    const std::array<quint8, 4> b = *boardFloatBytes(double(value));
    return float(boardFloatValue(b[0], b[1], b[2], b[3]));
}

// The raw digits the board would get for value under this loop's sensor, slope and offset.
qint32 rawOf(const ControlLoop& h, float value) {
    return toDigit(h.Sensor, h.Slope, h.Offset, value);
}

} // namespace

// Registers LoopView as a metatype so it can be a QTest data column.
Q_DECLARE_METATYPE(LoopView)

class TestCaliRules : public QObject {
    Q_OBJECT

private slots:
    // Numbers are typed and shown with the C locale's '.'. cleanup restores it after each test
    // because theLocalesDecimalSeparator switches to German.
    void initTestCase() { QLocale::setDefault(QLocale::c()); }
    void cleanup() { QLocale::setDefault(QLocale::c()); }

    // loopGridCell takes row before column. Column 0 holds the row titles and row 0 the loop
    // numbers.
    void loopGridTexts_data() {
        QTest::addColumn<int>("column");
        QTest::addColumn<int>("row");
        QTest::addColumn<LoopView>("view");
        QTest::addColumn<bool>("asDelta");
        QTest::addColumn<QString>("text");
        const auto U = LoopView::Units, P = LoopView::Percent, D = LoopView::Digit;
        QTest::newRow("title") << 0 << looprow::Hysteresis << U << true << "Histeresis n/y";
        QTest::newRow("corner") << 0 << 0 << U << true << "";
        QTest::newRow("heading") << 3 << 0 << U << true << "3";
        QTest::newRow("loop 4 target") << 4 << looprow::Target << U << true << "50.00";
        // As a delta, a border shows its distance from the target 50: 55 shows as 5.00, 49.5 as
        // -0.50, 45 as -5.00. Absolute, the lower fast border shows 45.00.
        QTest::newRow("loop 4 fast hi as delta")
            << 4 << looprow::FastControlHi << U << true << "5.00";
        QTest::newRow("loop 4 slow lo as delta")
            << 4 << looprow::SlowControlLo << U << true << "-0.50";
        QTest::newRow("loop 4 fast lo as delta")
            << 4 << looprow::FastControlLo << U << true << "-5.00";
        QTest::newRow("loop 4 fast lo") << 4 << looprow::FastControlLo << U << false << "45.00";
        // Digit view shows the raw values, the same 51599 and 49556 that toDigit gives for 50 and
        // 45 on curve 1.
        QTest::newRow("loop 4 target digits") << 4 << looprow::Target << D << true << "51599";
        QTest::newRow("loop 4 fast lo digits")
            << 4 << looprow::FastControlLo << D << true << "49556";
        // Percent of the 16-bit span: 51599 / 65535 = 0.78735, shown as 78.74.
        QTest::newRow("loop 4 target percent") << 4 << looprow::Target << P << true << "78.74";
        // Gains are shown the same in the units and percent views. Digit view shows them in
        // thousandths: 0.5 as 500, and loop 1's KD 0.010 as 10.
        QTest::newRow("loop 4 KP") << 4 << looprow::KP << U << true << "0.500";
        QTest::newRow("loop 4 KP percent view") << 4 << looprow::KP << P << true << "0.500";
        QTest::newRow("loop 4 KP digits") << 4 << looprow::KP << D << true << "500";
        // A curve loop has no slope or range, so those cells show "-".
        QTest::newRow("loop 4 slope") << 4 << looprow::Slope << U << true << "-";
        QTest::newRow("loop 4 range max") << 4 << looprow::RangeMax << U << true << "-";
        QTest::newRow("loop 4 unit") << 4 << looprow::Unit << U << true
                                     << QString::fromLatin1("\xB0"
                                                            "C");
        // Slope 5/65535 is at most 0.01: three decimals.
        QTest::newRow("loop 1 target") << 1 << looprow::Target << U << true << "1.000";
        QTest::newRow("loop 1 slow hi as delta")
            << 1 << looprow::SlowControlHi << U << true << "0.010";
        // The slope is shown in exponent form, 5/65535 = 7.629511e-5, unlike the fixed decimals of
        // the other cells.
        QTest::newRow("loop 1 slope") << 1 << looprow::Slope << U << true << "7.629511e-5";
        QTest::newRow("loop 1 offset") << 1 << looprow::Offset << U << true << "0";
        QTest::newRow("loop 1 range max") << 1 << looprow::RangeMax << U << true << "5.000";
        QTest::newRow("loop 1 KI") << 1 << looprow::KI << U << true << "0.030";
        QTest::newRow("loop 1 KD digits") << 1 << looprow::KD << D << true << "10";
        // Slope 2500/65535 lies between: two decimals.
        QTest::newRow("loop 3 range max") << 3 << looprow::RangeMax << U << true << "2500.00";
        // Flags show as y or n.
        QTest::newRow("loop 2 active") << 2 << looprow::Active << U << true << "y";
        QTest::newRow("loop 2 hysteresis") << 2 << looprow::Hysteresis << U << true << "n";
        QTest::newRow("loop 2 step fast") << 2 << looprow::StepFast << U << true << "128";
        QTest::newRow("loop 5 delta interval") << 5 << looprow::DeltaInterval << D << true << "5";
        QTest::newRow("loop 5 input") << 5 << looprow::InputNr << U << true << "5";
        QTest::newRow("loop 5 sensor") << 5 << looprow::Sensor << U << true << "1";
    }
    void loopGridTexts() {
        QFETCH(int, column);
        QFETCH(int, row);
        QFETCH(LoopView, view);
        QFETCH(bool, asDelta);
        QFETCH(QString, text);
        QCOMPARE(loopGridCell(defaults(), row, column, view, asDelta), text);
    }

    // How many decimals a linear loop shows follows its slope: 0.1 gives one, so the target 25
    // shows as "25.0". A curve sensor gives two whatever the slope.
    void aLinearLoopWithABigSlopeShowsOneDecimal() {
        ControlLoop h = defaults().HeatSet[2];
        h.Slope = 0.1f;
        QCOMPARE(loopDecimals(h), 1);
        QCOMPARE(loopCellText(h, looprow::Target, LoopView::Units, false), QString("25.0"));
        h.Sensor = 2;
        QCOMPARE(loopDecimals(h), 2);
    }

    // An inactive loop keeps its Active and Name cells, while every row from Unit to KD is empty
    // in any view.
    void anInactiveLoopShowsOnlyItsName() {
        ControlLoop h = defaults().HeatSet[3];
        h.Active = false;
        QCOMPARE(loopCellText(h, looprow::Active, LoopView::Units, true), QString("n"));
        QCOMPARE(loopCellText(h, looprow::Name, LoopView::Units, true), QString("UVPS"));
        for (int row = looprow::Unit; row <= looprow::KD; ++row)
            QVERIFY(loopCellText(h, row, LoopView::Digit, true).isEmpty());
    }

    // Only the Units view is typed into. The delta choice applies to Units and Percent but not to
    // raw digits.
    void viewsThatCanBeEdited() {
        QVERIFY(loopGridEditable(LoopView::Units));
        QVERIFY(!loopGridEditable(LoopView::Percent));
        QVERIFY(!loopGridEditable(LoopView::Digit));
        QVERIFY(asDeltaEnabled(LoopView::Units));
        QVERIFY(asDeltaEnabled(LoopView::Percent));
        QVERIFY(!asDeltaEnabled(LoopView::Digit));
    }

    // The rows expect Y/y/J/j/1 to set a flag and N/0 to clear it. A leading blank, another letter
    // or an empty cell leaves the flag as it was.
    void flagCells_data() {
        QTest::addColumn<bool>("before");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("after");
        QTest::newRow("Yes") << false << "Yes" << true;
        QTest::newRow("j") << false << "j" << true;
        QTest::newRow("J") << false << "J" << true;
        QTest::newRow("1") << false << "1" << true;
        QTest::newRow("No") << true << "No" << false;
        QTest::newRow("0") << true << "0" << false;
        QTest::newRow("leading blank") << false << " y" << false;
        QTest::newRow("other letter") << true << "x" << true;
        QTest::newRow("empty") << true << "" << true;
    }
    void flagCells() {
        QFETCH(bool, before);
        QFETCH(QString, text);
        QFETCH(bool, after);
        ControlLoop h = defaults().HeatSet[1];
        h.Active = before;
        QCOMPARE(typed(h, looprow::Active, text).Active, after);
        // Active is set back to true so the hysteresis check starts from an active loop whatever
        // "before" was.
        h.Active = true;
        h.AllowHyst = before;
        QCOMPARE(typed(h, looprow::Hysteresis, text).AllowHyst, after);
    }

    // Every number cell by its field's storage: a number the board cannot hold is refused with
    // the row's title and range, and the field keeps its value.
    void typedCells_data() {
        // "shown" is the cell text after taking, and message is the full refusal text, empty when
        // accepted.
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown"); // the cell after the fill
        QTest::addColumn<QString>("message");
        const auto row = [](const char* name, int r, const char* text, const char* shown,
                            const char* message) {
            QTest::newRow(name) << r << QString(text) << QString(shown) << QString(message);
        };
        row("step 255", looprow::StepFast, "255", "255", "");
        // Byte fields take whole numbers 0..255 only: 300 and 3.7 are refused, and StepFast keeps
        // its default 128.
        row("step 300", looprow::StepFast, "300", "128", "wrong input\nStep Fast: 0 to 255");
        row("step 3.7", looprow::StepFast, "3.7", "128", "wrong input\nStep Fast: 0 to 255");
        row("delta text", looprow::DeltaSlow, "abc", "1", "wrong input\nDelta Slow: 0 to 255");
        // Number cells are trimmed, so " 7 " is taken as 7. Flag cells are not trimmed.
        row("blanks around", looprow::DeltaInterval, " 7 ", "7", "");
        row("input past a byte", looprow::InputNr, "1000", "2", "wrong input\nInput Nr: 0 to 255");
        // Only sensors 0..2 exist, so 3 is refused and loop 2 keeps sensor 0.
        row("sensor the board lacks", looprow::Sensor, "3", "0", "wrong input\nSensor: 0 to 2");
        // Gains keep three decimals: 0.12345 is held as 0.123. The range 0.000..65.535 is two
        // bytes of thousandths.
        row("gain cut to thousandths", looprow::KP, "0.12345", "0.123", "");
        row("gain past two bytes", looprow::KI, "70", "0.030", "wrong input\nKI: 0.000 to 65.535");
        row("negative gain", looprow::KD, "-3", "0.010", "wrong input\nKD: 0.000 to 65.535");
        row("gain text", looprow::KD, "x", "0.010", "wrong input\nKD: 0.000 to 65.535");
        // Loop 2: 50 ml/min over 65535 digits, three decimals; its borders, 3 below and above
        // the target, follow it within the 16 bits.
        row("target far off", looprow::Target, "1e40", "25.000",
            "wrong input\nTarget: 3.000 to 47.000");
        // 47.5 lies inside 0..50 but would push the border 3 above it past 50, so the range given
        // is 3..47.
        row("target past what the borders leave", looprow::Target, "47.5", "25.000",
            "wrong input\nTarget: 3.000 to 47.000");
        row("target", looprow::Target, "24.5", "24.500", "");
        // A border's bytes hold its distance to the target on its own side only.
        row("upper border below the target", looprow::FastControlHi, "-1", "3.000",
            "wrong input\nFastControlHi: 0.000 to 25.000");
        row("lower border past the 16 bits", looprow::FastControlLo, "-26", "-3.000",
            "wrong input\nFastControlLo: -25.000 to 0.000");
    }
    void typedCells() {
        QFETCH(int, row);
        QFETCH(QString, text);
        QFETCH(QString, shown);
        QFETCH(QString, message);
        const ControlLoop h = defaults().HeatSet[2];
        Message told;
        const ControlLoop after = typed(h, row, text, LoopView::Units, true, &told);
        QCOMPARE(told.text, message);
        QCOMPARE(loopCellText(after, row, LoopView::Units, true), shown);
        // On a refusal the whole loop must be unchanged, not just the typed field.
        if (!message.isEmpty())
            QCOMPARE(after, h);
    }

    void textCells() {
        const ControlLoop h = defaults().HeatSet[2];
        // "1001" lies outside 0..2 as well, so the sensor stays 0.
        QCOMPARE(typed(h, looprow::Sensor, "1001").Sensor, 0);
        // Units are cut to 6 characters and Name to 25. An empty Units cell keeps the old text.
        QCOMPARE(typed(h, looprow::Unit, "abcdefg").Units, QByteArray("abcdef"));
        QCOMPARE(typed(h, looprow::Unit, "").Units, QByteArray("ml/min"));
        QCOMPARE(typed(h, looprow::Name, QString(30, 'n')).Name, QByteArray(25, 'n'));
    }

    // A set-point is kept as the value of the raw value the board gets: a loop of 2 units a
    // digit holds 2.5 as 2.0 (1.25 digits round to the even 1).
    void targetsAreKeptAsTheBoardHoldsThem_data() {
        // Slope 2 with RangeMax 131070 spans the full 16 bits. 3.1 is 1.55 digits, which rounds to
        // 2, so 4.0 is held. 0.9 is 0.45 digits, which rounds to 0, so 0.0 is held.
        QTest::addColumn<QString>("text");
        QTest::addColumn<float>("held");
        QTest::addColumn<QString>("shown");
        QTest::newRow("2.5") << "2.5" << 2.0f << "2.0";
        QTest::newRow("3.1") << "3.1" << 4.0f << "4.0";
        QTest::newRow("on the grid") << "6" << 6.0f << "6.0";
        QTest::newRow("below half a digit") << "0.9" << 0.0f << "0.0";
    }
    void targetsAreKeptAsTheBoardHoldsThem() {
        QFETCH(QString, text);
        QFETCH(float, held);
        QFETCH(QString, shown);
        ControlLoop h = defaults().HeatSet[1];
        h.Slope = 2.0f;
        h.RangeMax = 2.0f * 65535.0f;
        const ControlLoop after = typed(h, looprow::Target, text, LoopView::Units, false);
        QCOMPARE(after.SetTemp, held);
        QCOMPARE(loopCellText(after, looprow::Target, LoopView::Units, false), shown);
    }

    // What a range says: the values whose raw value the 16 bits carry, on the loop's decimals.
    void storageOfTheLoops() {
        // The lowest target of loop 1 is refused just below 0, since its raw value would fall
        // under 0.
        const CaliParameters c = defaults();
        QCOMPARE(targetStorage(c.HeatSet[1]).rangeText(), QString("0.000 to 5.000"));
        QVERIFY(!targetStorage(c.HeatSet[1]).takes(-0.001));
        QCOMPARE(targetStorage(c.HeatSet[3]).rangeText(), QString("0.00 to 2500.00"));
        QCOMPARE(targetStorage(c.HeatSet[3]).bytes, 2);
        // A thermistor: from absolute zero up; its raw value never leaves the 16 bits.
        QCOMPARE(targetStorage(c.HeatSet[4]).rangeText(), QString("-273.15 to 10000.00"));
        // With the borders following, the target keeps them within the 16 bits: loop 1's
        // fast borders lie 0.5 below and above it.
        QCOMPARE(targetStorage(c.HeatSet[1], true).rangeText(), QString("0.500 to 4.500"));
        // With target 1.0, the upper border runs from the target up to 5.000 and the lower from
        // 0.000 up to it. rangeText(1.0) gives the same range less 1.0, as deltas: 0.000 to 4.000.
        QCOMPARE(borderStorage(c.HeatSet[1], true).rangeText(), QString("1.000 to 5.000"));
        QCOMPARE(borderStorage(c.HeatSet[1], false).rangeText(), QString("0.000 to 1.000"));
        QCOMPARE(borderStorage(c.HeatSet[1], true).rangeText(1.0), QString("0.000 to 4.000"));
        // The thermistor's upper border starts where the raw value reaches the target's.
        const ControlLoop therm = c.HeatSet[4];
        const FieldStorage upper = borderStorage(therm, true);
        // 49.98 lies below the target 50 in raw digits, so the upper border refuses it. Its raw
        // value is stored as the distance from the target's 51599.
        QVERIFY(upper.takes(50.0));
        QVERIFY(!upper.takes(49.98));
        QCOMPARE(upper.raw(55.0), std::optional<qint64>(rawOf(therm, 55.0f) - 51599));
    }

    // Borders typed as differences go to target + difference; a new target takes the borders
    // along whose cells were not typed. Each is kept as the board holds it: the value of its
    // raw value (a thermistor's within a hundredth of a degree).
    void deltaCells() {
        const ControlLoop h = defaults().HeatSet[4]; // 50, borders 45 .. 55
        // Typing 7 as a delta puts the border at 50 + 7. Raw values are compared because a
        // thermistor value is held as the value of its raw digits.
        ControlLoop t = typed(h, looprow::FastControlHi, "7");
        QCOMPARE(rawOf(t, t.FastControlBorderHi), rawOf(h, 57.0f));
        QCOMPARE(loopCellText(t, looprow::FastControlHi, LoopView::Units, true), QString("7.00"));
        t = typed(h, looprow::FastControlHi, "57", LoopView::Units, false);
        QCOMPARE(rawOf(t, t.FastControlBorderHi), rawOf(h, 57.0f));
        QCOMPARE(loopCellText(t, looprow::FastControlHi, LoopView::Units, false), QString("57.00"));

        // The untyped borders move with the target and keep their distances: 45 becomes 55 and
        // 50.5 becomes 60.5.
        ControlLoop moved = typed(h, looprow::Target, "60");
        QCOMPARE(rawOf(moved, moved.SetTemp), rawOf(h, 60.0f));
        QCOMPARE(rawOf(moved, moved.FastControlBorderLo), rawOf(h, 55.0f));
        QCOMPARE(rawOf(moved, moved.SlowControlBorderHi), rawOf(h, 60.5f));
        QCOMPARE(loopCellText(moved, looprow::SlowControlHi, LoopView::Units, true),
                 QString("0.50"));

        // A border typed together with the target is taken as typed (60 - 1 = 59), while the
        // untyped upper mid border still follows to 62.
        QStringList cells = shownColumn(h);
        cells[looprow::Target] = "60";
        cells[looprow::MidControlLo] = "-1";
        moved = h;
        QVERIFY(takeLoopColumn(moved, cells, LoopView::Units, true).isEmpty());
        QCOMPARE(rawOf(moved, moved.MidControlBorderLo), rawOf(h, 59.0f));
        QCOMPARE(rawOf(moved, moved.MidControlBorderHi), rawOf(h, 62.0f));

        // Shown as absolute values, the borders stay where they are.
        moved = typed(h, looprow::Target, "60", LoopView::Units, false);
        QCOMPARE(moved.FastControlBorderLo, 45.0f);

        // A target that would take a border past the 16 bits is refused: loop 1's upper fast
        // border lies 0.5 above it, and 5 l/min is the end of the scale.
        const ControlLoop flow = defaults().HeatSet[1];
        // The border 0.5 above a target of 4.8 would reach 5.3, past the 5 l/min end of the scale.
        // In the absolute view the borders do not move, so 4.8 is accepted.
        QCOMPARE(refusalOf(flow, looprow::Target, "4.8").text,
                 QString("wrong input\nTarget: 0.500 to 4.500"));
        QVERIFY(refusalOf(flow, looprow::Target, "4.8", false).isEmpty());
    }

    // Looking at a loop never changes it: values finer than their cells stay as they are.
    void untouchedCellsKeepTheirValues_data() {
        // Runs with both delta settings, since the delta view shows borders as differences that
        // would lose precision if they were taken back.
        QTest::addColumn<bool>("asDelta");
        QTest::newRow("as delta") << true;
        QTest::newRow("absolute") << false;
    }
    void untouchedCellsKeepTheirValues() {
        QFETCH(bool, asDelta);
        ControlLoop h = defaults().HeatSet[1];
        // Every value here is finer than its cell shows, so taking the shown text back would
        // change them if unchanged cells were taken.
        h.SetTemp = 1.23456f;
        h.FastControlBorderHi = 1.50049f;
        h.SlowControlBorderLo = 1.2001f;
        h.RangeMin = 0.00049f; // off its offset, as a file may bring it
        h.RangeMax = 5.00049f;
        h.Kp = 0.0705f;
        h.Avg = 7;
        ControlLoop taken = h;
        takeLoopColumn(taken, shownColumn(h, LoopView::Units, asDelta), LoopView::Units, asDelta);
        QCOMPARE(taken, h);
        // Typing one cell takes only that one.
        taken = typed(h, looprow::StepMid, "9", LoopView::Units, asDelta);
        h.StepMid = 9;
        QCOMPARE(taken, h);
    }

    void percentAndDigitViewsTakeNothing() {
        const ControlLoop h = defaults().HeatSet[4];
        for (const LoopView view : {LoopView::Percent, LoopView::Digit}) {
            // Even the Name cell is ignored outside the Units view.
            QCOMPARE(typed(h, looprow::Target, "10", view), h);
            QCOMPARE(typed(h, looprow::Name, "other", view), h);
        }
    }

    void slopeAndRange() {
        const ControlLoop h = defaults().HeatSet[1]; // 5 l/min over 65535 digits
        // Slope and offset are kept as the board's four-byte floats hold them, the range
        // follows from them.
        ControlLoop t = typed(h, looprow::Slope, "0.001");
        // The typed slope is stored after a trip through the board's float, so it differs from
        // 0.001f. RangeMin becomes the offset and RangeMax becomes slope * 65535 + offset.
        QCOMPARE(t.Slope, onTheBoard(0.001f));
        QVERIFY(t.Slope != 0.001f);
        QCOMPARE(t.RangeMin, 0.0f);
        QCOMPARE(t.RangeMax, onTheBoard(0.001f) * 65535.0f);

        t = typed(h, looprow::Offset, "2");
        QCOMPARE(t.Offset, 2.0f);
        QCOMPARE(t.RangeMin, 2.0f);
        QCOMPARE(t.RangeMax, onTheBoard(h.Slope) * 65535.0f + 2.0f);

        // A typed range is turned into a slope first: 10/65535 through the board float, then
        // RangeMax is recomputed from that slope.
        t = typed(h, looprow::RangeMax, "10");
        QCOMPARE(t.Slope, onTheBoard(10.0f / 65535.0f));
        QCOMPARE(t.RangeMax, t.Slope * 65535.0f);
        QCOMPARE(loopCellText(t, looprow::RangeMax, LoopView::Units, true), QString("10.000"));
        QCOMPARE(t.Offset, 0.0f);

        // A new RangeMin keeps RangeMax 5: the offset becomes 1 and the slope becomes (5 -
        // 1)/65535.
        t = typed(h, looprow::RangeMin, "1");
        QCOMPARE(t.Offset, 1.0f);
        QCOMPARE(t.Slope, onTheBoard((5.0f - 1.0f) / 65535.0f));

        // A slope of 0 divides by zero later: refused, as is a range without width.
        QCOMPARE(typed(h, looprow::Slope, "0"), h);
        QCOMPARE(refusalOf(h, looprow::Slope, "0").text,
                 QString("wrong input\nSlope: a number other than 0"));
        // RangeMax 0 equals RangeMin 0, so the range has no width and is refused.
        QCOMPARE(typed(h, looprow::RangeMax, "0"), h);
        QCOMPARE(refusalOf(h, looprow::RangeMax, "0").text,
                 QString("wrong input\nRange Max: a number other than Range Min"));
        // 1e38 * 65535 overflows a float, which makes the range infinite and the slope refused.
        QCOMPARE(typed(h, looprow::Slope, "1e38"), h); // its range is no finite number
        QCOMPARE(typed(h, looprow::Slope, "abc"), h);
        QCOMPARE(refusalOf(h, looprow::Offset, "abc").text,
                 QString("wrong input\nOffset: a number"));

        // A thermistor loop shows "-" and takes nothing of these rows.
        const ControlLoop therm = defaults().HeatSet[4];
        QCOMPARE(typed(therm, looprow::Slope, "2"), therm);
        QCOMPARE(typed(therm, looprow::RangeMax, "100"), therm);
        // Text that is not a number in a "-" cell of a curve loop is ignored without a message.
        QVERIFY(refusalOf(therm, looprow::Slope, "abc").isEmpty());
    }

    void analogGrid() {
        CaliParameters c = defaults();
        c.AnalogIn[7].SF = 256;
        const QStringList headings{"", "Name", "Range", "SF", "Avg"};
        // Row 0 holds the column headings, and row n shows AnalogIn[n - 1], so row 8 shows input
        // 7's SF of 256.
        for (int col = 0; col < AnalogGridColumns; ++col)
            QCOMPARE(analogGridCell(c, 0, col), headings[col]);
        QCOMPARE(analogGridCell(c, 1, analogcolumn::Number), QString("1"));
        QCOMPARE(analogGridCell(c, 4, analogcolumn::Name), QString("Temp_UV"));
        QCOMPARE(analogGridCell(c, 8, analogcolumn::Name), QString("Press_UV"));
        QCOMPARE(analogGridCell(c, 8, analogcolumn::SF), QString("256"));
        QCOMPARE(analogGridCell(c, 2, analogcolumn::Range), QString("7"));
        QCOMPARE(analogGridCell(c, 2, analogcolumn::Avg), QString("1"));
    }

    // Each field is taken or refused on its own: a bad Range still lets SF and Avg through. With
    // several bad fields the message names Range, and an Avg of 11 is refused while 10 is taken.
    void analogRow_data() {
        QTest::addColumn<QString>("range");
        QTest::addColumn<QString>("sf");
        QTest::addColumn<QString>("avg");
        QTest::addColumn<QList<int>>("after"); // Range, SF, Avg
        QTest::addColumn<QString>("message");
        const auto row = [](const char* name, const char* range, const char* sf, const char* avg,
                            QList<int> after, const char* message) {
            QTest::newRow(name) << QString(range) << QString(sf) << QString(avg) << after
                                << QString(message);
        };
        row("all taken", "3", "255", "10", {3, 255, 10}, "");
        // SF is one byte on the board: 256 is refused, not sent as 255.
        row("SF past a byte", "3", "256", "10", {3, 16, 10}, "wrong input\nSF: 1 to 255");
        row("out of limits", "8", "0", "11", {7, 16, 1}, "wrong input\nRange: 1 to 7");
        row("lowest", "1", "1", "1", {1, 1, 1}, "");
        row("text leaves the others", "x", "100", "5", {7, 100, 5}, "wrong input\nRange: 1 to 7");
        row("fraction", "3.7", "16", "1", {7, 16, 1}, "wrong input\nRange: 1 to 7");
        row("empty SF", "2", "", "5", {2, 16, 5}, "wrong input\nSF: 1 to 255");
    }
    void analogRow() {
        QFETCH(QString, range);
        QFETCH(QString, sf);
        QFETCH(QString, avg);
        QFETCH(QList<int>, after);
        QFETCH(QString, message);
        AnalogInput a = defaults().AnalogIn[0];
        QCOMPARE(takeAnalogRow(a, range, sf, avg).text, message);
        QCOMPARE((QList<int>{a.Range, a.SF, a.Avg}), after);
    }

    // A value a file brought outside the limits is kept until its cell is typed.
    void analogCellsLeftAsShownAreNotTaken() {
        // The SF cell shows the 300 it already holds. Unchanged text is not taken, so it is
        // neither refused nor cut.
        AnalogInput a = defaults().AnalogIn[0];
        a.SF = 300;
        QVERIFY(takeAnalogRow(a, "7", "300", "1").isEmpty());
        QCOMPARE(a.SF, 300);
    }

    void setPoints() {
        // Set-points take 0..100 with two decimals and are held as floats: 12.345 becomes
        // double(12.35f).
        const auto taken = [](const QString& text) {
            return takeSetPoint(text, SetPointChannel::ZeroAir).value;
        };
        QCOMPARE(taken("12.5"), std::optional<double>(12.5));
        QCOMPARE(taken("0"), std::optional<double>(0.0));
        QCOMPARE(taken("100"), std::optional<double>(100.0));
        QCOMPARE(taken("12.345"), std::optional<double>(double(12.35f)));
        QVERIFY(!taken("120"));
        QVERIFY(!taken("-0.1"));
        QVERIFY(!taken("100.5"));
        QVERIFY(!taken("abc"));
        // The refusal names the channel by its box caption.
        QCOMPARE(takeSetPoint("120", SetPointChannel::SpanGas).refusal,
                 errorMessage("wrong input\nSpan gas: 0.00 to 100.00"));
        QCOMPARE(setPointText(12.5f), QString("12.50"));
        // The track bar position drops the fraction: 99.99 gives 99.
        QCOMPARE(trackBarPosition(12.5f), 12);
        QCOMPARE(trackBarPosition(99.99f), 99);
        QCOMPARE(setPointTrace(12.5f, 8192), QString("Value: 12.5 i: 8192"));
        QCOMPARE(setPointBoxCaption(SetPointChannel::ZeroAir), QString("Zero air"));
        QCOMPARE(setPointBoxCaption(SetPointChannel::SpanGas), QString("Span gas"));
        QCOMPARE(setPointBoxCaption(SetPointChannel::UVPS), QString("UVPS"));
    }

    void theLocalesDecimalSeparator() {
        // With the German locale, set-points, the slope cell and typed gains all use ',', and
        // taking a column back still leaves the loop unchanged.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        QCOMPARE(takeSetPoint("12,5", SetPointChannel::UVPS).value, std::optional<double>(12.5));
        QCOMPARE(setPointText(12.5f), QString("12,50"));
        QCOMPARE(loopGridCell(defaults(), looprow::Slope, 1, LoopView::Units, true),
                 QString("7,629511e-5"));
        const ControlLoop h = defaults().HeatSet[1];
        QCOMPARE(typed(h, looprow::Slope, "0,001").Slope, onTheBoard(0.001f));
        QCOMPARE(typed(h, looprow::KP, "0,25").Kp, 0.25f);
        ControlLoop looked = h;
        takeLoopColumn(looked, shownColumn(h), LoopView::Units, true);
        QCOMPARE(looked, h);
    }

    void bitCaptions() {
        // Captions are looked up by bit numbers from 1 to 8, and unused bits read "not used".
        QCOMPARE(soBitCaption(8), QString("DOut 4 (MV4)"));
        QCOMPARE(soBitCaption(5), QString("DOut 1 (MV1)"));
        QCOMPARE(soBitCaption(4), QString("Enable Heaters"));
        QCOMPARE(soBitCaption(3), QString("Shutdown +24V (is 12V then)"));
        QCOMPARE(soBitCaption(1), QString("not used"));
        QCOMPARE(scBitCaption(8), QString("Analog Control Zero Flow"));
        QCOMPARE(scBitCaption(7), QString("Analog Control Span Gas Flow"));
        QCOMPARE(scBitCaption(5), QString("Fast TC for Span Gas Flow"));
        QCOMPARE(scBitCaption(4), QString("not used"));
    }

    void addressSelector() {
        // A new model shows board 0 as catalog number 48. Selecting another board resets the
        // serial number to "-----", while selecting the same one keeps it.
        CaliModel m;
        QCOMPARE(addressFieldText(m), QString("0"));
        QCOMPARE(addressLabel(m), QString("Address 048"));
        m.serialNumber = "01234";
        m.selectBoard(0); // the same board: its serial number stays
        QCOMPARE(m.serialNumber, QByteArray("01234"));
        // The board index wraps within 0..15: -1 gives 15 (catalog 63), and 16 gives 0 (catalog
        // 48, bus address 0).
        m.selectBoard(-1);
        QCOMPARE(m.catalogNumber, 63);
        QCOMPARE(m.serialNumber, QByteArray("-----"));
        QCOMPARE(addressLabel(m), QString("Address 063"));
        m.selectBoard(16); // 15 + 1 wraps to 0
        QCOMPARE(m.catalogNumber, 48);
        QCOMPARE(m.busAddress(), 0);
    }

    void serialNumberAndRevision() {
        // Serial numbers are padded with leading zeros to 5 characters, longer text is cut to its
        // first 5, and dashes are kept.
        QCOMPARE(serialFromField("123"), QByteArray("00123"));
        QCOMPARE(serialFromField("1234567"), QByteArray("12345"));
        QCOMPARE(serialFromField("-----"), QByteArray("-----"));
        QCOMPARE(CaliModel().serialNumber, QByteArray("-----"));
        // The revisions A to K, with index 2 for 'C'. Unknown letters and '\0' have no index, and
        // a serial read that returns '\0' falls back to 'A'.
        QCOMPARE(revisionItems().size(), 11);
        QCOMPARE(revisionItems().first(), QString("A"));
        QCOMPARE(revisionItems().last(), QString("K"));
        QCOMPARE(revisionItemIndex('C'), std::optional<int>(2));
        QVERIFY(!revisionItemIndex('Z'));
        QVERIFY(!revisionItemIndex('\0'));
        QCOMPARE(revisionAfterSerialRead('\0'), 'A');
        QCOMPARE(revisionAfterSerialRead('D'), 'D');
        // Each call appends a blank and the letter, so nested calls keep both revisions in the
        // caption.
        QCOMPARE(captionWithRevision(captionWithRevision(QLatin1String(WindowCaption), 'B'), 'C'),
                 QString("Cali Setup B C"));
    }
};

QTEST_GUILESS_MAIN(TestCaliRules)
#include "tst_rules.moc"
