#pragma once
// The main window's table of an instrument backup or restore: one row per board with its
// address, name, serial number(s) and how the job ended for it, a heading that says which
// folder, and the summary below. It stays as it is until the next job or "Clear".
//
// Before a restore the table shows the backup's boards beside the bus as it is now: the
// backup's serial number next to the board's, and a tick for each board the restore is to
// write. A board to restore is ticked; a replaced board (another serial number) is not, and
// is written only when the user ticks it; a board that did not answer, is no longer in the
// catalog or whose backup failed has no tick. "Restore" runs the ticked boards; after a
// cancelled or failed run the same button runs them again, and the compare of each board
// leaves out what the first run finished.

#include "instrumentbackup.h"
#include "instrumentrestore.h"

#include <QMap>
#include <QSet>
#include <QWidget>

class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace stelvar {

class InstrumentJobView : public QWidget {
    Q_OBJECT
public:
    enum class Kind { None, Backup, Restore };

    explicit InstrumentJobView(QWidget* parent = nullptr);

    Kind kind() const { return m_kind; }
    QTreeWidget* table() const { return m_table; }
    QLabel* heading() const { return m_heading; }
    QLabel* summary() const { return m_summary; }
    QPushButton* restoreButton() const { return m_restore; }

    // A backup into folder of these boards begins: their rows, no result yet.
    void beginBackup(const QString& folder, const QList<FoundBoard>& boards);
    // Results of boards as they come in.
    void showBackupResults(const QList<BoardBackupResult>& results);
    void endBackup(const BackupResult& result);

    // The backup in its folder beside the bus now (restorePlan): the rows with their ticks.
    void showRestorePlan(const InstrumentBackup& backup, const QList<BoardRestoreResult>& plan);
    // The ticked boards, and among them those whose serial number differs from the backup's.
    QList<int> chosenBoards() const;
    QSet<int> chosenReplacedBoards() const;
    bool isChosen(int address) const;
    void setChosen(int address, bool chosen);
    // A restore of the chosen boards begins: the ticks hold still until it ends.
    void beginRestore();
    void showRestoreResults(const QList<BoardRestoreResult>& results);
    void endRestore(const RestoreResult& result);

    // The result column of the board's row; empty while it has none, or when there is no row.
    QString resultText(int address) const;
    // The address column of every row, in order.
    QStringList addresses() const;

    // Empty again (the main window's "Clear").
    void clear();

signals:
    // The user pressed "Restore".
    void restoreRequested();

private:
    QTreeWidgetItem* row(int address) const;
    void setColumns(const QStringList& headers);
    void fitColumns();
    // The text a plan row shows while no restore has run, by its tick.
    void showPlanText(QTreeWidgetItem* item);
    void updateRestoreButton();

    Kind m_kind = Kind::None;
    bool m_running = false;
    QLabel* m_heading = nullptr;
    QTreeWidget* m_table = nullptr;
    QLabel* m_summary = nullptr;
    QPushButton* m_restore = nullptr;
    QMap<int, BoardRestoreStatus> m_planned; // the plan's status of each row, by address
};

} // namespace stelvar
