#include "watchdog/descriptor.h"

#include "watchdog/fields.h"
#include "watchdog/model.h"
#include "watchdog/rules.h"
#include "watchdog/transfer.h"

namespace stelvar::watchdog {
namespace {

// The set of a file image; an image too short to hold one gives an empty set.
ParameterSet setOf(const QByteArray& image) {
    return image.size() >= ParameterSet::Size ? ParameterSet::fromImage(image) : ParameterSet{};
}

} // namespace

const FamilyDescriptor& descriptor() {
    static const FamilyDescriptor d{
        .family = Family::Watchdog,
        .name = "Watchdog",
        .profile = &profiles::watchdog,
        .file = &WatchdogFile,
        .defaults = [](const BoardRef&) { return defaultParameterSet().toImage(); },
        .loadFile =
            [](const QString& path, QByteArray& image) {
                WatchdogModel m;
                const Outcome o = loadParameters(m, path);
                if (o.ok())
                    image = m.set.toImage();
                return o;
            },
        .loadRefused = failedToReadFile,
        .read =
            [](Exchange& ex, const BoardRef&, QByteArray& image) {
                WatchdogModel m;
                m.set = setOf(image);
                const QByteArray fileSerial = m.set.SN;
                m.serialNumber = fileSerial;
                const Outcome o = readBoard(ex, m.set);
                // The window's limits apply to what the board delivered; the serial number
                // the image carries is not the window's to change here.
                settleAfterRead(m);
                m.set.SN = fileSerial;
                image = m.set.toImage();
                return o;
            },
        .write = [](Exchange& ex, const BoardRef&, const QByteArray& image,
                    const QString& scriptFile) { return writeBoard(ex, setOf(image), scriptFile); },
        .testWrite = {},
        .readCommands = [](const BoardRef&) { return ReadCommandCount; },
        .writeCommands = [](const BoardRef&) { return WriteCommandCount; },
        .testWriteCommands = {},
        .fields = parameterFields,
    };
    return d;
}

} // namespace stelvar::watchdog
