#include "mainwindow.h"

#include "boardchooser.h"
#include "bytes.h"
#include "families.h"
#include "folders.h"
#include "infowindow.h"
#include "instrumentview.h"
#include "link/linkthread.h"
#include "pictures.h"
#include "portchooser.h"
#include "servicehistory.h"
#include "stelvarapp.h"
#include "widgets/userdialogs.h"

#include <QCloseEvent>
#include <QDir>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QTreeWidget>

namespace stelvar {

MainWindow::MainWindow(StelvarApp& app) : m_app(app) {
    setObjectName(QStringLiteral("mainWindow"));
    setWindowTitle(QStringLiteral("Stelvar"));

    auto* picture = new PaintedPicture(PaintedPicture::Kind::Background, this);
    picture->setObjectName(QStringLiteral("background"));
    picture->setAccessibleName(QStringLiteral("Stelvar"));
    setCentralWidget(picture);
    m_background = picture;
    // Shown in the picture's place once a scan has found boards.
    m_instrument = new InstrumentView(this);
    m_instrument->hide();
    connect(m_instrument, &InstrumentView::boardActivated, this, &MainWindow::openBoard);

    // The '&' marks give every menu item a keyboard mnemonic; the captions shown are the
    // plain words.
    QMenuBar* menu = menuBar();
    QMenu* file = menu->addMenu(QStringLiteral("&File"));
    file->menuAction()->setObjectName(QStringLiteral("fileMenu"));
    file->addAction(QStringLiteral("&RS232"), this,
                    [this] { StelvarApp::showWindow(m_app.portChooser()); })
        ->setObjectName(QStringLiteral("portAction"));
    file->addAction(QStringLiteral("&History folder\u2026"), this, &MainWindow::chooseHistory)
        ->setObjectName(QStringLiteral("historyFolderAction"));
    file->addAction(QStringLiteral("E&xit"), this, &QWidget::close)
        ->setObjectName(QStringLiteral("exitAction"));
    menu->addAction(QStringLiteral("&Controller"), this,
                    [this] { StelvarApp::showWindow(m_app.boardChooser()); })
        ->setObjectName(QStringLiteral("controllerAction"));
    QMenu* instrument = menu->addMenu(QStringLiteral("I&nstrument"));
    instrument->menuAction()->setObjectName(QStringLiteral("instrumentMenu"));
    m_scanAction =
        instrument->addAction(QStringLiteral("&Scan bus\u2026"), this, &MainWindow::scanBus);
    m_scanAction->setObjectName(QStringLiteral("scanAction"));
    m_clearAction =
        instrument->addAction(QStringLiteral("&Clear"), this, &MainWindow::clearInstrument);
    m_clearAction->setObjectName(QStringLiteral("clearAction"));
    m_clearAction->setEnabled(false);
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
    // A scan's progress and Cancel while it runs, then what it found.
    m_scanProgress = new QWidget(this);
    m_scanProgress->setObjectName(QStringLiteral("scanProgress"));
    auto* progressRow = new QHBoxLayout(m_scanProgress);
    progressRow->setContentsMargins(0, 0, 0, 0);
    m_scanProgressText = new QLabel(m_scanProgress);
    m_scanProgressText->setObjectName(QStringLiteral("scanProgressText"));
    m_scanProgressBar = new QProgressBar(m_scanProgress);
    m_scanProgressBar->setObjectName(QStringLiteral("scanProgressBar"));
    m_scanProgressBar->setTextVisible(false);
    m_scanProgressBar->setMaximumSize(120, 12);
    m_scanCancel = new QPushButton(QStringLiteral("Cancel"), m_scanProgress);
    m_scanCancel->setObjectName(QStringLiteral("scanCancel"));
    progressRow->addWidget(m_scanProgressText);
    progressRow->addWidget(m_scanProgressBar);
    progressRow->addWidget(m_scanCancel);
    m_scanProgress->hide();
    statusBar()->addPermanentWidget(m_scanProgress);
    m_scanStatus = new QLabel(this);
    m_scanStatus->setObjectName(QStringLiteral("scanStatus"));
    statusBar()->addPermanentWidget(m_scanStatus);
    connect(m_scanCancel, &QPushButton::clicked, this, [this] {
        if (m_scanJob)
            m_scanJob->cancel();
        m_scanCancel->setEnabled(false);
    });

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

MainWindow::~MainWindow() {
    // A scan still running stops before its next address and shows nothing more.
    if (m_scanJob)
        m_scanJob->abandon();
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

void MainWindow::chooseHistory() {
    const QString folder = dialogs().folderName(QStringLiteral("History folder"), historyRoot());
    if (folder.isEmpty())
        return;
    // A folder that cannot be written (a network folder not mounted, no rights) would lose
    // every record from now on; the history stays where it is.
    QDir().mkpath(folder);
    QString error;
    if (!canWriteInFolder(folder))
        error = QStringLiteral("The folder %1 cannot be written.")
                    .arg(QDir::toNativeSeparators(folder));
    else if (chooseHistoryFolder(folder, &error))
        return;
    showMessage(errorMessage(error + QStringLiteral("\nThe service history stays in %1.")
                                         .arg(QDir::toNativeSeparators(historyRoot()))));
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
    // With a port chosen and none open (the first start, or back from the editors), the line
    // says what to do next.
    if (m_app.settings.portChosen())
        return fromBytes(m_app.settings.portName) +
               QStringLiteral(": closed \u2014 choose a board under Controller, or scan the bus "
                              "under Instrument");
    return fromBytes(m_app.settings.portName) + QStringLiteral(": closed");
}

bool MainWindow::showsInstrument() const {
    return centralWidget() == m_instrument;
}

QString MainWindow::scanStatusText() const {
    return m_scanStatus->text();
}

void MainWindow::showCentral(QWidget* widget) {
    if (centralWidget() == widget)
        return;
    // The widget that goes stays, hidden, for its next turn.
    if (QWidget* previous = takeCentralWidget()) {
        previous->setParent(this);
        previous->hide();
    }
    setCentralWidget(widget);
    widget->show();
}

void MainWindow::scanBus() {
    if (m_scanJob)
        return;
    // The scan opens the chosen port and closes it at its end, as an editor that is left does;
    // an editor left before has given the port up.
    m_app.setPortOwner(nullptr);
    const QByteArray port = m_app.settings.portName;
    auto result = std::make_shared<ScanResult>();
    LinkJob* job = m_app.linkThread().start(
        [port, result](SerialLink& link) {
            link.open(port);
            *result = stelvar::scanBus(link, {false, familyProfile});
            link.close();
            return result->outcome;
        },
        int(scanAddresses(false).size()));
    m_scanJob = job;
    m_scanAction->setEnabled(false);
    m_scanStatus->clear();
    m_scanProgressBar->setRange(0, qMax(1, job->total()));
    m_scanCancel->setEnabled(true);
    showScanProgress();
    m_scanProgress->show();
    connect(job, &LinkJob::progressed, this, &MainWindow::showScanProgress);
    connect(job, &LinkJob::finished, this, [this, job, result] {
        m_scanJob = nullptr;
        m_scanProgress->hide();
        m_scanAction->setEnabled(true);
        if (!job->isAbandoned())
            scanEnded(*result);
    });
}

void MainWindow::showScanProgress() {
    if (!m_scanJob)
        return;
    const int total = qMax(1, m_scanJob->total());
    const int done = qMin(m_scanJob->done(), total);
    m_scanProgressText->setText(
        QStringLiteral("Scanning bus: %1 of %2 addresses").arg(done).arg(total));
    m_scanProgressBar->setValue(done);
}

void MainWindow::scanEnded(const ScanResult& result) {
    m_scanStatus->setText(scanSummary(result));
    if (result.outcome.ok()) {
        m_instrument->setBoards(result.boards);
        showCentral(m_instrument);
        m_clearAction->setEnabled(true);
        m_instrument->list()->setFocus(Qt::OtherFocusReason);
    } else if (!result.outcome.message.isEmpty()) {
        // The scan went through and no board answered: the instrument holds none.
        m_instrument->setBoards({});
        showCentral(m_background);
        m_clearAction->setEnabled(false);
    }
}

void MainWindow::clearInstrument() {
    m_instrument->setBoards({});
    showCentral(m_background);
    m_scanStatus->clear();
    m_clearAction->setEnabled(false);
}

void MainWindow::openBoard(const FoundBoard& board) {
    if (board.inCatalog())
        m_app.boardChooser()->chooseAndConfirm(board.line);
}

} // namespace stelvar
