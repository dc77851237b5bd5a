#pragma once
// The main window: background picture, main menu, the port in the title, and a status line
// with the port and whether it is open, closed or lost. It reads the settings file each time
// it becomes the active window and writes it when it closes.
//
// "Instrument" / "Scan bus..." scans the bus on the chosen port and shows the boards found in
// place of the picture (the rack and a list, see instrumentview.h); a board's double-click or
// Enter opens its editor as the board chooser's OK does. "Clear" brings the picture back.

#include "link/busscan.h"
#include "widgets/widgetdialogs.h"

#include <QMainWindow>
#include <QPointer>

class QLabel;
class QProgressBar;
class QPushButton;

namespace stelvar {

class InstrumentView;
class LinkJob;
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
    // progress and Cancel in the status line. Nothing happens while a scan runs.
    void scanBus();
    // "Instrument" / "Clear": the picture again, as before any scan.
    void clearInstrument();
    InstrumentView* instrumentView() const { return m_instrument; }
    bool showsInstrument() const;
    // "10 boards found in 2.1 s", "No board answered"; empty before any scan and after Clear.
    QString scanStatusText() const;
    LinkJob* runningScan() const { return m_scanJob; }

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
    void scanEnded(const ScanResult& result);
    void showScanProgress();
    // As the board chooser's OK on the board's catalog line.
    void openBoard(const FoundBoard& board);

    StelvarApp& m_app;
    OwnDialogReturn m_ownDialog;
    QLabel* m_portStatus = nullptr;
    PortState m_portState = PortState::Closed;
    QString m_portDevice; // of the open or lost port; closed, the chosen one is shown

    QWidget* m_background = nullptr;
    InstrumentView* m_instrument = nullptr;
    QAction* m_scanAction = nullptr;
    QAction* m_clearAction = nullptr;
    QLabel* m_scanStatus = nullptr;
    QWidget* m_scanProgress = nullptr;
    QLabel* m_scanProgressText = nullptr;
    QProgressBar* m_scanProgressBar = nullptr;
    QPushButton* m_scanCancel = nullptr;
    QPointer<LinkJob> m_scanJob;
};

} // namespace stelvar
