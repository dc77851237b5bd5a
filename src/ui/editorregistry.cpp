// The editor windows of the board families, one row each: the family and how its window is
// made. The shell creates the windows in its fixed order, whatever the order of the rows; the
// board chooser's hand-over reaches every editor the same way (EditorWindow::handOver).

#include "editors/calieditor.h"
#include "editors/sensor2editor.h"
#include "editors/watchdogeditor.h"
#include "editors/valveeditor.h"
#include "editors/sensoreditor.h"
#include "stelvarapp.h"

namespace stelvar {

namespace {
template <class Editor> EditorFactory make() {
    return [](StelvarApp& app) -> EditorWindow* { return new Editor(app); };
}
} // namespace

EditorFactories builtInEditors() {
    return {
        {Family::Sensor2, make<Sensor2Editor>()},
        {Family::Watchdog, make<WatchdogEditor>()},
        {Family::Valve, make<ValveEditor>()},
        {Family::Sensor, make<SensorEditor>()},
        {Family::Cali, make<CaliEditor>()},
    };
}

} // namespace stelvar
