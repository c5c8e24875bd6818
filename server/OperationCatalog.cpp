#include "OperationCatalog.h"

#include "StandinServer.h"
#include "net/ApiOperation.h"

#include <QSet>
#include <QVariantMap>

namespace {

// Where the servers of the client's tables keep their path-form operations; null for the bare
// bases ("/", answered by the quote server's own replies) and the open platforms.
const char *basePath(apiop::Base base)
{
    using enum apiop::Base;
    switch (base) {
    case ApiBaseUrl:
    case ApiPaperUrl: return "/qmx/";
    case ApiQaUrl: return "/qmxqa/";
    case ApiKLineUrl:
    case ApiStockF10Url: return "/qmxrt/";
    case ApiPushUrl: return "/qmxserverpn/";
    case ApiSquareUrl: return "/qmxsquare/";
    case Apiqmxcptv1Url: return "/qmxcptv1/";
    case ApiInvestor: return "/qmxfund/";
    case ApiqmxKLineGameUrl: return "/qmxklinegame/";
    case ApiqmxVsgameUrl: return "/qmxvsgame/";
    default: return nullptr;
    }
}

// The operations one form of the client sends: its fixed "method", the K-line methods of the
// cycles that take the form (4-7; the others go to the bare quote base), or the servlet alone
// when the caller names the method.
void addForm(QList<CatalogEntry> &out, QSet<QString> &seen, const apiop::Form &form)
{
    const char *base = basePath(form.base);
    if (!base || !*form.path)
        return;
    QStringList methods{QString()};
    for (const apiop::Field &f : form.fields) {
        if (qstrcmp(f.name, "method") != 0)
            continue;
        if (f.kind == apiop::FieldKind::Const)
            methods = {QString::fromUtf8(f.text)};
        else if (f.kind == apiop::FieldKind::CycleName)
            methods = {apiop::kLineMethod(4), apiop::kLineMethod(5), apiop::kLineMethod(6), apiop::kLineMethod(7)};
        break;
    }
    for (const QString &method : methods) {
        CatalogEntry e{QString::fromLatin1(base), QString::fromLatin1(form.path), method};
        if (!seen.contains(e.basePath + e.servlet + QLatin1Char('\n') + e.method)) {
            seen.insert(e.basePath + e.servlet + QLatin1Char('\n') + e.method);
            out << e;
        }
    }
}

} // namespace

const QList<CatalogEntry> &OperationCatalog::entries()
{
    static const QList<CatalogEntry> list = [] {
        QList<CatalogEntry> out;
        QSet<QString> seen;
        for (const auto *table : {&componentsOperations(), &mainApiOperations()}) {
            for (const apiop::Operation &op : *table) {
                addForm(out, seen, op.form);
                if (op.choose != apiop::Switch::None && op.choose != apiop::Switch::KLine)
                    addForm(out, seen, op.alt);
            }
        }
        return out;
    }();
    return list;
}

bool OperationCatalog::knows(const StandinRequest &request)
{
    for (const CatalogEntry &e : entries()) {
        if (request.basePath != e.basePath || request.servlet != e.servlet)
            continue;
        if (e.method.isEmpty() || request.operation == e.method)
            return true;
    }
    return false;
}

void OperationCatalog::install(StandinServer &server)
{
    QSet<QString> done;
    for (const CatalogEntry &e : entries()) {
        const QString name = e.method.isEmpty() ? e.servlet : e.method;
        if (done.contains(e.basePath + QLatin1Char('\n') + name))
            continue;
        done.insert(e.basePath + QLatin1Char('\n') + name);
        server.addPlaceholder(e.basePath, name, [](const StandinRequest &) {
            return StandinReply::json(QVariantMap{{QStringLiteral("success"), true}});
        });
    }
}
