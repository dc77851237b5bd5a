/*
 * A group box with a serial number edit, an optional revision list and a write button. The list
 * exists only when the captions give a last revision. It holds the letters from A up to that
 * revision, plus the letters in m_added: revisions that showRevision met outside that range, kept
 * until forgetAddedRevisions. fillRevisions rebuilds the list with its signals blocked, and
 * revisionChosen comes only from the combo's activated signal, which a user's choice emits.
 */
#include "widgets/serialpanel.h"

#include "bytes.h"
#include "link/boardmemory.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <algorithm>

namespace stelvar {

SerialPanel::SerialPanel(const SerialPanelCaptions& captions, QWidget* parent)
    : QGroupBox(parent), m_lastRevision(captions.lastRevision) {
    setObjectName(QStringLiteral("serialPanel"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(6, 3, 6, 3);
    m_serial = new QLineEdit(this);
    m_serial->setObjectName(QStringLiteral("serialNumberEdit"));
    // The board stores five characters; a longer number would be cut on its way.
    m_serial->setMaxLength(SerialNumberLength);
    m_serial->setFixedWidth(70);
    auto* serialLabel = new QLabel(captions.serialLabel, this);
    serialLabel->setObjectName(QStringLiteral("serialNumberLabel"));
    serialLabel->setBuddy(m_serial);
    row->addWidget(serialLabel);
    row->addWidget(m_serial);
    if (captions.lastRevision) {
        m_revisions = new QComboBox(this);
        m_revisions->setObjectName(QStringLiteral("revisionList"));
        fillRevisions();
        auto* revisionLabel = new QLabel(captions.revisionLabel, this);
        revisionLabel->setBuddy(m_revisions);
        row->addSpacing(8);
        row->addWidget(revisionLabel);
        row->addWidget(m_revisions);
        connect(m_revisions, &QComboBox::activated, this, [this](int index) {
            const QString item = m_revisions->itemText(index);
            // The first character of the chosen item is the revision letter that is emitted.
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
    // The text is set only when it differs, which keeps the cursor of a user who is editing it.
    if (m_serial->text() != text)
        m_serial->setText(text);
}

void SerialPanel::fillRevisions() {
    QByteArray letters;
    // With lastRevision 'C' this gives A, B, C; an added 'F' is appended and sorting yields A, B,
    // C, F.
    for (char c = 'A'; c <= m_lastRevision; ++c)
        letters += c;
    letters += m_added;
    std::sort(letters.begin(), letters.end());
    // Signals are blocked so that clearing and refilling the list emits none of the combo's change
    // signals.
    const QSignalBlocker quiet(m_revisions);
    const QString selected = m_revisions->currentText();
    m_revisions->clear();
    for (const char c : std::as_const(letters))
        m_revisions->addItem(QString(QLatin1Char(c)));
    // The earlier choice is looked up by its text; if it is gone, findText gives -1 and the list
    // shows no selection.
    m_revisions->setCurrentIndex(m_revisions->findText(selected));
}

void SerialPanel::showRevision(char revision, bool clearOnUnknown) {
    if (!m_revisions)
        return;
    const QString letter{QLatin1Char(revision)};
    // A letter outside the list, such as 'F' when the last revision is 'C', is added so the list
    // can show what the board reports.
    if (revision != '\0' && m_revisions->findText(letter) < 0) {
        m_added += revision;
        fillRevisions();
    }
    // A revision of '\0' gives index -1, which is applied only with clearOnUnknown; otherwise the
    // current choice stays.
    const int index = revision == '\0' ? -1 : m_revisions->findText(letter);
    if (index >= 0 || clearOnUnknown)
        m_revisions->setCurrentIndex(index);
}

void SerialPanel::forgetAddedRevisions() {
    // Without a list or any added letters there is nothing to do; otherwise the list shrinks back
    // to A through the last revision.
    if (!m_revisions || m_added.isEmpty())
        return;
    m_added.clear();
    fillRevisions();
}

} // namespace stelvar
