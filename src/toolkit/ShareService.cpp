#include "toolkit/ShareService.h"

namespace {
std::unique_ptr<ShareService> &installed()
{
    static std::unique_ptr<ShareService> service;
    return service;
}
} // namespace

ShareService *ShareService::shared() { return installed().get(); }

std::unique_ptr<ShareService> ShareService::setShared(std::unique_ptr<ShareService> service)
{
    std::swap(installed(), service);
    return service;
}
