#pragma once

// The page of one article as placed in a paper (its placement id "paperRelArticleId"): the
// original body (ArticleView) or the forwarded one (ArticleReproduceView), the friends who read it,
// the comment count on the comment key, forwarding into one of the reader's papers, subscribing to
// the paper, sharing and the stock links, which open the stock screen.
//
// Input: "msg_params" (a JSON text with "paperRelArticleId", "paperId", "articleId",
// "articleTitle"; the model is removed, decoded or not), else the Newspaper model's
// "paperRelArticleId" (removed). A reply without "isSubscribe" counts as subscribed. A feed
// article (rssId other than "0") shows a key that opens its page (http and https only) in the web
// screen. The article and the subscribe requests share one gate: a tap while one runs is ignored.
//
// The favourite key (102) works once the check of the article's key ("1", placement, article) has
// answered; it then adds or deletes, one request at a time. A check that failed is asked again on
// the next tap.
#include "core/QMXBaseViewController.h"
#include "paper/ArticleBodyView.h"
#include "paper/ArticleReadinger.h"
#include "paper/NewspaperRecords.h"
#include "toolkit/ChatPickerService.h"
#include "toolkit/WBShareButton.h"

class ArticleReproduceView;
class ArticleView;
class BaseAddMyFavoritesRecord;
class QLabel;
class QPushButton;
class RCLabel;

class ArticleController : public QMXBaseViewController,
                          public ArticleViewDelegate,
                          public ArticleReadingerDelegate,
                          public WBShareButtonDelegate,
                          public ChatPickerDelegate {
    Q_OBJECT
public:
    static inline const QString LoadingText = QStringLiteral("加载中...");
    static inline const QString FailedText = QStringLiteral("加载失败.");
    static inline const QString DeletedText = QStringLiteral("该文章已被原作者删除了");
    static inline const QString SubscribedText = QStringLiteral("订阅成功");
    static inline const QString SubscribeFailedText = QStringLiteral("订阅失败");
    static inline const QString ShareDescription = QStringLiteral("看看这篇文章吧~");
    static inline const QString SinaShareDict = QStringLiteral("SinaShareDict");
    static inline const QString FavoriteLoadingText = QStringLiteral("数据读取中..");
    static inline const QString FavoriteFtype = QStringLiteral("1");
    static constexpr int BodyTop = 64;
    static constexpr int BottomBarHeight = 49;

    ArticleController();
    ~ArticleController() override;

    void viewDidLoad() override;
    void viewWillDisappear(bool animated) override;

    void requestData();
    void buttonClicked(int tag);
    void buttonToSafiri();
    void titleButtonClicked();
    void leftButtonClicked();
    // A stock link's data (the stock's JSON text).
    void didSelectLinkWithFullcode(const QString &fullcode);
    QString getClist() const;

    // ---- delegates ----
    void paperSubscribeClicked(QWidget *sender) override;
    void articleReadingerNeedUpdate() override;
    void createChat(const QString &userId) override;
    void WBShareTouchType(int type) override;
    void WBShareBtnShowHud() override { showProgressDefaultText(); }
    void WBShareBtnHideHud() override { dismissProgress(); }
    void NPFriendShowHud() override { showProgressDefaultText(); }
    void NPFriendHideHud() override { dismissProgress(); }

    QString paperRelArticleId() const { return m_paperRelArticleId; }
    ArticleInfo::Ptr articleInfo() const { return m_articleInfo; }
    bool bReqFinished() const { return m_bReqFinished; }
    bool isSubscribe() const { return m_isSubscribe; }
    ArticleView *articleView() const { return m_articleView; }
    ArticleReproduceView *articleReproduceView() const { return m_articleReproduceView; }
    ArticleReadinger *readinger() const { return m_readinger; }
    WBShareButton *shareButton() const { return m_shareButton; }
    QWidget *loadingLogo() const { return m_loadingLogo; }
    QLabel *loadingLabel() const { return m_loadingLabel; }
    QWidget *errorPicture() const { return m_errorPicture; }
    QPushButton *badgeButton() const { return m_badge; }
    QPushButton *bottomButton(int tag) const;
    QPushButton *safariButton() const { return m_safariButton; }
    // The comment key's picture of the last article shown.
    QString replyIconName() const { return m_replyIcon; }
    // The favourite state: known, a favourite (with its record), and whether a change may be sent.
    bool bIsFavorFinished() const { return m_bIsFavorFinished; }
    bool bIsFavor() const { return m_bIsFavor; }
    bool bAddOrDeleteMyFavr() const { return m_bAddOrDeleteMyFavr; }
    QString recordId() const { return m_recordId; }
    // The favourite key's picture: "NPM_bottom_alreadyKeep" or "NPM_bottom_keep" (empty before the check).
    QString favoriteIconName() const { return m_favoriteIcon; }
    BaseAddMyFavoritesRecord *addFav() const { return m_addFav; }

private:
    void readParams();
    void requestFinished(const QVariant &reply);
    void requestFailed();
    void showFailure();
    void showBadge(qint64 reviewNum);
    void putArticleKeys();
    void setSubscribeEnabled(bool enabled);
    void checkFavorite();
    void favoriteClicked();
    void setFavoriteIcon(bool favorite);

    QString m_paperRelArticleId;
    ArticleInfo::Ptr m_articleInfo;
    bool m_bReqFinished = true;
    bool m_isSubscribe = true;
    ArticleView *m_articleView = nullptr;
    ArticleReproduceView *m_articleReproduceView = nullptr;
    ArticleReadinger *m_readinger = nullptr;
    WBShareButton *m_shareButton = nullptr;
    QWidget *m_loadingLogo = nullptr;
    QLabel *m_loadingLabel = nullptr;
    QWidget *m_spinner = nullptr;
    QWidget *m_errorPicture = nullptr;
    QPushButton *m_badge = nullptr;
    QPushButton *m_safariButton = nullptr;
    QString m_replyIcon;
    BaseAddMyFavoritesRecord *m_addFav = nullptr;
    bool m_bIsFavorFinished = false;
    bool m_bAddOrDeleteMyFavr = true;
    bool m_bIsFavor = false;
    // A check is on its way (a tap meanwhile waits for it rather than asking again).
    bool m_favorChecking = false;
    QString m_recordId;
    QString m_favoriteIcon;
};
