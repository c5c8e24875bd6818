/*
 * Turns one post object of a reply into a record and builds the markup for its text. Both public
 * overloads go through parse, which hands the object to the base parser and then reads it field by
 * field; one overload adds the reply object, the other the display markup. The current object is
 * state of the parser, so each parse must set it before the first read.
 */
#include "stock/ZizidoZiduraPlazaRecordParser.h"

#include "core/CommonUtil.h"
#include "stock/StockScreenColors.h"
#include "text/QMXNewFaceString.h"

#include <QColor>

namespace {
constexpr int kTextSize = 15;
}

QString ZizidoZiduraPlazaRecordParser::quoteCleaned(const QString &text)
{
    // Replacing works in place, so it runs on a copy: "it's" becomes "it“s".
    QString cleaned = text;
    return cleaned.replace(QLatin1Char('\''), QStringLiteral("“"));
}

QString ZizidoZiduraPlazaRecordParser::displayMarkup(const QString &say, const QString &textColor)
{
    const QColor colour = QColor::fromString(textColor);
    // The markup gets the colour as "#rrggbb": "white" becomes "#ffffff", and a text that names no
    // colour gives black.
    const QString hex = colour.isValid() ? colour.name() : QStringLiteral("#000000");
    const QString link = stockcolors::communityLink.name();
    return QMXNewFaceString::spliceAllStringForHtmlWithString(say, kTextSize, QSizeF(kTextSize + 6, kTextSize + 6),
                                                              QPointF(2, 4), hex, kTextSize, link, true, kTextSize,
                                                              link, true, kTextSize, link);
}

ZizidoZiduraPlazaRecord ZizidoZiduraPlazaRecordParser::parserPlazaLandlord(const QVariant &object, bool)
{
    ZizidoZiduraPlazaRecord record = parse(object);
    // Kept as received, so quotes in jsonDic are not replaced as they are in say and content.
    record.jsonDic = object.toMap();
    return record;
}

ZizidoZiduraPlazaRecord ZizidoZiduraPlazaRecordParser::parserPlazaLandlord(const QVariant &object,
                                                                          const QString &textColor, bool, bool)
{
    ZizidoZiduraPlazaRecord record = parse(object);
    record.displayMarkup = displayMarkup(record.say, textColor);
    return record;
}

ZizidoZiduraPlazaRecord ZizidoZiduraPlazaRecordParser::parse(const QVariant &object)
{
    // The one-argument getters below read from this object; without this call they would read the
    // previous post.
    setJson(object);
    ZizidoZiduraPlazaRecord record;
    record.squareId = longlongParser(QStringLiteral("squareId"));
    record.headUrl = stringParser(QStringLiteral("headurl"));
    record.isGood = boolParser(QStringLiteral("isGood"));
    record.favorId = stringParser(QStringLiteral("favorId"));
    record.userLevel = longlongParser(QStringLiteral("isVip"));
    record.plazaIndexType = 1;
    record.type = stringParser(QStringLiteral("type"));
    record.floor = 1;
    record.say = quoteCleaned(stringParser(QStringLiteral("say")));
    record.content = quoteCleaned(stringParser(QStringLiteral("content")));
    // The raw content, quotes untouched. For a shared item whose content decodes to a non-empty
    // object, the item's params replace it further down.
    record.shareParam = stringParser(QStringLiteral("content"));
    record.createTime = stringParser(QStringLiteral("createTime"));
    record.favoriteTime = stringParser(QStringLiteral("favorTime"));
    record.updateTime = stringParser(QStringLiteral("updateTime"));
    record.userId = longlongParser(QStringLiteral("userId"));
    record.userName = stringParser(QStringLiteral("userName"));
    record.followNum = intParser(QStringLiteral("followNum"));
    record.goodNum = intParser(QStringLiteral("goodNum"));
    record.goodNames = stringParser(QStringLiteral("goodNames"));

    // A share or picture post may come without words; it gets a stock text so its card is not
    // blank. A text post keeps its empty say.
    if (record.type == QLatin1String("share") && record.say.isEmpty())
        record.say = QStringLiteral("转发");
    if (record.type == QLatin1String("img") && record.say.isEmpty())
        record.say = QStringLiteral("分享图片");

    const auto contentObject = [&record]() -> QVariantMap {
        // Content of up to 8 characters, such as "{}", is taken as carrying nothing and is not
        // decoded. Longer content that is not a JSON object also gives an empty map, so the
        // callers need no error path.
        if (record.content.size() <= 8)
            return {};
        const QVariant decoded = CommonUtil::jsonValue(record.content);
        return decoded.metaType().id() == QMetaType::QVariantMap ? decoded.toMap() : QVariantMap();
    };
    const auto texts = [](const QVariant &list) {
        QStringList out;
        for (const QVariant &item : list.toList())
            if (item.metaType().id() == QMetaType::QString)
                out << item.toString();
        return out;
    };
    if (record.type == QLatin1String("text")) {
        record.typeIndex = 1;
    } else if (record.type == QLatin1String("img")) {
        record.typeIndex = 2;
        const QVariantMap pictures = contentObject();
        const QStringList small = texts(pictures.value(QStringLiteral("min")));
        // Small and large pictures are read independently, but the picture view depends on the
        // small ones alone.
        if (!small.isEmpty()) {
            record.imageMinUrlArray = small;
            record.isShowPictureView = true;
        }
        const QStringList large = texts(pictures.value(QStringLiteral("max")));
        if (!large.isEmpty())
            record.imageMaxUrlArray = large;
    } else if (record.type == QLatin1String("share")) {
        record.typeIndex = 3;
        const QVariantMap shared = contentObject();
        // When nothing could be decoded, the share fields stay empty and shareParam keeps the raw
        // content.
        if (!shared.isEmpty()) {
            record.shareIcon = stringParser(shared, QStringLiteral("headOrLogo"));
            record.shareTitle = stringParser(shared, QStringLiteral("title"));
            record.shareContent = stringParser(shared, QStringLiteral("content")).remove(QStringLiteral("&nbsp"));
            record.shareParam = CommonUtil::jsonToString(shared.value(QStringLiteral("params")));
            record.pview = stringParser(shared, QStringLiteral("pview"));
        }
    }
    return record;
}
