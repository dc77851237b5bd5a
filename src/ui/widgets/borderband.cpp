#include "widgets/borderband.h"

#include "widgets/layout.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

namespace stelvar {

BorderBand::BorderBand(QWidget* parent) : QWidget(parent) {
    m_grid = new QGridLayout(this);
    m_grid->setContentsMargins(0, 0, 0, 0);
    m_grid->setHorizontalSpacing(6);
    m_grid->setVerticalSpacing(1);
    m_grid->setColumnStretch(3, 1);
}

void BorderBand::setHeadings(const QString& absolute, const QString& delta) {
    m_grid->addWidget(new QLabel(absolute, this), 0, 1);
    m_grid->addWidget(new QLabel(delta, this), 0, 2);
}

void BorderBand::addAbove(QWidget* widget) {
    widget->setParent(this);
    m_grid->addWidget(widget, 0, 1, 1, 3);
}

BorderBand::Row BorderBand::addRow(const QString& caption, const QString& name, bool withDelta) {
    Row row;
    row.absolute = newEdit(this, qPrintable(name + QStringLiteral("Edit")));
    row.caption = newLabel(caption, row.absolute, this);
    row.caption->setObjectName(name + QStringLiteral("Caption"));
    row.text = new QLabel(this);
    row.text->setObjectName(name + QStringLiteral("Text"));
    // The conversion text is long and changes with every value: it keeps room for the longest
    // the board gives (also with a larger font), so that the window holds still and no text is
    // cut; the tooltip shows it as well.
    row.text->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    row.text->setFont(smallFont(row.text->font()));
    row.text->setMinimumWidth(row.text->fontMetrics().horizontalAdvance(
                                  QStringLiteral("-1000.0  grdC 10.00 V 65535 MSB: 255 LSB: 255")) +
                              4);
    row.text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_grid->addWidget(row.caption, m_nextRow, 0);
    m_grid->addWidget(row.absolute, m_nextRow, 1);
    if (withDelta) {
        row.delta = newEdit(this, qPrintable(name + QStringLiteral("DeltaEdit")));
        row.delta->setAccessibleName(caption + QStringLiteral(" delta to Setpoint"));
        m_grid->addWidget(row.delta, m_nextRow, 2);
    }
    m_grid->addWidget(row.text, m_nextRow, 3);
    ++m_nextRow;
    m_rows.append(row);
    return row;
}

void BorderBand::showText(QLabel* label, const QString& text) {
    label->setText(text);
    label->setToolTip(text);
}

} // namespace stelvar
