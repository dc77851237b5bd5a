#pragma once
// What every editor window shares: the port held while the window is the active one, the
// activation sequence run only on a real activation, transfers with a progress dialog and a
// Cancel button (one at a time in the whole program), the trace view and the taking of input
// when an edit is left.
//
// An editor derives from EditorWindow (which owns its Exchange with the family's profile) and
//  - implements FormActivate(fresh), its activation sequence: openPort(), clearing the trace,
//    when fresh takeAddressFromConf() and the defaults, ReadSNFromController, its fill routine;
//  - runs everything that talks to the board through runTransfer (with progress and Cancel)
//    or runExchange (a single command), and registers those buttons with addTransferButton;
//  - binds its MemoRS with bindTrace and its edits with takeInputWhen;
//  - runs its fill routine inside a Filling scope, so that the focus moves it causes take no
//    input;
//  - calls markOpenedByChooser from its registration's hand-over (editors.cpp);
//  - calls detachFromWidgets first thing in its destructor.

#include "link/exchange.h"

#include <QList>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <utility>

class QAbstractButton;
class QPlainTextEdit;

namespace stelvar {

class StelvarApp;
class EditorWindow;

// The program-wide state that the editors share: which editor holds the port and which one
// is exchanging with its board right now. While one exchanges, no other transfer may start,
// from any window.
class EditorCoordinator : public QObject {
    Q_OBJECT
public:
    static EditorCoordinator& instance();

    // True while a transfer, a single command or an activation sequence runs, and while an
    // activation that waited for one is about to start.
    bool transferRunning() const { return !m_busyOwner.isNull(); }
    EditorWindow* busyOwner() const { return m_busyOwner; }
    // The editor whose activation opened the port and which closes it when it is left.
    EditorWindow* portOwner() const { return m_portOwner; }

signals:
    void transferRunningChanged(bool running);
    // An exchange has ended and the port is settled; editors that were activated meanwhile
    // run their activation now.
    void transferFinished();

private:
    friend class EditorWindow;
    QPointer<EditorWindow> m_busyOwner;
    QPointer<EditorWindow> m_portOwner;
};

// How an edit hands its text to the model.
enum class TakeInputOn {
    LeaveOrEnter,    // leaving the edit, or releasing Enter in it
    LeaveEnterOrTab, // leaving, or releasing Enter or Tab (string grids)
    OtherKey,        // releasing any key but Enter (with LeaveOrEnter for the rest)
};

class EditorWindow : public QWidget {
    Q_OBJECT
public:
    enum class TransferOutcome {
        NotStarted, // another transfer was running; nothing was done
        Done,
        Cancelled, // the user pressed Cancel; told so
    };

    EditorWindow(StelvarApp& app, const FamilyProfile& profile, QWidget* parent = nullptr);
    ~EditorWindow() override;

    StelvarApp& app() const { return m_app; }
    Exchange& exchange() { return *m_exchange; }
    const Exchange& exchange() const { return *m_exchange; }

    // The board chooser opens this editor for a board: the next activation starts afresh
    // (defaults of the board handed over) instead of keeping what the user had.
    void markOpenedByChooser();
    bool freshActivationPending() const { return m_freshPending; }

    // A transfer of this editor is running (its progress dialog is up).
    bool transferRunningHere() const { return m_progress != nullptr; }

protected:
    // The family's activation sequence. fresh: the first activation or one after the board
    // chooser's hand-over; the editor starts from its defaults.
    virtual void FormActivate(bool fresh) = 0;
    // Leaving the window: RSIsOpen := SerialClose.
    virtual void FormDeactivate();

    // RSIsOpen := SerialOpen.
    void openPort();
    // Adress and AdressStr from the chosen catalog line.
    void takeAddressFromConf();

    // Calls take when the user leaves the widget or releases the key. Leaving into a popup,
    // into a child of the widget (a grid's cell editor) or into one of our own modal dialogs
    // is not leaving: the text stays until the user is back. A key counts only when the
    // widget also saw it pressed since it got the focus (the Enter that closed a message box
    // is released in whatever edit has the focus then). Nothing is taken while filling.
    void takeInputWhen(QWidget* edit, TakeInputOn when, std::function<void()> take);

    // The fill routine runs while one of these lives: hiding a tab or disabling the edit with
    // the focus moves the focus, which is no input of the user.
    class Filling {
    public:
        explicit Filling(EditorWindow& editor)
            : m_editor(editor), m_was(std::exchange(editor.m_filling, true)) {}
        ~Filling() { m_editor.m_filling = m_was; }
        Filling(const Filling&) = delete;
        Filling& operator=(const Filling&) = delete;

    private:
        EditorWindow& m_editor;
        bool m_was;
    };
    bool filling() const { return m_filling; }

    // Runs work as a transfer: a progress dialog shows the commands done out of total and
    // offers Cancel, which halts the exchange before its next command (the closing command
    // included) and shows cancelledMessage. Returns NotStarted, without doing anything,
    // while any transfer runs.
    TransferOutcome runTransfer(const QString& title, int total, const QString& cancelledMessage,
                                const std::function<void()>& work);
    // A single short exchange (an output mask): no dialog, but no second exchange meanwhile,
    // and the window ignores the user's input until it ends.
    bool runExchange(const std::function<void()>& work);

    // The button is disabled while any transfer runs, in any editor.
    void addTransferButton(QAbstractButton* button);
    // MemoRS shows the exchange's trace.
    void bindTrace(QPlainTextEdit* memo);
    // From the editor's destructor, first: the widgets about to go lose the focus and emit
    // signals, which must no longer reach the half-destroyed editor.
    void detachFromWidgets();

    bool event(QEvent* event) override;

private:
    class Progress;
    class InputBlock;
    // At a deactivation: the user goes to another window, not into one of our dialogs.
    bool leavingForAnotherWindow() const;
    void windowActivated();
    void windowDeactivated();
    void runActivation();
    // The activation sequence; this editor holds the exchange already.
    void activateNow();
    void runClaimedActivation();
    void closePort();
    bool beginBusy();
    void endBusy();
    void onTransferFinished();

    StelvarApp& m_app;
    std::unique_ptr<Exchange> m_exchange;
    bool m_freshPending = true; // the first activation starts from the defaults
    bool m_inActivation = false;
    bool m_activationDeferred = false; // activated while an exchange ran
    bool m_activationClaimed = false;  // holds the exchange for its queued activation
    bool m_filling = false;
    bool m_closeAfterExchange = false; // left while this editor exchanged
    Progress* m_progress = nullptr;
    QList<QPointer<QAbstractButton>> m_transferButtons;
    QPointer<QWidget> m_focusBeforeTransfer;
};

} // namespace stelvar
