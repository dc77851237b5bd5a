// The service history on a folder several programs share: two processes recording writes of
// one board at the same moment lose no record, records a power cut left half-written are not
// listed, and the folder follows the user's choice unless a run sets its own.
//
// Started as "tst_servicehistory --write-records FOLDER COUNT TAG" the executable is one of
// the writers: it says "ready", waits for the file FOLDER/go, then records COUNT writes of
// board 097 all of one moment, each set naming TAG and its number.

#include "folders.h"
#include "recordfile.h"
#include "servicehistory.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QScopeGuard>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <cstdio>
#include <optional>

using namespace stelvar;

namespace {

// One moment for every record: the writers compete for the same names.
const QDateTime TheMoment(QDate(2026, 12, 14), QTime(9, 30, 0, 125));

HistoryRecord recordOfBoard97() {
    HistoryRecord r;
    r.time = TheMoment;
    r.port = QStringLiteral("/dev/ttyUSB0");
    r.address = 97;
    r.serialNumber = "S0970";
    r.revision = 'T';
    r.family = QStringLiteral("SensorInterface2");
    r.boardType = 1;
    r.imageSuffix = QStringLiteral("ssg");
    return r;
}

int writeRecords(const QString& folder, int count, const QString& tag) {
    setHistoryRoot(folder);
    std::puts("ready");
    std::fflush(stdout);
    while (!QFileInfo::exists(QDir(folder).filePath(QStringLiteral("go"))))
        QThread::msleep(1);
    for (int n = 0; n < count; ++n) {
        HistoryRecord r = recordOfBoard97();
        QString error;
        if (!writeHistoryRecord(r, (tag + QString::number(n)).toLatin1(), "trace\n", &error)) {
            std::fprintf(stderr, "%s\n", qPrintable(error));
            return 1;
        }
    }
    return 0;
}

QByteArray fileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class TestServiceHistory : public QObject {
    Q_OBJECT

private slots:
    void init() {
        QVERIFY(m_dir.emplace().isValid());
        setHistoryRoot(m_dir->filePath(QStringLiteral("history")));
    }
    void cleanup() { setHistoryRoot({}); }

    void twoWritersAtOneMomentLoseNoRecord() {
        const QString folder = historyRoot();
        QVERIFY(QDir().mkpath(folder));
        QProcess writers[2];
        for (int w = 0; w < 2; ++w) {
            writers[w].setProcessChannelMode(QProcess::ForwardedErrorChannel);
            writers[w].start(QCoreApplication::applicationFilePath(),
                             {QStringLiteral("--write-records"), folder, QStringLiteral("50"),
                              QStringLiteral("writer%1-").arg(w)});
        }
        for (QProcess& w : writers)
            QTRY_VERIFY_WITH_TIMEOUT(w.canReadLine() || w.state() == QProcess::NotRunning, 30000);
        QVERIFY(writeFileAtomically(QDir(folder).filePath(QStringLiteral("go")), {}));
        for (QProcess& w : writers) {
            QVERIFY(w.waitForFinished(60000));
            QCOMPARE(w.exitCode(), 0);
        }

        const QList<HistoryRecord> records = historyOf(97, "S0970");
        QCOMPARE(records.size(), 100);
        QSet<QByteArray> sets;
        for (const HistoryRecord& r : records) {
            QCOMPARE(fileBytes(r.tracePath()), QByteArray("trace\n"));
            sets.insert(fileBytes(r.imagePath()));
        }
        for (int w = 0; w < 2; ++w)
            for (int n = 0; n < 50; ++n)
                QVERIFY2(sets.contains(QStringLiteral("writer%1-%2").arg(w).arg(n).toLatin1()),
                         qPrintable(QStringLiteral("writer %1 record %2 lost").arg(w).arg(n)));
    }

    // A whole record beside one that was cut short; only the whole one is listed.
    void halfWrittenRecordIsNotListed_data() {
        QTest::addColumn<QString>("part");     // the file of the second record that is cut
        QTest::addColumn<QByteArray>("bytes"); // what is left of it; "-": the file is missing
        QTest::newRow("metadata cut") << "json" << QByteArray("{\"time\": \"2026-12-");
        QTest::newRow("metadata empty") << "json" << QByteArray();
        QTest::newRow("metadata missing") << "json" << QByteArray("-");
        QTest::newRow("metadata not an object") << "json" << QByteArray("[1, 2]");
        QTest::newRow("set missing") << "ssg" << QByteArray("-");
        QTest::newRow("set cut") << "ssg" << QByteArray("half");
        QTest::newRow("set longer") << "ssg" << QByteArray("the set and more");
        QTest::newRow("trace missing") << "trace" << QByteArray("-");
        QTest::newRow("trace cut") << "trace" << QByteArray("tr");
    }
    void halfWrittenRecordIsNotListed() {
        QFETCH(QString, part);
        QFETCH(QByteArray, bytes);
        HistoryRecord whole = recordOfBoard97();
        HistoryRecord cut = recordOfBoard97();
        cut.time = TheMoment.addSecs(60);
        QVERIFY(writeHistoryRecord(whole, "the set", "trace\n", nullptr));
        QVERIFY(writeHistoryRecord(cut, "the set", "trace\n", nullptr));
        const QString path = cut.metadataPath.chopped(4) + part;
        QVERIFY(QFile::remove(path));
        if (bytes != "-")
            QVERIFY(writeFileAtomically(path, bytes));

        const QList<HistoryRecord> listed = historyOf(97);
        QCOMPARE(listed.size(), 1);
        QCOMPARE(listed.first().metadataPath, whole.metadataPath);
    }

    // Records written before the metadata gave the sizes of the set and the trace are listed
    // as long as both files are there.
    void recordWithoutSizesIsListedWhenItsFilesAreThere() {
        HistoryRecord r = recordOfBoard97();
        QVERIFY(writeHistoryRecord(r, "the set", "trace\n", nullptr));
        QJsonObject json = QJsonDocument::fromJson(fileBytes(r.metadataPath)).object();
        QCOMPARE(json.take(QStringLiteral("imageSize")).toInt(), 7);
        QCOMPARE(json.take(QStringLiteral("traceSize")).toInt(), 6);
        QVERIFY(writeFileAtomically(r.metadataPath, QJsonDocument(json).toJson()));
        QCOMPARE(historyOf(97).size(), 1);
        QVERIFY(QFile::remove(r.tracePath()));
        QCOMPARE(historyOf(97).size(), 0);
    }

    void folderFollowsTheUsersChoice() {
        QTemporaryDir config;
        const QByteArray oldConfig = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
        const auto restore = qScopeGuard([&] { qputenv("XDG_CONFIG_HOME", oldConfig); });
        setHistoryRoot({});
        QCOMPARE(historyRoot(), defaultHistoryRoot());

        const QString shared = m_dir->filePath(QStringLiteral("team/history"));
        QVERIFY(chooseHistoryFolder(shared));
        QCOMPARE(chosenHistoryFolder(), shared);
        QCOMPARE(historyRoot(), shared);
        {
            // A run's own folder (the command line's --history) wins while it lasts.
            const HistoryRootScope run(m_dir->filePath(QStringLiteral("run")));
            QCOMPARE(historyRoot(), m_dir->filePath(QStringLiteral("run")));
        }
        QCOMPARE(historyRoot(), shared);
        // Choosing the default again forgets the choice.
        QVERIFY(chooseHistoryFolder(defaultHistoryRoot()));
        QCOMPARE(chosenHistoryFolder(), QString());
        QCOMPARE(historyRoot(), defaultHistoryRoot());
    }

private:
    std::optional<QTemporaryDir> m_dir;
};

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 5 && args.at(1) == QLatin1String("--write-records"))
        return writeRecords(args.at(2), args.at(3).toInt(), args.at(4));
    TestServiceHistory test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_servicehistory.moc"
