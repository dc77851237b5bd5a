#include "stelvarapp.h"

#include "boardchooser.h"
#include "infowindow.h"
#include "mainwindow.h"
#include "portchooser.h"
#include "sim/simport.h"
#include "widgets/editorwindow.h"
#include "widgets/userdialogs.h"

#include <QWidget>

namespace stelvar {

template <class W> W* StelvarApp::adopt(W* window) {
    m_windows.emplace_back(window);
    return window;
}

StelvarApp::StelvarApp(EditorFactories editors, QObject* parent)
    : QObject(parent), m_linkThread(std::make_unique<LinkThread>()) {
    // Besides the machine's serial ports the link knows "SIMULATOR", the simulated board bus
    // inside the program, so the tool can be tried without an instrument.
    addSimulatorPort(m_linkThread->link());
    // The link's messages in the middle of a job (a port that cannot be opened or went away)
    // are shown while the job waits.
    m_linkThread->setMessagePresenter([](const Message& m) { showMessage(m); });

    m_mainWindow = adopt(new MainWindow(*this));
    m_boardChooser = adopt(new BoardChooser(*this, m_mainWindow));
    m_portChooser = adopt(new PortChooser(*this, m_mainWindow));
    createEditor(Family::Sensor2, editors);
    createEditor(Family::Watchdog, editors);
    createEditor(Family::Sensor, editors);
    createEditor(Family::Valve, editors);
    m_infoWindow = adopt(new InfoWindow(m_mainWindow));
    createEditor(Family::Cali, editors);
}

StelvarApp::~StelvarApp() {
    // Editors abandon their jobs as they go; the link thread then closes the port and ends.
    while (!m_windows.empty())
        m_windows.pop_back();
    m_linkThread.reset();
}

QList<PortEntry> StelvarApp::ports() const {
    QList<PortEntry> out = m_portLister ? m_portLister() : systemPorts();
    for (const QString& name : m_linkThread->link().extraPortNames())
        out.append({name, {}, {}});
    return out;
}

void StelvarApp::setPortLister(PortLister lister) {
    m_portLister = std::move(lister);
}

void StelvarApp::createEditor(Family family, EditorFactories& factories) {
    const auto factory = factories.find(family);
    if (factory == factories.end() || !factory->second)
        return;
    EditorWindow* editor = factory->second(*this);
    if (!editor)
        return;
    adopt<QWidget>(editor);
    m_editors[family] = editor;
}

EditorWindow* StelvarApp::editor(Family family) const {
    const auto editor = m_editors.find(family);
    return editor == m_editors.end() ? nullptr : editor->second;
}

QList<QWidget*> StelvarApp::windows() const {
    QList<QWidget*> out;
    for (const auto& window : m_windows)
        out << window.get();
    return out;
}

void StelvarApp::openEditor(const BoardRef& board) {
    emit editorOpenRequested(board);
    EditorWindow* window = editor(board.family);
    if (!window)
        return;
    window->handOver(board);
    showWindow(window);
}

void StelvarApp::showWindow(QWidget* window) {
    if (!window)
        return;
    window->show();
    window->raise();
    window->activateWindow();
}

} // namespace stelvar
