#pragma once
// The main window: background picture, main menu, the port in the title, and a status line
// with the port and whether it is open, closed or lost. It reads the settings file each time
// it becomes the active window and writes it when it closes.
//
// "Instrument" / "Scan bus..." scans the bus on the chosen port and shows the boards found in
// place of the picture (the rack and a list, see instrumentview.h); a board's double-click or
// Enter opens its editor as the board chooser's OK does. "Back up instrument..." and "Restore
// instrument..." ask for the backup folder and show their table of boards in the picture's
// place (instrumentjobview.h). "Clear" brings the picture back.
//
// One job of the window runs at a time, on the link thread, with its progress and a Cancel in
// the status line; the window and the editors stay usable meanwhile. Its summary stays in the
// status line until the next job.

#include "instrumentbackup.h"
#include "link/busscan.h"
#include "link/linkthread.h"
#include "widgets/widgetdialogs.h"

#include <QElapsedTimer>
#include <QMainWindow>
#include <QPointer>
#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QProgressBar;
class QPushButton;

namespace stelvar {

class InstrumentJobView;
class InstrumentView;
class StelvarApp;

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    static constexpr int ClientWidth = 621;
    static constexpr int ClientHeight = 348;

    explicit MainWindow(StelvarApp& app);
    ~MainWindow() override;

    // "Stelvar     " + the port name: five blanks between the name and the port.
    void showPortInTitle();

    enum class PortState { Closed, Open, Lost };
    PortState portState() const { return m_portState; }
    // The status line: the port's name, a colon, and "open", "closed" or "lost".
    QString portStatusText() const;

    // "Instrument" / "Scan bus...": scans the chosen port (the catalog's addresses) with
    // progress and Cancel in the status line. Nothing happens while a job of the window runs.
    void scanBus();
    // "Instrument" / "Back up instrument...": asks for a folder, then backs up every board
    // the scan finds (the shown scan when it is current, see currentScan) into it, or into
    // a new folder "Backup yyyy-MM-dd hh.mm.ss" in it when it holds anything already.
    void backUpInstrument();
    // "Instrument" / "Restore instrument...": asks for a backup folder and, when it is whole,
    // scans the backup's addresses and shows the backup beside the bus with the ticks; a
    // backup that cannot be used is told with its message, and nothing is sent.
    void restoreInstrument();
    // The table's "Restore": restores the ticked boards of the backup shown.
    void startRestore();
    // "Instrument" / "Clear": the picture again, as before any scan.
    void clearInstrument();
    InstrumentView* instrumentView() const { return m_instrument; }
    InstrumentJobView* jobView() const { return m_jobView; }
    bool showsInstrument() const;
    bool showsJob() const;
    // "10 boards found in 2.1 s", "No board answered", a backup's or restore's summary; empty
    // before any job and after Clear.
    QString jobStatusText() const;
    // The window's job that runs (a scan, a backup or a restore), nullptr when none does.
    LinkJob* runningJob() const { return m_job; }

    // The scan a backup takes instead of scanning again: the last scan of the window on the
    // chosen port, shown and not cleared, when no other job has used the link since and it
    // is at most CurrentScanSeconds old (a board exchanged in the meantime would otherwise be
    // backed up under the serial number of the board before it).
    static constexpr int CurrentScanSeconds = 120;
    std::optional<ScanResult> currentScan() const;

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // With a settings file: read it and show its port. Without: open the port chooser.
    void settingsActivation();
    // Asks for the folder of the service history (a team's shared folder) and keeps it.
    void chooseHistory();
    void setPortState(PortState state, const QString& device);
    void showCentral(QWidget* widget);
    // Starts a job of the window on the link thread with the chosen port open; the status
    // line shows progressText() while it runs, and its Cancel stops it.
    LinkJob* startJob(std::function<Outcome(SerialLink& link)> work, int total,
                      std::function<QString()> progressText);
    void jobEnded();
    void showJobProgress();
    // Scans the addresses (empty: the catalog's) and hands the result over when the scan was
    // not cancelled.
    void startScan(const QList<int>& addresses, std::function<void(const ScanResult&)> then);
    void scanEnded(const ScanResult& result);
    void startBackup(const QString& folder, const ScanResult& scan);
    void updateActions();
    // As the board chooser's OK on the board's catalog line.
    void openBoard(const FoundBoard& board);

    StelvarApp& m_app;
    OwnDialogReturn m_ownDialog;
    QLabel* m_portStatus = nullptr;
    PortState m_portState = PortState::Closed;
    QString m_portDevice; // of the open or lost port; closed, the chosen one is shown

    QWidget* m_background = nullptr;
    InstrumentView* m_instrument = nullptr;
    InstrumentJobView* m_jobView = nullptr;
    QAction* m_scanAction = nullptr;
    QAction* m_backupAction = nullptr;
    QAction* m_restoreAction = nullptr;
    QAction* m_clearAction = nullptr;
    QLabel* m_jobStatus = nullptr;
    QWidget* m_jobProgress = nullptr;
    QLabel* m_jobProgressText = nullptr;
    QProgressBar* m_jobProgressBar = nullptr;
    QPushButton* m_jobCancel = nullptr;
    QPointer<LinkJob> m_job;
    std::function<QString()> m_progressText;
    bool m_startingJob = false;

    // The last scan of the window and whether it still tells what the bus holds.
    std::optional<ScanResult> m_lastScan;
    QByteArray m_lastScanPort;
    QElapsedTimer m_lastScanAge;
    // The backup the restore table shows.
    std::shared_ptr<const InstrumentBackup> m_backup;
    QString m_lastBackupFolder;
};

} // namespace stelvar
