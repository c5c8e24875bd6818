#pragma once

// Voters for the stock-pick vote's grids: names from a short list with a number, an avatar
// address each, every seventh a VIP; and the set-up the grid pages need (a temporary home, the
// bundle and the vote's pictures, an empty parameter cache).
#include "TemporaryHome.h"

#include "bundle/BundleData.h"
#include "core/QMXCache.h"
#include "vote/RoraduroComponent.h"
#include "vote/StockPickResources.h"

namespace benchsupport {

inline RoraduroList stockPickVoters(int count, int from = 0)
{
    static const char *const names[] = {"张伟", "王芳", "李娜", "刘洋", "陈静", "杨帆", "赵磊", "黄敏", "周杰", "吴霞"};
    RoraduroList list;
    for (int i = from; i < from + count; ++i) {
        auto voter = std::make_shared<RoraduroComponent>();
        voter->userId = QString::number(30001 + i);
        voter->name = QString::fromUtf8(names[i % 10]) + QString::number(i / 10);
        voter->headUrl = QStringLiteral("http://127.0.0.1:8080/qmx/user/face.do?id=%1").arg(30001 + i);
        voter->userLevel = i % 7 == 0 ? 1 : 0;
        list << voter;
    }
    return list;
}

inline void prepareStockPickPages()
{
    temporaryHome();
    qmxInitBundleData();
    initStockPickResources();
    QMXCache::shareQMXCache().setCache({});
}

} // namespace benchsupport
