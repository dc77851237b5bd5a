#pragma once
// Numbers in commands and answers: fixed-width decimal fields, the board address, the four
// values of a memory-read answer, the hexadecimal block check, the gain scale, and the trace
// line of one exchange.

#include <QByteArray>
#include <QString>
#include <array>
#include <optional>

namespace stelvar {

constexpr char STX = 2;
constexpr char ETX = 3;
constexpr char CR = 13;

// The board answers a memory read with 27 characters: values at 10, 14, 18, 22 (from 1).
constexpr int DataAnswerLength = 27;

// A byte value as a command field: decimal, zeros in front to three characters. Nothing is
// clamped: 1000 gives "1000", -5 gives "0-5".
QByteArray byteField(qint32 value);
// A three-character answer field as a number: 100 * (c1 - '0') + 10 * (c2 - '0') + (c3 - '0'),
// the characters unchecked (a blank counts as -16); an empty text gives 0.
qint32 fieldValue(const QByteArray& field);
// A board memory address as a command field: zeros in front to five characters.
QByteArray memoryAddressField(qint32 address);
// A block check as two upper-case hexadecimal digits; above 255 "FF".
QByteArray hex2(qint32 value);

// A memory-read answer as the board sends it: 27 characters, ETX at 25, and the block check
// of the first 25 characters at 26 and 27. A byte damaged on the line fails the check.
bool isDataAnswer(const QByteArray& answer);
// The four values of a memory-read answer. False, and nothing changed, unless isDataAnswer.
// The byte form keeps a byte whose field is outside 0..255.
bool readAnswerBytes(const QByteArray& answer, std::array<quint8, 4>& values);
bool readAnswerValues(const QByteArray& answer, std::array<qint32, 4>& values);

// A controller gain as the board keeps it: thousandths, 0..65535 (truncated in single
// precision; below 0.001 or not a number gives 0).
qint32 gainToThousandths(float gain);
// Back to the gain: thousandths clamped to 0..65535, divided by 1000 in single precision.
float thousandthsToGain(qint32 thousandths);

// The first three characters of a text read as a decimal number (surrounding blanks
// allowed); none when they are not one. Catalog lines and selector items start so.
std::optional<int> leadingNumber(const QByteArray& text);
// The bus address of a catalog line: its leading number, 255 when there is none or it is
// outside 0..255.
qint32 addressFromLine(const QByteArray& line);
// The bus address as three digits (018, 255).
QByteArray addressText(qint32 address);

// XOR block check: up to and including the first ETX, or all but the last two characters.
quint8 blockCheck(const QByteArray& s);
// STX + command (without its carriage return) + ETX + block check as two hex digits.
QByteArray framed(const QByteArray& plainWithoutCr);
// The acknowledgment test: the answer starts with STX "OK" ETX.
bool isOkAnswer(const QByteArray& answer);
// Complete when the first ETX is followed by exactly two more characters.
bool isCompleteAnswer(const QByteArray& answer);
// The receive window's end: the first carriage return is the last character, or the answer
// is complete.
bool endsAnswerWindow(const QByteArray& received);
// An answer as a board sends it, nothing missing and nothing damaged: its first carriage
// return is its last character, or it is complete and its last two characters are the block
// check of what comes before them. A byte damaged on the line (which may also end a window
// early, as an ETX) or noise in front of the answer fails the check.
bool isWholeAnswer(const QByteArray& received);
// Where the answer in a window's text starts: 0 when the text is a whole answer; the STX that
// starts a whole answer at the text's end when noise came in front of it (bytes the bus
// picks up as it turns round); -1 when neither.
qsizetype wholeAnswerStart(const QByteArray& received);
// The answer in a window's text: a whole answer without the noise in front of it, else the
// text as it came.
QByteArray answerIn(const QByteArray& received);
// The last answer of what a window received: what follows the ETX and the two block-check
// characters of the answer before it; all of it when it holds fewer than two ETX.
QByteArray lastAnswer(const QByteArray& received);

// One line of an editor's trace: "out: " + command + " in: " + answer, each character of code
// 13 or less written as "<" + three digits + ">" (STX <002>, ETX <003>, CR <013>).
QString traceLine(const QByteArray& sent, const QByteArray& received);

} // namespace stelvar
