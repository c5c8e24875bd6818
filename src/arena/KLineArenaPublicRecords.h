#pragma once

#include "core/UserInfo.h"

#include <QString>
#include <QVariantMap>
#include <QtGlobal>

#include <optional>

// The public arena's records, read from the game server's HTTP replies and game-socket events by
// KLineArenaPublicParser. They keep the server's names; records that show a user take "isVip" as
// their user level.

// A player of a live match (event 13) or of a recorded one (the replay's fields).
class KLineArenaPublicUser : public UserInfo {
public:
    qint64 sex = 0;    // chooses the voice of the player's spoken lines
    qint64 winNum = 0; // wins in the session
    // Replay only.
    QString startTime; // yyyyMMdd
    QString endTime;   // yyyyMMdd: the replay loads 60 daily bars up to it
    QString recordId;
    // The player's operation record: bar date -> {"b1s2", "type", "score"}; none when the server
    // sent an empty text or no JSON object.
    std::optional<QVariantMap> oppDesc;
    QString fdm;
    QString gameRoomName;
    QString jc;
};

// A ranked player of a session.
class KLineArenaPublicRank : public UserInfo {
public:
    qint64 rankNum = 0; // 0 or less: not ranked
    qint64 winNum = 0;
    QString createTime; // yyyyMMddHHmmss of the player's last match
    QString failName;   // that match's opponent
    qint64 wins = 0;    // that match: 1 won, 0 lost, other a draw
    qint64 recordId = 0;
};

// A session of the public arena.
class KLineArenaPublicSes {
public:
    virtual ~KLineArenaPublicSes() = default;
    qint64 ses = 0;
    QString startTime; // yyyyMMdd
    QString endTime;   // yyyyMMdd
    qint64 openTime = 0;  // playing from openTime o'clock ...
    qint64 closeTime = 0; // ... to 59 minutes past closeTime
    QString captcha;      // the entry code; empty or "0" for none
    QString partners;     // where a user finds the entry code
    QString sesTitle;
    QString sesContent;   // line breaks where the server wrote "<br/>"
    QString sesName;
    bool isShowSes = false; // set by the public home once the notice was shown
};

// A session in the sessions list: only ses, startTime and endTime are filled.
class KLinearenaPublicSesSub : public KLineArenaPublicSes {
public:
    bool bSelected = false;
};

// A notice.
class KLineArenaPublicPlacard {
public:
    QString ptitle;
    QString pcontent; // line breaks where the server wrote "<br/>"
    qint64 ptype = 0; // 0 news, other values an announcement
    QString createTime;
    double titleHeight = 0; // the row height the public home caches
};

// A post of the discussion board.
class KLinearenaPublicDiscuss : public UserInfo {
public:
    qint64 discussId = 0;
    QString content;
    QString createTime; // yyyyMMddHHmmss
};
