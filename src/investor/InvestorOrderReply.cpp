/*
 * Reads an order reply's message and cash defensively and shows the outcome in an alert whose
 * callback is delayed and guarded.
 */
#include "investor/InvestorOrderReply.h"

#include "core/QMXBaseParserJson.h"
#include "platform/AlertView.h"

#include <QPointer>

#include <cmath>

namespace investororder {

QString message(const QVariantMap &reply)
{
    QString text = QMXBaseParserJson::stringParser(reply, QStringLiteral("message"));
    // A successful reply without a message yields an empty text.
    if (text.isEmpty() && !QMXBaseParserJson::boolParser(reply, QStringLiteral("success")))
        text = QStringLiteral("交易失败");
    return text;
}

std::optional<double> cash(const QVariantMap &reply)
{
    const QVariant value = reply.value(QStringLiteral("cash"));
    bool ok = false;
    // Text is trimmed and must parse whole: " 12.5 " gives 12.5, "12.5x" gives nothing. The finite
    // check below also rejects "nan" and "inf", which Qt parses successfully.
    const double c = value.typeId() == QMetaType::QString ? value.toString().trimmed().toDouble(&ok) : value.toDouble(&ok);
    if (!ok || !std::isfinite(c))
        return std::nullopt;
    return c;
}

void showAlert(QWidget *host, const QString &title, const QString &message, std::function<void()> back)
{
    auto *alert = new ui::AlertView(title, message, QString(), {QStringLiteral("确定")}, host);
    alert->setObjectName(QStringLiteral("orderAlert"));
    QPointer<QWidget> guard(host);
    // The host is checked twice, at the click and again when the queued call runs, as it may be
    // freed in between.
    alert->setClickedCallback([guard, back](ui::AlertView &, int) {
        if (guard)
            QMetaObject::invokeMethod(
                guard.data(), [guard, back] { if (guard) back(); }, Qt::QueuedConnection);
    });
    alert->show();
}

} // namespace investororder
