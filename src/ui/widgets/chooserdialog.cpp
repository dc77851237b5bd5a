/*
 * Builds a drop-down chooser dialog with OK and Cancel, and leaves to subclasses the filling of
 * the list and the taking of the choice. The list sits in a horizontal row inside a vertical
 * layout, so subclasses can insert widgets above it or beside it. Each time the window is
 * activated, event() calls activated(). OK calls confirmed() and then closes.
 */
#include "widgets/chooserdialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace stelvar {

ChooserDialog::ChooserDialog(const QString& objectName, const QString& title, QWidget* parent)
    : QDialog(parent) {
    setObjectName(objectName);
    setWindowTitle(title);
    m_list = new QComboBox(this);
    m_list->setObjectName(QStringLiteral("list"));
    m_list->setAccessibleName(title);
    m_ok = new QPushButton(QStringLiteral("OK"), this);
    m_ok->setObjectName(QStringLiteral("okButton"));
    m_ok->setDefault(true);
    m_cancel = new QPushButton(QStringLiteral("Cancel"), this);
    m_cancel->setObjectName(QStringLiteral("cancelButton"));
    // confirmed() runs before close(), so the subclass still reads the list's choice while the
    // dialog is open.
    connect(m_ok, &QPushButton::clicked, this, [this] {
        confirmed();
        close();
    });
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::close);

    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(m_ok, QDialogButtonBox::AcceptRole);
    buttons->addButton(m_cancel, QDialogButtonBox::RejectRole);
    m_layout = new QVBoxLayout(this);
    m_listRow = new QHBoxLayout;
    m_listRow->addWidget(m_list, 1);
    m_layout->addLayout(m_listRow);
    m_layout->addStretch();
    m_layout->addWidget(buttons);
    setTabOrder(m_list, m_ok);
    setTabOrder(m_ok, m_cancel);
}

void ChooserDialog::addAboveList(QWidget* widget) {
    // Inserting at the list row's current index puts each added widget directly above the list, so
    // several calls stack in the order they are made.
    m_layout->insertWidget(m_layout->indexOf(m_listRow), widget);
}

void ChooserDialog::addBesideList(QWidget* widget) {
    // The row's last widget is the list or the widget added beside it before, so tab order chains
    // list, each added widget in turn, then OK.
    QWidget* before = m_listRow->itemAt(m_listRow->count() - 1)->widget();
    m_listRow->addWidget(widget);
    setTabOrder(before, widget);
    setTabOrder(widget, m_ok);
}

bool ChooserDialog::event(QEvent* event) {
    // The base class handles the event first; then every WindowActivate refills the list, and the
    // base's result is returned unchanged.
    const bool handled = QDialog::event(event);
    if (event->type() == QEvent::WindowActivate)
        activated();
    return handled;
}

} // namespace stelvar
