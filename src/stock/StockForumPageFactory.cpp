/*
 * Keeps the single installed forum page factory and builds pages through it, falling back to an
 * inert widget when no factory is set or it answers null.
 */
#include "stock/StockForumPageFactory.h"

namespace {

// Built on first use, so even a static initialiser elsewhere can install a factory.
std::unique_ptr<StockForumPageFactory> &installedForumFactory()
{
    static std::unique_ptr<StockForumPageFactory> factory;
    return factory;
}

// What the stock screen shows while no community is installed.
class EmptyStockForumPage : public QWidget, public StockForumPage {
public:
    explicit EmptyStockForumPage(const QRect &frame) { setGeometry(frame); }
    QWidget *view() override { return this; }
    void setUserId(const QString &) override {}
    void beganToRefreshWithFullcode(const QString &, const QString &) override {}
    void viewDidAppear() override {}
};

} // namespace

StockForumPageFactory *StockForumPageFactory::shared() { return installedForumFactory().get(); }

std::unique_ptr<StockForumPageFactory> StockForumPageFactory::setShared(std::unique_ptr<StockForumPageFactory> factory)
{
    // The parameter now holds the previous factory; dropping the returned pointer destroys it.
    std::swap(installedForumFactory(), factory);
    return factory;
}

StockForumPage *StockForumPageFactory::makeForumPage(const QRect &frame)
{
    if (StockForumPageFactory *factory = shared())
        if (StockForumPage *page = factory->makePage(frame))
            return page;
    // Created without a parent, so the caller must take ownership.
    return new EmptyStockForumPage(frame);
}
