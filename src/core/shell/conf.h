#pragma once
// The program's settings: the 300-byte TConf record and its file "Stelvar.cfg" next to
// the executable.

#include "recordimage.h"

#include <QByteArray>
#include <QString>

namespace stelvar {

struct TConf {
    static constexpr int Size = 300;
    static constexpr Field LangField{0, 4};
    static constexpr Field ActComField = textField(4, 30);
    static constexpr Field RS232Field{36, 4};
    static constexpr Field AktVaskModulField{40, 4};
    static constexpr Field AktVaskModulNameField = textField(44, 255);

    qint32 Lang = 0;
    QByteArray ActCom;   // port name, at most 30 characters, or "none"
    qint32 RS232 = 0;
    qint32 AktVaskModul = 0;      // index in the board chooser's list
    QByteArray AktVaskModulName;  // chosen catalog line, at most 255 characters

    QByteArray toImage() const;
    // image must hold at least Size bytes
    static TConf fromImage(const QByteArray& image);
};

static_assert(TConf::ActComField.end() == 35, "one padding byte follows the port name");
static_assert(naturallyAligned(TConf::RS232Field, 4) && naturallyAligned(TConf::AktVaskModulField, 4));
static_assert(TConf::AktVaskModulNameField.end() == TConf::Size);

// The settings file lives next to the executable; tests point it elsewhere.
void setConfDirectory(const QString& directory); // empty: the executable's directory

QString ConfFileNameAndPath();
bool ConfFileIstDa();
// Reads the file into conf: the last whole 300-byte record wins; a file shorter than one
// record changes nothing. A file error is shown as an error message; conf keeps what it had.
void ConfFileLesen(TConf& conf);
// Writes conf as the file's only content, unless ActCom is exactly "none". A file error is
// shown as an error message.
void ConfFileSchreiben(const TConf& conf);

} // namespace stelvar
