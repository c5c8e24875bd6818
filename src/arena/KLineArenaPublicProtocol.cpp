/*
 * Builds the text the game room sends over the arena socket: request lines that start with an
 * event code, and small JSON messages for the opponent. A peer message takes two steps:
 * scoreMessage, phraseMessage or firstTradeMessage builds the JSON, and peerMessageRequest wraps
 * it as the `say` field. operationRecord likewise produces the text for the `oppDesc` field of
 * scoreRequest. The functions keep no state between calls.
 */
#include "arena/KLineArenaPublicProtocol.h"

#include "arena/KlineArenaPlay.h"

namespace klinearena_public {

namespace {

// `number` goes in without quotes, so it must already be a valid JSON number. Passing the three
// values in one arg() call keeps a "%1" inside one of them from being replaced.
QString peerMessage(const QString &prefix, const QString &userId, const QString &number)
{
    return QStringLiteral("{\"%1%2\":%3}").arg(prefix, userId, number);
}

} // namespace

QString loginRequest(const QString &userId)
{
    return QStringLiteral("/?event=%1&userId=%2&t=i&v=%3").arg(KA_PUBLIC_LOG_IN, userId, ClientVersion);
}

QString beginRandomRequest(const QString &userId)
{
    return QStringLiteral("/?event=%1&userId=%2").arg(KA_PUBLIC_BEGIN_RANDOM11_GAME, userId);
}

QString cancelRandomRequest(const QString &userId)
{
    return QStringLiteral("/?event=%1&userId=%2").arg(KA_PUBLIC_CANCEL_RANDOM11_GAME, userId);
}

QString confirmMatchRequest(const QString &userId, const QString &gameRoomId)
{
    return QStringLiteral("/?event=%1&userId=%2&gameRoomId=%3").arg(KA_PUBLIC_OK_RANDOM11_GAME, userId, gameRoomId);
}

QString resetBeginRequest(const QString &userId, const QString &gameRoomId, int index)
{
    return QStringLiteral("/?event=%1&userId=%2&gameRoomId=%3&index=%4")
        .arg(KA_PUBLIC_RESET_BEGIN_RANDOM11_GAME, userId, gameRoomId, QString::number(index));
}

QString peerMessageRequest(const QString &userId, const QString &gameRoomId, const QString &say)
{
    return QStringLiteral("/?event=%1&userId=%2&gameRoomId=%3&say=%4")
        .arg(KA_PUBLIC_SEND_KLINEDATA_RANDOM11_GAME, userId, gameRoomId, say);
}

// The second group counts its placeholders from %1 again because it is a format of its own; the
// two results are joined into one line. The score is rounded, so 3.14159 is sent as 3.14.
QString scoreRequest(const QString &userId, const QString &gameRoomId, qint64 ses, const QString &oppDesc,
                     double score, const QString &jc, const QString &fdm, const QString &startTime,
                     const QString &endTime)
{
    // One multi-argument arg() per group: a value holding "%1" must stay as it is.
    return QStringLiteral("/?event=%1&userId=%2&gameRoomId=%3&ses=%4&oppDesc=%5&score=%6")
               .arg(KA_PUBLIC_SEND_KLINE_SCORE, userId, gameRoomId, QString::number(ses), oppDesc,
                    QString::asprintf("%.2f", score))
        + QStringLiteral("&jc=%1&fdm=%2&startTime=%3&endTime=%4").arg(jc, fdm, startTime, endTime);
}

QString scoreMessage(const QString &userId, double score)
{
    return peerMessage(KA_public_SocketUserSore, userId, QString::asprintf("%.2f", score));
}

QString phraseMessage(const QString &userId, qint64 phrase)
{
    return peerMessage(KA_public_SocketUserSay, userId, QString::number(phrase));
}

QString firstTradeMessage(const QString &userId)
{
    return peerMessage(KA_public_SocketUserFirstBS, userId, QStringLiteral("1"));
}

QString operationRecord(const QList<KLine> &bars)
{
    // The friends' arena writes the same record with faces; the live room has none.
    KlineArenaPlay::Options options;
    // Set before `play` is built, since the constructor takes the options; the bars follow before
    // the record is written, because it is made from them.
    options.recordFaces = false;
    KlineArenaPlay play(options);
    play.bars() = bars;
    return play.createGameResultString();
}

} // namespace klinearena_public
