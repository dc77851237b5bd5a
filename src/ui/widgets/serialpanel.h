#pragma once
// The serial number and revision of the board, with the button that writes them. Each family
// keeps its own captions and revision letters.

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
    // Selects the letter; a letter the list does not hold selects nothing when clearOnUnknown,
    // else leaves the selection. False when the list does not hold it.
    bool showRevision(char revision, bool clearOnUnknown);

signals:
    // The user picked a letter in the list.
    void revisionChosen(char revision);

private:
    QLineEdit* m_serial = nullptr;
    QComboBox* m_revisions = nullptr;
    QPushButton* m_write = nullptr;
};

} // namespace stelvar
