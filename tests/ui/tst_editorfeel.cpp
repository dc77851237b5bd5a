// How the editors feel to the user, tried on each family's editor through the shell: the word
// the transfer bar says when a job has ended, the changed marker, undo of the actions that
// replace the whole set, a button column that holds still during a transfer, a window that
// keeps its size, and texts that fit their widgets at the default font, at a 125 % font and at
// 125 % screen scaling.

#include "cali/records.h"
#include "editorbench.h"
#include "families.h"
#include "folders.h"
#include "link/encodings.h"
#include "link/scriptexport.h"
#include "quietoffscreen.h"
#include "sensor/records.h"
#include "sensor2/records.h"
#include "stelvarapp.h"
#include "valve/records.h"
#include "watchdog/records.h"
#include "widgets/transferbar.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSettings>
#include <QStyle>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

using namespace stelvar;
using test::child;
using test::EditorBench;

namespace {

struct Board {
    const char* name;
    int address;
    int flagOffset; // a byte of the family's file image that "Default" sets
};

const Board Boards[] = {
    {"SensorInterface2 family (ValveHeater2)", 97, sensor2::DataSet::SOStrField.offset},
    {"ValveHeater", 16, valve::ParameterSet::SOStrField.offset},
    {"SensorInterface", 2, sensor::ParameterSet::SOStrField.offset},
    // The CaliControl board's "Default" keeps the output bits: the first input's SF.
    {"CaliControl", 48, cali::CaliParameters::AnalogInField.offset},
    {"Watchdog", 253, watchdog::ParameterSet::SOStrField.offset},
};

void addBoardColumns() {
    QTest::addColumn<int>("address");
    QTest::addColumn<int>("flagOffset");
}

// The image with one bit of that byte turned over: a set that is surely not the one shown.
QByteArray withFlagTurned(QByteArray image, int offset) {
    image[offset] = char(image.at(offset) ^ 1);
    return image;
}

TransferBar* barOf(EditorWindow* w) {
    return w->findChild<TransferBar*>();
}

// Where every push button of the window sits (the transfer bar's own come and go), and the
// window's size.
QList<QRect> buttonPlaces(QWidget* w) {
    QList<QRect> places{QRect(QPoint(), w->size())};
    for (QPushButton* b : w->findChildren<QPushButton*>())
        if (!b->objectName().startsWith(QLatin1String("transfer")))
            places << QRect(b->mapTo(w, QPoint()), b->size());
    return places;
}

// The texts wider than their widget in the window as it shows now: labels, buttons, check
// boxes, radio buttons, edits and grid cells. Texts elided on purpose (the status line) are
// whole in their tooltips.
QStringList clippedTexts(QWidget* w) {
    QStringList clipped;
    const auto tell = [&](const QWidget* where, const QString& text, int need, int room) {
        if (need > room)
            clipped << QStringLiteral("%1 \"%2\": needs %3, has %4")
                           .arg(where->objectName().isEmpty()
                                    ? QLatin1String(where->metaObject()->className())
                                    : where->objectName(),
                                text)
                           .arg(need)
                           .arg(room);
    };
    for (QWidget* c : w->findChildren<QWidget*>()) {
        if (!c->isVisible() || qobject_cast<ElidedLabel*>(c))
            continue;
        if (auto* label = qobject_cast<QLabel*>(c)) {
            if (!label->text().isEmpty() && !label->wordWrap() && label->pixmap().isNull() &&
                label->textFormat() != Qt::RichText)
                tell(label, label->text(), label->sizeHint().width(), label->width());
        } else if (auto* button = qobject_cast<QPushButton*>(c)) {
            // The style's least width of a button is no need of its text.
            QString text = button->text();
            text.remove(QRegularExpression(QStringLiteral("&(?!&)")));
            const int frame =
                button->style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, button) +
                2 * button->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, button);
            if (!text.isEmpty())
                tell(button, text, button->fontMetrics().horizontalAdvance(text) + frame,
                     button->width());
        } else if (auto* box = qobject_cast<QAbstractButton*>(c)) {
            if (!box->text().isEmpty())
                tell(box, box->text(), box->sizeHint().width(), box->width());
        } else if (auto* edit = qobject_cast<QLineEdit*>(c)) {
            if (!edit->text().isEmpty() && !qobject_cast<QComboBox*>(edit->parentWidget()) &&
                !qobject_cast<QTableWidget*>(edit->parentWidget()->parentWidget())) {
                const QMargins m = edit->textMargins();
                // The frame and the cursor's room take about 6 pixels.
                tell(edit, edit->text(),
                     edit->fontMetrics().horizontalAdvance(edit->text()) + m.left() + m.right() + 6,
                     edit->width());
            }
        } else if (auto* combo = qobject_cast<QComboBox*>(c)) {
            if (!combo->currentText().isEmpty() && !combo->isEditable())
                tell(combo, combo->currentText(),
                     combo->fontMetrics().horizontalAdvance(combo->currentText()) + 24,
                     combo->width());
        } else if (auto* grid = qobject_cast<QTableWidget*>(c)) {
            for (int row = 0; row < grid->rowCount(); ++row)
                for (int column = 0; column < grid->columnCount(); ++column) {
                    const QTableWidgetItem* item = grid->item(row, column);
                    if (!item || item->text().isEmpty() || grid->isRowHidden(row) ||
                        grid->isColumnHidden(column))
                        continue;
                    const QVariant own = item->data(Qt::FontRole);
                    const QFont font = own.isValid() ? own.value<QFont>() : grid->font();
                    tell(grid, item->text(), QFontMetrics(font).horizontalAdvance(item->text()) + 6,
                         grid->columnWidth(column));
                }
        }
    }
    return clipped;
}

} // namespace

class TestEditorFeel : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        dropOffscreenPlatformNotes();
        // The user's own settings (the last folders) go to a folder of the test.
        QVERIFY(m_userSettings.isValid());
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_userSettings.path());
    }

    // Each job ends with a word in the transfer bar, whatever dialog the job brings.
    void transferBarSaysHowAJobEnded_data() {
        QTest::addColumn<int>("address");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("said"); // a pattern; %1: the script file's whole path
        const QString written = QStringLiteral("^Written: \\d+ commands in \\d+\\.\\d s, all "
                                               "acknowledged$");
        for (const Board& b : Boards) {
            const auto row = [&](const char* job) -> QTestData& {
                return QTest::addRow("%s: %s", b.name, job) << b.address;
            };
            row("write") << "writeButton" << written;
            row("read") << "readButton"
                        << "^Read: \\d+ blocks in \\d+\\.\\d s$";
            row("download") << "exportButton"
                            << "^Download: %1 \\(\\d+ lines\\)$";
            row("serial number") << "serialWriteButton"
                                 << "^Serial number and revision written: \\d+ commands in "
                                    "\\d+\\.\\d s, all acknowledged$";
            // The board has gone: the failure's own text, as its message box says it.
            row("write to a board gone") << "writeButton"
                                         << "failure";
        }
        QTest::addRow("SensorInterface2 family: test write")
            << 97 << "testWriteButton"
            << "^Test write: \\d+ commands in \\d+\\.\\d s, all acknowledged$";
    }
    void transferBarSaysHowAJobEnded() {
        QFETCH(int, address);
        QFETCH(QString, button);
        QFETCH(QString, said);
        EditorBench b;
        QDir::setCurrent(b.dir()); // where "Download to file" writes
        EditorWindow* w = b.open(address);
        QVERIFY(w);
        if (said == QLatin1String("failure"))
            simulatorBus().removeBoard(address);
        QVERIFY(b.click(w, qPrintable(button)));
        const QString told = barOf(w)->endMessage();
        if (said == QLatin1String("failure")) {
            QVERIFY(!b.dialogs().texts().isEmpty());
            QCOMPARE(told, b.dialogs().texts().constLast());
            return;
        }
        const QString script = QDir::toNativeSeparators(
            QFileInfo(scriptFileName(addressText(address))).absoluteFilePath());
        QVERIFY2(
            QRegularExpression(said.arg(QRegularExpression::escape(script))).match(told).hasMatch(),
            qPrintable(told));
        if (button == QLatin1String("exportButton")) {
            QFile file(script);
            QVERIFY(file.open(QIODevice::ReadOnly));
            QVERIFY(told.endsWith(QStringLiteral("(%1 lines)").arg(file.readAll().count('\n'))));
        }
    }

    // The marker tells whether the set is still the one last written, saved or loaded.
    void changedMarkerFollowsTheSet_data() {
        addBoardColumns();
        for (const Board& b : Boards)
            QTest::newRow(b.name) << b.address << b.flagOffset;
    }
    void changedMarkerFollowsTheSet() {
        QFETCH(int, address);
        QFETCH(int, flagOffset);
        EditorBench b;
        EditorWindow* w = b.open(address);
        QVERIFY(w);
        QLabel* marker = barOf(w)->changedLabel();
        QCOMPARE(marker->text(), QString());
        QVERIFY(b.click(w, "writeButton"));
        QCOMPARE(marker->text(), QStringLiteral("unchanged since the last write"));
        const QByteArray written = w->parameterImage();
        w->replaceParameters(withFlagTurned(written, flagOffset));
        QCOMPARE(marker->text(), QStringLiteral("changed since the last write"));
        w->replaceParameters(written);
        QCOMPARE(marker->text(), QStringLiteral("unchanged since the last write"));

        const QString file = b.dir() + QStringLiteral("/set.") +
                             QLatin1String(familyDescriptor(w->family().family)->file->suffix);
        w->replaceParameters(withFlagTurned(written, flagOffset));
        b.dialogs().saveAnswers.enqueue(file);
        QVERIFY(b.click(w, "saveButton"));
        QCOMPARE(marker->text(), QStringLiteral("unchanged since the last save"));
        QCOMPARE(barOf(w)->endMessage(),
                 QStringLiteral("Saved: ") + QDir::toNativeSeparators(file));
        QVERIFY(b.dialogs().texts().isEmpty());
    }

    // "Default" and "Load" replace the whole set; Ctrl+Z or the bar's Undo brings the set from
    // before back, byte for byte, with the serial number "Default" reset.
    void undoBringsBackTheSetBeforeAWholeSetAction_data() {
        addBoardColumns();
        QTest::addColumn<QString>("action");
        QTest::addColumn<bool>("byKey"); // Ctrl+Z, else the bar's Undo
        for (const Board& b : Boards) {
            QTest::addRow("%s: Default, Ctrl+Z", b.name)
                << b.address << b.flagOffset << "defaultsButton" << true;
            QTest::addRow("%s: Load, Undo", b.name)
                << b.address << b.flagOffset << "loadButton" << false;
        }
    }
    void undoBringsBackTheSetBeforeAWholeSetAction() {
        QFETCH(int, address);
        QFETCH(int, flagOffset);
        QFETCH(QString, action);
        QFETCH(bool, byKey);
        EditorBench b;
        EditorWindow* w = b.open(address);
        QVERIFY(w);
        const QByteArray before = withFlagTurned(w->parameterImage(), flagOffset);
        w->replaceParameters(before);
        QCOMPARE(w->parameterImage(), before);
        const QByteArray serial = w->boardSerialNumber();

        // The file loaded: the defaults with another bit turned over.
        const QString file = b.dir() + QStringLiteral("/other.") +
                             QLatin1String(familyDescriptor(w->family().family)->file->suffix);
        QByteArray other = withFlagTurned(before, flagOffset + 1);
        {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(other);
        }
        b.dialogs().openAnswers.enqueue(file);
        QVERIFY(b.click(w, qPrintable(action)));
        QVERIFY2(b.dialogs().texts().isEmpty(), qPrintable(b.dialogs().texts().join('\n')));
        QVERIFY(w->parameterImage() != before);
        if (action == QLatin1String("loadButton"))
            QCOMPARE(w->parameterImage(), other);
        TransferBar* bar = barOf(w);
        QVERIFY(bar->undoButton()->isVisible());

        if (byKey)
            QTest::keyClick(child(w, qPrintable(action)), Qt::Key_Z, Qt::ControlModifier);
        else
            QTest::mouseClick(bar->undoButton(), Qt::LeftButton);
        QCOMPARE(w->parameterImage(), before);
        QCOMPARE(w->boardSerialNumber(), serial);
        QCOMPARE(child<QLineEdit>(w, "serialNumberEdit")->text(), QString::fromLatin1(serial));
        QVERIFY(!bar->undoButton()->isVisible());
        QVERIFY(!w->canUndo());
    }

    // Nothing moves under the pointer: not while a transfer runs, not when it has ended and
    // its word shows, not when Enter is pressed in a field.
    void buttonsHoldStillAcrossATransfer_data() {
        addBoardColumns();
        for (const Board& b : Boards)
            QTest::newRow(b.name) << b.address << b.flagOffset;
    }
    void buttonsHoldStillAcrossATransfer() {
        QFETCH(int, address);
        EditorBench b;
        EditorWindow* w = b.open(address);
        QVERIFY(w);
        // A window the user made wider stays so.
        w->resize(w->width() + 40, w->height());
        QCoreApplication::processEvents();
        const QList<QRect> still = buttonPlaces(w);
        QVERIFY(EditorBench::type(w, "serialNumberEdit", QStringLiteral("12345")));
        QVERIFY(b.settle());
        QCOMPARE(buttonPlaces(w), still);

        // Slow enough to look at the window while the write runs; Cancel ends it.
        simulatorBus().setWireBaud(2000);
        const auto unpace = qScopeGuard([] { simulatorBus().setWireBaud(DefaultWireBaud); });
        QTest::mouseClick(child<QPushButton>(w, "writeButton"), Qt::LeftButton);
        QTRY_VERIFY(w->runningTransfer() && w->runningTransfer()->done() > 0);
        QCOMPARE(buttonPlaces(w), still);
        QTest::mouseClick(child<QPushButton>(w, "transferCancel"), Qt::LeftButton);
        QVERIFY(b.settle());
        QVERIFY(!barOf(w)->endMessage().isEmpty());
        QCOMPARE(buttonPlaces(w), still);
        // A long word (a download into a deep folder) is elided, not widened into.
        barOf(w)->showEndMessage(QStringLiteral("Download: /") + QString(300, QLatin1Char('x')));
        QCoreApplication::processEvents();
        QCOMPARE(buttonPlaces(w), still);
    }

    // Load and Save start where the user took or put a file of the family last, also after a
    // new start of the program; another family keeps its own folder.
    void fileDialogsStartInTheFamilysLastFolder() {
        QTemporaryDir elsewhere;
        const QString file = elsewhere.filePath(QStringLiteral("kept.vfg"));
        {
            EditorBench b;
            EditorWindow* valve = b.open(16);
            QVERIFY(valve);
            b.dialogs().saveAnswers.enqueue(file);
            QVERIFY(b.click(valve, "saveButton"));
            QVERIFY(QFileInfo::exists(file));
            QVERIFY(b.click(valve, "loadButton"));
            QCOMPARE(QFileInfo(b.dialogs().lastOpen.presetPath).absolutePath(), elsewhere.path());
            EditorWindow* watchdog = b.open(253);
            QVERIFY(watchdog);
            QVERIFY(b.click(watchdog, "loadButton"));
            QVERIFY(QFileInfo(b.dialogs().lastOpen.presetPath).absolutePath() != elsewhere.path());
        }
        EditorBench again;
        EditorWindow* valve = again.open(16);
        QVERIFY(valve);
        QVERIFY(again.click(valve, "saveButton"));
        QCOMPARE(QFileInfo(again.dialogs().lastSave.presetPath).absolutePath(), elsewhere.path());
        QVERIFY(again.dialogs().texts().isEmpty());
    }

    // A name that is only the extension (the CaliControl board's Save offers ".afg") would be a
    // hidden file: refused with a message.
    void saveRefusesANameThatIsOnlyAnExtension_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("message"); // empty: saved
        QTest::newRow("only the extension")
            << ".afg"
            << "\".afg\" is only an extension: the file needs a name in front of it, such as "
               "048.afg";
        QTest::newRow("a name") << "048.afg"
                                << "";
    }
    void saveRefusesANameThatIsOnlyAnExtension() {
        QFETCH(QString, name);
        QFETCH(QString, message);
        EditorBench b;
        EditorWindow* w = b.open(48);
        QVERIFY(w);
        const QString path = b.dir() + QLatin1Char('/') + name;
        b.dialogs().saveAnswers.enqueue(path);
        QVERIFY(b.click(w, "saveButton"));
        QCOMPARE(b.dialogs().texts(), message.isEmpty() ? QStringList() : QStringList{message});
        QCOMPARE(QFileInfo::exists(path), message.isEmpty());
    }

    // No text wider than its widget, on any tab, at the default font and at 125 %.
    void textsFitTheirWidgets_data() {
        QTest::addColumn<int>("address");
        QTest::addColumn<double>("scale");
        for (double scale : {1.0, 1.25})
            for (const Board& b : Boards)
                QTest::addRow("%s at %d %%", b.name, int(scale * 100)) << b.address << scale;
    }
    void textsFitTheirWidgets() {
        QFETCH(int, address);
        QFETCH(double, scale);
        const QFont standard = QApplication::font();
        QFont font = standard;
        font.setPointSizeF(standard.pointSizeF() * scale);
        QApplication::setFont(font);
        const auto restore = qScopeGuard([&] { QApplication::setFont(standard); });
        EditorBench b;
        EditorWindow* w = b.open(address);
        QVERIFY(w);
        // Run by textsFitAtScreenScaling: the window must really be drawn scaled.
        if (qEnvironmentVariableIsSet("QT_SCALE_FACTOR"))
            QCOMPARE(w->devicePixelRatioF(), qEnvironmentVariable("QT_SCALE_FACTOR").toDouble());
        QStringList clipped = clippedTexts(w);
        for (QTabWidget* tabs : w->findChildren<QTabWidget*>())
            for (int i = 0; i < tabs->count(); ++i)
                if (tabs->isTabVisible(i)) {
                    tabs->setCurrentIndex(i);
                    QCoreApplication::processEvents();
                    clipped += clippedTexts(w);
                }
        clipped.removeDuplicates();
        QVERIFY2(clipped.isEmpty(), qPrintable(clipped.join(QLatin1Char('\n'))));
    }

    // A screen set to 125 % scales the whole window, places and fonts alike, which a larger
    // font does not show: the CaliControl editor sets its own point sizes and meets only this.
    // The scale is fixed when the program starts, so the rows run again in a process of their
    // own.
    void textsFitAtScreenScaling() {
        if (qEnvironmentVariableIsSet("QT_SCALE_FACTOR"))
            QSKIP("this process is the scaled one");
        QStringList rows;
        for (const Board& b : Boards)
            rows << QStringLiteral("textsFitTheirWidgets:%1 at 100 %").arg(QLatin1String(b.name));
        QProcess scaled;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_SCALE_FACTOR"), QStringLiteral("1.25"));
        scaled.setProcessEnvironment(environment);
        scaled.setProcessChannelMode(QProcess::MergedChannels);
        scaled.start(QCoreApplication::applicationFilePath(), rows);
        QVERIFY(scaled.waitForFinished(240000));
        const QByteArray output = scaled.readAll();
        QVERIFY2(scaled.exitStatus() == QProcess::NormalExit && scaled.exitCode() == 0,
                 output.constData());
        QCOMPARE(output.count("PASS   : TestEditorFeel::textsFitTheirWidgets("),
                 qsizetype(std::size(Boards)));
    }

private:
    QTemporaryDir m_userSettings;
};

QTEST_MAIN(TestEditorFeel)
#include "tst_editorfeel.moc"
