/*
 * Turns a decoded JSON object into a Msg by handing it to the base class with setJson and then
 * reading key after key through its typed readers. A headline card takes a second pass: its
 * content is itself JSON text, and the items of that text's list are parsed the same way into the
 * card's rows.
 */
#include "chat/MsgParser.h"

#include "core/CommonUtil.h"

QString MsgParser::cleanText(QString text)
{
    text.replace(QStringLiteral("<br/>"), QStringLiteral("\n"));
    text.replace(QStringLiteral("<br>"), QStringLiteral("\n"));
    text.remove(QStringLiteral("&nbsp"));
    return text;
}

std::optional<Msg> MsgParser::parser(const QVariant &json)
{
    if (json.typeId() != QMetaType::QVariantMap)
        return std::nullopt;
    // Must come before the readers, which take their values from the object set here. tableId and
    // flag are not read and stay 0.
    setJson(json);
    Msg msg;
    msg.msgLevel = intParser(QStringLiteral("msgLevel"));
    msg.tpType = intParser(QStringLiteral("tpType"));
    msg.userId = stringParser(QStringLiteral("userId"));
    msg.msgId = stringParser(QStringLiteral("msgId"));
    msg.msgType = stringParser(QStringLiteral("msgType"));
    msg.msgTime = stringParser(QStringLiteral("msgTime"));
    msg.headOrLogo = stringParser(QStringLiteral("logo"));
    // "logo" wins when both keys are filled; "headOrLogo" is only the fallback.
    if (msg.headOrLogo.isEmpty())
        msg.headOrLogo = stringParser(QStringLiteral("headOrLogo"));
    msg.title = cleanText(stringParser(QStringLiteral("title")));
    msg.content = cleanText(stringParser(QStringLiteral("content")));
    msg.content.replace(QStringLiteral("[语音]"), QStringLiteral("【语音】"));
    msg.params = stringParser(QStringLiteral("params"));
    msg.view = stringParser(QStringLiteral("pview"));
    msg.fromUid = stringParser(QStringLiteral("fromUid"));
    msg.userLevel = longParser(QStringLiteral("isVip"));
    return msg;
}

std::optional<Msg> MsgParser::parserHeadlines(const QVariant &json)
{
    std::optional<Msg> card = parser(json);
    if (!card)
        return std::nullopt;
    const QVariantList list = arrayParser(CommonUtil::jsonValue(card->content), QStringLiteral("list"));
    for (const QVariant &item : list) {
        // A fresh parser per item leaves this one's object in place. Items that are not objects
        // are skipped without ending the loop.
        if (std::optional<Msg> row = MsgParser().parser(item))
            card->newsPagerArray.append(*row);
    }
    return card;
}
