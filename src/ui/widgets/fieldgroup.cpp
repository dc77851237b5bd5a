/*
 * Binds line edits to model numbers through callbacks for storage, name, get, set and an optional
 * shift, kept as Bindings in the order declared. fill() writes textFor() into each edit. take()
 * and takeQuietly() read edits back through entryOf(), which passes the text to takeEntry with the
 * field's storage, its name, the group's wrong-input text and its shift. takeQuietly records the
 * field's prior value in before, and the next take() puts that value back if the same edit is then
 * refused; after that, every before is cleared.
 */
#include "widgets/fieldgroup.h"

#include "numbers.h"

#include <QLineEdit>

namespace stelvar {

// Comparing first avoids resetting text that already matches, which would move the cursor to where
// the user did not leave it.
void setEditText(QLineEdit* edit, const QString& text) {
    if (edit->text() != text)
        edit->setText(text);
}

// Wraps the fixed name in a callable so both overloads store a Name.
FieldGroup& FieldGroup::field(QLineEdit* edit, const QString& name, Storage storage, Get get,
                              Set set, Shift shift) {
    return field(
        edit, [name] { return name; }, std::move(storage), std::move(get), std::move(set),
        std::move(shift));
}

FieldGroup& FieldGroup::field(QLineEdit* edit, Name name, Storage storage, Get get, Set set,
                              Shift shift) {
    // before starts empty; only takeQuietly fills it.
    m_fields.append({edit, std::move(name), std::move(storage), std::move(get), std::move(set),
                     std::move(shift), std::nullopt});
    return *this;
}

QString FieldGroup::textFor(const Binding& b) const {
    const int decimals = b.storage().decimals;
    // With a shift the edit shows the difference: get() 105 with shift() 100 shows 5.
    const double shown = b.get() - (b.shift ? b.shift() : 0.0);
    // With zero decimals the value goes through qint64, which truncates toward zero, so 5.7 shows
    // as 5; otherwise formatFixed writes the field's decimals.
    return decimals == 0 ? QString::number(qint64(shown)) : formatFixed(shown, decimals);
}

FieldEntry FieldGroup::entryOf(const Binding& b) const {
    return takeEntry(b.storage(), b.edit->text(), b.name(), m_wrongInput,
                     b.shift ? b.shift() : 0.0);
}

void FieldGroup::fill(const QLineEdit* keepTextOf) const {
    for (const Binding& b : m_fields)
        if (b.edit != keepTextOf)
            setEditText(b.edit, textFor(b));
}

Message FieldGroup::take() {
    // What was typed is judged against what the edits showed before anything is taken: a
    // set-point moves the borders along, whose other edits still show them where they were.
    QList<Binding*> typed;
    // Typed edits are collected before any set() runs, because a set may change what textFor gives
    // for other bindings through their get or shift.
    for (Binding& b : m_fields)
        if (b.edit->text() != textFor(b))
            typed << &b;
    Message first;
    for (Binding* b : std::as_const(typed)) {
        const FieldEntry entry = entryOf(*b);
        // A refused edit that was taken while typing gets its earlier value back; a refused edit
        // without before leaves the model untouched.
        if (entry.taken())
            b->set(*entry.value);
        else if (b->before)
            b->set(*b->before);
        // Only the first refusal in declaration order becomes the message; later refused fields
        // are still restored.
        if (!entry.taken() && first.isEmpty())
            first = entry.refusal;
    }
    // Clearing every before keeps a later take() from restoring values from typing that has
    // already been settled.
    for (Binding& b : m_fields)
        b.before.reset();
    return first;
}

bool FieldGroup::takeQuietly(const QLineEdit* edit) {
    for (Binding& b : m_fields) {
        if (b.edit != edit)
            continue;
        const FieldEntry entry = entryOf(b);
        if (!entry.taken())
            return false;
        // Only the first quiet take in a run of typing records before: with 10 stored, typing 1,
        // 12 and 125 sets each of them in turn, but before keeps 10.
        if (!b.before)
            b.before = b.get();
        b.set(*entry.value);
        return true;
    }
    return false;
}

// An edit that is not in the group gets an empty string.
QString FieldGroup::shownText(const QLineEdit* edit) const {
    for (const Binding& b : m_fields)
        if (b.edit == edit)
            return textFor(b);
    return {};
}

QList<QLineEdit*> FieldGroup::edits() const {
    QList<QLineEdit*> out;
    for (const Binding& b : m_fields)
        out << b.edit;
    return out;
}

} // namespace stelvar
