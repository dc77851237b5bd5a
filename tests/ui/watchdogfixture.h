#pragma once
// The watchdog editor opened through the shell on the offscreen platform, for the tests of its
// window: a fresh EditorBench for every test and the helpers those tests act with.

#include "boardchooser.h"
#include "editorbench.h"
#include "editors/watchdogeditor.h"
#include "mainwindow.h"
#include "quietoffscreen.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <initializer_list>
#include <memory>

namespace stelvar::test {

inline QByteArray bytes(std::initializer_list<int> values) {
    QByteArray out;
    for (int v : values)
        out += char(v);
    return out;
}

class WatchdogFixture : public QObject {
    Q_OBJECT
protected:
    void startBench() {
        dropOffscreenPlatformNotes();
        m_bench = std::make_unique<EditorBench>();
    }
    void stopBench() { m_bench.reset(); }

    // The board chooser's hand-over of the board at address, then the activation.
    WatchdogEditor* open(int address = 253) {
        m_address = address;
        return static_cast<WatchdogEditor*>(m_bench->open(address));
    }
    WatchdogEditor* editor() const {
        return static_cast<WatchdogEditor*>(m_bench->editor(Family::Watchdog));
    }
    template <class T = QWidget> T* child(const char* name) const {
        return test::child<T>(editor(), name);
    }
    // The text of an edit or a button.
    QString text(const char* name) const {
        if (auto* e = editor()->findChild<QLineEdit*>(QLatin1String(name)))
            return e->text();
        return child<QAbstractButton>(name)->text();
    }
    QString label(const char* name) const { return child<QLabel>(name)->text(); }
    [[nodiscard]] bool type(const char* name, const QString& typed,
                            const QString& how = QStringLiteral("enter")) {
        return EditorBench::type(editor(), name, typed, how);
    }
    [[nodiscard]] bool click(const char* button) { return m_bench->click(editor(), button); }
    QStringList messages() const { return m_bench->dialogs().texts(); }
    QList<QByteArray> commands() const { return EditorBench::commandsTo(m_address); }

    // A parameter file holding the set, in the bench's directory.
    QString writeParameterFile(const QString& name, const watchdog::ParameterSet& set) const {
        const QString path = m_bench->dir() + QLatin1Char('/') + name;
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(set.toImage()) != set.Size)
            qFatal("cannot write %s", qPrintable(path));
        return path;
    }

    // The board chooser, opened from the main window, with the board at address picked and
    // its OK pressed.
    void choose(int address) {
        StelvarApp& app = m_bench->app();
        EditorBench::activate(app.mainWindow());
        StelvarApp::showWindow(app.boardChooser());
        BoardChooser* chooser = app.boardChooser();
        if (!QTest::qWaitFor([&] { return chooser->isActiveWindow(); }))
            qFatal("the board chooser did not open");
        const int entry =
            chooser->list()->findText(QString::fromLatin1(catalogLines().at(address)));
        if (entry <= 0)
            qFatal("no chooser entry for %d", address);
        chooser->list()->setCurrentIndex(entry);
        emit chooser->list()->activated(entry);
        m_address = address;
        QTest::mouseClick(chooser->okButton(), Qt::LeftButton);
    }

    std::unique_ptr<EditorBench> m_bench;
    int m_address = -1;
};

} // namespace stelvar::test
