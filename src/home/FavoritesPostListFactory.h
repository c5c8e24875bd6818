#pragma once

#include <QRect>
#include <QString>
#include <QVariant>
#include <QWidget>

#include <memory>
#include <utility>

// The community favourites screen of this library shows a list of favourite posts that the
// community library draws (the post cards, their paging and the saved copy live there, above this
// library). The screen asks the installed factory for the list and speaks to it only through
// FavoritesPostList; the community library installs its factory at start-up. Without one the list
// is an empty view and the calls do nothing.
//
// When the user confirms deleting a row the list posts zizidozidura::DeleteRowName with the post
// under DeleteRowItem (core/ZizidoZiduraKeys.h). That post is opaque here: favorId() reads its
// favourite record's id, and removeDeleteObject() drops it from the list once the server agreed.
//
// Everything lives in this header, so that the library installing a factory links none of this
// library's screens.
class FavoritesPostList {
public:
    virtual ~FavoritesPostList() = default;
    // The list itself, placed by the screen (and owning this object).
    virtual QWidget *view() = 0;
    // Whose favourites are listed; set before setIsUseDB (the saved copy is kept per user).
    virtual void setUserId(const QString &userId) = 0;
    // YES shows the saved copy of the user's own favourites at once; NO starts empty.
    virtual void setIsUseDB(bool use) = 0;
    // The table's delete mode.
    virtual void setIsEdit(bool edit) = 0;
    virtual void setCanScrollToTop(bool can) = 0;
    // The screen appeared (the first time the list loads from the server).
    virtual void viewDidAppear() = 0;
    // The favourite id of a post handed over under DeleteRowItem; empty when it holds no post.
    virtual QString favorId(const QVariant &post) const = 0;
    // Drops that post from the list (its favourite gone); an item that holds no post does nothing.
    virtual void removeDeleteObject(const QVariant &post) = 0;
};

class FavoritesPostListFactory {
public:
    virtual ~FavoritesPostListFactory() = default;

    // The installed factory, null while none is.
    static FavoritesPostListFactory *shared() { return installed().get(); }
    // Installs a factory (null removes it); answers the one it replaces, so a test can put it back.
    static std::unique_ptr<FavoritesPostListFactory> setShared(std::unique_ptr<FavoritesPostListFactory> factory)
    {
        std::swap(installed(), factory);
        return factory;
    }
    // A list of `frame` inside `parent` from the installed factory, or an empty list without one.
    static FavoritesPostList *makeFavoritesList(const QRect &frame, QWidget *parent);

    virtual FavoritesPostList *makeList(const QRect &frame, QWidget *parent) = 0;

private:
    static std::unique_ptr<FavoritesPostListFactory> &installed()
    {
        static std::unique_ptr<FavoritesPostListFactory> factory;
        return factory;
    }
};

// What the screen shows while no community is installed: nothing, and no post to delete.
class EmptyFavoritesPostList : public QWidget, public FavoritesPostList {
public:
    EmptyFavoritesPostList(const QRect &frame, QWidget *parent) : QWidget(parent) { setGeometry(frame); }
    QWidget *view() override { return this; }
    void setUserId(const QString &) override {}
    void setIsUseDB(bool) override {}
    void setIsEdit(bool) override {}
    void setCanScrollToTop(bool) override {}
    void viewDidAppear() override {}
    QString favorId(const QVariant &) const override { return {}; }
    void removeDeleteObject(const QVariant &) override {}
};

inline FavoritesPostList *FavoritesPostListFactory::makeFavoritesList(const QRect &frame, QWidget *parent)
{
    if (FavoritesPostListFactory *factory = shared())
        if (FavoritesPostList *list = factory->makeList(frame, parent))
            return list;
    return new EmptyFavoritesPostList(frame, parent);
}
