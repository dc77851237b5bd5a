/*
 * Builds the info dialog: a painted picture, the program name in a large bold font, the version
 * and its date from the constants in infowindow.h, a read-only change history, a label naming the
 * settings file, and a Close button. The settings label is filled once at construction and again
 * each time the dialog is shown, so it follows changes to the settings paths between showings.
 */
#include "infowindow.h"

#include "pictures.h"
#include "settings.h"

#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace stelvar {

InfoWindow::InfoWindow(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("infoWindow"));
    setWindowTitle(QStringLiteral("Info"));

    auto* picture = new PaintedPicture(PaintedPicture::Kind::InfoBoard, this);
    picture->setObjectName(QStringLiteral("picture"));
    picture->setFixedSize(240, 82);
    picture->setAccessibleName(QStringLiteral("Info"));

    auto* name = new QLabel(QStringLiteral("Stelvar"), this);
    name->setObjectName(QStringLiteral("programName"));
    // The name is drawn at 2.5 times the default size; a point-sized font is scaled in points, and
    // a pixel-sized one (pointSizeF not positive) in integer pixels, e.g. 12 px becomes 30 px.
    QFont large = name->font();
    if (large.pointSizeF() > 0)
        large.setPointSizeF(large.pointSizeF() * 2.5);
    else
        large.setPixelSize(large.pixelSize() * 5 / 2);
    large.setBold(true);
    name->setFont(large);

    auto* versionCaption = new QLabel(QStringLiteral("Vers:"), this);
    versionCaption->setObjectName(QStringLiteral("versionCaption"));
    auto* dateCaption = new QLabel(QStringLiteral("Date:"), this);
    dateCaption->setObjectName(QStringLiteral("dateCaption"));
    auto* version = new QLabel(this);
    version->setObjectName(QStringLiteral("version"));
    auto* date = new QLabel(this);
    date->setObjectName(QStringLiteral("versionDate"));

    auto* history = new QPlainTextEdit(this);
    history->setObjectName(QStringLiteral("history"));
    history->setAccessibleName(QStringLiteral("Info"));
    history->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The history is read, not edited; it can still be scrolled and selected from the keyboard.
    history->setReadOnly(true);
    // The flags are set after setReadOnly, because setReadOnly replaces the text interaction
    // flags.
    history->setTextInteractionFlags(Qt::TextSelectableByKeyboard | Qt::TextSelectableByMouse);
    history->setPlainText(QStringLiteral("1.003 Added CaliControl\n"
                                         "1.002 New PID parameters for Keil\n"
                                         "1.001 Corrected handling of COM ports\n"
                                         "1.000 First release"));

    auto* closeButton = new QPushButton(QStringLiteral("Close"), this);
    closeButton->setObjectName(QStringLiteral("closeButton"));
    // As the default button, Close is pressed by Enter from any widget that does not take Enter
    // itself.
    closeButton->setDefault(true);
    connect(closeButton, &QPushButton::clicked, this, &QDialog::close);

    version->setText(QString::fromLatin1(Version));
    date->setText(QString::fromLatin1(VersionDate));
    m_settingsFile = new QLabel(this);
    m_settingsFile->setObjectName(QStringLiteral("settingsFile"));
    m_settingsFile->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_settingsFile->setWordWrap(true);
    showSettingsFile();

    auto* versionGrid = new QGridLayout;
    versionGrid->addWidget(versionCaption, 0, 0);
    versionGrid->addWidget(version, 0, 1);
    versionGrid->addWidget(dateCaption, 1, 0);
    versionGrid->addWidget(date, 1, 1);
    versionGrid->setColumnStretch(2, 1);

    auto* head = new QHBoxLayout;
    head->addWidget(picture, 0, Qt::AlignTop | Qt::AlignLeft);
    auto* title = new QVBoxLayout;
    title->addWidget(name);
    title->addLayout(versionGrid);
    title->addStretch();
    head->addLayout(title, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(closeButton);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(head);
    layout->addWidget(history, 1);
    layout->addWidget(m_settingsFile);
    layout->addLayout(buttons);
    // Tab goes from the history straight to Close.
    setTabOrder(history, closeButton);

    resize(466, 302);
}

// Both paths are compared in native form; when they are equal only one is shown, otherwise the
// file written to and the one read from are both named.
void InfoWindow::showSettingsFile() {
    const QString written = QDir::toNativeSeparators(settingsFilePath());
    const QString read = QDir::toNativeSeparators(settingsReadPath());
    m_settingsFile->setText(
        read == written
            ? QStringLiteral("Settings: %1").arg(written)
            : QStringLiteral("Settings: %1, read from %2 until changed").arg(written, read));
}

// The label is refreshed before the base handler runs, so it is current when the dialog appears.
void InfoWindow::showEvent(QShowEvent* event) {
    showSettingsFile();
    QDialog::showEvent(event);
}

} // namespace stelvar
