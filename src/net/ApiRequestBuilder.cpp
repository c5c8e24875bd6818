/*
 * Turns an entry of an operation table and a list of QVariant arguments into a verb, a URL and a
 * parameter text, and hands them to the shared HTTP object. The path runs from send to
 * buildRequest, which picks one of the entry's forms by looking at the arguments, and on to
 * buildForm, which writes that form's fields. The constructor fills two indexes, by full selector
 * and by name plus argument names; both hold positions in a table kept by reference, so the table
 * must outlive the builder and keep its order. Base URLs and the session's user are read while a
 * request is built, so the same arguments can give a different request later.
 */
#include "net/ApiRequestBuilder.h"

#include <QTimer>

#include "core/QMXBaseParserJson.h"
#include "core/Session.h"
#include "net/BaseUrls.h"
#include "net/BasicNameValuePair.h"

#include <QRegularExpression>
#include <QUrl>

namespace {

// Emptiness is judged on the text that would be sent: a number 0 or a false has the text "0" and
// so does not count as empty.
bool isEmptyArg(const QVariant &v)
{
    return !v.isValid() || v.isNull() || BasicNameValuePair::valueText(v).isEmpty();
}

// Bool and text are left out on purpose of the caller: formatted handles bool by itself and passes
// a text such as "007" through instead of turning it into 7.
bool isNumber(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

// One argument as the operation's format writes it, before encoding.
QString formatted(const QVariant &v, const QString &format)
{
    // Null gives an empty text under each format, so "%d" of a null is not "0". The ZeroArg switch
    // and the Choice field depend on that difference.
    if (!v.isValid() || v.isNull())
        return QString();
    if (format == QLatin1String("%f")) {
        bool ok = false;
        const double d = v.toDouble(&ok);
        // Six decimals, as printf writes "%f": 1.5 becomes "1.500000". A text that is no number
        // goes out unchanged.
        return ok ? QString::number(d, 'f', 6) : BasicNameValuePair::valueText(v);
    }
    if (format == QLatin1String("%d") || format == QLatin1String("%ld")) {
        if (v.typeId() == QMetaType::Bool)
            return v.toBool() ? QStringLiteral("1") : QStringLiteral("0");
        // The value passes through a 64-bit integer, so a floating-point argument is written
        // without a fraction.
        if (isNumber(v))
            return QString::number(v.toLongLong());
    }
    // Reached for "%@", for the empty format of List pieces, and for a text under "%d" or "%ld".
    return BasicNameValuePair::valueText(v);
}

// An index outside the list, negative ones included, gives an invalid QVariant. Callers can
// therefore pass a short list, or the -1 of a failed name search, without checking first.
QVariant argAt(const QVariantList &args, int i)
{
    return i >= 0 && i < args.size() ? args.at(i) : QVariant();
}

// Fills the placeholders of `pattern` in order; "%B" is the file server base and takes no argument.
QString fill(const QString &pattern, const apiop::Field &f, int firstArg, const QVariantList &args,
             const QString &fileBase, const std::function<QString(const QString &)> &each = {})
{
    // A percent sign that is not followed by one of these kinds stays in the result as plain text.
    static const QRegularExpression placeholder(QStringLiteral("%(@|ld|d|f|B|A|S)"));
    QString out;
    int last = 0;
    // Counts positions in f.args, which in turn hold positions in args. With f.args {2, 0},
    // firstArg 0 and the pattern "%@_%d", the arguments (5, "x", "ab") give "ab_5".
    int next = firstArg;
    auto it = placeholder.globalMatch(pattern);
    while (it.hasNext()) {
        const auto m = it.next();
        // Text between placeholders is copied without going through each, so when each encodes,
        // the pattern's own "&" and "=" keep their meaning.
        out += pattern.mid(last, m.capturedStart() - last);
        last = m.capturedEnd();
        const QString kind = m.captured(1);
        // These kinds leave the loop step before next moves on, so they use up no argument.
        if (kind == QLatin1String("B") || kind == QLatin1String("A") || kind == QLatin1String("S")) {
            out += kind == QLatin1String("B") ? fileBase : (each ? each(kind) : QString());
            continue;
        }
        // A placeholder beyond the field's own argument count is filled with an empty text.
        const QVariant v = next < f.argCount ? argAt(args, f.args[next]) : QVariant();
        ++next;
        const QString text = formatted(v, QLatin1Char('%') + kind);
        out += each ? each(text) : text;
    }
    // Copies what follows the last placeholder; a pattern without placeholders comes back whole.
    out += pattern.mid(last);
    return out;
}

} // namespace

ApiRequestBuilder::ApiRequestBuilder(const std::vector<apiop::Operation> &table, QObject *parent)
    : QMXBaseManager(parent), m_table(table)
{
    for (int i = 0; i < int(m_table.size()); ++i) {
        m_index.insert(QString::fromLatin1(m_table[i].selector), i);
        const apiop::Signature s = apiop::signatureOf(m_table[i].selector);
        // The key is the name and its arguments joined by colons, as in
        // "reqLogin:userAccount:password". An operation without arguments keeps the colon after
        // its name, and selectorFor has to spell its key the same way.
        const QString key = s.name + QLatin1Char(':') + s.argNames.join(QLatin1Char(':'));
        // Two entries a typed method could not tell apart are a mistake in the table.
        if (m_byArguments.contains(key))
            qFatal("operation table: %s and %s have the same name and arguments",
                   m_table[m_byArguments.value(key)].selector, m_table[i].selector);
        m_byArguments.insert(key, i);
    }
}

ApiRequestBuilder::~ApiRequestBuilder() = default;

// The pointer leads into the table itself, so it belongs to the table's owner and must not be
// deleted.
const apiop::Operation *ApiRequestBuilder::operation(const QString &selector) const
{
    const auto it = m_index.constFind(selector);
    return it == m_index.constEnd() ? nullptr : &m_table[*it];
}

QStringList ApiRequestBuilder::selectors() const
{
    QStringList out;
    for (const apiop::Operation &op : m_table)
        out << QString::fromLatin1(op.selector);
    return out;
}

// Rewrites the argument list into the key made by the constructor: "userAccount, password" loses
// its space and its comma becomes a colon. The typed methods pass their parameter names as text,
// so renaming a parameter there without the table breaks the lookup.
QString ApiRequestBuilder::selectorFor(const QString &name, const QString &argNames) const
{
    QString key = name + QLatin1Char(':');
    for (const QChar c : argNames) {
        if (c == QLatin1Char(',') || c == QLatin1Char(':'))
            key += QLatin1Char(':');
        else if (!c.isSpace())
            key += c;
    }
    const auto it = m_byArguments.constFind(key);
    return it == m_byArguments.constEnd() ? QString() : QString::fromLatin1(m_table[*it].selector);
}

apiop::Signature ApiRequestBuilder::signature(const apiop::Operation &op) const
{
    return apiop::signatureOf(op.selector);
}

QString ApiRequestBuilder::baseUrl(apiop::Base base) const
{
    // Read at each request: the builders are made once, the servers' settings may change after
    // (the stand-in started inside the program, a test's servers).
    switch (base) {
    case apiop::Base::SinaWeibo: return OpenApiSettings::current().weiboBase;
    case apiop::Base::TencentQQ: return OpenApiSettings::current().qqBase;
    case apiop::Base::WeChat: return OpenApiSettings::current().wechatBase;
    default: break;
    }
    // The remaining bases share their numbers with BaseUrls::Role, so the two enumerations must be
    // kept in step. A number outside the roles gives an empty URL.
    const int role = int(base);
    if (role < 0 || role >= BaseUrls::RoleCount)
        return {};
    return BaseUrls::current().url(BaseUrls::Role(role));
}

QString ApiRequestBuilder::fullUrl(apiop::Base base, const QString &path) const
{
    const QString b = baseUrl(base);
    if (path.isEmpty())
        return b;
    // No slash is put between base and path, so the base has to end with one.
    switch (base) {
    case apiop::Base::SinaWeibo: return b + path + QStringLiteral(".json");
    case apiop::Base::TencentQQ:
    case apiop::Base::WeChat: return b + path;
    default: return b + path + QStringLiteral(".do");
    }
}

// Each refusal is the default Request, whose valid is false. The switch kinds differ in what
// selects the alt form, and the argument they look at is the one at switchArg.
ApiRequestBuilder::Request ApiRequestBuilder::buildRequest(const QString &selector, const QVariantList &args) const
{
    const apiop::Operation *op = operation(selector);
    if (!op)
        return {};
    switch (op->choose) {
    case apiop::Switch::None: return buildForm(*op, op->form, args);
    case apiop::Switch::EmptyArg:
        return buildForm(*op, isEmptyArg(argAt(args, op->switchArg)) ? op->alt : op->form, args);
    case apiop::Switch::NullArg: {
        const QVariant v = argAt(args, op->switchArg);
        // Narrower than EmptyArg: an empty text is not null and so keeps the main form here.
        return buildForm(*op, !v.isValid() || v.isNull() ? op->alt : op->form, args);
    }
    case apiop::Switch::ZeroArg: {
        const QVariant v = argAt(args, op->switchArg);
        // Compared as text after "%d" formatting, so 0, false and the text "0" select alt, while a
        // null becomes an empty text and keeps the main form.
        return buildForm(*op, formatted(v, QStringLiteral("%d")) == QLatin1String("0") ? op->alt : op->form, args);
    }
    case apiop::Switch::KLine: {
        const QVariant v = argAt(args, op->switchArg);
        bool ok = false;
        // For a null, ok stays false, so a missing cycle is refused like a text that is no number.
        const qint64 cycle = v.isNull() ? -1 : v.toLongLong(&ok);
        if (!ok || cycle < 0 || cycle > 7)
            return {};
        // Cycles 0 to 3 are served by another entry: cycle 2 goes there as kLineMethod(2), between
        // arguments 0 and 2 of this call. Cycles 4 to 7 stay with this entry's own form.
        if (cycle <= 3)
            return buildRequest(QStringLiteral("getKLineMinLineData:method:num:delegate:httpFinish:httpFaild:"),
                                {argAt(args, 0), apiop::kLineMethod(cycle), argAt(args, 2)});
        return buildForm(*op, op->form, args);
    }
    }
    return {};
}

ApiRequestBuilder::Request ApiRequestBuilder::buildForm(const apiop::Operation &op, const apiop::Form &form,
                                                        const QVariantList &args) const
{
    Request r;
    r.verb = form.verb;
    QString path = QString::fromLatin1(form.path);
    // A path between backquotes names an argument; the size test makes sure there is a name
    // between them.
    if (path.size() > 2 && path.startsWith(QLatin1Char('`')) && path.endsWith(QLatin1Char('`'))) {
        // The path is an argument (the open platforms' method names, "users/show"): each of its
        // pieces percent-encoded, the slashes kept.
        const int at = int(signature(op).argNames.indexOf(path.mid(1, path.size() - 2)));
        // Splitting comes before encoding because encoding would turn a slash into %2F: "users/a
        // b" becomes "users/a%20b". If the name is unknown, at is -1 and the pieces are empty,
        // which the test below turns into a refusal.
        const QStringList pieces = BasicNameValuePair::valueText(argAt(args, at)).split(QLatin1Char('/'));
        QStringList encodedPieces;
        for (const QString &piece : pieces)
            encodedPieces << QString::fromLatin1(QUrl::toPercentEncoding(piece));
        path = encodedPieces.join(QLatin1Char('/'));
        if (at < 0 || path.isEmpty())
            return {};
    }
    r.url = fullUrl(form.base, path);
    // A negative fileArg marks a form that uploads nothing.
    if (form.fileArg >= 0) {
        r.fileName = BasicNameValuePair::valueText(argAt(args, form.fileArg));
        if (r.fileName.isEmpty())
            return {};
    }
    const QString fileBase = baseUrl(apiop::Base::ApiBaseChatFileUrl);
    if (op.rawQuery) {
        // The open platform reads its own query: the arguments percent-encoded, no common fields.
        const apiop::Field &f = form.fields.at(0);
        // One copy of the settings serves the whole query, so id and secret come from the same
        // state even if the settings change meanwhile.
        const OpenApiSettings openApi = OpenApiSettings::current();
        r.params = fill(QString::fromUtf8(f.text), f, 0, args, fileBase, [&openApi](const QString &t) {
            if (t == QLatin1String("A"))
                return BasicNameValuePair::encodeToPercentEscapeString(openApi.wechatAppId);
            if (t == QLatin1String("S"))
                return BasicNameValuePair::encodeToPercentEscapeString(openApi.wechatSecret);
            return BasicNameValuePair::encodeToPercentEscapeString(t);
        });
        r.valid = true;
        return r;
    }
    // Pairs are collected in the order of the form's fields.
    QList<BasicNameValuePair> pairs;
    for (const apiop::Field &f : form.fields) {
        const QString name = QString::fromLatin1(f.name);
        const QString text = QString::fromUtf8(f.text);
        switch (f.kind) {
        case apiop::FieldKind::Const: pairs << BasicNameValuePair::setName(name, text); break;
        case apiop::FieldKind::Arg:
            // The field's text is the format here. A null argument still sends the field, with an
            // empty value; Optional leaves the field out instead.
            pairs << BasicNameValuePair::setName(name, formatted(argAt(args, f.args[0]), text));
            break;
        case apiop::FieldKind::Optional: {
            const QVariant v = argAt(args, f.args[0]);
            if (!isEmptyArg(v))
                pairs << BasicNameValuePair::setName(name, formatted(v, text));
            break;
        }
        case apiop::FieldKind::Join: pairs << BasicNameValuePair::setName(name, fill(text, f, 0, args, fileBase)); break;
        // Empty arguments are dropped before joining: "a", "" and "c" with the separator "," give
        // "a,c". A Join field would keep both separators. If nothing remains, the field is still
        // sent, with an empty value.
        case apiop::FieldKind::List: {
            QStringList pieces;
            for (int i = 0; i < f.argCount; ++i) {
                const QVariant v = argAt(args, f.args[i]);
                if (!isEmptyArg(v))
                    pieces << formatted(v, QString());
            }
            pairs << BasicNameValuePair::setName(name, pieces.join(text));
            break;
        }
        case apiop::FieldKind::Choice: {
            const QVariant v = argAt(args, f.args[0]);
            // Only a value written as "1" counts as yes; a null or a 2 takes the alt text.
            const bool yes = v.typeId() == QMetaType::Bool ? v.toBool() : formatted(v, QStringLiteral("%d")) == QLatin1String("1");
            pairs << BasicNameValuePair::setName(name, QString::fromUtf8(yes ? f.text : f.alt));
            break;
        }
        case apiop::FieldKind::NamedByArg:
            // The first argument becomes the field's name, which is why fill starts at position 1
            // for the value.
            pairs << BasicNameValuePair::setName(BasicNameValuePair::valueText(argAt(args, f.args[0])),
                                                 fill(text, f, 1, args, fileBase));
            break;
        case apiop::FieldKind::CycleName:
            pairs << BasicNameValuePair::setName(name, apiop::kLineMethod(argAt(args, f.args[0]).toLongLong()));
            break;
        case apiop::FieldKind::CompanyType: {
            const QVariant v = argAt(args, f.args[0]);
            // Null is mapped to -1 because toLongLong would read it as 0 and send "director". A
            // negative type adds no field.
            const qint64 type = v.isNull() ? -1 : v.toLongLong();
            if (type == 0)
                pairs << BasicNameValuePair::setName(name, QStringLiteral("director"));
            else if (type > 0)
                pairs << BasicNameValuePair::setName(name, QStringLiteral("executive"));
            break;
        }
        case apiop::FieldKind::CurrentUser: pairs << BasicNameValuePair::setName(name, Session::current().userId()); break;
        }
    }
    r.params = fetchUrlParam(pairs);
    r.valid = true;
    return r;
}

QPointer<QMXHttpRequest> ApiRequestBuilder::send(const QString &selector, const QVariantList &args, QObject *owner,
                                                 HttpBase::Finish finish, HttpBase::Fail fail)
{
    const Request r = buildRequest(selector, args);
    if (!r.valid) {
        // Nothing can be sent (an unknown K-line cycle, an upload without a file name ...); the
        // owner still hears of it, once, on a later turn of the event loop, like any request.
        QTimer::singleShot(0, this, [guard = QPointer<QObject>(owner), fail = std::move(fail), selector] {
            // The owner may be destroyed before the timer fires, which clears the guard. The
            // builder is the timer's context object, so deleting the builder drops the call too.
            if (!guard || !fail)
                return;
            QMXHttpError error;
            error.kind = QMXHttpError::NetworkError;
            error.message = QStringLiteral("request not sent: %1").arg(selector);
            fail(error);
        });
        return nullptr;
    }
    // Looked up by the selector the caller gave, so for a K-line request passed on to another
    // entry, the first entry's checksSuccess decides.
    const apiop::Operation *op = operation(selector);
    if (op && op->checksSuccess) {
        // A refusal is a failure for these operations, decided here once for all their callers.
        finish = [finish = std::move(finish), fail, selector](const QVariant &reply) {
            // Just one of the two callbacks runs for a reply. The wrapper holds its own copy of
            // fail, because the original is moved into the HTTP call below for transport errors.
            if (QMXBaseParserJson::parseBaseIsOk(reply)) {
                if (finish)
                    finish(reply);
                return;
            }
            if (!fail)
                return;
            QMXHttpError error;
            error.kind = QMXHttpError::Refused;
            error.message = QStringLiteral("%1 refused: %2")
                                .arg(selector, QMXBaseParserJson::stringParser(reply, QStringLiteral("msg")));
            fail(error);
        };
    }
    HttpBase *http = pellumHttpBase();
    // Each case moves the callbacks away, so they must not be used after this switch.
    switch (r.verb) {
    case apiop::Verb::Get: return http->doHttpGETForJson(r.url, r.params, owner, std::move(finish), std::move(fail));
    case apiop::Verb::Post: return http->doHttpPOSTForJson(r.url, r.params, owner, std::move(finish), std::move(fail));
    case apiop::Verb::UploadBm:
        return http->uploadFileToServer(r.url, r.params, QString(), r.fileName, owner, std::move(finish),
                                        std::move(fail));
    case apiop::Verb::Upload:
        return http->uploadFileToServerAndFileNameNotBm(r.url, r.params, QString(), r.fileName, owner,
                                                        std::move(finish), std::move(fail));
    }
    return nullptr;
}
