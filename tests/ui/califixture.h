#pragma once
// The CaliControl editor's tests: the shared editor fixture, the grids' cells and a board
// that garbles its answers.

#include "editorfixture.h"
#include "editors/calieditor.h"

#include <QApplication>
#include <QPointer>
#include <QTableWidget>

namespace stelvar::test {

constexpr int CaliBoard = 48; // the first calibration-control board

// A board whose every answer arrives with one character garbled.
inline BoardFaults garbledAt(int character) {
    BoardFaults f;
    f.corruptAt = character;
    f.corruptEvery = 1;
    return f;
}

class CaliFixture : public EditorFixture<CaliEditor, Family::Cali, CaliBoard> {
protected:
    QString cell(const char* grid, int row, int column) const {
        return child<QTableWidget>(grid)->item(row, column)->text();
    }
    QStringList texts() const { return messages(); }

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
};

} // namespace stelvar::test
