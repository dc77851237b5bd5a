// The board's rules for what the SensorInterface editor takes and shows: selectors, channel
// fields, the range list, the serial number field, captions, outputs and the overview grid.
#include "sensor/rules.h"

#include <QtTest>

using namespace stelvar;
using namespace stelvar::sensor;

class TestSensorRules : public QObject {
    Q_OBJECT

private slots:
    // Entries run from 0 to 15 and channels from 1 to 8. A step past either end wraps to the other
    // end.
    void selectorsWrap_data() {
        QTest::addColumn<bool>("entrySelector");
        QTest::addColumn<int>("position");
        QTest::addColumn<int>("step");
        QTest::addColumn<int>("moved");
        QTest::newRow("entry 15 up") << true << 15 << 1 << 0;
        QTest::newRow("entry 0 down") << true << 0 << -1 << 15;
        QTest::newRow("entry 7 up") << true << 7 << 1 << 8;
        QTest::newRow("channel 8 up") << false << 8 << 1 << 1;
        QTest::newRow("channel 1 down") << false << 1 << -1 << 8;
        QTest::newRow("channel 4 down") << false << 4 << -1 << 3;
    }
    void selectorsWrap() {
        QFETCH(bool, entrySelector);
        QFETCH(int, position);
        QFETCH(int, step);
        // The selector flag picks which limits apply: entry 0 stepped down by 1 gives 15, and
        // channel 8 stepped up gives 1.
        QTEST(int(steppedWrapping(entrySelector ? EntryLimits : ChannelLimits, position, step)),
              "moved");
    }

    // A board address from 0 to 15 becomes the starting entry. Any other address, including 255
    // for no board chosen, keeps the entry already shown.
    void startingEntry_data() {
        QTest::addColumn<int>("address");
        QTest::addColumn<int>("shown");
        QTest::addColumn<int>("entry");
        QTest::newRow("CO board") << 2 << 9 << 2;
        QTest::newRow("address 0") << 0 << 9 << 0;
        QTest::newRow("address 15") << 15 << 3 << 15;
        QTest::newRow("address 16 keeps") << 16 << 3 << 3;
        QTest::newRow("no board chosen (255) keeps") << 255 << 6 << 6;
    }
    void startingEntry() {
        QFETCH(int, address);
        QFETCH(int, shown);
        QTEST(int(sensor::startingEntry(address, shown)), "entry");
    }

    // The shown channel starts as SF 32, Average 1, Range 7, "Old"; the serial field's text
    // goes to the set's and the board's serial number.
    void takeEdits_data() {
        QTest::addColumn<QString>("sf");
        QTest::addColumn<QString>("average");
        QTest::addColumn<int>("rangeItem");
        QTest::addColumn<int>("storedSF");
        QTest::addColumn<int>("storedAverage");
        QTest::addColumn<int>("storedRange");
        QTest::addColumn<QString>("message");
        const QString sfRange = "wrong input\nSF Value: 0 to 255";
        const QString averageRange = "wrong input\nAverages: 0 to 10";
        // The row columns are the SF and Average texts, the picked range item, the three stored
        // values expected and the expected message, where an empty message means the edits were
        // taken.
        QTest::newRow("in range") << "200"
                                  << "10" << 3 << 200 << 10 << 3 << "";
        // A number a byte of the board's table cannot hold, or one past the field's range, is
        // refused with the range; the field keeps its value.
        QTest::newRow("SF 300") << "300"
                                << "1" << 7 << 32 << 1 << 7 << sfRange;
        QTest::newRow("Average 15") << "32"
                                    << "15" << 7 << 32 << 1 << 7 << averageRange;
        // When both numbers are refused, only the SF range is reported. The range item 0 is still
        // taken, and Average keeps 1.
        QTest::newRow("Average -4 and SF -1: the first is told")
            << "-1"
            << "-4" << 0 << 32 << 1 << 0 << sfRange;
        // Blanks around the digits are ignored.
        QTest::newRow("blanks around a number") << " 64 "
                                                << " 2" << 7 << 64 << 2 << 7 << "";
        // A refused SF does not stop the other fields: Average 5 and Range 2 are stored.
        QTest::newRow("SF unreadable: the rest is taken") << "abc"
                                                          << "5" << 2 << 32 << 5 << 2 << sfRange;
        // Empty text counts as unreadable and is refused with the Average range.
        QTest::newRow("Average empty: the rest is taken")
            << "100"
            << "" << 7 << 100 << 1 << 7 << averageRange;
        // Only whole numbers are taken, so 3.7 is refused even though it falls inside 0 to 255.
        QTest::newRow("a fraction") << "3.7"
                                    << "1" << 7 << 32 << 1 << 7 << sfRange;
        // 99999999999 is larger than a 32-bit int can hold, and it is refused with SF's range like
        // any other number out of range.
        QTest::newRow("too large for a number") << "99999999999"
                                                << "3" << 7 << 32 << 3 << 7 << sfRange;
        // A range item of −1 means no item is picked, so the stored Range 7 stays.
        QTest::newRow("no range item keeps the range") << "32"
                                                       << "1" << -1 << 32 << 1 << 7 << "";
    }
    void takeEdits() {
        QFETCH(QString, sf);
        QFETCH(QString, average);
        QFETCH(int, rangeItem);
        QFETCH(QString, message);
        SensorModel m;
        m.setDefaults();
        m.entry = 9;
        m.channel = 8;
        // A reference into the model's set, so the values that takeEdits stores can be read
        // through it.
        AnalogChannel& shown = m.set.AnalogSet[9][7];
        shown.Name = "Old";
        const ParameterSet before = m.set;

        const Outcome outcome =
            sensor::takeEdits(m, ChannelEdits{"New name", sf, average, "42", rangeItem});
        QTEST(int(shown.SF), "storedSF");
        QTEST(int(shown.Average), "storedAverage");
        QTEST(int(shown.Range), "storedRange");
        QCOMPARE(shown.Name, QByteArray("New name"));
        // A short serial number is padded with leading zeros to five characters, and it goes to
        // both the file's set and the board.
        QCOMPARE(m.set.SN, QByteArray("00042"));
        QCOMPARE(m.boardSerial, QByteArray("00042"));
        // Even an edit that is refused marks the set as no longer the defaults.
        QVERIFY(!m.holdsDefaults);
        if (!message.isEmpty())
            QCOMPARE(outcome.message, errorMessage(message));
        else
            QVERIFY(outcome.ok());
        // No other channel changed.
        ParameterSet others = m.set;
        // The two fields that may change are copied back from before, so the comparison catches a
        // change to any other part of the set.
        others.AnalogSet[9][7] = before.AnalogSet[9][7];
        others.SN = before.SN;
        QCOMPARE(others, before);
    }

    // After a failed read the serial number field reads "-----"; taking the channel's edits
    // then must not make that the serial number of the file or of the board.
    void serialFieldAfterAFailedRead_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QByteArray>("boardBefore");
        QTest::addColumn<QByteArray>("fileSerial");
        QTest::addColumn<QByteArray>("boardSerial");
        // Left as "-----", the field leaves the file's 12345 and the board's "-----" as they were.
        // Typed or cleared text replaces both, padded to five characters.
        QTest::newRow("still the failed read")
            << "-----" << QByteArray("-----") << QByteArray("12345") << QByteArray("-----");
        QTest::newRow("typed after the failed read")
            << "42" << QByteArray("-----") << QByteArray("00042") << QByteArray("00042");
        QTest::newRow("cleared after the failed read")
            << "" << QByteArray("-----") << QByteArray("00000") << QByteArray("00000");
        // A real board number in the field is taken as it stands.
        QTest::newRow("a board's number")
            << "S0020" << QByteArray("S0020") << QByteArray("S0020") << QByteArray("S0020");
    }
    void serialFieldAfterAFailedRead() {
        QFETCH(QString, field);
        QFETCH(QByteArray, boardBefore);
        SensorModel m;
        m.setDefaults();
        m.set.SN = "12345"; // as a loaded file brought it
        m.boardSerial = boardBefore;
        // Range item 7 and the name "Flow" leave those fields as they were; only SF changes.
        QVERIFY(sensor::takeEdits(m, ChannelEdits{"Flow", "64", "1", field, 7}).ok());
        QTEST(m.set.SN, "fileSerial");
        QTEST(m.boardSerial, "boardSerial");
        // The channel's edits are taken all the same.
        QCOMPARE(m.currentChannel().SF, 64);
        QVERIFY(!m.holdsDefaults);
    }

    // A range outside the list from a file shows no item and stays until one is picked.
    void rangeOutsideTheListIsKept() {
        SensorModel m;
        m.setDefaults();
        m.currentChannel().Range = 9;
        // rangeListIndex gives the list position for Range 0 to 7 and −1 for any other value, so
        // the list shows nothing picked.
        QCOMPARE(rangeListIndex(m.currentChannel().Range), -1);
        QCOMPARE(rangeListIndex(-1), -1);
        QCOMPARE(rangeListIndex(0), 0);
        QCOMPARE(rangeListIndex(7), 7);
        // With no item picked, the odd Range 9 survives takeEdits. Picking item 5 replaces it.
        QVERIFY(sensor::takeEdits(m, ChannelEdits{"Flow", "32", "1", "00000", -1}).ok());
        QCOMPARE(m.currentChannel().Range, 9);
        QVERIFY(sensor::takeEdits(m, ChannelEdits{"Flow", "32", "1", "00000", 5}).ok());
        QCOMPARE(m.currentChannel().Range, 5);
    }

    void rangeTexts() {
        QCOMPARE(QLatin1String(RangeTexts[0]),
                 QLatin1String("0 +/- 20 mV  0 - 20 mV in Unipolar Mode"));
        QCOMPARE(QLatin1String(RangeTexts[3]),
                 QLatin1String("3 +/- 160 mV 0 - 160 mV in Unipolar Mode"));
        QCOMPARE(QLatin1String(RangeTexts[7]),
                 QLatin1String("7 +/- 2.56 V 0 - 2.56 V in Unipolar Mode"));
        // Every text begins with its own index followed by " +/- ", for all RangeCount entries.
        for (int i = 0; i < RangeCount; ++i)
            QVERIFY(QByteArray(RangeTexts[size_t(i)]).startsWith(QByteArray::number(i) + " +/- "));
    }

    void nameAndSerialFields_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<QByteArray>("serial");
        // A name is cut to 25 bytes. A serial number is cut to 5 bytes, or padded with leading
        // zeros when shorter, so empty text gives "00000".
        QTest::newRow("short") << "42" << QByteArray("42") << QByteArray("00042");
        QTest::newRow("empty") << "" << QByteArray() << QByteArray("00000");
        QTest::newRow("long: cut")
            << "A name of thirty characters ok" << QByteArray("A name of thirty characte")
            << QByteArray("A nam");
        // Text is stored as single 8-bit bytes, so "°" becomes the one byte 0xB0. The four bytes
        // of "25°C" are then padded to "025\xB0C".
        QTest::newRow("8-bit") << QString::fromUtf8("25°C")
                               << QByteArray("25\xB0"
                                             "C")
                               << QByteArray("025\xB0"
                                             "C");
        // The "-----" mark of a failed read passes through both fields unchanged.
        QTest::newRow("the failed read") << "-----" << QByteArray("-----") << QByteArray("-----");
    }
    void nameAndSerialFields() {
        QFETCH(QString, typed);
        AnalogChannel a;
        takeName(a, typed);
        QTEST(a.Name, "name");
        QTEST(serialOfField(typed), "serial");
    }

    void captions() {
        // The window caption puts the address text after a fixed label.
        QCOMPARE(windowCaption("002"), QStringLiteral("Sensor Interface Adress: 002"));
        // The entry number is padded to three digits and followed by the board's name. Entry 15
        // reads "Board not defined".
        QCOMPARE(entryCaption(2), QStringLiteral("for 002 CO Sensor Board"));
        QCOMPARE(entryCaption(0), QStringLiteral("for 000 System Sensor Board"));
        QCOMPARE(entryCaption(15), QStringLiteral("for 015 Board not defined"));
        QStringList boxes;
        // OutputBoxOrder lists the outputs from 8 down to 1.
        for (int output : OutputBoxOrder)
            boxes << outputCaption(output);
        QCOMPARE(boxes, (QStringList{"Output 8", "Output 7", "Output 6", "Output 5", "Output 4",
                                     "Output 3", "Output 2", "Output 1"}));
    }

    void overviewGrid() {
        // A copy of the default CO entry, so the changes below stay local to this test.
        Entry e = defaultParameterSet().AnalogSet[2];
        e[7].Range = -1;
        e[7].SF = 300;
        QStringList rows;
        // Row 0 is the header with an empty corner cell. Rows 1 to 8 show channels 1 to 8 with
        // their number, name, Range, SF and Average.
        for (int r = 0; r < GridRows; ++r) {
            QStringList cells;
            for (int c = 0; c < GridColumns; ++c)
                cells << gridCell(e, r, c);
            rows << cells.join('|');
        }
        // Values outside the ranges (Range −1, SF 300) are shown as they are, not clamped.
        QCOMPARE(rows, (QStringList{
                           "|Name|Range|SF|Average",
                           "1|CO Meas|7|200|10",
                           "2|PDETemp|7|200|10",
                           "3|CO Ref|7|200|10",
                           "4|Pressure Sample|7|32|1",
                           "5|Sample Temp|7|32|1",
                           "6|Chip Temp|7|32|1",
                           "7|Analog In 7 not used|7|32|1",
                           "8|Analog In 8 not used|-1|300|1",
                       }));
        // A cell outside the grid's 9 rows or 5 columns gives an empty string.
        QCOMPARE(gridCell(e, 9, 0), QString());
        QCOMPARE(gridCell(e, 1, 5), QString());
        // One width in pixels per grid column, in column order.
        QCOMPARE(GridColumnWidths, (std::array<int, 5>{38, 203, 61, 47, 70}));
    }
};

QTEST_GUILESS_MAIN(TestSensorRules)
#include "tst_rules.moc"
