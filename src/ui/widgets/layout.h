#pragma once
// Small helpers the editor windows build their layouts with.

#include <QFont>
#include <QString>

class QGridLayout;
class QLabel;
class QLineEdit;
class QTableWidget;
class QTableWidgetItem;
class QWidget;

namespace stelvar {

// An edit of a fixed width with its object name.
QLineEdit* newEdit(QWidget* parent, const char* objectName, int width = 62);
// An edit with its caption in front and an optional unit behind, in a grid's row from the
// given column on.
QLineEdit* addLabelledEdit(QGridLayout* grid, int row, int column, const QString& caption,
                           const char* objectName, int width, const QString& unit = {});
// A caption for a control; the control takes the focus on its mnemonic.
QLabel* newLabel(const QString& text, QWidget* buddy, QWidget* parent);
// The dense grids and the conversion texts use a smaller font than the controls.
QFont smallFont(QFont font, double scale = 0.85);
// What a grid cell needs beside its text (frame and margins of the item).
constexpr int CellPadding = 8;
// The item of a grid cell, made on first use; editable or fixed.
QTableWidgetItem* cellAt(QTableWidget* grid, int row, int column, bool editable);

} // namespace stelvar
