#pragma once
// One family's editor opened through the shell on the offscreen platform, for the tests of its
// window: a fresh EditorBench for every test and the helpers those tests act with. Each
// family's fixture adds what its own window needs.

#include "boardchooser.h"
#include "editorbench.h"
#include "mainwindow.h"
#include "quietoffscreen.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <memory>

namespace stelvar::test {

// Editor: the family's window class; DefaultBoard: the address open() takes by default.
template <class Editor, Family EditorFamily, int DefaultBoard>
class EditorFixture : public QObject {
protected:
    void startBench() {
        dropOffscreenPlatformNotes();
        m_bench = std::make_unique<EditorBench>();
    }
    void stopBench() { m_bench.reset(); }

    StelvarApp& app() { return m_bench->app(); }
    ScriptedDialogs& dialogs() { return m_bench->dialogs(); }
    // The messages the user was shown, in order.
    QStringList messages() const { return m_bench->dialogs().texts(); }

    // The board chooser's hand-over of the board at address, then the activation.
    Editor* open(int address = DefaultBoard) {
        m_address = address;
        return static_cast<Editor*>(m_bench->open(address));
    }
    Editor* editor() const { return static_cast<Editor*>(m_bench->editor(EditorFamily)); }
    template <class T = QWidget> T* child(const char* name) const {
        return test::child<T>(editor(), name);
    }
    QLineEdit* edit(const char* name) const { return child<QLineEdit>(name); }
    [[nodiscard]] bool type(const char* name, const QString& text,
                            const QString& how = QStringLiteral("enter")) {
        return EditorBench::type(editor(), name, text, how);
    }
    [[nodiscard]] bool click(const char* button) { return m_bench->click(editor(), button); }
    // A click on the box itself: the box takes only clicks on its square and its caption.
    static void clickBox(QCheckBox* box) {
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
    }
    void clickBox(const char* name) { clickBox(child<QCheckBox>(name)); }
    static bool typeInCell(QTableWidget* grid, int row, int column, const QString& text) {
        return EditorBench::typeInCell(grid, row, column, text);
    }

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
    // What the board opened or chosen last heard, in order.
    QList<QByteArray> commands() const { return EditorBench::commandsTo(m_address); }

    std::unique_ptr<EditorBench> m_bench;
    int m_address = -1;
};

} // namespace stelvar::test
