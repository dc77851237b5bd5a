#include "mainwindow.h"

#include "bytes.h"
#include "choosecom.h"
#include "infowindow.h"
#include "pictures.h"
#include "stelvarapp.h"
#include "vaskmodul.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QMenuBar>
#include <QScreen>

namespace stelvar {

TfrmMain::TfrmMain(StelvarApp& app) : m_app(app) {
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("Stelvar"));

    Image1 = new PaintedPicture(PaintedPicture::Kind::Background, this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setAccessibleName(QStringLiteral("Stelvar"));
    setCentralWidget(Image1);

    // The '&' marks give every menu item a keyboard mnemonic; the captions shown are the
    // plain words.
    QMenuBar* mnuMain = menuBar();
    mnuMain->setObjectName(QStringLiteral("mnuMain"));
    mnuFile = mnuMain->addMenu(QStringLiteral("&File"));
    mnuFile->setObjectName(QStringLiteral("mnuFile"));
    mnuFile->menuAction()->setObjectName(QStringLiteral("mnuFile"));
    connect(mnuFile, &QMenu::aboutToShow, this, &TfrmMain::mnuFileClick);
    mnuRS232 = mnuFile->addAction(QStringLiteral("&RS232"), this, &TfrmMain::mnuRS232Click);
    mnuRS232->setObjectName(QStringLiteral("mnuRS232"));
    mnuExit = mnuFile->addAction(QStringLiteral("E&xit"), this, &TfrmMain::mnuExitClick);
    mnuExit->setObjectName(QStringLiteral("mnuExit"));
    mnuCtrl = mnuMain->addAction(QStringLiteral("&Controller"), this, &TfrmMain::mnuCtrlClick);
    mnuCtrl->setObjectName(QStringLiteral("mnuCtrl"));
    MenuItem6 = mnuMain->addAction(QStringLiteral("&Info"), this, &TfrmMain::MenuItem6Click);
    MenuItem6->setObjectName(QStringLiteral("MenuItem6"));

    // Client area 621 x 348 below the menu, centred on the screen.
    resize(ClientWidth, ClientHeight + mnuMain->sizeHint().height());
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame(QPoint(), size());
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }

    FormCreate();
}

void TfrmMain::FormCreate() {
    m_app.Conf.ActCom = "none";
}

bool TfrmMain::event(QEvent* event) {
    const bool handled = QMainWindow::event(event);
    // The settings are read again whenever the user comes back to this window, but not when
    // it only gets the focus back from a message box of its own: a settings file that cannot
    // be read would otherwise be reported again and again.
    if (event->type() == QEvent::WindowDeactivate)
        m_ownDialog.deactivated();
    else if (event->type() == QEvent::WindowActivate && !m_ownDialog.activated())
        FormActivate();
    return handled;
}

void TfrmMain::closeEvent(QCloseEvent* event) {
    FormClose();
    event->accept();
    emit m_app.mainWindowClosed();
}

void TfrmMain::FormActivate() {
    if (ConfFileIstDa())
        Neustarten();
    else
        NeueKonfigurationStarten();
}

void TfrmMain::FormClose() {
    ConfFileSchreiben(m_app.Conf);
}

void TfrmMain::Neustarten() {
    ConfFileLesen(m_app.Conf);
    ShowPortInTitle();
}

void TfrmMain::NeueKonfigurationStarten() {
    StelvarApp::showWindow(m_app.frmChooseCOM());
    ShowPortInTitle();
}

void TfrmMain::ShowPortInTitle() {
    setWindowTitle(QStringLiteral("Stelvar     ") + fromBytes(m_app.Conf.ActCom));
}

void TfrmMain::mnuRS232Click() {
    StelvarApp::showWindow(m_app.frmChooseCOM());
}

void TfrmMain::mnuExitClick() {
    close();
}

void TfrmMain::mnuCtrlClick() {
    StelvarApp::showWindow(m_app.frmVaskModul());
}

void TfrmMain::MenuItem6Click() {
    StelvarApp::showWindow(m_app.frmInfo());
}

} // namespace stelvar
