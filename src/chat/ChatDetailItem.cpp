/*
 * Maps message kinds to the tags that open their content and tells which kinds have a JSON body;
 * ChatJonsParser uses the same tags to recognise and cut them.
 */
#include "chat/ChatDetailItem.h"

QString ChatDetailItem::tagOf(int contentType)
{
    switch (contentType) {
    case Voice:
        return QStringLiteral("[qmx_voice]=");
    case Picture:
        return QStringLiteral("[qmx_img]=");
    case Paper:
        return QStringLiteral("[qmx_paper]=");
    case IndexShare:
        return QStringLiteral("[qmx_indexshare]=");
    case F10Details:
        return QStringLiteral("[qmx_f10details]=");
    case MsgStock:
        return QStringLiteral("[qmx_msgstock]=");
    case News:
        return QStringLiteral("[qmx_news]=");
    default:
        return QString();
    }
}

bool ChatDetailItem::carriesJson(int contentType)
{
    // Decided by exclusion: kind 0 answers true without having a tag of its own.
    return contentType != Voice && contentType != Picture && contentType != Text;
}
