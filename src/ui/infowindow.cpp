#include "infowindow.h"

#include "pictures.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace stelvar {

TfrmInfo::TfrmInfo(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmInfo"));
    setWindowTitle(QStringLiteral("Info"));

    Image1 = new PaintedPicture(PaintedPicture::Kind::InfoBoard, this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setFixedSize(240, 82);
    Image1->setAccessibleName(QStringLiteral("Info"));

    Label1 = new QLabel(QStringLiteral("Stelvar"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    QFont large = Label1->font();
    if (large.pointSizeF() > 0)
        large.setPointSizeF(large.pointSizeF() * 2.5);
    else
        large.setPixelSize(large.pixelSize() * 5 / 2);
    large.setBold(true);
    Label1->setFont(large);

    Label2 = new QLabel(QStringLiteral("Vers:"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label3 = new QLabel(QStringLiteral("Date:"), this);
    Label3->setObjectName(QStringLiteral("Label3"));
    lblVer = new QLabel(this);
    lblVer->setObjectName(QStringLiteral("lblVer"));
    lblDate = new QLabel(this);
    lblDate->setObjectName(QStringLiteral("lblDate"));

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setAccessibleName(QStringLiteral("Info"));
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The history is read, not edited; it can still be scrolled and selected from the keyboard.
    Memo1->setReadOnly(true);
    Memo1->setTextInteractionFlags(Qt::TextSelectableByKeyboard | Qt::TextSelectableByMouse);
    Memo1->setPlainText(QStringLiteral("1.003 Added CaliControl\n"
                                       "1.002 New PID parameters for Keil\n"
                                       "1.001 Corrected handling of COM ports\n"
                                       "1.000 First release"));

    btnClose = new QPushButton(QStringLiteral("Close"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    btnClose->setDefault(true);
    connect(btnClose, &QPushButton::clicked, this, &TfrmInfo::btnCloseClick);

    auto* version = new QGridLayout;
    version->addWidget(Label2, 0, 0);
    version->addWidget(lblVer, 0, 1);
    version->addWidget(Label3, 1, 0);
    version->addWidget(lblDate, 1, 1);
    version->setColumnStretch(2, 1);

    auto* head = new QHBoxLayout;
    head->addWidget(Image1, 0, Qt::AlignTop | Qt::AlignLeft);
    auto* name = new QVBoxLayout;
    name->addWidget(Label1);
    name->addLayout(version);
    name->addStretch();
    head->addLayout(name, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnClose);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(head);
    layout->addWidget(Memo1, 1);
    layout->addLayout(buttons);
    setTabOrder(Memo1, btnClose);

    resize(466, 302);
    FormCreate();
}

void TfrmInfo::FormCreate() {
    lblVer->setText(QString::fromLatin1(Version));
    lblDate->setText(QString::fromLatin1(VerDate));
}

void TfrmInfo::btnCloseClick() {
    close();
}

} // namespace stelvar
