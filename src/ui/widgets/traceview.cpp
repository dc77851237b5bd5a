#include "widgets/traceview.h"

#include <QFontDatabase>
#include <QScrollBar>

namespace stelvar {

TraceView::TraceView(const ExchangeProfile& profile, QWidget* parent)
    : QPlainTextEdit(parent), m_log(profile), m_rolling(profile.traceLines > 0) {
    setObjectName(QStringLiteral("trace"));
    setAccessibleName(QStringLiteral("Trace"));
    setReadOnly(true);
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    setPlainText(m_log.lines().join(QLatin1Char('\n')));
}

void TraceView::clearTrace() {
    m_log.clear();
    setPlainText(m_log.lines().join(QLatin1Char('\n')));
}

void TraceView::appendLines(const QStringList& lines) {
    if (lines.isEmpty())
        return;
    for (const QString& line : lines)
        m_log.append(line);
    // A rolling window of a few lines is shown anew; a trace that keeps every line grows at
    // its end.
    if (m_rolling) {
        setPlainText(m_log.lines().join(QLatin1Char('\n')));
    } else {
        for (const QString& line : lines)
            appendPlainText(line);
    }
    verticalScrollBar()->setValue(verticalScrollBar()->maximum());
}

} // namespace stelvar
