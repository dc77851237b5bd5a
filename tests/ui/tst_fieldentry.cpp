// One entry rule in all five editors: a number field shows, once taken (Enter, Tab or leaving
// it), the value the board will hold; what the field's bytes or the family's limits cannot
// take is refused with the family's "wrong input" text, the field's name and its range, and
// the field shows its old value again. Through the real editor windows on the offscreen
// platform, edits and grid cells alike; and the raw readouts beside the fields, which never
// show a value the board's bytes cannot hold.

#include "editorbench.h"
#include "parameterfields.h"
#include "quietoffscreen.h"
#include "sensor2/records.h"
#include "valve/records.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTableWidget>
#include <QTest>
#include <memory>

using namespace stelvar;
using namespace stelvar::test;

namespace {

// A place to type: an edit by name, or a grid's cell as "grid:row:column".
struct Target {
    QString edit;
    QString grid;
    int row = 0;
    int column = 0;

    static Target parse(const QString& text) {
        const QStringList parts = text.split(QLatin1Char(':'));
        if (parts.size() == 3)
            return {{}, parts[0], parts[1].toInt(), parts[2].toInt()};
        return {text, {}, 0, 0};
    }
};

} // namespace

class TestFieldEntry : public QObject {
    Q_OBJECT

private slots:
    void init() {
        dropOffscreenPlatformNotes();
        m_bench = std::make_unique<EditorBench>();
    }
    void cleanup() { m_bench.reset(); }

    void entryRule_data();
    void entryRule();
    void readoutsNeverShowMoreThanTheBytesHold();

private:
    bool typeInto(QWidget* editor, const QString& where, const QString& text, const QString& how);
    QString shown(QWidget* editor, const QString& where) const;

    std::unique_ptr<EditorBench> m_bench;
};

bool TestFieldEntry::typeInto(QWidget* editor, const QString& where, const QString& text,
                              const QString& how) {
    const Target t = Target::parse(where);
    if (t.grid.isEmpty())
        return EditorBench::type(editor, qPrintable(t.edit), text, how);
    return EditorBench::typeInCell(child<QTableWidget>(editor, qPrintable(t.grid)), t.row, t.column,
                                   text, how);
}

QString TestFieldEntry::shown(QWidget* editor, const QString& where) const {
    const Target t = Target::parse(where);
    if (t.grid.isEmpty())
        return child<QLineEdit>(editor, qPrintable(t.edit))->text();
    return child<QTableWidget>(editor, qPrintable(t.grid))->item(t.row, t.column)->text();
}

void TestFieldEntry::entryRule_data() {
    QTest::addColumn<int>("board");         // the catalog address the editor is opened for
    QTest::addColumn<QStringList>("first"); // "where=text" typed before, with Enter
    QTest::addColumn<QString>("where");     // an edit, or "grid:row:column"
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("how"); // "enter", "tab" or "leave"
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("message"); // empty: taken without a word

    const auto row = [](const char* tag, int board, const char* where, const char* typed,
                        const char* how, const char* shown, const char* message,
                        QStringList first = {}) {
        QTest::newRow(tag) << board << first << QString(where) << QString(typed) << QString(how)
                           << QString(shown) << QString(message);
    };

    // CaliControl (48). Loop 1 is 0..5 l/min over 65535 digits with its borders as deltas;
    // at 2 l/min a digit a target of 2.5 (1.25 digits) is held as 1 digit, 2.0.
    row("cali target on the board's digits", 48, "loopGrid:4:1", "2.5", "enter", "2.0", "",
        {"loopGrid:22:1=2"});
    row("cali border past its two bytes", 48, "loopGrid:5:1", "999999999", "enter", "0.500",
        "wrong input\nFastControlHi: 0.000 to 4.000");
    row("cali abc, Enter", 48, "loopGrid:11:1", "abc", "enter", "30",
        "wrong input\nStep Fast: 0 to 255");
    row("cali abc, Tab", 48, "loopGrid:11:1", "abc", "tab", "30",
        "wrong input\nStep Fast: 0 to 255");
    row("cali gain past two bytes", 48, "loopGrid:26:1", "70", "enter", "0.070",
        "wrong input\nKP: 0.000 to 65.535");
    row("cali SF 256", 48, "analogGrid:1:3", "256", "enter", "16", "wrong input\nSF: 1 to 255");
    row("cali Range 3.7", 48, "analogGrid:1:2", "3.7", "tab", "7", "wrong input\nRange: 1 to 7");
    row("cali set-point 120", 48, "zeroAirSetPointEdit", "120", "enter", "0.00",
        "wrong input\nZero air: 0.00 to 100.00");
    row("cali set-point abc, Tab", 48, "zeroAirSetPointEdit", "abc", "tab", "0.00",
        "wrong input\nZero air: 0.00 to 100.00");

    // ValveHeater (16 shows loop 0: thermistor, set-point 70; 17 shows loop 2: the linear
    // sensor at 315 degrees, whose two bytes end at 8001.95).
    row("valve step 300", 16, "stepFastEdit", "300", "enter", "100",
        "Wrong input\nStepFast: 0 to 255");
    row("valve abc, Enter", 16, "setTempEdit", "abc", "enter", "70.00",
        "Wrong input\nSetTemp: -273.15 to 10000.00");
    row("valve abc, Tab", 16, "setTempEdit", "abc", "tab", "70.00",
        "Wrong input\nSetTemp: -273.15 to 10000.00");
    row("valve gain with a fraction", 16, "kpEdit", "1.5", "enter", "1000",
        "Wrong input\nKP: 0 to 65535");
    row("valve linear sensor past two bytes", 17, "setTempEdit", "9000", "leave", "315.00",
        "Wrong input\nSetTemp: 0.00 to 8001.95");
    row("valve set-point on two decimals", 16, "setTempEdit", "71.256", "enter", "71.26", "");

    // SensorInterface (2: channel 1 "CO Meas", SF 200, Average 10).
    row("sensor SF 99999", 2, "sfEdit", "99999", "enter", "200", "wrong input\nSF Value: 0 to 255");
    row("sensor SF 256", 2, "sfEdit", "256", "leave", "200", "wrong input\nSF Value: 0 to 255");
    row("sensor abc, Enter", 2, "averageEdit", "abc", "enter", "10",
        "wrong input\nAverages: 0 to 10");
    row("sensor abc, Tab", 2, "averageEdit", "abc", "tab", "10", "wrong input\nAverages: 0 to 10");

    // SensorInterface2 family (81: a SensorInterface2 board, channel 2 Range 7, SF 128;
    // 96: a ValveHeater2 board, loop 0 of data set 0 with Step Fast 100, KP Keil 25).
    row("sensor2 SF 256", 81, "analogGrid:1:3", "256", "enter", "128",
        "wrong input (861)\nSF: 3 to 255");
    row("sensor2 Range 3.7", 81, "analogGrid:1:2", "3.7", "enter", "7",
        "wrong input (861)\nRange: 0 to 8");
    row("sensor2 abc, Enter", 96, "stepFastEdit", "abc", "enter", "100",
        "wrong input (861)\nStep Fast: 0 to 255");
    row("sensor2 abc, Tab", 96, "stepFastEdit", "abc", "tab", "100",
        "wrong input (861)\nStep Fast: 0 to 255");
    row("sensor2 gain past two bytes", 96, "kpKeilEdit", "70", "leave", "25.000",
        "wrong input (861)\nKP Keil: 0.000 to 65.535");
    row("sensor2 gain on the thousandths", 96, "kpKeilEdit", "1.23456", "tab", "1.234", "");

    // Watchdog (253: reload 1500, freeze protection 10.0).
    row("watchdog reload 70000", 253, "reloadEdit", "70000", "enter", "1500",
        "wrong input (384)\nnormal Reload: 0 to 65535");
    row("watchdog abc, Enter", 253, "tempEdit", "abc", "enter", "10.0",
        "wrong input (384)\nPC Power if Temp >: -39.9 to 59.9");
    row("watchdog abc, Tab", 253, "tempEdit", "abc", "tab", "10.0",
        "wrong input (384)\nPC Power if Temp >: -39.9 to 59.9");
    row("watchdog temperature on one decimal", 253, "tempEdit", "12.34", "enter", "12.3", "");
}

void TestFieldEntry::entryRule() {
    QFETCH(int, board);
    QFETCH(QStringList, first);
    QFETCH(QString, where);
    QFETCH(QString, typed);
    QFETCH(QString, how);
    QFETCH(QString, shown);
    QFETCH(QString, message);

    EditorWindow* w = m_bench->open(board);
    QVERIFY(w);
    for (const QString& step : std::as_const(first)) {
        const qsizetype at = step.indexOf(QLatin1Char('='));
        QVERIFY(typeInto(w, step.left(at), step.mid(at + 1), QStringLiteral("enter")));
    }
    QVERIFY(m_bench->dialogs().texts().isEmpty());
    const QByteArray before = w->parameterImage();

    QVERIFY(typeInto(w, where, typed, how));
    QCOMPARE(this->shown(w, where), shown);
    QCOMPARE(m_bench->dialogs().texts(), message.isEmpty() ? QStringList() : QStringList{message});
    // A refused entry changes no parameter (the serial number field is taken along).
    if (!message.isEmpty()) {
        const ParameterFields fields = w->family().fields(w->currentBoard());
        const Differences changed =
            compareSets(fields, {before, {}, '\0'}, {w->parameterImage(), {}, '\0'});
        QVERIFY(changed.fields.isEmpty());
    }
}

void TestFieldEntry::readoutsNeverShowMoreThanTheBytesHold() {
    // A ValveHeater2 set whose first loop (the linear sensor) a file gave 9000 degrees, far
    // past the two bytes of its count: the readout shows the count the board gets.
    EditorWindow* w = m_bench->open(96);
    QVERIFY(w);
    QByteArray image = w->parameterImage();
    sensor2::DataSet set = sensor2::DataSet::fromImage(image);
    set.HeatSet[0].SetTemp = 9000;
    set.HeatSet[0].FastControlBorderLo = -50;
    image.replace(0, sensor2::DataSet::Size, set.toImage());
    w->replaceParameters(image);
    const QString setPoint = child<QLabel>(w, "setPointText")->text();
    QVERIFY2(setPoint.endsWith(QStringLiteral("65535 MSB: 255 LSB: 255")), qPrintable(setPoint));
    const QString fastLo = child<QLabel>(w, "fastLoText")->text();
    QVERIFY2(fastLo.endsWith(QStringLiteral("0000 MSB: 000 LSB: 000")), qPrintable(fastLo));

    // The same in the ValveHeater editor, whose loop 2 has the linear sensor.
    w = m_bench->open(17);
    QVERIFY(w);
    image = w->parameterImage();
    valve::ParameterSet valveSet = valve::ParameterSet::fromImage(image);
    valveSet.HeatSet[2].SetTemp = 9000;
    w->replaceParameters(valveSet.toImage());
    const QString valveSetPoint = child<QLabel>(w, "setTempText")->text();
    QVERIFY2(valveSetPoint.endsWith(QStringLiteral("65535 MSB: 255 LSB: 255")),
             qPrintable(valveSetPoint));
}

QTEST_MAIN(TestFieldEntry)
#include "tst_fieldentry.moc"
