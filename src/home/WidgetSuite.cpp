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
    if (base.isEmpty() || suite.string(QLatin1String(kQuoteBase)) == base)
        return false;
    suite.setString(QLatin1String(kQuoteBase), base);
    suite.synchronize();
    return true;
}

} // namespace widgetsuite
