/*
 * Lays out the family's buttons in a grid and a row, then a status widget. In that widget a
 * QStackedWidget switches between a progress page and an end-message page, and the changed marker
 * sits below or beside it. showProgress follows a LinkJob, held through a QPointer, via its
 * progressed signal until hideProgress disconnects it. showEndMessage sets the text and an
 * optional undo callback and starts a single-shot timer that clears both. ElidedLabel keeps the
 * whole text and fits it again on every resize.
 */
#include "widgets/transferbar.h"

#include "link/linkthread.h"

#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace stelvar {
namespace {

// The changed marker's texts: the label is as wide as the widest, so that the end message
// beside it keeps its width whichever shows.
const char* const ChangedTexts[] = {
    "unchanged since the last write", "changed since the last write",
    "unchanged since the last save",  "changed since the last save",
    "unchanged since the last load",  "changed since the last load",
    "unchanged since the last read",  "changed since the last read",
};

} // namespace

ElidedLabel::ElidedLabel(QWidget* parent) : QLabel(parent) {
    // An ignored horizontal policy lets the layout give the label less width than its text asks
    // for, so a long text never widens the window.
    QSizePolicy policy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    setSizePolicy(policy);
}

void ElidedLabel::setFullText(const QString& text) {
    m_full = text;
    setToolTip(text);
    elide();
}

void ElidedLabel::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    elide();
}

void ElidedLabel::elide() {
    // Cuts the middle to fit the width inside the margins. A path wider than the label keeps its
    // start and end with an ellipsis between.
    const QString shown = fontMetrics().elidedText(m_full, Qt::ElideMiddle, contentsRect().width());
    // Skips setText when the fitted text has not changed.
    if (shown != text())
        setText(shown);
}

TransferBar::TransferBar(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("transferBar"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(3);
    m_grid = new QGridLayout;
    m_grid->setSpacing(3);
    column->addLayout(m_grid);
    m_row = new QHBoxLayout;
    m_row->setSpacing(3);
    column->addLayout(m_row);

    // The status line: a page for the progress and one for the end message, always there and
    // as high as the higher of them.
    m_status = new QWidget(this);
    m_status->setObjectName(QStringLiteral("transferStatus"));
    m_statusGrid = new QGridLayout(m_status);
    m_statusGrid->setContentsMargins(0, 0, 0, 0);
    m_statusGrid->setSpacing(1);
    m_pages = new QStackedWidget(m_status);
    m_statusGrid->addWidget(m_pages, 0, 0);
    m_statusGrid->setColumnStretch(0, 1);

    m_progressPage = new QWidget(m_pages);
    m_progressPage->setObjectName(QStringLiteral("transferProgress"));
    auto* row = new QHBoxLayout(m_progressPage);
    row->setContentsMargins(0, 0, 0, 0);
    m_label = new ElidedLabel(m_progressPage);
    m_label->setObjectName(QStringLiteral("transferProgressText"));
    m_bar = new QProgressBar(m_progressPage);
    m_bar->setObjectName(QStringLiteral("transferProgressBar"));
    m_bar->setTextVisible(false);
    m_bar->setMaximumHeight(12);
    m_cancel = new QPushButton(QStringLiteral("Cancel"), m_progressPage);
    m_cancel->setObjectName(QStringLiteral("transferCancel"));
    m_cancel->setAutoDefault(false);
    auto* text = new QVBoxLayout;
    text->setSpacing(1);
    text->addWidget(m_label);
    text->addWidget(m_bar);
    row->addLayout(text, 1);
    row->addWidget(m_cancel);
    m_pages->addWidget(m_progressPage);

    m_endPage = new QWidget(m_pages);
    m_endPage->setObjectName(QStringLiteral("transferEnd"));
    auto* endRow = new QHBoxLayout(m_endPage);
    endRow->setContentsMargins(0, 0, 0, 0);
    m_endText = new ElidedLabel(m_endPage);
    m_endText->setObjectName(QStringLiteral("transferEndText"));
    m_undo = new QPushButton(QStringLiteral("Undo"), m_endPage);
    m_undo->setObjectName(QStringLiteral("transferUndo"));
    m_undo->setAutoDefault(false);
    m_undo->setToolTip(QStringLiteral("Brings back the parameter set as it was before (Ctrl+Z)"));
    QSizePolicy keepPlace = m_undo->sizePolicy();
    // Undo keeps its room while hidden, so the end text keeps its width when Undo appears or goes.
    keepPlace.setRetainSizeWhenHidden(true);
    m_undo->setSizePolicy(keepPlace);
    m_undo->hide();
    endRow->addWidget(m_endText, 1);
    endRow->addWidget(m_undo);
    m_pages->addWidget(m_endPage);
    // The end page is in front from the start, so with no job the line shows an empty end message
    // rather than a progress bar.
    m_pages->setCurrentWidget(m_endPage);

    m_changed = new QLabel(m_status);
    m_changed->setObjectName(QStringLiteral("changedMarker"));
    m_changed->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    int widest = 0;
    for (const char* t : ChangedTexts)
        widest = qMax(widest, m_changed->fontMetrics().horizontalAdvance(QLatin1String(t)));
    // The width comes from the widest of all marker texts, plus the margin on both sides and 2
    // pixels to spare. This keeps the width fixed whichever text shows.
    m_changed->setMinimumWidth(widest + 2 * m_changed->margin() + 2);
    // Its line is kept while there is nothing to say.
    m_changed->setMinimumHeight(m_changed->fontMetrics().height());
    // Below the status line: beside it, it would widen the narrow button columns.
    m_statusGrid->addWidget(m_changed, 1, 0);
    column->addWidget(m_status);

    m_endTimer = new QTimer(this);
    m_endTimer->setSingleShot(true);
    // The single-shot timer ends an end message after EndMessageMs.
    connect(m_endTimer, &QTimer::timeout, this, &TransferBar::clearEndMessage);

    // m_job is a QPointer, so a job already destroyed is not touched. Cancel stays disabled until
    // the next showProgress enables it.
    connect(m_cancel, &QPushButton::clicked, this, [this] {
        if (m_job)
            m_job->cancel();
        m_cancel->setEnabled(false);
    });
    connect(m_undo, &QPushButton::clicked, this, [this] {
        // The callback is taken out before clearEndMessage resets m_undoAction, so it still runs,
        // and it runs after the line is cleared.
        const std::function<void()> undo = std::exchange(m_undoAction, {});
        clearEndMessage();
        if (undo)
            undo();
    });
}

void TransferBar::placeChangedMarkerBeside() {
    // Moves the marker from row 1 to row 0, column 1, beside the pages.
    m_statusGrid->removeWidget(m_changed);
    m_statusGrid->addWidget(m_changed, 0, 1);
}

QPushButton* TransferBar::addButton(const char* objectName, int row, int column) {
    auto* button = new QPushButton(this);
    button->setObjectName(QLatin1String(objectName));
    button->setAutoDefault(false);
    m_grid->addWidget(button, row, column);
    return button;
}

QPushButton* TransferBar::addRowButton(const char* objectName, const QString& caption) {
    auto* button = new QPushButton(caption, this);
    button->setObjectName(QLatin1String(objectName));
    button->setAutoDefault(false);
    m_row->addWidget(button);
    return button;
}

void TransferBar::showProgress(const QString& title, LinkJob* job) {
    // Stops any pending end message and its timer before the new transfer shows.
    clearEndMessage();
    m_job = job;
    m_title = title;
    // The floor of 1 keeps the range non-empty; a job with total 0 gets the range 0..1.
    m_bar->setRange(0, qMax(job->total(), 1));
    m_bar->setValue(0);
    m_cancel->setEnabled(true);
    showCount();
    // hideProgress removes every connection from the job to this bar.
    connect(job, &LinkJob::progressed, this, &TransferBar::showCount);
    m_pages->setCurrentWidget(m_progressPage);
}

void TransferBar::hideProgress() {
    if (m_job)
        disconnect(m_job, nullptr, this, nullptr);
    m_job = nullptr;
    // Any end message set while the job ran becomes visible here.
    m_pages->setCurrentWidget(m_endPage);
}

void TransferBar::showEndMessage(const QString& text, std::function<void()> undo) {
    m_endText->setFullText(text);
    m_undoAction = std::move(undo);
    m_undo->setVisible(bool(m_undoAction));
    // While a job runs the progress page stays in front. The timer still starts now, so the
    // message's seconds count from this call.
    if (!m_job)
        m_pages->setCurrentWidget(m_endPage);
    // start restarts a running timer, so each new message gets the full time.
    m_endTimer->start(EndMessageMs);
}

QString TransferBar::endMessage() const {
    return m_endText->fullText();
}

void TransferBar::clearEndMessage() {
    m_endTimer->stop();
    m_endText->setFullText({});
    m_undoAction = {};
    // The button is hidden but keeps its place, through the size policy set in the constructor.
    m_undo->hide();
}

void TransferBar::showChangedState(const QString& text, bool changed) {
    m_changed->setText(text);
    // A changed set stands out in the colour of the "Default" marker; an unchanged one is told
    // quietly.
    QPalette palette = m_changed->palette();
    palette.setColor(QPalette::WindowText,
                     changed ? QColor(0x80, 0, 0) : palette.color(QPalette::PlaceholderText));
    m_changed->setPalette(palette);
}

void TransferBar::showCount() {
    // Returns when the job is gone or was never set, for instance on a late progressed signal.
    if (!m_job)
        return;
    const int total = qMax(m_job->total(), 1);
    // With total 0 the text reads "0 of 1 commands". A done count above total is cut to total, so
    // the bar never passes its maximum.
    const int done = qMin(m_job->done(), total);
    m_label->setFullText(QStringLiteral("%1: %2 of %3 commands").arg(m_title).arg(done).arg(total));
    m_bar->setValue(done);
}

} // namespace stelvar
