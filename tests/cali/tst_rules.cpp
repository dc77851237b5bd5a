// What the calibration-control editor shows and takes: grid texts in every view, typed cells,
// set-points, bit captions, address, serial number and revision.
#include "cali/rules.h"

#include "cali/conversions.h"

#include <QLocale>
#include <QtTest>

using namespace stelvar;
using namespace stelvar::cali;

namespace {

CaliParameters defaults() {
    CaliParameters c;
    setDefaults(c);
    return c;
}

// The column of a loop as the grid shows it, rows 0..28.
QStringList shownColumn(const ControlLoop& loop, LoopView view = LoopView::Units,
                        bool asDelta = true) {
    QStringList cells;
    for (int row = 0; row < LoopGridRows; ++row)
        cells << loopCellText(loop, row, view, asDelta);
    return cells;
}

// The loop after the user typed text into one cell of its column.
ControlLoop typed(ControlLoop loop, int row, const QString& text, LoopView view = LoopView::Units,
                  bool asDelta = true) {
    QStringList cells = shownColumn(loop, view, asDelta);
    cells[row] = text;
    takeLoopColumn(loop, cells, view, asDelta);
    return loop;
}

} // namespace

Q_DECLARE_METATYPE(LoopView)

class TestCaliRules : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QLocale::setDefault(QLocale::c()); }
    void cleanup() { QLocale::setDefault(QLocale::c()); }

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
        QTest::newRow("loop 4 fast hi as delta")
            << 4 << looprow::FastControlHi << U << true << "5.00";
        QTest::newRow("loop 4 slow lo as delta")
            << 4 << looprow::SlowControlLo << U << true << "-0.50";
        QTest::newRow("loop 4 fast lo as delta")
            << 4 << looprow::FastControlLo << U << true << "-5.00";
        QTest::newRow("loop 4 fast lo") << 4 << looprow::FastControlLo << U << false << "45.00";
        QTest::newRow("loop 4 target digits") << 4 << looprow::Target << D << true << "51599";
        QTest::newRow("loop 4 fast lo digits")
            << 4 << looprow::FastControlLo << D << true << "49556";
        QTest::newRow("loop 4 target percent") << 4 << looprow::Target << P << true << "78.74";
        QTest::newRow("loop 4 KP") << 4 << looprow::KP << U << true << "0.500";
        QTest::newRow("loop 4 KP percent view") << 4 << looprow::KP << P << true << "0.500";
        QTest::newRow("loop 4 KP digits") << 4 << looprow::KP << D << true << "500";
        QTest::newRow("loop 4 slope") << 4 << looprow::Slope << U << true << "-";
        QTest::newRow("loop 4 range max") << 4 << looprow::RangeMax << U << true << "-";
        QTest::newRow("loop 4 unit") << 4 << looprow::Unit << U << true
                                     << QString::fromLatin1("\xB0"
                                                            "C");
        // Slope 5/65535 is at most 0.01: three decimals.
        QTest::newRow("loop 1 target") << 1 << looprow::Target << U << true << "1.000";
        QTest::newRow("loop 1 slow hi as delta")
            << 1 << looprow::SlowControlHi << U << true << "0.010";
        QTest::newRow("loop 1 slope") << 1 << looprow::Slope << U << true << "7.629511e-05";
        QTest::newRow("loop 1 offset") << 1 << looprow::Offset << U << true << "0";
        QTest::newRow("loop 1 range max") << 1 << looprow::RangeMax << U << true << "5.000";
        QTest::newRow("loop 1 KI") << 1 << looprow::KI << U << true << "0.030";
        QTest::newRow("loop 1 KD digits") << 1 << looprow::KD << D << true << "10";
        // Slope 2500/65535 lies between: two decimals.
        QTest::newRow("loop 3 range max") << 3 << looprow::RangeMax << U << true << "2500.00";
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

    void aLinearLoopWithABigSlopeShowsOneDecimal() {
        ControlLoop h = defaults().HeatSet[2];
        h.Slope = 0.1f;
        QCOMPARE(loopDecimals(h), 1);
        QCOMPARE(loopCellText(h, looprow::Target, LoopView::Units, false), QString("25.0"));
        h.Sensor = 2;
        QCOMPARE(loopDecimals(h), 2);
    }

    void anInactiveLoopShowsOnlyItsName() {
        ControlLoop h = defaults().HeatSet[3];
        h.Active = false;
        QCOMPARE(loopCellText(h, looprow::Active, LoopView::Units, true), QString("n"));
        QCOMPARE(loopCellText(h, looprow::Name, LoopView::Units, true), QString("UVPS"));
        for (int row = looprow::Unit; row <= looprow::KD; ++row)
            QVERIFY(loopCellText(h, row, LoopView::Digit, true).isEmpty());
    }

    void viewsThatCanBeEdited() {
        QVERIFY(loopGridEditable(LoopView::Units));
        QVERIFY(!loopGridEditable(LoopView::Percent));
        QVERIFY(!loopGridEditable(LoopView::Digit));
        QVERIFY(asDeltaEnabled(LoopView::Units));
        QVERIFY(asDeltaEnabled(LoopView::Percent));
        QVERIFY(!asDeltaEnabled(LoopView::Digit));
    }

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
        h.Active = true;
        h.AllowHyst = before;
        QCOMPARE(typed(h, looprow::Hysteresis, text).AllowHyst, after);
    }

    void typedCells() {
        const ControlLoop h = defaults().HeatSet[2];
        QCOMPARE(typed(h, looprow::StepFast, "300").StepFast, 128);
        QCOMPARE(typed(h, looprow::StepFast, "255").StepFast, 255);
        QCOMPARE(typed(h, looprow::DeltaSlow, "abc").DeltaSlow, 1);
        QCOMPARE(typed(h, looprow::DeltaInterval, " 7 ").DeltaInt, 7);
        QCOMPARE(typed(h, looprow::InputNr, "1000").Input, 1000);
        QCOMPARE(typed(h, looprow::Sensor, "1001").Sensor, 0);
        QCOMPARE(typed(h, looprow::Unit, "abcdefg").Units, QByteArray("abcdef"));
        QCOMPARE(typed(h, looprow::Unit, "").Units, QByteArray("ml/min"));
        QCOMPARE(typed(h, looprow::Name, QString(30, 'n')).Name, QByteArray(25, 'n'));
        QCOMPARE(typed(h, looprow::KP, "0.12345").Kp, 0.123f);
        QCOMPARE(typed(h, looprow::KI, "70").Ki, 65.535f);
        QCOMPARE(typed(h, looprow::KD, "-3").Kd, 0.0f);
        QCOMPARE(typed(h, looprow::KD, "1e300").Kd, 65.535f);
        QCOMPARE(typed(h, looprow::KD, "x").Kd, h.Kd);
        QCOMPARE(typed(h, looprow::Target, "1e40").SetTemp, h.SetTemp);
        QCOMPARE(typed(h, looprow::Target, "24.5").SetTemp, 24.5f);
    }

    // Borders typed as differences go to target + difference; a new target takes the borders
    // along whose cells were not typed.
    void deltaCells() {
        const ControlLoop h = defaults().HeatSet[4]; // 50, borders 45 .. 55
        QCOMPARE(typed(h, looprow::FastControlHi, "7").FastControlBorderHi, 57.0f);
        QCOMPARE(typed(h, looprow::FastControlHi, "57", LoopView::Units, false).FastControlBorderHi,
                 57.0f);

        ControlLoop moved = typed(h, looprow::Target, "60");
        QCOMPARE(moved.SetTemp, 60.0f);
        QCOMPARE(moved.FastControlBorderLo, 55.0f);
        QCOMPARE(moved.SlowControlBorderHi, 60.5f);

        QStringList cells = shownColumn(h);
        cells[looprow::Target] = "60";
        cells[looprow::MidControlLo] = "-1";
        moved = h;
        takeLoopColumn(moved, cells, LoopView::Units, true);
        QCOMPARE(moved.MidControlBorderLo, 59.0f);
        QCOMPARE(moved.MidControlBorderHi, 62.0f);

        // Shown as absolute values, the borders stay where they are.
        moved = typed(h, looprow::Target, "60", LoopView::Units, false);
        QCOMPARE(moved.FastControlBorderLo, 45.0f);
    }

    // Looking at a loop never changes it: values finer than their cells stay as they are.
    void untouchedCellsKeepTheirValues_data() {
        QTest::addColumn<bool>("asDelta");
        QTest::newRow("as delta") << true;
        QTest::newRow("absolute") << false;
    }
    void untouchedCellsKeepTheirValues() {
        QFETCH(bool, asDelta);
        ControlLoop h = defaults().HeatSet[1];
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
            QCOMPARE(typed(h, looprow::Target, "10", view), h);
            QCOMPARE(typed(h, looprow::Name, "other", view), h);
        }
    }

    void slopeAndRange() {
        const ControlLoop h = defaults().HeatSet[1]; // 5 l/min over 65535 digits
        ControlLoop t = typed(h, looprow::Slope, "0.001");
        QCOMPARE(t.Slope, 0.001f);
        QCOMPARE(t.RangeMin, 0.0f);
        QCOMPARE(t.RangeMax, 0.001f * 65535.0f);

        t = typed(h, looprow::Offset, "2");
        QCOMPARE(t.Offset, 2.0f);
        QCOMPARE(t.RangeMin, 2.0f);
        QCOMPARE(t.RangeMax, h.Slope * 65535.0f + 2.0f);

        t = typed(h, looprow::RangeMax, "10");
        QCOMPARE(t.Slope, 10.0f / 65535.0f);
        QCOMPARE(t.RangeMax, 10.0f);
        QCOMPARE(t.Offset, 0.0f);

        t = typed(h, looprow::RangeMin, "1");
        QCOMPARE(t.Offset, 1.0f);
        QCOMPARE(t.Slope, (5.0f - 1.0f) / 65535.0f);

        // A slope of 0 divides by zero later: refused, as is a range without width.
        QCOMPARE(typed(h, looprow::Slope, "0"), h);
        QCOMPARE(typed(h, looprow::RangeMax, "0"), h);
        QCOMPARE(typed(h, looprow::Slope, "1e38"), h); // its range is no finite number
        QCOMPARE(typed(h, looprow::Slope, "abc"), h);

        // A thermistor loop shows "-" and takes nothing of these rows.
        const ControlLoop therm = defaults().HeatSet[4];
        QCOMPARE(typed(therm, looprow::Slope, "2"), therm);
        QCOMPARE(typed(therm, looprow::RangeMax, "100"), therm);
    }

    void analogGrid() {
        CaliParameters c = defaults();
        c.AnalogIn[7].SF = 256;
        const QStringList headings{"", "Name", "Range", "SF", "Avg"};
        for (int col = 0; col < AnalogGridColumns; ++col)
            QCOMPARE(analogGridCell(c, 0, col), headings[col]);
        QCOMPARE(analogGridCell(c, 1, analogcolumn::Number), QString("1"));
        QCOMPARE(analogGridCell(c, 4, analogcolumn::Name), QString("Temp_UV"));
        QCOMPARE(analogGridCell(c, 8, analogcolumn::Name), QString("Press_UV"));
        QCOMPARE(analogGridCell(c, 8, analogcolumn::SF), QString("256"));
        QCOMPARE(analogGridCell(c, 2, analogcolumn::Range), QString("7"));
        QCOMPARE(analogGridCell(c, 2, analogcolumn::Avg), QString("1"));
    }

    void analogRow_data() {
        QTest::addColumn<QString>("range");
        QTest::addColumn<QString>("sf");
        QTest::addColumn<QString>("avg");
        QTest::addColumn<QList<int>>("after"); // Range, SF, Avg
        QTest::newRow("all taken") << "3"
                                   << "256"
                                   << "10" << QList<int>{3, 256, 10};
        QTest::newRow("out of limits") << "8"
                                       << "0"
                                       << "11" << QList<int>{7, 16, 1};
        QTest::newRow("lowest") << "1"
                                << "1"
                                << "1" << QList<int>{1, 1, 1};
        QTest::newRow("text ends the row") << "x"
                                           << "100"
                                           << "5" << QList<int>{7, 16, 1};
        QTest::newRow("text in SF") << "2"
                                    << ""
                                    << "5" << QList<int>{2, 16, 1};
    }
    void analogRow() {
        QFETCH(QString, range);
        QFETCH(QString, sf);
        QFETCH(QString, avg);
        QFETCH(QList<int>, after);
        AnalogInput a = defaults().AnalogIn[0];
        takeAnalogRow(a, range, sf, avg);
        QCOMPARE((QList<int>{a.Range, a.SF, a.Avg}), after);
    }

    void setPoints() {
        QCOMPARE(takeSetPoint("12.5"), std::optional<float>(12.5f));
        QCOMPARE(takeSetPoint("0"), std::optional<float>(0.0f));
        QCOMPARE(takeSetPoint("100"), std::optional<float>(100.0f));
        QVERIFY(!takeSetPoint("120"));
        QVERIFY(!takeSetPoint("-0.1"));
        QVERIFY(!takeSetPoint("100.5"));
        QVERIFY(!takeSetPoint("abc"));
        QCOMPARE(setPointText(12.5f), QString("12.50"));
        QCOMPARE(trackBarPosition(12.5f), 12);
        QCOMPARE(trackBarPosition(99.99f), 99);
        QCOMPARE(setPointTrace(12.5f, 8192), QString("Value: 12.5 i: 8192"));
        QCOMPARE(setPointBoxCaption(SetPointChannel::ZeroAir), QString("Zero air"));
        QCOMPARE(setPointBoxCaption(SetPointChannel::SpanGas), QString("Span gas"));
        QCOMPARE(setPointBoxCaption(SetPointChannel::UVPS), QString("UVPS"));
    }

    void theLocalesDecimalSeparator() {
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        QCOMPARE(takeSetPoint("12,5"), std::optional<float>(12.5f));
        QCOMPARE(setPointText(12.5f), QString("12,50"));
        QCOMPARE(loopGridCell(defaults(), looprow::Slope, 1, LoopView::Units, true),
                 QString("7,629511e-05"));
        const ControlLoop h = defaults().HeatSet[1];
        QCOMPARE(typed(h, looprow::Slope, "0,001").Slope, 0.001f);
        QCOMPARE(typed(h, looprow::KP, "0,25").Kp, 0.25f);
        ControlLoop looked = h;
        takeLoopColumn(looked, shownColumn(h), LoopView::Units, true);
        QCOMPARE(looked, h);
    }

    void bitCaptions() {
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
        CaliModel m;
        QCOMPARE(addressFieldText(m), QString("0"));
        QCOMPARE(addressLabel(m), QString("Address 048"));
        m.serialNumber = "01234";
        m.selectBoard(0); // the same board: its serial number stays
        QCOMPARE(m.serialNumber, QByteArray("01234"));
        m.selectBoard(-1);
        QCOMPARE(m.catalogNumber, 63);
        QCOMPARE(m.serialNumber, QByteArray("-----"));
        QCOMPARE(addressLabel(m), QString("Address 063"));
        m.selectBoard(16); // 15 + 1 wraps to 0
        QCOMPARE(m.catalogNumber, 48);
        QCOMPARE(m.busAddress(), 0);
    }

    void serialNumberAndRevision() {
        QCOMPARE(serialFromField("123"), QByteArray("00123"));
        QCOMPARE(serialFromField("1234567"), QByteArray("12345"));
        QCOMPARE(serialFromField("-----"), QByteArray("-----"));
        QCOMPARE(CaliModel().serialNumber, QByteArray("-----"));
        QCOMPARE(revisionItems().size(), 11);
        QCOMPARE(revisionItems().first(), QString("A"));
        QCOMPARE(revisionItems().last(), QString("K"));
        QCOMPARE(revisionItemIndex('C'), std::optional<int>(2));
        QVERIFY(!revisionItemIndex('Z'));
        QVERIFY(!revisionItemIndex('\0'));
        QCOMPARE(revisionAfterSerialRead('\0'), 'A');
        QCOMPARE(revisionAfterSerialRead('D'), 'D');
        QCOMPARE(captionWithRevision(captionWithRevision(QLatin1String(WindowCaption), 'B'), 'C'),
                 QString("Cali Setup B C"));
    }
};

QTEST_GUILESS_MAIN(TestCaliRules)
#include "tst_rules.moc"
