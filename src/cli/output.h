#pragma once
// The file a command makes, the same way for every command that makes one: -o FILE names it
// and replaces a file of that name, as cp does; "-o -" writes it to standard output, and every
// message goes to standard error then; without -o the command picks the name itself and never
// replaces a file of that name unless --force is given.

#include "cli.h"
#include "commandline.h"

#include <QCommandLineOption>
#include <optional>

namespace stelvar::cli {

class OutputFile {
public:
    enum Content { Text, Binary };

    // Adds -o (and --force) to the command line. description says what the file is and the
    // name the command picks without -o.
    OutputFile(CommandLine& cl, const QString& description, const QString& valueName,
               Content content);
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // Told by the command line once it is parsed: with "-o -" the messages go to standard
    // error; a binary file is not written onto a terminal. The exit code when the command
    // line is refused, else none.
    std::optional<int> begin(Console& console);

    bool toStandardOutput() const;
    // The file to write: the one -o names, else pickedPath. A picked file that exists already
    // is refused without --force (said on standard error): the exit code, else none.
    std::optional<int> choose(Console& console, const QString& pickedPath);
    // Writes bytes to standard output, or atomically into the chosen file and then says done
    // and where ("Saved 097_S0970.ssg"). The exit code when that failed, else none.
    std::optional<int> write(Console& console, const QByteArray& bytes, const QString& done);

private:
    std::optional<int> refuseExisting(Console& console) const;

    CommandLine& m_cl;
    QCommandLineOption m_output;
    QCommandLineOption m_force;
    Content m_content;
    QString m_path;
    bool m_picked = false;
};

} // namespace stelvar::cli
