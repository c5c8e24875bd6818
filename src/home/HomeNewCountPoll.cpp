// The home screen's new-count poll with its badges, and the stock search of its title bar.
#include "home/HomeViewController.h"

#include "chat/MainMessageSQL.h"
#include "core/MTADataStatistics.h"
#include "core/QMXBaseParserJson.h"
#include "core/RootController.h"
#include "friends/LoadMyFriendToDB.h"
#include "home/MainLeftMenuView.h"
#include "market/QuotationSkip.h"
#include "market/StockKeyboard.h"
#include "net/NetWorkManage.h"
#include "net/QMXHttpError.h"
#include "platform/Fonts.h"
#include "platform/UserDefaults.h"

#include <QPushButton>

#include <algorithm>

namespace {

// A count of the poll's reply: text or number, missing, or below 0 reads as 0.
int pollCount(const QVariantMap &reply, const char *key)
{
    return std::max(0, QMXBaseParserJson::intParser(reply, QString::fromLatin1(key)));
}

QString communityTime(const QString &constant, const QString &userId)
{
    const QVariant value = platform::UserDefaults::standard().value(QStringLiteral("%1_%2").arg(constant, userId));
    const QString text = QMXBaseParserJson::stringValue(value);
    return text.isEmpty() ? QStringLiteral("0") : text;
}

} // namespace

void HomeViewController::getHomeIsHasNew()
{
    const QString userId = signedInUserId();
    if (userId.isEmpty())
        return;
    NetWorkManage::shareSingleNetWork()->newMainGetMessageNew(
        this, userId, MainMessageSQL::queryTheNewTime(userId), QString(), communityTime(SquareTimeKey, userId), QString(),
        QString(), communityTime(SquareAtTimeKey, userId), [this](const QVariant &reply) { newMainGetMessageNewFinish(reply); },
        [](const QMXHttpError &) {
            // A failed poll changes nothing until the next one.
        });
}

void HomeViewController::newMainGetMessageNewFinish(const QVariant &reply)
{
    if (reply.typeId() != QMetaType::QVariantMap)
        return;
    const QVariantMap map = reply.toMap();
    // (1) The new-messages button shows only once two replies have been handled.
    m_btnNewMsg->setVisible(m_refreshTimes >= 2 && QMXBaseParserJson::boolParser(map, QStringLiteral("isHomeNew")));
    ++m_refreshTimes;
    // (2) The counts.
    m_friendMsgNewNum = pollCount(map, "dyCount");
    m_chatNewNum = pollCount(map, "chatCount");
    m_myMsgNewNum = pollCount(map, "msgCount");
    m_addFriendCount = pollCount(map, "addFriendCount");
    // (3) The community's counts for its own tabs.
    const int m = pollCount(map, "squareMyMsgCount");
    const int a = pollCount(map, "squareAtCount");
    if (m > 0)
        putValueToParamDictionary(QStringLiteral("ZizidoZidura"), QString::number(m), QStringLiteral("ZizidoZiduraMyTabMsgNum"));
    if (a > 0)
        putValueToParamDictionary(QStringLiteral("ZizidoZidura"), QString::number(a), QStringLiteral("ZizidoZiduraFollowNewNum"));
    // (4) The menu shows a dot for followed users' posts alone (counts above 9999).
    m_communityNewNum = a > 0 ? (m > 0 ? m : CommunityDotBase + a) : m;
    // (5), (6) Friend requests and the badge total.
    RootController *root = getRootController();
    if (root)
        root->setAddFriendNum(m_addFriendCount);
    const qint64 total = qint64(m_chatNewNum) + m_myMsgNewNum + (root ? root->addFriendNum() : m_addFriendCount);
    m_allNewNum = int(std::min<qint64>(total, 99));
    // (7) The menu button's badge.
    m_btnNewNum->setHidden(m_allNewNum < 1);
    m_btnNewNum->setText(QString::number(m_allNewNum));
    m_btnNewNum->setFont(ui::systemFont(m_allNewNum <= 9 ? 13 : 10, true));
    // (8) The menu's rows.
    m_mainLeftMenuView->setNewNumWithMyMsgNum(m_myMsgNewNum, m_friendMsgNewNum, m_chatNewNum, m_communityNewNum,
                                              m_addFriendCount);
    // (9) The friend list, when it is due.
    if (m_loadMyFriendToDB)
        m_loadMyFriendToDB->putFriendsByUserId(signedInUserId());
}

// ---- search --------------------------------------------------------------------------------------

StockKeyboard *HomeViewController::keyboard() const
{
    return m_keyboard;
}

void HomeViewController::createStockKeyboard()
{
    // Made on the GUI thread, once: a later tap finds it.
    if (m_keyboard)
        return;
    m_keyboard = StockKeyboard::createStockKeyboardWithMatchMode(5);
    m_keyboard->setIsSaveQueryToHistory(true);
    m_keyboard->setIsShowQueryHistory(true);
    m_keyboard->setDelegate(this);
    m_keyboard->setIsSpeakSkip(true);
    m_keyboard->setIsClickOkDimiss(true);
}

void HomeViewController::keyboardAction()
{
    MTADataStatistics::trackCustomKeyValueEvent(QStringLiteral("HomeQueryStock"),
                                                QVariantMap{{QStringLiteral("ClickType"), QStringLiteral("Normal")}});
    if (m_keyboard) {
        // Already up (a second quick tap): nothing more to show.
        if (m_keyboard->isVisible())
            return;
        m_keyboard->setKeyboardMatchMode(5);
    } else {
        createStockKeyboard();
    }
    m_keyboard->showKeyboard();
}

void HomeViewController::keyboardSelectStock(const StockInformation &info, int)
{
    QuotationSkip::shareQuotationSkip()->keyboardSkip(this, QuotationSkip::Portrait, &info);
}
