#pragma once
// The SensorInterface2-family editor's tests: the shared editor fixture, the heater selector,
// a heater loop's fields by name and what the selectors and edits show.

#include "bytes.h"
#include "editorfixture.h"
#include "editors/sensor2editor.h"
#include "numbers.h"
#include "widgets/selector.h"

#include <QLabel>
#include <map>

namespace stelvar::test {

class Sensor2Fixture : public EditorFixture<Sensor2Editor, Family::Sensor2, 97> {
protected:
    void selectHeater(int heater) { child<Selector>("heaterSelector")->setValue(heater); }

    // A value of a heater loop by its field name.
    static double heatField(const sensor2::HeaterLoop& hs, const QString& name) {
        using sensor2::HeaterLoop;
        static const std::map<QString, float HeaterLoop::*> floats{
            {"SetTemp", &HeaterLoop::SetTemp},
            {"FastControlBorderHi", &HeaterLoop::FastControlBorderHi},
            {"MidControlBorderLo", &HeaterLoop::MidControlBorderLo},
            {"KPKeil", &HeaterLoop::KPKeil},
            {"KIKeil", &HeaterLoop::KIKeil},
            {"KDKeil", &HeaterLoop::KDKeil}};
        static const std::map<QString, qint32 HeaterLoop::*> ints{
            {"StepFast", &HeaterLoop::StepFast},
            {"Step", &HeaterLoop::Step},
            {"DeltaMid", &HeaterLoop::DeltaMid},
            {"DeltaInt", &HeaterLoop::DeltaInt}};
        if (const auto f = floats.find(name); f != floats.end())
            return double(hs.*(f->second));
        if (const auto i = ints.find(name); i != ints.end())
            return hs.*(i->second);
        qFatal("unknown field %s", qPrintable(name));
    }

    // The selectors, their labels and the edits all show the data set and loop the window
    // edits: board index b, loop h.
    void showsBoardAndHeater(int b, int h) {
        const Sensor2Editor* w = editor();
        QCOMPARE(w->model().boardIndex, b);
        QCOMPARE(w->model().heater, h);
        QCOMPARE(child<Selector>("boardIndexSelector")->value(), b);
        QCOMPARE(edit("boardIndexEdit")->text(), QString::number(b));
        QCOMPARE(child<Selector>("heaterSelector")->value(), h);
        QCOMPARE(child<QLabel>("heaterNumber")->text(), QString::number(h));
        const sensor2::HeaterLoop& hs = w->model().loop(b, h);
        QCOMPARE(child<QLabel>("heaterName")->text(), fromBytes(hs.Name));
        QCOMPARE(edit("pidSetPointEdit")->text(), formatFixed(hs.SetTemp, 2));
    }
};

} // namespace stelvar::test
