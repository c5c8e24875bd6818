/*
 * Turns table entries that name their arguments into operations that refer to them by position.
 * The small helpers build field and form specs, op() resolves them against the selector, and the
 * modifiers then add a second form or a flag to the result. Positions come from signatureOf(), so
 * they count the arguments alone, without the owner and the callbacks. Specs and operations keep
 * bare character pointers, so the texts passed in must outlive them, as string literals do.
 */
#include "net/ApiOperation.h"

#include <QStringList>

#include <utility>

namespace apiop {

Signature signatureOf(const char *selector)
{
    Signature s;
    QString text = QString::fromLatin1(selector);
    // Without this the split would end in an empty piece, and the callbacks would be counted one
    // place off.
    if (text.endsWith(QLatin1Char(':')))
        text.chop(1);
    s.pieces = text.split(QLatin1Char(':'));
    s.name = s.pieces.value(0);
    const bool queueReset = s.pieces.last() == QLatin1String("QueueReset");
    // Leaving out "QueueReset" makes the two callbacks the last of the n pieces, whether or not it
    // is there.
    const int n = int(s.pieces.size()) - (queueReset ? 1 : 0);
    s.finishPiece = n - 2;
    const int delegate = int(s.pieces.indexOf(QStringLiteral("delegate")));
    s.ownerPiece = delegate >= 0 ? delegate : 0;
    // For "reqLogin:userAccount:password:type:sessionGet:httpFinish:httpFaild:" n is 7, the owner
    // is piece 0 and the callbacks are pieces 5 and 6. The four pieces between become arguments 0
    // to 3.
    for (int i = 0; i < n; ++i) {
        if (i != s.ownerPiece && i != s.finishPiece && i != s.finishPiece + 1)
            s.argNames << s.pieces.at(i);
    }
    return s;
}

QString kLineMethod(qint64 cycle)
{
    static const char *const names[] = {"get5Mindata",         "get10Mindata",           "get15Mindata",
                                        "get30Mindata",        "get60Mindata",           "findDateKlineBybAnda",
                                        "findWeekDateKlineByNum", "findMonthDateKlineByNum"};
    // The bounds match the eight names above and must change with them.
    if (cycle < 0 || cycle > 7)
        return QString();
    return QString::fromLatin1(names[cycle]);
}

namespace {

// The position of the argument `piece` of `selector`; a name the selector lacks is a mistake in
// the table, which must not reach a request.
int argIndex(const char *selector, const char *piece)
{
    const int i = int(signatureOf(selector).argNames.indexOf(QLatin1String(piece)));
    if (i < 0)
        qFatal("operation table: %s has no argument named %s", selector, piece);
    return i;
}

Field resolved(const char *selector, const FieldSpec &spec)
{
    Field f;
    f.kind = spec.kind;
    f.name = spec.name;
    f.text = spec.text;
    f.alt = spec.alt;
    // The positions go into a fixed array of eight, so the count is checked before the loop writes
    // to it.
    if (spec.pieces.size() > f.args.size())
        qFatal("operation table: %s: field %s reads too many arguments", selector, spec.name);
    for (const char *piece : spec.pieces)
        f.args[f.argCount++] = qint8(argIndex(selector, piece));
    return f;
}

Form resolved(const char *selector, const FormSpec &spec)
{
    Form form;
    form.base = spec.base;
    form.path = spec.path;
    form.verb = spec.verb;
    // -1 marks a form without a file; argIndex() itself does not return a negative position.
    form.fileArg = spec.file ? argIndex(selector, spec.file) : -1;
    for (const FieldSpec &f : spec.fields)
        form.fields.push_back(resolved(selector, f));
    return form;
}

// A null piece means the argument has the field's own name, so num("type") reads the argument
// "type".
FieldSpec formatted(const char *name, const char *piece, const char *format, FieldKind kind = FieldKind::Arg)
{
    return FieldSpec(kind, name, format, "", {piece ? piece : name});
}

FormSpec form(Base base, const char *path, Verb verb, const char *file, std::initializer_list<FieldSpec> fields)
{
    return FormSpec{base, path, verb, file, std::vector<FieldSpec>(fields)};
}

// The form without a file and without the fields that read argument `arg`.
Form postedWithout(const Form &form, int arg)
{
    Form out = form;
    out.verb = Verb::Post;
    out.fileArg = -1;
    out.fields.clear();
    for (const Field &f : form.fields) {
        bool reads = false;
        // One match drops the whole field, even a joined one that reads other arguments too. Fixed
        // fields read none and stay.
        for (int i = 0; i < f.argCount; ++i)
            reads = reads || f.args[i] == arg;
        if (!reads)
            out.fields.push_back(f);
    }
    return out;
}

} // namespace

FieldSpec arg(const char *name, const char *piece) { return formatted(name, piece, ""); }
FieldSpec num(const char *name, const char *piece) { return formatted(name, piece, "%d"); }
FieldSpec real(const char *name, const char *piece) { return formatted(name, piece, "%f"); }
FieldSpec ifGiven(const char *name, const char *piece) { return formatted(name, piece, "", FieldKind::Optional); }
FieldSpec fixed(const char *name, const char *value) { return FieldSpec(FieldKind::Const, name, value, "", {}); }
FieldSpec method(const char *value) { return fixed("method", value); }

FieldSpec joined(const char *name, const char *pattern, std::initializer_list<const char *> pieces)
{
    return FieldSpec(FieldKind::Join, name, pattern, "", pieces);
}

FieldSpec listed(const char *name, const char *separator, std::initializer_list<const char *> pieces)
{
    return FieldSpec(FieldKind::List, name, separator, "", pieces);
}

FieldSpec choice(const char *name, const char *piece, const char *yes, const char *no)
{
    return FieldSpec(FieldKind::Choice, name, yes, no, {piece});
}

// The naming piece goes in front, so args[0] is the field's name and the pattern's placeholders
// start at args[1].
FieldSpec namedBy(const char *namePiece, const char *pattern, std::initializer_list<const char *> pieces)
{
    std::vector<const char *> all{namePiece};
    all.insert(all.end(), pieces.begin(), pieces.end());
    return FieldSpec(FieldKind::NamedByArg, "", pattern, "", std::move(all));
}

FieldSpec cycleMethod(const char *piece) { return FieldSpec(FieldKind::CycleName, "method", "", "", {piece}); }
FieldSpec companyType(const char *name, const char *piece)
{
    return FieldSpec(FieldKind::CompanyType, name, "", "", {piece});
}
FieldSpec currentUser(const char *name) { return FieldSpec(FieldKind::CurrentUser, name, "", "", {}); }

FormSpec get(Base base, const char *path, std::initializer_list<FieldSpec> fields)
{
    return form(base, path, Verb::Get, nullptr, fields);
}

FormSpec post(Base base, const char *path, std::initializer_list<FieldSpec> fields)
{
    return form(base, path, Verb::Post, nullptr, fields);
}

FormSpec uploadBm(Base base, const char *path, const char *file, std::initializer_list<FieldSpec> fields)
{
    return form(base, path, Verb::UploadBm, file, fields);
}

FormSpec upload(Base base, const char *path, const char *file, std::initializer_list<FieldSpec> fields)
{
    return form(base, path, Verb::Upload, file, fields);
}

// The selector is stored in the operation because the modifiers look up their own arguments in it
// later.
Operation op(const char *selector, const FormSpec &form)
{
    Operation o;
    o.selector = selector;
    o.form = resolved(selector, form);
    return o;
}

// The voice upload is the main form and the text post the alternative, both starting with the
// shared fields in the same order. The selector must have arguments named "fileName" and "type",
// or the lookup stops the program.
Operation voiceOrText(const char *selector, Base base, const char *path, std::initializer_list<FieldSpec> shared,
                      std::initializer_list<FieldSpec> voice, std::initializer_list<FieldSpec> text)
{
    FormSpec voiceForm{base, path, Verb::Upload, "fileName", std::vector<FieldSpec>(shared)};
    voiceForm.fields.insert(voiceForm.fields.end(), voice.begin(), voice.end());
    FormSpec textForm{base, path, Verb::Post, nullptr, std::vector<FieldSpec>(shared)};
    textForm.fields.insert(textForm.fields.end(), text.begin(), text.end());
    Operation o = op(selector, voiceForm);
    o.choose = Switch::ZeroArg;
    o.switchArg = argIndex(selector, "type");
    o.alt = resolved(selector, textForm);
    return o;
}

// The whole query is one joined field with an empty name; rawQuery marks that its text is the
// query itself.
Operation weChat(const char *selector, const char *path, const char *pattern,
                 std::initializer_list<const char *> pieces)
{
    Operation o = op(selector, get(Base::WeChat, path, {joined("", pattern, pieces)}));
    o.rawQuery = true;
    return o;
}

// Derives the second form from the finished main form, so the fields must already be resolved. A
// field reading the tested argument is left out, as that argument is empty whenever this form is
// used. A null path keeps the main form's path.
Operation Operation::postWhenEmpty(const char *piece, const char *path) &&
{
    choose = Switch::EmptyArg;
    switchArg = argIndex(selector, piece);
    alt = postedWithout(form, switchArg);
    if (path)
        alt.path = path;
    // Returned by value, so the result outlives the temporary it was chained on.
    return std::move(*this);
}

// Differs from postWhenEmpty() in the test alone: an empty but non-null text still uses the main
// form. The path is kept.
Operation Operation::postWhenNull(const char *piece) &&
{
    choose = Switch::NullArg;
    switchArg = argIndex(selector, piece);
    alt = postedWithout(form, switchArg);
    return std::move(*this);
}

// No second form is built here: the minute cycles use another operation, so alt keeps its
// defaults.
Operation Operation::kLineCycle(const char *piece) &&
{
    choose = Switch::KLine;
    switchArg = argIndex(selector, piece);
    return std::move(*this);
}

// Sets the flag alone; the forms and the switch stay as they are, so it can be chained before or
// after the other modifiers.
Operation Operation::checkingSuccess() &&
{
    checksSuccess = true;
    return std::move(*this);
}

} // namespace apiop
