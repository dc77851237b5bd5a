#pragma once
// The application: the settings, the serial link on its own thread, and every window,
// created once at start-up in a fixed order and alive until the program ends: the main
// window, the board chooser, the port chooser, the editors of the SensorInterface2 family,
// the watchdog, the SensorInterface and the ValveHeater boards, the info window, and last the
// CaliControl editor. Creating the main window first sets the port to "none" before any other
// window exists; the board chooser builds the catalog before any editor is created.

#include "catalog.h"
#include "link/linkthread.h"
#include "portlist.h"
#include "settings.h"
#include "widgets/editorwindow.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <functional>
#include <map>
#include <memory>
#include <vector>

class QWidget;

namespace stelvar {

class StelvarApp;
class MainWindow;
class BoardChooser;
class PortChooser;
class InfoWindow;
class EditorWindow;

using EditorFactory = std::function<EditorWindow*(StelvarApp& app)>;
using EditorFactories = std::map<Family, EditorFactory>;

// The editors this program has; see editorregistry.cpp.
EditorFactories builtInEditors();

class StelvarApp : public QObject {
    Q_OBJECT
public:
    // Creates every window. Families without a factory get no editor window.
    explicit StelvarApp(EditorFactories editors = builtInEditors(), QObject* parent = nullptr);
    ~StelvarApp() override;

    Settings settings;

    LinkThread& linkThread() { return *m_linkThread; }
    // The ports the port chooser offers: the machine's serial ports as the port list tells
    // them, then the link's extra names ("SIMULATOR") without a description.
    QList<PortEntry> ports() const;
    // Where the machine's ports come from; tests make ports appear and go. Empty: the
    // system's list.
    using PortLister = std::function<QList<PortEntry>()>;
    void setPortLister(PortLister lister);

    MainWindow* mainWindow() const { return m_mainWindow; }
    BoardChooser* boardChooser() const { return m_boardChooser; }
    PortChooser* portChooser() const { return m_portChooser; }
    InfoWindow* infoWindow() const { return m_infoWindow; }
    EditorWindow* editor(Family family) const;
    // Every window, in the order of creation.
    QList<QWidget*> windows() const;

    // The editor whose activation opened the port and which closes it when it is left.
    EditorWindow* portOwner() const { return m_portOwner; }
    void setPortOwner(EditorWindow* editor) { m_portOwner = editor; }

    // The board chooser's OK: hands the board over to its family's editor and shows it; a
    // family without an editor (or Family::None) opens nothing.
    void openEditor(const BoardRef& board);

    // Shows a window non-modally, brings it to the front and makes it the active window.
    static void showWindow(QWidget* window);

signals:
    // Emitted by openEditor before anything is opened, whatever the family.
    void editorOpenRequested(const stelvar::BoardRef& board);
    // The main window has closed; the program ends.
    void mainWindowClosed();

private:
    template <class W> W* adopt(W* window);
    void createEditor(Family family, EditorFactories& factories);

    std::unique_ptr<LinkThread> m_linkThread;
    // Owned windows in creation order; destroyed in reverse order, before the link.
    std::vector<std::unique_ptr<QWidget>> m_windows;
    MainWindow* m_mainWindow = nullptr;
    BoardChooser* m_boardChooser = nullptr;
    PortChooser* m_portChooser = nullptr;
    InfoWindow* m_infoWindow = nullptr;
    std::map<Family, EditorWindow*> m_editors;
    QPointer<EditorWindow> m_portOwner;
    PortLister m_portLister;
};

} // namespace stelvar
