/*
 * Builds each command's QCommandLineParser from flags: -h/--help always, --board for Board, and
 * --port, --baud and --trace for Port or PortRequired. parse must run before target. parse settles
 * help, syntax errors and the count of positional arguments. target then turns --board into a
 * board and its family and checks the port and baud. Each refusal is said on standard error and
 * returned as exit code 2, while nullopt means the command goes on.
 */
#include "commandline.h"

#include "bytes.h"
#include "families.h"
#include "link/encodings.h"

namespace stelvar::cli {

namespace {
// The only rate target accepts, and also the default of --baud, so a command line without --baud
// passes the check.
constexpr int BoardBaud = 38400;
}

CommandLine::CommandLine(const char* name, const QString& description, const QString& usage,
                         int options, int minArguments, int maxArguments)
    : m_name(QLatin1String(name)), m_usage(usage), m_options(options), m_minArguments(minArguments),
      m_maxArguments(maxArguments) {
    m_parser.setApplicationDescription(description);
    m_parser.addOption(
        {{QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Shows this help.")});
    if (options & Board)
        m_parser.addOption({QStringLiteral("board"),
                            QStringLiteral("The board's bus address as the catalog lists it "
                                           "(097); it tells the editor family."),
                            QStringLiteral("NNN")});
    if (options & (Port | PortRequired)) {
        m_parser.addOption({QStringLiteral("port"),
                            QStringLiteral("The serial port (ttyUSB0, /dev/pts/4, COM3) or "
                                           "SIMULATOR, the simulated board bus in this program."),
                            QStringLiteral("P")});
        m_parser.addOption({QStringLiteral("baud"),
                            QStringLiteral("The line's rate; the boards speak 38400 baud."),
                            QStringLiteral("rate"), QString::number(BoardBaud)});
        m_parser.addOption({QStringLiteral("trace"),
                            QStringLiteral("Writes every exchange with the board to FILE: the "
                                           "time, then the command and the answer as the "
                                           "editor's trace shows them."),
                            QStringLiteral("FILE")});
    }
}

QString CommandLine::helpText() const {
    // Qt's first line names the executable as it was started; ours names the command.
    const QString qt = m_parser.helpText();
    // For example, read with usage "FILE" gets "Usage: stelvar-cli read [options] FILE", and an
    // empty usage leaves nothing after [options]. Qt's text is kept from after its first newline,
    // and examples are appended only when set.
    return QStringLiteral("Usage: stelvar-cli %1 [options]%2\n")
               .arg(m_name, m_usage.isEmpty() ? QString() : QLatin1Char(' ') + m_usage) +
           qt.mid(qt.indexOf(QLatin1Char('\n')) + 1) +
           (m_examples.isEmpty() ? QString() : QStringLiteral("\nExamples:\n") + m_examples);
}

std::optional<int> CommandLine::parse(const QStringList& arguments, Console& console) {
    const QString again =
        QStringLiteral("\"stelvar-cli %1 --help\" lists its options.").arg(m_name);
    // QCommandLineParser takes the first element as the program name, so one is prepended;
    // otherwise the first real argument would be skipped.
    if (!m_parser.parse(QStringList{QStringLiteral("stelvar-cli")} + arguments)) {
        console.complain(m_parser.errorText() + QLatin1Char('\n') + again);
        return UsageOrFileError;
    }
    // Help is answered before the argument count is checked, so --help works even with too few
    // arguments.
    if (m_parser.isSet(QStringLiteral("help"))) {
        console.out << helpText();
        console.out.flush();
        return Success;
    }
    const qsizetype n = m_parser.positionalArguments().size();
    // For example, ports allows 0..0, so "ports x" fails with "takes no arguments"; a command with
    // a usage names it instead, as in "takes [A] [B]".
    if (n < m_minArguments || n > m_maxArguments) {
        console.complain(
            QStringLiteral("stelvar-cli %1 takes %2\n%3")
                .arg(m_name, m_usage.isEmpty() ? QStringLiteral("no arguments") : m_usage, again));
        return UsageOrFileError;
    }
    return std::nullopt;
}

std::optional<int> CommandLine::target(Console& console, Target& t, bool boardRequired) {
    if ((m_options & Board) && m_parser.isSet(QStringLiteral("board"))) {
        const QString text = m_parser.value(QStringLiteral("board"));
        bool ok = false;
        // toInt reads base ten, so the catalog's "097" gives 97, while text that is not a number
        // fails ok and is refused like 256.
        const int address = text.toInt(&ok);
        if (!ok || address < 0 || address > 255) {
            console.complain(
                QStringLiteral("--board needs a bus address 0..255, not \"%1\"").arg(text));
            return UsageOrFileError;
        }
        t.board = boardForAddress(address);
        t.family = familyDescriptor(t.board.family);
        if (!t.family) {
            console.complain(QStringLiteral("No editor family serves the address %1")
                                 .arg(fromBytes(addressText(address))));
            return UsageOrFileError;
        }
    } else if (boardRequired) {
        console.complain(QStringLiteral("stelvar-cli %1 needs --board").arg(m_name));
        return UsageOrFileError;
    }
    if ((m_options & PortRequired) && !m_parser.isSet(QStringLiteral("port"))) {
        console.complain(QStringLiteral("stelvar-cli %1 needs --port").arg(m_name));
        return UsageOrFileError;
    }
    if (m_options & (Port | PortRequired)) {
        // Without --port, which is allowed when only Port is set, value returns an empty string,
        // so t.port stays empty.
        t.port = toBytes(m_parser.value(QStringLiteral("port")));
        t.tracePath = m_parser.value(QStringLiteral("trace"));
        const QString baud = m_parser.value(QStringLiteral("baud"));
        // Any rate other than 38400 is refused, including text that does not parse, since toInt
        // then gives 0. With a known family the refusal is worded as that family not supporting
        // it.
        if (baud.toInt() != BoardBaud) {
            if (t.family)
                return notSupported(console, QStringLiteral("The baud rate ") + baud, *t.family);
            console.complain(QStringLiteral("The boards speak 38400 baud only, not ") + baud);
            return UsageOrFileError;
        }
    }
    return std::nullopt;
}

std::optional<int> loadParameterFile(Console& console, const FamilyDescriptor& family,
                                     const QString& path, QByteArray& image) {
    // Another family's file is refused as the editors refuse it.
    const Outcome o = stelvar::loadParameterFile(family, path, image);
    // On failure the loader's message goes to standard error unchanged, with exit code 2; on
    // success none is returned and the command goes on.
    if (o.ok())
        return std::nullopt;
    console.complain(o.message.text);
    return UsageOrFileError;
}

// Returns 2 in every case, so callers can return it directly as their exit code.
int notSupported(Console& console, const QString& what, const FamilyDescriptor& family) {
    console.complain(QStringLiteral("%1 is not supported yet for %2 boards")
                         .arg(what, QLatin1String(family.name)));
    return UsageOrFileError;
}

} // namespace stelvar::cli
