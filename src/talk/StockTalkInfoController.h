#pragma once

// The page of another user's column: its head, its issues page by page, and the key that
// subscribes to the column or ends the subscription ("订 阅" / "取消订阅"). The key is disabled until
// the first page came, and hidden when the server refused the page.
//
// Input: a server message's "msg_params" (JSON text; its "talkId" a number or a text of digits,
// anything else loads nothing; the model is dropped), else "talkId" and "talkName" of StockTalkDict
// (each removed). Ending a subscription also drops the column's issues from the talk-show store.
#include "talk/StockTalkColumnPage.h"

class StockTalkInfoController : public StockTalkColumnPage {
    Q_OBJECT
public:
    static inline const QString PageFailedText = QStringLiteral("请求数据失败");
    static inline const QString OrderFailedText = QStringLiteral("查询信息失败");
    static inline const QString SubscribeText = QStringLiteral("订 阅");
    static inline const QString SubscribedAgainText = QStringLiteral("订阅");
    static inline const QString UnsubscribeText = QStringLiteral("取消订阅");
    static inline const QString SubscribePicture = QStringLiteral("stock_talk_btn3");
    static inline const QString UnsubscribePicture = QStringLiteral("stock_talk_btn5");
    // The order key is at least this wide, and its title this far from either side.
    static constexpr int KeyWidth = 56;
    static constexpr int KeyTextMargin = 8;

    StockTalkInfoController();

    void viewDidLoad() override;
    void rightButtonClicked() override;

    bool bOrder() const { return m_bOrder; }
    // The picture the subscribe key is drawn on.
    QString rightButtonPicture() const { return m_rightPicture; }

protected:
    void reqDataFinished(const QVariant &reply) override;
    QString pageFailedText() const override { return PageFailedText; }

private:
    void readParams();
    void setOrderKey(const QString &text, const QString &picture);
    void requestFinished(const QVariant &reply);
    void requestUnFinished(const QVariant &reply);
    void requestFailed();

    bool m_bOrder = false;
    QString m_rightPicture;
};
