#pragma once
// What every editor window shares: the port held while the window is the active one, the
// activation sequence run only on a real activation, jobs on the link thread (transfers with
// progress and Cancel in the window's transfer bar, short commands without), the trace, and
// the taking of input when an edit is left.
//
// An editor derives from EditorWindow and
//  - implements beginActivation(fresh) (defaults when fresh, the address, the fill) and
//    serialNumberRead(serial, revision) (take them, refill); the base opens the port and
//    reads the serial number in between, on the link thread, and shows its messages;
//  - runs everything that talks to the board through runTransfer or runCommand;
//  - registers its transfer buttons (addTransferButton) and the areas holding its inputs
//    (addInputArea): while any job runs, in any editor, they are disabled;
//  - binds its trace view (setTraceView) and its edits (takeInputWhen, FieldGroup);
//  - runs its fill routine inside a Filling scope, so that the focus moves it causes take no
//    input;
//  - hands its parameter set out and takes one in as the family's file image
//    (parameterImage, replaceParameters) for the Compare and History windows, and runs its
//    writes to the board through runWrite, which records them in the service history.

#include "catalog.h"
#include "family.h"
#include "link/exchange.h"
#include "link/linkthread.h"
#include "servicehistory.h"
#include "tracefile.h"

#include <QList>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

class QAbstractButton;
class QPushButton;

namespace stelvar {

struct SerialNumberRead;
class StelvarApp;
class TraceView;
class TransferBar;

// What a transfer does, for the word the transfer bar says when it has ended.
enum class TransferKind {
    Read,              // "Read: 656 blocks in 7.2 s"
    Write,             // "Written: 785 commands in 8.1 s, all acknowledged"
    TestWrite,         // the test write of one data set
    SerialNumberWrite, // serial number and revision
    Download,          // "Download: /path/Board_097.conf (784 lines)"
    Other,             // a test command with progress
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
    EditorWindow(StelvarApp& app, const FamilyDescriptor& family, QWidget* parent = nullptr);
    ~EditorWindow() override;

    StelvarApp& app() const { return m_app; }
    const FamilyDescriptor& family() const { return m_family; }
    Exchange& exchange() { return *m_exchange; }
    const Exchange& exchange() const { return *m_exchange; }

    // The board chooser opens this editor for a board: the next activation starts afresh
    // (the defaults of the board handed over) instead of keeping what the user had.
    void handOver(const BoardRef& board);
    const BoardRef& handedOver() const { return m_board; }
    bool freshActivationPending() const { return m_freshPending; }

    // A job of this editor runs or waits on the link.
    bool jobsPending() const { return m_jobs > 0; }
    // The transfer of this editor that runs now (its progress shows), else nullptr.
    LinkJob* runningTransfer() const { return m_transfer; }

    // The parameter set the editor holds, as the family's file image (empty: none).
    virtual QByteArray parameterImage() const { return {}; }
    // Puts the set of a file image in place of the editor's and refills the window; nothing
    // goes to the board until the user writes. An image that is not a whole set is refused.
    virtual void replaceParameters(const QByteArray& image) { Q_UNUSED(image); }
    // The board the editor works on: its family, its address and, in the SensorInterface2
    // family, its type and the data set shown.
    virtual BoardRef currentBoard() const;
    // The serial number and revision the editor holds for its board ('\0': none told).
    virtual QByteArray boardSerialNumber() const { return {}; }
    virtual char boardRevision() const { return revisionBeforeRead(); }

    // Reads the board's parameter set as a file image, as a transfer of this editor (the
    // editor's messages show). done gets the image once the read has ended. nullptr when the
    // family cannot read its boards or a job runs.
    LinkJob* readParameterImage(std::function<void(const Outcome&, const QByteArray&)> done);

    // The Compare and History windows of this editor ("Compare...", "History...").
    void openCompare();
    void openHistory();
    QPushButton* compareButton() const { return m_compareButton; }
    QPushButton* historyButton() const { return m_historyButton; }
    TransferBar* transferBar() const { return m_transferBar; }

    // Puts the set of a file image in place of the editor's (replaceParameters) as one step
    // the user can undo; the transfer bar says told, with "Undo".
    void replaceParametersUndoably(const QByteArray& image, const QString& told);
    // Brings back the set (and serial number) from before the last whole-set action: "Default",
    // "Load", a history load, a take from Compare. False when there is none or a job runs.
    bool undo();
    bool canUndo() const { return !m_undoSteps.isEmpty(); }

    // The file dialogs of the family's parameter file, starting in the folder the user took
    // a file of this family from (or saved one to) last, else where the family's dialogs
    // start. The save refuses a name that is only an extension (".afg"), which would make a
    // hidden file, with a message. Empty: cancelled or refused.
    QString askParameterFileToOpen();
    QString askParameterFileToSave();

    // The words of the changed marker: "changed since the last write" and the like; empty
    // while the set was neither written, saved, loaded nor read.
    QString changedState() const;

signals:
    // A transfer of this editor has ended and its messages have been shown.
    void transferEnded(const stelvar::Outcome& outcome);
    // The activation sequence has ended (serial number read and shown).
    void activationEnded();

protected:
    // The family's part of the activation sequence, before the port is opened and the serial
    // number read. fresh: the first activation, or the first after the chooser's hand-over.
    virtual void beginActivation(bool fresh) = 0;
    // The serial number the activation read ("-----" when the read failed) and the revision
    // (as the board told it, else as revisionBeforeRead() gave it).
    virtual void serialNumberRead(const QByteArray& serial, char revision) = 0;
    // Hands a serial-number read of the board to serialNumberRead and keeps what the board
    // told as its identity for the records of later writes (none when the read failed).
    void takeSerialNumberRead(const SerialNumberRead& read, char revision);
    virtual char revisionBeforeRead() const { return '\0'; }

    // A transfer: the transfer bar shows its progress (commands done of `commands`) with a
    // Cancel button, which stops it before its next command (the closing one included) and
    // then shows cancelledText (nothing when it is empty: a transfer that changes nothing
    // unless it ends well has nothing to tell). work runs on the link thread with this editor's
    // exchange; it must not touch the window or the window's model (give it copies). done runs back
    // here once the outcome's message has been shown.
    struct Transfer {
        QString title;
        int commands = 0;
        QString cancelledText;
        TransferKind kind = TransferKind::Other;
    };
    using Work = std::function<Outcome(Exchange& ex)>;
    using Done = std::function<void(const Outcome& outcome)>;
    // Returns the job, nullptr when a job runs already (nothing is started then).
    LinkJob* runTransfer(const Transfer& transfer, Work work, Done done = {});
    // A transfer that writes to the board: once it has ended, the service history records
    // it with the set, serial number and revision the editor held when it started, its
    // outcome and its trace. testSet: the data set of a test write.
    LinkJob* runWrite(WriteKind kind, const Transfer& transfer, Work work, Done done = {},
                      int testSet = -1);
    // A short exchange (an output mask, a test command): no progress, no Cancel.
    void runCommand(Work work, Done done = {});

    // The button is disabled while any job runs, in any editor.
    void addTransferButton(QAbstractButton* button);
    // The widget and its children are disabled while any job runs; tabs stay switchable.
    void addInputArea(QWidget* area);
    void setTraceView(TraceView* view);
    // Also adds "Compare..." and "History..." below the family's buttons; a window of fixed
    // layout may move them (compareButton(), historyButton()).
    void setTransferBar(TransferBar* bar);

    // Calls take when the user leaves the widget or releases the key. Leaving into a popup,
    // into a child of the widget (a grid's cell editor) or into one of our own modal dialogs
    // is not leaving: the text stays until the user is back. A key counts only when the
    // widget also saw it pressed since it got the focus (the Enter that closed a message box
    // is released in whatever edit has the focus then). Nothing is taken while filling.
    void takeInputWhen(QWidget* edit, TakeInputOn when, std::function<void()> take);
    // Calls take when the user changes a check box or picks a radio button: a click, a key,
    // or a screen reader's toggle, which changes it without any click. A fill setting it is
    // no input.
    void takeToggle(QAbstractButton* button, std::function<void()> take);

    // The fill routine runs while one of these lives: hiding a tab or disabling the edit with
    // the focus moves the focus, which is no input of the user.
    class Filling {
    public:
        explicit Filling(EditorWindow& editor)
            : m_editor(editor), m_was(std::exchange(editor.m_filling, true)) {}
        // Every fill shows the set as it is now: the changed marker follows it.
        ~Filling() {
            m_editor.m_filling = m_was;
            if (!m_was)
                m_editor.showWhetherChanged();
        }
        Filling(const Filling&) = delete;
        Filling& operator=(const Filling&) = delete;

    private:
        EditorWindow& m_editor;
        bool m_was;
    };
    bool filling() const { return m_filling; }

    // The bus address from the chosen catalog line of the settings.
    void takeAddressFromSettings();

    // "Load" of the parameter file at path: another family's file is refused; any other goes
    // to load, the family's load into the editor's set, which changes nothing when it fails.
    // The message shows. True when the set was loaded.
    // A load that worked can be undone, and the set counts as unchanged since it.
    bool loadParameterFile(const QString& path, const std::function<Outcome()>& load);
    // "Save" of the parameter set to path through save, the family's save; the message shows.
    // A save that worked is told in the transfer bar, and the set counts as unchanged since it.
    bool saveParameterFile(const QString& path, const std::function<Outcome()>& save);
    // Runs action, which replaces the whole set ("Default"); when it returns true, the set from
    // before is kept for undo and the transfer bar says told, with "Undo".
    void replaceUndoably(const QString& told, const std::function<bool()>& action);
    // Puts back the serial number an undo brings back with the set (the editors whose
    // "Default" resets it).
    virtual void restoreSerialNumber(const QByteArray& serial) { Q_UNUSED(serial); }

    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void windowActivated();
    void windowDeactivated();
    void left();
    void runActivation();
    LinkJob* startJob(Work work, int commands);
    void jobFinished();
    void queueClosePort();
    void setBusy(bool busy);
    void detachFromWidgets();
    void showTransferEnd(const Transfer& transfer, const LinkJob* job, const Outcome& outcome,
                         qint64 elapsedMs);
    // The set now counts as unchanged since `since` ("write", "save", "load", "read").
    void takeAsBaseline(const QByteArray& image, const char* since);
    void showWhetherChanged();
    void recordWrite(const HistoryRecord& pending, const QByteArray& image, const Outcome& outcome,
                     const QString& message);

    StelvarApp& m_app;
    const FamilyDescriptor& m_family;
    std::shared_ptr<Exchange> m_exchange; // jobs on the link keep it while they run
    BoardRef m_board;
    bool m_freshPending = true;       // the first activation starts from the defaults
    bool m_activationWaiting = false; // activated while a job ran: runs once the link is idle
    bool m_inActivation = false;
    bool m_closeAfterJobs = false; // left while a job of this editor ran
    bool m_filling = false;
    int m_jobs = 0;
    QPointer<LinkJob> m_transfer;
    TraceView* m_trace = nullptr;
    TransferBar* m_transferBar = nullptr;
    QList<QPointer<QAbstractButton>> m_transferButtons;
    QList<QPointer<QWidget>> m_inputAreas;
    QPointer<QWidget> m_focusBeforeJob;
    QPushButton* m_compareButton = nullptr;
    QPushButton* m_historyButton = nullptr;
    // The write under way: what the history records once it has ended, and its trace.
    struct PendingWrite {
        HistoryRecord record;
        QByteArray image;
    };
    std::optional<PendingWrite> m_pendingWrite;
    // The serial number and revision the board itself last told (or was given by a write of
    // them): a write's record names the board by these, not by a number typed into the
    // window and not yet written.
    struct BoardIdentity {
        QByteArray serialNumber;
        char revision = '\0';
    };
    std::optional<BoardIdentity> m_boardIdentity;
    // The set as last written, saved, loaded or read, for the changed marker.
    struct Baseline {
        QByteArray image;
        const char* since = "";
    };
    std::optional<Baseline> m_baseline;
    // What an undo brings back, the newest last.
    struct UndoStep {
        QByteArray image;
        QByteArray serialNumber;
        QString told;
    };
    QList<UndoStep> m_undoSteps;
    QList<TimedTraceLine> m_transferTrace;
};

} // namespace stelvar
