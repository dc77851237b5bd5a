/*
 * Dispatches stelvar-cli's first argument to one command of a fixed table, and builds the overview
 * from that same table. The command receives the remaining arguments, and its return value becomes
 * the exit code. The two listing commands here parse an empty command line, then write
 * tab-separated lines through the console: first the serial ports, then the catalog's defined
 * addresses with their editor family.
 */
#include "cli.h"

#include "bytes.h"
#include "catalog.h"
#include "commandline.h"
#include "commands.h"
#include "families.h"
#include "portlist.h"
#include "sim/simport.h"

namespace stelvar::cli {

namespace {

// One entry of the dispatch table: the name matched exactly against the first argument, the line
// the overview shows, and the function that receives the arguments after the name.
struct Command {
    const char* name;
    const char* summary;
    int (*run)(const QStringList& arguments, Console& console);
};

// The overview lists commands in this order, and dispatch takes the first entry whose name
// matches.
constexpr Command Commands[] = {
    {"ports", "List the serial ports and SIMULATOR", listPorts},
    {"boards", "Print the board catalog with the editor family of each address", listBoards},
    {"read", "Read a board's parameter set into a parameter file", readBoard},
    {"write", "Write a parameter file to a board and read it back", writeBoard},
    {"export", "Write the command script of a parameter file, without a board", exportScript},
    {"diff", "List the fields that differ between two parameter sets", diffSets},
    {"sn", "Read or write a board's serial number and revision", serialNumber},
    {"history", "List the writes recorded for a board", listHistory},
    {"scan", "List the boards that answer on the bus, with their serial numbers", scanInstrument},
    {"backup", "Back up every board of the instrument into a folder", backupBoards},
    {"restore", "Restore the boards of a backup folder, and read them back", restoreBoards},
};

QString overview() {
    QString text = QStringLiteral(
        "Usage: stelvar-cli COMMAND [options] [arguments]\n"
        "The editors' transfers, parameter files and scripts without a window.\n\nCommands:\n");
    // The negative field width left-aligns each name in nine columns: "ports" gets four spaces and
    // "history" two, so the summaries line up.
    for (const Command& c : Commands)
        text +=
            QStringLiteral("  %1%2\n").arg(QLatin1String(c.name), -9).arg(QLatin1String(c.summary));
    text +=
        QStringLiteral("\n\"stelvar-cli COMMAND --help\" describes a command and its options.\n"
                       "Exit codes: 0 done, 1 board or transfer failure, 2 usage or file error.\n");
    return text;
}

} // namespace

int run(const QStringList& arguments, Console& console) {
    const QString name = arguments.value(0);
    if (name == QLatin1String("--help") || name == QLatin1String("-h") ||
        name == QLatin1String("help")) {
        console.out << overview();
        console.out.flush();
        return Success;
    }
    for (const Command& c : Commands)
        if (name == QLatin1String(c.name))
            return c.run(arguments.mid(1), console);
    // With no command at all, there is no complaint, but the overview still goes to standard error
    // with exit code 2, as for an unknown name.
    if (!name.isEmpty())
        console.complain(QStringLiteral("stelvar-cli: unknown command \"%1\"\n").arg(name));
    console.err << overview();
    console.err.flush();
    return UsageOrFileError;
}

int listPorts(const QStringList& arguments, Console& console) {
    CommandLine cl("ports",
                   QStringLiteral("Lists the serial ports of this machine, one a line: the name "
                                  "for --port, the description and the maker where the system "
                                  "knows them; then SIMULATOR."),
                   {}, 0, 0, 0);
    // No options and zero allowed arguments: any positional argument is a usage error, and --help
    // returns 0 before anything is listed.
    if (const std::optional<int> done = cl.parse(arguments, console))
        return *done;
    for (const PortEntry& port : systemPorts())
        console.say(port.name + QLatin1Char('\t') + port.description + QLatin1Char('\t') +
                    port.manufacturer);
    // The trailing tab gives the simulator line three columns like the system ports, with an empty
    // maker.
    console.say(QLatin1String(SimulatorPortName) +
                QStringLiteral("\tsimulated board bus in this program\t"));
    return Success;
}

int listBoards(const QStringList& arguments, Console& console) {
    CommandLine cl("boards",
                   QStringLiteral("Prints the board catalog, one address a line: the catalog "
                                  "line and the editor family that serves it."),
                   {}, 0, 0, 0);
    if (const std::optional<int> done = cl.parse(arguments, console))
        return *done;
    for (const QByteArray& line : catalogLines()) {
        // Catalog lines that isDefinedLine rejects are left out, and an address no family serves
        // shows "-" in the second column.
        if (!isDefinedLine(line))
            continue;
        const FamilyDescriptor* family = familyDescriptor(boardForLine(line).family);
        console.say(fromBytes(line) + QLatin1Char('\t') +
                    (family ? QLatin1String(family->name) : QStringLiteral("-")));
    }
    return Success;
}

} // namespace stelvar::cli
