#pragma once
// The commands of stelvar-cli, each with its own command line (arguments without the
// command's name); each returns its exit code.

#include "cli.h"

namespace stelvar::cli {

int listPorts(const QStringList& arguments, Console& console);
int listBoards(const QStringList& arguments, Console& console);
int readBoard(const QStringList& arguments, Console& console);
int writeBoard(const QStringList& arguments, Console& console);
int exportScript(const QStringList& arguments, Console& console);
int diffSets(const QStringList& arguments, Console& console);
int serialNumber(const QStringList& arguments, Console& console);
int listHistory(const QStringList& arguments, Console& console);
int scanInstrument(const QStringList& arguments, Console& console);
int backupBoards(const QStringList& arguments, Console& console);
int restoreBoards(const QStringList& arguments, Console& console);

} // namespace stelvar::cli
