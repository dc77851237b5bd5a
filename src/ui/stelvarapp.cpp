#include "stelvarapp.h"

#include "choosecom.h"
#include "infowindow.h"
#include "mainwindow.h"
#include "sim/simport.h"
#include "vaskmodul.h"

#include <QWidget>

namespace stelvar {
namespace {

// The object name of each family's editor window.
QString editorObjectName(EditorFamily family) {
    switch (family) {
    case EditorFamily::SensorInterface2:
        return QStringLiteral("frmVaskSensor2");
    case EditorFamily::Watchdog:
        return QStringLiteral("frmBoardWatchdog");
    case EditorFamily::SensorInterface:
        return QStringLiteral("frmVaskSensor");
    case EditorFamily::ValveHeater:
        return QStringLiteral("frmVaskValve");
    case EditorFamily::CaliControl:
        return QStringLiteral("frmCaliSet");
    case EditorFamily::None:
        break;
    }
    return {};
}

} // namespace

template <class W> W* StelvarApp::adopt(W* window) {
    m_windows.emplace_back(window);
    return window;
}

StelvarApp::StelvarApp(EditorFactories editors, QObject* parent)
    : QObject(parent), m_link(std::make_unique<SerialLink>(Conf)) {
    // Besides the machine's serial ports the link knows "SIMULATOR", the simulated board bus
    // inside the program, so the tool can be tried without an instrument.
    m_link->setPortFactory([](const QString& name) {
        return name == QLatin1String(SimulatorPortName) ? makeSimulatorPort()
                                                        : SerialLink::makeDefaultPort();
    });
    m_link->setExtraPortNames({QString::fromLatin1(SimulatorPortName)});
    m_frmMain = adopt(new TfrmMain(*this));
    connect(m_link.get(), &SerialLink::titleRequested, m_frmMain, &QWidget::setWindowTitle);
    m_frmVaskModul = adopt(new TfrmVaskModul(*this, m_frmMain));
    m_frmChooseCOM = adopt(new TfrmChooseCOM(*this, m_frmMain));
    createEditor(EditorFamily::SensorInterface2, editors);
    createEditor(EditorFamily::Watchdog, editors);
    createEditor(EditorFamily::SensorInterface, editors);
    createEditor(EditorFamily::ValveHeater, editors);
    m_frmInfo = adopt(new TfrmInfo(m_frmMain));
    createEditor(EditorFamily::CaliControl, editors);
}

StelvarApp::~StelvarApp() {
    // Editors may still close the port as they go, so the windows go before the link, the
    // last created first.
    while (!m_windows.empty())
        m_windows.pop_back();
}

void StelvarApp::createEditor(EditorFamily family, EditorFactories& factories) {
    const auto factory = factories.find(family);
    if (factory == factories.end() || !factory->second)
        return;
    EditorRegistration editor = factory->second(*this);
    if (!editor.window)
        return;
    if (editor.window->objectName().isEmpty())
        editor.window->setObjectName(editorObjectName(family));
    adopt(editor.window);
    m_editors[family] = std::move(editor);
}

QWidget* StelvarApp::editorWindow(EditorFamily family) const {
    const auto editor = m_editors.find(family);
    return editor == m_editors.end() ? nullptr : editor->second.window;
}

QList<QWidget*> StelvarApp::windows() const {
    QList<QWidget*> out;
    for (const auto& window : m_windows)
        out << window.get();
    return out;
}

void StelvarApp::openEditor(const Dispatch& dispatch) {
    emit editorOpenRequested(dispatch);
    const auto editor = m_editors.find(dispatch.family);
    if (editor == m_editors.end())
        return;
    if (editor->second.handOver)
        editor->second.handOver(dispatch);
    showWindow(editor->second.window);
}

void StelvarApp::showWindow(QWidget* window) {
    if (!window)
        return;
    window->show();
    window->raise();
    window->activateWindow();
}

} // namespace stelvar
