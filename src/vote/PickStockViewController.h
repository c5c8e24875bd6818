#pragma once

// Picking one stock of a stock-pick vote: the vote's stocks are loaded with their live quotes and
// shown two at a time; the voter keeps the left or the right one or rejects both (never the last
// pair), until one stock is left, which goes on to the confirm screen. The bar and the label show
// the share of eliminations made. A tap on a stock opens its quote screen.
//
// Coming back from the confirm screen's back ("reloadStockData") starts over from "0%" with a
// fresh list. A failed list or quote request shows its toast and no pair.
#include "vote/PickStockAlgorithm.h"
#include "vote/RoraduroComponent.h"

#include "core/QMXBaseViewController.h"

class ProgressView;
class QLabel;
class QPushButton;

class PickStockViewController : public QMXBaseViewController {
    Q_OBJECT
public:
    static inline const QString ListFailedToast = QStringLiteral("获取股票信息失败，请检查网络");
    static inline const QString QuotesFailedToast = QStringLiteral("加载股票详情失败，请检查网络");
    static inline const QString ConfirmScreen = QStringLiteral("PickConfirmViewController");

    // One side of the pair.
    struct Side {
        QPushButton *card = nullptr;
        QLabel *name = nullptr;
        QLabel *code = nullptr;
        QLabel *value = nullptr;
        QLabel *rate = nullptr;
        QLabel *arrow = nullptr;
        QString arrowName; // the picture shown, "" while none
    };

    explicit PickStockViewController(QWidget *parent = nullptr);
    ~PickStockViewController() override;

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;

    void keepLeftPressed();
    void keepRightPressed();
    void rejectBothPressed();
    void stockTapped(bool left);
    // The list and then its quotes, when no request is out.
    void loadStocks();

    RoraduroItem roraduroComponent() const { return m_vote; }
    const RoraduroList &voteStockList() const { return *m_voteStockList; }
    const PickStockKnockout &knockout() const { return m_knockout; }
    bool bReqFinished() const { return m_bReqFinished; }
    bool pairShown() const { return m_pairShown; }
    const Side &leftSide() const { return m_left; }
    const Side &rightSide() const { return m_right; }
    ProgressView *pickProgress() const { return m_pickProgress; }
    QLabel *progressRateLabel() const { return m_progressRateLabel; }
    QLabel *topTitle() const { return m_topTitle; }
    QLabel *pickTitle() const { return m_pickTitle; }

private:
    void listArrived(const QVariant &reply);
    void listFailed();
    void quotesArrived(const QVariant &reply);
    void quotesFailed();
    void showPair();
    void showSide(Side &side, const RoraduroItem &stock);
    void showProgress(bool animated);
    void afterAction(PickStockKnockout::Outcome outcome);
    Side makeSide(int x, bool left);

    RoraduroItem m_vote;
    PickStockAlgorithm::SharedList m_voteStockList = std::make_shared<RoraduroList>();
    PickStockKnockout m_knockout;
    bool m_bReqFinished = true;
    bool m_pairShown = false;
    QLabel *m_topTitle = nullptr;
    QLabel *m_userName = nullptr;
    QLabel *m_pickTitle = nullptr;
    Side m_left;
    Side m_right;
    ProgressView *m_pickProgress = nullptr;
    QLabel *m_progressRateLabel = nullptr;
};
