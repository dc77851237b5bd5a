/*
 * Shows one instrument job at a time as a table of boards, either a backup or a restore, with a
 * heading, a summary and, for a restore, a Restore button. A backup runs beginBackup, then
 * showBackupResults any number of times, then endBackup. A restore runs showRestorePlan, lets the
 * user tick rows, then calls beginRestore, showRestoreResults and endRestore. Rows are found by
 * the zero-padded address text in column 0. m_planned keeps each address's planned status, so the
 * result texts and ticks are judged against the plan. While m_running is set, tick handling and
 * the Restore button are blocked.
 */
#include "instrumentjobview.h"

#include "bytes.h"

#include <QDir>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace stelvar {

namespace {

// Column indices for each kind of table; in both the result column is last, which resultText
// relies on by reading columnCount()-1.
enum BackupColumn { BackupAddress, BackupName, BackupSerial, BackupResultColumn };
enum RestoreColumn {
    RestoreAddress,
    RestoreName,
    FormerSerial,
    PresentSerial,
    RestoreResultColumn
};

// Three digits with leading zeros, e.g. 7 gives "007"; row() matches on this exact text, so the
// address cells are written through it.
QString addressCell(int address) {
    return QStringLiteral("%1").arg(address, 3, 10, QLatin1Char('0'));
}

QString folderText(const QString& folder) {
    return QDir::toNativeSeparators(folder);
}

// The plan's rows a restore may write: those it would compare and write by itself, and the
// replaced boards the user may choose.
bool tickable(BoardRestoreStatus planned) {
    return planned == BoardRestoreStatus::Cancelled ||
           planned == BoardRestoreStatus::SerialNumberDiffers;
}

} // namespace

InstrumentJobView::InstrumentJobView(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("instrumentJob"));
    m_heading = new QLabel(this);
    m_heading->setObjectName(QStringLiteral("jobHeading"));
    m_heading->setWordWrap(true);
    m_heading->setTextInteractionFlags(Qt::TextSelectableByMouse);

    m_table = new QTreeWidget(this);
    m_table->setObjectName(QStringLiteral("jobTable"));
    m_table->setAccessibleName(QStringLiteral("Boards"));
    m_table->setRootIsDecorated(false);
    m_table->setUniformRowHeights(true);
    m_table->setAllColumnsShowFocus(true);
    m_table->header()->setStretchLastSection(true);

    m_summary = new QLabel(this);
    m_summary->setObjectName(QStringLiteral("jobSummary"));
    m_summary->setWordWrap(true);
    m_summary->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_restore = new QPushButton(QStringLiteral("Restore"), this);
    m_restore->setObjectName(QStringLiteral("restoreButton"));
    m_restore->setAutoDefault(false);
    m_restore->hide();

    auto* foot = new QHBoxLayout;
    foot->addWidget(m_summary, 1);
    foot->addWidget(m_restore);
    auto* column = new QVBoxLayout(this);
    column->addWidget(m_heading);
    column->addWidget(m_table, 1);
    column->addLayout(foot);

    connect(m_restore, &QPushButton::clicked, this, &InstrumentJobView::restoreRequested);
    // Only a change in a restore row's first column, made while no job runs, counts as a tick; the
    // row's text and the button follow it. Changes made under a QSignalBlocker never reach this
    // handler.
    connect(m_table, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item, int column) {
        if (m_kind != Kind::Restore || column != RestoreAddress || m_running)
            return;
        showPlanText(item);
        updateRestoreButton();
    });
}

// Resets the table and the per-job state; the column count follows the header list, so an empty
// list leaves no columns.
void InstrumentJobView::setColumns(const QStringList& headers) {
    m_table->clear();
    m_table->setColumnCount(int(headers.size()));
    m_table->setHeaderLabels(headers);
    m_planned.clear();
    m_summary->clear();
    m_running = false;
}

// Sizes every column but the last to its contents; the last stretches to fill the header, as set
// in the constructor.
void InstrumentJobView::fitColumns() {
    for (int c = 0; c + 1 < m_table->columnCount(); ++c)
        m_table->resizeColumnToContents(c);
}

// Linear search by address text; returns null when no row has it, and with duplicate addresses the
// first row wins.
QTreeWidgetItem* InstrumentJobView::row(int address) const {
    const QString cell = addressCell(address);
    for (int i = 0; i < m_table->topLevelItemCount(); ++i)
        if (m_table->topLevelItem(i)->text(0) == cell)
            return m_table->topLevelItem(i);
    return nullptr;
}

// Empty when the address has no row.
QString InstrumentJobView::resultText(int address) const {
    const QTreeWidgetItem* item = row(address);
    return item ? item->text(m_table->columnCount() - 1) : QString();
}

QStringList InstrumentJobView::addresses() const {
    QStringList out;
    for (int i = 0; i < m_table->topLevelItemCount(); ++i)
        out << m_table->topLevelItem(i)->text(0);
    return out;
}

void InstrumentJobView::clear() {
    m_kind = Kind::None;
    setColumns({});
    m_heading->clear();
    m_restore->hide();
}

// Lists the boards found before the job. A board in the catalog is named by its catalog line from
// the fifth byte on. Marks the job as running.
void InstrumentJobView::beginBackup(const QString& folder, const QList<FoundBoard>& boards) {
    m_kind = Kind::Backup;
    setColumns({QStringLiteral("Address"), QStringLiteral("Name"), QStringLiteral("Serial number"),
                QStringLiteral("Result")});
    m_restore->hide();
    m_heading->setText(QStringLiteral("Backup to %1").arg(folderText(folder)));
    for (const FoundBoard& b : boards) {
        auto* item = new QTreeWidgetItem(m_table);
        item->setText(BackupAddress, addressCell(b.board.address));
        item->setText(BackupName, b.inCatalog() ? fromBytes(b.line.mid(4))
                                                : QStringLiteral("not in the catalog"));
        item->setText(BackupSerial, fromBytes(b.serialNumber));
    }
    fitColumns();
    m_running = true;
}

// Results may arrive in parts; each one fills the result cell of its row, and a board not listed
// at the start gets a new row.
void InstrumentJobView::showBackupResults(const QList<BoardBackupResult>& results) {
    for (const BoardBackupResult& r : results) {
        QTreeWidgetItem* item = row(r.found.board.address);
        if (!item) {
            // A board the job found by itself.
            item = new QTreeWidgetItem(m_table);
            item->setText(BackupAddress, addressCell(r.found.board.address));
            item->setText(BackupName, fromBytes(r.found.line.mid(4)));
            item->setText(BackupSerial, fromBytes(r.found.serialNumber));
        }
        item->setText(BackupResultColumn, r.statusText());
    }
}

// After the last results, any row still without a result is marked "cancelled" or "not backed up".
// The heading changes only when the result names a folder. For the summary, the job's own message
// comes first, then the cancelled text, then backupSummary.
void InstrumentJobView::endBackup(const BackupResult& result) {
    m_running = false;
    showBackupResults(result.boards);
    // Boards the job did not reach: a stop by the user, or a job that failed before them.
    const QString left = result.outcome.wasCancelled() ? QStringLiteral("cancelled")
                                                       : QStringLiteral("not backed up");
    for (int i = 0; i < m_table->topLevelItemCount(); ++i)
        if (m_table->topLevelItem(i)->text(BackupResultColumn).isEmpty())
            m_table->topLevelItem(i)->setText(BackupResultColumn, left);
    if (!result.folder.isEmpty())
        m_heading->setText(QStringLiteral("Backup in %1").arg(folderText(result.folder)));
    if (!result.outcome.message.isEmpty())
        m_summary->setText(result.outcome.message.text);
    else if (result.outcome.wasCancelled())
        m_summary->setText(QStringLiteral("Backup cancelled; nothing was written"));
    else
        m_summary->setText(backupSummary(result));
    fitColumns();
}

// Planned Cancelled rows start ticked, SerialNumberDiffers rows unticked, and the others get no
// check box. For example, a plan with 3 Cancelled and 5 SerialNumberDiffers gives row 003 ticked
// with an empty result, and row 005 unticked with "skipped: serial number differs". setColumns has
// cleared m_running, so the button is enabled if any row is ticked.
void InstrumentJobView::showRestorePlan(const InstrumentBackup& backup,
                                        const QList<BoardRestoreResult>& plan) {
    m_kind = Kind::Restore;
    setColumns({QStringLiteral("Address"), QStringLiteral("Name"),
                QStringLiteral("Serial number in backup"), QStringLiteral("Serial number now"),
                QStringLiteral("Result")});
    m_heading->setText(QStringLiteral("Restore from %1 (backed up %2 over %3)")
                           .arg(folderText(backup.folder),
                                backup.time.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")),
                                backup.port));
    // Blocking signals keeps the initial ticks from running the itemChanged handler; showPlanText
    // is called directly for each row instead.
    const QSignalBlocker quiet(m_table);
    for (const BoardRestoreResult& p : plan) {
        auto* item = new QTreeWidgetItem(m_table);
        item->setText(RestoreAddress, addressCell(p.address));
        item->setText(RestoreName,
                      p.line.isEmpty() ? QStringLiteral("not in the catalog") : p.name());
        item->setText(FormerSerial, fromBytes(p.backupSerialNumber));
        item->setText(PresentSerial,
                      p.serialNumber.isEmpty() ? QStringLiteral("-") : fromBytes(p.serialNumber));
        m_planned.insert(p.address, p.status);
        if (tickable(p.status)) {
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(RestoreAddress, p.status == BoardRestoreStatus::Cancelled
                                                    ? Qt::Checked
                                                    : Qt::Unchecked);
        } else {
            item->setFlags(item->flags() & ~Qt::ItemIsUserCheckable);
        }
        showPlanText(item);
    }
    fitColumns();
    m_restore->show();
    updateRestoreButton();
}

// The result cell before a run: a row that cannot be ticked shows its planned status text, an
// unticked row says why it is skipped, and a ticked row stays empty for its result. An address
// missing from m_planned counts as NotFound.
void InstrumentJobView::showPlanText(QTreeWidgetItem* item) {
    const int address = item->text(RestoreAddress).toInt();
    const BoardRestoreStatus planned = m_planned.value(address, BoardRestoreStatus::NotFound);
    QString text;
    if (!tickable(planned)) {
        BoardRestoreResult r;
        r.status = planned;
        text = r.statusText();
    } else if (item->checkState(RestoreAddress) != Qt::Checked) {
        text = planned == BoardRestoreStatus::SerialNumberDiffers
                   ? QStringLiteral("skipped: serial number differs")
                   : QStringLiteral("skipped: not chosen");
    }
    item->setText(RestoreResultColumn, text);
}

void InstrumentJobView::updateRestoreButton() {
    // Nothing ticked restores nothing; the button waits for a tick.
    m_restore->setEnabled(m_kind == Kind::Restore && !m_running && !chosenBoards().isEmpty());
}

// Addresses of the ticked rows in table order; a row without a check box never counts, and outside
// a restore the list is empty.
QList<int> InstrumentJobView::chosenBoards() const {
    QList<int> out;
    if (m_kind != Kind::Restore)
        return out;
    for (int i = 0; i < m_table->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = m_table->topLevelItem(i);
        if ((item->flags() & Qt::ItemIsUserCheckable) &&
            item->checkState(RestoreAddress) == Qt::Checked)
            out << item->text(RestoreAddress).toInt();
    }
    return out;
}

// The chosen rows whose plan said the serial number differs, i.e. replaced boards the user chose
// to write.
QSet<int> InstrumentJobView::chosenReplacedBoards() const {
    QSet<int> out;
    for (const int address : chosenBoards())
        if (m_planned.value(address) == BoardRestoreStatus::SerialNumberDiffers)
            out.insert(address);
    return out;
}

bool InstrumentJobView::isChosen(int address) const {
    return chosenBoards().contains(address);
}

// Ignored for an unknown address or a row without a check box. Signals are not blocked here, so
// the tick runs the itemChanged handler, which updates the text and the button unless a job runs.
void InstrumentJobView::setChosen(int address, bool chosen) {
    QTreeWidgetItem* item = row(address);
    if (item && (item->flags() & Qt::ItemIsUserCheckable))
        item->setCheckState(RestoreAddress, chosen ? Qt::Checked : Qt::Unchecked);
}

// m_running is set first, so updateRestoreButton disables the button and tick changes are ignored.
void InstrumentJobView::beginRestore() {
    m_running = true;
    m_summary->clear();
    const QList<int> chosen = chosenBoards();
    const QSignalBlocker quiet(m_table);
    for (int i = 0; i < m_table->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = m_table->topLevelItem(i);
        // The ticks hold still while the boards are written; the chosen rows wait for their
        // result.
        if (item->flags() & Qt::ItemIsUserCheckable) {
            // Clearing ItemIsEnabled keeps the checkable rows from being ticked during the run;
            // chosen rows lose their plan text, so endRestore can tell which ones got no result.
            item->setFlags(item->flags() & ~Qt::ItemIsEnabled);
            if (chosen.contains(item->text(RestoreAddress).toInt()))
                item->setText(RestoreResultColumn, {});
        }
    }
    updateRestoreButton();
}

// The present serial number is replaced only when the job reports one, so the plan's value stays
// otherwise; results for addresses not in the table are dropped.
void InstrumentJobView::showRestoreResults(const QList<BoardRestoreResult>& results) {
    for (const BoardRestoreResult& r : results) {
        if (QTreeWidgetItem* item = row(r.address)) {
            if (!r.serialNumber.isEmpty())
                item->setText(PresentSerial, fromBytes(r.serialNumber));
            item->setText(RestoreResultColumn, r.statusText());
        }
    }
}

// Ticks are read before the rows are enabled again, and they are kept, so the same choice stays
// ticked after the run. A chosen row still without a result is marked as cancelled or not
// restored.
void InstrumentJobView::endRestore(const RestoreResult& result) {
    showRestoreResults(result.boards);
    const QList<int> chosen = chosenBoards();
    // A chosen board the job did not reach: stopped before it, or the job failed before it
    // (the port could not be opened).
    const QString left = result.outcome.wasCancelled() ? QStringLiteral("cancelled")
                                                       : QStringLiteral("not restored");
    const QSignalBlocker quiet(m_table);
    for (int i = 0; i < m_table->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = m_table->topLevelItem(i);
        if (item->flags() & Qt::ItemIsUserCheckable)
            item->setFlags(item->flags() | Qt::ItemIsEnabled);
        if (chosen.contains(item->text(RestoreAddress).toInt()) &&
            item->text(RestoreResultColumn).isEmpty())
            item->setText(RestoreResultColumn, left);
    }
    // m_running is cleared before updateRestoreButton, so the button can be enabled again for the
    // kept ticks.
    m_running = false;
    const QString summary = restoreSummary(result);
    // restoreSummary is shown when it has text; otherwise the job's own message is shown.
    if (!summary.isEmpty())
        m_summary->setText(summary);
    else
        m_summary->setText(result.outcome.message.text);
    fitColumns();
    updateRestoreButton();
}

} // namespace stelvar
