#pragma once
// The main window: background picture, main menu, the port in the title. It reads the
// settings file each time it becomes the active window and writes it when it closes.

#include "widgets/widgetdialogs.h"

#include <QMainWindow>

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

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // With a settings file: read it and show its port. Without: open the port chooser.
    void settingsActivation();

    StelvarApp& m_app;
    OwnDialogReturn m_ownDialog;
};

} // namespace stelvar
