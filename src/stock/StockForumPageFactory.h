#pragma once

#include <QRect>
#include <QWidget>

#include <memory>

// The stock screen's fourth page, the community posts about the stock ("%@-股吧"), comes from the
// community library, which sits above this one. The stock screen asks the installed factory for
// the page and speaks to it only through StockForumPage; the community library installs its
// factory at start-up. Without one the page is an empty view and the calls do nothing.
class StockForumPage {
public:
    virtual ~StockForumPage() = default;
    // The page itself, which the stock screen places in its pager (and which owns this object).
    virtual QWidget *view() = 0;
    // The signed-in user on whose behalf the posts are listed.
    virtual void setUserId(const QString &userId) = 0;
    // Shows the posts of a stock; the same stock again keeps the list, an empty code does nothing.
    virtual void beganToRefreshWithFullcode(const QString &fullcode, const QString &stockName) = 0;
    // The stock screen came back into view (reloads when the community asked for it).
    virtual void viewDidAppear() = 0;
};

class StockForumPageFactory {
public:
    virtual ~StockForumPageFactory() = default;

    // The installed factory, null while none is.
    static StockForumPageFactory *shared();
    // Installs a factory (null removes it); answers the one it replaces, so a test can put it back.
    static std::unique_ptr<StockForumPageFactory> setShared(std::unique_ptr<StockForumPageFactory> factory);
    // A page of `frame` from the installed factory, or an empty page without one.
    static StockForumPage *makeForumPage(const QRect &frame);

    virtual StockForumPage *makePage(const QRect &frame) = 0;
};
