// Renders the main window (as it starts, showing the instrument after "Scan bus...", the table
// of "Back up instrument..." and that of "Restore instrument..." after a board was replaced),
// the SensorInterface2-family editor (a ValveHeater3 board with its
// "EC" outputs, a ValveHeater2 board without) and the editor of every other family to PNG files in
// the directory given as the only argument. The editor talks to the simulated boards behind the
// port "SIMULATOR"; the settings file goes to a temporary directory.

#include "catalog.h"
#include "editors/sensor2editor.h"
#include "instrumentjobview.h"
#include "mainwindow.h"
#include "settings.h"
#include "sim/simport.h"
#include "stelvarapp.h"
#include "widgets/userdialogs.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QThread>
#include <cstdio>

using namespace stelvar;

namespace {

// Lets the windows handle their events until done() holds or five seconds have passed.
template <class Done> bool settle(Done done) {
    QDeadlineTimer deadline(5000);
    while (!deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        if (done())
            return true;
        QThread::msleep(5);
    }
    return false;
}

bool save(QWidget* window, const QDir& dir, const QString& name) {
    settle([] { return false; }); // layouts and paint events of the last changes
    const QString path = dir.filePath(name);
    if (!window->grab().save(path)) {
        std::fprintf(stderr, "stelvar-screenshots: cannot write %s\n", qPrintable(path));
        return false;
    }
    std::printf("%s\n", qPrintable(path));
    return true;
}

// Waits until the link is idle and the editor holds the port.
void settleEditor(StelvarApp& app, EditorWindow* editor) {
    settle([&] {
        return editor->isActiveWindow() && app.portOwner() == editor && !app.linkThread().busy();
    });
}

// The board chooser's OK for the board at address, then the editor's activation.
EditorWindow* openEditor(StelvarApp& app, int address) {
    app.settings.boardLine = catalogLines().at(address);
    app.openEditor(boardForLine(app.settings.boardLine));
    EditorWindow* editor = app.editor(boardForAddress(address).family);
    settleEditor(app, editor);
    return editor;
}

// The folder dialogs answer with the backup folder; messages go to the standard error.
class FolderAnswers final : public UserDialogs {
public:
    explicit FolderAnswers(const QString& folder) : m_folder(folder) { setDialogs(this); }
    ~FolderAnswers() override { setDialogs(nullptr); }
    void showMessage(MessageIcon, const QString& text, const QString&) override {
        std::fprintf(stderr, "stelvar-screenshots: %s\n", qPrintable(text));
    }
    QString openFileName(const FileDialogRequest&) override { return {}; }
    QString saveFileName(const FileDialogRequest&) override { return {}; }
    QString folderName(const FolderDialogRequest&) override { return m_folder; }

private:
    QString m_folder;
};

// Lets a job of the main window run to its end (a backup of ten boards takes longer than
// the five seconds of settle).
void settleJob(StelvarApp& app, MainWindow* main) {
    for (int i = 0; i < 24 && (main->runningJob() || app.linkThread().busy()); ++i)
        settle([&] { return !main->runningJob() && !app.linkThread().busy(); });
}

void showTab(QWidget* editor, const char* tab) {
    auto* tabs = editor->findChild<QTabWidget*>(QStringLiteral("tabs"));
    tabs->setCurrentWidget(editor->findChild<QWidget*>(QLatin1String(tab)));
}

} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: stelvar-screenshots <output directory>\n");
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    if (!QDir().mkpath(out.path())) {
        std::fprintf(stderr, "stelvar-screenshots: cannot create %s\n", argv[1]);
        return 1;
    }
    QTemporaryDir settings;
    setSettingsDirectory(settings.path());
    // Answers arrive at once; the pictures do not wait for a 38400-baud line.
    simulatorBus().setWireBaud(0);

    bool ok = true;
    {
        StelvarApp app;
        app.settings.portName = SimulatorPortName;
        app.settings.boardLine = catalogLines().at(97);
        writeSettingsFile(app.settings);

        MainWindow* main = app.mainWindow();
        main->show();
        main->activateWindow();
        settle([&] { return main->isActiveWindow(); });
        ok = save(main, out, QStringLiteral("main-window.png")) && ok;

        // The scan of the simulated bus: a board at every catalog address.
        main->scanBus();
        settle([&] { return main->showsInstrument() && !app.linkThread().busy(); });
        ok = save(main, out, QStringLiteral("main-window-instrument.png")) && ok;
        main->clearInstrument();

        // A ten-board instrument, each board with a set of its own, backed up; then one board
        // replaced (a new serial number, an empty memory) and another wiped by a firmware
        // update, and the restore's table. The window is widened for the table's columns.
        {
            QTemporaryDir backups;
            FolderAnswers answers(backups.path());
            const QList<int> instrument{3, 18, 30, 48, 97, 98, 99, 119, 252, 253};
            SimBus& bus = simulatorBus();
            for (const int address : bus.addresses())
                if (!instrument.contains(address))
                    bus.removeBoard(address);
            for (const int address : instrument) {
                QByteArray memory(BoardMemorySize - 6, '\0');
                for (int i = 0; i < memory.size(); ++i)
                    memory[i] = char((i * 7 + address * 13 + 1) & 0xff);
                bus.writeMemory(address, 6, memory);
            }
            const QSize size = main->size();
            main->resize(860, size.height() + 60);
            main->backUpInstrument();
            settleJob(app, main);
            ok = save(main, out, QStringLiteral("main-window-backup.png")) && ok;
            bus.addBoard(98, "S1234", 'C');
            bus.writeMemory(97, 6, QByteArray(BoardMemorySize - 6, '\0'));
            main->restoreInstrument();
            settleJob(app, main);
            main->jobView()->restoreButton()->click();
            settleJob(app, main);
            ok = save(main, out, QStringLiteral("main-window-restore.png")) && ok;
            main->clearInstrument();
            main->resize(size);
            bus.populateDefault();
        }

        // A ValveHeater3 board: the "EC" outputs widen the window.
        EditorWindow* editor = openEditor(app, 33);
        showTab(editor, "heatersTab");
        ok = save(editor, out, QStringLiteral("sensor2-valveheater3-heaters.png")) && ok;

        // A ValveHeater2 board after a test write, so that the trace shows the exchange.
        editor = openEditor(app, 97);
        editor->findChild<QPushButton*>(QStringLiteral("testWriteButton"))->click();
        settleEditor(app, editor);
        showTab(editor, "heatersTab");
        ok = save(editor, out, QStringLiteral("sensor2-valveheater2-heaters.png")) && ok;
        showTab(editor, "pidTab");
        ok = save(editor, out, QStringLiteral("sensor2-valveheater2-pid.png")) && ok;
        // Board index 3 has the UV set-point.
        editor = openEditor(app, 99);
        showTab(editor, "analogTab");
        ok = save(editor, out, QStringLiteral("sensor2-valveheater2-analogin.png")) && ok;

        // The first board of every other family, as its editor opens.
        const struct {
            Family family;
            const char* file;
        } others[] = {{Family::Valve, "valveheater.png"},
                      {Family::Sensor, "sensorinterface.png"},
                      {Family::Cali, "calicontrol.png"},
                      {Family::Watchdog, "watchdog.png"}};
        for (const auto& other : others) {
            int address = 0;
            while (address < 255 && boardForAddress(address).family != other.family)
                ++address;
            editor = openEditor(app, address);
            ok = save(editor, out, QLatin1String(other.file)) && ok;
        }
    }
    setSettingsDirectory({});
    return ok ? 0 : 1;
}
