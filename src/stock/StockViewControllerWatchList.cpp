// The stock screen's watch-list row, share rows and post key (the rest of the screen is in
// StockViewController.cpp).
#include "stock/StockViewController.h"

#include "core/QMXBaseParserJson.h"
#include "core/QMXCache.h"
#include "core/QMXUser.h"
#include "core/RootController.h"
#include "market/KeyboardDB.h"
#include "market/MyStockParser.h"
#include "market/WatchList.h"
#include "market/WatchListFetch.h"
#include "net/NetWorkManage.h"
#include "core/ZizidoZiduraKeys.h"
#include "toolkit/ShareService.h"

#include <QPushButton>

// ---- the watch list ---------------------------------------------------------------------------------

void StockViewController::testThisStockIsMyStock()
{
    // Both fields are cleared before the search, so an entry found for an earlier stock cannot
    // outlive a change of m_fullcode.
    m_thisStockIsMyStock = false;
    m_myStock.reset();
    for (const MyStock &entry : MyStockParser::cachedMyStocks()) {
        if (entry.fullcode == m_fullcode) {
            m_thisStockIsMyStock = true;
            m_myStock = entry;
            break;
        }
    }
    // The menu row is set at once from what is in memory. If a fetch follows, its reply runs this
    // method again and corrects the row.
    m_shareBtn->setStockWithAddOrDel(m_thisStockIsMyStock);
    // Without a list in memory the menu cannot know: it would offer to add a stock the list holds.
    if (!WatchList::cached())
        fetchWatchList();
}

// Works as a loop with testThisStockIsMyStock(): the test calls this while no list is cached, and
// a good reply calls the test again.
void StockViewController::fetchWatchList()
{
    // The list belongs to a user id, so without one nothing is sent and the menu row stays as the
    // test left it.
    const QMXUser *signedIn = user();
    if (!signedIn || signedIn->userId.isEmpty())
        return;
    // Made at the first need and kept for later calls. The function handed over lets it start this
    // request again through the same checks.
    if (!m_watchListFetch)
        m_watchListFetch = std::make_unique<WatchListFetch>(this, [this] { fetchWatchList(); });
    // The reply can come after the screen is gone. The QPointer turns null when the screen is
    // destroyed, so both callbacks test it before they touch a member.
    QPointer<StockViewController> self(this);
    m_watchListFetch->send(
        signedIn->userId,
        [self](const QVariant &reply) {
            if (!self)
                return;
            // A reply that is no map, or whose base check fails, is handled like a failed request,
            // and the cached list is left alone.
            if (reply.typeId() != QMetaType::QVariantMap || !QMXBaseParserJson::parseBaseIsOk(reply)) {
                self->m_watchListFetch->failed();
                return;
            }
            // Another screen may have brought the list meanwhile: the newest answer stands.
            self->m_watchListFetch->takeReply(reply);
            // The list must be in memory by now, since the test would otherwise ask for it once
            // more.
            self->testThisStockIsMyStock();
        },
        [self] {
            if (self)
                self->m_watchListFetch->failed();
        });
}

void StockViewController::showMyStockAlert()
{
    // One alert at a time. m_alert is a QPointer, so it becomes null by itself when the alert is
    // destroyed and the next tap gets a new one.
    if (m_alert)
        return;
    QString message;
    QStringList others;
    if (m_thisStockIsMyStock) {
        // Both values go into a single arg() call, so a "%2" inside the stock name is not replaced
        // by the code.
        message = QStringLiteral("是否从自选股中删除\n%1%2").arg(m_stockName, m_fullcode);
        others << QStringLiteral("确定");
    } else if (KeyboardDB::createDateBase()->decideStockIs(0, m_fullcode)) {
        message = QStringLiteral("是否添加\n%1%2\n为自选股").arg(m_stockName, m_fullcode);
        others << QStringLiteral("确定");
    } else {
        // No second button is added here, so this alert has no index 1 and cannot lead to a
        // request.
        message = QStringLiteral("%1%2\n不是个股.不能添加为自选股").arg(m_stockName, m_fullcode);
    }
    m_alert = new ui::AlertView(QString(), message, QStringLiteral("取消"), others);
    m_alert->setClickedCallback([this](ui::AlertView &, int index) { myStockAlertClicked(index); });
    m_alert->show();
}

void StockViewController::myStockAlertClicked(int buttonIndex)
{
    if (buttonIndex != 1)
        return;
    const QMXUser *signedIn = user();
    // Read once, so the request and the failure toast speak of the same change.
    const bool removing = m_thisStockIsMyStock;
    const auto failedToast = [this, removing] {
        dismissProgress();
        if (removing)
            showToast(QStringLiteral("删除自选股失败..."));
        else
            showToastCenter(QStringLiteral("添加自选股失败..."));
    };
    // Without a signed-in user there is no one whose list could change.
    if (!signedIn || signedIn->userId.isEmpty()) {
        failedToast();
        return;
    }
    // Shown before the request goes out; addStockFinish() and deleteStockFinish() take it down as
    // their last step.
    showProgressDefaultText();
    NetWorkManage *api = NetWorkManage::shareSingleNetWork();
    const auto failed = [this](const QMXHttpError &) { httpBaseFalid(); };
    QPointer<QMXHttpRequest> sent;
    if (removing) {
        // m_myStock can be empty although the flag is set, because addStockFinish() sets the flag
        // even when no entry was found. The screen's own code is used then.
        const QString code = m_myStock ? m_myStock->fullcode : m_fullcode;
        sent = api->deleteMyStockByFdms(this, signedIn->userId, code, &StockViewController::deleteStockFinish, failed);
    } else {
        sent = api->addMyStock(this, signedIn->userId, m_fullcode, &StockViewController::addStockFinish, failed);
    }
    // A null pointer is taken as nothing sent, so the progress display is taken down here instead
    // of waiting for a reply.
    if (!sent)
        failedToast();
}

void StockViewController::addStockFinish(const QVariant &reply)
{
    const QVariantMap map = reply.toMap();
    // Success is asked first, so "repeat" counts only in a reply that reports success.
    if (!QMXBaseParserJson::boolParser(map, QStringLiteral("success"))) {
        showToastCenter(QStringLiteral("添加自选股失败..."));
    } else if (QMXBaseParserJson::boolParser(map, QStringLiteral("repeat"))) {
        showToastCenter(QStringLiteral("已经是自选股,不需要再次添加..."));
    } else {
        // The shared list every watch-list screen holds takes the stock; a stock whose name is
        // unknown enters it under its code, never as an empty entry.
        const std::shared_ptr<WatchList> list = WatchList::cachedOrNew();
        const QString name = m_stockName.isEmpty() ? m_fullcode : m_stockName;
        // An entry is appended only if one could be made from the code and the list does not hold
        // that code yet, which keeps codes unique when another screen added it meanwhile.
        if (const std::optional<MyStock> entry = MyStock::createMyStockForFullcode(m_fullcode, name);
            entry && !list->contains(m_fullcode))
            list->stocks << *entry;
        if (RootController *root = getRootController())
            root->setHomeRefresh(true);
        // The test fills m_myStock from the list but may also clear the flag. The two lines after
        // it therefore have to follow: the server took the stock, even if no entry could be made.
        testThisStockIsMyStock();
        m_thisStockIsMyStock = true;
        m_shareBtn->setStockWithAddOrDel(true);
        showToastCenter(QStringLiteral("添加自选股成功!!"));
    }
    dismissProgress();
}

void StockViewController::deleteStockFinish(const QVariant &reply)
{
    if (QMXBaseParserJson::boolParser(reply.toMap(), QStringLiteral("success"))) {
        showToast(QStringLiteral("删除自选股成功..."));
        // Taken before m_myStock is reset below, by the same rule as in the request, so the entry
        // removed is the one the server deleted.
        const QString code = m_myStock ? m_myStock->fullcode : m_fullcode;
        if (const std::shared_ptr<WatchList> list = WatchList::cached()) {
            list->stocks.removeIf([&](const MyStock &entry) { return entry.fullcode == code; });
        }
        if (RootController *root = getRootController())
            root->setHomeRefresh(true);
        // Set directly instead of through the test, so the result also holds when no list is in
        // memory, and no fetch is started.
        m_myStock.reset();
        m_thisStockIsMyStock = false;
        m_shareBtn->setStockWithAddOrDel(false);
    } else {
        showToast(QStringLiteral("删除自选股失败..."));
    }
    dismissProgress();
}

// ---- share and post ---------------------------------------------------------------------------------

void StockViewController::WBShareTouchType(int type)
{
    // Types 0 and 1 share the same text and picture and differ only in the last argument, true for
    // 0 and false for 1. Types without a case do nothing.
    switch (type) {
    case 0:
    case 1: {
        ShareService *share = ShareService::shared();
        if (!share)
            return;
        // A stock named ABC with the code sh600000 gives "来看看这支股票吧$ABC(SH600000)$".
        const QString text =
            QStringLiteral("来看看这支股票吧$%1(%2)$").arg(m_stockName, m_fullcode.toUpper());
        share->shareTextAndImage(this, {grab().toImage()}, text, true, type != 1);
        break;
    }
    case 3: m_shareBtn->setDescText(QStringLiteral("来看看这支股票吧_%1 ").arg(m_btnTitle->text())); break;
    case 6: showMyStockAlert(); break;
    default: break;
    }
}

void StockViewController::WBShareBtnShowHud() { showProgressDefaultTextSetProgressRange(1); }

void StockViewController::WBShareBtnHideHud() { dismissProgress(); }

void StockViewController::WBShareBtnShowToast(const QString &text) { showToastCenter(text); }

// The watch list may have come since the screen opened (the start's sign-in, another screen's
// fetch): the menu's first row is decided again as the key is tapped.
void StockViewController::WBShareBtnClick(WBShareButton *) { testThisStockIsMyStock(); }

void StockViewController::createAction()
{
    // Stored before the page is opened, so the text is already in the cache when that page starts.
    // It has the same "$name(CODE)$" form as in the share text.
    putValueToParamDictionary(ZizidoZiduraDic, QStringLiteral("$%1(%2)$").arg(m_stockName, m_fullcode.toUpper()),
                              zizidozidura::HeaderTextKey);
    pageToOrBackWithName(QStringLiteral("ZizidoZiduraCreateTalkieViewController"));
}
