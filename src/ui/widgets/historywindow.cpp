/*
 * A dialog listing the service-history records for the editor's current board address and serial,
 * keeping only those of the editor's family, one record per row in a read-only grid. A change of
 * selection runs showSelected, which enables the two action buttons and shows the chosen record's
 * trace. Load and save both go through selectedImage, which reads the record's stored image at the
 * family's file size and reports a failed read itself. Showing the dialog holds a ModalDialogScope
 * in m_modal, and hiding it drops that scope.
 */
#include "widgets/historywindow.h"

#include "bytes.h"
#include "recordfile.h"
#include "widgets/editorwindow.h"
#include "widgets/userdialogs.h"

#include <QDir>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace stelvar {

HistoryWindow::HistoryWindow(EditorWindow& editor) : QDialog(&editor), m_editor(editor) {
    setObjectName(QStringLiteral("historyWindow"));
    // The dialog deletes itself when closed, so each opening builds a fresh one.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowModality(Qt::ApplicationModal);
    const BoardRef board = editor.currentBoard();
    const QByteArray serial = editor.boardSerialNumber();
    // The address is zero-padded to three digits, so address 7 reads as 007.
    setWindowTitle(QStringLiteral("History - %1 %2")
                       .arg(board.address, 3, 10, QLatin1Char('0'))
                       .arg(fromBytes(serial)));
    // Only the records of the editor's family: an address served by another family once
    // (another catalog) holds sets this editor cannot take.
    for (const HistoryRecord& r : historyOf(board.address, serial))
        if (r.family == QLatin1String(editor.family().name))
            m_records.append(r);

    auto* column = new QVBoxLayout(this);
    const QStringList headers = historyHeaders();
    // The row count comes from the filtered records, so a grid row index is also an index into
    // m_records, which selected() relies on.
    m_grid = new QTableWidget(int(m_records.size()), int(headers.size()), this);
    m_grid->setObjectName(QStringLiteral("historyGrid"));
    m_grid->setHorizontalHeaderLabels(headers);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->verticalHeader()->hide();
    m_grid->horizontalHeader()->setStretchLastSection(true);
    for (int row = 0; row < m_records.size(); ++row) {
        const QStringList cells = historyColumns(m_records.at(row));
        for (int col = 0; col < cells.size(); ++col)
            m_grid->setItem(row, col, new QTableWidgetItem(cells.at(col)));
    }
    m_grid->resizeColumnsToContents();
    // Stretch factors 2 and 1 give the grid two thirds of the spare height and the trace one
    // third.
    column->addWidget(m_grid, 2);

    m_trace = new QPlainTextEdit(this);
    m_trace->setObjectName(QStringLiteral("historyTrace"));
    m_trace->setReadOnly(true);
    m_trace->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_trace->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    column->addWidget(m_trace, 1);

    m_where = new QLabel(QDir::toNativeSeparators(historyRoot()), this);
    m_where->setObjectName(QStringLiteral("historyFolder"));
    m_where->setTextInteractionFlags(Qt::TextSelectableByMouse);
    column->addWidget(m_where);

    auto* foot = new QHBoxLayout;
    m_load = new QPushButton(QStringLiteral("Load into editor"), this);
    m_load->setObjectName(QStringLiteral("loadRecordButton"));
    m_save = new QPushButton(QStringLiteral("Save as file\u2026"), this);
    m_save->setObjectName(QStringLiteral("saveRecordButton"));
    auto* close = new QPushButton(QStringLiteral("Close"), this);
    close->setObjectName(QStringLiteral("closeHistoryButton"));
    // With auto-default off, a focused button does not become the dialog's default and fire on
    // Enter.
    for (QPushButton* b : {m_load, m_save, close}) {
        b->setAutoDefault(false);
        foot->addWidget(b);
    }
    // The stretch goes in at index 2, between Save and Close, which pushes Close to the right
    // edge.
    foot->insertStretch(2, 1);
    column->addLayout(foot);
    connect(m_load, &QPushButton::clicked, this, &HistoryWindow::loadIntoEditor);
    connect(m_save, &QPushButton::clicked, this, &HistoryWindow::saveAsFile);
    connect(close, &QPushButton::clicked, this, &QDialog::close);
    // The signal is connected before the first row is selected, so the selection below already
    // runs showSelected.
    connect(m_grid, &QTableWidget::itemSelectionChanged, this, &HistoryWindow::showSelected);

    resize(820, 520);
    // With no records nothing is selected, and the explicit showSelected then disables both
    // buttons and leaves the trace empty.
    if (!m_records.isEmpty())
        selectRecord(0);
    showSelected();
}

HistoryWindow::~HistoryWindow() = default;

void HistoryWindow::showEvent(QShowEvent* event) {
    // A scope is made only when none is held, so a repeated show does not replace the one that is
    // running.
    if (!m_modal)
        m_modal.emplace();
    QDialog::showEvent(event);
}

void HistoryWindow::hideEvent(QHideEvent* event) {
    QDialog::hideEvent(event);
    // The scope is dropped after the base class has hidden the dialog.
    m_modal.reset();
}

void HistoryWindow::selectRecord(int row) {
    m_grid->selectRow(row);
}

const HistoryRecord* HistoryWindow::selected() const {
    const QList<QModelIndex> rows = m_grid->selectionModel()->selectedRows();
    if (rows.isEmpty())
        return nullptr;
    // Single row selection gives at most one row, and its index maps straight into m_records.
    return &m_records.at(rows.first().row());
}

void HistoryWindow::showSelected() {
    const HistoryRecord* r = selected();
    m_load->setEnabled(r);
    m_save->setEnabled(r);
    QByteArray trace;
    // After a failed trace read the buffer is cleared, so nothing from that read is shown.
    if (r && !readHistoryTrace(*r, trace, nullptr))
        trace.clear();
    m_trace->setPlainText(fromBytes(trace));
}

bool HistoryWindow::selectedImage(QByteArray& image) {
    const HistoryRecord* r = selected();
    if (!r)
        return false;
    // Said as a parameter file's load says it: the file, and why on a second line.
    const FileRead read = readWholeImage(r->imagePath(), m_editor.family().file->size);
    if (read.reason.isEmpty()) {
        image = read.data;
        return true;
    }
    showMessage(failedToReadFile(QDir::toNativeSeparators(r->imagePath()), read.reason));
    return false;
}

void HistoryWindow::loadIntoEditor() {
    QByteArray image;
    // selected() is non-null here because selectedImage succeeded; the undo text names the
    // record's time in the locale's short format.
    if (selectedImage(image))
        m_editor.replaceParametersUndoably(
            image, QStringLiteral("Loaded from the history: %1")
                       .arg(QLocale().toString(selected()->time, QLocale::ShortFormat)));
}

void HistoryWindow::saveAsFile() {
    QByteArray image;
    if (!selectedImage(image))
        return;
    // An empty path ends the save without writing anything.
    const QString path = m_editor.askParameterFileToSave();
    if (path.isEmpty())
        return;
    QString error;
    // A failed write shows the path together with the error text that the write reported.
    if (!writeFileAtomically(path, image, &error))
        showMessage(errorMessage(QStringLiteral("Error writing file %1: %2").arg(path, error)));
}

} // namespace stelvar
