// The bus scan against stelvar-boardsim on a pseudo-terminal: the boards there are found with
// their serial numbers and nothing else, also when a board answers late or only to its second
// attempt, when noise or a stale answer is on the line; a silent bus, a port that goes away
// and the user's stop. And the whole catalog on the in-program bus.

#include "boardsimprocess.h"
#include "families.h"
#include "link/busscan.h"
#include "link/seriallink.h"
#include "recordingobserver.h"
#include "sim/simport.h"

#include <QTest>

using namespace stelvar;
using test::BoardSimProcess;

namespace {

// "097 12345 B": address, serial number and revision ("-" for none) of a board found.
QStringList boardsOf(const ScanResult& result) {
    QStringList out;
    for (const FoundBoard& b : result.boards)
        out << QStringLiteral("%1 %2 %3")
                   .arg(QString::fromLatin1(b.line.left(3)), QString::fromLatin1(b.serialNumber),
                        b.revision ? QString(QLatin1Char(b.revision)) : QStringLiteral("-"));
    return out;
}

// The board a simulator puts at address unless told otherwise.
QString simulated(int address) {
    const char revision = SimBus::defaultRevision(address);
    return QStringLiteral("%1 %2 %3")
        .arg(address, 3, 10, QLatin1Char('0'))
        .arg(QString::fromLatin1(SimBus::defaultSerial(address)),
             revision ? QString(QLatin1Char(revision)) : QStringLiteral("-"));
}

ScanOptions withFamilies(bool all = false) {
    return {all, [](Family f) { return familyProfile(f); }};
}

// A scan as the link thread runs it: the link on the device, a watcher of the job.
struct Scanner {
    explicit Scanner(const QString& device) { ok = link.open(device.toLocal8Bit()); }
    ScanResult scan() {
        link.setObserver(&observer);
        const ScanResult r = scanBus(link, withFamilies());
        link.setObserver(nullptr);
        return r;
    }
    SerialLink link;
    test::RecordingObserver observer{profiles::sensor2}; // keeps every trace line
    bool ok = false;
};

} // namespace

class TestBusScan : public QObject {
    Q_OBJECT

private slots:
    void boardsFoundAndNothingElse_data() {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QStringList>("found");
        QStringList ten;
        for (const int a : {2, 17, 33, 48, 68, 81, 97, 118, 121, 253})
            ten << (a == 97 ? QStringLiteral("097 12345 B") : simulated(a));
        QTest::newRow("ten boards of every family, paced")
            << QStringList{"--pace", "--boards", "2,17,33,48,68,81,97,118,121,253", "--serial",
                           "97:12345:B"}
            << ten;
        QTest::newRow("a board answering 120 ms late")
            << QStringList{"--boards", "17,97,98", "--late", "97:120"}
            << QStringList{simulated(17), simulated(97), simulated(98)};
        QTest::newRow("the last board answering 120 ms late")
            << QStringList{"--boards", "17,253", "--late", "253:120"}
            << QStringList{simulated(17), simulated(253)};
        QTest::newRow("a board answering only its second attempt")
            << QStringList{"--boards", "17,48", "--from-attempt", "48:2"}
            << QStringList{simulated(17), simulated(48)};
        // The noise looks like an answer of 98, where no board is, but for its block check.
        QTest::newRow("noise in front of every answer")
            << QStringList{"--boards", "97", "--garbage", "97:#\\x02CR098 F 083 048 057 056\\x03ZZ"}
            << QStringList{simulated(97)};
        // Every second answer of 17 comes only in front of its next one.
        QTest::newRow("stale answers") << QStringList{"--boards", "17,18,97", "--stale", "17:2"}
                                       << QStringList{simulated(17), simulated(18), simulated(97)};
        // Long after the window no read of the board ends well, in an editor neither; its
        // answers land in other probes and must not make boards of them. (The simulated line
        // holds back every later answer behind a late one, so the other board comes first.)
        QTest::newRow("a board answering long after the receive window")
            << QStringList{"--boards", "2,17", "--late", "17:1000"} << QStringList{simulated(2)};
        QTest::newRow("damaged answers")
            << QStringList{"--boards", "2,97", "--corrupt", "97:5:2", "--corrupt", "2:26:2"}
            << QStringList{simulated(2), simulated(97)};
    }
    void boardsFoundAndNothingElse() {
        QFETCH(QStringList, options);
        QFETCH(QStringList, found);
        BoardSimProcess sim(options);
        QVERIFY(sim.ok());
        Scanner s(sim.devicePath());
        QVERIFY(s.ok);
        const ScanResult r = s.scan();
        QCOMPARE(boardsOf(r), found);
        QVERIFY(r.outcome.ok());
        QCOMPARE(s.observer.texts(), QStringList());
        // Progress counts the addresses of the catalog; nothing but reads went out.
        QCOMPARE(s.observer.done, 84);
        for (const QString& line : s.observer.trace())
            QVERIFY2(line.startsWith("out: CR"), qPrintable(line));
        QCOMPARE(s.link.isOpen(), true);
    }

    void silentBus() {
        BoardSimProcess sim({"--boards", "17", "--silent", "17"});
        QVERIFY(sim.ok());
        Scanner s(sim.devicePath());
        QVERIFY(s.ok);
        const ScanResult r = s.scan();
        QVERIFY(r.outcome.failed());
        QCOMPARE(r.outcome.message.text, QStringLiteral("No board answered"));
        QCOMPARE(scanSummary(r), QStringLiteral("No board answered"));
        QVERIFY(r.boards.isEmpty());
        // Every address asked twice, quickly, and nothing more.
        QCOMPARE(s.observer.trace().size(), 2 * 84);
    }

    void hangUpInTheMiddle() {
        // The board's second command (its second serial-number read) finds the port gone.
        BoardSimProcess sim({"--boards", "17,97", "--hangup-after", "97:1"});
        QVERIFY(sim.ok());
        Scanner s(sim.devicePath());
        QVERIFY(s.ok);
        const ScanResult r = s.scan();
        QVERIFY(r.outcome.failed());
        QVERIFY(r.outcome.message.isEmpty());
        QCOMPARE(s.observer.texts().size(), 1);
        QVERIFY2(
            s.observer.texts().first().startsWith("Connection to " + sim.devicePath() + " lost: "),
            qPrintable(s.observer.texts().first()));
        QVERIFY(!s.link.isOpen());
    }

    void cancelStopsBeforeTheNextAddress() {
        BoardSimProcess sim({"--boards", "1,2"});
        QVERIFY(sim.ok());
        Scanner s(sim.devicePath());
        QVERIFY(s.ok);
        s.observer.cancelAfter = 5;
        const ScanResult r = s.scan();
        QVERIFY(r.outcome.wasCancelled());
        QCOMPARE(scanSummary(r), QStringLiteral("Scan cancelled"));
        QCOMPARE(s.observer.trace().size(), 5);
        QVERIFY(s.observer.trace().last().startsWith("out: CR004 F 00000 4<013> in: "));
    }

    // The in-program bus has a board at every catalog address; with --all the others are
    // asked too.
    void wholeCatalogOnTheSimulator_data() {
        QTest::addColumn<bool>("all");
        QTest::newRow("catalog") << false;
        QTest::newRow("every address") << true;
    }
    void wholeCatalogOnTheSimulator() {
        QFETCH(bool, all);
        simulatorBus().populateDefault();
        simulatorBus().setWireBaud(0);
        simulatorBus().addBoard(7, "ABCDE", 'Z'); // not in the catalog
        SerialLink link;
        addSimulatorPort(link);
        QVERIFY(link.open(SimulatorPortName));
        test::RecordingObserver observer{profiles::sensor2};
        link.setObserver(&observer);
        const ScanResult r = scanBus(link, withFamilies(all));
        link.setObserver(nullptr);
        QVERIFY(r.outcome.ok());
        QStringList expected;
        for (const int a : scanAddresses(false))
            expected << simulated(a);
        if (all)
            expected.insert(7, QStringLiteral("007 ABCDE -")); // the SensorInterface's range
        QCOMPARE(boardsOf(r), expected);
        QCOMPARE(r.boards.at(all ? 7 : 6).inCatalog(), !all);
        QCOMPARE(observer.done, all ? 256 : 84);
        QVERIFY(
            scanSummary(r).startsWith(QStringLiteral("%1 boards found in ").arg(expected.size())));
        simulatorBus().populateDefault();
    }

    void summaryTexts_data() {
        QTest::addColumn<int>("boards");
        QTest::addColumn<qint64>("ms");
        QTest::addColumn<QString>("text");
        QTest::newRow("ten") << 10 << qint64(2149) << "10 boards found in 2.1 s";
        QTest::newRow("one") << 1 << qint64(380) << "1 board found in 0.4 s";
    }
    void summaryTexts() {
        QFETCH(int, boards);
        QFETCH(qint64, ms);
        QFETCH(QString, text);
        ScanResult r;
        r.boards.resize(boards);
        r.elapsedMs = ms;
        QCOMPARE(scanSummary(r), text);
    }
};

QTEST_GUILESS_MAIN(TestBusScan)
#include "tst_busscan.moc"
