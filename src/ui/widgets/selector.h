#pragma once
// An up-down selector for a number (board index, heater loop, entry, channel). The number it
// selects is shown by the edit or label beside it: the selector either shows it in that edit
// (read-only) or shows nothing but its arrows. stepped comes after every arrow step, even one
// that leaves the number as it was, so the window always ends up showing what the selector
// shows; and after any other change of the number whose signal is not blocked.

#include <QSpinBox>

class QLineEdit;

namespace stelvar {

class Selector : public QSpinBox {
    Q_OBJECT
public:
    explicit Selector(QWidget* parent = nullptr);

    void showNumberIn(QLineEdit* edit);
    void arrowsOnly();
    void stepBy(int steps) override;

signals:
    void stepped(int value);

private:
    bool m_stepping = false;
};

} // namespace stelvar
