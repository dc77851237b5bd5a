// The editor windows of the board families. Each family with an editor gets one entry; the
// shell creates the windows in its fixed order (frmVaskSensor2, frmBoardWatchdog,
// frmVaskSensor, frmVaskValve, then the info window, then frmCaliSet), whatever the order
// of the entries here. An entry creates the window and says how the board chooser's
// hand-over reaches it, for example:
//
//   editors[EditorFamily::SensorInterface2] = [](StelvarApp& app) {
//       auto* w = new TfrmVaskSensor2(app);
//       return EditorRegistration{w, [w](const Dispatch& d) {
//                                     w->BoardType = d.BoardType;
//                                     w->AktBoard = d.AktBoard;
//                                 }};
//   };

#include "stelvarapp.h"
#include "vasksensor2.h"

namespace stelvar {

EditorFactories builtInEditors() {
    EditorFactories editors;
    editors[EditorFamily::SensorInterface2] = [](StelvarApp& app) {
        auto* w = new TfrmVaskSensor2(app);
        return EditorRegistration{w,
                                  [w](const Dispatch& d) { w->handOver(d.BoardType, d.AktBoard); }};
    };
    return editors;
}

} // namespace stelvar
