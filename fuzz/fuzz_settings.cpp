// The settings file on any bytes: the record decode in memory, and the whole load of the
// file "Stelvar.cfg" as the program reads it at start.

#include "check.h"
#include "scratchfile.h"
#include "settings.h"

#include <QFileInfo>

using namespace stelvar;

namespace {
bool sameSettings(const Settings& a, const Settings& b) {
    return a.language == b.language && a.portName == b.portName && a.rs232 == b.rs232 &&
           a.boardListIndex == b.boardListIndex && a.boardLine == b.boardLine;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));

    // In memory: any 300 bytes decode; texts keep within their fields, and the record
    // written back decodes to the same settings.
    if (bytes.size() >= Settings::Size) {
        const Settings s = Settings::fromImage(bytes);
        FUZZ_CHECK(s.portName.size() <= 30 && s.boardLine.size() <= 255);
        const QByteArray image = s.toImage();
        FUZZ_CHECK(image.size() == Settings::Size);
        FUZZ_CHECK(sameSettings(Settings::fromImage(image), s));
    }

    // From the file: the last whole record wins, a part record changes nothing, and the file
    // is left as it was.
    setSettingsDirectory(fuzz::scratchDirectory());
    const QString path = fuzz::writeScratchFile("Stelvar.cfg", bytes);
    Settings loaded;
    loaded.portName = "untouched";
    const Outcome o = readSettingsFile(loaded);
    FUZZ_CHECK(o.ok());
    const qsizetype records = bytes.size() / Settings::Size;
    if (records == 0)
        FUZZ_CHECK(loaded.portName == "untouched");
    else
        FUZZ_CHECK(sameSettings(loaded, Settings::fromImage(bytes.mid(
                                            (records - 1) * Settings::Size, Settings::Size))));
    FUZZ_CHECK(fuzz::readScratchFile(path) == bytes);
    return 0;
}
