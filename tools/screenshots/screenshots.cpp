// Renders the main window and the SensorInterface2-family editor (a ValveHeater3 board with
// its "EC" outputs, a ValveHeater2 board without) to PNG files in the directory given as the
// only argument. The editor talks to the simulated boards behind the port "SIMULATOR"; the
// settings file goes to a temporary directory.

#include "editorcommon.h"
#include "mainwindow.h"
#include "shell/catalog.h"
#include "shell/conf.h"
#include "sim/simport.h"
#include "stelvarapp.h"
#include "vasksensor2.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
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

// The board chooser's OK for the board at address, then the editor's activation.
TfrmVaskSensor2* openEditor(StelvarApp& app, int address) {
    app.Conf.AktVaskModulName = ModulName().at(address);
    app.openEditor(DispatchForLine(app.Conf.AktVaskModulName));
    auto* editor = static_cast<TfrmVaskSensor2*>(app.editorWindow(EditorFamily::SensorInterface2));
    const EditorCoordinator& coordinator = EditorCoordinator::instance();
    settle([&] {
        return editor->isActiveWindow() && coordinator.portOwner() == editor &&
               !coordinator.transferRunning();
    });
    return editor;
}

void showTab(QWidget* editor, const char* tab) {
    auto* tabs = editor->findChild<QTabWidget*>(QStringLiteral("PageControl1"));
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
    setConfDirectory(settings.path());
    // Answers arrive at once; the pictures do not wait for a 38400-baud line.
    simulatorBus().setWireBaud(0);

    bool ok = true;
    {
        StelvarApp app;
        app.link().setPortFactory([](const QString& name) {
            return name == QLatin1String(SimulatorPortName) ? makeSimulatorPort()
                                                            : SerialLink::makeDefaultPort();
        });
        app.Conf.ActCom = SimulatorPortName;
        app.Conf.AktVaskModulName = ModulName().at(97);
        ConfFileSchreiben(app.Conf);

        TfrmMain* main = app.frmMain();
        main->show();
        main->activateWindow();
        settle([&] { return main->isActiveWindow(); });
        ok = save(main, out, QStringLiteral("main-window.png")) && ok;

        // A ValveHeater3 board: the "EC" outputs widen the window.
        TfrmVaskSensor2* editor = openEditor(app, 33);
        showTab(editor, "tabHeaters");
        ok = save(editor, out, QStringLiteral("vasksensor2-valveheater3-heaters.png")) && ok;

        // A ValveHeater2 board after a test write, so that the trace shows the exchange.
        editor = openEditor(app, 97);
        editor->btnDownLoad_1Click();
        showTab(editor, "tabHeaters");
        ok = save(editor, out, QStringLiteral("vasksensor2-valveheater2-heaters.png")) && ok;
        showTab(editor, "tabPID");
        ok = save(editor, out, QStringLiteral("vasksensor2-valveheater2-pid.png")) && ok;
        // Board index 3 has the UV set-point.
        editor = openEditor(app, 99);
        showTab(editor, "tabAnalogIn");
        ok = save(editor, out, QStringLiteral("vasksensor2-valveheater2-analogin.png")) && ok;
    }
    setConfDirectory({});
    return ok ? 0 : 1;
}
