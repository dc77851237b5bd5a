#pragma once
// One command's command line: its options (the shared ones it asks for and its own), its
// help, and the board, family and port it names.

#include "catalog.h"
#include "cli.h"
#include "family.h"

#include <QCommandLineParser>
#include <optional>

namespace stelvar::cli {

// What a board command works on.
struct Target {
    BoardRef board;
    const FamilyDescriptor* family = nullptr;
    QByteArray port; // empty when the command takes none
    QString tracePath;
};

class CommandLine {
public:
    // The shared options a command takes: --board; --port with --baud and --trace; whether
    // --port must be given.
    enum Option { Board = 1, Port = 2, PortRequired = 4 };

    // usage: what follows "stelvar-cli <name> [options]" ("FILE").
    CommandLine(const char* name, const QString& description, const QString& usage, int options,
                int minArguments, int maxArguments);

    QCommandLineParser& parser() { return m_parser; }
    void addOption(const QCommandLineOption& option) { m_parser.addOption(option); }
    // Example lines shown at the end of the help, each indented.
    void setExamples(const QString& lines) { m_examples = lines; }

    // Parses the arguments. Returns the exit code when the command is done already (its help
    // was asked for, or the command line is wrong: said on standard error), else none.
    std::optional<int> parse(const QStringList& arguments, Console& console);
    // The board of --board and its family, the port and the trace file. With boardRequired
    // false a missing --board leaves the target's family empty. Returns the exit code when
    // they are missing or not usable, else none.
    std::optional<int> target(Console& console, Target& t, bool boardRequired = true);
    // Both: what every board command does first.
    std::optional<int> parseTarget(const QStringList& arguments, Console& console, Target& t,
                                   bool boardRequired = true) {
        if (const std::optional<int> done = parse(arguments, console))
            return done;
        return target(console, t, boardRequired);
    }

    QStringList arguments() const { return m_parser.positionalArguments(); }
    bool isSet(const QCommandLineOption& option) const { return m_parser.isSet(option); }
    QString value(const QCommandLineOption& option) const { return m_parser.value(option); }

    QString helpText() const;

private:
    QString m_name;
    QString m_usage;
    int m_options;
    int m_minArguments;
    int m_maxArguments;
    QCommandLineParser m_parser;
    QString m_examples;
};

// A parameter file as the editor's "Load" takes it (another family's file is refused). The exit
// code when it does not load (the loader's message on standard error), else none.
std::optional<int> loadParameterFile(Console& console, const FamilyDescriptor& family,
                                     const QString& path, QByteArray& image);

// Something the board's family does not have: said on standard error; exit code 2.
int notSupported(Console& console, const QString& what, const FamilyDescriptor& family);

} // namespace stelvar::cli
