// The fault table: the full write and the full read of a board of every family, over
// stelvar-boardsim on a pseudo-terminal paced like a 38400-baud line, once per fault of the
// bus. Each row says what the user sees (one message or none), what the board's memory holds
// afterwards (or, for a read, what the parameter set took in), how the commands went (what
// the board heard), and that the next transfer to a healthy board on the same line (the
// serial-number read an editor's activation makes) works without starting anything anew.
// The hang-up row brings a new simulator up behind the same port name, as a technician
// plugs the adapter back in.

#include "boardsimprocess.h"
#include "families.h"
#include "link/boardmemory.h"
#include "link/encodings.h"
#include "link/exchange.h"
#include "link/seriallink.h"
#include "recordingobserver.h"
#include "sim/simbus.h"
#include "sim/simport.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace stelvar;
using test::BoardSimProcess;

namespace {

enum class Transfer { Write, Read };

constexpr int LostAnswerEvery = 7;

// What the user is told: nothing, the transfer's own failure text, or that the port went away.
enum class Told { Nothing, Failure, PortLost };

// The board's memory after a write, or the parameter set after a read.
enum class Result {
    Complete, // as a healthy transfer leaves it
    Unchanged,
    Partial, // each block of memory (each byte of the set) as before or as complete, no other
};

// What the board heard beside one try of each command.
enum class Tries {
    One,     // each command once
    More,    // some commands more than once
    Stopped, // the transfer gave up once the board had been silent for a while
    Any,
};

struct Row {
    QString fault;
    QStringList options; // for the faulty board; "%a" is its address, "%e" the spacing
    bool ok;
    Told told;
    Result result;
    Tries tries;
};

// One board of every family, and a second one of the same family that stays healthy.
struct FamilyBoards {
    Family family;
    int faulty;
    int healthy;
    bool readRetries;      // its read tries a block again whose answer did not come whole
    bool readAllOrNothing; // a read that fails leaves the whole set as it was
    bool everyReadRow;     // its read runs every row, else only OwnReadRows
};
const FamilyBoards Boards[] = {
    // COControl: analog and heater blocks, both read and written
    {Family::Sensor2, 68, 69, true, false, true}, {Family::Watchdog, 253, 252, false, false, true},
    {Family::Sensor, 2, 3, true, true, false},    {Family::Valve, 16, 17, true, true, false},
    {Family::Cali, 48, 49, true, false, true},
};

// The ValveHeater and SensorInterface reads are groups of the shared block read, whose tries
// under every fault the CaliControl and SensorInterface2 reads show row by row (and these two
// passed every row when they came). What is their own: a whole read, the board gone silent, a
// block never read and the port gone, each leaving the set as it was. The other rows would
// add minutes of a paced line.
const QStringList OwnReadRows{"healthy", "board silent", "answers from the 4th attempt",
                              "hang-up in the middle"};

// A read that sends each block once fails at the first answer that does not come whole: it
// keeps the blocks read, sends the rest once each, and the user is told once.
Row readingEachBlockOnce(Row row) {
    static const QStringList costAnAnswer{
        "answers from the 2nd attempt",      "answers from the 4th attempt",
        "answers from the 5th attempt",      "late, outside the window",
        "a corrupted byte in the head",      "a corrupted value digit",
        "stale answer of the command before"};
    if (!costAnAnswer.contains(row.fault))
        return row;
    row.ok = false;
    row.told = Told::Failure;
    if (row.result != Result::Unchanged)
        row.result = Result::Partial;
    row.tries = Tries::One;
    return row;
}

const char* name(Transfer t) {
    return t == Transfer::Write ? "write" : "read";
}

int commandsOf(const FamilyDescriptor& d, Transfer t, const BoardRef& board) {
    return t == Transfer::Write ? d.writeCommands(board) : d.readCommands(board);
}

// Faults that hit "every Nth" command hit about five commands of a transfer, and never its
// last one (the closing command, which some families send only once).
int spacing(int commands) {
    int every = qMax(2, commands / 5);
    if (commands % every == 0)
        ++every;
    return every;
}

QList<Row> rowsFor(Transfer t) {
    const bool write = t == Transfer::Write;
    return {
        {"healthy", {}, true, Told::Nothing, Result::Complete, Tries::One},
        {"board silent",
         {"--silent", "%a"},
         false,
         Told::Failure,
         Result::Unchanged,
         Tries::Stopped},
        {"answers from the 2nd attempt",
         {"--from-attempt", "%a:2:%e"},
         true,
         Told::Nothing,
         Result::Complete,
         Tries::More},
        {"answers from the 4th attempt",
         {"--from-attempt", "%a:4:%e"},
         write,
         write ? Told::Nothing : Told::Failure,
         write ? Result::Complete : Result::Partial,
         Tries::More},
        {"answers from the 5th attempt",
         {"--from-attempt", "%a:5:%e"},
         false,
         Told::Failure,
         Result::Partial,
         write ? Tries::More : Tries::Any},
        {"every 7th answer lost",
         {"--drop-every", "%a:" + QString::number(LostAnswerEvery)},
         true,
         Told::Nothing,
         Result::Complete,
         Tries::Any},
        {"late, inside the window",
         {"--late", "%a:150:%e"},
         true,
         Told::Nothing,
         Result::Complete,
         Tries::One},
        {"late, outside the window",
         {"--late", "%a:290:%e"},
         true,
         Told::Nothing,
         Result::Complete,
         Tries::More},
        {"answer in single bytes 3 ms apart",
         {"--split", "%a:1:3"},
         true,
         Told::Nothing,
         Result::Complete,
         Tries::One},
        {"a corrupted byte in the head",
         {"--corrupt", "%a:2:%e"},
         true,
         Told::Nothing,
         Result::Complete,
         Tries::More},
        {"a corrupted value digit",
         {"--corrupt", "%a:12:%e"},
         true,
         Told::Nothing,
         Result::Complete,
         write ? Tries::One : Tries::More},
        {"garbage before every answer",
         {"--garbage", "%a"},
         true,
         Told::Nothing,
         Result::Complete,
         Tries::One},
        {"two answers at once",
         {"--twice", "%a:%e"},
         true,
         Told::Nothing,
         Result::Complete,
         Tries::Any},
        {"stale answer of the command before",
         {"--stale", "%a:%e"},
         true,
         Told::Nothing,
         Result::Complete,
         Tries::More},
        {"hang-up in the middle",
         {"--hangup-after", "%a:%h"},
         false,
         Told::PortLost,
         Result::Partial,
         Tries::Any},
    };
}

// A link with its exchange on a port name, the way an editor holds it.
struct Line {
    Line(const FamilyDescriptor& d, const QByteArray& portName)
        : portName(portName), observer(*d.profile), ex(link, *d.profile) {}

    // A job as the link thread runs it: its own observer, a fresh start of the exchange.
    Outcome run(const FamilyDescriptor& d, Transfer t, const BoardRef& board, QByteArray& image) {
        observer.messages.clear();
        link.setObserver(&observer);
        ex.setAddress(board.address);
        ex.beginJob();
        const Outcome o =
            t == Transfer::Write ? d.write(ex, board, image, {}) : d.read(ex, board, image);
        link.setObserver(nullptr);
        return o;
    }
    // The next transfer an editor makes when it is activated.
    SerialNumberRead readSerialNumber(const BoardRef& board) {
        observer.messages.clear();
        link.setObserver(&observer);
        ex.setAddress(board.address);
        ex.beginJob();
        char revision = 0;
        const SerialNumberRead read = stelvar::readSerialNumber(ex, revision);
        link.setObserver(nullptr);
        return read;
    }
    // Everything the user was told: the messages on the way, then the outcome's.
    QStringList told(const Outcome& o) const {
        QStringList texts = observer.texts();
        if (!o.message.isEmpty())
            texts << o.message.text;
        return texts;
    }

    QByteArray portName;
    SerialLink link;
    test::RecordingObserver observer;
    Exchange ex;
};

// The same transfer on the in-program bus with no fault: what a complete transfer gives.
struct Reference {
    QByteArray memoryAfter; // of the board, after the transfer
    QByteArray imageAfter;  // the parameter set after it
};
Reference reference(const FamilyDescriptor& d, Transfer t, const BoardRef& board,
                    const QByteArray& memory, const QByteArray& image) {
    SimBus bus;
    bus.populateDefault();
    bus.writeMemory(board.address, 0, memory);
    SerialLink link;
    link.setPortFactory([&bus](const QString&) { return std::make_unique<SimPort>(bus); });
    Exchange ex(link, *d.profile);
    ex.setAddress(board.address);
    ex.portOpen = link.open(SimulatorPortName);
    QByteArray after = image;
    const Outcome o =
        t == Transfer::Write ? d.write(ex, board, after, {}) : d.read(ex, board, after);
    if (!o.ok())
        qFatal("the reference %s failed: %s", name(t), qPrintable(o.message.text));
    return {bus.memory(board.address), after};
}

// A board memory a read can tell from the defaults: the defaults written, then every byte
// after the serial number and revision changed.
QByteArray memoryToRead(const FamilyDescriptor& d, const BoardRef& board) {
    QByteArray m = reference(d, Transfer::Write, board, {}, d.defaults(board)).memoryAfter;
    for (int i = 8; i < m.size(); ++i)
        m[i] = char(quint8(m.at(i)) + 3);
    return m;
}

bool partial(const QByteArray& got, const QByteArray& before, const QByteArray& complete,
             int unit) {
    if (got.size() != before.size() || got.size() != complete.size())
        return false;
    for (int i = 0; i < got.size(); i += unit) {
        const QByteArray g = got.mid(i, unit);
        if (g != before.mid(i, unit) && g != complete.mid(i, unit))
            return false;
    }
    return true;
}

QString describe(Result r) {
    switch (r) {
    case Result::Complete:
        return QStringLiteral("complete");
    case Result::Unchanged:
        return QStringLiteral("unchanged");
    case Result::Partial:
        return QStringLiteral("partial");
    }
    return {};
}

Result classify(const QByteArray& got, const QByteArray& before, const QByteArray& complete,
                int unit) {
    if (got == complete)
        return Result::Complete;
    if (got == before)
        return Result::Unchanged;
    if (partial(got, before, complete, unit))
        return Result::Partial;
    return Result(-1); // something neither had: wrong data
}

// What the board heard, from the simulator's log: every try, and the commands (tries of the
// same text in a row count once).
struct Heard {
    int tries = 0;
    int commands = 0;
};
Heard heardBy(const QString& logPath, int address) {
    QFile log(logPath);
    Heard h;
    if (!log.open(QIODevice::ReadOnly))
        return h;
    const QByteArray prefix = addressText(address) + " out: ";
    QByteArray last;
    for (const QByteArray& line : log.readAll().split('\n')) {
        if (!line.startsWith(prefix))
            continue;
        const QByteArray command = line.mid(prefix.size(), line.indexOf(" in: ") - prefix.size());
        ++h.tries;
        if (command != last)
            ++h.commands;
        last = command;
    }
    return h;
}

QByteArray savedMemory(const QString& path, int address) {
    SimBus bus;
    QString error;
    if (!bus.loadMemories(path, &error))
        return {};
    return bus.memory(address);
}

} // namespace

Q_DECLARE_METATYPE(Transfer)
Q_DECLARE_METATYPE(Told)
Q_DECLARE_METATYPE(Result)
Q_DECLARE_METATYPE(Tries)

class TestFaultTable : public QObject {
    Q_OBJECT

private slots:
    void transfers_data();
    void transfers();
};

void TestFaultTable::transfers_data() {
    QTest::addColumn<int>("familyRow");
    QTest::addColumn<Transfer>("transfer");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<Told>("told");
    QTest::addColumn<Result>("result");
    QTest::addColumn<Tries>("tries");

    for (int f = 0; f < int(std::size(Boards)); ++f) {
        const FamilyDescriptor& d = *familyDescriptor(Boards[f].family);
        for (const Transfer t : {Transfer::Write, Transfer::Read}) {
            if ((t == Transfer::Write && !d.write) || (t == Transfer::Read && !d.read))
                continue;
            const int commands = commandsOf(d, t, boardForAddress(Boards[f].faulty));
            for (Row row : rowsFor(t)) {
                if (t == Transfer::Read && !Boards[f].everyReadRow &&
                    !OwnReadRows.contains(row.fault))
                    continue;
                if (t == Transfer::Read && !Boards[f].readRetries)
                    row = readingEachBlockOnce(row);
                if (t == Transfer::Read && Boards[f].readAllOrNothing &&
                    row.result == Result::Partial)
                    row.result = Result::Unchanged;
                QStringList options;
                for (QString o : row.options)
                    options << o.replace("%a", QString::number(Boards[f].faulty))
                                   .replace("%e", QString::number(spacing(commands)))
                                   .replace("%h", QString::number(commands / 2));
                QTest::addRow("%s %s: %s", d.name, name(t), qPrintable(row.fault))
                    << f << t << options << row.ok << row.told << row.result << row.tries;
            }
        }
    }
}

void TestFaultTable::transfers() {
    QFETCH(int, familyRow);
    QFETCH(Transfer, transfer);
    QFETCH(QStringList, options);
    QFETCH(bool, ok);
    QFETCH(Told, told);
    QFETCH(Result, result);
    QFETCH(Tries, tries);

    const FamilyBoards boards = Boards[familyRow];
    const FamilyDescriptor& d = *familyDescriptor(boards.family);
    const BoardRef board = boardForAddress(boards.faulty);
    const BoardRef healthy = boardForAddress(boards.healthy);
    const int commands = commandsOf(d, transfer, board);

    // The boards start with defaults written (a read) or as they come (a write).
    QTemporaryDir dir;
    const QString start = dir.filePath("start.txt");
    SimBus startBus;
    startBus.populateDefault();
    const QByteArray before =
        transfer == Transfer::Read ? memoryToRead(d, board) : startBus.memory(board.address);
    const QByteArray healthyBefore =
        transfer == Transfer::Read ? memoryToRead(d, healthy) : startBus.memory(healthy.address);
    startBus.writeMemory(board.address, 0, before);
    startBus.writeMemory(healthy.address, 0, healthyBefore);
    QVERIFY(startBus.saveMemories(start, nullptr));
    const QByteArray image = d.defaults(board);
    const Reference complete = reference(d, transfer, board, before, image);

    // The port name the program holds is a link to the simulator's terminal, so that a new
    // simulator can come up behind the same name.
    const QString port = dir.filePath("port");
    const QString log = dir.filePath("commands.log");
    const QString saved = dir.filePath("saved.txt");
    const QStringList common{
        "--pace",
        "--boards",
        QString::number(board.address) + ',' + QString::number(healthy.address),
        "--load",
        start,
        "--log",
        log,
        "--save",
        saved};
    auto sim = std::make_unique<BoardSimProcess>(common + options);
    QVERIFY(sim->ok());
    QVERIFY(QFile::link(sim->devicePath(), port));
    Line line(d, QFile::encodeName(port));
    QVERIFY(line.ex.portOpen = line.link.open(line.portName));

    QElapsedTimer timer;
    timer.start();
    QByteArray after = image;
    const Outcome outcome = line.run(d, transfer, board, after);
    const qint64 ms = timer.elapsed();
    const QStringList texts = line.told(outcome);
    const Heard heard = heardBy(log, board.address);
    // STELVAR_TRACE=1 shows what went over the line, for a row that fails.
    if (qEnvironmentVariableIsSet("STELVAR_TRACE"))
        for (const QString& traced : line.observer.trace())
            qInfo().noquote() << traced;

    // The next transfer, to a healthy board of the family: on the same line, or after a
    // hang-up on a new simulator behind the same port name, opened as an editor's next
    // activation opens it.
    if (line.link.isOpen()) {
        line.ex.setAddress(healthy.address);
    } else {
        QVERIFY(sim->waitForExit(5000));
        sim->stop();
        // The boards keep what they took before the line went away.
        QStringList restart = common;
        restart[restart.indexOf("--load") + 1] = saved;
        sim = std::make_unique<BoardSimProcess>(restart);
        QVERIFY(sim->ok());
        QVERIFY(QFile::remove(port));
        QVERIFY(QFile::link(sim->devicePath(), port));
        QVERIFY(line.ex.portOpen = line.link.open(line.portName));
    }
    const SerialNumberRead next = line.readSerialNumber(healthy);
    const QStringList nextTexts = line.told(next.outcome);
    if (qEnvironmentVariableIsSet("STELVAR_TRACE"))
        for (const QString& traced : line.observer.trace())
            qInfo().noquote() << "next" << traced;
    const Heard nextHeard = heardBy(log, healthy.address);
    const QString simulatorSaid = sim->stop();
    if (qEnvironmentVariableIsSet("STELVAR_TRACE"))
        qInfo().noquote() << "simulator:" << simulatorSaid;
    const QByteArray memoryAfter = savedMemory(saved, board.address);

    const Result got = transfer == Transfer::Write
                           ? classify(memoryAfter, before, complete.memoryAfter, 4)
                           : classify(after, image, complete.imageAfter, 1);
    qInfo().noquote() << QStringLiteral("%1 commands: heard %2 tries of %3 commands in %4 ms; "
                                        "%5, %6; told %7")
                             .arg(commands)
                             .arg(heard.tries)
                             .arg(heard.commands)
                             .arg(ms)
                             .arg(outcome.ok() ? "ok" : "failed")
                             .arg(int(got) < 0 ? QStringLiteral("WRONG DATA") : describe(got))
                             .arg(texts.isEmpty() ? QStringLiteral("nothing")
                                                  : '"' + texts.join("\" + \"") + '"');

    // The next transfer works as on a healthy line: each of its answers is its own.
    QVERIFY2(nextTexts.isEmpty(), qPrintable(nextTexts.join(" + ")));
    QVERIFY(next.outcome.ok());
    QCOMPARE(next.serial, "S" + addressText(healthy.address) + "0");
    QCOMPARE(nextHeard.tries, 2);

    // The closing command of a write goes out once: when the lost answer is its
    // acknowledgment, the board may not have taken the set, and the write says it failed.
    const bool lostAnswers = options.contains(QLatin1String("--drop-every"));
    if (lostAnswers && transfer == Transfer::Write && heard.tries % LostAnswerEvery == 0) {
        ok = false;
        told = Told::Failure;
    }
    QCOMPARE(outcome.ok(), ok);
    QCOMPARE(int(got), int(result));
    switch (told) {
    case Told::Nothing:
        QCOMPARE(texts, QStringList());
        break;
    case Told::Failure:
        QCOMPARE(texts.size(), 1);
        QCOMPARE(outcome.message.text, texts.first());
        break;
    case Told::PortLost:
        QCOMPARE(texts.size(), 1);
        QVERIFY2(texts.first().contains(QLatin1String(line.portName)), qPrintable(texts.first()));
        break;
    }
    switch (tries) {
    case Tries::One:
        QCOMPARE(heard.tries, commands);
        QCOMPARE(heard.commands, commands);
        break;
    case Tries::More:
        QVERIFY(heard.tries > heard.commands);
        break;
    case Tries::Stopped:
        QVERIFY2(heard.tries <= 12, qPrintable(QString::number(heard.tries)));
        break;
    case Tries::Any:
        break;
    }
}

QTEST_GUILESS_MAIN(TestFaultTable)
#include "tst_faulttable.moc"
