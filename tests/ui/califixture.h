#pragma once
// The CaliControl editor opened through the shell on the offscreen platform, for the tests of
// its window: a fresh EditorBench for every test and the helpers those tests act with.

#include "editorbench.h"
#include "editors/calieditor.h"
#include "quietoffscreen.h"

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <memory>

namespace stelvar::test {

constexpr int CaliBoard = 48; // the first calibration-control board

// A board whose every answer arrives with one character garbled.
inline BoardFaults garbledAt(int character) {
    BoardFaults f;
    f.corruptAt = character;
    f.corruptEvery = 1;
    return f;
}

class CaliFixture : public QObject {
    Q_OBJECT
protected:
    void startBench() {
        dropOffscreenPlatformNotes();
        m_bench = std::make_unique<EditorBench>();
    }
    void stopBench() { m_bench.reset(); }

    // The board chooser's hand-over of the board at address, then the activation.
    CaliEditor* open(int address = CaliBoard) {
        return static_cast<CaliEditor*>(m_bench->open(address));
    }
    CaliEditor* editor() const { return static_cast<CaliEditor*>(m_bench->editor(Family::Cali)); }
    template <class T = QWidget> T* child(const char* name) const {
        return test::child<T>(editor(), name);
    }
    QString cell(const char* grid, int row, int column) const {
        return child<QTableWidget>(grid)->item(row, column)->text();
    }
    QStringList texts() const { return m_bench->dialogs().texts(); }
    bool settle() { return m_bench->settle(); }
    [[nodiscard]] bool type(const char* edit, const QString& text,
                            const QString& how = QStringLiteral("enter")) {
        return EditorBench::type(editor(), edit, text, how);
    }

    // Types into a cell as a user does: chooses it, opens its edit with F2, types and
    // confirms with Enter. False when the cell cannot be edited.
    static bool typeInCell(QTableWidget* grid, int row, int column, const QString& text) {
        grid->setFocus();
        grid->setCurrentCell(row, column);
        QTest::keyClick(grid, Qt::Key_F2);
        auto* edit = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        if (!edit || !grid->isAncestorOf(edit))
            return false;
        edit->selectAll();
        QTest::keyClicks(edit, text);
        // The grid takes the text once the edit has closed, after Enter.
        const QPointer<QLineEdit> open(edit);
        QTest::keyClick(edit, Qt::Key_Return);
        return QTest::qWaitFor([&] { return !open || !open->isVisible(); });
    }
    // Leaves whatever has the focus for the close button, as a click elsewhere does.
    void leave() { child<QPushButton>("closeButton")->setFocus(); }

    std::unique_ptr<EditorBench> m_bench;
};

} // namespace stelvar::test
