/*
 * Reads and writes the defaults suite that the application shares with its quote widget. The
 * stock-list functions read under one key and leave the suite untouched, while the two record
 * functions set their values first and call synchronize() once at the end.
 */
#include "home/WidgetSuite.h"

#include "platform/UserDefaults.h"

namespace widgetsuite {

QString storedFullcodes(const platform::UserDefaults &suite)
{
    const QVariant value = suite.value(QLatin1String(kUserFullcodes));
    if (!value.isValid())
        return QString();
    if (value.typeId() == QMetaType::QStringList || value.typeId() == QMetaType::QVariantList)
        return value.toStringList().join(QLatin1Char(','));
    return value.toString();
}

bool hasStoredFullcodes(const platform::UserDefaults &suite)
{
    return suite.contains(QLatin1String(kUserFullcodes));
}

bool recordQuoteBase(platform::UserDefaults &suite, const QString &base)
{
    // An empty base answers false and leaves the stored one alone.
    if (base.isEmpty() || suite.string(QLatin1String(kQuoteBase)) == base)
        return false;
    suite.setString(QLatin1String(kQuoteBase), base);
    suite.synchronize();
    return true;
}

void recordQuoteServer(platform::UserDefaults &suite, const QString &base, const AppStart &start)
{
    // An empty base leaves the stored one in place, though the start description below is still
    // replaced.
    if (!base.isEmpty())
        suite.setString(QLatin1String(kQuoteBase), base);
    suite.setString(QLatin1String(kAppProgram), start.program);
    suite.setStringList(QLatin1String(kAppArguments), start.arguments);
    suite.setStringList(QLatin1String(kAppEnvironment), start.environment);
    suite.setBoolean(QLatin1String(kQuoteServedByApp), start.servesQuotes);
    suite.setInteger(QLatin1String(kAppStartedAt), start.startedAt);
    suite.synchronize();
}

} // namespace widgetsuite
