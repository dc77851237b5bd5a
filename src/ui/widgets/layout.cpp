/*
 * Helpers for the editor windows' layouts: fixed-width named edits, captions with buddies, scaled
 * fonts and grid items that are created on demand.
 */
#include "widgets/layout.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>

namespace stelvar {

QLineEdit* newEdit(QWidget* parent, const char* objectName, int width) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(objectName));
    edit->setFixedWidth(width);
    return edit;
}

QLineEdit* addLabelledEdit(QGridLayout* grid, int row, int column, const QString& caption,
                           const char* objectName, int width, const QString& unit) {
    QWidget* parent = grid->parentWidget();
    QLineEdit* edit = newEdit(parent, objectName, width);
    // The caption goes in column, the edit in column + 1 and the unit in column + 2; the caption's
    // buddy is the edit, so the mnemonic focuses it.
    grid->addWidget(newLabel(caption, edit, parent), row, column);
    grid->addWidget(edit, row, column + 1);
    if (!unit.isEmpty())
        grid->addWidget(new QLabel(unit, parent), row, column + 2);
    return edit;
}

QLabel* newLabel(const QString& text, QWidget* buddy, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    if (buddy)
        label->setBuddy(buddy);
    return label;
}

QFont smallFont(QFont font, double scale) {
    // A font sized in pixels has no positive point size and is returned unscaled; 10 pt at 0.85
    // becomes 8.5 pt.
    if (font.pointSizeF() > 0)
        font.setPointSizeF(font.pointSizeF() * scale);
    return font;
}

QTableWidgetItem* cellAt(QTableWidget* grid, int row, int column, bool editable) {
    QTableWidgetItem* item = grid->item(row, column);
    // An item is created once and reused afterwards, so editable only matters on the first call
    // for a cell.
    if (!item) {
        item = new QTableWidgetItem;
        if (!editable)
            item->setFlags(item->flags() & ~Qt::ItemIsEditable);
        grid->setItem(row, column, item);
    }
    return item;
}

} // namespace stelvar
