#pragma once
// The main window: background picture, main menu, the port in the title, and a status line
// with the port and whether it is open, closed or lost. It reads the settings file each time
// it becomes the active window and writes it when it closes.

#include "widgets/widgetdialogs.h"

#include <QMainWindow>

class QLabel;

namespace stelvar {

class StelvarApp;

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    static constexpr int ClientWidth = 621;
    static constexpr int ClientHeight = 348;

    explicit MainWindow(StelvarApp& app);

    // "Stelvar     " + the port name: five blanks between the name and the port.
    void showPortInTitle();

    enum class PortState { Closed, Open, Lost };
    PortState portState() const { return m_portState; }
    // The status line: the port's name, a colon, and "open", "closed" or "lost".
    QString portStatusText() const;

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // With a settings file: read it and show its port. Without: open the port chooser.
    void settingsActivation();
    void setPortState(PortState state, const QString& device);

    StelvarApp& m_app;
    OwnDialogReturn m_ownDialog;
    QLabel* m_portStatus = nullptr;
    PortState m_portState = PortState::Closed;
    QString m_portDevice; // of the open or lost port; closed, the chosen one is shown
};

} // namespace stelvar
