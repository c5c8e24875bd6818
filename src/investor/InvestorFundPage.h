#pragma once

#include "core/QMXBaseViewController.h"
#include "investor/InvestorParsers.h"
#include "investor/InvestorRecords.h"
#include "investor/PCPieChart.h"
#include "platform/TableView.h"
#include "toolkit/WBShareButton.h"
#include "toolkit/WeiboFriendCheck.h"

#include <QList>
#include <QPixmap>
#include <QRect>

#include <memory>

class DrawNetValue;
class QLabel;
class QPushButton;
class ShareToWeiboOrWeixin;
namespace ui {
class ScrollView;
class TableViewCell;
}

// What every page about one fund of the investor game shows the same way, the player's own (the
// account home) and a friend's: the fund block with the net-value title, value and day's change,
// the net-value chart that a tap turns full screen and back (fetching the longer history once per
// screen), the pie of cash and positions, the positions table that grows with its rows and pushes
// the block below it down, the net-value reply, and the share key's progress and Weibo sign-in.
//
// A page derives from it, builds the block with buildFundBlock() into its scroll content, fills the
// strip under the pie and the bottom view, and names whose fund it is (fundOwnerId()). The progress
// display of the first load stays until the account and the net-value replies have both ended.
class InvestorFundPage : public QMXBaseViewController,
                         public ui::TableViewDataSource,
                         public ui::TableViewDelegate,
                         public WBShareButtonDelegate,
                         public WeiboFriendDelegate {
    Q_OBJECT
public:
    static constexpr int ScreenWidth = 320;
    static constexpr int StockRowHeight = 64;
    // Inside the fund block.
    static constexpr int ChartTop = 34;
    static constexpr int ChartHeight = 170;
    static constexpr int PieTop = 230;
    static constexpr int PieHeight = 220;
    static constexpr int StripHeight = 70; // the page's own keys and amounts under the pie
    static constexpr int PositionsTop = PieTop + PieHeight + StripHeight;

    explicit InvestorFundPage(QWidget *parent = nullptr);
    ~InvestorFundPage() override;

    void dismissProgress() override;
    bool prefersStatusBarHidden() const;

    // ---- the net-value replies (public for the tests' tables) ----
    void fundListFinish(const QVariant &reply);
    void fundListFalid();
    void getFundValueMoreListFinish(const QVariant &reply);
    // A tap on the chart: full screen when in the page, back into the page when full screen.
    void netValueOnClick();

    // The rate colour: red above 0, green below, grey at 0.
    static QColor getRateColor(double value);

    DrawNetValue *netValueView() const { return m_netValueView; }
    PCPieChart *stockPie() const { return m_pieChart; }
    ui::TableView *stockTable() const { return m_tvStock; }
    QWidget *stockView() const { return m_stockView; }
    QWidget *stockBottomView() const { return m_stockBottomView; }
    ui::ScrollView *accountScroll() const { return m_svAccount; }
    WBShareButton *shareButton() const { return m_shareBtn; }
    QLabel *netValueLabel() const { return m_lbJjjz; }
    QLabel *changeLabel() const { return m_lbJjdrzf; }
    int netValueDetailsCount() const { return int(m_netValueDetailsArray.size()); }

    // ---- the share key's progress and the Weibo sign-in ----
    void WBShareBtnShowHud() override;
    void WBShareBtnHideHud() override;
    void WBShareBtnShowToast(const QString &text) override;
    void weiboFriendLoginFinish() override;
    void weiboFriendError(int code) override;

    // ---- building blocks the game's pages share ----
    static QLabel *label(QWidget *parent, const QRect &frame, double size, const QColor &colour,
                         Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter, bool bold = false);
    // A row cell's label found by `tag` (object name "tag<n>"), the cells' contract with their owner.
    static QLabel *taggedLabel(QWidget *content, int tag, const QRect &frame, double size, const QColor &colour,
                               Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter);
    // A clear key that darkens while pressed (the holders key's highlight).
    static QPushButton *textButton(QWidget *parent, const QRect &frame, const QString &title);
    // The bundle's picture, or, where the bundle has none, the same thing drawn: a grey chevron for
    // "cell_more", a bar in the chosen tab's colour for "main_tag".
    static QPixmap picture(const QString &name, QSize size);
    // The game's pie: diameter 180, 12-point titles and percentages in the slice colours, no margin.
    static PCPieChart *makePie(QWidget *parent, const QRect &frame);
    // The row's "cell_more" chevron.
    static QLabel *moreArrow();
    // A position row ("MyAccountCell"): name (1), `shares` with "股" (2), code (7), profit rate (4)
    // and profit (8) in the rate colour; a position without cost shows "----%" and "----" in green.
    static ui::TableViewCell *positionCell(ui::TableView *tableView, const StockList &stock, qint64 shares);

protected:
    // Whose fund the page shows: the longer history is asked for this user.
    virtual QString fundOwnerId() const = 0;

    // The title bar with the share key (its menu type set by the page), the scroll view below it,
    // and the fund block at `top` of the scroll content: title, value, change, chart, pie, the
    // positions table at PositionsTop and an empty bottom view under it (50 high) holding the
    // holders key titled `holdersTitle`.
    void buildFundBlock(const QString &screenTitle, int top, const QString &holdersTitle);
    // Once per screen: the share key's menu and delegate, the sharing object, the chart's tap.
    void setUpFundBlock(int menuType);
    // The positions table `rows` high, the block and the bottom view following it.
    void layoutPositions(int rows);
    // The pie of `cash` and the positions, each valued by the position rules (which rewrite their
    // profit fields); the slice separators on only with positions. Answers the market value.
    double showPositionSlices(QList<std::shared_ptr<PCPieComponent>> &slices, double cash,
                              const QList<std::shared_ptr<StockList>> &stocks);
    void getFundValueMoreList();
    void drawShortHistory();
    void setStatusBarHidden(bool hidden);

    NetValueParser m_netValueParser;
    QList<std::shared_ptr<NetValue>> m_netValueArray;
    QList<std::shared_ptr<NetValue>> m_netValueDetailsArray;
    bool m_viewMainFinish = false;
    bool m_fundListFinish = false;
    bool m_isShow = false;
    QRect m_netValueDefaultFrame;
    std::unique_ptr<ShareToWeiboOrWeixin> m_shareToWeibo;

    ui::ScrollView *m_svAccount = nullptr;
    WBShareButton *m_shareBtn = nullptr;
    QWidget *m_stockView = nullptr;
    QLabel *m_lbMyFundTitle = nullptr;
    QLabel *m_lbJjjz = nullptr;
    QLabel *m_lbJjdrzf = nullptr;
    DrawNetValue *m_netValueView = nullptr;
    PCPieChart *m_pieChart = nullptr;
    ui::TableView *m_tvStock = nullptr;
    QWidget *m_stockBottomView = nullptr;
    QPushButton *m_btnHoldFund = nullptr;
};
