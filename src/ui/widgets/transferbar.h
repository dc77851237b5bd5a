#pragma once
// An editor's buttons (file, transfer and close buttons, laid out by the family) and, below
// them, the status line: the progress of a running transfer (what it does, the commands done
// of all, and its Cancel button), or for a few seconds after a job how it ended, with "Undo"
// when the job replaced the whole set; beside it whether the set has changed since it was
// last written, saved, loaded or read. The status line keeps its place and size whatever it
// shows, so the buttons above never move under the pointer.

#include <QLabel>
#include <QPointer>
#include <QWidget>
#include <functional>

class QGridLayout;
class QHBoxLayout;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QTimer;

namespace stelvar {

class LinkJob;

// A one-line text that never widens its window: a text longer than the label shows elided
// (its middle, where a path is least telling), the whole of it in the tooltip.
class ElidedLabel : public QLabel {
    Q_OBJECT
public:
    explicit ElidedLabel(QWidget* parent = nullptr);
    void setFullText(const QString& text);
    QString fullText() const { return m_full; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void elide();
    QString m_full;
};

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

    // How a job ended, for a few seconds (or until the next one); with
    // undo, an "Undo" button beside it runs undo and clears the line.
    void showEndMessage(const QString& text, std::function<void()> undo = {});
    // The whole text of the end message shown now, empty when none.
    QString endMessage() const;
    // "changed since the last write" and the like; empty: nothing to compare with.
    void showChangedState(const QString& text, bool changed);

    QPushButton* cancelButton() const { return m_cancel; }
    QPushButton* undoButton() const { return m_undo; }
    QProgressBar* progressBar() const { return m_bar; }
    QLabel* progressLabel() const { return m_label; }
    QLabel* changedLabel() const { return m_changed; }
    // The status line (progress or end message, and the changed marker): a window of fixed
    // layout places it.
    QWidget* statusArea() const { return m_status; }
    // The changed marker right of the status line instead of below it, for a window whose bar
    // is wide and low.
    void placeChangedMarkerBeside();

    // How long an end message stays.
    static constexpr int EndMessageMs = 8000;

private:
    void showCount();
    void clearEndMessage();

    QGridLayout* m_grid = nullptr;
    QHBoxLayout* m_row = nullptr;
    QWidget* m_status = nullptr;
    QGridLayout* m_statusGrid = nullptr;
    QStackedWidget* m_pages = nullptr;
    QWidget* m_progressPage = nullptr;
    QWidget* m_endPage = nullptr;
    ElidedLabel* m_label = nullptr;
    QProgressBar* m_bar = nullptr;
    QPushButton* m_cancel = nullptr;
    ElidedLabel* m_endText = nullptr;
    QPushButton* m_undo = nullptr;
    QLabel* m_changed = nullptr;
    QTimer* m_endTimer = nullptr;
    std::function<void()> m_undoAction;
    QPointer<LinkJob> m_job;
    QString m_title;
};

} // namespace stelvar
