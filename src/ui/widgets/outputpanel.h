#pragma once
// Eight output check boxes (output 8 at the top) with the text of the command they make and
// the button that sends it: the "SO" outputs of every family, the "EC" and "SC" masks of
// some. The family gives the captions and decides whether its fill sets the boxes.

#include <QGroupBox>
#include <array>

class QCheckBox;
class QLabel;
class QPushButton;

namespace stelvar {

class OutputPanel : public QGroupBox {
    Q_OBJECT
public:
    // Boxes named boxPrefix + "1" ... boxPrefix + "8".
    OutputPanel(const QString& objectName, const QString& boxPrefix, QWidget* parent = nullptr);

    // captions[0] is output 1.
    void setCaptions(const std::array<QString, 8>& captions);
    // The width the panel needs to show its captions and its send button whole.
    int widthForCaptions() const;
    void setBits(const std::array<bool, 8>& bits);
    std::array<bool, 8> bits() const;
    // The command, shown without its carriage return.
    void showCommand(const QByteArray& command);

    QCheckBox* box(int output) const { return m_boxes[size_t(output - 1)]; }
    QLabel* commandLabel() const { return m_command; }
    QPushButton* sendButton() const { return m_send; }

signals:
    // The user changed a box: a click, a key, or a screen reader's toggle, which changes the
    // box without any click (a fill through setBits says nothing).
    void bitsChanged();

private:
    std::array<QCheckBox*, 8> m_boxes{};
    bool m_settingBits = false;
    QLabel* m_command = nullptr;
    QPushButton* m_send = nullptr;
};

} // namespace stelvar
