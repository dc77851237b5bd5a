#pragma once
// The CaliControl editor's tests: the shared editor fixture, the grids' cells and a board
// that garbles its answers.

#include "editorfixture.h"
#include "editors/calieditor.h"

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

    // Leaves whatever has the focus for the close button, as a click elsewhere does.
    void leave() { child<QPushButton>("closeButton")->setFocus(); }
};

} // namespace stelvar::test
