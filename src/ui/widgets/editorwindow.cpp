#include "widgets/editorwindow.h"

#include "bytes.h"
#include "families.h"
#include "folders.h"
#include "link/boardmemory.h"
#include "link/seriallink.h"
#include "stelvarapp.h"
#include "widgets/comparewindow.h"
#include "widgets/historywindow.h"
#include "widgets/traceview.h"
#include "widgets/transferbar.h"
#include "widgets/userdialogs.h"
#include "widgets/widgetdialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QPushButton>
#include <QSet>
#include <QSettings>
#include <QShortcut>

namespace stelvar {
namespace {

constexpr char InputTakerName[] = "stelvarInputTaker";

class InputTaker final : public QObject {
public:
    InputTaker(QWidget* edit, TakeInputOn when, std::function<void()> take)
        : QObject(edit), m_when(when), m_take(std::move(take)) {
        setObjectName(QLatin1String(InputTakerName));
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
        case QEvent::FocusIn:
            m_pressed.clear();
            break;
        case QEvent::FocusOut: {
            if (m_when == TakeInputOn::OtherKey)
                break;
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            // A drop-down or context menu, or one of our own message boxes, takes the focus
            // only for a moment; the user has not left the edit.
            if (reason == Qt::PopupFocusReason)
                break;
            if (reason == Qt::ActiveWindowFocusReason && modalDialogDepth() > 0)
                break;
            // The focus widget is already the new one when the old one hears of it.
            const auto* edit = static_cast<QWidget*>(watched);
            if (edit->isAncestorOf(QApplication::focusWidget()))
                break;
            m_take();
            break;
        }
        case QEvent::KeyPress: {
            const auto* key = static_cast<QKeyEvent*>(event);
            if (!key->isAutoRepeat())
                m_pressed.insert(key->key());
            break;
        }
        case QEvent::KeyRelease: {
            const auto* key = static_cast<QKeyEvent*>(event);
            // A release without its press belongs to a key pressed elsewhere: the Enter that
            // closed a message box is released in the edit that has the focus afterwards,
            // and taking it there could bring up the same message again, without end.
            if (key->isAutoRepeat() || !m_pressed.remove(key->key()))
                break;
            const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
            const bool tab = key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab;
            if (m_when == TakeInputOn::OtherKey
                    ? !enter
                    : enter || (m_when == TakeInputOn::LeaveEnterOrTab && tab))
                m_take();
            break;
        }
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    TakeInputOn m_when;
    std::function<void()> m_take;
    QSet<int> m_pressed; // keys pressed here since the widget got the focus
};

} // namespace

EditorWindow::EditorWindow(StelvarApp& app, const FamilyDescriptor& family, QWidget* parent)
    : QWidget(parent), m_app(app), m_family(family),
      m_exchange(std::make_shared<Exchange>(app.linkThread().link(), *family.profile)) {
    m_board.family = family.family;
    connect(&app.linkThread(), &LinkThread::busyChanged, this, &EditorWindow::setBusy);
    // In an edit, Ctrl+Z undoes its typing first, as everywhere.
    auto* undoKey = new QShortcut(QKeySequence::Undo, this);
    connect(undoKey, &QShortcut::activated, this, &EditorWindow::undo);
}

EditorWindow::~EditorWindow() {
    detachFromWidgets();
    if (m_app.portOwner() == this)
        m_app.setPortOwner(nullptr);
    // Jobs still queued or running stop before their next command and show nothing; they
    // keep the exchange alive until they have ended.
    for (LinkJob* job : m_app.linkThread().findChildren<LinkJob*>())
        if (job->property("editor").value<QObject*>() == this)
            job->abandon();
}

void EditorWindow::handOver(const BoardRef& board) {
    m_board = board;
    m_freshPending = true;
    // Shown again while it is the active window already, it hears of no activation. While
    // the link is busy the new board waits for it (and no button comes back before).
    if (isActiveWindow()) {
        if (m_app.linkThread().busy())
            m_activationWaiting = true;
        else
            QMetaObject::invokeMethod(this, &EditorWindow::windowActivated, Qt::QueuedConnection);
    }
}

void EditorWindow::takeAddressFromSettings() {
    m_exchange->setAddressFromLine(m_app.settings.boardLine);
}

bool EditorWindow::event(QEvent* event) {
    const bool handled = QWidget::event(event);
    if (event->type() == QEvent::WindowActivate)
        windowActivated();
    else if (event->type() == QEvent::WindowDeactivate)
        windowDeactivated();
    return handled;
}

void EditorWindow::closeEvent(QCloseEvent* event) {
    // Closing the window ends its transfer: it stops before its next command and shows
    // nothing more; the port closes once it has ended.
    if (m_transfer)
        m_transfer->abandon();
    QWidget::closeEvent(event);
}

void EditorWindow::windowActivated() {
    // The user is here (again): a port due to close at the end of a job stays open.
    m_closeAfterJobs = false;
    // Still holding the port: the user never left, this is the return from one of our own
    // dialogs. Nothing to do, unless the board chooser has handed a board over meanwhile.
    if (m_app.portOwner() == this && !m_freshPending)
        return;
    // The link is busy (a transfer of any editor, or this editor's activation when a board
    // was handed over meanwhile): the sequence runs once it is idle.
    if (m_app.linkThread().busy()) {
        m_activationWaiting = true;
        return;
    }
    runActivation();
}

void EditorWindow::windowDeactivated() {
    // Our message boxes and file dialogs count themselves while they run: the window going
    // behind one of them is not left.
    if (modalDialogDepth() > 0)
        return;
    m_activationWaiting = false;
    // The edit with the focus hears of the leaving after the window does, and takes its text
    // then: the port's closing waits until that has happened.
    QMetaObject::invokeMethod(this, &EditorWindow::left, Qt::QueuedConnection);
}

void EditorWindow::left() {
    // Back already: the port stays.
    if (isActiveWindow() || modalDialogDepth() > 0)
        return;
    // The port goes only when the jobs under way have ended.
    if (m_jobs > 0) {
        m_closeAfterJobs = true;
        return;
    }
    queueClosePort();
}

void EditorWindow::queueClosePort() {
    // Another editor's activation may have taken the port over already.
    if (m_app.portOwner() != this)
        return;
    m_app.setPortOwner(nullptr);
    startJob(
        [](Exchange& ex) {
            ex.portOpen = ex.link().close();
            return Outcome::success();
        },
        0);
}

void EditorWindow::runActivation() {
    m_activationWaiting = false;
    const bool fresh = std::exchange(m_freshPending, false);
    if (fresh) {
        // Another board (or the first): what was written, saved or undone belongs to the set
        // of the one before.
        m_baseline.reset();
        m_undoSteps.clear();
        m_boardIdentity.reset();
    }
    m_app.setPortOwner(this);
    beginActivation(fresh);

    // On the link: open the port, read the serial number and revision.
    struct Read {
        SerialNumberRead serial;
        char revision = '\0';
    };
    auto read = std::make_shared<Read>();
    read->revision = revisionBeforeRead();
    const QByteArray port = m_app.settings.portName;
    LinkJob* job = startJob(
        [port, read](Exchange& ex) {
            ex.portOpen = ex.link().open(port);
            // A port that did not open (or none chosen) has been told: the serial number's
            // read would only fail after it with a message of its own.
            if (!ex.link().isOpen()) {
                read->serial = {QByteArray(SerialNumberLength, '-'), Outcome::failure({})};
                return read->serial.outcome;
            }
            read->serial = readSerialNumber(ex, read->revision);
            return read->serial.outcome;
        },
        0);
    connect(job, &LinkJob::finished, this, [this, job, read](const Outcome& outcome) {
        if (job->isAbandoned())
            return;
        showOutcome(outcome);
        takeSerialNumberRead(read->serial, read->revision);
        emit activationEnded();
    });
}

LinkJob* EditorWindow::startJob(Work work, int commands) {
    std::shared_ptr<Exchange> ex = m_exchange;
    LinkJob* job = m_app.linkThread().start(
        [ex, work = std::move(work)](SerialLink&) {
            ex->beginJob();
            return work(*ex);
        },
        commands);
    job->setProperty("editor", QVariant::fromValue<QObject*>(this));
    ++m_jobs;
    connect(job, &LinkJob::progressed, this, [this, job] {
        const QStringList lines = job->takeTraceLines();
        // The service history keeps the whole trace of a write, whatever the view keeps.
        if (job == m_transfer && m_pendingWrite) {
            const QTime now = QTime::currentTime();
            for (const QString& line : lines)
                m_transferTrace.append({now, line});
        }
        if (m_trace)
            m_trace->appendLines(lines);
    });
    connect(job, &LinkJob::finished, this, &EditorWindow::jobFinished);
    return job;
}

void EditorWindow::jobFinished() {
    --m_jobs;
    if (m_jobs == 0 && std::exchange(m_closeAfterJobs, false))
        queueClosePort();
}

LinkJob* EditorWindow::runTransfer(const Transfer& transfer, Work work, Done done) {
    // One transfer at a time in the whole program; its buttons are disabled meanwhile.
    if (m_app.linkThread().busy())
        return nullptr;
    m_pendingWrite.reset();
    m_transferTrace.clear();
    LinkJob* job = startJob(std::move(work), transfer.commands);
    m_transfer = job;
    if (m_transferBar)
        m_transferBar->showProgress(transfer.title, job);
    QElapsedTimer clock;
    clock.start();
    connect(
        job, &LinkJob::finished, this,
        [this, job, transfer, clock, done = std::move(done)](const Outcome& outcome) {
            const qint64 elapsed = clock.elapsed();
            m_transfer = nullptr;
            if (m_transferBar)
                m_transferBar->hideProgress();
            // A write is recorded however it ended, also when the window went away.
            // It keeps the message the user is told of its end (a cancel's, or the
            // lost port's said on the way).
            std::optional<PendingWrite> write = std::exchange(m_pendingWrite, {});
            if (write)
                recordWrite(write->record, write->image, outcome,
                            recordedMessage(outcome, transfer.cancelledText, job->reportedTexts()));
            if (job->isAbandoned())
                return;
            // The set written is the board's now; what the user changed meanwhile shows
            // as changed.
            if (write && outcome.ok() && transfer.kind == TransferKind::Write)
                takeAsBaseline(write->image, "write");
            if (write && outcome.ok() && write->record.kind == WriteKind::SerialNumber)
                m_boardIdentity = BoardIdentity{write->record.serialNumber, write->record.revision};
            if (outcome.wasCancelled()) {
                if (!transfer.cancelledText.isEmpty())
                    showMessage(infoMessage(transfer.cancelledText));
            } else {
                showOutcome(outcome);
            }
            if (done)
                done(outcome);
            if (outcome.ok() && transfer.kind == TransferKind::Read)
                takeAsBaseline(parameterImage(), "read");
            showTransferEnd(transfer, job, outcome, elapsed);
            emit transferEnded(outcome);
        });
    return job;
}

LinkJob* EditorWindow::runWrite(WriteKind kind, const Transfer& transfer, Work work, Done done,
                                int testSet) {
    // What is written is what the editor holds now: taken before the job can change anything.
    PendingWrite write;
    const BoardRef board = currentBoard();
    write.image = parameterImage();
    HistoryRecord& r = write.record;
    r.port = fromBytes(m_app.settings.portName);
    r.address = board.address;
    // A write of the serial number names the board by the new one; any other write by the
    // one the board told, where it told one.
    if (kind == WriteKind::SerialNumber || !m_boardIdentity) {
        r.serialNumber = boardSerialNumber();
        r.revision = boardRevision();
    } else {
        r.serialNumber = m_boardIdentity->serialNumber;
        r.revision = m_boardIdentity->revision;
    }
    r.family = QLatin1String(m_family.name);
    r.boardType = board.boardType;
    r.boardIndex = testSet;
    r.kind = kind;
    r.imageSuffix = QLatin1String(m_family.file->suffix);
    Transfer told = transfer;
    told.kind = kind == WriteKind::Full           ? TransferKind::Write
                : kind == WriteKind::Test         ? TransferKind::TestWrite
                : kind == WriteKind::SerialNumber ? TransferKind::SerialNumberWrite
                                                  : transfer.kind;
    LinkJob* job = runTransfer(told, std::move(work), std::move(done));
    if (job)
        m_pendingWrite = std::move(write);
    return job;
}

void EditorWindow::takeSerialNumberRead(const SerialNumberRead& read, char revision) {
    serialNumberRead(read.serial, revision);
    if (read.outcome.ok())
        m_boardIdentity = BoardIdentity{boardSerialNumber(), boardRevision()};
    else
        m_boardIdentity.reset();
}

void EditorWindow::recordWrite(const HistoryRecord& pending, const QByteArray& image,
                               const Outcome& outcome, const QString& message) {
    HistoryRecord record = pending;
    record.time = QDateTime::currentDateTime();
    record.status = outcome.status;
    record.message = message;
    const QByteArray trace = traceFileText(std::exchange(m_transferTrace, {}));
    QString error;
    if (writeHistoryRecord(record, image, trace, &error))
        return;
    // The write itself is done; a history that cannot be kept is told once, not at every
    // write.
    static bool told = false;
    if (!std::exchange(told, true))
        showMessage(errorMessage(QStringLiteral("The service history cannot be written (%1): %2")
                                     .arg(QDir::toNativeSeparators(historyRoot()), error)));
}

BoardRef EditorWindow::currentBoard() const {
    BoardRef board = m_board;
    board.family = m_family.family;
    board.address = m_exchange->address();
    return board;
}

LinkJob*
EditorWindow::readParameterImage(std::function<void(const Outcome&, const QByteArray&)> done) {
    if (!m_family.read)
        return nullptr;
    const BoardRef board = currentBoard();
    auto image = std::make_shared<QByteArray>(parameterImage());
    return runTransfer(
        {QStringLiteral("Read from controller"),
         m_family.readCommands ? m_family.readCommands(board) : 0,
         QStringLiteral("Transfer cancelled."), TransferKind::Other},
        [read = m_family.read, board, image](Exchange& ex) { return read(ex, board, *image); },
        [image, done = std::move(done)](const Outcome& outcome) {
            if (done)
                done(outcome, *image);
        });
}

void EditorWindow::openCompare() {
    auto* w = new CompareWindow(*this);
    w->show();
}

void EditorWindow::openHistory() {
    auto* w = new HistoryWindow(*this);
    w->show();
}

void EditorWindow::runCommand(Work work, Done done) {
    if (m_app.linkThread().busy())
        return;
    LinkJob* job = startJob(std::move(work), 1);
    connect(job, &LinkJob::finished, this, [job, done = std::move(done)](const Outcome& outcome) {
        if (job->isAbandoned())
            return;
        showOutcome(outcome);
        if (done)
            done(outcome);
    });
}

void EditorWindow::setBusy(bool) {
    // The link's state now, not the signal's: an editor earlier in line may have started its
    // waiting activation already, and its buttons and ours must not come back meanwhile.
    const bool busy = m_app.linkThread().busy();
    // An activation that waited for the link runs now, before any button that starts an
    // exchange can be pressed.
    if (!busy && m_activationWaiting && isActiveWindow()) {
        runActivation();
        return;
    }
    // Disabling the widget with the focus moves the focus, which is no input of the user;
    // the widget gets it back afterwards.
    const Filling noInput(*this);
    if (busy) {
        QWidget* focus = QApplication::focusWidget();
        if (focus && isAncestorOf(focus) && !m_focusBeforeJob)
            m_focusBeforeJob = focus;
    }
    for (const QPointer<QAbstractButton>& b : std::as_const(m_transferButtons))
        if (b)
            b->setEnabled(!busy);
    for (const QPointer<QWidget>& area : std::as_const(m_inputAreas))
        if (area)
            area->setEnabled(!busy);
    if (busy)
        return;
    if (m_focusBeforeJob && isActiveWindow())
        m_focusBeforeJob->setFocus(Qt::OtherFocusReason);
    m_focusBeforeJob = nullptr;
}

void EditorWindow::addTransferButton(QAbstractButton* button) {
    m_transferButtons.append(button);
    button->setEnabled(!m_app.linkThread().busy());
}

void EditorWindow::addInputArea(QWidget* area) {
    m_inputAreas.append(area);
    area->setEnabled(!m_app.linkThread().busy());
}

void EditorWindow::setTraceView(TraceView* view) {
    m_trace = view;
}

void EditorWindow::setTransferBar(TransferBar* bar) {
    m_transferBar = bar;
    m_compareButton = bar->addRowButton("compareButton", QStringLiteral("Compare\u2026"));
    m_historyButton = bar->addRowButton("historyButton", QStringLiteral("History\u2026"));
    // Both wait while a job runs: the set they show or take may be the one on its way.
    addTransferButton(m_compareButton);
    addTransferButton(m_historyButton);
    // Undo waits too: a read would take the set back over the undone one.
    addTransferButton(bar->undoButton());
    connect(m_compareButton, &QPushButton::clicked, this, &EditorWindow::openCompare);
    connect(m_historyButton, &QPushButton::clicked, this, &EditorWindow::openHistory);
}

void EditorWindow::takeInputWhen(QWidget* edit, TakeInputOn when, std::function<void()> take) {
    edit->installEventFilter(new InputTaker(edit, when, [this, take = std::move(take)] {
        if (!m_filling)
            take();
    }));
}

void EditorWindow::takeToggle(QAbstractButton* button, std::function<void()> take) {
    connect(button, &QAbstractButton::toggled, this,
            [this, button, take = std::move(take)](bool checked) {
                // A radio button picked unchecks its neighbour: one input, not two.
                if (!m_filling && (checked || !button->autoExclusive()))
                    take();
            });
}

void EditorWindow::detachFromWidgets() {
    // The widgets about to go lose the focus and emit signals, which must no longer reach
    // the half-destroyed editor.
    const QList<QObject*> objects = findChildren<QObject*>();
    for (QObject* o : objects) {
        if (o->objectName() == QLatin1String(InputTakerName))
            delete o; // an edit's taker has no children of its own
        else
            o->disconnect(this);
    }
}

} // namespace stelvar
