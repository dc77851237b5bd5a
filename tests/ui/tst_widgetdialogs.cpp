// The widgets side of the dialog seam: real message boxes and file dialogs, run modally
// offscreen and answered as a user would, and the hook that tells a window's activation by
// the user from its return from our own dialog.

#include "quietoffscreen.h"
#include "widgets/widgetdialogs.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>

using namespace stelvar;

namespace {

// Waits for our modal dialog to come up, then hands it to answer (which closes it).
void whenModalDialogRuns(std::function<void(QWidget*)> answer) {
    QTimer::singleShot(10, [answer] {
        if (QWidget* dialog = QApplication::activeModalWidget())
            answer(dialog);
        else
            whenModalDialogRuns(answer);
    });
}

// Notes for each activation whether it was only the return from one of our dialogs.
class TrackedWindow : public QWidget {
public:
    QList<bool> returns;

protected:
    bool event(QEvent* e) override {
        if (e->type() == QEvent::WindowDeactivate)
            m_tracker.deactivated();
        else if (e->type() == QEvent::WindowActivate)
            returns << m_tracker.activated();
        return QWidget::event(e);
    }

private:
    OwnDialogReturn m_tracker;
};

// True once the file dialog lists the files of folder (it holds one at least).
bool folderShown(QFileDialog* dialog, const QString& folder) {
    const auto* model = dialog->findChild<QFileSystemModel*>();
    if (!model)
        return false;
    const QModelIndex index = model->index(folder);
    return index.isValid() && model->rowCount(index) > 0;
}

// Types a name into the file dialog's name box as a user does: once the folder is shown and
// the box has the focus. The dialog lists its folder on a thread of its own and then selects
// what the box names, which would replace a name given before. Sets *done once the dialog
// takes the name for the file expected.
void typeName(QFileDialog* dialog, const QString& folder, const QString& name,
              const QString& expected, bool* done) {
    QVERIFY(QTest::qWaitForWindowActive(dialog));
    auto* nameBox = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    QVERIFY(nameBox);
    QTRY_VERIFY(folderShown(dialog, folder));
    nameBox->setFocus();
    QTRY_VERIFY(nameBox->hasFocus());
    nameBox->selectAll();
    QTest::keyClicks(nameBox, name);
    QTRY_COMPARE(dialog->selectedFiles(), QStringList{expected});
    *done = true;
}

bool makeActive(QWidget* w) {
    w->show();
    w->activateWindow();
    return QTest::qWaitForWindowActive(w);
}

} // namespace

class TestWidgetDialogs : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { dropOffscreenPlatformNotes(); }
    void convertsFilter_data();
    void convertsFilter();
    void messageBox_data();
    void messageBox();
    void fileDialog_data();
    void fileDialog();

private:
    WidgetDialogs m_dialogs;
};

void TestWidgetDialogs::convertsFilter_data() {
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("qt");
    QTest::newRow("description holds pattern") << "Konfigurationsdateien (*.ssg)|*.ssg"
                                               << "Konfigurationsdateien (*.ssg)";
    QTest::newRow("pattern added") << "Ventilheizung|*.vfg"
                                   << "Ventilheizung (*.vfg)";
    QTest::newRow("several patterns") << "Texte|*.txt;*.conf"
                                      << "Texte (*.txt *.conf)";
    QTest::newRow("several pairs") << "Konfigurationsdateien (*.wfg)|*.wfg|Alle Dateien|*"
                                   << "Konfigurationsdateien (*.wfg);;Alle Dateien (*)";
    QTest::newRow("pattern differs from description") << "Dateien (*.ssg)|*.afg"
                                                      << "Dateien (*.ssg) (*.afg)";
    QTest::newRow("already Qt form") << "Dateien (*.sfg)"
                                     << "Dateien (*.sfg)";
    QTest::newRow("empty") << ""
                           << "";
}

void TestWidgetDialogs::convertsFilter() {
    QFETCH(QString, filter);
    QFETCH(QString, qt);
    QCOMPARE(qtFileFilter(filter), qt);
}

void TestWidgetDialogs::messageBox_data() {
    QTest::addColumn<MessageIcon>("icon");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("boxIcon");
    QTest::addColumn<QString>("title");
    QTest::newRow("error") << MessageIcon::Error << "" << int(QMessageBox::Critical) << "Error";
    QTest::newRow("information with caption")
        << MessageIcon::Information << "Reply" << int(QMessageBox::Information) << "Reply";
    QTest::newRow("plain") << MessageIcon::None << "" << int(QMessageBox::NoIcon) << "Stelvar";
}

void TestWidgetDialogs::messageBox() {
    QFETCH(MessageIcon, icon);
    QFETCH(QString, caption);
    QFETCH(int, boxIcon);
    QFETCH(QString, title);
    TrackedWindow window;
    QVERIFY(makeActive(&window));
    window.returns.clear();

    QString seen;
    whenModalDialogRuns([&](QWidget* dialog) {
        auto* box = qobject_cast<QMessageBox*>(dialog);
        QVERIFY(box);
        seen = QStringLiteral("%1|%2|%3|%4|%5")
                   .arg(int(box->icon()))
                   .arg(box->windowTitle(), box->text())
                   .arg(box->buttons().size())
                   .arg(modalDialogDepth());
        QCOMPARE(box->standardButtons(), QMessageBox::Ok);
        box->button(QMessageBox::Ok)->click();
    });
    m_dialogs.showMessage(icon, QStringLiteral("fail writing to controller"), caption);
    QCOMPARE(seen, QStringLiteral("%1|%2|fail writing to controller|1|1").arg(boxIcon).arg(title));
    QCOMPARE(modalDialogDepth(), 0);

    // The window gets the focus back from the box: that activation is no return of the user.
    if (!window.isActiveWindow())
        window.activateWindow();
    QTRY_VERIFY(window.isActiveWindow());
    QCOMPARE(window.returns, QList<bool>{true});

    // Leaving for another window and coming back is a real activation again.
    QWidget other;
    QVERIFY(makeActive(&other));
    QVERIFY(makeActive(&window));
    QCOMPARE(window.returns, QList<bool>({true, false}));
}

void TestWidgetDialogs::fileDialog_data() {
    QTest::addColumn<bool>("save");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("chosen");
    QTest::newRow("open existing") << false << "present.ssg"
                                   << "present.ssg";
    QTest::newRow("open cancelled") << false << ""
                                    << "";
    QTest::newRow("save adds suffix") << true << "neu"
                                      << "neu.ssg";
    QTest::newRow("save cancelled") << true << ""
                                    << "";
}

void TestWidgetDialogs::fileDialog() {
    QFETCH(bool, save);
    QFETCH(QString, typed);
    QFETCH(QString, chosen);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    {
        QFile present(dir.filePath("present.ssg"));
        QVERIFY(present.open(QIODevice::WriteOnly));
    }
    const FileDialogRequest request{dir.filePath("Board_087.ssg"), "ssg",
                                    "Konfigurationsdateien (*.ssg)|*.ssg"};

    QString seen;
    whenModalDialogRuns([&](QWidget* dialog) {
        auto* fileDialog = qobject_cast<QFileDialog*>(dialog);
        QVERIFY(fileDialog);
        seen = QStringLiteral("%1|%2|%3|%4|%5")
                   .arg(fileDialog->acceptMode() == QFileDialog::AcceptSave)
                   .arg(fileDialog->nameFilters().join(";;"), fileDialog->defaultSuffix(),
                        fileDialog->directory().absolutePath())
                   .arg(modalDialogDepth());
        bool typedIn = false;
        if (!typed.isEmpty())
            typeName(fileDialog, dir.path(), typed, dir.filePath(chosen), &typedIn);
        if (typedIn)
            QMetaObject::invokeMethod(fileDialog, "accept");
        else
            fileDialog->reject();
    });
    const QString result = save ? m_dialogs.saveFileName(request) : m_dialogs.openFileName(request);
    QCOMPARE(seen, QStringLiteral("%1|Konfigurationsdateien (*.ssg)|ssg|%2|1")
                       .arg(save)
                       .arg(QDir(dir.path()).absolutePath()));
    QCOMPARE(result, chosen.isEmpty() ? QString() : dir.filePath(chosen));
    QCOMPARE(modalDialogDepth(), 0);
}

QTEST_MAIN(TestWidgetDialogs)
#include "tst_widgetdialogs.moc"
