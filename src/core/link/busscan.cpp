#include "link/busscan.h"

#include "link/boardmemory.h"
#include "link/encodings.h"
#include "link/exchange.h"
#include "link/linkobserver.h"
#include "link/seriallink.h"

#include <QElapsedTimer>
#include <QMap>
#include <QSet>
#include <algorithm>
#include <optional>

namespace stelvar {

namespace {

// The scan's watcher on the link: everything goes to the job's own watcher, except that the
// job's progress counts addresses, not the commands of the careful reads.
class ScanObserver final : public LinkObserver {
public:
    explicit ScanObserver(LinkObserver& job) : m_job(job) {}

    bool cancelled() const override { return m_job.cancelled(); }
    void commandDone() override {}
    void traceLine(const QString& line) override { m_job.traceLine(line); }
    void report(const Message& message) override { m_job.report(message); }

    void addressDone() { m_job.commandDone(); }

private:
    LinkObserver& m_job;
};

// A memory-read answer as the board at address sends it: whole (block check and all), and
// its characters 4 to 6 name the address.
bool isAnswerFrom(const QByteArray& answer, int address) {
    return isDataAnswer(answer) && answer.mid(3, 3) == addressText(address);
}

// The addresses that answers in stray bytes name: every STX followed by "CR" and three
// digits, whole or not (a late answer cut off by the end of a probe still names its board).
QList<int> addressesNamedIn(const QByteArray& bytes) {
    QList<int> out;
    for (qsizetype i = bytes.indexOf(STX); i >= 0; i = bytes.indexOf(STX, i + 1)) {
        const QByteArray head = bytes.mid(i + 1, 5);
        if (head.size() < 5 || !head.startsWith("CR"))
            continue;
        bool ok = false;
        const int address = head.mid(2).toInt(&ok);
        const bool digits =
            std::all_of(head.begin() + 2, head.end(), [](char c) { return c >= '0' && c <= '9'; });
        if (ok && digits && address <= 255)
            out << address;
    }
    return out;
}

// Whether bytes hold nothing but whole memory-read answers, one after another (nothing at
// all included).
bool onlyWholeAnswers(const QByteArray& bytes) {
    for (qsizetype at = 0; at < bytes.size(); at += DataAnswerLength)
        if (!isDataAnswer(bytes.mid(at, DataAnswerLength)))
            return false;
    return true;
}

class Scan {
public:
    Scan(SerialLink& link, const ScanOptions& options, const QList<int>& addresses,
         ScanObserver& watch)
        : m_link(link), m_options(options), m_watch(watch), m_quick(link, profiles::sensor2),
          m_lossesAtStart(link.lossCount()), m_asked(addresses) {}

    Outcome run(QList<FoundBoard>& found);

private:
    // False when the scan is to stop: the user asked, or the port went away.
    bool goOn() const {
        return !m_watch.cancelled() && m_link.isOpen() && m_link.lossCount() == m_lossesAtStart;
    }
    Outcome stopped() const {
        return m_watch.cancelled() ? Outcome::cancelled() : Outcome::failure({});
    }
    // Probes address; what it heard decides: a whole answer of the address on the first pass
    // makes it present; silence, or only whole answers of other addresses, keep it for the
    // next pass; anything else sends it to the careful pass. Every asked address that stray
    // answers name goes there too.
    enum class Heard { Silence, Answer, Other };
    Heard probe(int address, bool retry);
    void noteStray(const QByteArray& bytes);
    const ExchangeProfile& profileOf(Family family) const;
    // One serial-number read with up to CarefulReadTries tries: the whole answer of the address.
    static std::optional<QByteArray> readPart(Exchange& ex, int part);
    std::optional<FoundBoard> readBoard(int address, const QByteArray* firstAnswer);

    SerialLink& m_link;
    const ScanOptions& m_options;
    ScanObserver& m_watch;
    Exchange m_quick; // the probes' exchange, for their trace
    int m_lossesAtStart = 0;
    QList<int> m_asked;
    QSet<int> m_careful;
    QMap<int, QByteArray> m_present; // the answer of the first read, by address
};

Scan::Heard Scan::probe(int address, bool retry) {
    m_quick.setAddress(address);
    const SerialLink::ProbeHeard heard =
        m_quick.probe(serialReadCommand(m_quick.addressText(), 1), ProbeFirstByteMs);
    const QByteArray bytes = heard.before + heard.after;
    if (!onlyWholeAnswers(bytes)) {
        // Noise, or an answer cut short or damaged: whose it is cannot be told.
        m_careful.insert(address);
        noteStray(bytes);
        return Heard::Other;
    }
    // The board's own answer came after its command; any other whole answer names its board,
    // which goes to the careful pass. This address keeps its place: an answer of its own,
    // coming later, would name it too.
    qsizetype own = -1;
    for (qsizetype at = 0; at < bytes.size(); at += DataAnswerLength)
        if (at >= heard.before.size() && isAnswerFrom(bytes.mid(at, DataAnswerLength), address))
            own = at;
    QByteArray stray = bytes;
    if (own >= 0)
        stray.remove(own, DataAnswerLength);
    noteStray(stray);
    if (own < 0)
        return Heard::Silence;
    if (retry) {
        // An answer only to the second probe: the board is slow to hear or to answer.
        m_careful.insert(address);
        return Heard::Other;
    }
    m_present.insert(address, bytes.mid(own, DataAnswerLength));
    return Heard::Answer;
}

void Scan::noteStray(const QByteArray& bytes) {
    for (const int address : addressesNamedIn(bytes))
        if (m_asked.contains(address))
            m_careful.insert(address);
}

const ExchangeProfile& Scan::profileOf(Family family) const {
    const ExchangeProfile* profile = m_options.profileOf ? m_options.profileOf(family) : nullptr;
    return profile ? *profile : profiles::sensor2;
}

std::optional<QByteArray> Scan::readPart(Exchange& ex, int part) {
    for (int attempt = 0; attempt < CarefulReadTries && !ex.halted(); ++attempt) {
        const QByteArray answer = ex.send(serialReadCommand(ex.addressText(), part));
        if (isAnswerFrom(answer, ex.address()))
            return answer;
    }
    return std::nullopt;
}

std::optional<FoundBoard> Scan::readBoard(int address, const QByteArray* firstAnswer) {
    FoundBoard board;
    board.board = boardForAddress(address);
    board.line = catalogLines().at(address);
    const ExchangeProfile& profile = profileOf(board.board.family);
    Exchange ex(m_link, profile);
    ex.portOpen = true;
    ex.setAddress(address);
    const std::optional<QByteArray> first = firstAnswer ? *firstAnswer : readPart(ex, 1);
    if (!first)
        return std::nullopt;
    // The board has answered: it is there, whether or not its second read comes through.
    const std::optional<QByteArray> second = readPart(ex, 2);
    char revision = '\0';
    if (!second || !decodeSerialNumber(*first, *second, profile.serialHasRevision,
                                       board.serialNumber, revision)) {
        board.serialNumber = "-----";
        revision = '\0';
    }
    board.revision = revision;
    return board;
}

Outcome Scan::run(QList<FoundBoard>& found) {
    // First pass: every address once.
    QList<int> silent;
    for (const int address : std::as_const(m_asked)) {
        if (!goOn())
            return stopped();
        if (probe(address, false) == Heard::Silence)
            silent << address;
        m_watch.addressDone();
    }
    // Second pass: the silent ones once more (a board that did not hear its first command
    // hears its second); stray answers may have named some meanwhile.
    for (const int address : std::as_const(silent)) {
        if (m_careful.contains(address))
            continue;
        if (!goOn())
            return stopped();
        probe(address, true);
    }
    // Late answers of the last probes (up to one receive window late).
    if (!goOn())
        return stopped();
    noteStray(m_link.listenFor(SerialLink::ReceiveWindowMs + ProbeFirstByteMs));

    // The boards that answered at once get their second read; the others their careful read.
    for (const int address : std::as_const(m_asked)) {
        const bool careful = m_careful.contains(address);
        if (!careful && !m_present.contains(address))
            continue;
        if (!goOn())
            return stopped();
        const QByteArray first = m_present.value(address);
        const std::optional<FoundBoard> board = readBoard(address, careful ? nullptr : &first);
        if (!goOn())
            return stopped();
        if (board)
            found << *board;
    }
    if (found.isEmpty())
        return Outcome::failure(errorMessage(QStringLiteral("No board answered")));
    return Outcome::success();
}

} // namespace

QList<int> scanAddresses(bool allAddresses) {
    QList<int> out;
    const QList<QByteArray>& lines = catalogLines();
    for (int address = 0; address < CatalogSize; ++address)
        if (allAddresses || isDefinedLine(lines.at(address)))
            out << address;
    return out;
}

ScanResult scanBus(SerialLink& link, const ScanOptions& options) {
    return scanBus(link, options, scanAddresses(options.allAddresses));
}

ScanResult scanBus(SerialLink& link, const ScanOptions& options, const QList<int>& addresses) {
    ScanResult result;
    QElapsedTimer timer;
    timer.start();
    // The port was not opened (none chosen, or the open failed): that has been said.
    if (!link.isOpen()) {
        result.outcome = Outcome::failure({});
        return result;
    }
    LinkObserver& job = link.observer();
    ScanObserver watch(job);
    link.setObserver(&watch);
    Scan scan(link, options, addresses, watch);
    result.outcome = scan.run(result.boards);
    link.setObserver(&job);
    result.elapsedMs = timer.elapsed();
    return result;
}

QString scanSummary(const ScanResult& result) {
    if (result.outcome.wasCancelled())
        return QStringLiteral("Scan cancelled");
    if (!result.outcome.ok())
        return result.outcome.message.isEmpty() ? QStringLiteral("Scan stopped")
                                                : result.outcome.message.text;
    const qsizetype n = result.boards.size();
    return QStringLiteral("%1 %2 found in %3 s")
        .arg(n)
        .arg(n == 1 ? QStringLiteral("board") : QStringLiteral("boards"))
        .arg(QString::number(double(result.elapsedMs) / 1000.0, 'f', 1));
}

} // namespace stelvar
