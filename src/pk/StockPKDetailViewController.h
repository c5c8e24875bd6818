#pragma once

// One stock PK contest in the state the server reports: a challenge (the challenger, the period,
// the award, the accept key while the user has not accepted, the invited players), a running
// contest (the trading days left, every player's gain, the award) or an ended one (the ranking with
// the winner's medal and the loser's mark, folded to three players, the fold row and the last
// player when there are six or more elements, and the result sentence).
//
// The contest comes from the list ("StockPKDict" / "StockPKIndexItem") or from a server notice
// ("msg_params": the notice's JSON text with "kartellId" and "times", and "status"); both models are
// dropped once read. A status outside 0 to 2, an id that is no number or no contest at all asks
// nothing and shows an empty page without a banner. Accepting nominates a stock from the stock
// keyboard ("acceptFight") and loads the same state again.
#include "pk/StockPKDetailCell.h"
#include "pk/StockPKRecords.h"

#include "core/QMXBaseViewController.h"
#include "market/KeyboardSelectDelegate.h"
#include "market/StockKeyboard.h"
#include "platform/TableView.h"
#include "toolkit/QMXRefreshTableView.h"
#include "toolkit/WBShareButton.h"

#include <QPointer>

class QAbstractButton;
class QLabel;
class SendMsgAndFaceView;

class StockPKDetailViewController : public QMXBaseViewController,
                                    public ui::TableViewDataSource,
                                    public ui::TableViewDelegate,
                                    public QMXRefreshTableDelegate,
                                    public QMXRefreshTableFooterDelegate,
                                    public KeyboardSelectDelegate,
                                    public WBShareButtonDelegate {
    Q_OBJECT
public:
    static inline const QString NetworkFailedToast = QStringLiteral("网速不给力，请检查网络！");
    static constexpr int kFoldFrom = 6; // elements of an ended contest from which the ranking folds
    static constexpr int kInputHeight = 48;
    static constexpr quint64 kReviewLimit = 140; // counted characters, or seconds of a voice

    // The element shown on each contest row: an index into the rows, -1 for the fold row.
    static QList<int> rowElements(int status, int count, bool folded);
    // A ranked player's mark: "first", "loser" or "NO.n" for the element index.
    static QString placeOf(int element, int count);
    // The stock's name in a player's text: the part before the code's digits, else all of it.
    static QString stockNameOf(const QString &sdesc, const QString &fullcode);

    // The share text of a contest for a share type (0 and 1 into the board and the feed, others
    // outside): up to three other players' names, and for a running or ended contest the user's own
    // stock and gain, found by his id (by name for rows without one); empty without his row.
    static QString shareText(int status, const QList<StockPKDetailItem> &rows, const QString &userId,
                             const QString &userName, int type);

    explicit StockPKDetailViewController(QWidget *parent = nullptr);
    ~StockPKDetailViewController() override;

    void viewDidLoad() override;
    void viewWillDisappear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void tableViewbackgroundEndTouch() override;

    // The input bar's send key: a text or a recording's file name, and its length.
    void btnSendMsgOnClick(const QString &msgOrFileName, bool isVoice, quint64 length);
    SendMsgAndFaceView *bottomView() const { return m_bottomView; }
    WBShareButton *shareBtn() const { return m_shareBtn; }
    void WBShareTouchType(int type) override;
    QString chatSendText() const { return m_chatSendText; }

    void requestData();
    // Shows a detail reply in the page's state (what the detail request's answer does).
    void detailFinished(const QVariant &reply);
    void acceptWarPressed();
    void foldOrExpandCell();

    int currentStatus() const { return m_currentStatus; }
    QString kartellId() const { return m_kartellId; }
    QString beginTime() const { return m_beginTime; }
    const QList<StockPKDetailItem> &itemArray() const { return m_itemArray; }
    const QList<StockPKDetailItem> &reviewList() const { return m_reviewList; }
    bool isContract() const { return m_isContract; }
    QLabel *bannerImageView() const { return m_banner; }
    ui::TableView *tableView() const;
    StockKeyboard *stockKeyboard() const { return m_keyboard; }
    bool isLoading() const { return m_requests > 0; }

    // The next page of reviews, as the footer asks for it.
    void loadMoreReviews();

    // ---- table ----
    int numberOfSections(ui::TableView *) override { return m_reviewList.isEmpty() ? 1 : 2; }
    int numberOfRowsInSection(ui::TableView *, int section) override;
    ui::TableViewCell *cellForRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath) override;
    qreal heightForRowAtIndexPath(ui::TableView *, const ui::IndexPath &indexPath) override;
    void didSelectRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath) override;
    void refreshTableFooterDidTriggerRefresh(QMXRefreshTableFooterView *footer) override;
    bool refreshTableFooterDataSourceIsLoading(QMXRefreshTableFooterView *) override;
    void scrollViewDidScroll(ui::ScrollView *scrollView) override;
    void scrollViewDidEndDragging(ui::ScrollView *scrollView, bool willDecelerate) override;
    // ---- the stock keyboard ----
    void keyboardSelectStock(const StockInformation &info, int position) override;

private:
    void takeContest();
    void failed();
    void reviewsFinished(qint64 page, const QVariant &reply);
    void reviewsFailed(qint64 page);
    void postFinished(const QVariant &reply);
    void postFailed(const QString &toast);
    int elementAt(int row) const;

    int m_currentStatus = -1;
    QString m_kartellId;
    QString m_myUserId;
    QString m_beginTime;
    QList<StockPKDetailItem> m_itemArray;
    QList<StockPKDetailItem> m_reviewList;
    QList<int> m_reviewHeights;
    bool m_isContract = false;
    int m_requests = 0;
    QLabel *m_banner = nullptr;
    SendMsgAndFaceView *m_bottomView = nullptr;
    WBShareButton *m_shareBtn = nullptr;
    QString m_chatSendText;
    QMXRefreshTableView *m_pkTableView = nullptr;
    QPointer<StockKeyboard> m_keyboard;
};
