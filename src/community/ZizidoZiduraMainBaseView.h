#pragma once

#include "community/ZizidoZiduraPlazaRecord.h"
#include "community/ZizidoZiduraPlazaRecordParser.h"
#include "core/QMXBaseView.h"
#include "core/QMXBaseViewController.h"
#include "platform/TableView.h"
#include "toolkit/QMXRefreshTableView.h"

#include <QColor>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QTimer>

#include <functional>

class MLEmojiLabel;
class RefreshEdges;

// The community's post-card list: a pull-to-refresh table with a section of top posts (0) and a
// section of posts (1), each post shown as a card (author, time, text, pictures or a shared item,
// like and comment controls; see ZizidoZiduraPlazaCells.h). It sits inside a host screen (the top
// screen of the main navigation stack, when that is a base screen), is the table's data source and
// delegate, and opens the post thread, likes and unlikes on its own.
//
// Derived lists supply the requests and reply handling through the hooks, in the order a list's
// life uses them: initPlazaView (from the derived constructor: the table, the lists, tagStr,
// plazaType, isFirst), loadFromDb, viewDidAppear, loadHeaderRefresh (0.1 s after a pull-down),
// loadFootRefresh (0.1 s after a pull-up), the reply handler, plazaHotAndNewFalid.
//
// What the thread hands back (model "ZizidoZidura", zizidozidura:: keys in core/ZizidoZiduraKeys.h)
// is applied by viewDidAppear to the post the list opened, found by its squareId wherever it is
// now (a refresh may have moved it); keys are removed once read. The refresh flag
// (PlazaHomeRefreshKey) makes the next viewDidAppear reload a list that has loaded before.
//
// A like request runs at most once per post at a time (a tap meanwhile is ignored) and its reply
// updates its own post, in the list and in the store (ZizidoZiduraPlazaSQL).
//
// Heights: a post's text is measured once, through textMeasure() (replaceable for tests), and the
// row height kept in the record: text capped at 115 plus 15 (or 20 when capped), plus 118 for a
// shared item, 130 for pictures, 45 otherwise. Top posts are 42 high.
class ZizidoZiduraMainBaseView : public QMXBaseView,
                                 public QMXRefreshTableDelegate,
                                 public ui::TableViewDataSource,
                                 public ui::TableViewDelegate,
                                 public QMXRefreshTableHeaderDelegate,
                                 public QMXRefreshTableFooterDelegate {
    Q_OBJECT
public:
    static constexpr int kLoadDelayMs = 100;
    static inline const QString NewestCursor = QStringLiteral("99999999999999");
    static inline const QString PageSize = QStringLiteral("20");
    static inline const QString DetailScreen = QStringLiteral("ZizidoZiduraPlazaDetailViewController");

    // Fills the record's componentsDictionary for a card of its width and answers the text's
    // fitting height. `label` is the list's own measuring label (the default measure uses it).
    using TextMeasure = std::function<qreal(ZizidoZiduraPlazaRecord &record, MLEmojiLabel *label)>;
    // Replaces the measure of every list; answers the previous one. An empty function restores
    // the default.
    static TextMeasure setTextMeasure(TextMeasure measure);
    static qreal defaultTextMeasure(ZizidoZiduraPlazaRecord &record, MLEmojiLabel *label);

    explicit ZizidoZiduraMainBaseView(const QRect &frame, QWidget *parent = nullptr);
    ~ZizidoZiduraMainBaseView() override;

    QString userId() const { return m_userId; }
    void setUserId(const QString &userId) { m_userId = userId; }
    QMXRefreshTableView *tvPlaza() const { return m_tvPlaza; }
    const QList<ZizidoZiduraPlazaRecord> &recordArray() const { return m_recordArray; }
    const QList<ZizidoZiduraPlazaRecord> &topArray() const { return m_topArray; }
    ZizidoZiduraPlazaRecordParser &talkieParser() { return m_talkieParser; }
    bool isLoadHeader() const { return m_isLoadHeader; }
    bool isFirst() const { return m_isFirst; }
    QString tagStr() const { return m_tagStr; }
    qint64 plazaType() const { return m_plazaType; }
    bool canScrollToTop() const { return m_canScrollToTop; }
    // YES follows status-bar taps (scrollToTop); NO stops.
    void setCanScrollToTop(bool can);

    virtual void loadFromDb() {}
    // Applies the thread's hand-back and the refresh flag (see above).
    virtual void viewDidAppear();
    virtual void loadHeaderRefresh() {}
    virtual void loadFootRefresh() {}
    // A failed list request: the host's failure toast, the header and footer end, the list stays.
    virtual void plazaHotAndNewFalid();

    // Scrolls to the top at once and starts a refresh as if the list had been pulled.
    void didNoDragForLoading();
    void scrollToTop();
    void setFrame(const QRect &frame);
    // Finds the host when not yet known and calls `todo` with whether one is known.
    void getViewControllerWithTodo(const std::function<void(bool found)> &todo);
    QMXBaseViewController *hostScreen() const { return m_host; }
    // Opens the post thread for a post (remembering which post, for the hand-back).
    void goToNextPage(const ZizidoZiduraPlazaRecord &record);
    // The post of the card that holds `view`; null when there is none.
    ZizidoZiduraPlazaRecord *getTalkieRecordWithView(QWidget *view);

    // The card's buttons.
    void btnGoodAction(QWidget *button);
    void btnCommentAction(QWidget *button);
    // Whether a like of the post is waiting for its answer.
    bool isLiking(qint64 squareId) const { return m_liking.contains(squareId); }

    // ---- the table ----
    int numberOfSections(ui::TableView *) override { return 2; }
    int numberOfRowsInSection(ui::TableView *, int section) override;
    ui::TableViewCell *cellForRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath) override;
    qreal heightForRowAtIndexPath(ui::TableView *, const ui::IndexPath &indexPath) override;
    void didSelectRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath) override;
    void refreshTableHeaderDidTriggerRefresh(QMXRefreshTableHeaderView *header) override;
    bool refreshTableHeaderDataSourceIsLoading(QMXRefreshTableHeaderView *) override;
    void refreshTableFooterDidTriggerRefresh(QMXRefreshTableFooterView *footer) override;
    bool refreshTableFooterDataSourceIsLoading(QMXRefreshTableFooterView *) override;
    void scrollViewDidScroll(ui::ScrollView *scrollView) override;
    void scrollViewDidEndDragging(ui::ScrollView *scrollView, bool willDecelerate) override;

    // Whether a list reply can be shown: a dictionary whose "success" is true and whose
    // "squareList" is an array (an empty one is an empty page).
    static bool isListReply(const QVariant &reply);

protected:
    // Builds the table over the whole view (mode 3) with this view as its delegate.
    void buildTable(const QColor &background, bool separators);
    // The colours of the cards' texts, captions, background and links (the dark stock page).
    void setCardColors(const QColor &text, const QColor &caption, const QColor &background, const QColor &link);
    // The finish callback of a list request: shown by `finish` when it is a list reply, else
    // handled as a failure.
    std::function<void(const QVariant &)> listReply(std::function<void(const QVariant &)> finish);
    // The host's progress display around a load-more.
    void showHostProgress();
    void hideHostProgress();
    // Ends the header and footer: the footer ends normally when `more` (a load-more brought posts)
    // and shows no more data otherwise.
    void endLoading(bool more);
    // The posts of a list reply's "squareList" (objects only; anything else is skipped), with the
    // reply objects kept (the two-argument parse) or without (the dark page's parse).
    QList<ZizidoZiduraPlazaRecord> parsedPosts(const QVariant &reply, bool keepJson);
    // Shows a page of a list that a pull-down replaces and a pull-up extends: empties the list
    // (pull-down) or closes the host's progress display (pull-up), appends the posts, ends the
    // loading and reloads.
    void showPage(const QVariant &reply, bool keepJson);
    // Measures a post once (contentHeight, componentsDictionary, rowHeight).
    float rowHeightOf(ZizidoZiduraPlazaRecord &record);
    // Index of the post with that squareId in recordArray, -1 when none.
    qsizetype indexOfSquare(qint64 squareId) const;

    QMXRefreshTableView *m_tvPlaza = nullptr;
    QList<ZizidoZiduraPlazaRecord> m_recordArray;
    QList<ZizidoZiduraPlazaRecord> m_topArray;
    ZizidoZiduraPlazaRecordParser m_talkieParser;
    QString m_userId;
    QString m_tagStr;
    qint64 m_plazaType = 1;
    bool m_isLoadHeader = false;
    bool m_isFirst = false;

    // Applies what the thread handed back to the post this list opened (see above).
    void applyHandBack();
    // A like changed a post of the list.
    virtual void postChanged() {}

    // The show type of the cards' avatars (3: the author's posts page; 2: his profile).
    int m_avatarShowType = 3;
    // Added above a post whose text was measured before its row (the plaza's cards).
    float m_measuredTopMargin = 0;

private:
    void likeAnswered(qint64 squareId, const ZizidoZiduraPlazaRecord &tapped, const QVariant &reply);

    RefreshEdges *m_edges = nullptr;
    QPointer<QMXBaseViewController> m_host;
    MLEmojiLabel *m_measureLabel = nullptr;
    QColor m_textColor;
    QColor m_captionColor;
    QColor m_cardBackground;
    QColor m_linkColor;
    bool m_canScrollToTop = false;
    QSet<qint64> m_liking;
    // The post the list last opened, and its section, for the thread's hand-back.
    qint64 m_openedSquareId = 0;
    int m_openedSection = 1;
    bool m_hasOpened = false;
};
