// A port that goes away under a transfer (the adapter unplugged) and comes back: the user is
// told once, the main window's status line shows the port lost, and the next activation of
// the editor, or choosing the port again in the port chooser, opens it again without
// restarting the program. The board simulator hangs up in the middle of a write; a new one
// comes up behind the same port name, as the adapter plugged in again.

#include "boardsimprocess.h"
#include "bytes.h"
#include "editorbench.h"
#include "infowindow.h"
#include "link/seriallink.h"
#include "mainwindow.h"
#include "portchooser.h"
#include "quietoffscreen.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace stelvar;
using test::BoardSimProcess;
using test::child;
using test::EditorBench;

namespace {

constexpr int Board = 97; // ValveHeater2, of the SensorInterface2 family

QStringList simulatorOptions(const QStringList& faults = {}) {
    return QStringList{"--pace", "--boards", QString::number(Board)} + faults;
}

} // namespace

class TestReconnect : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { dropOffscreenPlatformNotes(); }

    void aLostPortOpensAgain_data() {
        QTest::addColumn<bool>("throughChooser");
        QTest::newRow("next activation of the editor") << false;
        QTest::newRow("choosing the port again") << true;
    }
    void aLostPortOpensAgain() {
        QFETCH(bool, throughChooser);
        // The program knows the port by a name that a new simulator can take over (short
        // enough for the port chooser).
        QTemporaryDir dir(QStringLiteral("/tmp/stelvar-XXXXXX"));
        const QString port = dir.filePath(QStringLiteral("ttyUSB0"));
        QVERIFY(port.size() <= SerialLink::MaxPortNameLength);
        auto sim = std::make_unique<BoardSimProcess>(
            simulatorOptions({"--hangup-after", QStringLiteral("%1:12").arg(Board)}));
        QVERIFY(sim->ok());
        QVERIFY(QFile::link(sim->devicePath(), port));

        EditorBench b;
        b.app().settings.portName = toBytes(port);
        EditorWindow* w = b.open(Board);
        QVERIFY(w);
        MainWindow* main = b.app().mainWindow();
        const auto status = [main] { return child<QLabel>(main, "portStatus")->text(); };
        QCOMPARE(status(), port + ": open");
        const QString caption = main->windowTitle();

        // The board hangs up in the middle of the write: one message, the status line says
        // lost, the caption stays.
        QVERIFY(b.click(w, "writeButton"));
        const QStringList told = b.dialogs().texts();
        QCOMPARE(told.size(), 1);
        QVERIFY2(told.first().contains(port), qPrintable(told.first()));
        QCOMPARE(status(), port + ": lost");
        QCOMPARE(main->windowTitle(), caption);
        QVERIFY(sim->waitForExit(5000));

        // Plugged in again.
        sim = std::make_unique<BoardSimProcess>(simulatorOptions());
        QVERIFY(sim->ok());
        QVERIFY(QFile::remove(port));
        QVERIFY(QFile::link(sim->devicePath(), port));

        if (throughChooser) {
            PortChooser* chooser = b.app().portChooser();
            QVERIFY(EditorBench::activate(chooser));
            chooser->list()->setEditText(port);
            QSignalSpy opened(&b.app().linkThread(), &LinkThread::portOpened);
            QTest::mouseClick(child<QPushButton>(chooser, "okButton"), Qt::LeftButton);
            QVERIFY(b.settle());
            QCOMPARE(opened.size(), 1);
            QCOMPARE(opened.first().first().toString(), port);
            QVERIFY2(!status().endsWith(QLatin1String("lost")), qPrintable(status()));
            QCOMPARE(b.dialogs().texts(), told);
        } else {
            QVERIFY(EditorBench::activate(b.app().infoWindow()));
            QCOMPARE(status(), port + ": lost");
        }
        QVERIFY(EditorBench::activate(w));
        QVERIFY(b.settle());
        QVERIFY(w->exchange().portOpen);
        QCOMPARE(status(), port + ": open");

        // The next write goes through on the new line, with nothing more to tell.
        QVERIFY(b.click(w, "writeButton"));
        QCOMPARE(b.dialogs().texts(), told);
        const QString heard = sim->stop();
        QVERIFY2(heard.isEmpty() || !heard.contains(QLatin1String("error")), qPrintable(heard));
    }
};

QTEST_MAIN(TestReconnect)
#include "tst_reconnect.moc"
