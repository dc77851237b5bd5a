// A full write through the real window. Starts stelvar-boardsim pacing its answers as on a
// 38400-baud line, opens the SensorInterface2-family editor for board 097 (ValveHeater2) on
// the offscreen platform as the board chooser does, presses "Write all to controller" as a
// user would, and compares the wall time until the transfer has ended with the time its bytes
// need on the wire. Meanwhile a 10 ms timer runs in the window's thread; the largest delay it
// saw tells how well the window kept up.
//
//   QT_QPA_PLATFORM=offscreen bench_window
#include "catalog.h"
#include "editors/sensor2editor.h"
#include "settings.h"
#include "stelvarapp.h"
#include "widgets/traceview.h"
#include "wiretime.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>

using namespace stelvar;

namespace {

template <class Done> bool waitFor(Done done, int ms) {
    QDeadlineTimer deadline(ms);
    while (!deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        if (done())
            return true;
    }
    return false;
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);

    QProcess sim;
    sim.start(QStringLiteral(STELVAR_BOARDSIM), {QStringLiteral("--pace")});
    if (!sim.waitForReadyRead(10000)) {
        std::fprintf(stderr, "bench_window: stelvar-boardsim did not start\n");
        return 1;
    }
    const QByteArray device = sim.readLine().trimmed();
    QTemporaryDir settingsDir;
    setSettingsDirectory(settingsDir.path());

    int failures = 0;
    {
        StelvarApp app;
        app.settings.portName = device;
        app.settings.boardLine = catalogLines().at(97);
        app.openEditor(boardForAddress(97));
        EditorWindow* editor = app.editor(Family::Sensor2);
        if (!waitFor([&] { return app.portOwner() == editor && !app.linkThread().busy(); }, 10000)) {
            std::fprintf(stderr, "bench_window: the editor did not open the board\n");
            return 1;
        }
        auto* trace = editor->findChild<TraceView*>();
        const qsizetype linesBefore = trace->lines().size();

        // The window's own timer: the largest gap between two of its ticks.
        QElapsedTimer sinceTick;
        qint64 largestGapMs = 0;
        QTimer ticker;
        ticker.setTimerType(Qt::PreciseTimer);
        QObject::connect(&ticker, &QTimer::timeout, [&] {
            largestGapMs = qMax(largestGapMs, sinceTick.restart());
        });

        bool ended = false;
        QObject::connect(editor, &EditorWindow::transferEnded, [&](const Outcome& outcome) {
            ended = true;
            if (!outcome.ok())
                ++failures;
        });
        QElapsedTimer wallTimer;
        sinceTick.start();
        ticker.start(10);
        wallTimer.start();
        editor->findChild<QPushButton*>(QStringLiteral("writeButton"))->click();
        if (!waitFor([&] { return ended; }, 120000)) {
            std::fprintf(stderr, "bench_window: the write did not end\n");
            return 1;
        }
        const double wall = wallTimer.nsecsElapsed() / 1e9;
        ticker.stop();
        const QStringList lines = trace->lines().mid(linesBefore);
        const double wire = bench::wireSeconds(bench::bytesOnWire(lines));
        std::printf("full write of board 097 through the window: %lld exchanges, %d failed\n",
                    static_cast<long long>(lines.size()), failures);
        std::printf("wall time     %.3f s\nwire time     %.3f s\nratio         %.3f\n"
                    "largest delay %lld ms (of a 10 ms timer)\n",
                    wall, wire, wall / wire, static_cast<long long>(largestGapMs - 10));
    }
    setSettingsDirectory({});
    sim.terminate();
    sim.waitForFinished(5000);
    return failures == 0 ? 0 : 1;
}
