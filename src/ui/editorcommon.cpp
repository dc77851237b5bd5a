#include "editorcommon.h"

#include "link/seriallink.h"
#include "stelvarapp.h"
#include "userdialogs.h"
#include "widgetdialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QSet>
#include <QTextBlock>
#include <QTextCursor>
#include <utility>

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
            // A drop-down or context menu, or one of our own message boxes and progress
            // dialogs, takes the focus only for a moment; the user has not left the edit.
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

EditorCoordinator& EditorCoordinator::instance() {
    static EditorCoordinator coordinator;
    return coordinator;
}

// The progress of one transfer: the exchange asks it whether to go on and reports each
// command done. It also notes whether the user went to another window meanwhile.
class EditorWindow::Progress final : public QObject, public TransferControl {
public:
    Progress(EditorWindow* editor, const QString& title, int total)
        : m_editor(editor), m_title(title), m_total(qMax(total, 1)),
          m_dialog(QString(), QStringLiteral("Cancel"), 0, m_total, editor) {
        // Counted with the dialog that this transfer's ModalDialogScope stands for.
        ownDepth = modalDialogDepth();
        m_dialog.setObjectName(QStringLiteral("TransferProgress"));
        m_dialog.setWindowTitle(title);
        m_dialog.setWindowModality(Qt::WindowModal);
        m_dialog.setAutoClose(false);
        m_dialog.setAutoReset(false);
        m_dialog.setMinimumDuration(0);
        m_dialog.setAccessibleName(title);
        showCount();
        m_dialog.installEventFilter(this);
        m_dialog.show();
    }

    bool cancelled() const override { return m_dialog.wasCanceled(); }

    void commandDone() override {
        ++m_done;
        if (cancelled())
            return;
        showCount();
        m_dialog.setValue(qMin(m_done, m_total));
    }

    QProgressDialog* dialog() { return &m_dialog; }

    int ownDepth = 0;
    bool left = false; // the user went to another window while the transfer ran

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == &m_dialog) {
            if (event->type() == QEvent::WindowActivate)
                left = false;
            // Hiding the dialog (Cancel) is no leaving; going to another window is. The
            // platform may report the deactivation while the dialog is being hidden, when it
            // is marked hidden but not yet invisible.
            else if (event->type() == QEvent::WindowDeactivate && !m_dialog.isHidden() &&
                     m_editor->leavingForAnotherWindow())
                left = true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void showCount() {
        m_dialog.setLabelText(QStringLiteral("%1\n%2 of %3 commands")
                                  .arg(m_title)
                                  .arg(qMin(m_done, m_total))
                                  .arg(m_total));
    }

    EditorWindow* m_editor;
    QString m_title;
    int m_total;
    int m_done = 0;
    QProgressDialog m_dialog;
};

// While the window exchanges with its board without a dialog of its own, the user's clicks
// and keys in it are dropped: each would start something inside the exchange, which lets
// window events through while it waits for the board.
class EditorWindow::InputBlock final : public QObject {
public:
    explicit InputBlock(EditorWindow* editor) : m_editor(editor) {
        QCoreApplication::instance()->installEventFilter(this);
    }
    ~InputBlock() override { QCoreApplication::instance()->removeEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ContextMenu:
            return watched->isWidgetType() && static_cast<QWidget*>(watched)->window() == m_editor;
        default:
            return false;
        }
    }

private:
    EditorWindow* m_editor;
};

EditorWindow::EditorWindow(StelvarApp& app, const FamilyProfile& profile, QWidget* parent)
    : QWidget(parent), m_app(app), m_exchange(std::make_unique<Exchange>(app.link(), profile)) {
    EditorCoordinator& coordinator = EditorCoordinator::instance();
    connect(&coordinator, &EditorCoordinator::transferRunningChanged, this, [this](bool running) {
        // A disabled button with the focus would push it on to an edit, which would
        // then take its text back when left; the button gets it back afterwards.
        if (running) {
            QWidget* focus = focusWidget();
            for (const QPointer<QAbstractButton>& b : m_transferButtons)
                if (b && b == focus) {
                    m_focusBeforeTransfer = b.data();
                    b->clearFocus();
                }
        }
        for (const QPointer<QAbstractButton>& b : m_transferButtons)
            if (b)
                b->setEnabled(!running);
        if (!running && m_focusBeforeTransfer) {
            m_focusBeforeTransfer->setFocus(Qt::OtherFocusReason);
            m_focusBeforeTransfer = nullptr;
        }
    });
    connect(&coordinator, &EditorCoordinator::transferFinished, this,
            &EditorWindow::onTransferFinished);
}

EditorWindow::~EditorWindow() {
    EditorCoordinator& coordinator = EditorCoordinator::instance();
    if (coordinator.m_portOwner == this)
        coordinator.m_portOwner = nullptr;
    if (coordinator.m_busyOwner == this)
        coordinator.m_busyOwner = nullptr;
}

void EditorWindow::markOpenedByChooser() {
    m_freshPending = true;
    // Shown again while it is the active window already, it hears of no activation.
    if (isActiveWindow())
        QMetaObject::invokeMethod(this, &EditorWindow::windowActivated, Qt::QueuedConnection);
}

void EditorWindow::FormDeactivate() {
    exchange().RSIsOpen = m_app.link().SerialClose();
}

void EditorWindow::openPort() {
    exchange().RSIsOpen = m_app.link().SerialOpen();
}

void EditorWindow::takeAddressFromConf() {
    exchange().setAddressFromModulName(m_app.Conf.AktVaskModulName);
}

bool EditorWindow::event(QEvent* event) {
    const bool handled = QWidget::event(event);
    if (event->type() == QEvent::WindowActivate)
        windowActivated();
    else if (event->type() == QEvent::WindowDeactivate)
        windowDeactivated();
    return handled;
}

bool EditorWindow::leavingForAnotherWindow() const {
    // Our message boxes and file dialogs count themselves while they run; the progress
    // dialog of a transfer is counted in ownDepth.
    if (modalDialogDepth() > (m_progress ? m_progress->ownDepth : 0))
        return false;
    // The window taking over is already the active one when the old one hears of it.
    return !(m_progress && QApplication::activeWindow() == m_progress->dialog());
}

void EditorWindow::windowActivated() {
    // The user is here (again): a port due to close at the end of an exchange stays open.
    m_closeAfterExchange = false;
    if (m_progress)
        m_progress->left = false;
    // The return from a message box of the activation sequence itself. A hand-over of the
    // board chooser that arrived while the sequence read from the board starts afresh once
    // the sequence has ended.
    if (m_inActivation) {
        if (m_freshPending)
            m_activationDeferred = true;
        return;
    }
    // Its activation is queued already.
    if (m_activationClaimed)
        return;
    EditorCoordinator& coordinator = EditorCoordinator::instance();
    // Still holding the port: the user never left, this is the return from one of our own
    // dialogs (or from the transfer's progress dialog). Nothing to do, unless the board
    // chooser has handed a board over meanwhile.
    if (coordinator.m_portOwner == this && !m_freshPending)
        return;
    if (coordinator.transferRunning()) {
        m_activationDeferred = true;
        return;
    }
    runActivation();
}

void EditorWindow::windowDeactivated() {
    if (!leavingForAnotherWindow())
        return;
    m_activationDeferred = false;
    EditorCoordinator& coordinator = EditorCoordinator::instance();
    if (m_progress) {
        m_progress->left = true;
        return;
    }
    // The port goes only when the exchange under way has ended.
    if (coordinator.m_busyOwner == this) {
        m_closeAfterExchange = true;
        return;
    }
    closePort();
}

void EditorWindow::closePort() {
    EditorCoordinator& coordinator = EditorCoordinator::instance();
    // Another editor's activation may have taken the port over already.
    if (coordinator.m_portOwner != this)
        return;
    coordinator.m_portOwner = nullptr;
    FormDeactivate();
}

void EditorWindow::runActivation() {
    m_activationDeferred = false;
    if (!beginBusy()) {
        m_activationDeferred = true;
        return;
    }
    activateNow();
}

void EditorWindow::activateNow() {
    EditorCoordinator::instance().m_portOwner = this;
    {
        // The serial-number read lets window events through; a click meanwhile would nest a
        // file dialog or a fill inside the sequence.
        InputBlock block(this);
        m_inActivation = true;
        const bool fresh = std::exchange(m_freshPending, false);
        FormActivate(fresh);
        m_inActivation = false;
    }
    endBusy();
}

void EditorWindow::runClaimedActivation() {
    m_activationClaimed = false;
    // Left before it could start: the port goes, and the next activation starts afresh.
    if (!isActiveWindow()) {
        endBusy();
        return;
    }
    m_closeAfterExchange = false;
    activateNow();
}

bool EditorWindow::beginBusy() {
    EditorCoordinator& coordinator = EditorCoordinator::instance();
    if (coordinator.transferRunning())
        return false;
    m_closeAfterExchange = false;
    coordinator.m_busyOwner = this;
    emit coordinator.transferRunningChanged(true);
    return true;
}

void EditorWindow::endBusy() {
    EditorCoordinator& coordinator = EditorCoordinator::instance();
    // Closing the port lets window events through: it happens while the exchange still
    // counts as running, so no click starts another one on the port about to go.
    if (std::exchange(m_closeAfterExchange, false))
        closePort();
    coordinator.m_busyOwner = nullptr;
    // An activation that waited for this exchange claims it next, before any button that
    // starts an exchange comes back.
    emit coordinator.transferFinished();
    if (!coordinator.transferRunning())
        emit coordinator.transferRunningChanged(false);
}

void EditorWindow::onTransferFinished() {
    EditorCoordinator& coordinator = EditorCoordinator::instance();
    if (!m_activationDeferred || !isActiveWindow() || coordinator.transferRunning())
        return;
    m_activationDeferred = false;
    // Held from now on, and started from the event loop rather than inside the exchange
    // that has just ended.
    m_activationClaimed = true;
    coordinator.m_busyOwner = this;
    QMetaObject::invokeMethod(this, &EditorWindow::runClaimedActivation, Qt::QueuedConnection);
}

EditorWindow::TransferOutcome EditorWindow::runTransfer(const QString& title, int total,
                                                        const QString& cancelledMessage,
                                                        const std::function<void()>& work) {
    if (!beginBusy())
        return TransferOutcome::NotStarted;
    bool cancelled = false;
    bool left = false;
    {
        // The progress dialog is one of our own: the window going behind it is not left.
        ModalDialogScope running;
        Progress progress(this, title, total);
        m_progress = &progress;
        exchange().setTransferControl(&progress);
        work();
        exchange().setTransferControl(nullptr);
        cancelled = progress.cancelled();
        left = progress.left;
        m_progress = nullptr;
    }
    if (cancelled)
        showInfo(cancelledMessage);
    if (left)
        m_closeAfterExchange = true;
    endBusy();
    return cancelled ? TransferOutcome::Cancelled : TransferOutcome::Done;
}

bool EditorWindow::runExchange(const std::function<void()>& work) {
    if (!beginBusy())
        return false;
    {
        InputBlock block(this);
        work();
    }
    endBusy();
    return true;
}

void EditorWindow::takeInputWhen(QWidget* edit, TakeInputOn when, std::function<void()> take) {
    edit->installEventFilter(new InputTaker(edit, when, [this, take = std::move(take)] {
        if (!m_filling)
            take();
    }));
}

void EditorWindow::addTransferButton(QAbstractButton* button) {
    m_transferButtons.append(button);
    button->setEnabled(!EditorCoordinator::instance().transferRunning());
}

void EditorWindow::detachFromWidgets() {
    const QList<QObject*> objects = findChildren<QObject*>();
    for (QObject* o : objects) {
        if (o->objectName() == QLatin1String(InputTakerName))
            delete o; // an edit's taker has no children of its own
        else
            o->disconnect(this);
    }
}

void EditorWindow::bindTrace(QPlainTextEdit* memo) {
    memo->setReadOnly(true);
    Exchange* ex = m_exchange.get();
    const auto refill = [memo, ex] { memo->setPlainText(ex->trace().join(QLatin1Char('\n'))); };
    refill();
    connect(ex, &Exchange::traceCleared, memo, refill);
    connect(ex, &Exchange::traceLineAppended, memo,
            [memo](const QString& line) { memo->appendPlainText(line); });
    connect(ex, &Exchange::traceOldestLineRemoved, memo, [memo] {
        QTextCursor cursor(memo->document()->firstBlock());
        if (!cursor.movePosition(QTextCursor::NextBlock, QTextCursor::KeepAnchor))
            cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
    });
}

} // namespace stelvar
