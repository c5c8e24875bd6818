#pragma once

#include "core/QMXBaseViewController.h"
#include "core/QMXUser.h"
#include "market/StockNews.h"
#include "market/StockNewsParser.h"
#include "platform/LongTextLabel.h"
#include "platform/TableView.h"
#include "stock/StockArticleTitleBar.h"
#include "toolkit/ChatPickerService.h"
#include "toolkit/WBShareButton.h"

#include <QList>
#include <QVariant>

class QLabel;
class QPushButton;
struct QMXHttpError;
namespace ui {
class ScrollView;
}

// One article of the live market commentary (newspaper "206"): its title and text (plain text,
// whatever markup it holds), previous and next through the list it was opened from (further list
// pages fetched at the end), the user's friends who read it three to a row with a key to chat with
// each under a heading, and the share menu. The article panel is as tall as the title and text.
//
// Opening: the model "IndexSharesDetails" with "position" (decimal text; "-1" for one article
// handed over by a chat message, then previous and next are hidden), "page" (the list page number)
// and "urls" (the articles); read once and removed. Opened without articles, the screen fetches
// the list's first page and shows its first article. Freeing the screen drops "SinaShareDict".
//
// Texts written for others (the chat message list, the share parameter text) are written by a
// JSON writer; the share content is the trimmed text cut to 100 characters, never inside a
// surrogate pair. A failed list page is asked for again by the next "next".
class IndexSharesDetailsViewController : public QMXBaseViewController,
                                         public WBShareButtonDelegate,
                                         public ChatPickerDelegate,
                                         public ui::TableViewDataSource,
                                         public ui::TableViewDelegate {
    Q_OBJECT
public:
    static constexpr int kFriendRowHeight = 136;
    static constexpr int kToolbarHeight = StockArticleToolbar::kHeight;
    static constexpr int kShareContentLength = 100;
    static inline const QString IndexSharesDetails = QStringLiteral("IndexSharesDetails");
    static inline const QString PaperId = QStringLiteral("206");
    // Settings (user defaults) of the share card: the newspaper's logo address (built from the main
    // API's host when unset), and the other client's article screen and package (empty when unset).
    static inline const QString LogoUrlKey = QStringLiteral("IndexSharesLogoUrl");
    static inline const QString OtherClientScreenKey = QStringLiteral("IndexSharesOtherClientScreen");
    static inline const QString OtherClientPackageKey = QStringLiteral("IndexSharesOtherClientPackage");

    explicit IndexSharesDetailsViewController(QWidget *parent = nullptr);
    ~IndexSharesDetailsViewController() override;

    void viewDidLoad() override;

    // ---- texts ----
    // The text trimmed of white space and line ends at both ends and cut to `length` characters,
    // a surrogate pair kept whole (the cut falls before it).
    static QString shareContent(const QString &text, int length = kShareContentLength);
    // {"paperId": "206", "paperRelArticleId": id, "articleTitle": title} as JSON text.
    static QString shareParam(qint64 articleId, const QString &title);
    // The two chat messages that carry an article, as a JSON array text.
    static QString clistFor(const StockNews &article);
    static QString cType3For(qint64 articleId);
    // The logo picture's address of the share card.
    static QString logoUrl();

    QString getClist() const;
    void showArticle();
    void backAction();
    void lastAction();
    void nextAction();
    void chatAction(QPushButton *key);

    void contentFinish(const QVariant &reply);
    // Shows a loaded article in the panel (the friends of the former one go).
    void showContent(const StockNews &article);
    void friendsFinish(const QVariant &reply);
    void nextPageFinish(const QVariant &reply);
    void requestFalid(const QMXHttpError &error);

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
    qreal heightForHeaderInSection(ui::TableView *, int section) override;
    QWidget *viewForHeaderInSection(ui::TableView *, int section) override;
    qreal heightForFooterInSection(ui::TableView *, int) override { return 0; }

    // ---- state, for tests ----
    int position() const { return m_position; }
    int page() const { return m_page; }
    bool isListEnded() const { return m_listEnded; }
    qint64 paperRelArticleId() const { return m_paperRelArticleId; }
    const QList<StockNews> &articles() const { return m_articles; }
    const StockNews &stockNews() const { return m_stockNews; }
    const QList<QMXUser> &friends() const { return m_friends; }
    bool isPanelDrawn() const { return m_panelDrawn; }
    bool isFriendsLoaded() const { return m_friendsLoaded; }
    QLabel *titleLabel() const { return m_lbTitle; }
    QLabel *textLabel() const { return m_lbText; }
    ui::ScrollView *scrollView() const { return m_scrollView; }
    QPushButton *lastButton() const { return m_btnLast; }
    QPushButton *nextButton() const { return m_btnNext; }
    WBShareButton *shareButton() const { return m_shareBtn; }
    ui::TableView *tableView() const { return m_tableView; }
    // The shown article's entry in the held list (the first one for a single article).
    const StockNews *shownEntry() const;
    // Lays the article panel out for the loaded article (what drawing its row does).
    void layoutArticlePanel();
    // The title and the whole text: the panel is as tall as that, so the readers follow the text.
    int articlePanelHeight() const;
    int articleTextHeight() const;

private:
    void readHandOver();
    void requestNextPage();
    void requestFriends();
    void failed();

    QWidget *m_articlePanel = nullptr;
    QLabel *m_lbTitle = nullptr;
    ui::LongTextLabel *m_lbText = nullptr;
    ui::ScrollView *m_scrollView = nullptr;
    QPushButton *m_btnLast = nullptr;
    QPushButton *m_btnNext = nullptr;
    WBShareButton *m_shareBtn = nullptr;
    ui::TableView *m_tableView = nullptr;

    bool m_handOverRead = false;
    QList<StockNews> m_articles;
    StockNewsParser m_parser;
    int m_position = 0;
    int m_page = 0;
    qint64 m_paperRelArticleId = 0;
    StockNews m_stockNews;
    QList<QMXUser> m_friends;
    bool m_panelDrawn = false;
    bool m_friendsLoaded = false;
    int m_firstPageLength = -1;
    bool m_listEnded = false;
    bool m_loadingPage = false;
    // Opened with one article (from a chat): no stepping.
    bool m_single = false;
    QString m_pickerParams;
};
