#include "portchooser.h"

#include "bytes.h"
#include "link/linkthread.h"
#include "link/seriallink.h"
#include "mainwindow.h"
#include "stelvarapp.h"
#include "widgets/userdialogs.h"

#include <QComboBox>
#include <QLineEdit>
#include <algorithm>

namespace stelvar {

PortChooser::PortChooser(StelvarApp& app, QWidget* parent)
    : ChooserDialog(QStringLiteral("portChooser"), QStringLiteral("Choose COM"), parent),
      m_app(app) {
    list()->setEditable(true);
    // Typing a path and pressing Enter confirms it; it is not added to the list.
    list()->setInsertPolicy(QComboBox::NoInsert);
    // Shown while nothing is selected or typed.
    list()->lineEdit()->setPlaceholderText(QStringLiteral("ComboBoxChooseCOM"));
    resize(320, 240);
}

void PortChooser::activated() {
    // Sorted as text, so COM10 comes before COM2.
    QStringList names = m_app.portNames();
    std::sort(names.begin(), names.end());
    list()->clear();
    list()->addItems(names);
    list()->setCurrentIndex(list()->findText(fromBytes(m_app.settings.portName)));
}

void PortChooser::confirmed() {
    // The entry shown in the box: a selected one or a typed path. With none, OK changes
    // nothing, like Cancel.
    const QString choice = list()->currentText().trimmed();
    if (choice.isEmpty())
        return;
    m_app.settings.portName = toBytes(choice).left(SerialLink::MaxPortNameLength);
    showOutcome(writeSettingsFile(m_app.settings));
    m_app.mainWindow()->showPortInTitle();
    // A port that went away (the adapter unplugged) is opened again by choosing it, once
    // it is back, without restarting the program; the editor activated next uses it.
    if (m_app.mainWindow()->portState() == MainWindow::PortState::Lost &&
        m_app.settings.portChosen()) {
        const QByteArray port = m_app.settings.portName;
        m_app.linkThread().start([port](SerialLink& link) {
            link.open(port);
            return Outcome::success();
        });
    }
}

} // namespace stelvar
