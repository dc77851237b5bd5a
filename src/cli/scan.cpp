// "scan": which boards the instrument on a port holds, one line per board found.

#include "bytes.h"
#include "commandline.h"
#include "commands.h"
#include "families.h"
#include "jobwatch.h"
#include "link/busscan.h"
#include "link/seriallink.h"
#include "session.h"
#include "sim/simport.h"


namespace stelvar::cli {

namespace {

// "097<TAB>ValveHeater2 Board 1 (NOx)<TAB>SensorInterface2<TAB>S0970<TAB>T"
QString boardLine(const FoundBoard& b) {
    // The family lookup may find nothing; the family column is then "-".
    const FamilyDescriptor* family = familyDescriptor(b.board.family);
    return QStringList{
        fromBytes(b.line.left(3)),
        b.inCatalog() ? fromBytes(b.line.mid(4)) : QStringLiteral("not in the catalog"),
        family ? QLatin1String(family->name) : QStringLiteral("-"),
        fromBytes(b.serialNumber),
        b.revision ? fromBytes(QByteArray(1, b.revision)) : QStringLiteral("-"),
    }
        .join(QLatin1Char('\t'));
}

} // namespace

int scanInstrument(const QStringList& arguments, Console& console) {
    CommandLine cl(
        "scan",
        QStringLiteral(
            "Asks every address of the catalog (with --all every address 0..255) for its "
            "serial number and prints one line per board that answered, by address, "
            "tab-separated: the address, the catalog name, the editor family, the serial "
            "number and the revision (\"-\" for none). It only reads. Exit code 1 when no "
            "board answered."),
        {}, CommandLine::PortRequired, 0, 0);
    const QCommandLineOption all(QStringLiteral("all"),
                                 QStringLiteral("Every address 0..255, not only the catalog's."));
    cl.addOption(all);
    cl.addExample(QStringLiteral("scan --port /dev/ttyUSB0"),
                  QStringLiteral("the boards of the catalog that answer, with serial numbers"));
    Target t;
    if (const std::optional<int> done = cl.parseTarget(arguments, console, t, false))
        return *done;

    const bool allAddresses = cl.isSet(all);
    // The addresses are counted before the scan so that the progress text can give a percentage.
    const int addresses = int(scanAddresses(allAddresses).size());
    JobWatch watch(console, [addresses](int done) {
        // With 84 addresses and 34 done, 34*100/84 gives 40. qint64 keeps the product from
        // overflowing, and zero addresses show 100.
        const int percent = addresses > 0 ? int(qint64(done) * 100 / addresses) : 100;
        return QStringLiteral("Scanning bus %1% (%2/%3)").arg(percent).arg(done).arg(addresses);
    });
    QString error;
    // As in openLink, the trace file is opened before the port, so a trace-file error gives 2
    // without the port being touched.
    if (!t.tracePath.isEmpty() && !watch.traceTo(t.tracePath, &error)) {
        console.complain(
            QStringLiteral("Cannot write the trace file %1: %2").arg(t.tracePath, error));
        return UsageOrFileError;
    }
    SerialLink link;
    addSimulatorPort(link);
    link.setObserver(&watch);
    // A port that cannot be opened is said by the link, as for every board command.
    if (!link.open(t.port) || !link.isOpen())
        return BoardFailure;
    const ScanResult result = stelvar::scanBus(link, {allAddresses, familyProfile});
    // The progress line is ended and the observer detached before the results are printed.
    watch.endProgress();
    link.close();
    link.setObserver(nullptr);
    // Board lines are printed only when the scan succeeded. The summary goes to standard error,
    // and only when progress is shown there.
    if (result.outcome.ok()) {
        for (const FoundBoard& b : result.boards)
            console.say(boardLine(b));
        if (console.progress) {
            console.err << scanSummary(result) << '\n';
            console.err.flush();
        }
    }
    // A failed outcome gives 1, with its message or "Scan cancelled." on standard error.
    return exitCodeOf(console, result.outcome, QStringLiteral("Scan cancelled."));
}

} // namespace stelvar::cli
