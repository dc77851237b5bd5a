#pragma once
// The shape both choosers share: a drop-down list, OK (the default button) and Cancel, the
// list filled anew each time the chooser becomes active.

#include <QDialog>

class QComboBox;
class QHBoxLayout;
class QPushButton;
class QVBoxLayout;

namespace stelvar {

class ChooserDialog : public QDialog {
    Q_OBJECT
public:
    QComboBox* list() const { return m_list; }
    QPushButton* okButton() const { return m_ok; }
    QPushButton* cancelButton() const { return m_cancel; }

protected:
    ChooserDialog(const QString& objectName, const QString& title, QWidget* parent);

    // Widgets above the list.
    void addAboveList(QWidget* widget);
    // Widgets to the right of the list, in tab order after it.
    void addBesideList(QWidget* widget);
    // The chooser became active: fill the list.
    virtual void activated() = 0;
    // OK: take the choice, then close.
    virtual void confirmed() = 0;

    bool event(QEvent* event) override;

private:
    QVBoxLayout* m_layout = nullptr;
    QHBoxLayout* m_listRow = nullptr;
    QComboBox* m_list = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
};

} // namespace stelvar
