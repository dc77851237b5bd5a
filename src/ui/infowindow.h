#pragma once
// The info window: program name, version, version date, the change history and the settings
// file in use.

#include <QDialog>

class QLabel;

namespace stelvar {

inline constexpr char Version[] = "1.003";
inline constexpr char VersionDate[] = "15.Nov 2018";

class InfoWindow : public QDialog {
    Q_OBJECT
public:
    explicit InfoWindow(QWidget* parent);

    // Where the program keeps its settings, shown under the history: the file changes go to,
    // and while it does not exist yet the administrator's default that is read instead.
    // Brought up to date each time the window is shown.
    void showSettingsFile();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QLabel* m_settingsFile = nullptr;
};

} // namespace stelvar
