// The built-in parameter set of the SensorInterface family.
#include "sensor/model.h"

#include <QtTest>

using namespace stelvar::sensor;

class TestSensorDefaults : public QObject {
    Q_OBJECT

private slots:
    // Each row names a board entry by its index from 0 and a channel by its number from 1, with
    // the default name, SF and Average expected there. Channels marked unused carry the
    // placeholder "Analog In <n> not used" with SF 32 and Average 1.
    void channels_data() {
        QTest::addColumn<int>("entry");
        QTest::addColumn<int>("channel");
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<int>("sf");
        QTest::addColumn<int>("average");
        QTest::newRow("system 1") << 0 << 1 << QByteArray("Flow") << 32 << 1;
        QTest::newRow("system 2 unused") << 0 << 2 << QByteArray("Analog In 2 not used") << 32 << 1;
        QTest::newRow("system 6") << 0 << 6 << QByteArray("Chip Temp") << 32 << 1;
        QTest::newRow("NOx 3") << 1 << 3 << QByteArray("PMT Signal") << 200 << 5;
        QTest::newRow("NOx 5") << 1 << 5 << QByteArray("PMT Temp") << 32 << 1;
        QTest::newRow("CO 1") << 2 << 1 << QByteArray("CO Meas") << 200 << 10;
        QTest::newRow("CO 2") << 2 << 2 << QByteArray("PDETemp") << 200 << 10;
        QTest::newRow("CO 3") << 2 << 3 << QByteArray("CO Ref") << 200 << 10;
        QTest::newRow("CO 5") << 2 << 5 << QByteArray("Sample Temp") << 32 << 1;
        QTest::newRow("CO 7 unused") << 2 << 7 << QByteArray("Analog In 7 not used") << 32 << 1;
        QTest::newRow("O3 1") << 3 << 1 << QByteArray("Photo Out") << 200 << 5;
        QTest::newRow("O3 2 unused") << 3 << 2 << QByteArray("Analog In 2 not used") << 32 << 1;
        QTest::newRow("O3 3") << 3 << 3 << QByteArray("Photo Out 16") << 32 << 1;
        QTest::newRow("SO2 3") << 4 << 3 << QByteArray("PMT Signal") << 100 << 5;
        QTest::newRow("H2S 2") << 6 << 2 << QByteArray("HVPS") << 32 << 1;
        QTest::newRow("H2S 3") << 6 << 3 << QByteArray("PMT Signal") << 100 << 5;
        QTest::newRow("H2S 4") << 6 << 4 << QByteArray("Pressure Sample") << 32 << 1;
        QTest::newRow("entry 15 channel 8")
            << 15 << 8 << QByteArray("Analog In 8 not used") << 32 << 1;
    }
    void channels() {
        QFETCH(int, entry);
        QFETCH(int, channel);
        const ParameterSet p = defaultParameterSet();
        // The channel column counts from 1, so the array index is one less: the "CO 3" row reads
        // AnalogSet[2][2].
        const AnalogChannel& a = p.AnalogSet[size_t(entry)][size_t(channel - 1)];
        QTEST(a.Name, "name");
        QTEST(int(a.SF), "sf");
        QTEST(int(a.Average), "average");
        // Range has no column because every channel checked here defaults to 7.
        QCOMPARE(a.Range, 7);
    }

    // The Part board (entry 5) has no named channel; the named ones are 29 in all.
    void namedChannels() {
        // A channel counts as named when its text differs from the placeholder for its own number.
        const ParameterSet p = defaultParameterSet();
        int named = 0;
        for (int k = 0; k < EntryCount; ++k) {
            for (int c = 1; c <= ChannelCount; ++c) {
                // Built per channel because the placeholder carries the number: for c = 7 it is
                // "Analog In 7 not used".
                const QByteArray unused = "Analog In " + QByteArray::number(c) + " not used";
                const bool isNamed = p.AnalogSet[size_t(k)][size_t(c - 1)].Name != unused;
                named += isNamed ? 1 : 0;
                // Named channels may appear only in entries 0 to 6, so entries 7 to 15 hold
                // placeholders alone.
                QVERIFY(!isNamed || k <= 6);
                QVERIFY(!isNamed || k != 5);
            }
        }
        // 29 is the exact total over all 16 entries, so any name added to or dropped from the
        // defaults breaks this count.
        QCOMPARE(named, 29);
    }

    // setDefaults must reset only the parameter set. The shown entry and channel, and the serial
    // number read from the board, stay as they were.
    void setDefaultsReplacesTheSetOnly() {
        SensorModel m;
        // Each kind of set field is changed first: the serial number, every output and one
        // channel's Range. This shows each one is reset, not merely left at its default.
        m.set.SN = "12345";
        m.set.SOStr.fill(true);
        m.set.AnalogSet[2][0].Range = 3;
        m.entry = 4;
        m.channel = 4;
        m.boardSerial = "S0040";
        m.setDefaults();
        QCOMPARE(m.set, defaultParameterSet());
        QCOMPARE(m.set.SN, QByteArray("00000"));
        QCOMPARE(m.set.SOStr, (std::array<bool, 8>{}));
        // The model also records that it now holds the defaults.
        QVERIFY(m.holdsDefaults);
        QCOMPARE(m.entry, 4);
        QCOMPARE(m.channel, 4);
        QCOMPARE(m.boardSerial, QByteArray("S0040"));
        // currentChannel follows the kept entry 4 and channel 4, so it reads the default set at
        // AnalogSet[4][3].
        QCOMPARE(m.currentChannel().Name, QByteArray("Pressure Sample"));
    }
};

QTEST_GUILESS_MAIN(TestSensorDefaults)
#include "tst_defaults.moc"
