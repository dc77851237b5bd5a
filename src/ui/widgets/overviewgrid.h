#pragma once
// A read-only overview of all loops (or entries) of a board, one row each: whole rows are
// selected, a longer text widens its column, the font is smaller than the controls'.

#include <QTableWidget>

namespace stelvar {

class OverviewGrid : public QTableWidget {
    Q_OBJECT
public:
    // widths: the columns' usual widths; visibleRows: rows in view at the least.
    OverviewGrid(int rows, const QStringList& headers, const QList<int>& widths, int rowHeight,
                 int visibleRows, QWidget* parent = nullptr);

    // Sets every row (row r gets texts[r]) and fits the columns.
    void showRows(const QList<QStringList>& texts);

private:
    QList<int> m_widths;
};

} // namespace stelvar
