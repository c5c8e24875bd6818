#pragma once

// Reads the replies of the hot-spot news operations into records. It never fails: a missing key
// reads as the empty text or 0, numbers and flags may arrive as texts, and it does not judge
// "success" (callers do).
//
// Lists ("articleList", "commentList", "stockList"): a null list answers std::nullopt, which
// callers take as "none"; a missing key, a reply that is no object or a value that is no list
// answer an empty list. Elements that are not objects are skipped. Order is the reply's.
//
//     HotspotJsonParser parser;
//     const auto articles = parser.parserArticleList(reply).value_or(QList<HotspotArticle>{});
#include "news/HotspotArticle.h"
#include "news/HotspotComment.h"
#include "paper/ArticleStock.h"

#include "core/QMXBaseParserJson.h"

#include <QList>
#include <QVariant>

#include <optional>

class HotspotJsonParser : public QMXBaseParserJson {
public:
    static inline const QString PictureMarker = QStringLiteral("[qmx_img]");

    // One element; std::nullopt for an element that is no object (a null one included).
    std::optional<HotspotArticle> parserHotspotArticle(const QVariant &element) const;
    std::optional<HotspotComment> parserHotspotComment(const QVariant &element) const;
    ArticleStock parserHotspotArticleStock(const QVariant &element) const;

    // The lists of a whole reply.
    std::optional<QList<HotspotArticle>> parserArticleList(const QVariant &reply) const;
    std::optional<QList<HotspotComment>> parserCommentList(const QVariant &reply) const;
    std::optional<QList<ArticleStock>> parserArticleStockList(const QVariant &reply) const;

    // `text` without `marker` and the one character after it, at the marker's first occurrence;
    // unchanged without the marker.
    static QString removeMarker(const QString &text, const QString &marker);

private:
    // The elements of reply[key]: nullopt for null, empty for missing / not a list / no object.
    static std::optional<QVariantList> listOf(const QVariant &reply, const QString &key);
};
