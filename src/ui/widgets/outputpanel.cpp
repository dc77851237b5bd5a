/*
 * A group box holding eight check boxes, a command label and a send button. The boxes are added
 * from output 8 down to output 1, so output 8 sits at the top, while m_boxes stays indexed by
 * output minus one. A toggle by the user emits bitsChanged; setBits raises m_settingBits for as
 * long as it runs, so a fill emits nothing.
 */
#include "widgets/outputpanel.h"

#include "bytes.h"

#include <QCheckBox>
#include <QFontDatabase>
#include <QLabel>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QVBoxLayout>

namespace stelvar {

OutputPanel::OutputPanel(const QString& objectName, const QString& boxPrefix, QWidget* parent)
    : QGroupBox(parent) {
    setObjectName(objectName);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(4, 4, 4, 4);
    column->setSpacing(1);
    for (int k = 8; k >= 1; --k) {
        auto* box = new QCheckBox(QStringLiteral("Output %1").arg(k), this);
        box->setObjectName(boxPrefix + QString::number(k));
        // Output k goes to index k - 1, so box(8) is m_boxes[7] even though it is first in the
        // layout.
        m_boxes[size_t(k - 1)] = box;
        column->addWidget(box);
        // Each toggle checks the flag at the moment it fires, so toggles caused by setBits are
        // dropped and every other toggle is passed on.
        connect(box, &QCheckBox::toggled, this, [this] {
            if (!m_settingBits)
                emit bitsChanged();
        });
    }
    m_command = new QLabel(this);
    m_command->setObjectName(objectName + QStringLiteral("Command"));
    m_command->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    m_command->setTextInteractionFlags(Qt::TextSelectableByMouse);
    column->addSpacing(4);
    column->addWidget(m_command);
    m_send = new QPushButton(this);
    m_send->setObjectName(objectName + QStringLiteral("Send"));
    m_send->setAutoDefault(false);
    column->addWidget(m_send);
}

void OutputPanel::setCaptions(const std::array<QString, 8>& captions) {
    for (int k = 1; k <= 8; ++k) {
        QCheckBox* b = box(k);
        b->setText(captions[size_t(k - 1)]);
        // A blank caption still tells a screen reader which output the box is.
        b->setAccessibleName(b->text().trimmed().isEmpty() ? QStringLiteral("Output %1").arg(k)
                                                           : QString());
    }
}

void OutputPanel::setBits(const std::array<bool, 8>& bits) {
    // The rollback restores the flag on return, even after an early exit; a box whose state does
    // not change does not toggle at all.
    const QScopedValueRollback setting(m_settingBits, true);
    for (int k = 1; k <= 8; ++k)
        box(k)->setChecked(bits[size_t(k - 1)]);
}

std::array<bool, 8> OutputPanel::bits() const {
    std::array<bool, 8> out{};
    for (int k = 1; k <= 8; ++k)
        out[size_t(k - 1)] = box(k)->isChecked();
    return out;
}

void OutputPanel::showCommand(const QByteArray& command) {
    // trimmed() removes the trailing carriage return and any other surrounding whitespace.
    m_command->setText(fromBytes(command).trimmed());
}

int OutputPanel::widthForCaptions() const {
    int widest = m_send->sizeHint().width();
    for (const QCheckBox* box : m_boxes)
        widest = qMax(widest, box->sizeHint().width());
    const QMargins inner = layout()->contentsMargins();
    const QMargins frame = contentsMargins();
    // The width adds the widest size hint, the layout's 4 + 4 margins, the group box's own margins
    // and 2 px on each side: a widest hint of 100 with zero frame margins gives 112.
    return widest + inner.left() + inner.right() + frame.left() + frame.right() + 2 * 2;
}

} // namespace stelvar
