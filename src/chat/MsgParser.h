#pragma once

#include "chat/Msg.h"
#include "core/QMXBaseParserJson.h"

#include <optional>

// Reads one message of a server reply into a Msg, and a headline card into a Msg whose rows are
// the card's items. Titles and contents lose the server's "<br/>", "<br>" (turned into line
// breaks) and "&nbsp" (removed); a content's "[语音]" shows as "【语音】". The texts stay plain
// text: nothing here turns them into markup.
class MsgParser : public QMXBaseParserJson {
public:
    // Nothing for input that is not an object.
    std::optional<Msg> parser(const QVariant &json);
    // A headline card: its rows come from the JSON "list" of its (cleaned) content; a content that
    // is not JSON or has no "list" gives no rows.
    std::optional<Msg> parserHeadlines(const QVariant &json);

    // The cleaning of titles and contents.
    static QString cleanText(QString text);
};
