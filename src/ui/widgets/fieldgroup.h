#pragma once
// Edits bound to fields of the model, so that a window declares its fields instead of
// hand-writing fill and take pairs. fill() puts the model's values into the edits (numbers
// with their decimals, in the user's locale); take() reads them back in the order declared,
// and stops at the first edit whose text is no number of its kind (the fields before it keep
// their new values). What a number does to the model (limits, roundings) is the family's
// rule, called by the setter.

#include <QList>
#include <functional>

class QLineEdit;

namespace stelvar {

class FieldGroup {
public:
    using NumberGet = std::function<double()>;
    using NumberSet = std::function<void(double)>;
    using IntegerGet = std::function<qint64()>;
    using IntegerSet = std::function<void(qint32)>;

    FieldGroup& number(QLineEdit* edit, int decimals, NumberGet get, NumberSet set);
    FieldGroup& integer(QLineEdit* edit, IntegerGet get, IntegerSet set);

    // keepTextOf keeps what the user is typing there.
    void fill(const QLineEdit* keepTextOf = nullptr) const;
    // The first edit whose text did not read, else nullptr.
    QLineEdit* take() const;
    QList<QLineEdit*> edits() const;

private:
    struct Field {
        QLineEdit* edit;
        int decimals; // -1: a whole number
        NumberGet getNumber;
        NumberSet setNumber;
        IntegerGet getInteger;
        IntegerSet setInteger;
    };
    QList<Field> m_fields;
};

// Sets an edit's text unless it reads so already (the cursor stays where the user left it).
void setEditText(QLineEdit* edit, const QString& text);

} // namespace stelvar
