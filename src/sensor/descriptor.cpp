#include "sensor/descriptor.h"

#include "sensor/fields.h"
#include "sensor/model.h"
#include "sensor/transfer.h"

namespace stelvar::sensor {
namespace {

// The set of a file image; an image too short to be one (none held yet) gives the all-zero
// set the editor starts with.
ParameterSet setOf(const QByteArray& image) {
    if (image.size() < ParameterSet::Size)
        return ParameterSet{};
    return ParameterSet::fromImage(image);
}

} // namespace

const FamilyDescriptor& descriptor() {
    static const FamilyDescriptor d{
        .family = Family::Sensor,
        .name = "SensorInterface",
        .profile = &profiles::sensor,
        .file = &ParameterFile,
        .defaults = [](const BoardRef&) { return defaultParameterSet().toImage(); },
        .loadFile =
            [](const QString& path, QByteArray& image) {
                SensorModel m;
                const Outcome o = loadParameterSet(m, path);
                if (o.ok())
                    image = m.set.toImage();
                return o;
            },
        .loadRefused = failedToReadFile,
        // What the board does not keep (names, the file's serial number, output bits) stays
        // as the image had it.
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
        .write = [](Exchange& ex, const BoardRef&, const QByteArray& image,
                    const QString& scriptFile) { return writeBoard(ex, setOf(image), scriptFile); },
        .testWrite = {},
        .readCommands = [](const BoardRef&) { return readCommandCount(); },
        .writeCommands = [](const BoardRef&) { return writeCommandCount(); },
        .testWriteCommands = {},
        .fields = parameterFields,
        .writeFailed = "writing to controller failed",
    };
    return d;
}

} // namespace stelvar::sensor
