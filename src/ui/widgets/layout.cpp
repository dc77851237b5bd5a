#include "widgets/layout.h"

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

QLabel* newLabel(const QString& text, QWidget* buddy, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    if (buddy)
        label->setBuddy(buddy);
    return label;
}

QFont smallFont(QFont font, double scale) {
    if (font.pointSizeF() > 0)
        font.setPointSizeF(font.pointSizeF() * scale);
    return font;
}

QTableWidgetItem* cellAt(QTableWidget* grid, int row, int column, bool editable) {
    QTableWidgetItem* item = grid->item(row, column);
    if (!item) {
        item = new QTableWidgetItem;
        if (!editable)
            item->setFlags(item->flags() & ~Qt::ItemIsEditable);
        grid->setItem(row, column, item);
    }
    return item;
}

} // namespace stelvar
