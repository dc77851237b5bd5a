/*
 * Gives every command that makes a file the same -o and --force behaviour. The constructor adds
 * both options and registers the object with the CommandLine through setOutput. After parsing,
 * begin checks "-o -"; the command then calls choose with the name it would pick and finally
 * write. choose stores m_path and m_picked, and write depends on them, so choose must run first
 * unless the output goes to standard output.
 */
#include "output.h"

#include "recordfile.h"

#include <QDir>
#include <QFileInfo>

namespace stelvar::cli {

namespace {
const QString StandardOutput = QStringLiteral("-");
}

OutputFile::OutputFile(CommandLine& cl, const QString& description, const QString& valueName,
                       Content content)
    : m_cl(cl),
      m_output({QStringLiteral("o"), QStringLiteral("output")},
               description + QStringLiteral(" \"-\" writes it to standard output (the messages "
                                            "then go to standard error). A file that exists is "
                                            "replaced."),
               valueName),
      m_force(QStringLiteral("force"),
              QStringLiteral("Replaces a file of the name picked without -o; without it such a "
                             "file is left alone and the command fails.")),
      m_content(content) {
    cl.addOption(m_output);
    cl.addOption(m_force);
    cl.setOutput(this);
}

std::optional<int> OutputFile::begin(Console& console) {
    if (!toStandardOutput())
        return std::nullopt;
    // Set for text and binary alike, so that messages go to standard error whenever standard
    // output carries the file.
    console.outCarriesFile = true;
    // Text may go to a terminal; only binary content is refused there.
    if (m_content == Binary && console.outIsTerminal) {
        console.complain(QStringLiteral("The file is no text: -o - writes it into a pipe or a "
                                        "file, not onto the terminal"));
        return UsageOrFileError;
    }
    return std::nullopt;
}

bool OutputFile::toStandardOutput() const {
    return m_cl.isSet(m_output) && m_cl.value(m_output) == StandardOutput;
}

std::optional<int> OutputFile::choose(Console& console, const QString& pickedPath) {
    // m_picked is true only when -o is absent. A name given with -o is never refused, so it
    // replaces an existing file.
    m_picked = !m_cl.isSet(m_output);
    m_path = m_picked ? pickedPath : m_cl.value(m_output);
    return refuseExisting(console);
}

std::optional<int> OutputFile::refuseExisting(Console& console) const {
    // Refusal needs all three conditions: the command picked the name, --force is absent and the
    // file exists.
    if (!m_picked || m_cl.isSet(m_force) || !QFileInfo::exists(m_path))
        return std::nullopt;
    console.complain(QStringLiteral("%1 exists already: --force replaces it, -o names another "
                                    "file")
                         .arg(QDir::toNativeSeparators(m_path)));
    return UsageOrFileError;
}

std::optional<int> OutputFile::write(Console& console, const QByteArray& bytes,
                                     const QString& done) {
    // Standard output ignores m_path, so choose is not needed on this path.
    if (toStandardOutput()) {
        if (console.writeBytes(bytes))
            return std::nullopt;
        console.complain(QStringLiteral("Error writing to standard output"));
        return UsageOrFileError;
    }
    // The file may have come since the name was picked (a job takes its time).
    if (const std::optional<int> refused = refuseExisting(console))
        return refused;
    QString error;
    if (!writeFileAtomically(m_path, bytes, &error)) {
        console.complain(QStringLiteral("Error writing file %1: %2")
                             .arg(QDir::toNativeSeparators(m_path), error));
        return UsageOrFileError;
    }
    // For example, "Saved 097_S0970.ssg" when done is "Saved".
    console.say(done + QLatin1Char(' ') + QDir::toNativeSeparators(m_path));
    return std::nullopt;
}

} // namespace stelvar::cli
