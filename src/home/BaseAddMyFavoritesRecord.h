#pragma once

#include "core/QMXBaseObj.h"

#include <QString>
#include <QVariantMap>

#include <functional>

// What a screen that uses the favourites service wants to hear. Every member is optional: the
// service calls only those that are set.
struct BaseAddMyFavoritesRecordDelegate {
    std::function<void()> showHUDProgress;
    std::function<void()> dismissHUDProgress;
    std::function<void(const QString &)> showToastCenterString;
    // Sent with true at the start of every reply or failure, so the caller can send its next one.
    std::function<void(bool)> setCanRequestData;
    std::function<void(const QVariantMap &)> isFavorites;
    std::function<void(const QVariantMap &)> addFavoritesSuccess;
    std::function<void(const QVariantMap &)> deleteFavoritesSuccess;
};

// The favourites service of one article screen: checks whether an item is a favourite, adds it
// and deletes records. The check keeps the item's key (`fkey`, the ftype digit and the item's
// ids, shared with the server and other clients) for the add that follows. Adds and deletes are
// sent for the user signed in when they are asked for; with nobody signed in nothing is sent.
// Freed with its screen, it cancels what is outstanding and calls nothing more.
class BaseAddMyFavoritesRecord : public QMXBaseObj {
    Q_OBJECT
public:
    explicit BaseAddMyFavoritesRecord(QObject *parent = nullptr);

    // The delegate is copied; a screen sets callables that capture itself.
    void setDelegate(BaseAddMyFavoritesRecordDelegate delegate) { m_delegate = std::move(delegate); }
    QString userId() const { return m_userId; }
    QString fkey() const { return m_fkey; }

    void reqIsAlreadyFavorites(const QString &userId, const QString &fkey);
    void reqAddMyFavoritesRecord(const QString &ftype, const QString &params);
    void reqDeleteMyFavoritesRecord(const QString &ftype, const QString &recordsIds);

private:
    void canRequest();
    void hud(bool shown);
    void toast(const QString &text);
    void changeFinished(const QVariant &reply, bool add);
    void changeFailed();
    static QString signedInUser();

    BaseAddMyFavoritesRecordDelegate m_delegate;
    QString m_userId;
    QString m_fkey;
};
