/*
 * Reads contacts from vCard data and offers them through two address books, one backed by a file
 * named in the user defaults and one filled by tests. parseVCards joins folded lines with unfold,
 * splits each with parseProperty, decodes the value to text and collects the fields until the card
 * ends. Names are cleaned and undialable numbers dropped on the way, so callers get text ready to
 * show. Both books give an empty list unless their status is Authorized, and answer an access
 * request through callLater.
 */
#include "platform/AddressBook.h"

#include "platform/Services.h"
#include "platform/UserDefaults.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutexLocker>
#include <QSet>
#include <QStringDecoder>

#include <optional>

namespace platform {

// ---------------------------------------------------------------------------------------------
// Contact

namespace {
bool hasCjk(const QString &s)
{
    for (const QChar c : s)
        if (c.unicode() >= 0x2E80)
            return true;
    return false;
}
} // namespace

// Chooses the best name there is: the name parts first, then the formatted name, then the
// organization, which may be empty as well. Chinese, Japanese or Korean names are joined family
// name first without blanks, so "王" and "小明" give "王小明". Other names run first, middle, last and
// skip empty parts, so "Ann" and "Lee" give "Ann Lee".
QString Contact::compositeName() const
{
    if (!firstName.isEmpty() || !lastName.isEmpty() || !middleName.isEmpty()) {
        if (hasCjk(lastName) || hasCjk(firstName))
            return lastName + middleName + firstName;
        QStringList parts;
        for (const QString &p : {firstName, middleName, lastName})
            if (!p.isEmpty())
                parts << p;
        return parts.join(QLatin1Char(' '));
    }
    if (!formattedName.isEmpty())
        return formattedName;
    return organization;
}

// ---------------------------------------------------------------------------------------------
// vCard reading

namespace {

// One logical line taken apart. The value stays as raw bytes because its encoding is known only
// after all parameters have been read.
struct Property {
    QByteArray group; // "item1" of "item1.TEL", lower case
    QByteArray name;  // upper case
    QSet<QByteArray> types; // lower case
    bool quotedPrintable = false;
    // Empty when the line names no charset.
    QByteArray charset;
    QByteArray rawValue;
};

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// The position of the first `sep` outside double quotes, or -1.
qsizetype findUnquoted(const QByteArray &s, char sep, qsizetype from = 0)
{
    // The scan assumes that `from` lies outside quotes. splitUnquoted keeps to this by restarting
    // just after a separator found outside them.
    bool quoted = false;
    for (qsizetype i = from; i < s.size(); ++i) {
        if (s[i] == '"')
            quoted = !quoted;
        else if (s[i] == sep && !quoted)
            return i;
    }
    return -1;
}

// Gives at least one piece, even for empty input, so parseProperty may take the first piece
// without asking. Empty pieces between separators are kept.
QList<QByteArray> splitUnquoted(const QByteArray &s, char sep)
{
    QList<QByteArray> out;
    qsizetype start = 0;
    for (;;) {
        const qsizetype i = findUnquoted(s, sep, start);
        if (i < 0) {
            out << s.mid(start);
            return out;
        }
        out << s.mid(start, i - start);
        start = i + 1;
    }
}

// Removes blanks around the value and then one matching pair of quotes; a single quote mark stays.
QByteArray unquote(QByteArray v)
{
    v = v.trimmed();
    if (v.size() >= 2 && v.startsWith('"') && v.endsWith('"'))
        v = v.mid(1, v.size() - 2);
    return v;
}

// Looks only before the colon, so a value that happens to contain the words does not count.
bool headerIsQuotedPrintable(const QByteArray &line)
{
    const qsizetype colon = findUnquoted(line, ':');
    const QByteArray head = (colon < 0 ? line : line.left(colon)).toUpper();
    return head.contains("QUOTED-PRINTABLE");
}

// Physical lines to logical lines: a line starting with a blank continues the previous one
// (the blank is dropped); a quoted-printable value ending in "=" continues on the next line.
QList<QByteArray> unfold(const QByteArray &data)
{
    QList<QByteArray> logical;
    for (QByteArray line : data.split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        if (!logical.isEmpty() && !line.isEmpty() && isBlank(line[0])) {
            logical.last().append(line.mid(1));
            continue;
        }
        if (!logical.isEmpty() && logical.last().endsWith('=') && headerIsQuotedPrintable(logical.last())) {
            // The "=" is only the mark of the soft break and must go before joining: "=E4="
            // followed by "=BD" becomes "=E4=BD".
            logical.last().chop(1);
            logical.last().append(line);
            continue;
        }
        if (!line.trimmed().isEmpty())
            logical << line;
    }
    return logical;
}

// Splits "group.NAME;params:value" into `p`, which must come in fresh since fields are only added
// to. Returns false for a line without a colon or without a name. Parameters other than the type,
// encoding and charset are ignored.
bool parseProperty(const QByteArray &line, Property *p)
{
    const qsizetype colon = findUnquoted(line, ':');
    if (colon <= 0)
        return false;
    const QList<QByteArray> head = splitUnquoted(line.left(colon), ';');
    QByteArray name = head.first().trimmed();
    // "item1.TEL" gives the group "item1" and the name "TEL"; the group later ties a custom label
    // to its number.
    const qsizetype dot = name.lastIndexOf('.');
    if (dot >= 0) {
        p->group = name.left(dot).toLower();
        name = name.mid(dot + 1);
    }
    p->name = name.toUpper();
    if (p->name.isEmpty())
        return false;
    for (qsizetype i = 1; i < head.size(); ++i) {
        const QByteArray param = head[i].trimmed();
        const qsizetype eq = findUnquoted(param, '=');
        const QByteArray key = (eq < 0 ? QByteArray() : param.left(eq).trimmed().toUpper());
        const QByteArray value = eq < 0 ? param : param.mid(eq + 1);
        // A parameter without "=" is the older short form and is taken as a type.
        if (key.isEmpty() || key == "TYPE") {
            // "TEL;CELL;VOICE:" (2.1), "TEL;TYPE=cell,voice:", "TEL;TYPE=\"cell,voice\":"
            for (const QByteArray &t : splitUnquoted(unquote(value), ','))
                p->types.insert(unquote(t).toLower());
            if (key.isEmpty() && value.toUpper() == "QUOTED-PRINTABLE")
                p->quotedPrintable = true;
        } else if (key == "ENCODING") {
            if (unquote(value).toUpper() == "QUOTED-PRINTABLE")
                p->quotedPrintable = true;
        } else if (key == "CHARSET") {
            p->charset = unquote(value);
        }
    }
    // The bare form of the encoding was also collected as a type above; it describes the bytes and
    // not the number, so it is taken out.
    p->types.remove("quoted-printable");
    p->rawValue = line.mid(colon + 1);
    return true;
}

// Turns "=XX" into one byte, so "=E4=BD=A0" becomes the three UTF-8 bytes of "你". An "=" without
// two hex digits after it is kept as it stands, so damaged input loses nothing.
QByteArray decodeQuotedPrintable(const QByteArray &in)
{
    QByteArray out;
    out.reserve(in.size());
    for (qsizetype i = 0; i < in.size(); ++i) {
        const char c = in[i];
        if (c == '=' && i + 2 < in.size()) {
            bool ok = false;
            const int byte = in.mid(i + 1, 2).toInt(&ok, 16);
            if (ok) {
                out.append(char(byte));
                i += 2;
                continue;
            }
        }
        out.append(c);
    }
    return out;
}

// Bytes in an encoding, or nothing when the encoding is unknown here or the bytes are not valid in it.
std::optional<QString> decodeStrictly(const QByteArray &bytes, const char *encoding)
{
    QStringDecoder decoder(encoding);
    if (!decoder.isValid())
        return std::nullopt;
    // The text has to be produced before the error is asked for, because the decoder notes errors
    // while converting.
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

// A value as text. Without a charset (or with UTF-8) the bytes are UTF-8; bytes that are not are
// read as GB18030, which Chinese phones wrote their cards in. What no encoding reads is left out
// rather than shown as replacement marks.
QString decodeText(const Property &p)
{
    // The charset describes the bytes after quoted-printable is undone, so that step comes first.
    const QByteArray bytes = p.quotedPrintable ? decodeQuotedPrintable(p.rawValue) : p.rawValue;
    if (!p.charset.isEmpty() && p.charset.toUpper() != "UTF-8") {
        // A charset that is unknown or does not fit the bytes is not final; the value then goes
        // through the same tries as one without a charset.
        if (std::optional<QString> text = decodeStrictly(bytes, p.charset.constData()))
            return *text;
    }
    // UTF-8 has to be tried before GB18030: its strict rules reject most other text, while GB18030
    // would accept many UTF-8 bytes and give wrong characters.
    if (std::optional<QString> text = decodeStrictly(bytes, "UTF-8"))
        return *text;
    if (std::optional<QString> text = decodeStrictly(bytes, "GB18030"))
        return *text;
    QString text = QString::fromUtf8(bytes);
    text.remove(QChar::ReplacementCharacter);
    return text;
}

// A name as it is shown and uploaded: line breaks and tabs become blanks, every other control
// character (a NUL would cut the name short in the upload) and every replacement mark is left out.
QString readableName(const QString &value)
{
    QString out;
    out.reserve(value.size());
    for (const QChar c : value) {
        if (c == QChar::ReplacementCharacter)
            continue;
        if (c.category() == QChar::Other_Control) {
            // "A", a tab and "B" become "A B", so words that were apart do not run together.
            if (c.isSpace())
                out += QLatin1Char(' ');
            continue;
        }
        out += c;
    }
    return out.trimmed();
}

// Whether a phone can dial the number: digits with the marks numbers are written with (blanks,
// "-", ".", "/", brackets, "*", "#", a leading "+"), 3 to 15 digits (the longest international
// number), optionally followed by a pause ("," or "p") or a wait (";" or "w") and the tones sent
// after it. A text without a digit ("callme"), letters, or thousands of digits is no number.
bool isDialable(const QString &number)
{
    constexpr int kMinDigits = 3;
    constexpr int kMaxDigits = 15;
    constexpr qsizetype kMaxLength = 64;
    // The length limit comes before the scan, so a huge value costs nothing, and it also bounds
    // the marks, which are not counted as digits.
    if (number.isEmpty() || number.size() > kMaxLength)
        return false;
    int dialled = 0; // digits before the first pause or wait
    int tones = 0;   // digits after it
    bool paused = false;
    bool anythingYet = false;
    for (const QChar c : number) {
        const char16_t u = c.unicode();
        if (u >= u'0' && u <= u'9') {
            // Digits go to the count of the part they stand in: "+1 (555) 010,22" has 7 dialled
            // digits and 2 tones and passes, while "12" has too few.
            ++(paused ? tones : dialled);
        } else if (u == u'+') {
            if (anythingYet)
                return false;
        } else if (u == u',' || u == u';' || u == u'p' || u == u'P' || u == u'w' || u == u'W') {
            // A pause needs a number before it, so ",123" is refused.
            if (dialled == 0)
                return false;
            paused = true;
        } else if (!(u == u' ' || u == u'-' || u == u'.' || u == u'/' || u == u'(' || u == u')' || u == u'*'
                     || u == u'#')) {
            return false;
        }
        // Blanks do not count as a start, so " +1" may still have its plus sign, but "(+1" may
        // not.
        if (u != u' ')
            anythingYet = true;
    }
    return dialled >= kMinDigits && dialled <= kMaxDigits && tones <= kMaxDigits;
}

// Splits at unescaped `sep` and resolves the escapes \\ \, \; \n of each piece.
QStringList splitEscaped(const QString &value, QChar sep)
{
    QStringList out;
    QString cur;
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value[i];
        // The escape is taken before the separator test, so an escaped separator stays in its
        // piece: "a\;b;c" gives "a;b" and "c". A lone backslash at the very end is kept.
        if (c == QLatin1Char('\\') && i + 1 < value.size()) {
            const QChar n = value[++i];
            if (n == QLatin1Char('n') || n == QLatin1Char('N'))
                cur += QLatin1Char('\n');
            else
                cur += n;
        } else if (c == sep) {
            out << cur;
            cur.clear();
        } else {
            cur += c;
        }
    }
    out << cur;
    return out;
}

// Resolves the same escapes as splitEscaped, for properties whose value is one text and must not
// be cut at separators.
QString unescape(const QString &value)
{
    QString out;
    out.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        if (value[i] == QLatin1Char('\\') && i + 1 < value.size()) {
            const QChar n = value[++i];
            out += (n == QLatin1Char('n') || n == QLatin1Char('N')) ? QChar(QLatin1Char('\n')) : n;
        } else {
            out += value[i];
        }
    }
    return out;
}

// The order of the tests decides when a number has several types. Fax comes first and is refined
// by home or work; "cell" with "home" gives the mobile label, since mobile is tested before home.
// No known type gives the label for other numbers.
QString labelFor(const QSet<QByteArray> &types)
{
    if (types.contains("fax")) {
        if (types.contains("home"))
            return QStringLiteral("_$!<HomeFAX>!$_");
        if (types.contains("work"))
            return QStringLiteral("_$!<WorkFAX>!$_");
        return QStringLiteral("_$!<OtherFAX>!$_");
    }
    if (types.contains("pager"))
        return QStringLiteral("_$!<Pager>!$_");
    if (types.contains("cell") || types.contains("mobile"))
        return QStringLiteral("_$!<Mobile>!$_");
    if (types.contains("iphone"))
        return QStringLiteral("iPhone");
    if (types.contains("main"))
        return QStringLiteral("_$!<Main>!$_");
    if (types.contains("home"))
        return QStringLiteral("_$!<Home>!$_");
    if (types.contains("work"))
        return QStringLiteral("_$!<Work>!$_");
    return QStringLiteral("_$!<Other>!$_");
}

} // namespace

// Walks the logical lines with one card open at a time. Lines outside a card and lines that cannot
// be parsed are skipped, so damaged input yields fewer fields or contacts instead of an error.
QList<Contact> parseVCards(const QByteArray &data)
{
    QList<Contact> out;
    Contact card;
    bool inCard = false;
    QHash<QByteArray, qsizetype> phoneOfGroup; // "item1" -> index of its number
    QHash<QByteArray, QString> labelOfGroup;   // labels that came before their number

    // Closes the current card. Custom labels are applied only now, so "item1.X-ABLabel" works
    // before or after "item1.TEL", and replaces the label derived from the types. A label whose
    // number was refused finds no index and is dropped.
    const auto finish = [&] {
        for (auto it = labelOfGroup.constBegin(); it != labelOfGroup.constEnd(); ++it) {
            const qsizetype i = phoneOfGroup.value(it.key(), -1);
            if (i >= 0)
                card.phoneLabels[i] = it.value();
        }
        // The record id is the card's place in the result counted from 1, so the third card gets
        // 3. It is not stable when the data changes.
        card.recordId = int(out.size()) + 1;
        out << card;
        card = Contact();
        phoneOfGroup.clear();
        labelOfGroup.clear();
        inCard = false;
    };

    for (const QByteArray &line : unfold(data)) {
        Property p;
        if (!parseProperty(line, &p))
            continue;
        if (p.name == "BEGIN") {
            if (p.rawValue.trimmed().toUpper() == "VCARD") {
                // Starting clean keeps the numbers and groups of a card cut off before its END out
                // of the next one.
                card = Contact();
                phoneOfGroup.clear();
                labelOfGroup.clear();
                inCard = true;
            }
            continue;
        }
        if (!inCard)
            continue;
        if (p.name == "END") {
            if (p.rawValue.trimmed().toUpper() == "VCARD")
                finish();
            continue;
        }
        const QString text = decodeText(p);
        if (p.name == "FN") {
            card.formattedName = readableName(unescape(text));
        } else if (p.name == "N") {
            // The parts come as family, given and middle name: "Lee;Ann;;;" gives last name "Lee",
            // first name "Ann" and an empty middle name. Missing parts read as empty.
            const QStringList parts = splitEscaped(text, QLatin1Char(';'));
            card.lastName = readableName(parts.value(0));
            card.firstName = readableName(parts.value(1));
            card.middleName = readableName(parts.value(2));
        } else if (p.name == "NICKNAME") {
            // Of several nicknames only the first is kept, as is only the first part of the
            // organization below.
            card.nickname = readableName(splitEscaped(text, QLatin1Char(',')).value(0));
        } else if (p.name == "ORG") {
            card.organization = readableName(splitEscaped(text, QLatin1Char(';')).value(0));
        } else if (p.name == "UID") {
            card.uid = unescape(text).trimmed();
        } else if (p.name == "TEL") {
            QString number = unescape(text).trimmed();
            if (number.startsWith(QLatin1String("tel:"), Qt::CaseInsensitive)) {
                // A tel: URI's parameters (";ext=", ";phone-context=") are no part of what is dialled.
                number = number.mid(4);
                // "tel:+1-555-0100;ext=5" becomes "+1-555-0100". Left in place, the parameter's
                // letters would make isDialable refuse the whole number.
                number.truncate(number.indexOf(QLatin1Char(';')) < 0 ? number.size() : number.indexOf(QLatin1Char(';')));
                number = number.trimmed();
            }
            // Only what a phone can dial is offered (for a call, an invitation by SMS, the upload).
            if (!isDialable(number))
                continue;
            // The size before appending is the index this number is about to get, so this must
            // stay ahead of the append. Numbers and labels are added in pairs, which keeps both
            // lists the same length.
            if (!p.group.isEmpty())
                phoneOfGroup.insert(p.group, card.phoneNumbers.size());
            card.phoneNumbers << number;
            card.phoneLabels << labelFor(p.types);
        } else if (p.name == "X-ABLABEL" && !p.group.isEmpty()) {
            labelOfGroup.insert(p.group, readableName(unescape(text)));
        }
    }
    if (inCard)
        finish(); // a last card without its END line
    return out;
}

// ---------------------------------------------------------------------------------------------
// DesktopAddressBook

QString DesktopAddressBook::vCardPath() const
{
    QString p = UserDefaults::standard().string(QLatin1String(kPathKey)).trimmed();
    // Cutting only the "~" keeps the slash, so "~/cards.vcf" becomes the home folder followed by
    // "/cards.vcf". The setting is read at each call, so a changed path takes effect at once.
    if (p.startsWith(QLatin1String("~/")))
        p = QDir::homePath() + p.mid(1);
    return p;
}

// Access here means that the path names an existing file. There is no undecided state, so asking
// for access cannot change the answer.
AuthorizationStatus DesktopAddressBook::authorizationStatus() const
{
    const QString p = vCardPath();
    return !p.isEmpty() && QFileInfo(p).isFile() ? AuthorizationStatus::Authorized : AuthorizationStatus::Denied;
}

void DesktopAddressBook::requestAccess(const QObject *context, AccessCallback callback)
{
    if (!callback)
        return;
    // The answer is fixed at the time of the request, though the callback gets it later; a file
    // that appears in between does not count.
    const bool granted = authorizationStatus() == AuthorizationStatus::Authorized;
    callLater(context, [callback, granted] { callback(granted); });
}

QList<Contact> DesktopAddressBook::contacts() const
{
    if (authorizationStatus() != AuthorizationStatus::Authorized)
        return {};
    QFile f(vCardPath());
    // The file may exist and still not open; the caller then gets an empty list, the same as
    // without access.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return parseVCards(f.readAll());
}

// ---------------------------------------------------------------------------------------------
// TestAddressBook

AuthorizationStatus TestAddressBook::authorizationStatus() const
{
    QMutexLocker lock(&m_mutex);
    return m_status;
}

// Plays the system's permission question: the first request in the undecided state settles it by
// the prepared answer, and later ones repeat the outcome until setStatus changes it. The request
// is counted even without a callback.
void TestAddressBook::requestAccess(const QObject *context, AccessCallback callback)
{
    bool granted = false;
    {
        // The inner scope releases the mutex before the callback is handed on, so the lock covers
        // only the state.
        QMutexLocker lock(&m_mutex);
        ++m_requests;
        if (m_status == AuthorizationStatus::NotDetermined)
            m_status = m_answer ? AuthorizationStatus::Authorized : AuthorizationStatus::Denied;
        granted = m_status == AuthorizationStatus::Authorized;
    }
    if (callback)
        callLater(context, [callback, granted] { callback(granted); });
}

QList<Contact> TestAddressBook::contacts() const
{
    QMutexLocker lock(&m_mutex);
    // The list is copied while the lock is held, so a later setContacts does not change what the
    // caller has.
    return m_status == AuthorizationStatus::Authorized ? m_contacts : QList<Contact>();
}

void TestAddressBook::setStatus(AuthorizationStatus status)
{
    QMutexLocker lock(&m_mutex);
    m_status = status;
}

void TestAddressBook::setContacts(const QList<Contact> &contacts)
{
    QMutexLocker lock(&m_mutex);
    m_contacts = contacts;
    // Only contacts without an id get one, from their place in the list: ids 0, 7, 0 become 1, 7,
    // 3. Ids given by the caller are kept and not checked for duplicates.
    for (int i = 0; i < m_contacts.size(); ++i)
        if (m_contacts[i].recordId == 0)
            m_contacts[i].recordId = i + 1;
}

} // namespace platform
