#include "portchooser.h"

#include "bytes.h"
#include "link/linkthread.h"
#include "link/seriallink.h"
#include "mainwindow.h"
#include "stelvarapp.h"
#include "widgets/userdialogs.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <algorithm>

namespace stelvar {

namespace {
constexpr int NameRole = Qt::UserRole;
}

QString portLabel(const PortEntry& port) {
    QString about = port.description;
    // Many adapters repeat their maker in the product text ("FTDI FT232R").
    if (!port.manufacturer.isEmpty() && !about.contains(port.manufacturer, Qt::CaseInsensitive))
        about = about.isEmpty() ? port.manufacturer
                                : QStringLiteral("%1 (%2)").arg(about, port.manufacturer);
    return about.isEmpty() ? port.name : QStringLiteral("%1 \u2014 %2").arg(port.name, about);
}

PortChooser::PortChooser(StelvarApp& app, QWidget* parent)
    : ChooserDialog(QStringLiteral("portChooser"), QStringLiteral("Choose COM"), parent),
      m_app(app) {
    list()->setEditable(true);
    // Typing a path and pressing Enter confirms it; it is not added to the list.
    list()->setInsertPolicy(QComboBox::NoInsert);
    // Shown while nothing is selected or typed.
    list()->lineEdit()->setPlaceholderText(QStringLiteral("ComboBoxChooseCOM"));
    m_refresh = new QPushButton(QStringLiteral("Refresh"), this);
    m_refresh->setObjectName(QStringLiteral("refreshButton"));
    // Enter in the box confirms the choice; it never refreshes.
    m_refresh->setAutoDefault(false);
    connect(m_refresh, &QPushButton::clicked, this, &PortChooser::refresh);
    addBesideList(m_refresh);
    resize(320, 240);
}

QString PortChooser::chosenName() const {
    const QString text = list()->currentText().trimmed();
    const int listed = list()->findText(text);
    return listed >= 0 ? list()->itemData(listed, NameRole).toString() : text;
}

void PortChooser::fill(const QString& select, bool keepTyped) {
    // Sorted by name as text, so COM10 comes before COM2.
    QList<PortEntry> ports = m_app.ports();
    std::stable_sort(ports.begin(), ports.end(),
                     [](const PortEntry& a, const PortEntry& b) { return a.name < b.name; });
    list()->clear();
    for (const PortEntry& port : std::as_const(ports))
        list()->addItem(portLabel(port), port.name);
    // The drop-down shows whole lines even where the box is narrower than a long description.
    QAbstractItemView* view = list()->view();
    view->setMinimumWidth(view->sizeHintForColumn(0) +
                          view->verticalScrollBar()->sizeHint().width());
    const int index = list()->findData(select, NameRole);
    list()->setCurrentIndex(index);
    if (index < 0 && keepTyped)
        list()->setEditText(select);
}

void PortChooser::activated() {
    // The port in use shows, a typed one (not in the list) too, so that OK keeps it.
    fill(m_app.settings.portChosen() ? fromBytes(m_app.settings.portName) : QString(), true);
}

void PortChooser::refresh() {
    // What the user picked or typed stays; it is selected in the new list when listed there.
    fill(chosenName(), true);
}

void PortChooser::confirmed() {
    // The port in the box: a listed one or a typed path. With none, OK changes nothing, like
    // Cancel.
    const QString choice = chosenName();
    if (choice.isEmpty())
        return;
    m_app.settings.portName = toBytes(choice).left(SerialLink::MaxPortNameLength);
    showOutcome(writeSettingsFile(m_app.settings));
    m_app.mainWindow()->showPortInTitle();
    // A typed device that is not there is kept all the same: the adapter may be plugged in
    // later. The user hears of it now rather than from the editor that cannot open it.
    const QString stored = fromBytes(m_app.settings.portName);
    if (list()->findData(stored, NameRole) < 0 && !portDeviceExists(stored))
        showMessage(infoMessage(
            QStringLiteral("The port %1 does not exist. It is kept, for an adapter plugged in "
                           "later.")
                .arg(stored)));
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
