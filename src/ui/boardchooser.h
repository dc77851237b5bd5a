#pragma once
// The board chooser: the defined catalog lines in address order after "--- None ---". A
// selection is kept in the settings; OK writes them and opens the editor of the board's
// family.

#include "widgets/chooserdialog.h"

class QLabel;

namespace stelvar {

class StelvarApp;

class BoardChooser : public ChooserDialog {
    Q_OBJECT
public:
    BoardChooser(StelvarApp& app, QWidget* parent);

    void fill();
    // Chooses the catalog line in the list and confirms it, as the user choosing it and
    // pressing OK: the settings are written and the board's editor opens. A line the list
    // does not hold chooses nothing.
    void chooseAndConfirm(const QByteArray& line);

protected:
    void activated() override { fill(); }
    void confirmed() override;

private:
    void lineChosen(int index);

    StelvarApp& m_app;
    QLabel* m_chosenLine = nullptr;
};

} // namespace stelvar
