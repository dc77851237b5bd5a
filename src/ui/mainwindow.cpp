#include "mainwindow.h"

#include "boardchooser.h"
#include "bytes.h"
#include "families.h"
#include "folders.h"
#include "infowindow.h"
#include "instrumentjobview.h"
#include "instrumentrestore.h"
#include "instrumentview.h"
#include "pictures.h"
#include "portchooser.h"
#include "servicehistory.h"
#include "stelvarapp.h"
#include "widgets/userdialogs.h"

#include <QCloseEvent>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QMutex>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QTreeWidget>

namespace stelvar {

namespace {

// What a job on the link thread hands over board by board; the window takes it with the
// job's progress.
template <class T> class Arrivals {
public:
    void put(const T& item) {
        QMutexLocker lock(&m_mutex);
        m_items.append(item);
    }
    QList<T> take() {
        QMutexLocker lock(&m_mutex);
        return std::exchange(m_items, {});
    }

private:
    QMutex m_mutex;
    QList<T> m_items;
};

// The folder a backup goes to when the user chose folder: the folder itself while it is
// empty, else a new one in it named after the time.
QString backupFolderIn(const QString& folder, const QDateTime& now) {
    const QDir chosen(folder);
    if (chosen.isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System))
        return chosen.absolutePath();
    const QString stem =
        QStringLiteral("Backup ") + now.toString(QStringLiteral("yyyy-MM-dd hh.mm.ss"));
    QString name = stem;
    for (int n = 2; chosen.exists(name); ++n)
        name = stem + QStringLiteral(" (%1)").arg(n);
    return chosen.absoluteFilePath(name);
}

} // namespace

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
    // Shown in its place while a backup or restore runs and after it.
    m_jobView = new InstrumentJobView(this);
    m_jobView->hide();
    connect(m_jobView, &InstrumentJobView::restoreRequested, this, &MainWindow::startRestore);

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
    m_backupAction = instrument->addAction(QStringLiteral("&Back up instrument\u2026"), this,
                                           &MainWindow::backUpInstrument);
    m_backupAction->setObjectName(QStringLiteral("backupAction"));
    m_restoreAction = instrument->addAction(QStringLiteral("&Restore instrument\u2026"), this,
                                            &MainWindow::restoreInstrument);
    m_restoreAction->setObjectName(QStringLiteral("restoreAction"));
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
    // A job's progress and Cancel while it runs, then its summary.
    m_jobProgress = new QWidget(this);
    m_jobProgress->setObjectName(QStringLiteral("jobProgress"));
    auto* progressRow = new QHBoxLayout(m_jobProgress);
    progressRow->setContentsMargins(0, 0, 0, 0);
    m_jobProgressText = new QLabel(m_jobProgress);
    m_jobProgressText->setObjectName(QStringLiteral("jobProgressText"));
    m_jobProgressBar = new QProgressBar(m_jobProgress);
    m_jobProgressBar->setObjectName(QStringLiteral("jobProgressBar"));
    m_jobProgressBar->setTextVisible(false);
    m_jobProgressBar->setMaximumSize(120, 12);
    m_jobCancel = new QPushButton(QStringLiteral("Cancel"), m_jobProgress);
    m_jobCancel->setObjectName(QStringLiteral("jobCancel"));
    progressRow->addWidget(m_jobProgressText);
    progressRow->addWidget(m_jobProgressBar);
    progressRow->addWidget(m_jobCancel);
    m_jobProgress->hide();
    statusBar()->addPermanentWidget(m_jobProgress);
    m_jobStatus = new QLabel(this);
    m_jobStatus->setObjectName(QStringLiteral("jobStatus"));
    statusBar()->addPermanentWidget(m_jobStatus);
    connect(m_jobCancel, &QPushButton::clicked, this, [this] {
        if (m_job)
            m_job->cancel();
        m_jobCancel->setEnabled(false);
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
    // Another use of the link (an editor) may follow a board exchanged since the scan.
    connect(&link, &LinkThread::busyChanged, this, [this](bool busy) {
        if (busy && !m_startingJob)
            m_lastScan.reset();
    });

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
    // A job still running stops before its next command and shows nothing more.
    if (m_job)
        m_job->abandon();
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
    const QString folder = dialogs().folderName({QStringLiteral("History folder"), historyRoot()});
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

bool MainWindow::showsJob() const {
    return centralWidget() == m_jobView;
}

QString MainWindow::jobStatusText() const {
    return m_jobStatus->text();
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

void MainWindow::updateActions() {
    const bool idle = !m_job;
    m_scanAction->setEnabled(idle);
    m_backupAction->setEnabled(idle);
    m_restoreAction->setEnabled(idle);
    m_clearAction->setEnabled(idle && centralWidget() != m_background);
}

LinkJob* MainWindow::startJob(std::function<Outcome(SerialLink& link)> work, int total,
                              std::function<QString()> progressText) {
    // The job opens the chosen port and closes it at its end, as an editor that is left does;
    // an editor left before has given the port up.
    m_app.setPortOwner(nullptr);
    const QByteArray port = m_app.settings.portName;
    m_startingJob = true;
    LinkJob* job = m_app.linkThread().start(
        [port, work](SerialLink& link) {
            link.open(port);
            // The link has told why the port is not open.
            if (!link.isOpen())
                return Outcome::failure({});
            const Outcome outcome = work(link);
            link.close();
            return outcome;
        },
        total);
    m_startingJob = false;
    m_job = job;
    m_progressText = std::move(progressText);
    m_jobStatus->clear();
    m_jobProgressBar->setRange(0, qMax(1, total));
    m_jobCancel->setEnabled(true);
    showJobProgress();
    m_jobProgress->show();
    updateActions();
    connect(job, &LinkJob::progressed, this, &MainWindow::showJobProgress);
    return job;
}

void MainWindow::jobEnded() {
    m_job = nullptr;
    m_progressText = nullptr;
    m_jobProgress->hide();
    updateActions();
}

void MainWindow::showJobProgress() {
    if (!m_job)
        return;
    const int total = qMax(1, m_job->total());
    m_jobProgressText->setText(m_progressText ? m_progressText() : QString());
    m_jobProgressBar->setValue(qMin(m_job->done(), total));
}

void MainWindow::scanBus() {
    if (m_job)
        return;
    startScan({}, nullptr);
}

void MainWindow::startScan(const QList<int>& addresses,
                           std::function<void(const ScanResult&)> then) {
    const bool wholeCatalog = addresses.isEmpty();
    const QList<int> asked = wholeCatalog ? scanAddresses(false) : addresses;
    auto result = std::make_shared<ScanResult>();
    // As it stays when the port cannot be opened (the link has told why).
    result->outcome = Outcome::failure({});
    LinkJob* job = startJob(
        [asked, wholeCatalog, result](SerialLink& link) {
            const ScanOptions options{false, familyProfile};
            *result = wholeCatalog ? stelvar::scanBus(link, options)
                                   : stelvar::scanBus(link, options, asked);
            return result->outcome;
        },
        int(asked.size()), nullptr);
    const int total = int(asked.size());
    m_progressText = [job, total] {
        return QStringLiteral("Scanning bus: %1 of %2 addresses")
            .arg(qMin(job->done(), total))
            .arg(total);
    };
    showJobProgress();
    const QByteArray port = m_app.settings.portName;
    connect(job, &LinkJob::finished, this, [this, job, result, wholeCatalog, port, then] {
        jobEnded();
        if (job->isAbandoned())
            return;
        if (wholeCatalog) {
            scanEnded(*result);
            if (result->outcome.ok()) {
                m_lastScan = *result;
                m_lastScanPort = port;
                m_lastScanAge.start();
            }
        } else {
            m_jobStatus->setText(scanSummary(*result));
        }
        if (then && !result->outcome.wasCancelled())
            then(*result);
    });
}

void MainWindow::scanEnded(const ScanResult& result) {
    m_jobStatus->setText(scanSummary(result));
    if (result.outcome.ok()) {
        m_instrument->setBoards(result.boards);
        showCentral(m_instrument);
        m_instrument->list()->setFocus(Qt::OtherFocusReason);
    } else if (!result.outcome.message.isEmpty()) {
        // The scan went through and no board answered: the instrument holds none.
        m_instrument->setBoards({});
        showCentral(m_background);
    }
    updateActions();
}

std::optional<ScanResult> MainWindow::currentScan() const {
    if (!m_lastScan || !showsInstrument() || m_lastScanPort != m_app.settings.portName ||
        m_lastScanAge.hasExpired(qint64(CurrentScanSeconds) * 1000))
        return std::nullopt;
    return m_lastScan;
}

void MainWindow::backUpInstrument() {
    if (m_job)
        return;
    const QString chosen = dialogs().folderName(
        {QStringLiteral("Back up instrument to folder"),
         m_lastBackupFolder.isEmpty() ? userDocumentsFolder()
                                      : QFileInfo(m_lastBackupFolder).absolutePath()});
    if (chosen.isEmpty())
        return;
    const QString folder = backupFolderIn(chosen, QDateTime::currentDateTime());
    if (const std::optional<ScanResult> scan = currentScan()) {
        startBackup(folder, *scan);
        return;
    }
    startScan({}, [this, folder](const ScanResult& scan) {
        // A bus without boards has nothing to back up; the status line says so.
        if (scan.outcome.ok())
            startBackup(folder, scan);
    });
}

void MainWindow::startBackup(const QString& folder, const ScanResult& scan) {
    auto arrivals = std::make_shared<Arrivals<BoardBackupResult>>();
    auto result = std::make_shared<BackupResult>();
    // As it stays when the port cannot be opened (the link has told why).
    result->outcome = Outcome::failure({});
    BackupOptions options;
    options.folder = folder;
    options.port = fromBytes(m_app.settings.portName);
    options.scan = scan;
    options.profileOf = familyProfile;
    options.boardDone = [arrivals](const BoardBackupResult& r) { arrivals->put(r); };
    m_jobView->beginBackup(folder, scan.boards);
    showCentral(m_jobView);
    LinkJob* job = startJob(
        [options, result](SerialLink& link) {
            *result = backupInstrument(link, options);
            return result->outcome;
        },
        backupCommands(scan.boards), nullptr);
    auto boardsDone = std::make_shared<int>(0);
    const int boards = int(scan.boards.size());
    m_progressText = [boardsDone, boards] {
        return QStringLiteral("Backing up: %1 of %2 boards").arg(*boardsDone).arg(boards);
    };
    showJobProgress();
    connect(job, &LinkJob::progressed, this, [this, arrivals, boardsDone] {
        const QList<BoardBackupResult> done = arrivals->take();
        *boardsDone += int(done.size());
        m_jobView->showBackupResults(done);
        showJobProgress();
    });
    connect(job, &LinkJob::finished, this, [this, job, result, arrivals] {
        jobEnded();
        if (job->isAbandoned())
            return;
        m_jobView->showBackupResults(arrivals->take());
        m_jobView->endBackup(*result);
        if (!result->folder.isEmpty())
            m_lastBackupFolder = result->folder;
        m_jobStatus->setText(result->outcome.wasCancelled() ? QStringLiteral("Backup cancelled")
                                                            : backupSummary(*result));
        // Nothing written (the folder, the bus): the table alone would not say why.
        if (result->outcome.failed() && result->folder.isEmpty())
            showOutcome(result->outcome);
    });
}

void MainWindow::restoreInstrument() {
    if (m_job)
        return;
    const QString folder = dialogs().folderName(
        {QStringLiteral("Restore instrument from folder"),
         m_lastBackupFolder.isEmpty() ? userDocumentsFolder() : m_lastBackupFolder});
    if (folder.isEmpty())
        return;
    auto backup = std::make_shared<InstrumentBackup>();
    const Outcome loaded = loadInstrumentBackup(folder, *backup);
    if (!loaded.ok()) {
        showOutcome(loaded);
        return;
    }
    m_lastBackupFolder = backup->folder;
    QList<int> addresses;
    for (const BackedUpBoard& b : backup->boards)
        addresses << b.address;
    startScan(addresses, [this, backup](const ScanResult& scan) {
        // The port could not be opened: the link has said so.
        if (scan.outcome.failed() && scan.outcome.message.isEmpty())
            return;
        m_backup = backup;
        m_jobView->showRestorePlan(*backup, restorePlan(*backup, scan));
        showCentral(m_jobView);
        updateActions();
    });
}

void MainWindow::startRestore() {
    if (m_job || !m_backup || m_jobView->kind() != InstrumentJobView::Kind::Restore)
        return;
    const QList<int> chosen = m_jobView->chosenBoards();
    if (chosen.isEmpty())
        return;
    auto arrivals = std::make_shared<Arrivals<BoardRestoreResult>>();
    auto result = std::make_shared<RestoreResult>();
    // As it stays when the port cannot be opened (the link has told why).
    result->outcome = Outcome::failure({});
    RestoreOptions options;
    options.port = fromBytes(m_app.settings.portName);
    options.boards = chosen;
    options.includeReplacedBoards = m_jobView->chosenReplacedBoards();
    options.profileOf = familyProfile;
    options.boardDone = [arrivals](const BoardRestoreResult& r) { arrivals->put(r); };
    // No scan is handed over: the job asks the chosen boards again, so a board exchanged
    // while the table was shown is found out and not written over.
    const std::shared_ptr<const InstrumentBackup> backup = m_backup;
    m_jobView->beginRestore();
    LinkJob* job = startJob(
        [backup, options, result](SerialLink& link) {
            *result = stelvar::restoreInstrument(link, *backup, options);
            return result->outcome;
        },
        int(chosen.size()) + restoreCommands(*backup, chosen), nullptr);
    auto boardsDone = std::make_shared<int>(0);
    const int boards = int(chosen.size());
    m_progressText = [boardsDone, boards] {
        return QStringLiteral("Restoring: %1 of %2 boards").arg(*boardsDone).arg(boards);
    };
    showJobProgress();
    connect(job, &LinkJob::progressed, this, [this, arrivals, boardsDone] {
        const QList<BoardRestoreResult> done = arrivals->take();
        *boardsDone += int(done.size());
        m_jobView->showRestoreResults(done);
        showJobProgress();
    });
    connect(job, &LinkJob::finished, this, [this, job, result, arrivals] {
        jobEnded();
        if (job->isAbandoned())
            return;
        m_jobView->showRestoreResults(arrivals->take());
        m_jobView->endRestore(*result);
        const QString summary = restoreSummary(*result);
        m_jobStatus->setText(summary.isEmpty() ? result->outcome.message.text : summary);
    });
}

void MainWindow::clearInstrument() {
    if (m_job)
        return;
    m_instrument->setBoards({});
    m_jobView->clear();
    m_backup.reset();
    m_lastScan.reset();
    showCentral(m_background);
    m_jobStatus->clear();
    updateActions();
}

void MainWindow::openBoard(const FoundBoard& board) {
    if (board.inCatalog())
        m_app.boardChooser()->chooseAndConfirm(board.line);
}

} // namespace stelvar
