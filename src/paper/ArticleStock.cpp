/*
 * Turns one stock element of a parsed server reply into a record, taking two texts by key and
 * keeping the element itself beside them as JSON text.
 */
#include "paper/ArticleStock.h"

#include "core/QMXBaseParserJson.h"

#include <QJsonDocument>
#include <QJsonObject>

ArticleStock ArticleStock::fromElement(const QVariant &element)
{
    ArticleStock stock;
    stock.fdm = QMXBaseParserJson::stringParser(element, QStringLiteral("fdm"));
    stock.jc = QMXBaseParserJson::stringParser(element, QStringLiteral("jc"));
    if (element.metaType().id() == QMetaType::QVariantMap)
        stock.json = QString::fromUtf8(
            QJsonDocument(QJsonObject::fromVariantMap(element.toMap())).toJson(QJsonDocument::Compact));
    return stock;
}
