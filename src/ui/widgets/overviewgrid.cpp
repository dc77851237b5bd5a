/*
 * A read-only table with fixed-height rows, single whole-row selection, an always-visible vertical
 * scroll bar and a font scaled to 0.8 of the widget's own. showRows writes the cells through
 * cellAt and makes each column as wide as the largest of its given width, its header text and its
 * longest new cell, each of the last two plus CellPadding.
 */
#include "widgets/overviewgrid.h"

#include "widgets/layout.h"

#include <QHeaderView>

namespace stelvar {

OverviewGrid::OverviewGrid(int rows, const QStringList& headers, const QList<int>& widths,
                           int rowHeight, int visibleRows, QWidget* parent)
    : QTableWidget(rows, int(headers.size()), parent), m_widths(widths) {
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(rowHeight);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalHeaderLabels(headers);
    setFont(smallFont(font(), 0.8));
    horizontalHeader()->setFont(font());
    // The minimum height fits the header, visibleRows rows and the frame on both sides: 5 rows of
    // 20 px under a 24-px header with a 1-px frame need 126 px.
    setMinimumHeight(horizontalHeader()->sizeHint().height() + visibleRows * rowHeight +
                     2 * frameWidth());
}

void OverviewGrid::showRows(const QList<QStringList>& texts) {
    const QFontMetrics metrics(font());
    const QFontMetrics headerMetrics(horizontalHeader()->font());
    QList<int> widths = m_widths;
    // Columns that have no given width start at 30.
    widths.resize(columnCount(), 30);
    for (int c = 0; c < columnCount(); ++c)
        widths[c] = qMax(
            widths[c], headerMetrics.horizontalAdvance(
                           horizontalHeaderItem(c) ? horizontalHeaderItem(c)->text() : QString()) +
                           CellPadding);
    // Rows or cells beyond the grid's size are ignored, and rows that texts does not reach keep
    // their old text.
    for (int r = 0; r < texts.size() && r < rowCount(); ++r) {
        for (int c = 0; c < texts[r].size() && c < columnCount(); ++c) {
            cellAt(this, r, c, false)->setText(texts[r][c]);
            widths[c] = qMax(widths[c], metrics.horizontalAdvance(texts[r][c]) + CellPadding);
        }
    }
    // Widths are worked out again from m_widths on every call, so a column narrows again once its
    // long text is gone.
    for (int c = 0; c < columnCount(); ++c)
        setColumnWidth(c, widths[c]);
}

} // namespace stelvar
