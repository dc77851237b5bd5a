#pragma once
// What the tests of every family's editor share (tst_editors): a board of each family with an
// editor as table rows, the line paced for a write the user can act in, the family's own read
// on the simulator, coming back to an editor from another window, and the rows of the "Load"
// table with the messages the editors say.

#include "editorbench.h"
#include "families.h"
#include "infowindow.h"
#include "link/exchange.h"
#include "link/seriallink.h"

#include <QStringList>
#include <QTest>
#include <iterator>
#include <utility>

namespace stelvar::test {

inline const QString CancelledWrite =
    QStringLiteral("Transfer cancelled. The board may hold a partly written parameter set.");

// One board of every family that has an editor: the row name and the address.
inline QList<std::pair<const char*, int>> boardsWithEditors() {
    const std::pair<const char*, int> boards[] = {
        {"SensorInterface2 family (ValveHeater2)", 97},
        {"ValveHeater", 16},
        {"SensorInterface", 2},
        {"CaliControl", 48},
        {"Watchdog", 253},
    };
    const EditorFactories editors = builtInEditors();
    QList<std::pair<const char*, int>> out;
    for (const auto& board : boards)
        if (editors.count(boardForAddress(board.second).family))
            out << board;
    return out;
}

// A row of each of them, in the column "address".
inline void addFamilyRows() {
    QTest::addColumn<int>("address");
    for (const auto& [name, address] : boardsWithEditors())
        QTest::newRow(name) << address;
}

inline int writeCommands(int address) {
    const BoardRef board = boardForAddress(address);
    return familyDescriptor(board.family)->writeCommands(board);
}

// Paces the line like a real one, slower for a board whose full write is short (the watchdog's
// has seven commands), so that the user can act while the write runs.
inline void paceForAWrite(int address) {
    simulatorBus().setWireBaud(
        qBound(2000, DefaultWireBaud * writeCommands(address) / 40, DefaultWireBaud));
}

// The script file "Download to file" writes for these commands: each but the closing one, as
// a line.
inline QByteArray scriptOf(const QList<QByteArray>& written) {
    QByteArray script;
    for (const QByteArray& c : written.mid(0, written.size() - 1))
        script += c + "\r\n";
    return script;
}

// The family's read of the board on a link of its own, from image: what an editor holding
// image takes from the board.
inline QByteArray readOnTheSimulator(const FamilyDescriptor& d, const BoardRef& board,
                                     QByteArray image) {
    SerialLink link;
    link.setPortFactory([](const QString&) { return std::make_unique<SimPort>(simulatorBus()); });
    Exchange ex(link, *d.profile);
    ex.setAddress(board.address);
    ex.portOpen = link.open(SimulatorPortName);
    if (!d.read(ex, board, image).ok())
        return {};
    return image;
}

inline QString readFailure(int address) {
    return QLatin1String(
        familyDescriptor(boardForAddress(address).family)->profile->serialReadFailed);
}

// The user comes back to the editor from another window (an activation), and the link is idle
// again.
[[nodiscard]] inline bool comeBackTo(EditorBench& b, QWidget* editor) {
    return EditorBench::activate(b.app().infoWindow()) && EditorBench::activate(editor) &&
           b.settle();
}

// "Load" rows of one editor: the file the editor is given, and the message it shows (%1: the
// file's path; empty: the file loads). flagOffset: an output bit of the family's file.
inline void addLoadRows(const char* family, int address, int flagOffset, int otherAddress,
                        const QString& otherName, const QStringList& messages) {
    const char* kinds[] = {"another family's, by its name",
                           "another family's, by its size",
                           "missing",
                           "empty",
                           "directory",
                           "half a file",
                           "whole, with bytes beyond"};
    for (int i = 0; i < int(std::size(kinds)); ++i)
        QTest::newRow(qPrintable(QStringLiteral("%1: %2").arg(family, kinds[i])))
            << address << flagOffset << otherAddress << otherName << QString::fromLatin1(kinds[i])
            << messages.value(i);
}

// The program's first line of a file it refuses to load, and the reasons for a file that is
// not there, empty or a folder (addLoadRows' order from "missing" on).
inline QString loadFailed() {
    return QStringLiteral("Failed to read file %1\n");
}
inline QStringList notAFileMessages() {
    return {loadFailed() + QStringLiteral("the file does not exist"),
            loadFailed() + QStringLiteral("the file is empty"),
            loadFailed() + QStringLiteral("the file cannot be read: it is a folder")};
}

// What an editor that takes a family's file (.suffix, size bytes) says of a SensorInterface2
// file ("DataSet.ssg", then one by its size only).
inline QStringList dataSetFileMessages(const char* family, const char* suffix, int size) {
    const QString takes = QStringLiteral("this board takes a %1 parameter file (.%2, %3 bytes)")
                              .arg(QLatin1String(family), QLatin1String(suffix))
                              .arg(size);
    return {"DataSet.ssg is a SensorInterface2 parameter file (14400 bytes); " + takes,
            QStringLiteral("bysize.%1 is a SensorInterface2 parameter file (14400 bytes); ")
                    .arg(QLatin1String(suffix)) +
                takes};
}

// The messages of all "Load" rows of an editor of the program's own texts that takes that
// family's file: a SensorInterface2 file by name and by size, the files that are not there
// or not files, and half a file.
inline QStringList loadMessages(const char* family, const char* suffix, int size) {
    QStringList out;
    for (const QString& m : dataSetFileMessages(family, suffix, size))
        out << loadFailed() + m;
    return out + notAFileMessages() +
           QStringList{
               loadFailed() +
               QStringLiteral("%1 bytes, a whole parameter file has %2").arg(size / 2).arg(size)};
}

} // namespace stelvar::test
