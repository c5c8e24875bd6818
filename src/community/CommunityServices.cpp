#include "community/CommunityServices.h"

#include "community/StockBarNewPage.h"
#include "stock/StockForumPageFactory.h"

namespace {

class StockBarPageFactory : public StockForumPageFactory {
public:
    StockForumPage *makePage(const QRect &frame) override { return new StockBarNewPage(frame); }
};

} // namespace

void community::installServices()
{
    StockForumPageFactory::setShared(std::make_unique<StockBarPageFactory>());
}
