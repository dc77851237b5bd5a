/*
 * A spin box that emits stepped once for each arrow step, and once for any other value change made
 * outside a step.
 */
#include "widgets/selector.h"

#include <QLineEdit>

namespace stelvar {

Selector::Selector(QWidget* parent) : QSpinBox(parent) {
    connect(this, &QSpinBox::valueChanged, this, [this](int v) {
        if (!m_stepping)
            emit stepped(v);
    });
}

void Selector::showNumberIn(QLineEdit* edit) {
    setLineEdit(edit);
    edit->setReadOnly(true);
}

void Selector::arrowsOnly() {
    lineEdit()->hide();
    setFixedWidth(20);
}

// m_stepping silences the valueChanged relay during the step, so stepped is sent exactly once,
// even when the value is held at a limit.
void Selector::stepBy(int steps) {
    m_stepping = true;
    QSpinBox::stepBy(steps);
    m_stepping = false;
    emit stepped(value());
}

} // namespace stelvar
