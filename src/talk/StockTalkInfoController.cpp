/*
 * Loads another user's column and lets the reader join or leave it with one key. viewDidLoad
 * settles the column id first, then asks for page 1; reqDataFinished shows the reply and takes
 * m_bOrder from it. That flag decides which request the next press sends, and it changes again
 * only when the server confirms. A request from the key starts only if closeGate() succeeds, and
 * each handler of an outcome opens the gate again, so a new handler must do the same or the key
 * stays dead.
 */
#include "talk/StockTalkInfoController.h"

#include "core/CommonUtil.h"
#include "core/QMXBaseParserJson.h"
#include "core/QMXCache.h"
#include "paper/PaperParams.h"
#include "paper/PaperTitleBar.h"
#include "platform/Palette.h"
#include "talk/StockTalkRoomRequests.h"
#include "talk/StockTalkSQLManager.h"

#include <QPushButton>

#include <algorithm>

StockTalkInfoController::StockTalkInfoController() = default;

void StockTalkInfoController::viewDidLoad()
{
    createPage(addRightKey(SubscribeText, SubscribePicture));
    m_rightPicture = SubscribePicture;
    StockTalkColumnPage::viewDidLoad();
    // The id must be known before the check for an empty talkID() below, or nothing would be
    // requested.
    readParams();
    openGate();
    // true stands for a load from the head of the list, as a pull on the header sets it; the page
    // number matches the request for page 1.
    tableView()->refreshTableView()->bDragDir = true;
    tableView()->refreshTableView()->footerView()->setPageNum(1);
    // A message whose column id was no id has nothing to load.
    if (!talkID().isEmpty())
        requestData(1);
    // Until a reply sets m_bOrder, its default false would make any press a subscribe request.
    rightButton()->setEnabled(false);
}

// A message takes precedence: once one is present, takeTalkParams() is not reached, even if its
// text held no usable id.
void StockTalkInfoController::readParams()
{
    const QString msgParams = paperparams::MsgParams;
    const QVariant message = getValueFromModelDictionary(msgParams, msgParams);
    if (message.isValid()) {
        const QVariant decoded = CommonUtil::jsonValue(message.toString());
        // A column id is a whole number or a text of digits, as any id from outside.
        if (decoded.typeId() == QMetaType::QVariantMap)
            setTalkID(paperparams::paperIdOf(decoded.toMap().value(QStringLiteral("talkId"))));
        // Removed whether or not the text decoded to a map.
        removeModelDictionaryFromParamDictionary(msgParams);
        return;
    }
    takeTalkParams();
}

void StockTalkInfoController::setOrderKey(const QString &text, const QString &picture)
{
    m_rightPicture = picture;
    QPushButton *key = rightButton();
    PaperTitleBar::setPictureKey(key, text, picture, ui::colors::white);
    // The key grows to the left for a longer title, keeping a margin inside its picture's rim.
    const QRect frame = key->geometry();
    // The margin counts on both sides: a title 52 wide gives 52 + 16 = 68, while one 30 wide gives
    // 46 and is raised to 56.
    const int width = std::max(KeyWidth, key->fontMetrics().horizontalAdvance(text) + 2 * KeyTextMargin);
    // QRect::right() is x + width - 1, so the 1 restores the true edge. A key at x 256, 56 wide,
    // ends at 312; widened to 68 it starts at 244 and still ends at 312.
    key->setGeometry(frame.right() + 1 - width, frame.y(), width, frame.height());
}

void StockTalkInfoController::reqDataFinished(const QVariant &reply)
{
    dismissProgress();
    openGate();
    if (QMXBaseParserJson::boolParser(reply, QStringLiteral("success"))) {
        m_bOrder = QMXBaseParserJson::boolValue(reply.toMap().value(QStringLiteral("isOrder")));
        showPage(reply, StockTalkInfoTableView::OtherColumn);
        rightButton()->setEnabled(true);
    } else {
        showToast(QStringLiteral("请求数据失败,%1").arg(QMXBaseParserJson::stringParser(reply, QStringLiteral("msg"))));
        rightButton()->hide();
    }
    if (m_bOrder)
        setOrderKey(UnsubscribeText, UnsubscribePicture);
    else
        setOrderKey(SubscribeText, SubscribePicture);
}

void StockTalkInfoController::rightButtonClicked()
{
    if (!closeGate())
        return;
    // Copied now because the reply comes later: the handler must match the request that was sent,
    // not the flag's value at that time.
    const bool quit = m_bOrder;
    const QString &selector = quit ? StockTalkRoomRequests::QuitTalk : StockTalkRoomRequests::Subscribe;
    if (!StockTalkRoomRequests::shared().send(
            this, selector, {userId(), talkID()},
            [this, quit](const QVariant &reply) { quit ? requestUnFinished(reply) : requestFinished(reply); },
            [this] { requestFailed(); }))
        requestFailed();
}

void StockTalkInfoController::requestFinished(const QVariant &reply)
{
    dismissProgress();
    openGate();
    // A refusal leaves the flag and the key as they were, so the next press tries the same request
    // again.
    if (!QMXBaseParserJson::boolParser(reply, QStringLiteral("success"))) {
        showToast(QStringLiteral("订阅失败,%1").arg(QMXBaseParserJson::stringParser(reply, QStringLiteral("msg"))));
        return;
    }
    showToast(QStringLiteral("订阅成功"));
    setOrderKey(UnsubscribeText, UnsubscribePicture + QStringLiteral(".png"));
    m_bOrder = true;
    // The new subscriber counts at once: the server's count where it sends one.
    const QVariant sent = reply.toMap().value(QStringLiteral("orderNum"));
    // With 41 shown and no usable orderNum in the reply, the head shows 42; a reply carrying 57
    // shows 57. A JSON null counts as not sent.
    if (item())
        showOrderNum(sent.isValid() && !sent.isNull() ? QMXBaseParserJson::longlongParser(reply, QStringLiteral("orderNum"))
                                                      : item()->orderNum + 1);
}

void StockTalkInfoController::requestUnFinished(const QVariant &reply)
{
    dismissProgress();
    openGate();
    if (!QMXBaseParserJson::boolParser(reply, QStringLiteral("success"))) {
        showToast(QStringLiteral("退订失败"));
        return;
    }
    // The stored issues go only after the server has agreed; a refused request has returned above
    // and keeps them.
    StockTalkSQLManager::deleteTalkIssueSQL(talkID());
    showToast(QStringLiteral("退订成功"));
    setOrderKey(SubscribedAgainText, SubscribePicture + QStringLiteral(".png"));
    m_bOrder = false;
    const QVariant sent = reply.toMap().value(QStringLiteral("orderNum"));
    if (item())
        showOrderNum(sent.isValid() && !sent.isNull() ? QMXBaseParserJson::longlongParser(reply, QStringLiteral("orderNum"))
                                                      : item()->orderNum - 1);
}

// Serves both requests as well as a send that could not start. m_bOrder is untouched, so the key
// goes on offering the same action.
void StockTalkInfoController::requestFailed()
{
    dismissProgress();
    openGate();
    showToast(OrderFailedText);
}
