#pragma once
// Numbers in commands and answers: fixed-width decimal fields, the board address, the
// four values of a memory-read answer, the hexadecimal block check and the gain scale.

#include <QByteArray>
#include <array>

namespace stelvar {

constexpr char STX = 2;
constexpr char ETX = 3;
constexpr char CR = 13;

// The board answers a memory read with 27 characters: values at 10, 14, 18, 22 (from 1).
constexpr int DataAnswerLength = 27;

QByteArray BTo3ASCII(qint32 wert);
qint32 ASCII3ToB(const QByteArray& s);
QByteArray AdressToStr(qint32 adresse);
QByteArray IntToHex2(qint32 wert);
bool Read4ByteString(const QByteArray& inStr, std::array<quint8, 4>& value);
bool CRStrTo4Int(const QByteArray& inStr, std::array<qint32, 4>& value);
qint32 KxToInt(float f);
float IntToKx(qint32 i);

// The bus address from a catalog line: its first three characters as a decimal number,
// 255 when they are not one, at most 255.
qint32 AddressFromModulName(const QByteArray& line);
// The address as three digits (018, 255).
QByteArray AddressText(qint32 adress);

// XOR block check: up to and including the first ETX, or all but the last two characters.
quint8 BlockCheck(const QByteArray& s);
// STX + command (without its carriage return) + ETX + block check as two hex digits.
QByteArray Framed(const QByteArray& plainWithoutCr);
// The acknowledgment test: the answer starts with STX "OK" ETX.
bool IsOkAnswer(const QByteArray& answer);
// Complete when the first ETX is followed by exactly two more characters.
bool IsCompleteAnswer(const QByteArray& answer);

} // namespace stelvar
