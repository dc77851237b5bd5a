#include "widgets/fieldgroup.h"

#include "numbers.h"

#include <QLineEdit>

namespace stelvar {

void setEditText(QLineEdit* edit, const QString& text) {
    if (edit->text() != text)
        edit->setText(text);
}

FieldGroup& FieldGroup::number(QLineEdit* edit, int decimals, NumberGet get, NumberSet set) {
    m_fields.append({edit, decimals, std::move(get), std::move(set), {}, {}});
    return *this;
}

FieldGroup& FieldGroup::integer(QLineEdit* edit, IntegerGet get, IntegerSet set) {
    m_fields.append({edit, -1, {}, {}, std::move(get), std::move(set)});
    return *this;
}

void FieldGroup::fill(const QLineEdit* keepTextOf) const {
    for (const Field& f : m_fields) {
        if (f.edit == keepTextOf)
            continue;
        setEditText(f.edit, f.decimals < 0 ? QString::number(f.getInteger())
                                           : formatFixed(f.getNumber(), f.decimals));
    }
}

QLineEdit* FieldGroup::take() const {
    for (const Field& f : m_fields) {
        if (f.decimals < 0) {
            const std::optional<qint32> v = parseInteger(f.edit->text());
            if (!v)
                return f.edit;
            f.setInteger(*v);
        } else {
            const std::optional<double> v = parseNumber(f.edit->text());
            if (!v)
                return f.edit;
            f.setNumber(*v);
        }
    }
    return nullptr;
}

QList<QLineEdit*> FieldGroup::edits() const {
    QList<QLineEdit*> out;
    for (const Field& f : m_fields)
        out << f.edit;
    return out;
}

} // namespace stelvar
