#pragma once
// The ValveHeater editor opened through the shell on the offscreen platform, for the tests of
// its window: a fresh EditorBench for every test and the helpers those tests act with.

#include "boardchooser.h"
#include "editorbench.h"
#include "editors/valveeditor.h"
#include "mainwindow.h"
#include "quietoffscreen.h"
#include "widgets/selector.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <memory>

namespace stelvar::test {

class ValveFixture : public QObject {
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
    ValveEditor* open(int address) {
        m_address = address;
        return static_cast<ValveEditor*>(m_bench->open(address));
    }
    ValveEditor* editor() const {
        return static_cast<ValveEditor*>(m_bench->editor(Family::Valve));
    }
    template <class T = QWidget> T* child(const char* name) const {
        return test::child<T>(editor(), name);
    }
    QLineEdit* edit(const char* name) const { return child<QLineEdit>(name); }
    [[nodiscard]] bool type(const char* name, const QString& text,
                            const QString& how = QStringLiteral("enter")) {
        return EditorBench::type(editor(), name, text, how);
    }
    Selector* loopSelector() const { return child<Selector>("heaterSelector"); }
    void selectLoop(int loop) { loopSelector()->setValue(loop); }
    [[nodiscard]] bool click(const char* button) { return m_bench->click(editor(), button); }
    // A click on the box itself: the box takes only clicks on its square and its caption.
    static void clickBox(QCheckBox* box) {
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
    }
    void clickBox(const char* name) { clickBox(child<QCheckBox>(name)); }

    // The board chooser, opened from the main window, with the board at address picked and
    // its OK pressed.
    void choose(int address) {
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
