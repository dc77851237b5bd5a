#pragma once
// The command line of stelvar-boardsim.

#include "sim/simbus.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <map>

namespace stelvar::boardsim {

struct Options {
    int wireBaud = 0;  // 0: answers at once
    QList<int> boards; // empty: every address the catalog defines
    QString loadPath;  // board memories to start with
    QString savePath;  // board memories when stopping
    QString logPath;   // command log
    std::map<int, BoardFaults> faults;
    // Boards with a serial number (and revision) of their own instead of the default one.
    struct Identity {
        QByteArray serial; // one to five characters
        char revision = 0; // 0: the board keeps its default revision
    };
    std::map<int, Identity> identities;
};

// Parses the arguments (without the program name). On an error returns false with a text
// for the user; on --help returns false with an empty error and the usage in *usage.
bool parseOptions(const QStringList& arguments, Options* options, QString* error, QString* usage);

// "17,48-63,253": addresses 0..255 in order, each once.
bool parseAddressList(const QString& text, QList<int>* addresses);

} // namespace stelvar::boardsim
