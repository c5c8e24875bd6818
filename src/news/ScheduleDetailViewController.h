#pragma once

// The article of one calendar event: the day as page title, the event's date, its title, and its
// text with the stocks it names as links to the stock screen. "评论" opens the event's discussion
// ("ScheduleDiscussViewController", the article under "SchedulePageParam"/
// "scheduleDiscussArticleItem").
//
// Input: "msg_params" (a message's JSON, whose "articleId" may be a number; the model is removed),
// else "SchedulePageParam"/"scheduleDetailArticleId" (the model is removed). Without an id nothing
// is requested. While the text is dragged its links take no touches, so a scroll opens no stock.
#include "news/ScheduleRecords.h"

#include "core/QMXBaseViewController.h"
#include "platform/ScrollView.h"

#include <optional>

class QLabel;
class RCLabel;

class ScheduleDetailViewController : public QMXBaseViewController, public ui::ScrollViewDelegate {
    Q_OBJECT
public:
    static inline const QString IncompleteToast = QStringLiteral("该页面数据不完整，请返回");
    static inline const QString FailedToast = QStringLiteral("网络异常，请检查网络");
    static constexpr int kTitleWidth = 301;

    explicit ScheduleDetailViewController(QWidget *parent = nullptr);

    void viewDidLoad() override;

    void requestArticle();
    void reqGetArticleFinished(const QVariant &reply);
    void reqGetArticleFailed();
    // No article to show (no id, or one the server refuses): the server's word, or "该页面数据不完整，
    // 请返回", as a toast and on the page.
    void showMissingArticle(const QString &why);
    void setScheduleArticle();
    void commentButtonPressed();
    void backButtonPressed();
    // A stock link's data (the stock's JSON text).
    void didSelectLinkWithFullcode(const QString &json);

    void scrollViewWillBeginDragging(ui::ScrollView *) override;
    void scrollViewDidEndDragging(ui::ScrollView *, bool willDecelerate) override;
    void scrollViewDidEndDecelerating(ui::ScrollView *) override;

    QString articleId() const { return m_articleId; }
    const std::optional<ScheduleArticleItem> &articleItem() const { return m_articleItem; }
    QLabel *lbPageTitle() const { return m_lbPageTitle; }
    QLabel *lbDate() const { return m_lbDate; }
    QLabel *lbTitle() const { return m_lbTitle; }
    RCLabel *lbContent() const { return m_lbContent; }
    ui::ScrollView *contentScrollView() const { return m_contentScrollView; }

private:
    QString m_articleId;
    std::optional<ScheduleArticleItem> m_articleItem;
    QLabel *m_lbPageTitle = nullptr;
    ui::ScrollView *m_contentScrollView = nullptr;
    QLabel *m_lbDate = nullptr;
    QLabel *m_lbTitle = nullptr;
    RCLabel *m_lbContent = nullptr;
};
