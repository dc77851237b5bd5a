// One family's parameter file on any bytes (the family is chosen at build time): every field
// decoded from the image in memory and compared with the defaults, as diff and Compare do,
// and the whole load of the file as the editor's "Load" takes it.

#include "check.h"
#include "scratchfile.h"

#include "cali/descriptor.h"
#include "families.h"
#include "sensor/descriptor.h"
#include "sensor2/descriptor.h"
#include "valve/descriptor.h"
#include "watchdog/descriptor.h"

using namespace stelvar;

namespace {

struct Subject {
    const FamilyDescriptor& family = STELVAR_FUZZ_FAMILY::descriptor();
    BoardRef board;
    ParameterFields fields;
    QByteArray defaults;
    QByteArray fileName;
    QList<qint64> otherSizes; // the whole files of the other families

    Subject() {
        for (int address = 0; address < 256 && board.family != family.family; ++address)
            board = boardForAddress(address);
        FUZZ_CHECK(board.family == family.family);
        fields = family.fields(board);
        defaults = family.defaults(board);
        fileName = QByteArray("parameters.") + family.file->suffix;
        for (const FamilyDescriptor* d : families())
            if (d != &family && d->file->size != family.file->size)
                otherSizes << d->file->size;
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const Subject s;
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const qint64 fileSize = s.family.file->size;

    // In memory: a field the bytes hold has a value, one they don't hold has none. A run
    // compares a slice of the fields, chosen by the first bytes, so that each run stays short
    // and every field is reached over the runs.
    const qsizetype first = size >= 2 ? qsizetype(data[0] | (data[1] << 8)) % s.fields.size() : 0;
    const ParameterFields slice = s.fields.mid(first, 16);
    const Differences differences = compareSets(slice, {bytes, {}, '\0'}, {s.defaults, {}, '\0'});
    for (const FieldDifference& d : differences.fields) {
        const ParameterField& f = slice.at(d.field);
        FUZZ_CHECK(f.bytes.end() <= fileSize);
        if (f.bytes.end() > bytes.size())
            FUZZ_CHECK(d.a == FieldValue{});
    }

    // From the file, under the family's own name: a complete file loads as a complete image;
    // a short one, and one of exactly another family's size, is refused with a message and
    // leaves the image alone; the file is never changed.
    const QString path = fuzz::writeScratchFile(s.fileName.constData(), bytes);
    QByteArray image = "untouched";
    const Outcome o = loadParameterFile(s.family, path, image);
    if (bytes.size() >= fileSize && !s.otherSizes.contains(bytes.size())) {
        FUZZ_CHECK(o.ok());
        FUZZ_CHECK(image.size() == fileSize);
        // What was loaded, saved and loaded again is the same image.
        const QString again = fuzz::writeScratchFile("again", image);
        QByteArray reloaded;
        FUZZ_CHECK(loadParameterFile(s.family, again, reloaded).ok());
        FUZZ_CHECK(reloaded == image);
    } else {
        FUZZ_CHECK(o.failed() && !o.message.text.isEmpty());
        FUZZ_CHECK(image == "untouched");
    }
    FUZZ_CHECK(fuzz::readScratchFile(path) == bytes);
    return 0;
}
