// Program entry: the dialogs, the windows, the message loop.

#include "mainwindow.h"
#include "pictures.h"
#include "stelvarapp.h"
#include "widgets/widgetdialogs.h"

#include <QApplication>
#include <cstdio>
#include <cstring>

namespace {

// Without a display QApplication aborts; say why instead.
bool displayAvailable(int argc, char** argv) {
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "-platform") == 0 || std::strcmp(argv[i], "--platform") == 0)
            return true;
    return !qEnvironmentVariableIsEmpty("DISPLAY") ||
           !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") ||
           !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM");
#else
    Q_UNUSED(argc);
    Q_UNUSED(argv);
    return true;
#endif
}

} // namespace

int main(int argc, char** argv) {
    if (!displayAvailable(argc, argv)) {
        std::fputs("stelvar: no display available (set DISPLAY, or run with "
                   "QT_QPA_PLATFORM=offscreen)\n",
                   stderr);
        return 1;
    }
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Stelvar"));
    QApplication::setWindowIcon(stelvar::programIcon());
    // Desktops find the installed entry (stelvar.desktop) for the program's windows by this
    // name, and with it the name and icon of the menu.
    QGuiApplication::setDesktopFileName(QStringLiteral("stelvar"));

    stelvar::WidgetDialogs widgetDialogs;
    stelvar::setDialogs(&widgetDialogs);

    int result = 0;
    {
        stelvar::StelvarApp app;
        QObject::connect(&app, &stelvar::StelvarApp::mainWindowClosed, &application,
                         &QApplication::quit);

        app.mainWindow()->show();
        result = QApplication::exec();
    }
    stelvar::setDialogs(nullptr);
    return result;
}
