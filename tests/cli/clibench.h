#pragma once
// stelvar-cli run in-process for tests: its exit code, standard output and standard error,
// on the program's "SIMULATOR" bus (a board at every catalog address, answering at once),
// in a temporary working folder, with the service history in a folder of its own there.

#include "catalog.h"
#include "cli.h"
#include "families.h"
#include "parameterfields.h"
#include "recordfile.h"
#include "servicehistory.h"
#include "sim/simport.h"

#include <QBuffer>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>

namespace stelvar::test {

struct CliRun {
    int code = -1;
    QString out;      // standard output as text
    QByteArray bytes; // standard output as it went out
    QString err;
};

class CliBench {
public:
    CliBench() : m_previous(QDir::currentPath()) {
        simulatorBus().populateDefault();
        simulatorBus().setWireBaud(0);
        QDir::setCurrent(m_dir.path());
        setHistoryRoot(m_dir.filePath(QStringLiteral("history")));
    }
    ~CliBench() {
        setHistoryRoot({});
        QDir::setCurrent(m_previous);
    }

    // terminal: standard error is one, so transfers show their progress; outTerminal:
    // standard output is one.
    static CliRun run(const QStringList& arguments, bool terminal = false,
                      bool outTerminal = false) {
        CliRun r;
        QBuffer standardOutput(&r.bytes);
        standardOutput.open(QIODevice::WriteOnly);
        QTextStream out(&standardOutput);
        QTextStream err(&r.err);
        cli::Console console{out, err, terminal, outTerminal};
        r.code = cli::run(arguments, console);
        out.flush();
        err.flush();
        r.out = QString::fromUtf8(r.bytes);
        return r;
    }

    QString path(const QString& name) const { return m_dir.filePath(name); }
    // A file of these bytes in the folder; its path.
    QString file(const QString& name, const QByteArray& bytes) const {
        const QString p = path(name);
        if (!writeFileAtomically(p, bytes))
            qFatal("cannot write %s", qPrintable(p));
        return p;
    }

private:
    QString m_previous;
    QTemporaryDir m_dir;
};

inline const FamilyDescriptor& familyAt(int address) {
    return *familyDescriptor(boardForAddress(address).family);
}

inline QByteArray defaultsAt(int address) {
    return familyAt(address).defaults(boardForAddress(address));
}

// The parameter file name the family's Save offers, for a file of the board at address.
inline QString fileNameFor(int address, const QString& stem) {
    return stem + QLatin1Char('.') + QLatin1String(familyAt(address).file->suffix);
}

// image with the field at place / name replaced by bytes.
inline QByteArray withField(int address, QByteArray image, const QString& place,
                            const QString& name, const QByteArray& bytes) {
    for (const ParameterField& f : familyAt(address).fields(boardForAddress(address)))
        if (f.place == place && f.name == name) {
            image.replace(f.bytes.offset, int(bytes.size()), bytes);
            return image;
        }
    qFatal("no field %s / %s", qPrintable(place), qPrintable(name));
    return image;
}

// The memory writes the board at address heard since the bus was last cleared, in order:
// their memory addresses.
inline QList<int> memoryWritesTo(int address) {
    QList<int> out;
    for (const QByteArray& c : simulatorBus().commandsTo(address)) {
        const QByteArray body = c.startsWith('\x02') ? c.mid(1) : c;
        if (body.startsWith("CW"))
            out << body.mid(8, 5).toInt();
    }
    return out;
}

} // namespace stelvar::test
