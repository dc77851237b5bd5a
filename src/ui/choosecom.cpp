/*
 * A dialog that picks the serial port name kept in the configuration. Each time the window is
 * activated, the list is refilled from the link's port names and the stored name is preselected.
 * OK stores the text shown in the box, cut to the link's maximum name length, writes the
 * configuration file and refreshes the port in the main window's title. Cancel, and OK with an
 * empty box, only close the dialog.
 */
#include "choosecom.h"

#include "bytes.h"
#include "mainwindow.h"
#include "stelvarapp.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

namespace stelvar {

TfrmChooseCOM::TfrmChooseCOM(StelvarApp& app, QWidget* parent) : QDialog(parent), m_app(app) {
    setObjectName(QStringLiteral("frmChooseCOM"));
    setWindowTitle(QStringLiteral("Choose COM"));

    ComboBoxChooseCOM = new QComboBox(this);
    ComboBoxChooseCOM->setObjectName(QStringLiteral("ComboBoxChooseCOM"));
    ComboBoxChooseCOM->setEditable(true);
    // Typing a path and pressing Enter confirms it; it is not added to the list.
    ComboBoxChooseCOM->setInsertPolicy(QComboBox::NoInsert);
    // Shown while nothing is selected or typed.
    ComboBoxChooseCOM->lineEdit()->setPlaceholderText(QStringLiteral("ComboBoxChooseCOM"));
    ComboBoxChooseCOM->setAccessibleName(QStringLiteral("Choose COM"));

    btnOK = new QPushButton(QStringLiteral("OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    connect(btnOK, &QPushButton::clicked, this, &TfrmChooseCOM::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, &TfrmChooseCOM::btnCancelClick);

    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(btnOK, QDialogButtonBox::AcceptRole);
    buttons->addButton(btnCancel, QDialogButtonBox::RejectRole);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(ComboBoxChooseCOM);
    layout->addStretch();
    layout->addWidget(buttons);
    setTabOrder(ComboBoxChooseCOM, btnOK);
    setTabOrder(btnOK, btnCancel);

    resize(320, 240);
}

bool TfrmChooseCOM::event(QEvent* event) {
    // The base class handles the event first, so the refill happens once the window is already
    // active.
    const bool handled = QDialog::event(event);
    if (event->type() == QEvent::WindowActivate)
        FormActivate();
    return handled;
}

void TfrmChooseCOM::FormActivate() {
    // Sorted as text, so COM10 comes before COM2.
    QStringList names = m_app.link().portNames();
    std::sort(names.begin(), names.end());
    ComboBoxChooseCOM->clear();
    ComboBoxChooseCOM->addItems(names);
    // The selection is cleared first, so a stored name that is not in the list leaves the box
    // empty with its placeholder; if a name appears twice, the last match wins.
    ComboBoxChooseCOM->setCurrentIndex(-1);
    const QString stored = fromBytes(m_app.Conf.ActCom);
    for (int i = 0; i < ComboBoxChooseCOM->count(); ++i)
        if (ComboBoxChooseCOM->itemText(i) == stored)
            ComboBoxChooseCOM->setCurrentIndex(i);
}

void TfrmChooseCOM::btnOKClick() {
    // The entry shown in the box: a selected one or a typed path. With none, OK changes
    // nothing, like Cancel.
    const QString choice = ComboBoxChooseCOM->currentText().trimmed();
    if (choice.isEmpty()) {
        btnCancelClick();
        return;
    }
    // The cut applies to the converted bytes, so a longer typed path is stored shortened, not
    // refused.
    m_app.Conf.ActCom = toBytes(choice).left(SerialLink::MaxPortNameLength);
    // The file is written before the title is refreshed, so the title shows the port that was
    // saved.
    ConfFileSchreiben(m_app.Conf);
    m_app.frmMain()->ShowPortInTitle();
    close();
}

void TfrmChooseCOM::btnCancelClick() {
    close();
}

} // namespace stelvar
