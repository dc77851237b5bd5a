#include "cali/descriptor.h"

#include "cali/fields.h"
#include "cali/model.h"
#include "cali/transfer.h"

namespace stelvar::cali {
namespace {

// The parameter set of a file image; an image that is not a whole one gives an all-zero set.
CaliParameters parametersOf(const QByteArray& image) {
    if (image.size() < CaliParameters::Size)
        return {};
    return CaliParameters::fromImage(image);
}

} // namespace

const FamilyDescriptor& descriptor() {
    static const FamilyDescriptor d{
        .family = Family::Cali,
        .name = "CaliControl",
        .profile = &profiles::cali,
        .file = &ParameterFile,
        .defaults =
            [](const BoardRef&) {
                CaliParameters c;
                setDefaults(c);
                return c.toImage();
            },
        .loadFile =
            [](const QString& path, QByteArray& image) {
                CaliParameters c;
                const Outcome o = loadParameters(c, path);
                if (o.ok())
                    image = c.toImage();
                return o;
            },
        // Its load messages are the file system's texts: a refusal says why and nothing else.
        .loadRefused = [](const QString&, const QString& reason) { return errorMessage(reason); },
        .read =
            [](Exchange& ex, const BoardRef&, QByteArray& image) {
                CaliParameters c = parametersOf(image);
                const Outcome o = readBoard(ex, c);
                image = c.toImage();
                return o;
            },
        .write =
            [](Exchange& ex, const BoardRef&, const QByteArray& image, const QString& scriptFile) {
                return writeBoard(ex, parametersOf(image), scriptFile);
            },
        .testWrite = {},
        .readCommands = [](const BoardRef&) { return readCommandCount(); },
        .writeCommands = [](const BoardRef&) { return writeCommandCount(); },
        .testWriteCommands = {},
        .fields = parameterFields,
        // The board's read says the write's text when it fails.
        .readFailed = WriteFailed,
    };
    return d;
}

} // namespace stelvar::cali
