#pragma once

#include "market/KLine.h"

#include <QList>
#include <QString>

// The events of the live public arena's game socket and the request lines the game room sends.
//
// Each event constant's text is its decimal code, which is what goes over the wire both ways. A
// request is "/?event=<code>" and its fields in a fixed order, values inserted exactly as they
// are (the server reads them unencoded; JSON keeps its braces and quotes). The socket refuses a
// line whose values hold a line break.

inline const QString KA_PUBLIC_LOG_IN = QStringLiteral("8");
inline const QString KA_PUBLIC_BEGIN_RANDOM11_GAME = QStringLiteral("11");
inline const QString KA_PUBLIC_CANCEL_RANDOM11_GAME = QStringLiteral("12");
inline const QString KA_PUBLIC_GETDATA_RANDOM11_GAME = QStringLiteral("13");
inline const QString KA_PUBLIC_OK_RANDOM11_GAME = QStringLiteral("14");
inline const QString KA_PUBLIC_RESET_BEGIN_RANDOM11_GAME = QStringLiteral("15");
inline const QString KA_PUBLIC_SEND_KLINEDATA_RANDOM11_GAME = QStringLiteral("16");
inline const QString KA_PUBLIC_GET_GAME_DATA = QStringLiteral("17");
inline const QString KA_PUBLIC_PUSH_KLINEDATA_COMPLETE_RANDOM11_GAME = QStringLiteral("18");
inline const QString KA_PUBLIC_SEND_KLINE_SCORE = QStringLiteral("19");

// Key prefixes of the peer messages and the result; the key is the prefix followed directly by the
// user id it concerns ("user_score1024").
inline const QString KA_public_SocketUserSore = QStringLiteral("user_score");
inline const QString KA_public_SocketUserSay = QStringLiteral("user_say");
inline const QString KA_public_SocketUserFirstBS = QStringLiteral("user_voice");
inline const QString KA_public_SocketUserDif = QStringLiteral("user_dif");

namespace klinearena_public {

// The version the login announces.
inline const QString ClientVersion = QStringLiteral("21");

// Request lines, one per format.
QString loginRequest(const QString &userId);                   // 8
QString beginRandomRequest(const QString &userId);             // 11
QString cancelRandomRequest(const QString &userId);            // 12
QString confirmMatchRequest(const QString &userId, const QString &gameRoomId); // 14
// `index`: the bars played minus one (-1 before the first).
QString resetBeginRequest(const QString &userId, const QString &gameRoomId, int index); // 15
QString peerMessageRequest(const QString &userId, const QString &gameRoomId, const QString &say); // 16
// The final score; `jc`, `fdm`, `startTime` and `endTime` as event 18 sent them.
QString scoreRequest(const QString &userId, const QString &gameRoomId, qint64 ses, const QString &oppDesc,
                     double score, const QString &jc, const QString &fdm, const QString &startTime,
                     const QString &endTime); // 19

// Peer messages (the "say" of event 16): one-member JSON objects keyed by prefix and sender.
QString scoreMessage(const QString &userId, double score);        // {"user_score<id>":1.50}
QString phraseMessage(const QString &userId, qint64 phrase);       // {"user_say<id>":3}
QString firstTradeMessage(const QString &userId);                  // {"user_voice<id>":1}

// The operation record sent with the final score: one member per bar, keyed by its yyyyMMdd date,
// holding "b1s2", "type" and "score" ("%.2f" text).
QString operationRecord(const QList<KLine> &bars);

} // namespace klinearena_public
