/*
 * Lets lower libraries create community widgets they cannot name: two small factories are handed
 * to shared slots, and callers reach the widgets through abstract interfaces. The favourites list
 * is adapted by a class that is both the widget and the interface, with posts unpacked from
 * QVariants on the way in.
 */
#include "community/CommunityServices.h"

#include "community/FavoritesZizidoZiduraView.h"
#include "community/StockBarNewPage.h"
#include "home/FavoritesPostListFactory.h"
#include "stock/StockForumPageFactory.h"

namespace {

class StockBarPageFactory : public StockForumPageFactory {
public:
    StockForumPage *makePage(const QRect &frame) override { return new StockBarNewPage(frame); }
};

// The favourites list as the home library's community favourites screen sees it: the posts travel
// there as QVariants holding a ZizidoZiduraPlazaRecord.
class FavoritesPostListView : public FavoritesZizidoZiduraView, public FavoritesPostList {
public:
    using FavoritesZizidoZiduraView::FavoritesZizidoZiduraView;
    using FavoritesZizidoZiduraView::removeDeleteObject;

    QWidget *view() override { return this; }
    // The qualified name matters in these forwarders: an unqualified call would land on this same
    // override and recurse without end.
    void setUserId(const QString &userId) override { FavoritesZizidoZiduraView::setUserId(userId); }
    void setIsUseDB(bool use) override { FavoritesZizidoZiduraView::setIsUseDB(use); }
    void setIsEdit(bool edit) override { FavoritesZizidoZiduraView::setIsEdit(edit); }
    void setCanScrollToTop(bool can) override { FavoritesZizidoZiduraView::setCanScrollToTop(can); }
    void viewDidAppear() override { FavoritesZizidoZiduraView::viewDidAppear(); }
    QString favorId(const QVariant &post) const override
    {
        // A variant of another type gives an empty id instead of a default-built record's value.
        return post.canConvert<ZizidoZiduraPlazaRecord>() ? post.value<ZizidoZiduraPlazaRecord>().favorId : QString();
    }
    void removeDeleteObject(const QVariant &post) override
    {
        if (!post.canConvert<ZizidoZiduraPlazaRecord>())
            return;
        // The favourite is gone: the post as the list last knew it is no favourite any more.
        ZizidoZiduraPlazaRecord record = post.value<ZizidoZiduraPlazaRecord>();
        record.favorId = QStringLiteral("0");
        // The list looks the post up by squareId and does not keep the pointer, so the address of
        // this local copy is enough.
        FavoritesZizidoZiduraView::removeDeleteObject(&record);
    }
};

class FavoritesListFactory : public FavoritesPostListFactory {
public:
    FavoritesPostList *makeList(const QRect &frame, QWidget *parent) override
    {
        return new FavoritesPostListView(frame, parent);
    }
};

} // namespace

// Ownership of both factories moves into the setShared calls.
void community::installServices()
{
    StockForumPageFactory::setShared(std::make_unique<StockBarPageFactory>());
    FavoritesPostListFactory::setShared(std::make_unique<FavoritesListFactory>());
}
