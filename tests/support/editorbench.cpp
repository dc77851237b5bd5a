#include "editorbench.h"

#include "servicehistory.h"
#include "settings.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

namespace stelvar::test {

EditorBench::EditorBench() : m_workingDir(QDir::currentPath()) {
    setSettingsDirectory(m_dir.path());
    setHistoryRoot(m_dir.filePath(QStringLiteral("history")));
    m_dialogs = std::make_unique<ScriptedDialogs>();
    simulatorBus().populateDefault();
    simulatorBus().setWireBaud(0);
    simulatorBus().onCommand = nullptr;
    m_app = std::make_unique<StelvarApp>();
    m_app->settings.portName = SimulatorPortName;
}

EditorBench::~EditorBench() {
    m_app.reset();
    simulatorBus().onCommand = nullptr;
    simulatorBus().setWireBaud(0);
    m_dialogs.reset();
    setSettingsDirectory({});
    setHistoryRoot({});
    QLocale::setDefault(QLocale::c());
    QDir::setCurrent(m_workingDir);
}

EditorWindow* EditorBench::open(int address) {
    m_app->settings.boardLine = catalogLines().at(address);
    writeSettingsFile(m_app->settings);
    const BoardRef board = boardForAddress(address);
    m_app->openEditor(board);
    EditorWindow* w = m_app->editor(board.family);
    if (!w || !QTest::qWaitForWindowActive(w) || !settle())
        return nullptr;
    return m_app->portOwner() == w ? w : nullptr;
}

bool EditorBench::activate(QWidget* w) {
    w->show();
    w->activateWindow();
    // Not qWaitForWindowActive: a dialog counts as active there while its parent is.
    return QTest::qWaitFor([w] { return w->isActiveWindow(); });
}

bool EditorBench::settle() {
    // A full write takes about 12 s of bytes on the line alone; on a busy machine with the
    // sanitizers the link needs a multiple of that, so the wait ends on the link going idle,
    // long before this bound.
    constexpr int LinkBusyAtMostMs = 90000;
    const auto idle = [this] { return !m_app->linkThread().busy(); };
    if (!QTest::qWaitFor(idle, LinkBusyAtMostMs))
        return false;
    QTest::qWait(20);
    return QTest::qWaitFor(idle, LinkBusyAtMostMs);
}

bool EditorBench::click(QWidget* editor, const char* button) {
    QTest::mouseClick(child<QPushButton>(editor, button), Qt::LeftButton);
    return settle();
}

bool EditorBench::type(QWidget* editor, const char* name, const QString& text, const QString& how) {
    auto* e = child<QLineEdit>(editor, name);
    // The user first opens the tab that holds the edit.
    if (auto* tabs = editor->findChild<QTabWidget*>(QStringLiteral("tabs")))
        for (int i = 0; i < tabs->count(); ++i)
            if (tabs->widget(i)->isAncestorOf(e))
                tabs->setCurrentIndex(i);
    if (!e->isEnabled() || !e->isVisible()) {
        qWarning("%s does not take input", name);
        return false;
    }
    e->setFocus();
    e->selectAll();
    QTest::keyClicks(e, text);
    if (how == QLatin1String("enter"))
        QTest::keyClick(e, Qt::Key_Return);
    else if (how == QLatin1String("tab"))
        QTest::keyClick(e, Qt::Key_Tab); // the focus moves on to the next control
    else if (how == QLatin1String("leave"))
        child<QPushButton>(editor, "closeButton")->setFocus();
    return true;
}

bool EditorBench::typeInCell(QTableWidget* grid, int row, int column, const QString& text,
                             const QString& how) {
    grid->setFocus();
    grid->setCurrentCell(row, column);
    QTest::keyClick(grid, Qt::Key_F2);
    auto* edit = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    if (!edit || !grid->isAncestorOf(edit))
        return false;
    edit->selectAll();
    QTest::keyClicks(edit, text);
    // The grid takes the text once the edit has closed.
    const QPointer<QLineEdit> open(edit);
    QTest::keyClick(edit, how == QLatin1String("tab") ? Qt::Key_Tab : Qt::Key_Return);
    return QTest::qWaitFor([&] { return !open || !open->isVisible(); });
}

QList<QByteArray> EditorBench::commandsTo(int address) {
    return simulatorBus().commandsTo(address);
}

} // namespace stelvar::test
