#pragma once

#include <QString>
#include <QVariantMap>

#include <functional>
#include <optional>

class QWidget;

// What the investor game's order screens (stocks and funds) share in reading an order's reply and
// showing it.
namespace investororder {

// The reply's "message"; "交易失败" when that is missing or empty and "success" is not true.
QString message(const QVariantMap &reply);
// The reply's "cash" when it is a number or a text that reads wholly as one; nothing otherwise
// (anything else would read as no cash at all).
std::optional<double> cash(const QVariantMap &reply);
// The reply's alert over `host`: the title, the message and one button "确定", which calls `back`
// once the alert has finished its own handling (going back frees the host, and the alert with it).
void showAlert(QWidget *host, const QString &title, const QString &message, std::function<void()> back);

} // namespace investororder
