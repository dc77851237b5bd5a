#pragma once
// The control band of a heater loop: one row per border (and one for the set-point), each
// with its caption, the value's edit, an edit for the value as a delta to the set-point, and
// the text of what the value becomes on the board. The ValveHeater and SensorInterface2
// editors both edit their loops with it.

#include <QList>
#include <QWidget>

class QGridLayout;
class QLabel;
class QLineEdit;

namespace stelvar {

class BorderBand : public QWidget {
    Q_OBJECT
public:
    struct Row {
        QLabel* caption = nullptr;
        QLineEdit* absolute = nullptr;
        QLineEdit* delta = nullptr; // none on the set-point row
        QLabel* text = nullptr;
    };

    explicit BorderBand(QWidget* parent = nullptr);

    // Headings over the value and delta columns (optional).
    void setHeadings(const QString& absolute, const QString& delta);
    // A row; its widgets are named name + "Edit", name + "DeltaEdit", name + "Text".
    Row addRow(const QString& caption, const QString& name, bool withDelta);
    // A widget spanning the edit columns above the rows (a check box).
    void addAbove(QWidget* widget);
    const QList<Row>& rows() const { return m_rows; }

    // Shows a value's text, cut at the window's edge and whole in its tool tip.
    static void showText(QLabel* label, const QString& text);

private:
    QGridLayout* m_grid = nullptr;
    QList<Row> m_rows;
    int m_nextRow = 1;
};

} // namespace stelvar
