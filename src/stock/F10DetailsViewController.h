#pragma once

#include "core/QMXBaseViewController.h"
#include "core/QMXUser.h"
#include "market/StockNews.h"
#include "market/StockNewsParser.h"
#include "platform/AlertView.h"
#include "platform/TableView.h"
#include "stock/StockArticleTitleBar.h"
#include "toolkit/ChatPickerService.h"
#include "toolkit/WBShareButton.h"

#include <QList>
#include <QPointer>

class QLabel;
class QMXActivityIndicator;
class QPushButton;
struct QMXHttpError;
namespace ui {
class AlertView;
class WebView;
} // namespace ui

// The reader of one company article (news 0, announcement 1, research report 2): its web page,
// previous and next through the list it was opened from (further list pages loaded at the end),
// the friends who viewed the same article three to a row with a key to chat with each, and the
// share menu. Opened by name with the model "f10StockNews" (a list and a position; a chat
// message's single article at position -1) or with an article's JSON text under "msg_params".
//
// Every article shown asks the server for its viewing friends and, when the user agreed once
// (asked at the first article, kept in the user defaults), tells the user's friends that the user
// read it. The article JSON and the chat content list are written by a JSON writer; titles and
// summaries keep "“" for the ASCII quote. Only http and https pages are loaded; a failed load
// stops the spinner and says so.
class F10DetailsViewController : public QMXBaseViewController,
                                 public WBShareButtonDelegate,
                                 public ChatPickerDelegate,
                                 public ui::TableViewDataSource,
                                 public ui::TableViewDelegate {
    Q_OBJECT
public:
    static constexpr int kFriendRowHeight = 136;
    static constexpr int kToolbarHeight = StockArticleToolbar::kHeight;
    // User-defaults key of the user's answer to the friends' notice question.
    static inline const QString ViewingNoticeConsentKey = QStringLiteral("F10DetailsViewingNoticeConsent");
    // The other phone platform's package and article screen, as the friends' notice carries them;
    // user-defaults keys that override the built-in values.
    static inline const QString OtherPlatformPackageKey = QStringLiteral("F10DetailsOtherPlatformPackage");
    static inline const QString OtherPlatformScreenKey = QStringLiteral("F10DetailsOtherPlatformScreen");

    explicit F10DetailsViewController(QWidget *parent = nullptr);
    ~F10DetailsViewController() override;

    void viewDidLoad() override;

    // The text with every ASCII double quote replaced by "“".
    static QString withoutAsciiQuotes(const QString &text);
    // The related-item text of a Sina Weibo share for an article address (empty relId unless the
    // address is http or https).
    static QString sinaRelatedItem(const QString &address);

    void setStockTitle(const QString &title) { m_stockTitle = withoutAsciiQuotes(title); }
    void showDetailsURL();
    QString createJson(const StockNews &news) const;
    void sendMsgToFriend(const StockNews &news, const QString &params);
    void getFriendFinish(const QVariant &reply);
    QString getClist() const;
    void chatAction(QPushButton *key);
    void backAction();
    void lastAction();
    void nextAction();
    void getNextPage();
    void nextPageFinish(const QVariant &reply);

    // ---- share key and chat picker ----
    void WBShareTouchType(int type) override;
    void WBShareBtnShowHud() override;
    void WBShareBtnHideHud() override;
    void WBShareBtnShowToast(const QString &text) override;
    void NPFriendShowHud() override;
    void NPFriendHideHud() override;
    void NPFriendShowToast(const QString &text) override;

    // ---- table ----
    int numberOfSections(ui::TableView *) override { return 2; }
    int numberOfRowsInSection(ui::TableView *, int section) override;
    ui::TableViewCell *cellForRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath) override;
    qreal heightForRowAtIndexPath(ui::TableView *, const ui::IndexPath &indexPath) override;
    qreal heightForHeaderInSection(ui::TableView *, int) override { return 0; }
    qreal heightForFooterInSection(ui::TableView *, int) override { return 0; }

    // ---- state, for tests and the screens around ----
    int position() const { return m_position; }
    int type() const { return m_type; }
    int page() const { return m_page; }
    bool isLoad() const { return m_isLoad; }
    QString stockName() const { return m_stockName; }
    QString fullcode() const { return m_fullcode; }
    QString stockTitle() const { return m_stockTitle; }
    QString stockUrl() const { return m_stockUrl; }
    QString brief() const { return m_brief; }
    const QList<StockNews> &detailsArray() const { return m_detailsArray; }
    const QList<QMXUser> &friendArray() const { return m_friendArray; }
    bool webIsLoad() const { return m_webIsLoad; }
    bool isLoadFriendFinish() const { return m_isLoadFriendFinish; }
    bool isLoadWebFinish() const { return m_isLoadWebFinish; }
    // The article JSON of the shown article.
    QString articleJson() const { return m_articleJson; }
    ui::WebView *webView() const { return m_webView; }
    QLabel *titleLabel() const { return m_lbTitle; }
    QPushButton *lastButton() const { return m_btnLast; }
    QPushButton *nextButton() const { return m_btnNext; }
    WBShareButton *shareButton() const { return m_shareBtn; }
    ui::TableView *tableView() const { return m_tvDetails; }
    QMXActivityIndicator *spinner() const { return m_statusActivity; }
    QLabel *failureLabel() const { return m_lbFailure; }
    ui::AlertView *consentAlert() const { return m_consentAlert.data(); }

private:
    void readOpener();
    void webViewDidStartLoad();
    void webViewDidFinishLoad();
    void webViewDidFailLoad();
    void loadWebPageIfNeeded();
    void askViewingFriends(const QString &json);
    void friendsFailed();
    void nextPageFailed();
    void noticeWithConsent(const StockNews &news, const QString &json);
    const StockNews *shownArticle() const;

    QWidget *m_headerView = nullptr;
    ui::WebView *m_webView = nullptr;
    QLabel *m_lbFailure = nullptr;
    QLabel *m_lbTitle = nullptr;
    QPushButton *m_btnLast = nullptr;
    QPushButton *m_btnNext = nullptr;
    WBShareButton *m_shareBtn = nullptr;
    ui::TableView *m_tvDetails = nullptr;
    QMXActivityIndicator *m_statusActivity = nullptr;
    QPointer<ui::AlertView> m_consentAlert;

    bool m_isShow = false;
    QString m_stockName;
    QString m_fullcode;
    int m_position = 0;
    int m_type = 0;
    int m_page = 0;
    StockNewsParser m_newsParser;
    QList<StockNews> m_detailsArray;
    QString m_stockTitle;
    QString m_stockUrl;
    QString m_brief;
    QString m_articleJson;
    bool m_isLoad = false;
    QList<QMXUser> m_friendArray;
    bool m_webIsLoad = false;
    bool m_isLoadFriendFinish = false;
    bool m_isLoadWebFinish = false;
};
