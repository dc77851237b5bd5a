/*
 * Simulates the boards at the far end of the link: bytes fed in are gathered into command lines,
 * either plain text ended by a carriage return or STX…ETX frames followed by a two-character block
 * check. Each finished line goes to complete, which looks up the named board, applies that board's
 * fault settings (hang-up, unheard attempts, lost, corrupted, doubled, held or late answers) and
 * lets execute read or write four bytes of the board's memory. The half-received line in m_line
 * and m_framed carries over between feed calls until resetLine clears it. Every command is
 * reported through onCommand and kept in a capped log, and board memories can be saved and loaded
 * as decimal text.
 */
#include "sim/simbus.h"

#include "bytes.h"
#include "catalog.h"
#include "link/encodings.h"

#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>
#include <utility>

namespace stelvar {

namespace {

// Longer than any command of the protocol; a line that grows past it is noise.
constexpr qsizetype MaxCommandLength = 200;

// The block check covers the STX, "OK" and the ETX, the same span complete checks on a framed
// command, and is appended as two hex characters.
QByteArray okAnswer() {
    QByteArray answer = QByteArray(1, STX) + "OK" + ETX;
    return answer + hex2(blockCheck(answer));
}

// A byte field as the program writes it: digits, zeros in front, and a minus sign behind
// the zeros when the value was negative ("0-5"). Anything else does not parse.
bool parseField(const QByteArray& field, qint64* value) {
    // Worked cases: "005" gives 5, "0-5" gives -5, "-5" also gives -5, "000" gives 0, while "",
    // "-", "0-" and "5-" are refused.
    qsizetype i = 0;
    while (i < field.size() && field.at(i) == '0')
        ++i;
    bool negative = false;
    if (i < field.size() && field.at(i) == '-') {
        negative = true;
        ++i;
    }
    const QByteArray digits = field.mid(i);
    if (digits.isEmpty()) {
        // Only zeros: the value 0.
        *value = 0;
        return !negative && i > 0;
    }
    // More than twelve digits is refused, which keeps toLongLong far inside the qint64 range.
    if (digits.size() > 12)
        return false;
    for (const char c : digits)
        if (c < '0' || c > '9')
            return false;
    *value = negative ? -digits.toLongLong() : digits.toLongLong();
    return true;
}

// The byte a board keeps of a field: its low byte, with a warning when it did not fit.
quint8 storedByte(const QByteArray& field, qint64 value, LoggedCommand& entry) {
    // Only the low eight bits are kept, so 300 is stored as 44 and -5 as 251; the warning is added
    // to the log entry, but the write still goes ahead.
    const auto stored = static_cast<quint8>(value & 0xFF);
    if (value < 0 || value > 255)
        entry.warnings << QStringLiteral("field %1 is outside 0..255, kept as %2")
                              .arg(fromBytes(field), fromBytes(byteField(stored)));
    return stored;
}

QRegularExpressionMatch matchRest(const QRegularExpression& re, const QByteArray& rest) {
    return re.match(fromBytes(rest));
}

// What follows the code and the bus address, per command.
const QRegularExpression ReadRest(QStringLiteral("^ F (\\d{5,9}) 4 ?$"));
// The four fields are taken as any non-blank text here and only checked later by parseField, so a
// bad field gives "does not parse" rather than no match of the pattern.
const QRegularExpression
    WriteRest(QStringLiteral("^ F (\\d{5,9}) 4 (\\S+) (\\S+) (\\S+) (\\S+) ?$"));
const QRegularExpression NothingRest(QStringLiteral("^ ?$"));
const QRegularExpression MaskRest(QStringLiteral("^ [01]{8} ?$"));
const QRegularExpression SetPointRest(QStringLiteral("^ \\d{1,3} (\\S+) (\\S+) ?$"));
const QRegularExpression TriggerRest(QStringLiteral("^ [NLS] ?$"));
const QRegularExpression ChargeRest(QStringLiteral("^ [STN] ?$"));
const QRegularExpression PowerRest(QStringLiteral("^ [NSL] ?$"));

QByteArray capture(const QRegularExpressionMatch& m, int n) {
    return toBytes(m.captured(n));
}

// The address is the three digits after the two-letter code, so "CR012…" names 12. Fewer than five
// characters, or a non-digit among them, gives -1.
int namedAddress(const QByteArray& body) {
    if (body.size() < 5)
        return -1;
    for (int i = 2; i < 5; ++i)
        if (body.at(i) < '0' || body.at(i) > '9')
            return -1;
    return body.mid(2, 3).toInt();
}

} // namespace

// Joins the chunks in order and ignores their timing.
QByteArray Reply::bytes() const {
    QByteArray all;
    for (const TimedChunk& chunk : chunks)
        all += chunk.bytes;
    return all;
}

QByteArray SimBus::defaultSerial(int address) {
    return 'S' + addressText(address) + '0';
}

// Addresses 0 to 15 get a zero byte as revision; any other cycles through the letters, so 16 gives
// 'Q' and 27 gives 'B'.
char SimBus::defaultRevision(int address) {
    if (address >= 0 && address <= 15)
        return 0;
    return char('A' + address % 26);
}

// Removes every board, the log and any half-received line, then puts a board at each defined
// catalog line below CatalogSize, using the line's index as the bus address.
void SimBus::populateDefault() {
    m_boards.clear();
    m_log.clear();
    resetLine();
    const QList<QByteArray>& lines = catalogLines();
    for (int n = 0; n < CatalogSize && n < lines.size(); ++n)
        if (isDefinedLine(lines.at(n)))
            addBoard(n, defaultSerial(n), defaultRevision(n));
}

// Addresses outside 0..255 are ignored. An existing board is replaced with zeroed memory and a
// default-constructed Board, which also drops its faults and counters.
void SimBus::addBoard(int address) {
    if (address < 0 || address > 255)
        return;
    Board board;
    board.memory = QByteArray(BoardMemorySize, '\0');
    m_boards[address] = board;
}

void SimBus::addBoard(int address, const QByteArray& serial, char revision) {
    addBoard(address);
    // The serial is padded with blanks or cut to exactly five characters, so "AB" becomes "AB   ".
    // The revision follows, and the six bytes go to memory address 0.
    QByteArray head = serial.leftJustified(5, ' ', true);
    head += revision;
    writeMemory(address, 0, head);
}

void SimBus::removeBoard(int address) {
    m_boards.erase(address);
}

void SimBus::clearBoards() {
    m_boards.clear();
}

bool SimBus::hasBoard(int address) const {
    return m_boards.count(address) > 0;
}

QList<int> SimBus::addresses() const {
    QList<int> out;
    for (const auto& [address, board] : m_boards)
        out << address;
    return out;
}

QByteArray SimBus::memory(int address) const {
    const auto it = m_boards.find(address);
    return it == m_boards.end() ? QByteArray() : it->second.memory;
}

// Bytes that would fall past BoardMemorySize are dropped. An unknown board or a negative offset
// writes nothing.
void SimBus::writeMemory(int address, int offset, const QByteArray& bytes) {
    const auto it = m_boards.find(address);
    if (it == m_boards.end() || offset < 0)
        return;
    for (qsizetype i = 0; i < bytes.size() && offset + i < BoardMemorySize; ++i)
        it->second.memory[offset + i] = bytes.at(i);
}

// Every counter and any held answer is reset, so the periods of the new faults count from the next
// command the board hears.
void SimBus::setFaults(int address, const BoardFaults& faults) {
    const auto it = m_boards.find(address);
    if (it == m_boards.end())
        return;
    Board& board = it->second;
    board.faults = faults;
    board.lastText.clear();
    board.attempts = 0;
    board.newCommands = 0;
    board.heldAnswer.clear();
    board.commandsHeard = 0;
    board.answersSent = 0;
    board.writesTaken = 0;
}

BoardFaults SimBus::faults(int address) const {
    const auto it = m_boards.find(address);
    return it == m_boards.end() ? BoardFaults() : it->second.faults;
}

// At 9600 baud, 28 bytes take 28 × 10 × 10^9 / 9600 ns, about 29.2 ms. A baud rate of zero or less
// makes the wire instant.
std::chrono::nanoseconds SimBus::wireTime(qint64 bytes) const {
    if (m_wireBaud <= 0)
        return std::chrono::nanoseconds(0);
    // Ten bits a byte: start bit, eight data bits, stop bit.
    return std::chrono::nanoseconds(bytes * 10 * 1'000'000'000LL / m_wireBaud);
}

void SimBus::resetLine() {
    m_line.clear();
    m_framed = false;
}

// A command may arrive spread over several calls; each line that ends during this call gives one
// Reply, in arrival order.
QList<Reply> SimBus::feed(const QByteArray& bytes) {
    QList<Reply> replies;
    for (const char c : bytes) {
        if (m_line.isEmpty()) {
            // A line feed or NUL between commands (a terminal's CR LF) is not a command.
            if (c == '\n' || c == '\0')
                continue;
            // A carriage return on its own is an empty line, not a command.
            if (c == CR)
                continue;
            // The first character decides the framing: only an STX starts a framed line.
            m_framed = c == STX;
        }
        m_line += c;
        bool done = false;
        if (m_framed) {
            // A frame is complete once the two block-check characters after the ETX have arrived,
            // that is when the line is three characters longer than the ETX index.
            const qsizetype etx = m_line.indexOf(ETX);
            // A carriage return before the ETX ends a broken frame, so the next plain
            // command is heard again.
            done = (etx >= 0 && m_line.size() == etx + 3) || (etx < 0 && c == CR);
        } else {
            done = c == CR;
        }
        // At the cap the line is completed as is: a plain line then lacks its carriage return and
        // is logged as "line too long", and a frame without its ETX as "unfinished frame".
        if (!done && m_line.size() >= MaxCommandLength)
            done = true;
        if (done) {
            // The line is copied and cleared before complete runs, so the next byte starts a new
            // command.
            const QByteArray text = m_line;
            const bool framed = m_framed;
            resetLine();
            replies << complete(text, framed);
        }
    }
    return replies;
}

Reply SimBus::complete(const QByteArray& text, bool framed) {
    LoggedCommand entry;
    entry.text = text;
    Reply reply;

    QByteArray body;
    bool wellFormed = true;
    if (framed) {
        const qsizetype etx = text.indexOf(ETX);
        if (etx < 0 || text.size() != etx + 3) {
            wellFormed = false;
            entry.why = QStringLiteral("unfinished frame");
        } else {
            body = text.mid(1, etx - 1);
            if (text.mid(etx + 1, 2) != hex2(blockCheck(text.left(etx + 1)))) {
                wellFormed = false;
                entry.why = QStringLiteral("wrong block check");
            }
        }
        // With a broken or empty frame the body falls back to everything after the STX, so the
        // command can still name its board and be counted and logged against it.
        if (body.isEmpty())
            body = text.mid(1);
    } else if (text.endsWith(CR)) {
        body = text.chopped(1);
    } else {
        body = text;
        wellFormed = false;
        entry.why = QStringLiteral("line too long");
    }

    entry.address = namedAddress(body);
    reply.address = entry.address;
    const auto it = m_boards.find(entry.address);
    // Only the first reason found is kept; later checks only set why while it is still empty.
    if (entry.why.isEmpty() && entry.address < 0)
        entry.why = QStringLiteral("names no address");
    else if (entry.why.isEmpty() && it == m_boards.end())
        entry.why = QStringLiteral("no board at this address");

    // A board's fault counters advance even for a malformed command, as long as it names that
    // board.
    if (it != m_boards.end()) {
        Board& board = it->second;
        const BoardFaults& f = board.faults;
        // With hangUpAfter 3, the first three commands are heard and the fourth gets a hang-up and
        // resets the count.
        if (f.hangUpAfter > 0 && board.commandsHeard >= f.hangUpAfter) {
            // One hang-up per setting: a port opened again finds the board answering.
            board.faults.hangUpAfter = 0;
            board.commandsHeard = 0;
            reply.hangUp = true;
            entry.why = QStringLiteral("hung up");
        } else {
            ++board.commandsHeard;
        }

        QByteArray answer;
        if (entry.why.isEmpty() && f.silent)
            entry.why = QStringLiteral("silent");
        // With answerFromAttempt 3 and attemptEvery 2, every second new command text goes
        // unanswered on attempts 1 and 2 and is answered when the identical text comes a third
        // time. attemptEvery of zero or less makes every new command hard of hearing.
        if (entry.why.isEmpty() && f.answerFromAttempt > 1) {
            if (text == board.lastText) {
                ++board.attempts;
            } else {
                board.lastText = text;
                board.attempts = 1;
                ++board.newCommands;
            }
            const bool hardOfHearing = board.newCommands % qMax(1, f.attemptEvery) == 0;
            if (hardOfHearing && board.attempts < f.answerFromAttempt)
                entry.why = QStringLiteral("attempt %1 unheard").arg(board.attempts);
        }
        // An empty answer with no reason set means execute found the text not matching any command
        // form.
        if (entry.why.isEmpty() && wellFormed) {
            answer = execute(board, entry.address, body, entry);
            if (answer.isEmpty() && entry.why.isEmpty())
                entry.why = QStringLiteral("does not parse");
        }
        if (!answer.isEmpty()) {
            // The next identical text is a new command, not another attempt.
            board.lastText.clear();
            // answersSent counts every answer produced, including those then dropped, so with
            // dropEvery 4 every fourth answer is lost.
            ++board.answersSent;
            if (f.dropEvery > 0 && board.answersSent % f.dropEvery == 0) {
                entry.why = QStringLiteral("answer lost");
                answer.clear();
            }
        }
        bool twice = false;
        if (!answer.isEmpty()) {
            // corruptAt is 1-based and counts from the answer's STX, before any garbage is
            // prepended. XOR with 0x40 flips one bit of that character. corruptEvery of zero or
            // less corrupts every answer.
            if (f.corruptAt > 0 && f.corruptAt <= answer.size() &&
                board.answersSent % qMax(1, f.corruptEvery) == 0)
                answer[f.corruptAt - 1] = char(answer.at(f.corruptAt - 1) ^ 0x40);
            answer.prepend(f.garbage);
            twice = f.twiceEvery > 0 && board.answersSent % f.twiceEvery == 0;
            if (twice)
                answer += answer;
            // A held answer goes out as soon as the board has its next one, right in front.
            const bool hold = f.staleEvery > 0 && board.answersSent % f.staleEvery == 0;
            QByteArray out = std::exchange(board.heldAnswer, {});
            if (hold)
                board.heldAnswer = answer;
            else
                out += answer;
            answer = out;
            if (answer.isEmpty())
                entry.why = QStringLiteral("answer held back");
        }
        if (!answer.isEmpty()) {
            entry.answer = answer;
            // lateEvery of zero or less delays every answer by lateMs.
            const bool late = f.lateMs > 0 && board.answersSent % qMax(1, f.lateEvery) == 0;
            reply.chunks =
                schedule(answer, text.size(), f, std::chrono::milliseconds(late ? f.lateMs : 0));
            // Both copies reach the program together, once the second has crossed the line.
            if (twice)
                reply.chunks = {TimedChunk{reply.chunks.last().at, answer}};
        }
    }

    if (onCommand)
        onCommand(entry);
    // onCommand sees every entry, whether or not the log is kept.
    if (m_keepLog) {
        // A long session drops its oldest tenth at a time rather than grow without end.
        if (m_log.size() >= MaxLoggedCommands)
            m_log.remove(0, MaxLoggedCommands / 10);
        m_log << entry;
    }
    return reply;
}

QByteArray SimBus::execute(Board& board, int address, const QByteArray& body,
                           LoggedCommand& entry) {
    // The body holds the code at characters 0 and 1, the address at 2 to 4, and the
    // pattern-checked rest from 5 on.
    const QByteArray code = body.left(2);
    const QByteArray rest = body.mid(5);

    if (code == "CR" || code == "CW") {
        const QRegularExpressionMatch m = matchRest(code == "CR" ? ReadRest : WriteRest, rest);
        if (!m.hasMatch())
            return {};
        const qint64 at = capture(m, 1).toLongLong();
        // Reads and writes touch the four bytes from at to at + 3, so all four must lie inside the
        // memory.
        if (at + 4 > BoardMemorySize) {
            entry.why = QStringLiteral("memory address %1 is beyond the board's memory").arg(at);
            return {};
        }
        if (code == "CR") {
            // Characters 1 to 9 repeat the command's head; the values stand at 10, 14,
            // 18 and 22, ETX at 25, the block check at 26 and 27.
            QByteArray answer = QByteArray(1, STX) + "CR" + addressText(address) + " F ";
            for (int i = 0; i < 4; ++i) {
                if (i > 0)
                    answer += ' ';
                answer += byteField(static_cast<quint8>(board.memory.at(at + i)));
            }
            answer += ETX;
            return answer + hex2(blockCheck(answer));
        }
        // All four fields are parsed before any byte is stored, so one bad field leaves the memory
        // untouched.
        qint64 values[4];
        for (int i = 0; i < 4; ++i)
            if (!parseField(capture(m, i + 2), &values[i]))
                return {};
        for (int i = 0; i < 4; ++i)
            board.memory[at + i] = char(storedByte(capture(m, i + 2), values[i], entry));
        // writesTaken starts at zero after setFaults, so a misstoreWrite of N makes the Nth
        // accepted write store its first byte one higher while still answering OK; zero never
        // matches.
        if (++board.writesTaken == board.faults.misstoreWrite)
            board.memory[at] = char(board.memory.at(at) + 1);
        return okAnswer();
    }

    // The other codes only have their form checked; none of them changes memory. An unknown code
    // gets no answer.
    const QRegularExpression* pattern = nullptr;
    if (code == "RL" || code == "RE")
        pattern = &NothingRest;
    else if (code == "SO" || code == "EC" || code == "SC")
        pattern = &MaskRest;
    else if (code == "SP")
        pattern = &SetPointRest;
    else if (code == "WT")
        pattern = &TriggerRest;
    else if (code == "ST")
        pattern = &ChargeRest;
    else if (code == "PS")
        pattern = &PowerRest;
    if (!pattern)
        return {};
    const QRegularExpressionMatch m = matchRest(*pattern, rest);
    if (!m.hasMatch())
        return {};
    // The set-point bytes are parsed only so that an out-of-range value is warned about; nothing
    // is stored.
    if (code == "SP") {
        for (int i = 1; i <= 2; ++i) {
            qint64 value = 0;
            if (!parseField(capture(m, i), &value))
                return {};
            storedByte(capture(m, i), value, entry);
        }
    }
    return okAnswer();
}

// At 9600 baud, after a 20-byte command with no delay, the first answer byte is in after
// wireTime(21), about 21.9 ms. Bytes due at the same moment share a chunk, so an instant wire with
// no split gives one chunk.
QList<TimedChunk> SimBus::schedule(const QByteArray& answer, qint64 commandLength,
                                   const BoardFaults& faults,
                                   std::chrono::milliseconds delay) const {
    QList<TimedChunk> chunks;
    for (qsizetype i = 0; i < answer.size(); ++i) {
        // Paced, byte i is in when the command and i + 1 answer bytes have crossed the line.
        std::chrono::nanoseconds at = delay + wireTime(commandLength + i + 1);
        // With splitChunk 8 and splitDelayMs 50, bytes 8 to 15 arrive 50 ms later and bytes 16 to
        // 23 arrive 100 ms later.
        if (faults.splitChunk > 0)
            at += std::chrono::milliseconds(qint64(faults.splitDelayMs) * (i / faults.splitChunk));
        if (chunks.isEmpty() || chunks.last().at != at)
            chunks << TimedChunk{at, {}};
        chunks.last().bytes += answer.at(i);
    }
    return chunks;
}

// Built from the log alone, so it is empty while logging is off and loses commands trimmed from
// the front.
QList<QByteArray> SimBus::commandsTo(int address) const {
    QList<QByteArray> out;
    for (const LoggedCommand& entry : m_log)
        if (entry.address == address)
            out << entry.text;
    return out;
}

// A command that names no address is shown with "---", then the trace line, any warnings and the
// reason no answer was sent.
QString SimBus::logLine(const LoggedCommand& entry) {
    QString line =
        entry.address >= 0 ? fromBytes(addressText(entry.address)) : QStringLiteral("---");
    line += QLatin1Char(' ') + traceLine(entry.text, entry.answer);
    for (const QString& warning : entry.warnings)
        line += QStringLiteral("  warning: ") + warning;
    if (!entry.why.isEmpty())
        line += QStringLiteral("  no answer: ") + entry.why;
    return line;
}

// Memory is written in rows of sixteen bytes, and all-zero rows are left out; the loader refills
// those with zeros.
QByteArray SimBus::memoriesText() const {
    QByteArray out = "# board memories: \"board\" and the bus address, then rows of a memory\n"
                     "# address and up to sixteen byte values, all decimal; missing rows are 0\n";
    for (const auto& [address, board] : m_boards) {
        out += "board " + addressText(address) + '\n';
        for (int row = 0; row < BoardMemorySize; row += 16) {
            const QByteArray bytes = board.memory.mid(row, 16);
            if (bytes.count('\0') == bytes.size())
                continue;
            out += memoryAddressField(row);
            for (const char b : bytes)
                out += ' ' + byteField(static_cast<quint8>(b));
            out += '\n';
        }
    }
    return out;
}

// Everything is parsed into a separate map first, so a failing line leaves every board as it was.
// Boards the text does not name keep their memory.
bool SimBus::loadMemoriesText(const QByteArray& text, QString* error) {
    std::map<int, QByteArray> loaded;
    int current = -1;
    const QList<QByteArray> lines = text.split('\n');
    for (int n = 0; n < lines.size(); ++n) {
        const auto fail = [&](const QString& what) {
            if (error)
                *error = QStringLiteral("line %1: %2").arg(n + 1).arg(what);
            return false;
        };
        QByteArray line = lines.at(n);
        const qsizetype hash = line.indexOf('#');
        if (hash >= 0)
            line.truncate(hash);
        // simplified turns runs of whitespace into single blanks, and a blank or comment-only line
        // splits into one empty word, which is skipped.
        const QList<QByteArray> words = line.simplified().split(' ');
        if (words.size() == 1 && words.first().isEmpty())
            continue;
        bool ok = false;
        if (words.first() == "board") {
            const int address = words.size() == 2 ? words.at(1).toInt(&ok) : -1;
            if (!ok || address < 0 || address > 255)
                return fail(QStringLiteral("a board needs one bus address 0..255"));
            current = address;
            // A repeated "board" line for the same address starts that board's memory again from
            // zeros.
            loaded[current] = QByteArray(BoardMemorySize, '\0');
            continue;
        }
        if (current < 0)
            return fail(QStringLiteral("memory row before the first board"));
        const int at = words.first().toInt(&ok);
        // A row may carry any number of bytes, as long as the last one still falls inside the
        // memory.
        if (!ok || at < 0 || words.size() < 2 || at + words.size() - 1 > BoardMemorySize)
            return fail(QStringLiteral("a row needs a memory address and bytes within 0..4095"));
        for (qsizetype i = 1; i < words.size(); ++i) {
            const int value = words.at(i).toInt(&ok);
            if (!ok || value < 0 || value > 255)
                return fail(
                    QStringLiteral("byte value \"%1\" is not 0..255").arg(fromBytes(words.at(i))));
            loaded[current][at + i - 1] = char(value);
        }
    }
    for (const auto& [address, memory] : loaded) {
        if (!hasBoard(address))
            addBoard(address);
        // The loaded memory replaces the whole memory; an existing board keeps its faults and
        // counters.
        m_boards[address].memory = memory;
    }
    return true;
}

bool SimBus::saveMemories(const QString& path, QString* error) const {
    // QSaveFile replaces the file only on a successful commit; on failure the earlier file stays
    // as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(memoriesText()) < 0 || !file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

bool SimBus::loadMemories(const QString& path, QString* error) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    QString why;
    if (!loadMemoriesText(file.readAll(), &why)) {
        // A parse error is reported with the file's path in front of the line number and reason.
        if (error)
            *error = path + QStringLiteral(", ") + why;
        return false;
    }
    return true;
}

} // namespace stelvar
