#pragma once

#include <QString>
#include <QVariant>
#include <QVariantMap>

// Model names shared between subsystems. Several hold a text other than their own name; writers and
// readers always use the constant.
inline const QString QuotationStock = QStringLiteral("QuotationStock");
inline const QString IndexStockModel = QStringLiteral("IndexStockModel");
inline const QString ChatDict = QStringLiteral("ChatDict");
inline const QString FriendHomeDict = QStringLiteral("FriendHomeDict");
inline const QString HomeContactDict = QStringLiteral("HomeContactDict");
inline const QString AppMarketDict = QStringLiteral("AppMarketModel");
inline const QString NewspaperDict = QStringLiteral("Newspaper");
inline const QString ZizidoZiduraDic = QStringLiteral("ZizidoZidura");
inline const QString FavoritesDict = QStringLiteral("FavoritesDict");
inline const QString SinaShareDict = QStringLiteral("SinaShareDict");
inline const QString StockTalkDict = QStringLiteral("StockTalkDict");
inline const QString ShowWelcomeImage = QStringLiteral("ShowWelcomeImage");
inline const QString WidgetPageToParam = QStringLiteral("WidgetPageToParam");

// The in-memory store by which screens hand parameters to the screens they open, and which keeps a
// few plain shared values ("myStocks", "isKeyboardJump", "SaveQueryStock"). A value under a model
// name is a dictionary of parameters; a value under a plain key is anything. Nothing is written to
// disk. Main thread only.
//
// Values are QVariants: maps and lists are values, so a dictionary handed in is never changed behind
// its owner's back; records that must be shared are stored as shared pointers.
class QMXCache {
public:
    static QMXCache &shareQMXCache();

    // Stores the value under the key; ignored for an empty key or an invalid value.
    void putCacheValue(const QVariant &value, const QString &key);
    // Invalid for an empty key or when nothing is stored.
    QVariant getCacheValueForKey(const QString &key) const;
    void removeCacheValueForKey(const QString &key);

    QVariant getValueFromModelDictionary(const QString &model, const QString &key) const;
    // Creates the model's dictionary when missing (it stays, even empty, when the value is invalid),
    // then stores the value under the key.
    void putValueToParamDictionary(const QString &model, const QVariant &value, const QString &key);
    // Replaces the model's dictionary.
    void putValueToParamDictionaryModel(const QString &model, const QVariantMap &dictionary);
    void removeParamFromModelDictionary(const QString &model, const QString &key);

    QVariantMap cache() const { return m_cache; }
    void setCache(const QVariantMap &cache) { m_cache = cache; }

private:
    QMXCache() = default;
    QVariantMap m_cache;
};
