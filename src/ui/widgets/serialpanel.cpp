#include "widgets/serialpanel.h"

#include "bytes.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace stelvar {

SerialPanel::SerialPanel(const SerialPanelCaptions& captions, QWidget* parent) : QGroupBox(parent) {
    setObjectName(QStringLiteral("serialPanel"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(6, 3, 6, 3);
    m_serial = new QLineEdit(this);
    m_serial->setObjectName(QStringLiteral("serialNumberEdit"));
    m_serial->setFixedWidth(70);
    auto* serialLabel = new QLabel(captions.serialLabel, this);
    serialLabel->setObjectName(QStringLiteral("serialNumberLabel"));
    serialLabel->setBuddy(m_serial);
    row->addWidget(serialLabel);
    row->addWidget(m_serial);
    if (captions.lastRevision) {
        m_revisions = new QComboBox(this);
        m_revisions->setObjectName(QStringLiteral("revisionList"));
        for (char c = 'A'; c <= captions.lastRevision; ++c)
            m_revisions->addItem(QString(QLatin1Char(c)));
        auto* revisionLabel = new QLabel(captions.revisionLabel, this);
        revisionLabel->setBuddy(m_revisions);
        row->addSpacing(8);
        row->addWidget(revisionLabel);
        row->addWidget(m_revisions);
        connect(m_revisions, &QComboBox::activated, this, [this](int index) {
            const QString item = m_revisions->itemText(index);
            if (!item.isEmpty())
                emit revisionChosen(item.at(0).toLatin1());
        });
    }
    m_write = new QPushButton(this);
    m_write->setObjectName(QStringLiteral("serialWriteButton"));
    m_write->setAutoDefault(false);
    row->addSpacing(8);
    row->addWidget(m_write);
    row->addStretch();
}

void SerialPanel::showSerialNumber(const QByteArray& serial) {
    const QString text = fromBytes(serial);
    if (m_serial->text() != text)
        m_serial->setText(text);
}

bool SerialPanel::showRevision(char revision, bool clearOnUnknown) {
    if (!m_revisions)
        return false;
    const int index = m_revisions->findText(QString(QLatin1Char(revision)));
    if (index >= 0 || clearOnUnknown)
        m_revisions->setCurrentIndex(index);
    return index >= 0;
}

} // namespace stelvar
