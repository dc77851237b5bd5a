#include "boardchooser.h"

#include "bytes.h"
#include "catalog.h"
#include "link/encodings.h"
#include "stelvarapp.h"
#include "widgets/userdialogs.h"

#include <QComboBox>
#include <QLabel>

namespace stelvar {

BoardChooser::BoardChooser(StelvarApp& app, QWidget* parent)
    : ChooserDialog(QStringLiteral("boardChooser"), QStringLiteral("VaskModul"), parent),
      m_app(app) {
    m_chosenLine = new QLabel(this);
    m_chosenLine->setObjectName(QStringLiteral("chosenLine"));
    addAboveList(m_chosenLine);
    // Only a choice of the user is taken into the settings, not the selection fill makes.
    connect(list(), &QComboBox::activated, this, &BoardChooser::lineChosen);
    resize(368, 179);
    catalogLines(); // the catalog exists from now on
}

void BoardChooser::fill() {
    m_chosenLine->setText(fromBytes(m_app.settings.boardLine));
    list()->clear();
    for (const QByteArray& entry : chooserEntries())
        list()->addItem(fromBytes(entry));
    // An index outside the list selects nothing.
    const int index = m_app.settings.boardListIndex;
    list()->setCurrentIndex(index >= 0 && index < list()->count() ? index : -1);
}

void BoardChooser::lineChosen(int index) {
    if (index < 0)
        return;
    const QByteArray line = toBytes(list()->itemText(index));
    m_app.settings.boardListIndex = index;
    // The stored line is the catalog's line of the number in front; "--- None ---" has no
    // number and is stored as it is, which OK then treats as no board.
    const std::optional<int> n = leadingNumber(line);
    m_app.settings.boardLine = n && *n >= 0 && *n < CatalogSize ? catalogLines().at(*n) : line;
    fill();
}

void BoardChooser::chooseAndConfirm(const QByteArray& line) {
    fill();
    const int index = list()->findText(fromBytes(line));
    if (index < 0)
        return;
    list()->setCurrentIndex(index);
    lineChosen(index);
    confirmed();
}

void BoardChooser::confirmed() {
    const BoardRef board = boardForLine(m_app.settings.boardLine);
    showOutcome(writeSettingsFile(m_app.settings));
    m_app.openEditor(board);
}

} // namespace stelvar
