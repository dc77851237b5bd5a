// The serial link over a real pseudo-terminal: open, close, send and the receive window.
#include "link/encodings.h"
#include "link/seriallink.h"
#include "peerbench.h"
#include "pseudoterminal.h"
#include "recordingobserver.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QtTest>
#include <thread>

using namespace stelvar;
using test::AnswerChunk;
using test::dataAnswer;
using test::PeerBench;
using test::PseudoTerminal;

namespace {

// A device that takes the open but refuses every write, as a port whose driver is stuck.
class RefusingPort final : public SerialPortIo {
public:
    bool open(const QString&, QString*) override { return m_open = true; }
    void close() override { m_open = false; }
    bool isOpen() const override { return m_open; }
    bool write(const QByteArray&, QString* error) override {
        *error = QStringLiteral(": the device refused the bytes");
        return false;
    }
    qint64 bytesWaiting() override { return 0; }
    bool waitForByte(int) override { return false; }
    bool readByte(char*) override { return false; }
    QString lostReason() const override { return {}; }

private:
    bool m_open = false;
};

// One exchange the way a read sends it: the command, one receive window.
QByteArray readOnce(PeerBench& b, const QByteArray& command) {
    b.link.send(command);
    return b.link.receive();
}

} // namespace

class TestSerialLink : public QObject {
    Q_OBJECT
    test::RecordingObserver m_observer{profiles::sensor2};

    struct Opened {
        PseudoTerminal pty;
        SerialLink link;
        QByteArray path() const { return pty.slavePath().toLatin1(); }
        bool open() { return link.open(path()); }
    };

private slots:
    void init() { m_observer.messages.clear(); }

    void receiveWindow_data() {
        QTest::addColumn<QByteArray>("incoming");
        QTest::addColumn<QByteArray>("expected");
        QTest::addColumn<bool>("endsEarly");
        const QByteArray ok = QByteArray("\2OK\3") + "05";
        const QByteArray data = QByteArray("\2CR018F00") + "048 049 050 051" + '\3' + "7A";
        QTest::newRow("ok answer ends at its sixth character") << ok << ok << true;
        QTest::newRow("27 characters with ETX at 25") << data << data << true;
        QTest::newRow("first CR is the last character")
            << QByteArray("RL018\r") << QByteArray("RL018\r") << true;
        QTest::newRow("ETX plus one runs to the limit")
            << QByteArray("\2OK\3x") << QByteArray("\2OK\3x") << false;
        QTest::newRow("a CR that is not last runs to the limit")
            << QByteArray("ab\rcd") << QByteArray("ab\rcd") << false;
        QTest::newRow("silence") << QByteArray() << QByteArray() << false;
    }
    void receiveWindow() {
        QFETCH(QByteArray, incoming);
        QFETCH(QByteArray, expected);
        QFETCH(bool, endsEarly);
        Opened o;
        o.link.setObserver(&m_observer);
        QVERIFY(o.open());
        o.pty.write(incoming);
        QElapsedTimer t;
        t.start();
        const QByteArray got = o.link.receive();
        const qint64 ms = t.elapsed();
        QCOMPARE(got, expected);
        if (endsEarly)
            QVERIFY2(ms < 150, qPrintable(QString::number(ms)));
        else
            QVERIFY2(ms >= 240 && ms < 1000, qPrintable(QString::number(ms)));
        QVERIFY(m_observer.messages.isEmpty());
    }

    void answerArrivingLateEndsTheWindowWhenItIsIn() {
        Opened o;
        QVERIFY(o.open());
        std::thread board([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(60));
            o.pty.write("\2OK");
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
            o.pty.write("\3"
                        "05");
        });
        QElapsedTimer t;
        t.start();
        const QByteArray got = o.link.receive();
        const qint64 ms = t.elapsed();
        board.join();
        QCOMPARE(got, QByteArray("\2OK\3"
                                 "05"));
        QVERIFY2(ms >= 80 && ms < 200, qPrintable(QString::number(ms)));
    }

    void sendWritesTheBytesInOrder() {
        Opened o;
        QSignalSpy opened(&o.link, &SerialLink::portOpened);
        QVERIFY(o.open());
        QCOMPARE(opened.size(), 1);
        QCOMPARE(opened.at(0).at(0).toString(), o.pty.slavePath());
        const QByteArray command = QByteArray("CR018 F 00000 4\r") + char(0xB0) + 'C';
        o.link.send(command);
        QCOMPARE(o.pty.read(1000, int(command.size())), command);
    }

    void bytesFromBeforeTheOpenAreDropped() {
        Opened o;
        o.pty.write("stale\r");
        QVERIFY(o.open());
        QCOMPARE(o.link.receive(), QByteArray());
    }

    void openWithoutAPortChosen() {
        SerialLink link;
        link.setObserver(&m_observer);
        QVERIFY(link.open("none"));
        QVERIFY(!link.isOpen());
        QCOMPARE(m_observer.messages.size(), 1);
        QCOMPARE(m_observer.messages[0].text, QString("You need to choose a COM post first"));
        QCOMPARE(m_observer.messages[0].caption, QString("Reply"));
        QCOMPARE(m_observer.messages[0].icon, MessageIcon::Information);
    }

    void openAnAbsentDevice() {
        SerialLink link;
        link.setObserver(&m_observer);
        QVERIFY(!link.open("/dev/stelvar-no-such-port"));
        QCOMPARE(m_observer.messages.size(), 1);
        const QString text = m_observer.messages[0].text;
        QVERIFY2(text.startsWith("COMPort choosen/dev/stelvar-no-such-port "), qPrintable(text));
        QVERIFY(text.size() > QString("COMPort choosen/dev/stelvar-no-such-port ").size());
    }

    void closeTwiceIsHarmless() {
        Opened o;
        o.link.setObserver(&m_observer);
        QVERIFY(o.open());
        QVERIFY(!o.link.close());
        QVERIFY(!o.link.close());
        QVERIFY(!o.link.isOpen());
        // and it opens again
        QVERIFY(o.open());
        QVERIFY(o.link.isOpen());
        QVERIFY(m_observer.messages.isEmpty());
    }

    void aClosedPortSendsNothingAndAnswersAtOnce() {
        Opened o;
        o.link.setObserver(&m_observer);
        QElapsedTimer t;
        t.start();
        o.link.send("RL018\r");
        QCOMPARE(o.link.receive(), QByteArray());
        QVERIFY(t.elapsed() < 100);
        QVERIFY(m_observer.messages.isEmpty());
        QCOMPARE(o.pty.read(50), QByteArray());
    }

    // The answers carry nothing of the command they answer: only the line's timing tells an
    // answer from one that belongs to an earlier command. Each board answers command i with
    // the values i, i, i, i.
    void anAnswerThatMissedItsWindowIsDropped() {
        PeerBench b([](const QByteArray&, int i) -> QList<AnswerChunk> {
            return {{dataAnswer(i, i, i, i), i == 0 ? 300 : 0}};
        });
        QCOMPARE(readOnce(b, "CR018 F 00512 4 \r"), QByteArray());
        // The late answer of the first try arrives while the line settles, before the second.
        QCOMPARE(readOnce(b, "CR018 F 00512 4 \r"), dataAnswer(1, 1, 1, 1));
        QCOMPARE(readOnce(b, "CR018 F 00516 4 \r"), dataAnswer(2, 2, 2, 2));
    }

    void theAnswerOfAnEarlierTryComingFirstIsPassedOver() {
        // The board holds the answer to the first try back and sends it in front of the answer
        // to the second.
        PeerBench b([](const QByteArray&, int i) -> QList<AnswerChunk> {
            if (i == 0)
                return {};
            if (i == 1)
                return {{dataAnswer(0, 0, 0, 0), 0}, {dataAnswer(1, 1, 1, 1), 5}};
            return {{dataAnswer(i, i, i, i), 0}};
        });
        QCOMPARE(readOnce(b, "CR018 F 00512 4 \r"), QByteArray());
        QCOMPARE(readOnce(b, "CR018 F 00512 4 \r"), dataAnswer(1, 1, 1, 1));
        QCOMPARE(readOnce(b, "CR018 F 00516 4 \r"), dataAnswer(2, 2, 2, 2));
    }

    void aDamagedByteThatEndsTheWindowEarly() {
        // The C of the head damaged into an ETX ends the window after four characters; the
        // rest of that answer comes after it and is no answer to the next try.
        PeerBench b([](const QByteArray&, int i) -> QList<AnswerChunk> {
            QByteArray answer = dataAnswer(i, i, i, i);
            if (i != 0)
                return {{answer, 0}};
            answer[1] = '\3';
            return {{answer.left(4), 0}, {answer.mid(4), 5}};
        });
        QCOMPARE(readOnce(b, "CR018 F 00512 4 \r").size(), 4);
        QCOMPARE(readOnce(b, "CR018 F 00512 4 \r"), dataAnswer(1, 1, 1, 1));
        QCOMPARE(readOnce(b, "CR018 F 00516 4 \r"), dataAnswer(2, 2, 2, 2));
    }

    void bytesWaitingBeforeACommandAreNoAnswerToIt() {
        // A second copy of the first answer comes after its window has ended.
        PeerBench b([](const QByteArray&, int i) -> QList<AnswerChunk> {
            if (i == 0)
                return {{dataAnswer(0, 0, 0, 0), 0}, {dataAnswer(0, 0, 0, 0), 20}};
            return {{dataAnswer(i, i, i, i), 0}};
        });
        QCOMPARE(readOnce(b, "CR018 F 00512 4 \r"), dataAnswer(0, 0, 0, 0));
        QTest::qWait(100);
        QCOMPARE(readOnce(b, "CR018 F 00516 4 \r"), dataAnswer(1, 1, 1, 1));
    }

    // The scan's probe: a prompt answer ends it and leaves the line ready for the next
    // exchange; an answer that comes after it is handed to the next probe as stray bytes.
    void probeTakesTheAnswerAndHandsOnWhatCameLate() {
        PeerBench b([](const QByteArray&, int i) -> QList<AnswerChunk> {
            if (i == 1)
                return {{dataAnswer(1, 1, 1, 1), 60}};
            return {{dataAnswer(i, i, i, i), 0}};
        });
        SerialLink::ProbeHeard heard = b.ex.probe("CR018 F 00000 4\r", 11);
        QCOMPARE(heard.before, QByteArray());
        QCOMPARE(heard.after, dataAnswer(0, 0, 0, 0));
        heard = b.ex.probe("CR019 F 00000 4\r", 11);
        QVERIFY(!heard.heardAnything());
        QTest::qWait(150); // the late answer is in
        heard = b.ex.probe("CR020 F 00000 4\r", 11);
        QCOMPARE(heard.before, dataAnswer(1, 1, 1, 1));
        QCOMPARE(heard.after, dataAnswer(2, 2, 2, 2));
        QCOMPARE(b.ex.send("CR018 F 00004 4\r"), dataAnswer(3, 3, 3, 3));
        // Each probe is traced as the exchange it was, the stray bytes in front.
        QCOMPARE(b.trace().size(), 4);
        QCOMPARE(b.trace().at(2),
                 traceLine("CR020 F 00000 4\r", dataAnswer(1, 1, 1, 1) + dataAnswer(2, 2, 2, 2)));
        QCOMPARE(b.observer.done, 1); // probes are no commands of the job
    }

    void probeThatHeardABrokenAnswerLeavesTheLineUnsettled() {
        // The head of the first answer comes at once, its rest after a pause longer than the
        // probe waits.
        PeerBench b([](const QByteArray&, int i) -> QList<AnswerChunk> {
            const QByteArray answer = dataAnswer(i, i, i, i);
            if (i == 0)
                return {{answer.left(8), 0}, {answer.mid(8), 40}};
            return {{answer, 0}};
        });
        const SerialLink::ProbeHeard heard = b.ex.probe("CR018 F 00000 4\r", 11);
        QCOMPARE(heard.after, dataAnswer(0, 0, 0, 0).left(8));
        // The rest is no answer to the next command.
        QCOMPARE(readOnce(b, "CR018 F 00000 4\r"), dataAnswer(1, 1, 1, 1));
    }

    void listenCollectsLateAnswers() {
        PeerBench b([](const QByteArray&, int i) -> QList<AnswerChunk> {
            return {{dataAnswer(i, i, i, i), 100}};
        });
        QVERIFY(!b.ex.probe("CR018 F 00000 4\r", 11).heardAnything());
        QCOMPARE(b.link.listenFor(SerialLink::ReceiveWindowMs), dataAnswer(0, 0, 0, 0));
        QCOMPARE(readOnce(b, "CR018 F 00000 4\r"), dataAnswer(1, 1, 1, 1));
    }

    void aRefusedSendIsReportedOnceAJob() {
        SerialLink link;
        link.setPortFactory([](const QString&) { return std::make_unique<RefusingPort>(); });
        link.setObserver(&m_observer);
        QVERIFY(link.open("COM7"));
        for (int i = 0; i < 10; ++i)
            link.send("RL018\r");
        QCOMPARE(m_observer.texts(), QStringList{"Cloud not send: the device refused the bytes"});
        // The next job tells again.
        link.setObserver(&m_observer);
        link.send("RL018\r");
        QCOMPARE(m_observer.messages.size(), 2);
    }

    void aHungUpPortIsClosedAndReportedOnce() {
        Opened o;
        o.link.setObserver(&m_observer);
        QSignalSpy lost(&o.link, &SerialLink::portLost);
        QVERIFY(o.open());
        o.pty.hangUp();
        QElapsedTimer t;
        t.start();
        for (int i = 0; i < 10; ++i) {
            o.link.send("RL018\r");
            o.link.receive();
        }
        QVERIFY(!o.link.isOpen());
        QCOMPARE(m_observer.messages.size(), 1);
        QCOMPARE(lost.size(), 1);
        QVERIFY2(t.elapsed() < 1500, qPrintable(QString::number(t.elapsed())));
    }
};

QTEST_GUILESS_MAIN(TestSerialLink)
#include "tst_seriallink.moc"
