// What the watchdog editor shows and takes: limits of the averages and reload times, the
// freeze-protection range, the serial number, output captions, caption and revision.
#include "watchdog/rules.h"

#include <QLocale>
#include <QtTest>

using namespace stelvar;
using namespace stelvar::watchdog;

namespace {

// setDefaults keeps the serialNumber set just before it. Every test therefore starts from the
// default set with the serial number "01234".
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
    // QtTest calls cleanup() after every test function. Putting the C locale back stops the German
    // default from temperatureInTheUsersLocale changing how later tests show and parse numbers.
    void cleanup() { QLocale::setDefault(QLocale::c()); }

    void theEditsShowTheModel() {
        WatchdogModel m = defaults();
        // 9.991 is shown rounded to one decimal, "10.0", not as it is stored.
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

    // One edit is changed from what the defaults show; the table says what is stored, and
    // what the user is told of a number the board does not take.
    void takingAnEdit_data() {
        // edit names the one field changed and typed is its new text. stored is the field's value
        // afterwards, as a double, and message is the error text, empty when the edit is taken.
        QTest::addColumn<QString>("edit");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<double>("stored");
        QTest::addColumn<QString>("message");
        const auto row = [](const char* tag, const char* edit, const char* typed, double stored,
                            const char* message) {
            QTest::newRow(tag) << QString(edit) << QString(typed) << stored << QString(message);
        };
        // Each refusal text is "wrong input (384)", a newline, then the field's caption and its
        // range.
        const char* const averages = "wrong input (384)\nAverages: 1 to 20";
        const char* const reload = "wrong input (384)\nnormal Reload: 0 to 65535";
        const char* const shortReload = "wrong input (384)\nshort Reload: 0 to 65535";
        const char* const longReload = "wrong input (384)\nlong Reload: 0 to 2147483647";
        const char* const temp = "wrong input (384)\nPC Power if Temp >: -39.9 to 59.9";
        // The averages take whole numbers from 1 to 20 only. A refused edit keeps the default,
        // which is 10 for both avg3 and avg9.
        row("average 0", "avg3", "0", 10, averages);
        row("average 25", "avg3", "25", 10, averages);
        row("average 20", "avg9", "20", 20, "");
        row("average 2.5", "avg9", "2.5", 10, averages);
        // The normal and short reloads are two-byte fields, 0 to 65535. The long reload allows the
        // whole positive 32-bit range, so 3000000000 is refused while 94336 and 2147483647 are
        // taken.
        row("reload 70000", "reload", "70000", 1500, reload);
        row("short reload -5", "short", "-5", 90, shortReload);
        row("short reload 65535", "short", "65535", 65535, "");
        row("long reload 94336", "long", "94336", 94336, "");
        row("long reload -5", "long", "-5", 28800, longReload);
        row("long reload 2147483647", "long", "2147483647", 2147483647.0, "");
        row("long reload beyond 32 bits", "long", "3000000000", 28800, longReload);
        row("temperature 59.9", "temp", "59.9", 59.9, "");
        row("temperature -39.9", "temp", "-39.9", -39.9, "");
        row("temperature 60", "temp", "60", 10, temp);
        row("temperature -40", "temp", "-40", 10, temp);
        // 59.96 rounds to 60.0 at one decimal, which lies outside -39.9 to 59.9, so it is refused
        // just like 60.
        row("temperature 59.96 shows as 60.0", "temp", "59.96", 10, temp);
        // Without a way back from the board the temperature counts as its edit shows it.
        row("temperature on one decimal", "temp", "2.26", 2.3, "");
        // Text without a number gets the same temperature message, and the default 10 stays.
        row("temperature text", "temp", "warm", 10, temp);
    }
    void takingAnEdit() {
        QFETCH(QString, edit);
        QFETCH(QString, typed);
        QFETCH(double, stored);
        QFETCH(QString, message);
        WatchdogModel m = defaults();
        ShownValues s = shownValues(m);
        // texts and names are in the same order, so indexOf(edit) finds the pointer to the one
        // edit the row changes. avg3 and avg9 are inputs 3 and 9, at indices 2 and 8.
        QString* texts[] = {&s.averages[2], &s.averages[8], &s.reload,
                            &s.reloadShort, &s.reloadLong,  &s.tempTooLow};
        const QStringList names{"avg3", "avg9", "reload", "short", "long", "temp"};
        *texts[names.indexOf(edit)] = typed;

        const Outcome outcome = takeValues(m, s);
        if (message.isEmpty())
            QVERIFY(outcome.ok());
        else
            QCOMPARE(outcome.message, errorMessage(message));
        // Same order as names, so values[names.indexOf(edit)] is the changed field, as a double
        // for a single comparison.
        const double values[] = {double(m.set.AnalogSet[2].Average),
                                 double(m.set.AnalogSet[8].Average),
                                 double(m.set.Reload),
                                 double(m.set.ReloadShort),
                                 double(m.set.ReloadLong),
                                 m.set.TempTooLow};
        QCOMPARE(values[names.indexOf(edit)], stored);
        // Every row clears holdsDefaults, including the rows whose edit is refused.
        QVERIFY(!m.holdsDefaults);
    }

    // The write limits what a file brings to what the board takes, by the same storage.
    void storagesOfTheFields() {
        // limited() clamps into 1..20: 0 gives 1 and 255 gives 20.
        QCOMPARE(averageStorage().limited(0), 1.0);
        QCOMPARE(averageStorage().limited(255), 20.0);
        QCOMPARE(reloadStorage().bytes, 2);
        QCOMPARE(reloadLongStorage().bytes, 4);
        // This range text is the one in the refusal messages. raw(10) is 1758, the same digits a
        // default write puts at board address 16.
        QCOMPARE(tempTooLowStorage().rangeText(), QString("-39.9 to 59.9"));
        QVERIFY(!tempTooLowStorage().takes(60));
        QCOMPARE(tempTooLowStorage().raw(10), std::optional<qint64>(1758));
    }

    void temperatureInTheUsersLocale() {
        // German uses a comma as the decimal separator, both when the temperature is shown and
        // when it is taken.
        QLocale::setDefault(QLocale(QLocale::German));
        WatchdogModel m = defaults();
        ShownValues s = shownValues(m);
        QCOMPARE(s.tempTooLow, "10,0");
        s.tempTooLow = "12,5";
        QVERIFY(takeValues(m, s).ok());
        QCOMPARE(m.set.TempTooLow, 12.5);
    }

    // The edits are taken in their order, each on its own: one without a number keeps its
    // field and is told, the others are taken all the same.
    void anEditWithoutANumberIsRefusedAlone_data() {
        QTest::addColumn<int>("wrong"); // 0-8 averages, 9 reload, 10 long, 11 short, 12 temp
        QTest::addColumn<QString>("message");
        QTest::newRow("average 1") << 0 << "wrong input (384)\nAverages: 1 to 20";
        QTest::newRow("average 9") << 8 << "wrong input (384)\nAverages: 1 to 20";
        QTest::newRow("normal reload") << 9 << "wrong input (384)\nnormal Reload: 0 to 65535";
        QTest::newRow("long reload beyond 32 bits")
            << 10 << "wrong input (384)\nlong Reload: 0 to 2147483647";
        QTest::newRow("short reload") << 11 << "wrong input (384)\nshort Reload: 0 to 65535";
        QTest::newRow("temperature")
            << 12 << "wrong input (384)\nPC Power if Temp >: -39.9 to 59.9";
    }
    void anEditWithoutANumberIsRefusedAlone() {
        QFETCH(int, wrong);
        QFETCH(QString, message);
        WatchdogModel m = defaults();
        ShownValues s = shownValues(m);
        // Every edit first gets a valid value that differs from its default, so each field shows
        // whether it was taken.
        for (QString& a : s.averages)
            a = "5";
        s.reload = "100";
        s.reloadLong = "200";
        s.reloadShort = "300";
        s.tempTooLow = "20.5";
        s.serialNumber = "42";
        // The row's index picks the one edit to spoil through these pointers. The long reload gets
        // a number beyond 32 bits rather than "1x".
        QString* edits[13];
        for (int k = 0; k < 9; ++k)
            edits[k] = &s.averages[size_t(k)];
        edits[9] = &s.reload;
        edits[10] = &s.reloadLong;
        edits[11] = &s.reloadShort;
        edits[12] = &s.tempTooLow;
        *edits[wrong] = wrong == 10 ? "3000000000" : "1x";

        const Outcome outcome = takeValues(m, s);
        // Only the spoiled edit is reported, in a single message, although all thirteen edits pass
        // through the same call.
        QCOMPARE(outcome.message, errorMessage(message));
        QVERIFY(!m.holdsDefaults);
        // These default averages are kept only by the refused input. The serial number "42" is
        // still taken, padded, despite the refusal.
        const qint32 before[9] = {10, 10, 10, 1, 10, 10, 1, 1, 10};
        for (int k = 0; k < 9; ++k)
            QCOMPARE(m.set.AnalogSet[size_t(k)].Average, k == wrong ? before[k] : 5);
        QCOMPARE(m.set.Reload, wrong == 9 ? 1500 : 100);
        QCOMPARE(m.set.ReloadLong, wrong == 10 ? 28800 : 200);
        QCOMPARE(m.set.ReloadShort, wrong == 11 ? 90 : 300);
        QCOMPARE(m.set.TempTooLow, wrong == 12 ? 10.0 : 20.5);
        QCOMPARE(m.serialNumber, QByteArray("00042"));
    }

    void theSerialNumberIsTakenPadded_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QByteArray>("stored");
        // Fewer than five characters get zeros in front, more keep the first five, and letters and
        // dashes pass through unchanged.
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
        // QTEST compares with the "stored" column. Both the model's serialNumber and the set's SN
        // must hold the padded value.
        QTEST(m.serialNumber, "stored");
        QTEST(m.set.SN, "stored");
    }

    // After a read the values go through the edits: the window's limits apply to them.
    void aReadSettlesAsTheWindowShowsIt() {
        // The values are written straight into the set without going through the edits, as a read
        // from the board would leave them.
        WatchdogModel m = defaults();
        m.holdsDefaults = true;
        m.set.AnalogSet[0].Average = 0;
        m.set.AnalogSet[1].Average = 255;
        m.set.Reload = 65535;
        m.set.ReloadLong = 94336;
        m.set.TempTooLow = 9.990901713255369; // 1758 read back
        // settleAfterRead clamps the averages into 1..20 (0 to 1, 255 to 20) and keeps reloads
        // that fit their ranges. It also rounds the temperature to one decimal and clears
        // holdsDefaults.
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
        // OutputsFromTop runs from output 8 down to output 1, the order of the captions below.
        for (int output : OutputsFromTop)
            fromTop << outputCaption(output);
        QCOMPARE(fromTop, (QStringList{"Output 8 Shut Down PC", "Output 7 Charge Hi/Lo",
                                       "Output 6 Charge", "Output 5", "Output 4", "Output 3",
                                       "Output 2 (Fan/LCD)", "Output 1 (Modem)"}));

        WatchdogModel m = defaults();
        // With no flag on, the label shows eight zeros after "SO" and the address.
        QCOMPARE(soLabelText(m.set, "253"), "SO253 00000000");
        std::array<bool, 8> boxes{};
        boxes[0] = boxes[7] = boxes[5] = true; // outputs 1, 8, 6
        // takeOutputs copies the eight boxes into SOStr and clears holdsDefaults.
        takeOutputs(m, boxes);
        QCOMPARE(m.set.SOStr, boxes);
        QVERIFY(!m.holdsDefaults);
        // The label lists the flags from output 8 down to output 1, so indices 7, 5 and 0 being on
        // give 10100001.
        QCOMPARE(soLabelText(m.set, "252"), "SO252 10100001");
    }

    void captions() {
        // captionWithRevision appends a space and the revision letter to the window caption.
        QCOMPARE(windowCaption("253"), "Watchdog Interface Adress: 253");
        QCOMPARE(captionWithRevision(windowCaption("252"), 'C'),
                 "Watchdog Interface Adress: 252 C");
        QCOMPARE(QLatin1String(TriggerButtons[1].caption), "Trigger Watchdog  long");
        // DegreesCelsius holds Latin-1 bytes, so reading them as Latin-1 must give the same text
        // as the UTF-8 literal.
        QCOMPARE(QString::fromLatin1(caption::DegreesCelsius), QString::fromUtf8("°C"));
        QStringList reloads;
        for (const ReloadRow& row : ReloadRows)
            reloads << row.caption;
        QCOMPARE(reloads, (QStringList{"normal Reload", "short Reload", "long Reload"}));
    }

    void revision_data() {
        // revision is what the board reported, '\0' for nothing. after is the letter chosen at
        // activation, and listEntry is its index in the A to H list.
        QTest::addColumn<char>("revision");
        QTest::addColumn<QByteArray>("serial");
        QTest::addColumn<char>("after");
        QTest::addColumn<int>("listEntry");
        // With no revision from the board, a failed read ("-----") or a serial containing letters
        // chooses B, and an all-digit serial chooses A. A reported revision is kept, and T, which
        // is not in the list, has index -1.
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
        // revisionIndex is the position in revisionItems(), so A is 0 and H is 7.
        QCOMPARE(revisionIndex(after), listEntry);
        QCOMPARE(revisionItems(), (QStringList{"A", "B", "C", "D", "E", "F", "G", "H"}));
    }
};

QTEST_GUILESS_MAIN(TestWatchdogRules)
#include "tst_rules.moc"
