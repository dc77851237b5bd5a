#pragma once
// An editor's History window: the service history of the editor's board (its address and
// serial number), newest first, with the trace of the chosen write; the set that write sent
// can be loaded into the editor or saved as a parameter file. Modal while it shows, as the
// Compare window.

#include "servicehistory.h"
#include "widgets/widgetdialogs.h"

#include <QDialog>
#include <optional>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;

namespace stelvar {

class EditorWindow;

class HistoryWindow : public QDialog {
    Q_OBJECT
public:
    explicit HistoryWindow(EditorWindow& editor);
    ~HistoryWindow() override;

    const QList<HistoryRecord>& records() const { return m_records; }
    // Selects the record in row (newest first).
    void selectRecord(int row);
    // The set of the selected write into the editor / as a parameter file the user names.
    void loadIntoEditor();
    void saveAsFile();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void showSelected();
    const HistoryRecord* selected() const;
    bool selectedImage(QByteArray& image);

    EditorWindow& m_editor;
    QList<HistoryRecord> m_records;
    QTableWidget* m_grid = nullptr;
    QPlainTextEdit* m_trace = nullptr;
    QLabel* m_where = nullptr;
    QPushButton* m_load = nullptr;
    QPushButton* m_save = nullptr;
    std::optional<ModalDialogScope> m_modal;
};

} // namespace stelvar
