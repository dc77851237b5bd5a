#pragma once
// The application: the settings record Conf, the serial link on it, and every window,
// created once at start-up in a fixed order and alive until the program ends:
//   frmMain, frmVaskModul, frmChooseCOM, the editors frmVaskSensor2, frmBoardWatchdog,
//   frmVaskSensor, frmVaskValve, then frmInfo, and last the editor frmCaliSet.
// Creating the main window first sets Conf.ActCom to "none" before any other window
// exists; the board chooser builds the catalog before any editor is created.

#include "link/seriallink.h"
#include "shell/catalog.h"
#include "shell/conf.h"

#include <QList>
#include <QObject>
#include <functional>
#include <map>
#include <memory>
#include <vector>

class QWidget;

namespace stelvar {

class StelvarApp;
class TfrmMain;
class TfrmVaskModul;
class TfrmChooseCOM;
class TfrmInfo;

// An editor window as the shell holds it. The shell owns the window from then on; the
// hand-over sets the fields the board chooser passes (BoardType and AktBoard, or ActAdr)
// and runs just before the window is shown; it may be empty.
struct EditorRegistration {
    QWidget* window = nullptr;
    std::function<void(const Dispatch&)> handOver;
};
using EditorFactory = std::function<EditorRegistration(StelvarApp& app)>;
using EditorFactories = std::map<EditorFamily, EditorFactory>;

// The editors this program has; see editors.cpp.
EditorFactories builtInEditors();

class StelvarApp : public QObject {
    Q_OBJECT
public:
    // Creates every window. Families without a factory get no editor window.
    explicit StelvarApp(EditorFactories editors = builtInEditors(), QObject* parent = nullptr);
    ~StelvarApp() override;

    TConf Conf;

    SerialLink& link() { return *m_link; }
    TfrmMain* frmMain() const { return m_frmMain; }
    TfrmVaskModul* frmVaskModul() const { return m_frmVaskModul; }
    TfrmChooseCOM* frmChooseCOM() const { return m_frmChooseCOM; }
    TfrmInfo* frmInfo() const { return m_frmInfo; }
    QWidget* editorWindow(EditorFamily family) const;
    // Every window, in the order of creation.
    QList<QWidget*> windows() const;

    // The board chooser's OK: hands the dispatch over to the family's editor and shows it;
    // a family without an editor (or EditorFamily::None) opens nothing.
    void openEditor(const Dispatch& dispatch);

    // Shows a window non-modally, brings it to the front and makes it the active window.
    static void showWindow(QWidget* window);

signals:
    // Emitted by openEditor before anything is opened, whatever the family.
    void editorOpenRequested(const stelvar::Dispatch& dispatch);
    // The main window has closed; the program ends.
    void mainWindowClosed();

private:
    template <class W> W* adopt(W* window);
    void createEditor(EditorFamily family, EditorFactories& factories);

    std::unique_ptr<SerialLink> m_link;
    // Owned windows in creation order; destroyed in reverse order.
    std::vector<std::unique_ptr<QWidget>> m_windows;
    TfrmMain* m_frmMain = nullptr;
    TfrmVaskModul* m_frmVaskModul = nullptr;
    TfrmChooseCOM* m_frmChooseCOM = nullptr;
    TfrmInfo* m_frmInfo = nullptr;
    std::map<EditorFamily, EditorRegistration> m_editors;
};

} // namespace stelvar
