// The board catalog and the dispatch of a chosen line to its editor.
#include "catalog.h"
#include "families.h"

#include <QtTest>

using namespace stelvar;

// Registering Family with the meta-type system lets it be a column type of the data tables below,
// where addColumn<Family> and QFETCH store and read it through QVariant.
Q_DECLARE_METATYPE(stelvar::Family)

class TestCatalog : public QObject {
    Q_OBJECT
private slots:
    // Each row pairs an address with the exact bytes the catalog holds there, across undefined
    // addresses, fixed names, numbered ranges, suffixes and addresses whose entry is overwritten.
    void lines_data() {
        QTest::addColumn<int>("address");
        QTest::addColumn<QByteArray>("line");
        QTest::newRow("undefined") << 7 << QByteArray("007 Board not defined");
        QTest::newRow("fixed") << 18 << QByteArray("018 CO Valve Heater Board");
        QTest::newRow("range") << 27 << QByteArray("027 ValveHeater Board");
        // The expected line ends in a blank: an empty suffix still leaves its separator, and the
        // comparison is byte for byte, so dropping the blank fails this row.
        QTest::newRow("empty suffix keeps its blank")
            << 32 << QByteArray("032 ValveHeater3 Board 0 ");
        QTest::newRow("suffix") << 42 << QByteArray("042 ValveHeater3 Board 10 (miniGC 1)");
        QTest::newRow("cali numbered from 1") << 57 << QByteArray("057 CaliControl Board 10");
        // 81 and 80 are neighbours: 81 shows a SensorInterface2 line while 80 keeps its Sample
        // Filter name, so an overwrite must stop at the right address.
        QTest::newRow("81 overwrites sample filter")
            << 81 << QByteArray("081 SensorInterface2 1 (NOx)");
        QTest::newRow("80 stays sample filter") << 80 << QByteArray("080 Sample Filter Board");
        QTest::newRow("82 empty suffix") << 82 << QByteArray("082 SensorInterface2 2 ");
        QTest::newRow("valveheater2") << 103 << QByteArray("103 ValveHeater2 Board 7 (NH3 Sens)");
        QTest::newRow("photometer") << 121 << QByteArray("121 Photometer Board");
        QTest::newRow("watchdog") << 253 << QByteArray("253 Watchdog Board");
        QTest::newRow("last") << 255 << QByteArray("255 Board not defined");
    }
    // Besides the exact text, every checked line must fit in 40 bytes.
    void lines() {
        QFETCH(int, address);
        QFETCH(QByteArray, line);
        QCOMPARE(catalogLines().at(address), line);
        QVERIFY(catalogLines().at(address).size() <= 40);
    }

    // The chooser holds "--- None ---" plus one entry per defined line: the ranges below give 7 +
    // 5 + 18 + 40 + 9 + 2 + 1 + 2 = 84 addresses, hence 85 entries.
    void chooserListsTheDefinedLinesInAddressOrder() {
        const QList<QByteArray> entries = chooserEntries();
        QCOMPARE(entries.size(), 85);
        QCOMPARE(entries.first(), QByteArray("--- None ---"));
        QCOMPARE(entries.at(1), QByteArray("000 System Sensor Board"));
        QCOMPARE(entries.last(), QByteArray("253 Watchdog Board"));
        QList<int> addresses;
        // Starting at 1 skips the None entry; the first three characters of every other entry are
        // its zero-padded address.
        for (int i = 1; i < entries.size(); ++i)
            addresses << entries[i].left(3).toInt();
        QList<int> expected;
        const QList<QPair<int, int>> ranges{{0, 6},    {16, 20},   {26, 43},   {48, 87},
                                            {96, 104}, {118, 119}, {121, 121}, {252, 253}};
        // Both ends of each range are included, so {121, 121} adds the single address 121.
        for (const auto& [from, to] : ranges)
            for (int n = from; n <= to; ++n)
                expected << n;
        QCOMPARE(addresses, expected);
    }

    // boardType and boardIndex are -1 for every family but Sensor2 in these rows; lines without a
    // leading number fall back to address 255 and Family::None.
    void dispatch_data() {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<Family>("family");
        QTest::addColumn<int>("address");
        QTest::addColumn<int>("boardType");
        QTest::addColumn<int>("boardIndex");
        using F = Family;
        // The rows take the catalog's own text, so they keep testing the dispatch even if a line's
        // wording changes.
        const auto row = [](int n) { return catalogLines().at(n); };
        QTest::newRow("0 sensor") << row(0) << F::Sensor << 0 << -1 << -1;
        QTest::newRow("18 valve") << row(18) << F::Valve << 18 << -1 << -1;
        QTest::newRow("30 clima") << row(30) << F::Valve << 30 << -1 << -1;
        QTest::newRow("33 valveheater3") << row(33) << F::Sensor2 << 33 << 5 << 1;
        QTest::newRow("57 cali") << row(57) << F::Cali << 57 << -1 << -1;
        QTest::newRow("64 watersens") << row(64) << F::None << 64 << -1 << -1;
        QTest::newRow("69 cocontrol") << row(69) << F::Sensor2 << 69 << 2 << 1;
        QTest::newRow("75 elektchem") << row(75) << F::Sensor2 << 75 << 3 << 3;
        QTest::newRow("80 samplefilter") << row(80) << F::Sensor2 << 80 << 4 << 4;
        QTest::newRow("87 sensorinterface2") << row(87) << F::Sensor2 << 87 << 0 << 6;
        QTest::newRow("97 valveheater2") << row(97) << F::Sensor2 << 97 << 1 << 1;
        QTest::newRow("119 multigas") << row(119) << F::Sensor2 << 119 << 6 << 1;
        QTest::newRow("121 photometer") << row(121) << F::Sensor2 << 121 << 7 << 0;
        QTest::newRow("120 nothing") << row(120) << F::None << 120 << -1 << -1;
        QTest::newRow("252 unibase") << row(252) << F::Watchdog << 252 << -1 << -1;
        QTest::newRow("253 watchdog") << row(253) << F::Watchdog << 253 << -1 << -1;
        // The None entry, an empty line and a line whose first characters are no number all map to
        // address 255.
        QTest::newRow("none entry") << QByteArray("--- None ---") << F::None << 255 << -1 << -1;
        QTest::newRow("empty line") << QByteArray() << F::None << 255 << -1 << -1;
        QTest::newRow("no number") << QByteArray("abc Board") << F::None << 255 << -1 << -1;
    }
    void dispatch() {
        QFETCH(QByteArray, line);
        QFETCH(Family, family);
        QFETCH(int, address);
        QFETCH(int, boardType);
        QFETCH(int, boardIndex);
        // The extra parentheses keep the commas of the brace initializer from splitting the
        // QCOMPARE macro's arguments.
        QCOMPARE(boardForLine(line), (BoardRef{family, address, boardType, boardIndex}));
    }

    // For every catalog address with a family that has a descriptor, the descriptor must name that
    // same family, have all of its parts set, and give a default image exactly as long as the
    // family's file.
    void everyFamilyWithABoardHasADescriptor() {
        for (int n = 0; n < CatalogSize; ++n) {
            const BoardRef board = boardForAddress(n);
            if (board.family == Family::None)
                continue;
            const FamilyDescriptor* d = familyDescriptor(board.family);
            if (!d)
                continue; // a family not built yet opens nothing
            QCOMPARE(d->family, board.family);
            QVERIFY(d->profile && d->file && d->defaults && d->write && d->writeCommands);
            // The cast gives both sides of QCOMPARE one type, which the template needs.
            QCOMPARE(qint64(d->defaults(board).size()), d->file->size);
        }
    }
};

// Runs the tests under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(TestCatalog)
#include "tst_catalog.moc"
