#pragma once
// The program's settings: the 300-byte settings record and its file "Stelvar.cfg", next to
// the executable or in the user's configuration folder. The record's byte layout is the file's; the
// field names in the layout below are the ones older documents use (Lang, ActCom, RS232,
// AktVaskModul, AktVaskModulName).

#include "outcome.h"
#include "recordimage.h"

#include <QByteArray>
#include <QString>

namespace stelvar {

struct Settings {
    static constexpr int Size = 300;
    static constexpr Field LanguageField{0, 4};                 // Lang
    static constexpr Field PortNameField = textField(4, 30);    // ActCom
    static constexpr Field Rs232Field{36, 4};                   // RS232
    static constexpr Field BoardListIndexField{40, 4};          // AktVaskModul
    static constexpr Field BoardLineField = textField(44, 255); // AktVaskModulName

    // The port name while none has been chosen.
    static constexpr char NoPort[] = "none";

    qint32 language = 0;       // stored and reloaded, not used
    QByteArray portName;       // at most 30 characters, or "none"
    qint32 rs232 = 0;          // stored and reloaded, not used
    qint32 boardListIndex = 0; // index in the board chooser's list
    QByteArray boardLine;      // the chosen catalog line, at most 255 characters

    bool portChosen() const { return portName != NoPort; }

    QByteArray toImage() const;
    // image must hold at least Size bytes
    static Settings fromImage(const QByteArray& image);
};

static_assert(Settings::PortNameField.end() == 35, "one padding byte follows the port name");
static_assert(naturallyAligned(Settings::Rs232Field, 4) &&
              naturallyAligned(Settings::BoardListIndexField, 4));
static_assert(Settings::BoardLineField.end() == Settings::Size);

// Where the settings file is. Next to the executable when the program may write there (a
// copied, portable program); otherwise in the user's configuration folder, and a file next to
// the executable is then still read (an administrator's default) until the user's own exists.
// Whether the program's folder may be written is found out once and kept.
//
// Tests point the program's folder elsewhere; empty: the executable's folder.
void setSettingsDirectory(const QString& directory);

// The file that changes are written to.
QString settingsFilePath();
// The file the next read takes: the user's, or while it is missing the program folder's
// default. Equal to settingsFilePath() when the program's folder may be written.
QString settingsReadPath();
// A file to read is there.
bool settingsFileExists();
// Reads the file into settings: the last whole 300-byte record wins; a file shorter than one
// record changes nothing, and so does a missing file. A file error fails with the file
// system's text; settings keep what they had.
Outcome readSettingsFile(Settings& settings);
// Writes settings as the file's only content, unless no port has been chosen. The file is
// replaced as a whole or not at all (the user's configuration folder is made when missing); a
// file error fails with the file system's text.
Outcome writeSettingsFile(const Settings& settings);

} // namespace stelvar
