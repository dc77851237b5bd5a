#pragma once
// The watchdog editor's tests: the shared editor fixture, the texts of its controls and
// parameter files written beside the bench.

#include "editorfixture.h"
#include "editors/watchdogeditor.h"

#include <QAbstractButton>
#include <QFile>
#include <QLabel>
#include <initializer_list>

namespace stelvar::test {

inline QByteArray bytes(std::initializer_list<int> values) {
    QByteArray out;
    for (int v : values)
        out += char(v);
    return out;
}

class WatchdogFixture : public EditorFixture<WatchdogEditor, Family::Watchdog, 253> {
protected:
    // The text of an edit or a button.
    QString text(const char* name) const {
        if (auto* e = editor()->findChild<QLineEdit*>(QLatin1String(name)))
            return e->text();
        return child<QAbstractButton>(name)->text();
    }
    QString label(const char* name) const { return child<QLabel>(name)->text(); }

    // A parameter file holding the set, in the bench's directory.
    QString writeParameterFile(const QString& name, const watchdog::ParameterSet& set) const {
        const QString path = m_bench->dir() + QLatin1Char('/') + name;
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(set.toImage()) != set.Size)
            qFatal("cannot write %s", qPrintable(path));
        return path;
    }
};

} // namespace stelvar::test
