#pragma once
// The program's windows on the offscreen platform for editor tests: a StelvarApp on the
// in-program port "SIMULATOR" (the simulated bus with a board at every catalog address,
// unpaced unless a test paces it), dialogs that record their messages, the settings file in a
// temporary directory, and helpers that act as a user does and wait until the link is idle.

#include "catalog.h"
#include "scripteddialogs.h"
#include "sim/simport.h"
#include "stelvarapp.h"
#include "widgets/editorwindow.h"

#include <QList>
#include <QTemporaryDir>
#include <memory>

class QLineEdit;
class QTableWidget;

namespace stelvar::test {

class EditorBench {
public:
    EditorBench();
    ~EditorBench();

    StelvarApp& app() { return *m_app; }
    ScriptedDialogs& dialogs() { return *m_dialogs; }
    QString dir() const { return m_dir.path(); }

    // The board chooser's hand-over for the board at address (settings written as its OK
    // writes them), then the editor's activation; nullptr when the editor did not get the
    // port.
    EditorWindow* open(int address);
    // The editor of a family.
    EditorWindow* editor(Family family) const { return m_app->editor(family); }

    // Shows and activates w as the window manager does and waits until it is active.
    static bool activate(QWidget* w);
    // Waits until no job runs on the link (and a moment more for queued activations).
    bool settle();
    // Clicks the editor's child button of that name with the mouse and waits until idle.
    bool click(QWidget* editor, const char* button);
    // Types text into the editor's edit, then releases Enter ("enter"), presses Tab ("tab"),
    // leaves the edit ("leave") or neither ("keys"). False when the edit does not take input.
    static bool type(QWidget* editor, const char* edit, const QString& text,
                     const QString& how = QStringLiteral("enter"));
    // Types into a grid's cell as a user does: chooses it, opens its edit with F2, types and
    // confirms with Enter ("enter") or goes on with Tab ("tab"). False when the cell cannot
    // be edited.
    static bool typeInCell(QTableWidget* grid, int row, int column, const QString& text,
                           const QString& how = QStringLiteral("enter"));

    // What the simulated board at address heard, in order.
    static QList<QByteArray> commandsTo(int address);

private:
    QTemporaryDir m_dir;
    QString m_workingDir;
    std::unique_ptr<ScriptedDialogs> m_dialogs;
    std::unique_ptr<StelvarApp> m_app;
};

// A child of an editor by object name; fails the test run when there is none.
template <class T = QWidget> T* child(const QWidget* parent, const char* name) {
    T* w = parent->findChild<T*>(QLatin1String(name));
    if (!w)
        qFatal("no control %s in %s", name, qPrintable(parent->objectName()));
    return w;
}

} // namespace stelvar::test
