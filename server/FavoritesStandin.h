#pragma once

#include "KeptJson.h"

#include <QHash>
#include <QList>
#include <QString>

#include <memory>

class AccountStore;
class CommunityStore;
class HotspotStandin;
class NewspaperStandin;
class StandinServer;

// The stand-in's favourites server ("favorites" servlet): one store of records per account.
// "getMyFavorites" lists the types the user has records of (with a name and an icon the stand-in
// draws at "favorites/logo.do?ftype=N"), "getMyFavoritesRecordList" pages one type's records
// newest first, ten at a time, older than the cursor (recordId, time), "isFavor" checks a key,
// "addMyFavoritesRecord" adds one (answering its "recordId") and "deleteRecords" deletes the
// user's own records among the given ids.
//
// Community posts (ftype 2) are not kept here: they are the community board's favourites
// (CommunityStore, listed by its "getFavorSquare"), which "getMyFavorites" lists as a type when the
// user has some, "addMyFavoritesRecord" adds (fkey: the post's squareId; answering the favorId as
// "recordId") and "deleteRecords" removes by favorId. Without a board, ftype 2 is refused.
//
// The first demo account starts with newspaper and headline favourites from the last weeks, each
// an article the newspapers and the hot-spot news serve (the articles of its papers that stay from
// day to day, and hot-spot articles), keyed as the article screens key them; the other accounts
// start empty. Every operation wants a signed-in session.
//
// With a file named, the records (the seeded ones once made, and every add and delete) are kept in
// it, so they survive a restart; without, they are kept in memory only.
class FavoritesStandin {
public:
    struct Record {
        qint64 recordId = 0;
        QString createTime; // "yyyyMMddHHmmss"
        QString fkey;
        QString ftype;
        QString userId;
        QString params;
    };

    explicit FavoritesStandin(std::shared_ptr<AccountStore> accounts, const QString &filePath = QString());

    // The user's records, newest first (seeded on first use for the demo account).
    QList<Record> &recordsOf(const QString &userId);
    qint64 nextRecordId() { return ++m_lastRecordId; }
    // Writes the records to the file, when there is one (after every change).
    void save() const;
    // The board whose post favourites are ftype 2.
    void setCommunity(std::shared_ptr<CommunityStore> community) { m_community = std::move(community); }
    CommunityStore *community() const { return m_community.get(); }
    // The articles the demo account's seeded favourites name (set before the first request; without
    // them that kind is not seeded).
    void setNewspapers(std::shared_ptr<NewspaperStandin> newspapers) { m_newspapers = std::move(newspapers); }
    void setHotspot(std::shared_ptr<HotspotStandin> hotspot) { m_hotspot = std::move(hotspot); }

private:
    void seedDemo(const QString &userId, QList<Record> &records);
    void load();

    std::shared_ptr<AccountStore> m_accounts;
    std::shared_ptr<CommunityStore> m_community;
    std::shared_ptr<NewspaperStandin> m_newspapers;
    std::shared_ptr<HotspotStandin> m_hotspot;
    KeptJson m_kept;
    QHash<QString, QList<Record>> m_records;
    qint64 m_lastRecordId = 5000;
};

// `filePath`: where the records are kept (none: in memory only).
std::shared_ptr<FavoritesStandin> installFavoritesStandin(StandinServer &server, std::shared_ptr<AccountStore> accounts,
                                                          const QString &filePath = QString());
