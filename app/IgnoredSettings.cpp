/*
 * Compares the environment and the servers file with the chosen mode and returns a message for
 * each setting that will have no effect. With standin it reports server addresses and unreadable
 * market values; without it, any market variable that is set. It only reads, and an empty list
 * means there is nothing to report.
 */
#include "IgnoredSettings.h"

#include <QFile>
#include <QProcessEnvironment>
#include <QSettings>

#include <algorithm>

namespace {

bool isServerVariable(const QString &name)
{
    // Compared as prefixes, so a full name such as QMX_HTTP_PORT also matches longer names that
    // begin with it.
    static const char *const prefixes[] = {"QMX_HOST_", "QMX_URL_", "QMX_HTTP_SCHEME", "QMX_HTTP_PORT",
                                           "QMX_QUOTE_SOCKET_", "QMX_GAME_SOCKET_", "QMX_PUSH_SOCKET_"};
    for (const char *prefix : prefixes)
        if (name.startsWith(QLatin1String(prefix)))
            return true;
    return false;
}

} // namespace

QStringList ignoredSettings(const QProcessEnvironment &env, const QString &serversIniPath, bool standin)
{
    QStringList lines;
    QStringList names = env.keys();
    // Sorted so that the messages come in a stable order.
    names.sort();
    const QStringList market = {QStringLiteral("QMX_MARKET_OPEN"), QStringLiteral("QMX_MARKET_SEED"),
                                QStringLiteral("QMX_STOCK_LIST")};
    if (standin) {
        const QString why = QStringLiteral("--standin puts every server inside this program");
        if (!serversIniPath.isEmpty() && QFile::exists(serversIniPath)) {
            // Its [openapi] group still counts: it is not about where our servers are.
            const QStringList keys = QSettings(serversIniPath, QSettings::IniFormat).allKeys();
            // allKeys() returns "group/key" names, so a file holding nothing but [openapi]
            // produces no message.
            const bool addresses = std::any_of(keys.begin(), keys.end(), [](const QString &key) {
                return !key.startsWith(QLatin1String("openapi/"));
            });
            if (addresses)
                lines.append(QStringLiteral("the server addresses in %1 ignored: %2").arg(serversIniPath, why));
        }
        for (const QString &name : std::as_const(names))
            if (isServerVariable(name))
                lines.append(QStringLiteral("%1=%2 ignored: %3").arg(name, env.value(name), why));

        bool ok = false;
        const QString seed = env.value(QStringLiteral("QMX_MARKET_SEED"));
        // The comma runs the conversion for its effect on ok and then tests !ok: "12" passes,
        // "abc" is reported. Unset or empty is skipped.
        if (!seed.isEmpty() && (seed.toULongLong(&ok), !ok))
            lines.append(QStringLiteral("QMX_MARKET_SEED=%1 ignored: not a whole number").arg(seed));
        const QString open = env.value(QStringLiteral("QMX_MARKET_OPEN"));
        // Any whole number passes, with or without spaces around it; "yes" is reported.
        if (!open.isEmpty() && (open.trimmed().toInt(&ok), !ok))
            lines.append(QStringLiteral("QMX_MARKET_OPEN=%1 ignored: 1 keeps the market open, 0 follows the "
                                        "trading hours").arg(open));
        const QString list = env.value(QStringLiteral("QMX_STOCK_LIST"));
        if (!list.isEmpty() && !QFile::exists(list))
            lines.append(QStringLiteral("QMX_STOCK_LIST=%1 ignored: no such file").arg(list));
    } else {
        // contains() also catches a variable that is set but empty.
        for (const QString &name : market)
            if (env.contains(name))
                lines.append(QStringLiteral("%1=%2 ignored: the simulated market runs only with --standin")
                                 .arg(name, env.value(name)));
    }
    return lines;
}
