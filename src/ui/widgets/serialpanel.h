#pragma once
// The serial number and revision of the board, with the button that writes them. Each family
// keeps its own captions and revision letters; a board that tells a letter beyond them has
// it added to the list, so that the list always shows the letter "write SN+Rev" sends.

#include <QByteArray>
#include <QGroupBox>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace stelvar {

struct SerialPanelCaptions {
    QString serialLabel;   // "SerialNr.:"
    QString revisionLabel; // "Revision"; empty with no revision list
    char lastRevision;     // the list holds "A" up to this letter; '\0': no list
};

class SerialPanel : public QGroupBox {
    Q_OBJECT
public:
    SerialPanel(const SerialPanelCaptions& captions, QWidget* parent = nullptr);

    QLineEdit* serialEdit() const { return m_serial; }
    QComboBox* revisionList() const { return m_revisions; }
    QPushButton* writeButton() const { return m_write; }

    // The serial number in the edit (left as it is when it reads so already).
    void showSerialNumber(const QByteArray& serial);
    // Selects the letter. A letter the family's list does not hold (the board told it) is
    // added to the list first, in the order of the letters. '\0' (none known) selects
    // nothing when clearOnUnknown, else leaves the selection.
    void showRevision(char revision, bool clearOnUnknown);
    // The serial number of a board has been read (another board, or the same one again): the
    // letters added for the board before leave the list.
    void forgetAddedRevisions();

signals:
    // The user picked a letter in the list.
    void revisionChosen(char revision);

private:
    void fillRevisions();

    QLineEdit* m_serial = nullptr;
    QComboBox* m_revisions = nullptr;
    QPushButton* m_write = nullptr;
    char m_lastRevision = '\0';
    QByteArray m_added; // letters beyond the family's list, as boards told them
};

} // namespace stelvar
