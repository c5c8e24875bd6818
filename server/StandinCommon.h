#pragma once

// Small pieces that many of the stand-in's servers write alike: the answers of refused
// operations, JSON nested as text, the weekdays, a weekly notice's time and the voice marker of comments.
#include "StandinRequest.h"

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <QJsonObject>
#include <QString>
#include <QVariantMap>

#include <cstddef>

// A refused operation's answer, {"success": false, "msg": message}, as most operations write it.
QVariantMap refusalMsg(const QString &message);
// The same for the operations that name the text "message" or "errmsg".
QVariantMap refusalMessage(const QString &message);
QVariantMap refusalErrmsg(const QString &message);
// A refusal as a reply: {"success": false}, with "msg" when there is a message.
StandinReply refusalReply(const QString &message = QString());

// A map as compact JSON text, for the fields whose value is JSON written into a string ("params",
// "content").
QString compactJson(const QVariantMap &map);

// The entries of an array, as an int.
template <class T, std::size_t N>
constexpr int countOf(const T (&)[N])
{
    return int(N);
}

// Monday to Friday (holidays are not kept).
inline bool isWeekday(const QDate &d)
{
    return d.dayOfWeek() <= 5;
}

// What opens a voice comment's text: "[qmx_voice]=<address>,<seconds>".
// The latest Monday at `time` (China time) that is not after `chinaNow`: when a weekly notice of
// the stand-in was posted, never ahead of the present.
QDateTime latestMondayAt(const QDateTime &chinaNow, const QTime &time);

inline const QString kVoiceMarker = QStringLiteral("[qmx_voice]=");
