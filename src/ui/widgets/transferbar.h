#pragma once
// An editor's buttons (file, transfer and close buttons, laid out by the family) and, below
// them, the progress of a running transfer: what it does, the commands done of all, and its
// Cancel button. The strip keeps its place when idle, so the window does not jump.

#include <QPointer>
#include <QWidget>

class QGridLayout;
class QHBoxLayout;
class QLabel;
class QProgressBar;
class QPushButton;

namespace stelvar {

class LinkJob;

class TransferBar : public QWidget {
    Q_OBJECT
public:
    explicit TransferBar(QWidget* parent = nullptr);

    // A button in the bar's grid; the family sets its caption.
    QPushButton* addButton(const char* objectName, int row, int column);
    // A button in the row below the grid, the same in every editor.
    QPushButton* addRowButton(const char* objectName, const QString& caption);

    // Shows the progress of the job (updated as it reports) until hideProgress.
    void showProgress(const QString& title, LinkJob* job);
    void hideProgress();

    QPushButton* cancelButton() const { return m_cancel; }
    QProgressBar* progressBar() const { return m_bar; }
    QLabel* progressLabel() const { return m_label; }

private:
    void showCount();

    QGridLayout* m_grid = nullptr;
    QHBoxLayout* m_row = nullptr;
    QWidget* m_strip = nullptr;
    QLabel* m_label = nullptr;
    QProgressBar* m_bar = nullptr;
    QPushButton* m_cancel = nullptr;
    QPointer<LinkJob> m_job;
    QString m_title;
};

} // namespace stelvar
