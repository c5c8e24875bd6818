#pragma once

// The records of the stock PK: a contest among friends ("kartell" on the wire) in which each player
// names one stock for a period and the server ranks their gains. StockPKIndexItem is one row of the
// contest list; StockPKDetailItem one row of a contest's page or one review. The status table
// below is shared by every screen of the feature.
#include <QMetaType>
#include <QString>

// A contest's state: 0 a challenge not begun (friends may still accept), 1 running, 2 ended.
namespace stockpk {

inline const QString VoiceMarker = QStringLiteral("[qmx_voice]");
inline const QString AllFilter = QStringLiteral("all");

struct StatusInfo {
    QString filter;       // the list's filter word
    QString detailMethod; // the detail operation
    QString banner;       // the detail page's banner picture
    QString label;        // the list's status label
    QString icon;         // the list's status icon
};

// The row of `status`, or nothing (empty texts) outside 0 to 2.
inline StatusInfo statusInfo(int status)
{
    switch (status) {
    case 0:
        return {QStringLiteral("nobegin"), QStringLiteral("intoNoBegin"), QStringLiteral("stock_PK_header_challenge@2x.png"),
                QStringLiteral("挑战书"), QStringLiteral("stock_pk_challenge.png")};
    case 1:
        return {QStringLiteral("fight"), QStringLiteral("intoFight"), QStringLiteral("stock_PK_header_fighting@2x.png"),
                QStringLiteral("PK中"), QStringLiteral("stock_pk_fighting.png")};
    case 2:
        return {QStringLiteral("result"), QStringLiteral("intoResult"), QStringLiteral("stock_PK_header_record@2x.png"),
                QStringLiteral("擂台战绩"), QStringLiteral("stock_pk_record_icon.png")};
    default:
        return {};
    }
}

inline bool isKnownStatus(int status) { return status >= 0 && status <= 2; }

} // namespace stockpk

struct StockPKIndexItem {
    QString desc;
    QString kartellId;
    QString times;
    QString parts;
    int status = 0;
};

struct StockPKDetailItem {
    QString desc;
    QString headurl;
    QString name;
    QString time;
    QString sdesc;
    QString tdesc;
    QString adesc;
    QString alogo;
    QString kartellId;
    bool fight = false;
    QString userId;
    qint64 trads = 0;
    QString fullcode;
    QString winDesc;
    int level = 0;
    qint64 userLevel = 0;
    QString fUrl;
    QString type;
    QString voiceLength;
    double score = 0;

    bool isVoice() const { return type == stockpk::VoiceMarker; }
};

Q_DECLARE_METATYPE(StockPKIndexItem)
Q_DECLARE_METATYPE(StockPKDetailItem)
