#include "mainwindow.h"

#include "boardchooser.h"
#include "bytes.h"
#include "infowindow.h"
#include "link/linkthread.h"
#include "pictures.h"
#include "portchooser.h"
#include "stelvarapp.h"
#include "widgets/userdialogs.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QMenuBar>
#include <QScreen>

namespace stelvar {

MainWindow::MainWindow(StelvarApp& app) : m_app(app) {
    setObjectName(QStringLiteral("mainWindow"));
    setWindowTitle(QStringLiteral("Stelvar"));

    auto* picture = new PaintedPicture(PaintedPicture::Kind::Background, this);
    picture->setObjectName(QStringLiteral("background"));
    picture->setAccessibleName(QStringLiteral("Stelvar"));
    setCentralWidget(picture);

    // The '&' marks give every menu item a keyboard mnemonic; the captions shown are the
    // plain words.
    QMenuBar* menu = menuBar();
    QMenu* file = menu->addMenu(QStringLiteral("&File"));
    file->menuAction()->setObjectName(QStringLiteral("fileMenu"));
    file->addAction(QStringLiteral("&RS232"), this,
                    [this] { StelvarApp::showWindow(m_app.portChooser()); })
        ->setObjectName(QStringLiteral("portAction"));
    file->addAction(QStringLiteral("E&xit"), this, &QWidget::close)
        ->setObjectName(QStringLiteral("exitAction"));
    menu->addAction(QStringLiteral("&Controller"), this,
                    [this] { StelvarApp::showWindow(m_app.boardChooser()); })
        ->setObjectName(QStringLiteral("controllerAction"));
    menu->addAction(QStringLiteral("&Info"), this,
                    [this] { StelvarApp::showWindow(m_app.infoWindow()); })
        ->setObjectName(QStringLiteral("infoAction"));

    // While an editor has the port open, the title names its device.
    connect(&app.linkThread(), &LinkThread::portOpened, this, [this](const QString& device) {
        setWindowTitle(QStringLiteral("Stelvar  (") + device + QLatin1Char(')'));
    });

    // Client area 621 x 348 below the menu, centred on the screen.
    resize(ClientWidth, ClientHeight + menu->sizeHint().height());
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame(QPoint(), size());
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }

    m_app.settings.portName = Settings::NoPort;
}

bool MainWindow::event(QEvent* event) {
    const bool handled = QMainWindow::event(event);
    // The settings are read again whenever the user comes back to this window, but not when
    // it only gets the focus back from a message box of its own: a settings file that cannot
    // be read would otherwise be reported again and again.
    if (event->type() == QEvent::WindowDeactivate)
        m_ownDialog.deactivated();
    else if (event->type() == QEvent::WindowActivate && !m_ownDialog.activated())
        settingsActivation();
    return handled;
}

void MainWindow::closeEvent(QCloseEvent* event) {
    showOutcome(writeSettingsFile(m_app.settings));
    event->accept();
    emit m_app.mainWindowClosed();
}

void MainWindow::settingsActivation() {
    if (settingsFileExists()) {
        showOutcome(readSettingsFile(m_app.settings));
    } else {
        StelvarApp::showWindow(m_app.portChooser());
    }
    showPortInTitle();
}

void MainWindow::showPortInTitle() {
    setWindowTitle(QStringLiteral("Stelvar     ") + fromBytes(m_app.settings.portName));
}

} // namespace stelvar
