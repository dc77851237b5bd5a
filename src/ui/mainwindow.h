#pragma once
// The main window: background picture, main menu, the port in the title. It reads the
// settings file each time it becomes the active window and writes it when it closes.

#include "widgetdialogs.h"

#include <QMainWindow>

class QAction;
class QMenu;

namespace stelvar {

class StelvarApp;
class PaintedPicture;

class TfrmMain : public QMainWindow {
    Q_OBJECT
public:
    static constexpr int ClientWidth = 621;
    static constexpr int ClientHeight = 348;

    explicit TfrmMain(StelvarApp& app);

    // "Stelvar     " + Conf.ActCom: five blanks between the name and the port.
    void ShowPortInTitle();

    void FormActivate();
    void Neustarten();
    void NeueKonfigurationStarten();

    void mnuFileClick() {} // only opens the submenu
    void mnuRS232Click();
    void mnuExitClick();
    void mnuCtrlClick();
    void MenuItem6Click();

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void FormCreate();
    void FormClose();

    StelvarApp& m_app;
    OwnDialogReturn m_ownDialog;
    PaintedPicture* Image1 = nullptr;
    QMenu* mnuFile = nullptr;
    QAction* mnuRS232 = nullptr;
    QAction* mnuExit = nullptr;
    QAction* mnuCtrl = nullptr;
    QAction* MenuItem6 = nullptr;
};

} // namespace stelvar
