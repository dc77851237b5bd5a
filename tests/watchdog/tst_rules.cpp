// What the watchdog editor shows and takes: limits of the averages and reload times, the
// freeze-protection range, the serial number, output captions, caption and revision.
#include "watchdog/rules.h"

#include <QLocale>
#include <QtTest>

using namespace stelvar;
using namespace stelvar::watchdog;

namespace {

WatchdogModel defaults() {
    WatchdogModel m;
    m.serialNumber = "01234";
    m.setDefaults();
    return m;
}

} // namespace

class TestWatchdogRules : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { QLocale::setDefault(QLocale::c()); }

    void theEditsShowTheModel() {
        WatchdogModel m = defaults();
        m.set.TempTooLow = 9.991;
        const ShownValues s = shownValues(m);
        QCOMPARE(s.averages[0], "10");
        QCOMPARE(s.averages[3], "1");
        QCOMPARE(s.reload, "1500");
        QCOMPARE(s.reloadLong, "28800");
        QCOMPARE(s.reloadShort, "90");
        QCOMPARE(s.tempTooLow, "10.0");
        QCOMPARE(s.serialNumber, "01234");
    }

    // One edit is changed from what the defaults show; the table says what it is stored as.
    void takingAnEdit_data() {
        QTest::addColumn<QString>("edit");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("field");
        QTest::addColumn<double>("stored");
        QTest::newRow("average 0 -> 1") << "avg3"
                                        << "0"
                                        << "avg3" << 1.0;
        QTest::newRow("average 25 -> 20") << "avg3"
                                          << "25"
                                          << "avg3" << 20.0;
        QTest::newRow("average 20") << "avg9"
                                    << "20"
                                    << "avg9" << 20.0;
        QTest::newRow("reload 70000 -> 65535") << "reload"
                                               << "70000"
                                               << "reload" << 65535.0;
        QTest::newRow("short reload -5 -> 0") << "short"
                                              << "-5"
                                              << "short" << 0.0;
        QTest::newRow("short reload 65535") << "short"
                                            << "65535"
                                            << "short" << 65535.0;
        QTest::newRow("long reload 94336") << "long"
                                           << "94336"
                                           << "long" << 94336.0;
        QTest::newRow("long reload -5 -> 0") << "long"
                                             << "-5"
                                             << "long" << 0.0;
        QTest::newRow("long reload 2147483647") << "long"
                                                << "2147483647"
                                                << "long" << 2147483647.0;
        QTest::newRow("temperature 59.9 taken") << "temp"
                                                << "59.9"
                                                << "temp" << 59.9;
        QTest::newRow("temperature -39.9 taken") << "temp"
                                                 << "-39.9"
                                                 << "temp" << -39.9;
        QTest::newRow("temperature 60 ignored") << "temp"
                                                << "60"
                                                << "temp" << 10.0;
        QTest::newRow("temperature -40 ignored") << "temp"
                                                 << "-40"
                                                 << "temp" << 10.0;
        QTest::newRow("temperature 2.25 taken as typed") << "temp"
                                                         << "2.25"
                                                         << "temp" << 2.25;
    }
    void takingAnEdit() {
        QFETCH(QString, edit);
        QFETCH(QString, typed);
        QFETCH(QString, field);
        QFETCH(double, stored);
        WatchdogModel m = defaults();
        ShownValues s = shownValues(m);
        QString* texts[] = {&s.averages[2], &s.averages[8], &s.reload,
                            &s.reloadShort, &s.reloadLong,  &s.tempTooLow};
        const QStringList names{"avg3", "avg9", "reload", "short", "long", "temp"};
        *texts[names.indexOf(edit)] = typed;

        QVERIFY(takeValues(m, s).ok());
        const double values[] = {double(m.set.AnalogSet[2].Average),
                                 double(m.set.AnalogSet[8].Average),
                                 double(m.set.Reload),
                                 double(m.set.ReloadShort),
                                 double(m.set.ReloadLong),
                                 m.set.TempTooLow};
        QCOMPARE(values[names.indexOf(field)], stored);
        QVERIFY(!m.holdsDefaults);
    }

    void temperatureInTheUsersLocale() {
        QLocale::setDefault(QLocale(QLocale::German));
        WatchdogModel m = defaults();
        ShownValues s = shownValues(m);
        QCOMPARE(s.tempTooLow, "10,0");
        s.tempTooLow = "12,5";
        QVERIFY(takeValues(m, s).ok());
        QCOMPARE(m.set.TempTooLow, 12.5);
    }

    // The edits are taken in their order; the first without a number stops the taking with
    // the message, and what came before it stays taken.
    void anEditWithoutANumberStopsThere_data() {
        QTest::addColumn<int>("wrong"); // 0-8 averages, 9 reload, 10 long, 11 short, 12 temp
        QTest::newRow("average 1") << 0;
        QTest::newRow("average 9") << 8;
        QTest::newRow("normal reload") << 9;
        QTest::newRow("long reload beyond 32 bits") << 10;
        QTest::newRow("short reload") << 11;
        QTest::newRow("temperature") << 12;
    }
    void anEditWithoutANumberStopsThere() {
        QFETCH(int, wrong);
        WatchdogModel m = defaults();
        ShownValues s = shownValues(m);
        for (QString& a : s.averages)
            a = "5";
        s.reload = "100";
        s.reloadLong = "200";
        s.reloadShort = "300";
        s.tempTooLow = "20.5";
        s.serialNumber = "42";
        QString* edits[13];
        for (int k = 0; k < 9; ++k)
            edits[k] = &s.averages[size_t(k)];
        edits[9] = &s.reload;
        edits[10] = &s.reloadLong;
        edits[11] = &s.reloadShort;
        edits[12] = &s.tempTooLow;
        *edits[wrong] = wrong == 10 ? "3000000000" : "1x";

        const Outcome outcome = takeValues(m, s);
        QCOMPARE(outcome.message, errorMessage("wrong input (384)"));
        QVERIFY(!m.holdsDefaults);
        const qint32 before[9] = {10, 10, 10, 1, 10, 10, 1, 1, 10};
        for (int k = 0; k < 9; ++k)
            QCOMPARE(m.set.AnalogSet[size_t(k)].Average, k < wrong ? 5 : before[k]);
        QCOMPARE(m.set.Reload, wrong > 9 ? 100 : 1500);
        QCOMPARE(m.set.ReloadLong, wrong > 10 ? 200 : 28800);
        QCOMPARE(m.set.ReloadShort, wrong > 11 ? 300 : 90);
        QCOMPARE(m.set.TempTooLow, 10.0);
        QCOMPARE(m.serialNumber, QByteArray("01234"));
    }

    void theSerialNumberIsTakenPadded_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QByteArray>("stored");
        QTest::newRow("short: zeros in front") << "123" << QByteArray("00123");
        QTest::newRow("empty") << "" << QByteArray("00000");
        QTest::newRow("long: the first five") << "1234567" << QByteArray("12345");
        QTest::newRow("letters") << "AB-1" << QByteArray("0AB-1");
    }
    void theSerialNumberIsTakenPadded() {
        QFETCH(QString, typed);
        WatchdogModel m = defaults();
        ShownValues s = shownValues(m);
        s.serialNumber = typed;
        QVERIFY(takeValues(m, s).ok());
        QTEST(m.serialNumber, "stored");
        QTEST(m.set.SN, "stored");
    }

    // After a read the values go through the edits: the window's limits apply to them.
    void aReadSettlesAsTheWindowShowsIt() {
        WatchdogModel m = defaults();
        m.holdsDefaults = true;
        m.set.AnalogSet[0].Average = 0;
        m.set.AnalogSet[1].Average = 255;
        m.set.Reload = 65535;
        m.set.ReloadLong = 94336;
        m.set.TempTooLow = 9.990901713255369; // 1758 read back
        settleAfterRead(m);
        QCOMPARE(m.set.AnalogSet[0].Average, 1);
        QCOMPARE(m.set.AnalogSet[1].Average, 20);
        QCOMPARE(m.set.Reload, 65535);
        QCOMPARE(m.set.ReloadLong, 94336);
        QCOMPARE(m.set.TempTooLow, 10.0);
        QVERIFY(!m.holdsDefaults);

        // "No temperature" is kept as read; the write refuses it.
        m.set.TempTooLow = -9999;
        settleAfterRead(m);
        QCOMPARE(m.set.TempTooLow, -9999.0);
    }

    void outputs() {
        QStringList fromTop;
        for (int output : OutputsFromTop)
            fromTop << outputCaption(output);
        QCOMPARE(fromTop, (QStringList{"Output 8 Shut Down PC", "Output 7 Charge Hi/Lo",
                                       "Output 6 Charge", "Output 5", "Output 4", "Output 3",
                                       "Output 2 (Fan/LCD)", "Output 1 (Modem)"}));

        WatchdogModel m = defaults();
        QCOMPARE(soLabelText(m.set, "253"), "SO253 00000000");
        std::array<bool, 8> boxes{};
        boxes[0] = boxes[7] = boxes[5] = true; // outputs 1, 8, 6
        takeOutputs(m, boxes);
        QCOMPARE(m.set.SOStr, boxes);
        QVERIFY(!m.holdsDefaults);
        QCOMPARE(soLabelText(m.set, "252"), "SO252 10100001");
    }

    void captions() {
        QCOMPARE(windowCaption("253"), "Watchdog Interface Adress: 253");
        QCOMPARE(captionWithRevision(windowCaption("252"), 'C'),
                 "Watchdog Interface Adress: 252 C");
        QCOMPARE(QLatin1String(TriggerButtons[1].caption), "Trigger Watchdog  long");
        QCOMPARE(QString::fromLatin1(caption::DegreesCelsius), QString::fromUtf8("°C"));
        QStringList reloads;
        for (const ReloadRow& row : ReloadRows)
            reloads << row.caption;
        QCOMPARE(reloads, (QStringList{"normal Reload", "short Reload", "long Reload"}));
    }

    void revision_data() {
        QTest::addColumn<char>("revision");
        QTest::addColumn<QByteArray>("serial");
        QTest::addColumn<char>("after");
        QTest::addColumn<int>("listEntry");
        QTest::newRow("failed read: B") << '\0' << QByteArray("-----") << 'B' << 1;
        QTest::newRow("a serial of letters: B") << '\0' << QByteArray("S2530") << 'B' << 1;
        QTest::newRow("a numeric serial: A") << '\0' << QByteArray("01234") << 'A' << 0;
        QTest::newRow("told by the board: kept") << 'H' << QByteArray("-----") << 'H' << 7;
        QTest::newRow("not in the list: selection stays")
            << 'T' << QByteArray("01234") << 'T' << -1;
    }
    void revision() {
        QFETCH(char, revision);
        QFETCH(QByteArray, serial);
        QFETCH(char, after);
        QFETCH(int, listEntry);
        QCOMPARE(revisionAfterActivation(revision, serial), after);
        QCOMPARE(revisionIndex(after), listEntry);
        QCOMPARE(revisionItems(), (QStringList{"A", "B", "C", "D", "E", "F", "G", "H"}));
    }
};

QTEST_GUILESS_MAIN(TestWatchdogRules)
#include "tst_rules.moc"
