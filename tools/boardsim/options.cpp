/*
 * Turns the simulator's arguments into an Options value, checking each value as it goes.
 * parseOptions registers fixed options plus one option per row of the fault table, then parses
 * them with QCommandLineParser. Each fault value is split into an address list and colon parts,
 * and the row's apply function runs once per listed address, filling that board's BoardFaults.
 * Results build up in a local Options that is copied out only when every value is valid. Any
 * failure returns false with a message, or with an empty message on --help.
 */
#include "options.h"

#include <QCommandLineParser>
#include <functional>

namespace stelvar::boardsim {

namespace {

// "\x02" and "\\" in a garbage text stand for the byte and the backslash.
bool unescape(const QString& text, QByteArray* out) {
    // Latin-1 bytes in, raw bytes out. Each escape adds one byte: "a\x02b" gives a, 0x02, b.
    const QByteArray in = text.toLatin1();
    out->clear();
    for (qsizetype i = 0; i < in.size(); ++i) {
        if (in.at(i) != '\\') {
            *out += in.at(i);
            continue;
        }
        // A doubled backslash becomes one backslash, and both input characters are consumed.
        if (i + 1 < in.size() && in.at(i + 1) == '\\') {
            *out += '\\';
            ++i;
            continue;
        }
        bool ok = false;
        // The two characters after "\x" are read as hex before the bounds check; near the end mid
        // yields fewer characters, and the check below rejects it. For "a\x4", i is 1 and i+3 is
        // 4, not below the size 4, so it fails.
        const int value = in.mid(i + 2, 2).toInt(&ok, 16);
        if (i + 3 >= in.size() || in.at(i + 1) != 'x' || !ok)
            return false;
        *out += char(value);
        // Together with the loop's ++i this skips the backslash, the x and both hex digits.
        i += 3;
    }
    return true;
}

// *value is written even when the text is rejected; callers only write into a local Options that
// is discarded on failure.
bool parseCount(const QString& text, int min, int* value) {
    bool ok = false;
    *value = text.toInt(&ok);
    return ok && *value >= min;
}

// One row per fault option. minParts and maxParts count the colon-separated parts that follow the
// address list, so "17:3:2" has two.
struct FaultOption {
    const char* name;
    const char* valueName;
    const char* description;
    int minParts; // after the addresses
    int maxParts;
    // Applies the parts to the faults; false when a part is not valid.
    std::function<bool(const QStringList& parts, BoardFaults& f)> apply;
};

// Built once. parseOptions relies on iterating it in the same order twice, so the option objects
// and rows line up by index.
const QList<FaultOption>& faultOptions() {
    static const QList<FaultOption> list = {
        {"silent", "addr", "The board hears commands but never answers.", 0, 0,
         [](const QStringList&, BoardFaults& f) { return f.silent = true; }},
        {"from-attempt", "addr:K[:every]",
         "The board answers a command only when the same text arrives for the Kth time; with "
         "every, only every Nth new command needs that many.",
         1, 2,
         [](const QStringList& p, BoardFaults& f) {
             // K must be at least 1. The optional every is written only when given; otherwise the
             // field keeps its value in BoardFaults.
             return parseCount(p.at(0), 1, &f.answerFromAttempt) &&
                    (p.size() < 2 || parseCount(p.at(1), 1, &f.attemptEvery));
         }},
        {"drop-every", "addr:N", "Every Nth answer of the board is lost on the line.", 1, 1,
         [](const QStringList& p, BoardFaults& f) { return parseCount(p.at(0), 1, &f.dropEvery); }},
        {"corrupt", "addr:pos[:every]",
         "Character pos (from 1) of the board's answers arrives with bit 6 flipped; with every, "
         "only in every Nth answer.",
         1, 2,
         [](const QStringList& p, BoardFaults& f) {
             // Position counts from 1, so 0 is rejected like a non-number.
             return parseCount(p.at(0), 1, &f.corruptAt) &&
                    (p.size() < 2 || parseCount(p.at(1), 1, &f.corruptEvery));
         }},
        {"late", "addr:ms[:every]",
         "The board's answers start ms later than they would; with every, only every Nth "
         "answer.",
         1, 2,
         [](const QStringList& p, BoardFaults& f) {
             // A delay of 0 ms is rejected; the minimum is 1.
             return parseCount(p.at(0), 1, &f.lateMs) &&
                    (p.size() < 2 || parseCount(p.at(1), 1, &f.lateEvery));
         }},
        {"twice", "addr[:every]",
         "The board's answers (with every, every Nth) arrive twice, both copies at once.", 0, 1,
         [](const QStringList& p, BoardFaults& f) {
             // A bare "--twice 17" means every answer. A given count overwrites the 1 set here.
             f.twiceEvery = 1;
             return p.isEmpty() || parseCount(p.at(0), 1, &f.twiceEvery);
         }},
        {"stale", "addr[:every]",
         "The board's answers (with every, every Nth) are held back and go out in front of its "
         "next answer.",
         0, 1,
         [](const QStringList& p, BoardFaults& f) {
             // Same default as twice: without a count, every answer is held back.
             f.staleEvery = 1;
             return p.isEmpty() || parseCount(p.at(0), 1, &f.staleEvery);
         }},
        {"split", "addr:bytes:ms", "The board's answers arrive in pieces of bytes, ms apart.", 2, 2,
         [](const QStringList& p, BoardFaults& f) {
             // Pieces must hold at least one byte, but the gap between them may be 0 ms.
             return parseCount(p.at(0), 1, &f.splitChunk) &&
                    parseCount(p.at(1), 0, &f.splitDelayMs);
         }},
        {"garbage", "addr[:text]",
         "Text (default \"#?\", \\xHH for any byte) arrives in front of every answer of the board.",
         0, 1,
         [](const QStringList& p, BoardFaults& f) {
             // A bare "--garbage 17" uses "#?".
             if (p.isEmpty()) {
                 f.garbage = "#?";
                 return true;
             }
             // An empty text is refused, so "--garbage 17:" fails instead of adding nothing.
             return unescape(p.at(0), &f.garbage) && !f.garbage.isEmpty();
         }},
        {"misstore", "addr:N",
         "The board acknowledges its Nth memory write but keeps its first byte plus one.", 1, 1,
         [](const QStringList& p, BoardFaults& f) {
             return parseCount(p.at(0), 1, &f.misstoreWrite);
         }},
        {"hangup-after", "addr:N",
         "After N commands to the board the next one makes the port go away; the simulator "
         "then ends.",
         1, 1,
         [](const QStringList& p, BoardFaults& f) {
             return parseCount(p.at(0), 1, &f.hangUpAfter);
         }},
    };
    return list;
}

// "97:12345" or "97:12345:B": a board's serial number (one to five characters a board can
// read back, codes 33..122) and revision letter.
bool parseIdentity(const QString& text, int* address, Options::Identity* identity) {
    // "97:12345:B" gives three parts. One part or more than three is refused before anything is
    // read.
    const QStringList parts = text.split(QLatin1Char(':'));
    if (parts.size() < 2 || parts.size() > 3)
        return false;
    bool ok = false;
    *address = parts.at(0).toInt(&ok);
    const auto readable = [](const QByteArray& s) {
        for (const char c : s)
            if (quint8(c) < 33 || quint8(c) > 122)
                return false;
        return true;
    };
    identity->serial = parts.at(1).toLatin1();
    const QByteArray revision = parts.size() == 3 ? parts.at(2).toLatin1() : QByteArray();
    // The address must be 0..255. The serial must have 1 to 5 characters, each with code 33..122.
    // A revision, if present, must be exactly one such character.
    if (!ok || *address < 0 || *address > 255 || identity->serial.isEmpty() ||
        identity->serial.size() > 5 || !readable(identity->serial) ||
        (parts.size() == 3 && (revision.size() != 1 || !readable(revision))))
        return false;
    // A revision of 0 tells main to leave the board's own revision byte alone.
    identity->revision = revision.isEmpty() ? char(0) : revision.at(0);
    return true;
}

} // namespace

// Duplicates collapse and the result is sorted: "20,17,17-18" gives 17,18,20. An empty text or
// "-5" fails, because the first piece is not a number.
bool parseAddressList(const QString& text, QList<int>* addresses) {
    QList<int> out;
    for (const QString& item : text.split(QLatin1Char(','))) {
        const QStringList range = item.split(QLatin1Char('-'));
        bool ok1 = false;
        bool ok2 = false;
        const int first = range.at(0).toInt(&ok1);
        const int last = range.size() == 2 ? range.at(1).toInt(&ok2) : first;
        // "1-2-3" gives three pieces and is refused; so is a reversed range such as "9-3".
        if (!ok1 || (range.size() == 2 && !ok2) || range.size() > 2 || first < 0 || last > 255 ||
            first > last)
            return false;
        for (int n = first; n <= last; ++n)
            if (!out.contains(n))
                out << n;
    }
    // Sorting comes after deduplication, so the input order never matters.
    std::sort(out.begin(), out.end());
    *addresses = out;
    return true;
}

bool parseOptions(const QStringList& arguments, Options* options, QString* error, QString* usage) {
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Simulated board bus on a pseudo-terminal. Prints the terminal's device path on the "
        "first line, then serves the boards until SIGTERM, SIGINT or the end of a piped "
        "standard input.\n"
        "Every defined catalog address has a board (--boards places them elsewhere); its serial "
        "number is \"S\" + the address + \"0\" (S0170 at 17), its revision the letter \"A\" + "
        "address mod 26 (R at 17; none on the boards 0..15), unless --serial gives others.\n"
        "Fault options take a bus address, a list (17,18) or a range (48-63), and may be "
        "repeated."));
    parser.addHelpOption();
    // A --baud given as well overrides this rate, because it is read after --pace below.
    const QCommandLineOption pace(QStringLiteral("pace"),
                                  QStringLiteral("Pace answers as on a 38400-baud line."));
    const QCommandLineOption baud(QStringLiteral("baud"),
                                  QStringLiteral("Pace answers as on a line at this rate."),
                                  QStringLiteral("rate"));
    const QCommandLineOption boards(
        QStringLiteral("boards"),
        QStringLiteral("Boards only at these addresses (e.g. 17,48-63,253), also when "
                       "a loaded file names others."),
        QStringLiteral("list"));
    const QCommandLineOption load(
        QStringLiteral("load"),
        QStringLiteral("Board memories to start with; a board the file names "
                       "joins the bus."),
        QStringLiteral("file"));
    const QCommandLineOption save(QStringLiteral("save"),
                                  QStringLiteral("Save the board memories here when stopping."),
                                  QStringLiteral("file"));
    const QCommandLineOption log(QStringLiteral("log"),
                                 QStringLiteral("Write every command, its answer and any "
                                                "warning to this file as they happen."),
                                 QStringLiteral("file"));
    const QCommandLineOption serial(
        QStringLiteral("serial"),
        QStringLiteral("The board at addr has this serial number (up to five characters) and, "
                       "when given, this revision letter; may be repeated."),
        QStringLiteral("addr:SN[:rev]"));
    // The fault options are added one by one because faultOpts must keep each object for the value
    // lookups later.
    parser.addOptions({pace, baud, boards, load, save, log, serial});
    QList<QCommandLineOption> faultOpts;
    for (const FaultOption& f : faultOptions()) {
        faultOpts << QCommandLineOption(QString::fromLatin1(f.name),
                                        QString::fromLatin1(f.description),
                                        QString::fromLatin1(f.valueName));
        parser.addOption(faultOpts.last());
    }

    *usage = parser.helpText();
    // QCommandLineParser takes the first entry as the program name, so one is put back in front of
    // the arguments.
    if (!parser.parse(QStringList{QStringLiteral("stelvar-boardsim")} + arguments)) {
        *error = parser.errorText();
        return false;
    }
    // An empty error is how main tells help apart from a failure.
    if (parser.isSet(QStringLiteral("help"))) {
        error->clear();
        return false;
    }
    if (!parser.positionalArguments().isEmpty()) {
        *error = QStringLiteral("unexpected argument: ") + parser.positionalArguments().first();
        return false;
    }

    // All parsing goes into o, so *options stays unchanged whenever false is returned.
    Options o;
    if (parser.isSet(pace))
        o.wireBaud = DefaultWireBaud;
    if (parser.isSet(baud) && !parseCount(parser.value(baud), 1, &o.wireBaud)) {
        *error = QStringLiteral("--baud needs a positive rate");
        return false;
    }
    if (parser.isSet(boards) && !parseAddressList(parser.value(boards), &o.boards)) {
        *error = QStringLiteral("--boards needs addresses 0..255, e.g. 17,48-63");
        return false;
    }
    // Repeating --serial for one address keeps only the last value, since it is assigned into the
    // map.
    for (const QString& value : parser.values(serial)) {
        int address = 0;
        Options::Identity identity;
        if (!parseIdentity(value, &address, &identity)) {
            *error = QStringLiteral("--serial needs addr:SN[:rev], a serial number of one to "
                                    "five characters, not \"%1\"")
                         .arg(value);
            return false;
        }
        // Whether the address actually has a board is checked later, by main.
        o.identities[address] = identity;
    }
    o.loadPath = parser.value(load);
    o.savePath = parser.value(save);
    o.logPath = parser.value(log);

    // k indexes faultOpts and the table together; both were built in the table's order.
    for (int k = 0; k < faultOptions().size(); ++k) {
        const FaultOption& f = faultOptions().at(k);
        for (const QString& value : parser.values(faultOpts.at(k))) {
            // The garbage text may hold colons of its own.
            QStringList parts = value.split(QLatin1Char(':'));
            // The first part is always the address list, for example "48-63" in "48-63:5".
            const QString list = parts.takeFirst();
            // Options that take at most one part rejoin the rest, so "--garbage 17:a:b" yields the
            // text "a:b". "--twice 17:2:3" yields "2:3", which parseCount then refuses.
            if (f.maxParts == 1 && parts.size() > 1)
                parts = QStringList{parts.join(QLatin1Char(':'))};
            QList<int> addresses;
            bool ok = parseAddressList(list, &addresses) && parts.size() >= f.minParts &&
                      parts.size() <= f.maxParts;
            // The && stops applying after the first failure. Repeated options for one address add
            // to the same BoardFaults.
            for (const int address : addresses)
                ok = ok && f.apply(parts, o.faults[address]);
            if (!ok) {
                *error =
                    QStringLiteral("--%1 needs %2, not \"%3\"")
                        .arg(QString::fromLatin1(f.name), QString::fromLatin1(f.valueName), value);
                return false;
            }
        }
    }
    *options = o;
    return true;
}

} // namespace stelvar::boardsim
