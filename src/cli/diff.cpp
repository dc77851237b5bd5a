// diff: the fields that differ between two parameter sets of a family (files, the board as
// read now, the defaults of the board's type), through the family's field list.

#include "bytes.h"
#include "commandline.h"
#include "commands.h"
#include "families.h"
#include "link/encodings.h"
#include "parameterfields.h"
#include "session.h"

#include <QDir>
#include <QFileInfo>

namespace stelvar::cli {

namespace {

// The family whose parameter files have the suffix of path; none when no family's have.
const FamilyDescriptor* familyOfFile(const QString& path) {
    const QString suffix = QFileInfo(path).suffix();
    for (const FamilyDescriptor* d : families())
        if (suffix.compare(QLatin1String(d->file->suffix), Qt::CaseInsensitive) == 0)
            return d;
    return nullptr;
}

// The two values of a field; the digits the board gets follow where both show the same.
QString valuesText(const FieldValue& a, const FieldValue& b) {
    if (a.display != b.display)
        return a.display + QLatin1Char('\t') + b.display;
    return QStringLiteral("%1 [%2]\t%3 [%4]").arg(a.display, a.digits, b.display, b.digits);
}

} // namespace

int diffSets(const QStringList& arguments, Console& console) {
    CommandLine cl(
        "diff",
        QStringLiteral(
            "Lists the fields that differ between two parameter sets: two parameter files, a "
            "file and the board as read now (--port), or either and the defaults of the board's "
            "type (--defaults). One line per field, tab-separated: set/loop/channel (\"-\" for "
            "the board as a whole), the field's name as the editor labels it, both values in "
            "display units; where both show the same, the digits the board gets follow in "
            "brackets. A value that converts to the same digits counts as the same. The serial "
            "number and revision follow where both sides know them. Two files need no --board "
            "when their names end in the family's suffix (.ssg, .vfg, .sfg, .afg, .wfg). On a "
            "terminal a header line names the two sides. Exit codes, as diff(1): 0 the sets are "
            "the same, 1 they differ, 2 trouble (the command line, a file, the board)."),
        QStringLiteral("[A] [B]"), CommandLine::Board | CommandLine::Port, 0, 2);
    const QCommandLineOption defaults(QStringLiteral("defaults"),
                                      QStringLiteral("Compares with the defaults of the board's "
                                                     "type."));
    cl.addOption(defaults);
    cl.addExample(QStringLiteral("diff 097_S0970.ssg changed.ssg"),
                  QStringLiteral("the fields that differ between the two files"));
    cl.addExample(QStringLiteral("diff --port /dev/ttyUSB0 --board 97 097_S0970.ssg && echo same"),
                  QStringLiteral("whether board 097 still holds the file's set"));
    // Exit code 1 says the sets differ: anything that went wrong is 2.
    const auto trouble = [](int code) { return code == Success ? code : int(DiffTrouble); };
    Target t;
    if (const std::optional<int> done = cl.parseTarget(arguments, console, t, false))
        return trouble(*done);
    const QStringList files = cl.arguments();
    const bool fromBoard = !t.port.isEmpty();
    const bool withDefaults = cl.isSet(defaults);
    if (files.size() + int(fromBoard) + int(withDefaults) != 2) {
        console.complain(QStringLiteral("stelvar-cli diff compares two sets: two files, or one "
                                        "of a file, --port and --defaults with another"));
        return DiffTrouble;
    }
    if (!t.family) {
        if (fromBoard || withDefaults) {
            console.complain(QStringLiteral("stelvar-cli diff needs --board with --port or "
                                            "--defaults"));
            return DiffTrouble;
        }
        // Two files alone: the family from their names, every field of its files.
        t.family = familyOfFile(files.first());
        if (!t.family || familyOfFile(files.last()) != t.family) {
            console.complain(QStringLiteral("The family of %1 and %2 is not known from their "
                                            "names: give --board")
                                 .arg(files.first(), files.last()));
            return DiffTrouble;
        }
        t.board = BoardRef{t.family->family, 255, -1, -1};
    }
    const FamilyDescriptor& family = *t.family;

    QList<ComparedSet> sets;
    QStringList sides; // what the header calls each set
    for (const QString& path : files) {
        ComparedSet set;
        if (const std::optional<int> done = loadParameterFile(console, family, path, set.image))
            return trouble(*done);
        sets << set;
        sides << QDir::toNativeSeparators(path);
    }
    if (fromBoard) {
        BoardSession session(console, family, t.board);
        if (const std::optional<int> done = openSession(console, session, t.port, t.tracePath))
            return trouble(*done);
        // What the read does not cover keeps the values of the set it is compared with.
        ComparedSet board;
        board.image = sets.isEmpty() ? family.defaults(t.board) : sets.first().image;
        const Outcome o =
            session.run(QStringLiteral("Reading"), family.readCommands(t.board),
                        [&](Exchange& ex) { return family.read(ex, t.board, board.image); });
        if (const int code = exitCodeOf(console, o, QStringLiteral("Transfer cancelled."));
            code != Success)
            return trouble(code);
        board.serialNumber = session.serialNumber();
        board.revision = session.revision();
        sets << board;
        sides << QStringLiteral("board %1 on %2")
                     .arg(fromBytes(addressText(t.board.address)), fromBytes(t.port));
    }
    if (withDefaults) {
        sets << ComparedSet{family.defaults(t.board), {}, '\0'};
        sides
            << QStringLiteral("defaults of board %1").arg(fromBytes(addressText(t.board.address)));
    }

    const ParameterFields fields = family.fields(t.board);
    const Differences d = compareSets(fields, sets.at(0), sets.at(1));
    if (d.isEmpty())
        return Success;
    // A reader at a terminal learns which side is which; a pipe gets the lines alone.
    if (console.outIsTerminal)
        console.say(QStringLiteral("Set/loop/channel\tField\t") + sides.at(0) + QLatin1Char('\t') +
                    sides.at(1));
    for (const FieldDifference& f : d.fields) {
        const ParameterField& field = fields.at(f.field);
        console.say((field.place.isEmpty() ? QStringLiteral("-") : field.place) +
                    QLatin1Char('\t') + field.name + QLatin1Char('\t') + valuesText(f.a, f.b));
    }
    for (const IdentityDifference& i : d.identity)
        console.say(QStringLiteral("-\t") + i.name + QLatin1Char('\t') + i.a + QLatin1Char('\t') +
                    i.b);
    return SetsDiffer;
}

} // namespace stelvar::cli
