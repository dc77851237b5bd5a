#pragma once
// An editor's trace as its family keeps it: the family's first line, then one line per
// exchange; a family with a rolling window keeps only its newest lines.

#include "link/profile.h"

#include <QStringList>

namespace stelvar {

class TraceLog {
public:
    explicit TraceLog(const ExchangeProfile& profile) : m_profile(profile) { clear(); }

    // Back to the family's first line alone.
    void clear();
    // Appends a line; returns how many of the oldest lines went to make room.
    int append(const QString& line);
    const QStringList& lines() const { return m_lines; }

private:
    const ExchangeProfile& m_profile;
    QStringList m_lines;
};

} // namespace stelvar
