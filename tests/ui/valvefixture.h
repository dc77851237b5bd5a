#pragma once
// The ValveHeater editor's tests: the shared editor fixture and the loop selector.

#include "editorfixture.h"
#include "editors/valveeditor.h"
#include "widgets/selector.h"

namespace stelvar::test {

class ValveFixture : public EditorFixture<ValveEditor, Family::Valve, 16> {
protected:
    Selector* loopSelector() const { return child<Selector>("heaterSelector"); }
    void selectLoop(int loop) { loopSelector()->setValue(loop); }
};

} // namespace stelvar::test
