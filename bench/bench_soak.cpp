// A long day at the bench in one process: 300 transfers in a row through the real editor
// windows (offscreen), against stelvar-boardsim on a pseudo-terminal paced like a 38400-baud
// line. Each transfer opens a board's editor as the board chooser does (its activation reads
// the serial number) and, but for a serial-number read, presses the editor's button: "Write
// all" (writeButton), the read (readButton) or the SensorInterface2 family's test write
// (testWriteButton). Boards of all five families, one of each with a fault drawn from a fixed
// seed (late answers, commands heard only at their second try, damaged bytes) and one healthy
// beside it; every 50th transfer is a full write the line hangs up in, and a new simulator
// comes up behind the same port name with the memories the boards kept.
//
// It checks every transfer against what the fault table requires of it, and reports:
//  - the transfers that ended as they must (all of them, or it fails);
//  - resident memory and open file descriptors at the start (once every editor has been
//    opened: five serial-number reads before the 300), after 100 transfers and at the end,
//    each taken with a simulator just started, before the next transfer;
//  - the service-history records written against the writes done;
//  - the wall time of the transfers against the time their bytes need on the wire.
//
//   bench_soak [transfers [seed [transfers between two hang-ups]]]   (300, 27, 50)
#include "catalog.h"
#include "families.h"
#include "link/encodings.h"
#include "mainwindow.h"
#include "servicehistory.h"
#include "settings.h"
#include "soakprocess.h"
#include "stelvarapp.h"
#include "widgets/editorwindow.h"
#include "widgets/userdialogs.h"
#include "wiretime.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <cstdio>

using namespace stelvar;
using namespace stelvar::bench;

namespace {

enum class Action { SerialRead, FullWrite, Read, TestWrite };

const char* actionName(Action a) {
    switch (a) {
    case Action::SerialRead:
        return "serial-number read";
    case Action::FullWrite:
        return "full write";
    case Action::Read:
        return "read";
    case Action::TestWrite:
        return "test write";
    }
    return "";
}

// The faults a board may carry for the 50 transfers of one simulator.
enum class Fault { None, LateInside, LateOutside, SecondTry, CorruptHead, CorruptDigit };

const char* faultName(Fault f) {
    switch (f) {
    case Fault::None:
        return "none";
    case Fault::LateInside:
        return "late, inside the window";
    case Fault::LateOutside:
        return "late, outside the window";
    case Fault::SecondTry:
        return "heard at the 2nd try";
    case Fault::CorruptHead:
        return "a damaged byte in the head";
    case Fault::CorruptDigit:
        return "a damaged value digit";
    }
    return "";
}

// A fault that costs the answer it hits: a transfer that sends each command once fails on it.
bool costsAnAnswer(Fault f) {
    return f != Fault::None && f != Fault::LateInside;
}

struct Board {
    int address;
    bool faulty;      // carries the segment's fault
    bool readRetries; // the family's read tries a block again (not the Watchdog read)
};

// One faulty and one healthy board of every family, as in the fault table.
const Board Boards[] = {
    {68, true, true},   {69, false, true},   // SensorInterface2 family (COControl)
    {253, true, false}, {252, false, false}, // Watchdog
    {2, true, true},    {3, false, true},    // SensorInterface
    {16, true, true},   {17, false, true},   // ValveHeater
    {48, true, true},   {49, false, true},   // CaliControl
};
// The boards the line hangs up in: no other transfer goes to them, so the count of commands
// before the hang-up is known.
const int HangUpBoards[] = {70, 18, 4, 50};

// What the fault table requires of a transfer.
enum class Must { Succeed, SucceedOrFailTold, FailPortLost };

struct Tally {
    int transfers = 0;
    int asRequired = 0;
    int ok = 0;
    int failedAsAllowed = 0;
    double wall = 0;
    double wire = 0;
};

class RecordingDialogs final : public UserDialogs {
public:
    void showMessage(MessageIcon, const QString& text, const QString&) override { texts << text; }
    QString openFileName(const FileDialogRequest&) override { return {}; }
    QString saveFileName(const FileDialogRequest&) override { return {}; }
    QString folderName(const FolderDialogRequest&) override { return {}; }
    QStringList texts;
};

template <class Done> bool waitFor(Done done, int ms) {
    QDeadlineTimer deadline(ms);
    while (!deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        if (done())
            return true;
    }
    return false;
}

// The bytes on the wire of the simulator log's lines since offset ("NNN out: ... in: ...").
qint64 wireBytesSince(const QString& log, qint64& offset) {
    QFile f(log);
    if (!f.open(QIODevice::ReadOnly) || !f.seek(offset))
        return 0;
    const QByteArray text = f.readAll();
    const qsizetype end = text.lastIndexOf('\n') + 1; // a line still being written waits
    offset += end;
    QStringList lines;
    for (const QByteArray& line : text.left(end).split('\n'))
        if (line.size() > 4)
            lines << QString::fromLatin1(line.mid(4));
    return bytesOnWire(lines);
}

// Every editor opened once (a healthy board of each family), as a technician's first minutes
// do: what a window allocates when it is first shown (its backing store, fonts, layouts) is
// not what the day adds. Then the main window, so that no port is open at the sample.
bool warmUp(StelvarApp& app, std::initializer_list<int> addresses) {
    for (const int address : addresses) {
        const BoardRef board = boardForAddress(address);
        bool activated = false;
        const QMetaObject::Connection c =
            QObject::connect(app.editor(board.family), &EditorWindow::activationEnded,
                             [&activated] { activated = true; });
        app.settings.boardLine = catalogLines().at(address);
        writeSettingsFile(app.settings);
        app.openEditor(board);
        const bool ok = waitFor([&] { return activated && !app.linkThread().busy(); }, 60000);
        QObject::disconnect(c);
        if (!ok)
            return false;
    }
    // Back to the main window: the editor lets the port go, as it has gone at the other
    // samples (the line hung up).
    StelvarApp::showWindow(app.mainWindow());
    return waitFor([&] { return !app.portOwner() && !app.linkThread().busy(); }, 10000);
}

ProcessSample sampleOf(StelvarApp& app) {
    // Jobs that have ended go at the next return to the event loop: counted, they would be
    // growth of a moment.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ProcessSample s = processSample();
    s.widgets = int(QApplication::allWidgets().size());
    s.objects = int(app.linkThread().findChildren<QObject*>().size());
    for (QWidget* w : QApplication::topLevelWidgets())
        s.objects += 1 + int(w->findChildren<QObject*>().size());
    return s;
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const QStringList args = application.arguments();
    const int total = args.size() > 1 ? args.at(1).toInt() : 300;
    const quint32 seed = args.size() > 2 ? args.at(2).toUInt() : 27;
    const int SegmentLength = args.size() > 3 ? qMax(2, args.at(3).toInt()) : 50;
    // The offscreen platform cannot raise windows or pass size hints on, and says so at
    // every show.
    static const QtMessageHandler qtHandler = qInstallMessageHandler(nullptr);
    qInstallMessageHandler(
        [](QtMsgType type, const QMessageLogContext& context, const QString& message) {
            if (!message.startsWith(QLatin1String("This plugin does not support")))
                qtHandler(type, context, message);
        });
    QRandomGenerator random(seed);

    // A short folder: the settings keep at most 30 characters of a port name.
    QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/soak-XXXXXX"));
    const QString port = dir.filePath(QStringLiteral("port"));
    const QString log = dir.filePath(QStringLiteral("sim.log"));
    const QString memories = dir.filePath(QStringLiteral("memories.txt"));
    setSettingsDirectory(dir.path());
    setHistoryRoot(dir.filePath(QStringLiteral("history")));
    RecordingDialogs dialogs;
    setDialogs(&dialogs);

    SoakSimulator sim(QStringLiteral(STELVAR_BOARDSIM), port);
    QList<ProcessSample> samples;
    QStringList sampleNames;
    Tally byAction[4];
    Tally healthy;
    int writesDone = 0;
    int failedChecks = 0;
    QStringList notes;
    qint64 logOffset = 0;
    Fault faults[std::size(Boards)] = {};

    {
        StelvarApp app;
        app.settings.portName = QFile::encodeName(port);

        for (int n = 0; n < total; ++n) {
            const int segment = n / SegmentLength;
            const bool hangUp = n % SegmentLength == SegmentLength - 1;
            if (n % SegmentLength == 0) {
                // A new simulator with the segment's faults; the one before has hung up.
                QStringList options;
                for (int b = 0; b < int(std::size(Boards)); ++b) {
                    faults[b] = Boards[b].faulty ? Fault(random.bounded(6)) : Fault::None;
                    const QString a = QString::number(Boards[b].address);
                    // Late answers every 40th to 120th answer (each costs up to 0.3 s), the
                    // others every 7th to 40th.
                    const QString late = QString::number(random.bounded(40, 121));
                    const QString every = QString::number(random.bounded(7, 41));
                    switch (faults[b]) {
                    case Fault::None:
                        break;
                    case Fault::LateInside:
                        options << "--late" << a + ":200:" + late;
                        break;
                    case Fault::LateOutside:
                        options << "--late" << a + ":290:" + late;
                        break;
                    case Fault::SecondTry:
                        options << "--from-attempt" << a + ":2:" + every;
                        break;
                    case Fault::CorruptHead:
                        options << "--corrupt" << a + ":2:" + every;
                        break;
                    case Fault::CorruptDigit:
                        options << "--corrupt" << a + ":12:" + every;
                        break;
                    }
                }
                // The hang-up comes in the middle of the segment's last write, after the
                // serial-number read of its editor's activation.
                const int hangUpBoard = HangUpBoards[segment % std::size(HangUpBoards)];
                const BoardRef hb = boardForAddress(hangUpBoard);
                const int hangUpAfter = 2 + familyDescriptor(hb.family)->writeCommands(hb) / 2;
                options << "--hangup-after"
                        << QStringLiteral("%1:%2").arg(hangUpBoard).arg(hangUpAfter);
                if (!sim.start(options, log, memories)) {
                    std::fprintf(stderr, "bench_soak: stelvar-boardsim did not start\n");
                    return 1;
                }
                logOffset = 0;
                std::printf("segment %d:", segment + 1);
                for (int b = 0; b < int(std::size(Boards)); ++b)
                    if (Boards[b].faulty)
                        std::printf(" %03d %s;", Boards[b].address, faultName(faults[b]));
                std::printf(" hang-up in the write of %03d\n", hangUpBoard);
                std::fflush(stdout);
                if (n == 0 && !warmUp(app, {69, 252, 3, 17, 49})) {
                    std::fprintf(stderr, "bench_soak: the editors did not open\n");
                    return 1;
                }
                if (n == 0 || n == 100 || (n == 2 * SegmentLength && total < 300)) {
                    samples << sampleOf(app);
                    sampleNames << (n == 0 ? QStringLiteral("start")
                                           : QStringLiteral("after %1").arg(n));
                }
            }

            // The transfer: the board and what is done to it.
            int boardRow = -1;
            Action action;
            int address;
            if (hangUp) {
                action = Action::FullWrite;
                address = HangUpBoards[segment % std::size(HangUpBoards)];
            } else {
                const quint32 pick = random.bounded(100);
                action = pick < 30   ? Action::SerialRead
                         : pick < 60 ? Action::FullWrite
                         : pick < 85 ? Action::Read
                                     : Action::TestWrite;
                boardRow = action == Action::TestWrite
                               ? int(random.bounded(2))
                               : int(random.bounded(int(std::size(Boards))));
                address = Boards[boardRow].address;
            }
            const BoardRef board = boardForAddress(address);
            const FamilyDescriptor& family = *familyDescriptor(board.family);
            const Fault fault = boardRow >= 0 ? faults[boardRow] : Fault::None;

            // The board chooser's hand-over; the activation reads the serial number.
            dialogs.texts.clear();
            EditorWindow* editor = app.editor(board.family);
            bool activated = false;
            const QMetaObject::Connection activation = QObject::connect(
                editor, &EditorWindow::activationEnded, [&activated] { activated = true; });
            app.settings.boardLine = catalogLines().at(address);
            writeSettingsFile(app.settings);
            wireBytesSince(log, logOffset); // what went before is not this transfer's
            QElapsedTimer wall;
            wall.start();
            app.openEditor(board);
            const bool activationEnded =
                waitFor([&] { return activated && !app.linkThread().busy(); }, 60000);
            QObject::disconnect(activation);
            double seconds = wall.nsecsElapsed() / 1e9;
            if (!activationEnded) {
                std::fprintf(stderr, "bench_soak: transfer %d: the editor of %03d did not open\n",
                             n + 1, address);
                return 1;
            }
            const QByteArray serial = editor->boardSerialNumber();
            bool ok = serial == "S" + addressText(address) + "0";
            QStringList told = dialogs.texts;
            QString failureText = QLatin1String(family.profile->serialReadFailed);

            if (action != Action::SerialRead) {
                // What the activation's read did is its own business here (a faulty board may
                // fail it as a serial-number read may); the transfer is the button's.
                if (!ok && !(fault != Fault::None && costsAnAnswer(fault) &&
                             told == QStringList{failureText})) {
                    notes << QStringLiteral("transfer %1: the activation of %2 read \"%3\", told "
                                            "\"%4\"")
                                 .arg(n + 1)
                                 .arg(address)
                                 .arg(QString::fromLatin1(serial), told.join(" + "));
                    ++failedChecks;
                }
                dialogs.texts.clear();
                const char* button = action == Action::FullWrite ? "writeButton"
                                     : action == Action::Read    ? "readButton"
                                                                 : "testWriteButton";
                auto* press = editor->findChild<QPushButton*>(QLatin1String(button));
                if (!press || !press->isEnabled()) {
                    std::fprintf(stderr, "bench_soak: transfer %d: no %s on the editor of %03d\n",
                                 n + 1, button, address);
                    return 1;
                }
                bool ended = false;
                Outcome outcome;
                const QMetaObject::Connection end =
                    QObject::connect(editor, &EditorWindow::transferEnded, [&](const Outcome& o) {
                        ended = true;
                        outcome = o;
                    });
                wireBytesSince(log, logOffset); // the activation's bytes are not the button's
                wall.restart();
                press->click();
                const bool transferEnded =
                    waitFor([&] { return ended && !app.linkThread().busy(); }, 300000);
                QObject::disconnect(end);
                seconds = wall.nsecsElapsed() / 1e9;
                if (!transferEnded) {
                    std::fprintf(stderr, "bench_soak: transfer %d: the %s of %03d did not end\n",
                                 n + 1, actionName(action), address);
                    return 1;
                }
                ok = outcome.ok();
                told = dialogs.texts;
                failureText = outcome.message.text;
                if (action != Action::Read)
                    ++writesDone;
            }
            // The bytes of a line that hung up are in the log of the simulator that is gone.
            const double wire = wireSeconds(wireBytesSince(log, logOffset));

            // What the fault table requires.
            const bool eachCommandOnce = action == Action::SerialRead ||
                                         (action == Action::Read && !Boards[boardRow].readRetries);
            const Must must = hangUp                                    ? Must::FailPortLost
                              : eachCommandOnce && costsAnAnswer(fault) ? Must::SucceedOrFailTold
                                                                        : Must::Succeed;
            bool asRequired = false;
            switch (must) {
            case Must::Succeed:
                asRequired = ok && told.isEmpty();
                break;
            case Must::SucceedOrFailTold:
                asRequired = (ok && told.isEmpty()) ||
                             (!ok && told == QStringList{failureText} && !failureText.isEmpty());
                break;
            case Must::FailPortLost:
                asRequired = !ok && told.size() == 1 && told.first().contains(port);
                break;
            }
            Tally& t = byAction[int(action)];
            ++t.transfers;
            t.ok += ok;
            t.asRequired += asRequired;
            t.failedAsAllowed += !ok && asRequired && must == Must::SucceedOrFailTold;
            if (!hangUp) {
                t.wall += seconds;
                t.wire += wire;
            }
            if (!hangUp && fault == Fault::None) {
                healthy.wall += seconds;
                healthy.wire += wire;
                ++healthy.transfers;
            }
            if (!asRequired) {
                ++failedChecks;
                notes << QStringLiteral("transfer %1: %2 of %3 (%4): %5, told \"%6\"")
                             .arg(n + 1)
                             .arg(QLatin1String(actionName(action)))
                             .arg(address)
                             .arg(QLatin1String(faultName(fault)))
                             .arg(ok ? QStringLiteral("ok") : QStringLiteral("failed"))
                             .arg(told.join(QStringLiteral("\" + \"")));
            }
            std::printf("%3d %-18s %03d %-26s %-6s %7.3f s wall %7.3f s wire%s\n", n + 1,
                        actionName(action), address, faultName(fault), ok ? "ok" : "failed",
                        seconds, wire, asRequired ? "" : "  NOT AS REQUIRED");
            std::fflush(stdout);

            if (hangUp) {
                // The line went away: the editor has said so; the next activation opens the
                // port again, once a new simulator is behind its name.
                if (!sim.waitForHangUp(10000)) {
                    std::fprintf(stderr, "bench_soak: the simulator did not hang up\n");
                    return 1;
                }
                if (n + 1 == total) {
                    // The end: a simulator as at the other samples.
                    if (!sim.start({}, log, memories))
                        return 1;
                    samples << sampleOf(app);
                    sampleNames << QStringLiteral("end");
                }
            }
        }
        if (sampleNames.last() != QLatin1String("end")) {
            samples << sampleOf(app);
            sampleNames << QStringLiteral("end");
        }
        sim.stop();
    }

    int records = 0;
    for (int address = 0; address < 256; ++address)
        records += int(historyOf(address).size());
    setDialogs(nullptr);
    setHistoryRoot({});
    setSettingsDirectory({});

    std::printf("\n%d transfers, seed %u\n", total, seed);
    int asRequired = 0;
    for (int a = 0; a < 4; ++a) {
        const Tally& t = byAction[a];
        asRequired += t.asRequired;
        std::printf("%-19s %3d transfers, %3d as required (%d ok, %d failed as a transfer that "
                    "sends each command once may), wall/wire %.2f\n",
                    actionName(Action(a)), t.transfers, t.asRequired, t.ok, t.failedAsAllowed,
                    t.wire > 0 ? t.wall / t.wire : 0.0);
    }
    std::printf("as required: %d of %d\n", asRequired, total);
    std::printf("healthy boards: %d transfers, %.1f s wall, %.1f s wire, ratio %.2f\n",
                healthy.transfers, healthy.wall, healthy.wire,
                healthy.wire > 0 ? healthy.wall / healthy.wire : 0.0);
    for (int i = 0; i < samples.size(); ++i)
        std::printf("%-10s resident %7.1f MB, %3d file descriptors, %4d widgets, %5d objects\n",
                    qPrintable(sampleNames.at(i)), samples.at(i).residentKb / 1024.0,
                    samples.at(i).descriptors, samples.at(i).widgets, samples.at(i).objects);
    const double growthMb = (samples.last().residentKb - samples.first().residentKb) / 1024.0;
    const int fdGrowth = samples.last().descriptors - samples.first().descriptors;
    std::printf("growth: %.1f MB resident, %d file descriptors (from the middle sample to the end: "
                "%.1f MB)\n",
                growthMb, fdGrowth,
                (samples.last().residentKb - samples.value(1).residentKb) / 1024.0);
    std::printf("service history: %d records, %d writes done\n", records, writesDone);
    for (const QString& note : std::as_const(notes))
        std::printf("%s\n", qPrintable(note));
    const int widgetGrowth = samples.last().widgets - samples.first().widgets;
    const int objectGrowth = samples.last().objects - samples.first().objects;
    std::printf("widgets %+d, objects %+d\n", widgetGrowth, objectGrowth);
    const bool passed = failedChecks == 0 && asRequired == total && growthMb <= 5.0 &&
                        fdGrowth == 0 && widgetGrowth <= 0 && objectGrowth <= 0 &&
                        records == writesDone;
    std::printf("%s\n", passed ? "PASSED" : "FAILED");
    return passed ? 0 : 1;
}
