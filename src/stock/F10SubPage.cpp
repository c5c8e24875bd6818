/*
 * Keeps the load accounting and the holder reports that the company-data pages share.
 * reportStart() raises m_pendingLoads, reportFinish() and reportFailure() lower it, and
 * cancelLoads() clears it. loadOneObject() runs a load for pages that show a single object and
 * remembers which stock that object belongs to. Reports go through delegate(), which gives null
 * once a holder that is a QObject has been destroyed.
 */
#include "stock/F10SubPage.h"

#include "core/QMXBaseParserJson.h"
#include "net/NetWorkManage.h"
#include "net/QMXHttpError.h"
#include "platform/Palette.h"
#include "stock/QuotationHttpResultDelegate.h"

F10SubPage::F10SubPage(QuotationHttpResultDelegate *delegate, QWidget *parent)
    : QMXBaseView(quotationF10Frame(), parent)
{
    setDelegate(delegate);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, ui::colors::f10Background);
    setPalette(pal);
}

F10SubPage::~F10SubPage() = default;

QuotationHttpResultDelegate *F10SubPage::delegate() const
{
    if (m_delegateIsObject && !m_delegateObject)
        return nullptr;
    return m_delegate;
}

void F10SubPage::setDelegate(QuotationHttpResultDelegate *delegate)
{
    m_delegate = delegate;
    // The cast looks for a QObject behind the interface. A holder without one cannot be watched,
    // so it must be cleared with setDelegate(nullptr) before it dies.
    m_delegateObject = dynamic_cast<QObject *>(delegate);
    m_delegateIsObject = !m_delegateObject.isNull();
}

void F10SubPage::cancelLoads()
{
    removeAllQMXHttpRequest();
    loadsCancelled();
    if (m_pendingLoads == 0)
        return;
    // Cleared before the report, so a holder that reads pendingLoads() in its callback finds 0.
    m_pendingLoads = 0;
    if (QuotationHttpResultDelegate *d = delegate())
        d->quotationHttpFinish(m_reporter);
}

// `finish` also receives refused replies, so it has to check replyError() itself. Ending the load
// with reportFinish() or reportFailure() is left to `finish` and `fail`; only the start and a
// request that could not be made are reported here.
void F10SubPage::loadOneObject(const QString &code, const QString &operation, const QString &replyKey, bool holding,
                               std::function<void(const QVariant &)> finish,
                               std::function<void(const QMXHttpError &)> fail, const std::function<void()> &show)
{
    if (code.isEmpty())
        return;
    if (holding && m_objectCode == code) {
        show();
        return;
    }
    // One load at a time: an earlier one (another stock) ends unanswered.
    cancelLoads();
    m_fullcode = code;
    reportStart();
    const QPointer<QMXHttpRequest> sent = NetWorkManage::shareSingleNetWork()->getF10DataNoPage(
        this, code, operation, -1,
        [this, code, replyKey, finish = std::move(finish)](const QVariant &reply) {
            const QVariant object = reply.toMap().value(replyKey);
            // Set before finish() runs, so that heldObjectCode() already names the new stock
            // there. A refused reply leaves the code on the former stock, whose object is still
            // held.
            if (replyError(reply).isEmpty() && object.metaType().id() == QMetaType::QVariantMap)
                m_objectCode = code;
            finish(reply);
        },
        [fail = std::move(fail)](const QMXHttpError &error) { fail(error); });
    m_pastFullcode = code;
    // With no request object the start reported above is balanced here, otherwise the count would
    // stay at 1.
    if (!sent)
        reportFailure(QStringLiteral("数据错误"));
    show();
}

QString F10SubPage::replyError(const QVariant &reply)
{
    if (reply.metaType().id() != QMetaType::QVariantMap)
        return QStringLiteral("数据错误");
    const QVariantMap map = reply.toMap();
    if (!map.contains(QStringLiteral("success")) || QMXBaseParserJson::boolParser(map, QStringLiteral("success")))
        return QString();
    // The first key with real text wins: "msg" = "null" and "message" = "停牌" give "停牌".
    for (const char *key : {"msg", "message", "errmsg"}) {
        const QString text = QMXBaseParserJson::stringParser(map, QLatin1String(key));
        if (!text.isEmpty() && text != QLatin1String("null") && text != QLatin1String("(null)"))
            return text;
    }
    return QStringLiteral("数据错误");
}

QString F10SubPage::httpErrorText(const QMXHttpError &error)
{
    return error.message.isEmpty() ? QMXHttpError::kindName(error.kind) : error.message;
}

void F10SubPage::reportStart()
{
    ++m_pendingLoads;
    if (QuotationHttpResultDelegate *d = delegate())
        d->quotationHttpStart(m_reporter);
}

void F10SubPage::reportFinish()
{
    // The floor keeps the count from going negative when an end is reported after cancelLoads()
    // has set it to 0.
    m_pendingLoads = qMax(0, m_pendingLoads - 1);
    if (QuotationHttpResultDelegate *d = delegate())
        d->quotationHttpFinish(m_reporter);
}

void F10SubPage::reportFailure(const QString &error)
{
    m_pendingLoads = qMax(0, m_pendingLoads - 1);
    if (QuotationHttpResultDelegate *d = delegate())
        d->quotationHttpFaild(m_reporter, error);
}
