#include "valve/descriptor.h"

#include "valve/fields.h"
#include "valve/model.h"
#include "valve/transfer.h"

namespace stelvar::valve {

const FamilyDescriptor& descriptor() {
    // Every board of the family gets the same parameter set; the address only picks the
    // loop shown first, so the transfers need nothing of the board but its exchange.
    static const FamilyDescriptor d{
        .family = Family::Valve,
        .name = "ValveHeater",
        .profile = &profiles::valve,
        .file = &ValveFile,
        .defaults = [](const BoardRef&) { return defaultParameterSet().toImage(); },
        .loadFile =
            [](const QString& path, QByteArray& image) {
                ValveModel m;
                const Outcome o = loadParameterSet(m, path);
                if (o.ok())
                    image = m.set.toImage();
                return o;
            },
        .loadRefused = failedToReadFile,
        // What the board does not keep (names, the file's serial number, output bits, delta
        // mode) stays as the image had it.
        .read =
            [](Exchange& ex, const BoardRef&, QByteArray& image) {
                ParameterSet set = image.size() < ParameterSet::Size
                                       ? defaultParameterSet()
                                       : ParameterSet::fromImage(image);
                const Outcome o = readBoard(ex, set);
                if (o.ok())
                    image = set.toImage();
                return o;
            },
        .write =
            [](Exchange& ex, const BoardRef&, const QByteArray& image, const QString& scriptFile) {
                if (image.size() < ParameterSet::Size)
                    return Outcome::failure(
                        errorMessage(QStringLiteral("fail writing to controller")));
                return writeBoard(ex, ParameterSet::fromImage(image), scriptFile);
            },
        .testWrite = {},
        .readCommands = [](const BoardRef&) { return readCommandCount(); },
        .writeCommands = [](const BoardRef&) { return writeCommandCount(); },
        .testWriteCommands = {},
        .fields = parameterFields,
    };
    return d;
}

} // namespace stelvar::valve
