// The sign-in road's two budgets:
// - the start screen's routing with a stored login: reading the row (joined with the user cache)
//   and its secrets from a file keychain, signing the user in to the session, and deciding the
//   next screen. Target: 5 ms or less.
// - one frame of the tour scrolling across a page: the offset set, the two picture layers
//   cross-faded, and the whole screen painted. Target: 4 ms or less a frame.
#include "account/LoginIndexController.h"
#include "account/LoginSQLModel.h"
#include "account/WelcomeRouting.h"
#include "account/WelcomeViewController.h"
#include "bundle/BundleData.h"
#include "core/CommonUtil.h"
#include "core/QMXDatabase.h"
#include "core/QMXUser.h"
#include "platform/Keychain.h"
#include "platform/UserDefaults.h"

#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

void BM_WelcomeRoutingStoredLogin(benchmark::State &state)
{
    QTemporaryDir dir;
    QMXDatabase::resetShared();
    QMXDatabase::setDirectory(dir.path());
    auto previous = platform::Keychain::setInstance(
        std::make_unique<platform::FileKeychain>(dir.filePath(QStringLiteral("keychain.json"))));
    QMXUser user;
    user.userId = QStringLiteral("10001");
    user.userAccount = QStringLiteral("13800138000");
    user.type = QStringLiteral("mb");
    user.name = QStringLiteral("溪石老王");
    user.password = CommonUtil::getMD5(QStringLiteral("qmx123456"));
    user.sessionId = QStringLiteral("a-session-id");
    user.isFirstLogin = 1;
    if (!LoginSQLModel::insertLoginInfo(user)) {
        state.SkipWithError("cannot store the login");
        return;
    }
    const QString flag = platform::UserDefaults::standard().string(FriendImpressionFlag);
    for (auto _ : state) {
        const welcome::Route route = welcome::startRoute(WelcomeViewController::readStoredLogin(), flag);
        if (!route.login)
            state.SkipWithError("the stored login did not route to a login");
        benchmark::DoNotOptimize(route);
    }
    LoginSQLModel::deleteLoginInfo();
    platform::Keychain::setInstance(std::move(previous));
    QMXDatabase::resetShared();
    QMXDatabase::setDirectory(QString());
}

void BM_TourPageScrollFrame(benchmark::State &state)
{
    qmxInitBundleData();
    LoginIndexController index;
    index.resize(320, 568);
    index.loadViewIfNeeded();
    index.stopAutoScroll();
    index.show();
    QCoreApplication::processEvents();
    QImage frame(QSize(320, 568) * 2, QImage::Format_ARGB32_Premultiplied);
    frame.setDevicePixelRatio(2);
    // 30 frames across one page, then on to the next page, over the five pages and back.
    const int framesPerPage = 30;
    int step = 0;
    for (auto _ : state) {
        const double x = double(step % (4 * framesPerPage)) / framesPerPage;
        index.scrollView()->setContentOffset(QPointF(x * 320, 0));
        QPainter painter(&frame);
        index.render(&painter);
        painter.end();
        ++step;
    }
    state.counters["front_alpha"] = index.frontLayerView()->alpha();
}

} // namespace

BENCHMARK(BM_WelcomeRoutingStoredLogin)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TourPageScrollFrame)->Unit(benchmark::kMillisecond);
