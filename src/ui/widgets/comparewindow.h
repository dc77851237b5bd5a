#pragma once
// An editor's Compare window: the fields of the family's parameter set in a grid, the
// editor's values beside up to two sets the user picks (a parameter file, the board as read
// now, the set last written to the board as the service history keeps it, the defaults of
// the board's type): "Board" beside "Last write" shows what changed on the board since. Cells that
// differ from the editor's are highlighted; "Differences only" hides the rest, and "Take from
// column" copies the values of the chosen rows (or all of them) of a column into the editor's set.
// Nothing goes to the board until the user writes from the editor.
//
// The window is modal while it shows: the editor keeps its port (a board read runs on it)
// and its set cannot change behind the grid.

#include "family.h"
#include "parameterfields.h"
#include "widgets/widgetdialogs.h"

#include <QDialog>
#include <QPointer>
#include <array>
#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QTableWidget;

namespace stelvar {

class EditorWindow;
class LinkJob;
class TransferBar;

class CompareWindow : public QDialog {
    Q_OBJECT
public:
    static constexpr int ColumnCount = 2; // sets picked beside the editor's

    // The sources a column offers; its list shows them as "-", "File…", "Board", "Last
    // write", "Defaults".
    enum Source { Nothing, File, Board, Defaults, LastWrite };

    explicit CompareWindow(EditorWindow& editor);
    ~CompareWindow() override;

    // Sets column (0 or 1) to a source, as picking it in the column's list does: a file is
    // asked for, the board read (the column fills once the read has ended), the newest full
    // write to this board (its address and serial number) looked up in the service history.
    // A file that does not load or a read that fails leaves the column empty, with the
    // family's message; with no write recorded the column stays empty and its heading says so.
    void pick(int column, Source source);
    // The column's heading ("Board", "Last write 2024-05-06 14:03", a file's name).
    QString caption(int column) const { return m_columns[size_t(column)].caption; }
    bool holds(int column) const { return m_columns[size_t(column)].image.has_value(); }
    // Takes the chosen rows (all rows with a difference when all is true) from column.
    void takeFromColumn(int column, bool all);
    // Fields whose value differs between the editor and any column held.
    int differenceCount() const { return m_differences; }
    // Builds the grid again from the editor's set and the columns.
    void refresh();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    struct Column {
        QComboBox* sourceList = nullptr;
        std::optional<QByteArray> image;
        QString caption;
        QByteArray serialNumber; // of the board the set went to, where known
        char revision = '\0';
    };
    void sourceChosen(int column, int index);
    // serialNumber and revision: of the board the set went to, where known.
    void setColumn(int column, const QByteArray& image, const QString& caption,
                   const QByteArray& serialNumber = {}, char revision = '\0');
    void clearColumn(int column, const QString& caption = {});
    void pickLastWrite(int column);
    void applyFilter();
    void setBusy(bool busy);

    EditorWindow& m_editor;
    const FamilyDescriptor& m_family;
    BoardRef m_board;
    ParameterFields m_fields;
    std::array<Column, ColumnCount> m_columns;
    QTableWidget* m_grid = nullptr;
    QCheckBox* m_differencesOnly = nullptr;
    QLabel* m_count = nullptr;
    QLabel* m_identity = nullptr;
    QComboBox* m_takeFrom = nullptr;
    QPushButton* m_takeSelected = nullptr;
    QPushButton* m_takeAll = nullptr;
    TransferBar* m_progress = nullptr;
    QPointer<LinkJob> m_read; // the board's read while it runs
    QList<bool> m_rowDiffers;
    int m_differences = 0;
    std::optional<ModalDialogScope> m_modal;
};

} // namespace stelvar
