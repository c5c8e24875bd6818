#pragma once

#include "KeptJson.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QMutex>
#include <QString>
#include <QVariantMap>

#include <memory>

class AccountStore;
class SimulatedMarket;
class StandinServer;
struct StandinRequest;

// The market event calendar of the stand-in ("component/timeline"), made from the simulated
// market's stock list over a year around today (China time): 0 to 3 events on each trading day, of
// the four types (macro data, plate news, listed stocks' dividends and unlockings, annual
// reports), "happenedDate" "yyyyMMdd" and "happenedTime" "yyyyMMddHHmmss"; some events have no
// article ("articleId" 0 or ""). Today's first event always has one, under kTodaysArticleId.
//   "getTimeline" ("type", "happenedTime", "order", "dir"): without a cursor the events from ten
//       trading days before today to ten after; with "dir" "previous" the 15 events strictly before
//       the cursor, with "next" the 15 strictly after; ascending, of the type ("" all), with "now".
//   "searchTimeline" ("type", "happenedTime" "yyyyMM"): that month's events, with "now".
//   "getArticle" ("articleId"): "article" (its content names 0 to 3 listed stocks) and the
//       top-level "stockList"; "success" false for an unknown id.
//   "getComment" ("updateTime", "commentId", "articleId"): newest first, 10 older than the cursor
//       pair ("99999999999999" for the newest).
//   "addComment" ("articleId", "content", "updateTime", "commentId"): "success" and the comments
//       newer than the sent cursor, oldest first (the client inserts each at the top).
//   "delComment" ("commentId"): the asker's own comment only.
// Comments are public, kept for every account; a session is needed to write. With a file (the data
// folder's), what the accounts write is kept there across a restart; without one, in memory only.
class ScheduleStandin {
public:
    static constexpr int kPageSize = 15;
    static constexpr int kCommentPage = 10;
    // The article of today's first event, on any day.
    static constexpr int kTodaysArticleId = 50000;

    ScheduleStandin(std::shared_ptr<SimulatedMarket> market, std::shared_ptr<AccountStore> accounts,
                    const QString &filePath = QString());

    struct Event {
        QString articleId;
        QString title, content, type;
        QDateTime time;
        QStringList stocks; // fdm of the stocks the article names
    };
    // Every event, ascending.
    const QList<Event> &events();
    QVariantMap answer(const QString &operation, const StandinRequest &request);

private:
    struct Comment {
        QString id, articleId, userId, content;
        QDateTime time;
    };
    QVariantMap eventObject(const Event &e) const;
    QVariantMap commentObject(const Comment &c, quint16 port) const;
    QList<Comment> &commentsOf(const QString &articleId);
    const Event *event(const QString &articleId);
    void load();
    void save() const;

    std::shared_ptr<SimulatedMarket> m_market;
    std::shared_ptr<AccountStore> m_accounts;
    QList<Event> m_events;
    QDate m_madeFor;
    QMutex m_mutex;
    QHash<QString, QList<Comment>> m_comments; // article -> comments, oldest first
    qint64 m_nextCommentId = 800001;
    KeptJson m_kept;
    QList<Comment> m_written; // what the accounts wrote, oldest first
};

std::shared_ptr<ScheduleStandin> installScheduleStandin(StandinServer &server, std::shared_ptr<SimulatedMarket> market,
                                                        std::shared_ptr<AccountStore> accounts,
                                                        const QString &filePath = QString());
