#include "vaskmodul.h"

#include "bytes.h"
#include "shell/catalog.h"
#include "stelvarapp.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace stelvar {

TfrmVaskModul::TfrmVaskModul(StelvarApp& app, QWidget* parent) : QDialog(parent), m_app(app) {
    setObjectName(QStringLiteral("frmVaskModul"));
    setWindowTitle(QStringLiteral("VaskModul"));

    lblName = new QLabel(this);
    lblName->setObjectName(QStringLiteral("lblName"));
    ComBox1 = new QComboBox(this);
    ComBox1->setObjectName(QStringLiteral("ComBox1"));
    ComBox1->setAccessibleName(QStringLiteral("VaskModul"));
    // Only a choice of the user is taken into Conf, not the selection Fuellen makes.
    connect(ComBox1, &QComboBox::activated, this, &TfrmVaskModul::ComBox1Change);

    // Fuellen sets the captions again each time; these size the buttons from the start.
    btnOK = new QPushButton(QStringLiteral("OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    btnCancle = new QPushButton(QStringLiteral("Cancel"), this);
    btnCancle->setObjectName(QStringLiteral("btnCancle"));
    connect(btnOK, &QPushButton::clicked, this, &TfrmVaskModul::btnOKClick);
    connect(btnCancle, &QPushButton::clicked, this, &TfrmVaskModul::btnCancleClick);

    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(btnOK, QDialogButtonBox::AcceptRole);
    buttons->addButton(btnCancle, QDialogButtonBox::RejectRole);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblName);
    layout->addWidget(ComBox1);
    layout->addStretch();
    layout->addWidget(buttons);
    setTabOrder(ComBox1, btnOK);
    setTabOrder(btnOK, btnCancle);

    resize(368, 179);
    FormCreate();
}

void TfrmVaskModul::FormCreate() {
    ModulName(); // ModulNameFuellen: the catalog exists from now on
}

bool TfrmVaskModul::event(QEvent* event) {
    const bool handled = QDialog::event(event);
    if (event->type() == QEvent::WindowActivate)
        FormActivate();
    return handled;
}

void TfrmVaskModul::FormActivate() {
    Fuellen();
}

void TfrmVaskModul::Fuellen() {
    btnOK->setText(QStringLiteral("OK"));
    btnCancle->setText(QStringLiteral("Cancel"));
    lblName->setText(fromBytes(m_app.Conf.AktVaskModulName));
    ComBox1->clear();
    for (const QByteArray& entry : ChooserEntries())
        ComBox1->addItem(fromBytes(entry));
    // An index outside the list selects nothing.
    ComBox1->setCurrentIndex(m_app.Conf.AktVaskModul >= 0 &&
                                     m_app.Conf.AktVaskModul < ComBox1->count()
                                 ? m_app.Conf.AktVaskModul
                                 : -1);
}

void TfrmVaskModul::ComBox1Change(int index) {
    if (index < 0)
        return;
    const QByteArray line = toBytes(ComBox1->itemText(index));
    m_app.Conf.AktVaskModul = index;
    // The stored line is the catalog's line of the number in front; "--- None ---" has no
    // number and is stored as it is, which OK then treats as no board.
    bool isNumber = false;
    const int n = line.left(3).toInt(&isNumber);
    m_app.Conf.AktVaskModulName = isNumber && n >= 0 && n < CatalogSize ? ModulName().at(n) : line;
    Fuellen();
}

void TfrmVaskModul::btnOKClick() {
    const Dispatch dispatch = DispatchForLine(m_app.Conf.AktVaskModulName);
    ConfFileSchreiben(m_app.Conf);
    m_app.openEditor(dispatch);
    close();
}

void TfrmVaskModul::btnCancleClick() {
    close();
}

} // namespace stelvar
