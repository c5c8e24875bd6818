#pragma once

// The records of the team PK: two teams of two friends meet in a game room, each player names one
// stock, and the sums of the players' gains decide the room. Every team PK screen reads these; only
// the reminder counter (StockTeamPKSQLManager) is kept on the phone.
//
// A slot whose user id is empty or "0" is vacant; a player whose stock code is empty has not
// accepted yet. Gains are percentages, 9999 and more meaning "no value yet". Levels run 0 to 4.
#include "core/UserInfo.h"

#include <QMetaType>
#include <QString>

namespace teampk {

inline const QString VoiceTag = QStringLiteral("[qmx_voice]");
// The parameter-cache model of the feature and its keys.
inline const QString Dict = QStringLiteral("StockTeamPKDict");
inline const QString RoomIdKey = QStringLiteral("roomId");
inline const QString NeedRefreshKey = QStringLiteral("bNeedRefresh");
// A gain of this or more has no value yet.
inline constexpr double NoValue = 9999;

} // namespace teampk

// One player's place in a room (the fields t1One, t1OneName, t1OneUrl ... of the reply).
struct VsGameSlot {
    QString userId; // empty or "0": vacant
    QString name;
    QString url;
    QString jc;  // the nominated stock's short name
    QString fdm; // its full code; empty until the player has accepted
    float jrkp = 0;
    float score = 0; // the gain in percent
    int cl = 0;      // level 0 to 4
    int pl = 0;      // points gained in this room
    int isVip = 0;

    bool isVacant() const { return userId.isEmpty() || userId == QLatin1String("0"); }
    bool hasStock() const { return !fdm.isEmpty(); }
};

struct VsGameRoom {
    QString roomId;
    QString createTime; // yyyyMMddHHmmss
    QString createDay;  // yyyyMMdd
    QString closeDay;   // yyyyMMdd
    QString openDay;
    int friends = 0;
    int flag = 0; // -1 expired, 0 preparing, 1 running, 2 ended
    int count = 0;
    QString t1Name;
    VsGameSlot t1One;
    VsGameSlot t1Two;
    QString t2Name;
    VsGameSlot t2One;
    VsGameSlot t2Two;
    // Not in the reply: the reminders the signed-in user sent for this room.
    qint64 remindcount = 0;

    // A team's gain: the sum of its places' gains, where an empty place has no value yet (so a
    // side without players reads like one whose players have not picked).
    static double placeGain(const VsGameSlot &slot) { return slot.isVacant() ? teampk::NoValue : double(slot.score); }
    double team1Sum() const { return placeGain(t1One) + placeGain(t1Two); }
    double team2Sum() const { return placeGain(t2One) + placeGain(t2Two); }
    bool isEnded() const { return flag == 2; }
};

struct VsGameTeam {
    QString teamId;
    QString teamName;
    QString createTime;
    QString userOneId;
    QString userTwoId;
    QString nameOne;
    QString nameTwo;
    QString headurlOne;
    QString headurlTwo;
    int isVipOne = 0;
    int isVipTwo = 0;
    int clOne = 0;
    int clTwo = 0;
    int rank = 0;
    int win = 0;
    int lost = 0;
    float rate = 0;
};

// A player with his standing; userLevel (from "isVip") is his VIP level.
class VsGameUser : public UserInfo {
public:
    qint64 myPoint = 0; // "myPoints"
    float rate = 0;
    int win = 0;
    int lost = 0;
    int cl = 0;
    int rank = 0;
    QString pinyin; // upper-case initials, filled by the team creation screen
};

struct VsGameDes {
    QString title;
    QString des; // "<br/>" already turned into line breaks
    QString createTime;
};

struct VSGameComment {
    QString reviewId;
    QString roomId;
    QString userId;
    QString name;
    QString headUrl;
    qint64 userLevel = 0;
    int cl = 0;
    QString content;
    QString faceString; // the content as label markup
    QString createTime; // yyyyMMddHHmmss
    QString fUrl;       // a voice comment's file
    QString type;       // teampk::VoiceTag for a voice comment
    QString voiceLength;

    bool isVoice() const { return !type.isEmpty() && type == teampk::VoiceTag; }
};

Q_DECLARE_METATYPE(VsGameRoom)
Q_DECLARE_METATYPE(VsGameTeam)
Q_DECLARE_METATYPE(VSGameComment)
