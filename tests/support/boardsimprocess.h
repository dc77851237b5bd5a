#pragma once
// A running stelvar-boardsim for tests: started with the given options, its pseudo-terminal
// path taken from the first line it prints, stopped when this object goes.

#include <QProcess>
#include <QString>
#include <QStringList>

namespace stelvar::test {

class BoardSimProcess {
public:
    explicit BoardSimProcess(const QStringList& options = {});
    ~BoardSimProcess();

    bool ok() const { return !m_path.isEmpty(); }
    QString devicePath() const { return m_path; }
    // Stops the simulator and returns what it printed after the first line (standard
    // output, then standard error).
    QString stop();
    // For a simulator that ends by itself (a board hung up): true once it has.
    bool waitForExit(int timeoutMs);

private:
    QProcess m_process;
    QString m_path;
};

} // namespace stelvar::test
