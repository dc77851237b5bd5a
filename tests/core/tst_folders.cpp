// Where the program writes when it may not write where it was started: the script export's
// folder rule and its message, over a real exchange in script mode.
#include "folders.h"
#include "link/exchange.h"
#include "peerbench.h"
#include "recordfile.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace stelvar;
using test::AnswerChunk;
using test::PeerBench;

namespace {

QList<AnswerChunk> acknowledge(const QByteArray&, int) {
    return test::okAnswer();
}
QList<AnswerChunk> silent(const QByteArray&, int) {
    return {};
}

// A family's write routine in small: two parameter writes into the script, then the closing
// command to the board, whose missing acknowledgment fails the write.
Outcome writeTwoLines(Exchange& ex, const QString& file) {
    bool ok = ex.sendAcknowledged("CW018 F 02560 4 001 001 001 001\r", file);
    ok = ex.sendAcknowledged("CW018 F 02564 4 002 002 002 002\r", file) && ok;
    ok = ex.sendAcknowledged("RL018\r") && ok;
    return ex.finish(!ok, QStringLiteral("fail writing to controller"));
}

const QByteArray ScriptLines = "CW018 F 02560 4 001 001 001 001\r\r\n"
                               "CW018 F 02564 4 002 002 002 002\r\r\n";

QString readOnlyNote(const QString& path) {
    return QStringLiteral("The working folder cannot be written. The script was written to ") +
           path;
}

} // namespace

class TestFolders : public QObject {
    Q_OBJECT
    QTemporaryDir m_work; // the working folder
    QTemporaryDir m_home; // the user's home, without a documents folder yet
    QByteArray m_oldHome;
    QByteArray m_oldConfig;

private slots:
    void initTestCase() {
        QVERIFY(m_work.isValid() && m_home.isValid());
        QVERIFY(QDir::setCurrent(m_work.path()));
        m_oldHome = qgetenv("HOME");
        m_oldConfig = qgetenv("XDG_CONFIG_HOME");
        qputenv("HOME", QFile::encodeName(m_home.path()));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_home.filePath(".config")));
    }
    void cleanupTestCase() {
        qputenv("HOME", m_oldHome);
        qputenv("XDG_CONFIG_HOME", m_oldConfig);
    }
    void cleanup() { setFolderWriteCheck({}); }

    void userFolders() {
        QCOMPARE(userDocumentsFolder(), m_home.filePath("Documents"));
        QCOMPARE(userConfigFolder(), m_home.filePath(".config/Stelvar"));
    }

    void scriptGoesToWorkingFolderOrDocuments_data() {
        QTest::addColumn<bool>("workingFolderWritable");
        QTest::addColumn<bool>("boardAnswers");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("message");
        const QString documentsFile = m_home.filePath("Documents/Board_018.conf");
        const QString failed = QStringLiteral("fail writing to controller");
        QTest::newRow("working folder") << true << true << true << QString();
        QTest::newRow("working folder, board silent") << true << false << false << failed;
        QTest::newRow("documents") << false << true << true << readOnlyNote(documentsFile);
        QTest::newRow("documents, board silent")
            << false << false << false << failed + "\n\n" + readOnlyNote(documentsFile);
    }
    void scriptGoesToWorkingFolderOrDocuments() {
        QFETCH(bool, workingFolderWritable);
        QFETCH(bool, boardAnswers);
        QFETCH(bool, ok);
        QFETCH(QString, message);
        QDir(m_home.filePath("Documents")).removeRecursively();
        QFile::remove(m_work.filePath("Board_018.conf"));
        setFolderWriteCheck([&](const QString& folder) {
            return workingFolderWritable || folder != QDir::currentPath();
        });
        PeerBench b(boardAnswers ? acknowledge : silent);

        const ScriptFile target = scriptFile(b.ex.addressText());
        QCOMPARE(target.inDocuments, !workingFolderWritable);
        QCOMPARE(target.path, workingFolderWritable ? QStringLiteral("Board_018.conf")
                                                    : m_home.filePath("Documents/Board_018.conf"));
        const Outcome outcome = exportScriptFile(
            b.ex.addressText(), [&](const QString& file) { return writeTwoLines(b.ex, file); });
        QCOMPARE(outcome.ok(), ok);
        QCOMPARE(outcome.message.text, message);
        if (ok && !message.isEmpty())
            QCOMPARE(outcome.message.icon, MessageIcon::Information);

        // The whole script is there in either case; the other folder has none.
        QFile script(QFileInfo(target.path).absoluteFilePath());
        QVERIFY(script.open(QIODevice::ReadOnly));
        QCOMPARE(script.readAll(), ScriptLines);
        QCOMPARE(QFile::exists(m_work.filePath("Board_018.conf")), workingFolderWritable);
        // Only the closing command went to the board (again on each attempt when it is silent).
        QVERIFY(!b.peer.commands().isEmpty());
        for (const QByteArray& command : b.peer.commands())
            QCOMPARE(command, QByteArray("RL018\r"));
    }

    // The open and save dialogs of parameter files start in the program's folder, as a
    // portable copy always did; an installed program's folder takes no files, so there they
    // start in the user's documents.
    void parameterFileDialogsStartWhereFilesMayBeWritten_data() {
        QTest::addColumn<bool>("programFolderWritable");
        QTest::addColumn<QString>("preset");
        QTest::newRow("portable") << true
                                  << QCoreApplication::applicationDirPath() + "/DataSet.ssg";
        QTest::newRow("installed") << false << m_home.filePath("Documents/DataSet.ssg");
    }
    void parameterFileDialogsStartWhereFilesMayBeWritten() {
        QFETCH(bool, programFolderWritable);
        QFETCH(QString, preset);
        setFolderWriteCheck([&](const QString& folder) {
            return programFolderWritable || folder != QCoreApplication::applicationDirPath();
        });
        const ParameterFileKind kind{"ssg", "Konfigurationsdateien (*.ssg)|*.ssg", "DataSet", 1};
        QCOMPARE(kind.presetPath(), preset);
    }

    void cancelledExportSaysNothingMore() {
        setFolderWriteCheck([](const QString& folder) { return folder != QDir::currentPath(); });
        const Outcome outcome =
            exportScriptFile("018", [](const QString&) { return Outcome::cancelled(); });
        QVERIFY(outcome.wasCancelled());
        QVERIFY(outcome.message.isEmpty());
    }

    void documentsThatCannotBeWrittenFailWithTheFileSystemsText() {
        setFolderWriteCheck([](const QString& folder) { return folder != QDir::currentPath(); });
        // A file where the documents folder should be.
        QDir(m_home.filePath("Documents")).removeRecursively();
        QFile blocker(m_home.filePath("Documents"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        bool wrote = false;
        const Outcome outcome = exportScriptFile("018", [&](const QString&) {
            wrote = true;
            return Outcome::success();
        });
        QVERIFY(outcome.failed());
        QCOMPARE(outcome.message.icon, MessageIcon::Error);
        QVERIFY(!outcome.message.text.isEmpty());
        QVERIFY(!wrote);
        QVERIFY(blocker.remove());
    }
};

QTEST_GUILESS_MAIN(TestFolders)
#include "tst_folders.moc"
