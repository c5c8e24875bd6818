#pragma once

#include "KeptJson.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QMutex>
#include <QString>
#include <QVariantMap>

#include <memory>

class AccountStore;
class ChatStandin;
class SimulatedMarket;
class StandinServer;
struct StockListingEntry;

// The settings side of the stand-in: the feedback board, the verification chat with the secretary
// and the voice assistant's answers.
//
//   "news/newsRecord" "findFeedBackList" (field "time"): {"success":true,"list":[...]}: at most
//       10 feedback items strictly older than "time" ("0" or an empty text: the newest), newest
//       first; each {"id","userId","name","headurl","isVip","content","createTime","fbType","reply"}.
//       The board starts with 30 items of stand-in users, made relative to the current time.
//   "news/newsRecord" "addFeedBack" ("userId", "content", "fbType"): the session user's item goes
//       on top of the board ({"success":true}); without a session or with an empty content
//       {"success":false,"msg":...}.
//   "chat/mychat" "addVipChat" ("userId"): the account's verification chat with the secretary
//       (user "1"), the same topic every time: {"success":true,"ChatMytopic":{"chatTopicId",
//       "createTime","title"}}, "createTime" the time of the account's first request, across
//       restarts too; refused without a session.
//   "QAJsonServlet" (field "str"): {"success":true,"say":...}: a greeting, the simulated price and
//       change of a listed stock named by its short name or its six-digit code, or a fixed answer.
//   "feedback/avatar" ("id"): the drawn avatar of a feedback author.
class FeedbackBoard {
public:
    static constexpr int kPageSize = 10;
    static constexpr int kSeedCount = 30;

    // Seeds the board with items up to a little before `chinaNow` (China's wall time, as the
    // simulated market's clock answers it); authors' avatars are `avatarBase` followed by their id.
    // With a file (the data folder's), the items the users send are kept there and come back among
    // the seeded ones by their times; without one they live in memory only.
    FeedbackBoard(const QDateTime &chinaNow, const QString &avatarBase, const QString &filePath = QString());

    QVariantList page(const QString &time) const;
    // Puts an item on top; its time is `chinaNow` (China's wall time), or a second after the newest
    // item when that is not later.
    void add(const QVariantMap &item, const QDateTime &chinaNow);
    int size() const;

    // A board time: "yyyyMMddHHmmss" in China time, as every stamp the client reads.
    static QString timeText(const QDateTime &time);

    // When the account's verification chat was opened: at its first request (`chinaNow`), the
    // same time ever after; kept in the board's file with the feedback.
    QString verificationChatTime(const QString &userId, const QDateTime &chinaNow);

private:
    void save() const; // with the mutex held

    mutable QMutex m_mutex;
    QVariantList m_items; // newest first
    qint64 m_nextId = 1;
    KeptJson m_kept;
    QVariantList m_sent; // what the users sent, newest first
    QHash<QString, QString> m_verificationChats; // userId -> board time of its verification chat
};

namespace settings_routes {

// The answer of the voice assistant's server to a question.
QString answerQuestion(const QString &question, const SimulatedMarket &market);
// The listed stock a question names (its short name, else its six-digit code); null for none.
const StockListingEntry *stockInQuestion(const QString &question, const SimulatedMarket &market);
// The picture of a feedback author: a round badge in a colour of the id.
QByteArray avatarPng(const QString &id, int size);
// The verification topic's id of an account.
QString verificationTopicId(const QString &userId);

} // namespace settings_routes

// `feedbackPath` keeps the feedback the users send and when their verification chats were opened
// (none: in memory only). With `chats`, an account's verification chat is its chat with the
// secretary there, so the lines it sends are kept with its other chats; without, a topic id of its own.
void installSettingsRoutes(StandinServer &server, std::shared_ptr<AccountStore> accounts,
                           std::shared_ptr<SimulatedMarket> market, const QString &feedbackPath = QString(),
                           std::shared_ptr<ChatStandin> chats = nullptr);
