// The link on its own thread: jobs run there in order, report progress and trace lines,
// stop when cancelled, wait while the user reads a message, and a link thread going away
// in the middle of a job ends it cleanly.
#include "link/boardmemory.h"
#include "link/exchange.h"
#include "link/linkthread.h"
#include "sim/simport.h"

#include <QSignalSpy>
#include <QThread>
#include <QtTest>

using namespace stelvar;

namespace {

// A job that writes n blocks to the simulated board at 18 and says where it ran.
LinkJobFunction writes(Exchange& ex, int n, QThread** ranOn = nullptr) {
    // Records the thread it runs on, then tries every block even after one fails. Block i goes to
    // address 4*i+512 with value i, and ex.finish turns the collected fail flag into the job's
    // outcome.
    return [&ex, n, ranOn](SerialLink&) {
        if (ranOn)
            *ranOn = QThread::currentThread();
        bool fail = false;
        for (int i = 0; i < n; ++i)
            if (!ex.sendAcknowledged(writeCommand(ex.addressText(), 4 * i + 512, i, 0, 0, 0)))
                fail = true;
        return ex.finish(fail, QStringLiteral("fail writing to controller"));
    };
}

// Waits up to 20 s for the job's finished signal and reads its first argument as an Outcome. A
// timeout becomes a failure outcome, so a hung job fails the test instead of blocking it.
Outcome waitFor(LinkJob* job) {
    QSignalSpy finished(job, &LinkJob::finished);
    if (!finished.wait(20000))
        return Outcome::failure(errorMessage(QStringLiteral("the job did not end")));
    return finished.first().first().value<Outcome>();
}

} // namespace

// Lets QVariant carry Outcome, so value<Outcome>() can read the argument a spy recorded.
Q_DECLARE_METATYPE(stelvar::Outcome)

class TestLinkThread : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        // Registers Outcome at run time so finished can carry it across threads and spies can
        // record it.
        qRegisterMetaType<Outcome>();
        simulatorBus().populateDefault();
        // Tests that need a slow line switch to DefaultWireBaud and set 0 again before they check
        // anything.
        simulatorBus().setWireBaud(0);
    }

    void jobsRunOnTheLinkThreadInOrder() {
        LinkThread thread;
        addSimulatorPort(thread.link());
        Exchange ex(thread.link(), profiles::sensor2);
        ex.setAddress(18);
        QSignalSpy busy(&thread, &LinkThread::busyChanged);
        QThread* ranOn = nullptr;
        LinkJob* open = thread.start([&ex](SerialLink& link) {
            ex.portOpen = link.open("SIMULATOR");
            return Outcome::success();
        });
        // The second argument matches the number of commands the job sends; done() counts up to
        // it.
        LinkJob* write = thread.start(writes(ex, 5, &ranOn), 5);
        QVERIFY(thread.busy());
        QSignalSpy opened(open, &LinkJob::finished);
        const Outcome outcome = waitFor(write);
        QCOMPARE(opened.count(), 1); // the first job ended before the second
        QVERIFY(outcome.ok());
        QVERIFY(ranOn && ranOn != QThread::currentThread());
        // Two queued jobs give exactly one rise and one fall of busy, not a toggle between the
        // jobs.
        QCOMPARE(busy.count(), 2);
        QCOMPARE(busy.at(0).first().toBool(), true);
        QCOMPARE(busy.at(1).first().toBool(), false);
        QVERIFY(!thread.busy());
        // Worked example: block i = 4 is written to 4*4+512 = 528, which is 512+16, with value 4.
        QCOMPARE(simulatorBus().memory(18).at(512 + 16), char(4));
    }

    void progressAndTraceReachTheFrontEnd() {
        LinkThread thread;
        addSimulatorPort(thread.link());
        Exchange ex(thread.link(), profiles::sensor2);
        ex.setAddress(18);
        thread.start([&ex](SerialLink& link) {
            ex.portOpen = link.open("SIMULATOR");
            return Outcome::success();
        });
        LinkJob* job = thread.start(writes(ex, 20), 20);
        QStringList lines;
        int lastDone = 0;
        // takeTraceLines hands over only lines not yet taken, so the list grows by new lines only.
        // Twenty lines for twenty writes means one trace line per exchange.
        connect(job, &LinkJob::progressed, job, [&] {
            lines += job->takeTraceLines();
            lastDone = job->done();
        });
        QVERIFY(waitFor(job).ok());
        QCOMPARE(lastDone, 20);
        QCOMPARE(lines.size(), 20);
        QCOMPARE(lines.first(),
                 QStringLiteral("out: CW018 F 00512 4 000 000 000 000<013> in: <002>OK<003>05"));
    }

    void cancelStopsBeforeTheNextCommand() {
        LinkThread thread;
        addSimulatorPort(thread.link());
        // The slow line keeps the job running long enough for the progress handler to cancel it
        // partway.
        simulatorBus().setWireBaud(DefaultWireBaud); // slow enough to cancel in the middle
        Exchange ex(thread.link(), profiles::sensor2);
        ex.setAddress(18);
        simulatorBus().clearCommandLog();
        thread.start([&ex](SerialLink& link) {
            ex.portOpen = link.open("SIMULATOR");
            return Outcome::success();
        });
        LinkJob* job = thread.start(writes(ex, 200), 200);
        connect(job, &LinkJob::progressed, job, [job] {
            // Cancels once three commands are done, so the board must see fewer than all 200.
            if (job->done() >= 3)
                job->cancel();
        });
        const Outcome outcome = waitFor(job);
        // Restored before the checks, so a failed check cannot leave later tests on the slow line.
        simulatorBus().setWireBaud(0);
        QVERIFY(outcome.wasCancelled());
        QVERIFY(simulatorBus().commandsTo(18).size() < 200);
    }

    void aMessageOnTheWayWaitsForTheUser() {
        LinkThread thread;
        QStringList shown;
        bool jobWentOnMeanwhile = false;
        // Atomic because the job sets it on the link thread while the presenter reads it.
        std::atomic<bool> afterReport{false};
        thread.setMessagePresenter([&](const Message& m) {
            shown << m.text;
            // The job is held while the user reads.
            QTest::qWait(50);
            // If the job had gone on while the message was shown, afterReport would already be
            // true here.
            jobWentOnMeanwhile = afterReport;
        });
        LinkJob* job = thread.start([&](SerialLink& link) {
            // Opening "none" only produces the "choose a COM port" message; it opens no port.
            link.open("none");
            afterReport = true;
            return Outcome::success();
        });
        QVERIFY(waitFor(job).ok());
        QCOMPARE(shown, QStringList{"You need to choose a COM post first"});
        QVERIFY(!jobWentOnMeanwhile);
    }

    void anAbandonedJobIsNotRunAndShowsNothing() {
        LinkThread thread;
        bool ran = false;
        // The 100 ms sleep keeps the second job queued while abandon is called on it.
        LinkJob* first = thread.start([](SerialLink&) {
            QThread::msleep(100);
            return Outcome::success();
        });
        LinkJob* second = thread.start([&ran](SerialLink&) {
            ran = true;
            return Outcome::success();
        });
        QSignalSpy finished(second, &LinkJob::finished);
        QSignalSpy progressed(second, &LinkJob::progressed);
        second->abandon();
        QVERIFY(waitFor(first).ok());
        // Polled, since busy may clear only after the first job's finished signal has been
        // delivered.
        QTRY_VERIFY(!thread.busy());
        QVERIFY(!ran);
        // It still ends, for the front end's bookkeeping, but as cancelled and silently.
        QCOMPARE(finished.count(), 1);
        QVERIFY(finished.first().first().value<Outcome>().wasCancelled());
        QCOMPARE(progressed.count(), 0);
    }

    void goingAwayInTheMiddleOfAJobEndsItCleanly() {
        // A slow line keeps the 500-write job going when the thread object is destroyed.
        simulatorBus().setWireBaud(DefaultWireBaud);
        bool presented = false;
        {
            auto thread = std::make_unique<LinkThread>();
            addSimulatorPort(thread->link());
            thread->setMessagePresenter([&](const Message&) { presented = true; });
            Exchange ex(thread->link(), profiles::sensor2);
            ex.setAddress(18);
            thread->start([&ex](SerialLink& link) {
                ex.portOpen = link.open("SIMULATOR");
                return Outcome::success();
            });
            LinkJob* job = thread->start(writes(ex, 500), 500);
            // Waits until the job is truly underway before tearing the thread down.
            QTRY_VERIFY(job->done() > 2);
            thread.reset(); // closes the port on the link thread and ends it
        }
        simulatorBus().setWireBaud(0);
        // Teardown partway through a job must not show any message.
        QVERIFY(!presented);
    }
};

// Runs the tests under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(TestLinkThread)
#include "tst_linkthread.moc"
