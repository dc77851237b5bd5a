#pragma once
// Edits bound to number fields of the model, so that a window declares its fields instead of
// hand-writing fill and take pairs, and every editor takes input by the one entry rule
// (takeEntry, fieldstorage.h). fill() puts the model's values into the edits on their
// field's decimals, in the user's locale; take() reads back every edit whose text differs
// from what it shows for the model (a value finer than its edit is never rounded by merely
// being looked at), each by its field's storage: a number the field takes becomes the number
// the board will hold, text it cannot take is refused with the family's "wrong input" text,
// the field's name and its range, and leaves the field as it was. The next fill shows the
// model, so a refused edit shows its old value again and a taken one the value stored.

#include "fieldstorage.h"

#include <QList>
#include <QString>
#include <functional>
#include <optional>

class QLineEdit;

namespace stelvar {

class FieldGroup {
public:
    using Storage = std::function<FieldStorage()>; // the field's storage as the model stands
    using Get = std::function<double()>;
    using Set = std::function<void(double)>;
    using Shift = std::function<double()>;
    using Name = std::function<QString()>; // a name that follows what the window shows

    // wrongInput: the family's text for input a field cannot take ("wrong input (861)").
    explicit FieldGroup(QString wrongInput = {}) : m_wrongInput(std::move(wrongInput)) {}

    // A number field named as the window labels it. With a shift, the edit shows the value
    // minus shift() (a border as its difference to the set-point) and the typed number counts
    // from there.
    FieldGroup& field(QLineEdit* edit, const QString& name, Storage storage, Get get, Set set,
                      Shift shift = {});
    FieldGroup& field(QLineEdit* edit, Name name, Storage storage, Get get, Set set,
                      Shift shift = {});

    // keepTextOf keeps what the user is typing there.
    void fill(const QLineEdit* keepTextOf = nullptr) const;
    // Takes the edits whose text differs from what they show for the model, in the order
    // declared. Empty when everything was taken, else the message of the first edit refused.
    Message take();
    // Takes one edit's text when its field takes it, without a message otherwise (a number
    // half typed waits for the edit to be left). True when taken. Should the edit then be
    // refused when it is left, its field gets back the value it had before this typing.
    bool takeQuietly(const QLineEdit* edit);
    // What an edit shows for the model now.
    QString shownText(const QLineEdit* edit) const;
    QList<QLineEdit*> edits() const;

private:
    struct Binding {
        QLineEdit* edit;
        Name name;
        Storage storage;
        Get get;
        Set set;
        Shift shift;
        std::optional<double> before; // the value before it was taken while typing
    };
    QString textFor(const Binding& b) const;
    FieldEntry entryOf(const Binding& b) const;

    QString m_wrongInput;
    QList<Binding> m_fields;
};

// Sets an edit's text unless it reads so already (the cursor stays where the user left it).
void setEditText(QLineEdit* edit, const QString& text);

} // namespace stelvar
