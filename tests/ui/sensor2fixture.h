#pragma once
// The SensorInterface2-family editor's tests: the shared editor fixture and the heater
// selector.

#include "editorfixture.h"
#include "editors/sensor2editor.h"
#include "widgets/selector.h"

namespace stelvar::test {

class Sensor2Fixture : public EditorFixture<Sensor2Editor, Family::Sensor2, 97> {
protected:
    void selectHeater(int heater) { child<Selector>("heaterSelector")->setValue(heater); }
};

} // namespace stelvar::test
