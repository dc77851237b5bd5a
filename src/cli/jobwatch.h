#pragma once
// Watches a job over many boards (scan, backup, restore): its progress line on a terminal,
// the trace file, the link's messages on standard error, Ctrl+C.

#include "cli.h"
#include "link/linkobserver.h"

#include <QElapsedTimer>
#include <QFile>
#include <functional>

namespace stelvar::cli {

class JobWatch final : public LinkObserver {
public:
    // progressText gives the line for the commands done so far ("Scanning bus 40% (34/84)").
    JobWatch(Console& console, std::function<QString(int done)> progressText)
        : m_console(console), m_progressText(std::move(progressText)) {}

    bool traceTo(const QString& path, QString* error);
    // Draws the progress line a last time and ends it, when one is shown.
    void endProgress();

    bool cancelled() const override;
    void commandDone() override;
    void traceLine(const QString& line) override;
    void report(const Message& message) override;

private:
    void showProgress();

    Console& m_console;
    std::function<QString(int done)> m_progressText;
    QFile m_trace;
    int m_done = 0;
    bool m_progressShown = false;
    QElapsedTimer m_sinceProgress;
};

} // namespace stelvar::cli
