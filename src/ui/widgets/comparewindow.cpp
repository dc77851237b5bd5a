/*
 * Shows the editor's parameter set field by field beside up to ColumnCount other sets, marks cells
 * that differ, and copies chosen fields back into the editor. Picking a source fills a Column with
 * an image, a caption and any board identity. Every setColumn or clearColumn then calls refresh(),
 * which rebuilds the whole grid, the difference flags per row and the count from scratch. The
 * board read runs as a LinkJob whose callback may outlive the window. While it runs, setBusy locks
 * the lists and take buttons, and hiding or destroying the window cancels it.
 */
#include "widgets/comparewindow.h"

#include "families.h"
#include "link/linkthread.h"
#include "servicehistory.h"
#include "widgets/editorwindow.h"
#include "widgets/transferbar.h"
#include "widgets/userdialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace stelvar {
namespace {

constexpr int FieldColumn = 0;
constexpr int EditorColumn = 1;
constexpr int FirstPickedColumn = 2;

// The background for a differing cell; refresh() resets every cell first, so it never survives
// from an earlier comparison.
const QColor DifferenceColor(255, 214, 153);

// What a cell shows: the value as the editor shows it, and the board's digits where two
// values look the same but the board would get other digits.
QString cellText(const FieldValue& value, const FieldValue& editor) {
    // Rounding in the display can make two values look equal while compareSets still flags them
    // and the cell is highlighted, so the board's digits are appended in brackets to show why.
    if (value.display == editor.display && value.digits != editor.digits)
        return QStringLiteral("%1 [%2]").arg(value.display, value.digits);
    return value.display;
}

} // namespace

CompareWindow::CompareWindow(EditorWindow& editor)
    : QDialog(&editor), m_editor(editor), m_family(editor.family()) {
    setObjectName(QStringLiteral("compareWindow"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowModality(Qt::ApplicationModal);
    setWindowTitle(QStringLiteral("Compare - %1").arg(editor.windowTitle()));
    m_board = editor.currentBoard();
    // A family with no fields function gives an empty field list, so the grid has no rows and
    // nothing can be compared or taken.
    m_fields = m_family.fields ? m_family.fields(m_board) : ParameterFields{};

    auto* column = new QVBoxLayout(this);
    auto* pickers = new QHBoxLayout;
    for (int c = 0; c < ColumnCount; ++c) {
        auto* list = new QComboBox(this);
        list->setObjectName(QStringLiteral("compareSource%1").arg(c + 1));
        // Each item carries its Source as data, so sourceChosen and pick map between Source and
        // list position through findData and itemData, not the item order.
        list->addItem(QStringLiteral("-"), Nothing);
        list->addItem(QStringLiteral("File\u2026"), File);
        list->addItem(QStringLiteral("Board"), Board);
        list->addItem(QStringLiteral("Last write"), LastWrite);
        list->addItem(QStringLiteral("Defaults"), Defaults);
        connect(list, &QComboBox::activated, this,
                [this, c](int index) { sourceChosen(c, index); });
        m_columns[size_t(c)].sourceList = list;
        pickers->addWidget(new QLabel(QStringLiteral("Column %1:").arg(c + 1), this));
        pickers->addWidget(list, 1);
    }
    column->addLayout(pickers);

    // Columns are the field name, the editor, then one per picked set.
    m_grid = new QTableWidget(0, FirstPickedColumn + ColumnCount, this);
    m_grid->setObjectName(QStringLiteral("compareGrid"));
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_grid->verticalHeader()->hide();
    m_grid->verticalHeader()->setDefaultSectionSize(m_grid->fontMetrics().height() + 6);
    m_grid->setWordWrap(false);
    m_grid->setColumnWidth(FieldColumn, 280);
    for (int c = EditorColumn; c < m_grid->columnCount(); ++c)
        m_grid->setColumnWidth(c, 150);
    m_grid->horizontalHeader()->setStretchLastSection(true);
    column->addWidget(m_grid, 1);

    m_identity = new QLabel(this);
    m_identity->setObjectName(QStringLiteral("compareIdentity"));
    column->addWidget(m_identity);

    auto* foot = new QHBoxLayout;
    m_differencesOnly = new QCheckBox(QStringLiteral("Differences only"), this);
    m_differencesOnly->setObjectName(QStringLiteral("differencesOnlyBox"));
    connect(m_differencesOnly, &QCheckBox::toggled, this, &CompareWindow::applyFilter);
    m_count = new QLabel(this);
    m_count->setObjectName(QStringLiteral("differenceCount"));
    foot->addWidget(m_differencesOnly);
    foot->addWidget(m_count, 1);
    foot->addWidget(new QLabel(QStringLiteral("Take from column"), this));
    m_takeFrom = new QComboBox(this);
    m_takeFrom->setObjectName(QStringLiteral("takeFromList"));
    for (int c = 0; c < ColumnCount; ++c)
        m_takeFrom->addItem(QString::number(c + 1));
    foot->addWidget(m_takeFrom);
    m_takeSelected = new QPushButton(QStringLiteral("Selected rows"), this);
    m_takeSelected->setObjectName(QStringLiteral("takeSelectedButton"));
    m_takeAll = new QPushButton(QStringLiteral("All rows"), this);
    m_takeAll->setObjectName(QStringLiteral("takeAllButton"));
    for (QPushButton* b : {m_takeSelected, m_takeAll}) {
        // Not auto-default, so Enter in the dialog does not copy values into the editor.
        b->setAutoDefault(false);
        foot->addWidget(b);
    }
    connect(m_takeSelected, &QPushButton::clicked, this,
            [this] { takeFromColumn(m_takeFrom->currentIndex(), false); });
    connect(m_takeAll, &QPushButton::clicked, this,
            [this] { takeFromColumn(m_takeFrom->currentIndex(), true); });
    auto* close = new QPushButton(QStringLiteral("Close"), this);
    close->setObjectName(QStringLiteral("closeCompareButton"));
    close->setAutoDefault(false);
    connect(close, &QPushButton::clicked, this, &QDialog::close);
    foot->addWidget(close);
    column->addLayout(foot);

    // The board's read shows its progress here, with its Cancel.
    m_progress = new TransferBar(this);
    column->addWidget(m_progress);

    resize(760, 560);
    // The first refresh fills the field names and the editor's values before any column is picked.
    refresh();
}

CompareWindow::~CompareWindow() {
    // Stops a read still running, so its end does not work on a deleted window.
    if (m_read)
        m_read->cancel();
}

void CompareWindow::showEvent(QShowEvent* event) {
    // Counted as one of our modal dialogs: the editor going behind it has not been left, and
    // keeps its port.
    if (!m_modal)
        m_modal.emplace();
    QDialog::showEvent(event);
}

void CompareWindow::hideEvent(QHideEvent* event) {
    // The board's read stops as the window goes, not once it is deleted later: a short read
    // could end in between and count as done for a window the user has closed.
    if (m_read)
        m_read->cancel();
    QDialog::hideEvent(event);
    m_modal.reset();
}

void CompareWindow::sourceChosen(int column, int index) {
    const QComboBox* list = m_columns[size_t(column)].sourceList;
    // The chosen item's data, not its index, gives the Source.
    pick(column, Source(list->itemData(index).toInt()));
}

void CompareWindow::pick(int column, Source source) {
    // Out-of-range columns are ignored, since pick is public and indexes m_columns directly.
    if (column < 0 || column >= ColumnCount)
        return;
    QComboBox* list = m_columns[size_t(column)].sourceList;
    {
        // With signals blocked, a call from code moves the list to the source without the list
        // emitting changes. qMax falls back to index 0 ("-") if the source is not found.
        const QSignalBlocker quiet(list);
        list->setCurrentIndex(qMax(0, list->findData(source)));
    }
    switch (source) {
    case Nothing:
        clearColumn(column);
        break;
    case File: {
        const QString path = m_editor.askParameterFileToOpen();
        if (path.isEmpty())
            break; // the column keeps what it showed
        QByteArray image;
        const Outcome o = loadParameterFile(m_family, path, image);
        showOutcome(o);
        if (o.ok())
            setColumn(column, image, QFileInfo(path).fileName());
        else
            clearColumn(column);
        break;
    }
    case Board: {
        // The column is emptied first, so the old set is not shown as the board while the read
        // runs.
        clearColumn(column);
        // The window may be closed while the read runs: the read then stops, and its end
        // finds no window.
        LinkJob* job =
            m_editor.readParameterImage([self = QPointer<CompareWindow>(this),
                                         column](const Outcome& outcome, const QByteArray& image) {
                // The QPointer is null once the window is gone; the callback then does nothing.
                if (!self)
                    return;
                // A failed read leaves the column as clearColumn left it, with no caption.
                self->setBusy(false);
                if (outcome.ok())
                    self->setColumn(column, image, QStringLiteral("Board"));
            });
        // Stored so hideEvent and the destructor can cancel it; a null job stores null.
        m_read = job;
        if (!job) {
            // A job of another window runs: the column stays empty.
            const QSignalBlocker quiet(list);
            list->setCurrentIndex(0);
        } else {
            setBusy(true);
            m_progress->showProgress(QStringLiteral("Reading the board"), job);
            // The bar hides itself when the job ends, whatever its outcome.
            connect(job, &LinkJob::finished, m_progress, &TransferBar::hideProgress);
        }
        break;
    }
    case LastWrite:
        pickLastWrite(column);
        break;
    case Defaults:
        // The defaults have no board serial number or revision, so none is compared for them.
        setColumn(column, m_family.defaults(m_board), QStringLiteral("Defaults"));
        break;
    }
}

void CompareWindow::pickLastWrite(int column) {
    // The set of the newest full write: a serial-number write sends no set, and a test write
    // only one data set of the set it records.
    const QString family = QLatin1String(m_family.name);
    // The first record that matches in the history's order is taken, and any later ones are
    // skipped.
    for (const HistoryRecord& r : historyOf(m_board.address, m_editor.boardSerialNumber())) {
        if (r.family != family || r.kind != WriteKind::Full)
            continue;
        QByteArray image;
        QString error;
        if (!readHistoryImage(r, image, &error)) {
            // An unreadable record ends the search and shows the error instead of falling back to
            // an older write.
            showMessage(errorMessage(error));
            clearColumn(column);
            return;
        }
        setColumn(column, image,
                  QStringLiteral("Last write ") +
                      r.time.toString(QStringLiteral("yyyy-MM-dd HH:mm")),
                  r.serialNumber, r.revision);
        return;
    }
    clearColumn(column, QStringLiteral("Last write: none recorded"));
}

void CompareWindow::setBusy(bool busy) {
    // Locks the sources and the take buttons while the board read runs, so no column and no editor
    // set changes before its callback lands.
    for (const Column& c : m_columns)
        c.sourceList->setEnabled(!busy);
    m_takeSelected->setEnabled(!busy);
    m_takeAll->setEnabled(!busy);
}

void CompareWindow::setColumn(int column, const QByteArray& image, const QString& caption,
                              const QByteArray& serialNumber, char revision) {
    Column& c = m_columns[size_t(column)];
    c.image = image;
    c.caption = caption;
    c.serialNumber = serialNumber;
    c.revision = revision;
    // Each change of one column rebuilds the whole grid.
    refresh();
}

void CompareWindow::clearColumn(int column, const QString& caption) {
    Column& c = m_columns[size_t(column)];
    c.image.reset();
    c.caption = caption;
    c.serialNumber.clear();
    // The '\0' revision and the empty serial number mean no board identity, the same as
    // setColumn's defaults.
    c.revision = '\0';
    refresh();
}

void CompareWindow::refresh() {
    const QByteArray editorImage = m_editor.parameterImage();
    QStringList headers{QStringLiteral("Field"), QStringLiteral("Editor")};
    for (const Column& c : m_columns)
        headers << c.caption;
    m_grid->setHorizontalHeaderLabels(headers);

    // Differences are always against the editor's set, never between the two picked columns.
    const ComparedSet editorSet{editorImage, m_editor.boardSerialNumber(),
                                m_editor.boardRevision()};
    // Repainting is held off while every cell is rewritten, and turned back on once the highlights
    // are set.
    m_grid->setUpdatesEnabled(false);
    m_grid->setRowCount(int(m_fields.size()));
    // Sized to the field count and reset each time, so flags from an earlier comparison or field
    // list do not remain.
    m_rowDiffers.fill(false, m_fields.size());
    std::array<std::optional<Differences>, ColumnCount> differences;
    for (size_t c = 0; c < m_columns.size(); ++c)
        if (m_columns[c].image)
            differences[c] = compareSets(
                m_fields, editorSet,
                ComparedSet{*m_columns[c].image, m_columns[c].serialNumber, m_columns[c].revision});

    const auto cell = [this](int row, int col) {
        QTableWidgetItem* item = m_grid->item(row, col);
        if (!item) {
            item = new QTableWidgetItem;
            m_grid->setItem(row, col, item);
        }
        // Every reused item loses its old highlight before the new differences are applied.
        item->setBackground(QBrush());
        return item;
    };
    for (int row = 0; row < m_grid->rowCount(); ++row) {
        const ParameterField& f = m_fields.at(row);
        const FieldValue editorValue = fieldValue(f, editorImage);
        cell(row, FieldColumn)
            ->setText(f.place.isEmpty() ? f.name : f.place + QLatin1Char(' ') + f.name);
        cell(row, EditorColumn)->setText(editorValue.display);
        for (int c = 0; c < ColumnCount; ++c) {
            QTableWidgetItem* item = cell(row, FirstPickedColumn + c);
            const std::optional<QByteArray>& image = m_columns[size_t(c)].image;
            if (!image) {
                // An empty column shows blank cells but keeps its items, so later refreshes reuse
                // them.
                item->setText({});
                continue;
            }
            const FieldValue value = fieldValue(f, *image);
            item->setText(cellText(value, editorValue));
        }
    }
    m_differences = 0;
    QStringList identity;
    for (int c = 0; c < ColumnCount; ++c) {
        if (!differences[size_t(c)])
            continue;
        for (const FieldDifference& d : std::as_const(differences[size_t(c)]->fields)) {
            // The item exists: the loop above created one for every row and column.
            m_grid->item(int(d.field), FirstPickedColumn + c)->setBackground(DifferenceColor);
            // A row differing in both columns still sets one flag, so it counts once.
            m_rowDiffers[d.field] = true;
        }
        for (const IdentityDifference& d : std::as_const(differences[size_t(c)]->identity))
            identity
                << QStringLiteral("%1: %2 (%3)").arg(d.name, d.b, m_columns[size_t(c)].caption);
    }
    // m_differences counts rows, not cells: a field differing in both columns adds 1.
    for (int row = 0; row < m_rowDiffers.size(); ++row)
        if (m_rowDiffers.at(row)) {
            ++m_differences;
            m_grid->item(row, EditorColumn)->setBackground(DifferenceColor);
        }
    m_grid->setUpdatesEnabled(true);
    m_identity->setText(identity.join(QStringLiteral("   ")));
    // The identity line (serial number, revision) appears only when a column's board identity
    // differs from the editor's.
    m_identity->setVisible(!identity.isEmpty());
    m_count->setText(m_differences == 1 ? QStringLiteral("1 difference")
                                        : QStringLiteral("%1 differences").arg(m_differences));
    applyFilter();
}

void CompareWindow::applyFilter() {
    const bool only = m_differencesOnly->isChecked();
    for (int row = 0; row < m_grid->rowCount(); ++row)
        m_grid->setRowHidden(row, only && !m_rowDiffers.value(row));
}

void CompareWindow::takeFromColumn(int column, bool all) {
    // An empty or out-of-range column takes nothing, and no undo step is recorded.
    if (column < 0 || column >= ColumnCount || !m_columns[size_t(column)].image)
        return;
    const QByteArray& from = *m_columns[size_t(column)].image;
    QByteArray image = m_editor.parameterImage();
    QList<int> rows;
    if (all) {
        for (int row = 0; row < m_grid->rowCount(); ++row)
            rows << row;
    } else {
        // With row selection, each selected row appears once here.
        for (const QModelIndex& index : m_grid->selectionModel()->selectedRows())
            rows << index.row();
    }
    bool changed = false;
    for (int row : std::as_const(rows)) {
        const ParameterField& f = m_fields.at(row);
        // The serial number the file carries is the board's own, never taken over.
        if (f.serialNumber || m_grid->isRowHidden(row))
            continue;
        // takeField is called before the ||, so it runs for every row even after one change.
        changed = takeField(f, from, image) || changed;
    }
    // Nothing changed, so no undo step is recorded and the grid is not rebuilt.
    if (!changed)
        return;
    // The whole set is replaced as one undo step named after the column's caption.
    m_editor.replaceParametersUndoably(
        image, QStringLiteral("Taken from column %1").arg(m_columns[size_t(column)].caption));
    refresh();
}

} // namespace stelvar
