/*
 * Runs the application shell with fake editors for the shell window tests. start() makes a
 * temporary folder, points the settings directory at it, installs scripted dialogs and builds a
 * StelvarApp whose editor factories create FakeEditor windows; stop() takes these down in reverse
 * order. Each FakeEditor records the window names and port setting it saw when it was created and
 * counts its activations, so a test can check when and in what order the shell opened it. The
 * helpers trigger the main window's actions, deliver WindowActivate directly, pick board lines as
 * a user would, and read or write the settings file as raw bytes.
 */
#pragma once
// The application shell with stand-in editors and the settings file in a temporary folder,
// shared by the shell window tests.

#include "boardchooser.h"
#include "boardsimprocess.h"
#include "bytes.h"
#include "catalog.h"
#include "folders.h"
#include "infowindow.h"
#include "instrumentview.h"
#include "link/busscan.h"
#include "link/encodings.h"
#include "mainwindow.h"
#include "portchooser.h"
#include "portlist.h"
#include "pseudoterminal.h"
#include "quietoffscreen.h"
#include "scripteddialogs.h"
#include "servicehistory.h"
#include "settings.h"
#include "sim/simport.h"
#include "stelvarapp.h"
#include "widgets/editorwindow.h"
#include "widgets/widgetdialogs.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <map>

namespace stelvar {
// QTest finds this overload by argument-dependent lookup in namespace stelvar, so a failing
// QCOMPARE of two BoardRefs prints all four fields instead of no values.
inline char* toString(const BoardRef& b) {
    return QTest::toString(QStringLiteral("family %1 address %2 boardType %3 boardIndex %4")
                               .arg(int(b.family))
                               .arg(b.address)
                               .arg(b.boardType)
                               .arg(b.boardIndex));
}
} // namespace stelvar

using namespace stelvar;
using stelvar::test::ScriptedDialogs;

namespace {

// The same five families that fakeEditors() builds factories for, so a test can loop over every
// editor the shell can open.
constexpr Family AllFamilies[] = {Family::Sensor, Family::Valve, Family::Sensor2, Family::Cali,
                                  Family::Watchdog};

inline QStringList objectNames(const QList<QWidget*>& windows) {
    QStringList names;
    for (const QWidget* w : windows)
        names << w->objectName();
    return names;
}

// An editor window standing in for the real ones: what it saw when it was created. It reads
// nothing from a board when activated.
class FakeEditor : public EditorWindow {
public:
    // Both snapshots are taken while the constructor runs, so they record the shell's open windows
    // and chosen port at the moment it asked for this editor.
    FakeEditor(StelvarApp& app, const FamilyDescriptor& family, const QString& name)
        : EditorWindow(app, family), windowsAtCreation(objectNames(app.windows())),
          portAtCreation(app.settings.portName) {
        setObjectName(name);
    }
    QStringList windowsAtCreation;
    QByteArray portAtCreation;
    int activations = 0;

protected:
    // Only counts the activation; nothing is sent to a board, and a serial number read is ignored.
    void beginActivation(bool) override { ++activations; }
    void serialNumberRead(const QByteArray&, char) override {}
};

// The map is static so the returned reference stays valid after the call; the first call for a
// family inserts its entry, and every family is given the sensor2 profile.
inline const FamilyDescriptor& fakeFamily(Family family) {
    static std::map<Family, FamilyDescriptor> descriptors;
    FamilyDescriptor& d = descriptors[family];
    d.family = family;
    d.profile = &profiles::sensor2;
    return d;
}

inline EditorFactories fakeEditors() {
    const std::pair<Family, const char*> names[] = {{Family::Sensor, "sensorEditor"},
                                                    {Family::Valve, "valveEditor"},
                                                    {Family::Sensor2, "sensor2Editor"},
                                                    {Family::Cali, "caliEditor"},
                                                    {Family::Watchdog, "watchdogEditor"}};
    EditorFactories factories;
    for (const auto& [family, name] : names) {
        // A structured binding cannot be captured by a lambda before C++20, so the family is
        // copied into a plain variable; the lambda keeps its own copies of it and the name after
        // the loop ends.
        const Family f = family;
        const QString objectName = QLatin1String(name);
        factories[f] = [f, objectName](StelvarApp& app) -> EditorWindow* {
            return new FakeEditor(app, fakeFamily(f), objectName);
        };
    }
    return factories;
}

// Valid only for editors built by fakeEditors(); a real editor window here would be cast to the
// wrong type.
inline FakeEditor* fake(StelvarApp& app, Family family) {
    return static_cast<FakeEditor*>(app.editor(family));
}

// Only the port, list index and board line are set; every other field keeps Settings' default.
inline Settings settings(const QByteArray& port, int index = 0, const QByteArray& line = {}) {
    Settings c;
    c.portName = port;
    c.boardListIndex = index;
    c.boardLine = line;
    return c;
}

// Drops the mnemonic markers, so "&Port" compares as "Port".
inline QString menuText(const QAction* a) {
    return QString(a->text()).remove(QLatin1Char('&'));
}

} // namespace

// The shell as a test sees it: the temporary settings folder, the scripted dialogs and the
// application with stand-in editors; start() and stop() around every test.
class ShellBench {
protected:
    // The settings directory is set before the app is built, so the app reads and writes inside
    // the temporary folder; if the folder is invalid QVERIFY returns early and no app exists.
    void start() {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        setSettingsDirectory(m_dir->path());
        m_dialogs = std::make_unique<ScriptedDialogs>();
        m_app = std::make_unique<StelvarApp>(fakeEditors());
    }
    void stop() {
        // Reverse of start(): the app goes first, while the settings directory still points at the
        // temporary folder, and the folder is deleted last.
        m_app.reset();
        m_dialogs.reset();
        setSettingsDirectory({});
        m_dir.reset();
    }

    QString confPath() const { return m_dir->filePath(QStringLiteral("Stelvar.cfg")); }
    void writeConfFile(const Settings& c);
    QByteArray confFile() const;
    // The same path a real activation takes: the window's event handler gets WindowActivate.
    void activate(QWidget* w);
    void openPortChooser();
    void openBoardChooser();
    QComboBox* portBox() const { return m_app->portChooser()->list(); }
    QComboBox* boardBox() const { return m_app->boardChooser()->list(); }
    void selectBoard(const QString& entry);
    void click(QWidget* window, const char* button);
    static QStringList items(const QComboBox* box);

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<ScriptedDialogs> m_dialogs;
    std::unique_ptr<StelvarApp> m_app;
};

inline void ShellBench::writeConfFile(const Settings& c) {
    QFile f(confPath());
    QVERIFY(f.open(QIODevice::WriteOnly));
    // The whole image must be written, exactly Settings::Size bytes, or the test fails.
    QCOMPARE(f.write(c.toImage()), qint64(Settings::Size));
}

inline QByteArray ShellBench::confFile() const {
    QFile f(confPath());
    // A missing or unreadable file gives an empty array, which a test can compare against
    // directly.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline void ShellBench::activate(QWidget* w) {
    // A hidden window is shown first; sendEvent then delivers the activation synchronously, so its
    // effects are done on return.
    if (!w->isVisible())
        w->show();
    QEvent activation(QEvent::WindowActivate);
    QApplication::sendEvent(w, &activation);
}

inline void ShellBench::openPortChooser() {
    // The action opens the chooser; activating it afterwards runs the same handler a user's click
    // on the window would.
    m_app->mainWindow()->findChild<QAction*>("portAction")->trigger();
    activate(m_app->portChooser());
}

inline void ShellBench::openBoardChooser() {
    m_app->mainWindow()->findChild<QAction*>("controllerAction")->trigger();
    activate(m_app->boardChooser());
}

inline void ShellBench::selectBoard(const QString& entry) {
    QComboBox* box = boardBox();
    const int index = box->findText(entry);
    // Fails with the missing entry's text as the message.
    QVERIFY2(index >= 0, qPrintable(entry));
    // What the drop-down does when the user picks a line.
    box->setCurrentIndex(index);
    // setCurrentIndex does not emit activated, which QComboBox emits only on user interaction, so
    // the signal is emitted by hand.
    emit box->activated(index);
}

inline void ShellBench::click(QWidget* window, const char* button) {
    auto* b = window->findChild<QPushButton*>(QLatin1String(button));
    // Fails with the button's object name if no push button has it.
    QVERIFY2(b, button);
    QTest::mouseClick(b, Qt::LeftButton);
}

// The texts in list order, for comparing a whole drop-down with one QStringList.
inline QStringList ShellBench::items(const QComboBox* box) {
    QStringList out;
    for (int i = 0; i < box->count(); ++i)
        out << box->itemText(i);
    return out;
}
