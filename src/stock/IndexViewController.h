#pragma once

#include "core/QMXBaseViewController.h"
#include "market/KeyboardSelectDelegate.h"
#include "market/StockKeyboard.h"
#include "platform/DeviceOrientation.h"
#include "platform/ScrollView.h"
#include "stock/QuotationHttpResultDelegate.h"
#include "toolkit/MenuDelegate.h"
#include "toolkit/WBShareButton.h"

#include <QPointer>
#include <QStringList>

#include <memory>

class IndexAHotPage;
class IndexKLinePage;
class IndexSharesPage;
class IndexShareTimePage;
class QMXDropdownMenu;
class QPushButton;

// The screen of the four main indexes (上证指数, 深证成指, 中小板指, 创业板指): four pages side by side in
// a horizontal pager (the index's intraday chart, its day K-line chart, the A-share hot lists of the
// whole market and the live market commentary), a title that names the index (on the hot page a
// menu of the market rankings), arrows that step through the four indexes, a share key on the two
// chart pages, and bottom buttons that pick a page or open the stock keyboard. Each page loads its
// own data and reports here (progress display, failure toast, the screens a tap asks for). Turning
// the phone on a chart page opens the landscape chart of the index shown.
//
// Opening: a caller puts into "IndexStockModel" "quotationScrollPage" ("0"-"3"),
// "quotationStockIndex" (the index's position 0-3; other whole numbers wrap into it) and
// "noGetParamerAgain" "0", and opens "IndexViewController"; both values are read and removed at the
// next appearance ("1" under "noGetParamerAgain", which the screen writes after reading, keeps the
// page and index when it comes back). A page that is no whole number 0-3 counts as absent.
class IndexViewController : public QMXBaseViewController,
                            public WBShareButtonDelegate,
                            public ui::ScrollViewDelegate,
                            public QuotationHttpResultDelegate,
                            public MenuDelegate,
                            public KeyboardSelectDelegate {
    Q_OBJECT
public:
    static constexpr int kPages = 4;
    static constexpr int kPageWidth = 320;
    static constexpr int kKLineBars = 80;
    static constexpr int kBottomButtonTag = 121; // 121-124 the pages, 125 the keyboard
    static constexpr int kKeyboardButtonTag = 125;
    static constexpr int kTitleBarHeight = 64;
    static constexpr int kBottomBarHeight = 45;
    static constexpr double kButtonSelectSeconds = 0.35;
    static constexpr int kRankMenuTableTag = 1;

    // The ranking menu's rows; a row's number is the ranking type it opens.
    static QStringList rankArray();
    // The page under the finger for a content offset: the one whose middle is nearest.
    static int pageForOffset(qreal x);
    // A page's height for a screen: its longer side less 109 points.
    static int pageHeightForScreen(const QSize &screen);

    explicit IndexViewController(QWidget *parent = nullptr);
    ~IndexViewController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    // Rotation: allowed only on the two chart pages while the screen is shown.
    bool shouldAutorotate() const override;
    int supportedInterfaceOrientations() const override;
    bool shouldAutorotateToInterfaceOrientation(platform::InterfaceOrientation orientation) const;
    // The phone starts turning: to landscape on a chart page the landscape chart opens.
    void willRotateToInterfaceOrientation(platform::InterfaceOrientation target, double durationSeconds);

    // ---- operations ----
    void getSelfFullcodeWithParmer(bool read) override;
    void pageChangeValue(int page);
    void showTitleName(int page);
    void hideLastAndNextButton(bool hide);
    void bottomButtonSelectWithIndex(int index);
    void createFullcodeFromStockArray();
    void lastStockAction();
    void nextStockAction();
    void titleAction();
    void bottomBtnAction(int tag);
    void backAction();
    bool gestureDragBack() override;
    void clearAllDelegate();

    // ---- the share key ----
    void WBShareTouchType(int type) override;
    void WBShareBtnShowHud() override;
    void WBShareBtnHideHud() override;
    void WBShareBtnShowToast(const QString &text) override;

    // ---- the pages' reports ----
    void quotationHttpStart(int reporter) override;
    void quotationHttpFinish(int reporter) override;
    void quotationHttpFaild(int reporter, const QString &error) override;
    void quotationDetailOnClick() override;
    void quotationTableViewCellOnClick(const QVariantMap &params, int number) override;

    void menuClicked(QObject *menu, qint64 menuId) override;
    void keyboardSelectStock(const StockInformation &info, int position) override;
    void scrollViewDidScroll(ui::ScrollView *scrollView) override;
    void scrollViewDidEndDragging(ui::ScrollView *scrollView, bool willDecelerate) override;
    void scrollViewDidEndDecelerating(ui::ScrollView *scrollView) override;

    // ---- state, for the tests ----
    QString fullcode() const { return m_fullcode; }
    int index() const { return m_index; }
    int scrollPage() const { return m_scrollPage; }
    int pastScrollPage() const { return m_pastScrollPage; }
    bool isShow() const { return m_isShow; }
    bool canChangeOrientation() const { return m_canChangeOrientation; }
    ui::ScrollView *svPage() const { return m_svPage; }
    IndexShareTimePage *indexShareTimePage() const { return m_indexShareTimePage; }
    IndexKLinePage *klinePage() const { return m_klinePage; }
    IndexAHotPage *aHotPage() const { return m_aHotPage; }
    IndexSharesPage *sharesPage() const { return m_sharesPage; }
    QPushButton *btnLast() const { return m_btnLast; }
    QPushButton *btnNext() const { return m_btnNext; }
    QPushButton *btnTitle() const { return m_btnTitle; }
    WBShareButton *shareBtn() const { return m_shareBtn; }
    QPushButton *bottomButton(int tag) const;
    QMXDropdownMenu *rankMenu() const { return m_rankMenu.get(); }
    StockKeyboard *keyboard() const { return m_keyboard.data(); }

private:
    void buildViews();
    void buildHostedPages();
    void dragAndBtnBackAction(bool animated);
    void showCoachMarks(int type);
    void startHotPage();
    void stopHotPage();

    bool m_isShow = false;
    IndexShareTimePage *m_indexShareTimePage = nullptr;
    IndexKLinePage *m_klinePage = nullptr;
    IndexAHotPage *m_aHotPage = nullptr;
    IndexSharesPage *m_sharesPage = nullptr;
    QStringList m_array;
    int m_index = 0;
    QString m_fullcode;
    int m_scrollPage = 0;
    int m_pastScrollPage = -1;
    bool m_canChangeOrientation = false;
    std::unique_ptr<QMXDropdownMenu> m_rankMenu;
    QPointer<StockKeyboard> m_keyboard;

    ui::ScrollView *m_svPage = nullptr;
    QPushButton *m_btnBack = nullptr;
    QPushButton *m_btnLast = nullptr;
    QPushButton *m_btnNext = nullptr;
    QPushButton *m_btnTitle = nullptr;
    WBShareButton *m_shareBtn = nullptr;
    QList<QPushButton *> m_bottomButtons;
};
