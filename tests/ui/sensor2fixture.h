#pragma once
// The SensorInterface2-family editor opened through the shell on the offscreen platform, for
// the tests of its window: a fresh EditorBench for every test and the helpers those tests act
// with.

#include "boardchooser.h"
#include "editorbench.h"
#include "editors/sensor2editor.h"
#include "mainwindow.h"
#include "quietoffscreen.h"
#include "widgets/selector.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <memory>

namespace stelvar::test {

class Sensor2Fixture : public QObject {
    Q_OBJECT
protected:
    void startBench() {
        dropOffscreenPlatformNotes();
        m_bench = std::make_unique<EditorBench>();
    }
    void stopBench() { m_bench.reset(); }

    StelvarApp& app() { return m_bench->app(); }
    ScriptedDialogs& dialogs() { return m_bench->dialogs(); }

    // The board chooser's hand-over of the board at address, then the activation.
    Sensor2Editor* open(int address) {
        m_address = address;
        return static_cast<Sensor2Editor*>(m_bench->open(address));
    }
    Sensor2Editor* editor() const {
        return static_cast<Sensor2Editor*>(m_bench->editor(Family::Sensor2));
    }
    template <class T = QWidget> T* child(const char* name) const {
        return test::child<T>(editor(), name);
    }
    QLineEdit* edit(const char* name) const { return child<QLineEdit>(name); }
    [[nodiscard]] bool type(const char* name, const QString& text,
                            const QString& how = QStringLiteral("enter")) {
        return EditorBench::type(editor(), name, text, how);
    }
    void selectHeater(int heater) { child<Selector>("heaterSelector")->setValue(heater); }

    // The board chooser, opened from the main window, with the board at address picked.
    BoardChooser* pickInChooser(int address) {
        EditorBench::activate(app().mainWindow());
        StelvarApp::showWindow(app().boardChooser());
        BoardChooser* chooser = app().boardChooser();
        if (!QTest::qWaitFor([&] { return chooser->isActiveWindow(); }))
            qFatal("the board chooser did not open");
        const int entry =
            chooser->list()->findText(QString::fromLatin1(catalogLines().at(address)));
        if (entry <= 0)
            qFatal("no chooser entry for %d", address);
        chooser->list()->setCurrentIndex(entry);
        emit chooser->list()->activated(entry);
        return chooser;
    }
    // ... and its OK.
    void choose(int address) {
        BoardChooser* chooser = pickInChooser(address);
        m_address = address;
        QTest::mouseClick(chooser->okButton(), Qt::LeftButton);
    }
    static bool activate(QWidget* w) { return EditorBench::activate(w); }
    bool settle() { return m_bench->settle(); }
    QList<QByteArray> commands() const { return EditorBench::commandsTo(m_address); }

    std::unique_ptr<EditorBench> m_bench;
    int m_address = -1;
};

} // namespace stelvar::test
