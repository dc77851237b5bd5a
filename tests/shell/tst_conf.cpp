// The settings file: one 300-byte record next to the executable.
#include "scripteddialogs.h"
#include "shell/conf.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace stelvar;

namespace {

// Builds one 300-byte settings image from a port, an index and a line of text. Every other field
// keeps TConf's defaults.
QByteArray record(const QByteArray& port, qint32 index, const QByteArray& line) {
    TConf c;
    c.ActCom = port;
    c.AktVaskModul = index;
    c.AktVaskModulName = line;
    return c.toImage();
}

// QVERIFY returns from this helper, not from the caller, so a failed open leaves no file behind
// for the caller to find.
void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

} // namespace

// m_dialogs records the message boxes the settings code would show, so error reports can be
// checked without a screen.
class TestConf : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    test::ScriptedDialogs m_dialogs;

private slots:
    // Runs before every slot. It points the settings file into the temporary directory and deletes
    // any file left behind, so each slot starts with no file and no recorded messages.
    void init() {
        QVERIFY(m_dir.isValid());
        setConfDirectory(m_dir.path());
        QFile::remove(ConfFileNameAndPath());
        m_dialogs.messages.clear();
    }
    void cleanupTestCase() { setConfDirectory({}); }

    void imageHasTheFieldsAtTheirOffsets() {
        const QByteArray image = record("COM3", 7, "018 CO Valve Heater Board");
        QCOMPARE(image.size(), 300);
        // Each text field is a length byte followed by its characters. The port name's length is
        // at 4 and its text from 5, the index is at 40, and the line's length is at 44 with its
        // text from 45.
        QCOMPARE(int(image.at(4)), 4);
        QCOMPARE(image.mid(5, 4), QByteArray("COM3"));
        QCOMPARE(int(image.at(40)), 7);
        // quint8 keeps lengths above 127 from reading as negative chars.
        QCOMPARE(int(quint8(image.at(44))), 25);
        QCOMPARE(image.mid(45, 25), QByteArray("018 CO Valve Heater Board"));
    }

    void writeThenReadRoundTrips() {
        TConf c;
        c.ActCom = "COM3";
        c.Lang = -2;
        c.RS232 = 9;
        c.AktVaskModul = 84;
        // 255 is the most a length byte can give. 45 + 255 = 300, so this name runs to the
        // record's very last byte.
        c.AktVaskModulName = QByteArray(255, 'x');
        c.AktVaskModulName.replace(0, 3, "253");
        ConfFileSchreiben(c);
        QFile f(ConfFileNameAndPath());
        QCOMPARE(f.size(), 300);

        TConf back;
        ConfFileLesen(back);
        QCOMPARE(back.ActCom, c.ActCom);
        QCOMPARE(back.Lang, -2);
        QCOMPARE(back.RS232, 9);
        QCOMPARE(back.AktVaskModul, 84);
        QCOMPARE(back.AktVaskModulName, c.AktVaskModulName);
        QVERIFY(m_dialogs.messages.isEmpty());
    }

    void lastWholeRecordWins_data() {
        QTest::addColumn<int>("size");
        QTest::addColumn<QByteArray>("expectedPort");
        // Only whole 300-byte records count, and the last one is used. 650 and 600 bytes hold two
        // records, 599 holds one, and 299 or 0 hold none, which leaves "before" untouched.
        QTest::newRow("650 bytes: the second record") << 650 << QByteArray("COM8");
        QTest::newRow("600 bytes") << 600 << QByteArray("COM8");
        QTest::newRow("599 bytes: the first") << 599 << QByteArray("COM2");
        QTest::newRow("299 bytes: nothing") << 299 << QByteArray("before");
        QTest::newRow("empty: nothing") << 0 << QByteArray("before");
    }
    void lastWholeRecordWins() {
        QFETCH(int, size);
        QFETCH(QByteArray, expectedPort);
        const QByteArray content = record("COM2", 1, "001 NOx Sensor Board") +
                                   record("COM8", 2, "002 CO Sensor Board") + QByteArray(100, 'z');
        writeFile(ConfFileNameAndPath(), content.left(size));
        TConf c;
        c.ActCom = "before";
        // A file that exists counts as present even when it is empty.
        QVERIFY(ConfFileIstDa());
        ConfFileLesen(c);
        QCOMPARE(c.ActCom, expectedPort);
    }

    void lengthBytesAboveTheFieldAreClamped() {
        QByteArray image = record("COM3", 0, "");
        // A length of 200 is cut to the field's 30 characters.
        image[4] = char(200);                // port name field holds 30
        image.replace(5, 30, QByteArray(30, 'P'));
        writeFile(ConfFileNameAndPath(), image);
        TConf c;
        ConfFileLesen(c);
        QCOMPARE(c.ActCom, QByteArray(30, 'P'));
    }

    void noFileWhilePortIsNone() {
        TConf c;
        c.ActCom = "none";
        // Writing with the port set to "none" leaves no file.
        ConfFileSchreiben(c);
        QVERIFY(!ConfFileIstDa());
        // The comparison is exact: another spelling is a port name.
        c.ActCom = "None";
        ConfFileSchreiben(c);
        QVERIFY(ConfFileIstDa());
    }

    void missingFileChangesNothing() {
        TConf c;
        c.ActCom = "COM5";
        QVERIFY(!ConfFileIstDa());
        ConfFileLesen(c);
        QCOMPARE(c.ActCom, QByteArray("COM5"));
    }

    void fileErrorIsShownAndSettingsStay() {
        // A folder in the file's place cannot be opened as a file.
        QVERIFY(QDir(m_dir.path()).mkdir("Stelvar.cfg"));
        TConf c;
        c.ActCom = "COM4";
        ConfFileSchreiben(c);
        // A failed write shows exactly one error box, and a failed read keeps the settings that
        // were there.
        QCOMPARE(m_dialogs.messages.size(), 1);
        QCOMPARE(m_dialogs.messages[0].icon, MessageIcon::Error);
        QVERIFY(!m_dialogs.messages[0].text.isEmpty());
        ConfFileLesen(c);
        QCOMPARE(c.ActCom, QByteArray("COM4"));
        QVERIFY(QDir(m_dir.path()).rmdir("Stelvar.cfg"));
    }
};

QTEST_GUILESS_MAIN(TestConf)
#include "tst_conf.moc"
