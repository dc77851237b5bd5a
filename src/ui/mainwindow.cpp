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
#include <QLabel>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>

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

    // The status line tells whether the port is open, and when it went away (the adapter
    // unplugged) that it is lost until an editor's activation or the port chooser opens it
    // again.
    m_portStatus = new QLabel(this);
    m_portStatus->setObjectName(QStringLiteral("portStatus"));
    statusBar()->addWidget(m_portStatus, 1);
    statusBar()->setSizeGripEnabled(false);

    // While an editor has the port open, the title names its device.
    const LinkThread& link = app.linkThread();
    connect(&link, &LinkThread::portOpened, this, [this](const QString& device) {
        setWindowTitle(QStringLiteral("Stelvar  (") + device + QLatin1Char(')'));
        setPortState(PortState::Open, device);
    });
    connect(&link, &LinkThread::portLost, this,
            [this](const QString& device) { setPortState(PortState::Lost, device); });
    connect(&link, &LinkThread::portClosed, this,
            [this](const QString& device) { setPortState(PortState::Closed, device); });

    // Client area 621 x 348 between the menu and the status line, centred on the screen.
    resize(ClientWidth,
           ClientHeight + menu->sizeHint().height() + statusBar()->sizeHint().height());
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame(QPoint(), size());
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }

    m_app.settings.portName = Settings::NoPort;
    setPortState(PortState::Closed, {});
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
    // A closed port is shown by the name chosen now.
    setPortState(m_portState, m_portDevice);
}

void MainWindow::setPortState(PortState state, const QString& device) {
    m_portState = state;
    m_portDevice = device;
    m_portStatus->setText(portStatusText());
}

QString MainWindow::portStatusText() const {
    switch (m_portState) {
    case PortState::Open:
        return m_portDevice + QStringLiteral(": open");
    case PortState::Lost:
        return m_portDevice + QStringLiteral(": lost");
    case PortState::Closed:
        break;
    }
    return fromBytes(m_app.settings.portName) + QStringLiteral(": closed");
}

} // namespace stelvar
