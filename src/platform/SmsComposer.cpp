/*
 * Answers a text-message request without any real composer: both versions give the result to
 * callLater() instead of invoking the callback directly.
 */
#include "platform/SmsComposer.h"

#include "platform/Services.h"

namespace platform {

void DesktopSmsComposer::present(const QStringList &, const QString &, QWidget *, const QObject *context,
                                 Callback callback)
{
    if (callback)
        callLater(context, [callback] { callback(SmsResult::NotAvailable); });
}

void TestSmsComposer::present(const QStringList &recipients, const QString &body, QWidget *, const QObject *context,
                              Callback callback)
{
    // Fixed now, so a setResult() made before the callback runs does not change this answer.
    const SmsResult result = m_canSend ? m_result : SmsResult::NotAvailable;
    if (m_canSend)
        m_messages.append({recipients, body});
    if (callback)
        callLater(context, [callback, result] { callback(result); });
}

} // namespace platform
