#pragma once

// One hot-spot article: title, publication time and source, the related stocks as links, the HTML
// body (HtmlTextView), a grid of up to six readers with a key to chat with each, and the reader
// comments (text or voice, newest first, older pages on a pull-up) with an input bar. The bottom
// bar carries the comment count, the comment key and the favourite star; the title bar the share
// key. The page is a table of three sections: 0 the header (title, time, stocks, body), 1 the
// readers, 2 the comments.
//
// Input: "msg_params" (a chat news message's JSON, whose "articleId" may be a number or a text; the
// model is removed), else the "Hotspot" model's "articleId" (removed). Without an id nothing is
// requested and the page shows its error state.
//
// One request at a time (bReqFinished) for the article, older comments and deletes; sends are
// separate. The page stays hidden until the body is laid out; a body of a kind this screen does not
// show (neither HTML type) is left out and the page laid out without it.
//
// Favourites go through the favourites service (BaseAddMyFavoritesRecord). Sharing offers what the
// installed services can do (the share key is hidden without a share service, the readers' chat
// keys without a chat); the texts it hands on are HotspotArticleTexts'.
#include "news/HotspotArticle.h"
#include "news/HotspotComment.h"
#include "news/HtmlTextView.h"
#include "paper/ArticleStock.h"

#include "core/QMXBaseViewController.h"
#include "core/QMXUser.h"
#include "platform/ActionSheet.h"
#include "platform/TableView.h"
#include "toolkit/ChatPickerService.h"
#include "toolkit/QMXRefreshTableView.h"
#include "toolkit/WBShareButton.h"

#include <QList>
#include <QPointer>

#include <optional>

class BaseAddMyFavoritesRecord;
class MLEmojiLabel;
class QLabel;
class QMXActivityIndicator;
class QPushButton;
class RCLabel;
class SendMsgAndFaceView;

class HotspotArticleVC : public QMXBaseViewController,
                         public QMXRefreshTableDelegate,
                         public ui::TableViewDataSource,
                         public ui::TableViewDelegate,
                         public QMXRefreshTableFooterDelegate,
                         public HtmlTextViewDelegate,
                         public WBShareButtonDelegate,
                         public ChatPickerDelegate {
    Q_OBJECT
public:
    static inline const QString LoadingText = QStringLiteral("加载中...");
    static inline const QString FailedText = QStringLiteral("加载失败.");
    static inline const QString ShareTitle = QStringLiteral("分享文章");
    static inline const QString ShareText = QStringLiteral("看看这篇文章吧~");
    static inline const QString ComposePrompt = QStringLiteral("发表评论...");
    static inline const QString SinaShareDict = QStringLiteral("SinaShareDict");
    static inline const QString NewspaperDict = QStringLiteral("Newspaper");
    enum IndicatorTag { LogoTag = 300, LabelTag = 301, SpinnerTag = 302, ErrorTag = 303 };
    enum LoadState { Loading, Loaded, Failed };
    static constexpr int kBottomBarHeight = 44;
    static constexpr int kTitleWidth = 300;
    static constexpr int kMaxReaders = 6;
    static constexpr int kMaxCounted = 140;

    explicit HotspotArticleVC(QWidget *parent = nullptr);
    ~HotspotArticleVC() override;

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;

    // ---- the article ----
    void requestArticleData(const QString &articleId);
    void reqDataFinished(const QVariant &reply);
    void reqDataFailed();
    void setHeaderCellData(const HotspotArticle &article, const QList<ArticleStock> &stocks);
    void htmlTextViewReloadContent(const QSizeF &size) override;
    void setReaderCellData(const QList<QMXUser> &readers);
    void setCommentNumData(const QString &count);
    void startAnimating();
    void stopAnimating();
    void loadError();
    void leftButtonClicked();

    // ---- favourites, sharing, chat, stock links ----
    void favoritesButtonClicked();
    void WBShareTouchType(int type) override;
    void WBShareBtnShowHud() override { showProgressDefaultText(); }
    void WBShareBtnHideHud() override { dismissProgress(); }
    void WBShareBtnShowToast(const QString &text) override { showToastCenter(text); }
    void NPFriendShowHud() override { showProgressDefaultText(); }
    void NPFriendHideHud() override { dismissProgress(); }
    void NPFriendShowToast(const QString &text) override { showToastCenter(text); }
    QString getClist() const;
    // The reader of a grid view's chat key (its parent's tag - 200).
    void chatFriendButtonClicked(QWidget *button);
    // A stock link's data (the stock's JSON text).
    void didSelectLinkWithFullcode(const QString &json);

    // ---- comments ----
    void requestCommentHis(const QString &articleId, const QString &updateTime);
    void reqCommentHisFinished(const QVariant &reply);
    void reqCommentHisFailed();
    // The sheet of a tapped comment and its answer (0 reply, 1 copy, 2 delete, cancel last).
    void showCommentSheet(int row);
    void commentSheetClicked(int buttonIndex);
    void delCommentFinished(const QVariant &reply, const QString &commentId);
    void delCommentFailed();
    void commentButtonClicked();
    void showMsgView(const QString &placeholder);
    void hideMsgView();
    void btnSendMsgOnClick(const QString &msgOrFileName, bool isVoice, quint64 length);
    void addCommentHttpFinish(const QVariant &reply);
    void addCommentHttpFalid();
    void keyboardWillHide();
    void keyboardWillShow();
    void sendMsgAndFaceViewFrameChange(const QRect &frame);
    void srocllCommentArea();
    void tableViewbackgroundEndTouch() override;

    // ---- state, for the screen's owner and tests ----
    QString articleId() const { return m_articleId; }
    const std::optional<HotspotArticle> &article() const { return m_article; }
    const QList<ArticleStock> &stockList() const { return m_stockList; }
    const QList<QMXUser> &readerList() const { return m_readerList; }
    QList<HotspotComment> &commemtTableData() { return m_comments; }
    bool bReqFinished() const { return m_bReqFinished; }
    QString favRecordId() const { return m_favRecordId; }
    QString replyUserId() const { return m_replyUserId; }
    int selectRow() const { return m_selectRow; }
    LoadState loadState() const { return m_loadState; }
    int readerCellHeight() const { return m_readerCellHeight; }
    int headerCellHeight() const { return m_headerCellHeight; }
    int bodyTop() const { return m_bodyTop; }
    double tvDefaultH() const { return m_tvDefaultH; }

    QMXRefreshTableView *refreshTableView() const { return m_refreshTableView; }
    ui::TableView *tableView() const { return m_refreshTableView->tableView(); }
    QWidget *headerContent() const { return m_headerContent; }
    QLabel *titleTextView() const { return m_titleTextView; }
    QWidget *timeView() const { return m_timeView; }
    QLabel *papaerTime() const { return m_papaerTime; }
    QLabel *paperName() const { return m_paperName; }
    RCLabel *stockLabel() const { return m_stockLabel; }
    HtmlTextView *textView() const { return m_textView; }
    QWidget *readerContent() const { return m_readerContent; }
    QWidget *readerHeaderView() const { return m_readerHeaderView; }
    QWidget *commentHeaderView() const { return m_commentHeaderView; }
    QWidget *indicatorView() const { return m_indicatorView; }
    QWidget *bottomView() const { return m_bottomView; }
    QLabel *commentLabel() const { return m_commentLabel; }
    QPushButton *commentBtn() const { return m_commentBtn; }
    QPushButton *favorButton() const { return m_favorButton; }
    WBShareButton *shareBtn() const { return m_shareBtn; }
    SendMsgAndFaceView *msgView() const { return m_msgView; }
    ui::ActionSheet *commentSheet() const { return m_sheet; }
    BaseAddMyFavoritesRecord *addFav() const { return m_addFav; }

    // ---- the page's table ----
    int numberOfSections(ui::TableView *) override { return 3; }
    int numberOfRowsInSection(ui::TableView *, int section) override;
    ui::TableViewCell *cellForRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath) override;
    qreal heightForRowAtIndexPath(ui::TableView *, const ui::IndexPath &indexPath) override;
    qreal heightForHeaderInSection(ui::TableView *, int section) override;
    qreal heightForFooterInSection(ui::TableView *, int) override { return 0; }
    QWidget *viewForHeaderInSection(ui::TableView *, int section) override;
    void didSelectRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath) override;
    void refreshTableFooterDidTriggerRefresh(QMXRefreshTableFooterView *footer) override;
    bool refreshTableFooterDataSourceIsLoading(QMXRefreshTableFooterView *) override;
    void scrollViewDidScroll(ui::ScrollView *scrollView) override;
    void scrollViewDidEndDragging(ui::ScrollView *scrollView, bool willDecelerate) override;
    void scrollViewWillBeginDragging(ui::ScrollView *scrollView) override;

private:
    void buildPage();
    void buildBottomBar();
    void buildIndicator();
    void buildInputBar();
    void readArticleId();
    void layoutHeader();
    void appendComments(const QVariantList &elements);
    void insertCommentsAtTop(const QList<HotspotComment> &comments);
    void setIndicator(LoadState state);
    void setStarSelected(bool selected);
    void isFavorites(const QVariantMap &answer);
    void favoriteAdded(const QVariantMap &answer);
    QList<HotspotComment> parseComments(const QVariantList &elements) const;

    QString m_articleId;
    std::optional<HotspotArticle> m_article;
    QList<ArticleStock> m_stockList;
    QList<QMXUser> m_readerList;
    QList<HotspotComment> m_comments;
    bool m_bReqFinished = true;
    QString m_favRecordId;
    QString m_replyUserId;
    int m_selectRow = -1;
    // The comment the sheet was opened for: a send may move its row before the answer.
    QString m_selectCommentId;
    LoadState m_loadState = Loading;
    double m_tvDefaultH = 0;
    int m_titleHeight = 0;
    int m_bodyTop = 0;
    int m_bodyHeight = 0;
    int m_headerCellHeight = 0;
    int m_readerCellHeight = 0;
    bool m_observing = false;

    QMXRefreshTableView *m_refreshTableView = nullptr;
    QPointer<QWidget> m_headerContent;
    QLabel *m_titleTextView = nullptr;
    QWidget *m_timeView = nullptr;
    QLabel *m_papaerTime = nullptr;
    QLabel *m_paperName = nullptr;
    RCLabel *m_stockLabel = nullptr;
    HtmlTextView *m_textView = nullptr;
    QPointer<QWidget> m_readerContent;
    QWidget *m_readerHeaderView = nullptr;
    QWidget *m_commentHeaderView = nullptr;
    QWidget *m_indicatorView = nullptr;
    QMXActivityIndicator *m_spinner = nullptr;
    QWidget *m_bottomView = nullptr;
    QLabel *m_commentLabel = nullptr;
    QPushButton *m_commentBtn = nullptr;
    QPushButton *m_favorButton = nullptr;
    WBShareButton *m_shareBtn = nullptr;
    SendMsgAndFaceView *m_msgView = nullptr;
    QPointer<ui::ActionSheet> m_sheet;
    BaseAddMyFavoritesRecord *m_addFav = nullptr;
    // Measures comment heights off screen.
    MLEmojiLabel *m_measureLabel = nullptr;
};
