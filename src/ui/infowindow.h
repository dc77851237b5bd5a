#pragma once
// The info window: program name, version, version date and the change history.

#include <QDialog>

class QLabel;

namespace stelvar {

inline constexpr char Version[] = "1.003";
inline constexpr char VersionDate[] = "15.Nov 2018";

class InfoWindow : public QDialog {
    Q_OBJECT
public:
    explicit InfoWindow(QWidget* parent);

    // Where the program keeps its settings, shown under the version.
    void showSettingsFile(const QString& path);

private:
    QLabel* m_settingsFile = nullptr;
};

} // namespace stelvar
