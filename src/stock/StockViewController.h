#pragma once

#include "core/QMXBaseViewController.h"
#include "market/KeyboardSelectDelegate.h"
#include "market/MyStock.h"
#include "market/StockKeyboard.h"
#include "platform/AlertView.h"
#include "platform/DeviceOrientation.h"
#include "platform/ScrollView.h"
#include "stock/QuotationHttpResultDelegate.h"
#include "toolkit/MenuDelegate.h"
#include "toolkit/WBShareButton.h"

#include <QPointer>
#include <QStringList>
#include <QVariantList>

#include <memory>
#include <optional>

class F10Page;
class KLinePage;
class QMXDropdownMenu;
class QPushButton;
class ShareTimePage;
class StockForumPage;
class WatchListFetch;

// The screen of one stock: four pages side by side in a horizontal pager (intraday chart, K-line
// chart, company data, community posts), a title with the previous and next stock of the list it
// was opened from, a share key whose menu also adds the stock to or removes it from the watch
// list, a key that starts a post about the stock, and bottom buttons that pick a page or open the
// stock keyboard. The screen requests nothing itself but the watch-list changes (and the watch list
// when no screen has fetched it yet in this run); each page loads its own data and reports here
// (progress display, failure toast, the screens a tap asks for).
//
// Opening: a caller puts at least "fullcode" into the parameter-cache model "QuotationStock" (or a
// JSON object with "fullcode" under "msg_params"/"msg_params") and opens "StockViewController".
// Optional: "quotationStockList" (a list of maps with "fdm", "jc", "dm") with "quotationStockIndex"
// for previous and next, "quotationScrollPage" ("0"-"3") and "quotationStockF10Index" ("0"-"7").
// "noGetParamerAgain": "0" or absent makes the screen read the parameters at its next appearance,
// "1" (which the screen writes after reading) keeps the shown stock when it comes back.
//
// Outside input is checked: a full code is used only when it is a market prefix and six digits,
// a page outside 0-3 or a company-data sub-page outside 0-7 counts as absent.
class StockViewController : public QMXBaseViewController,
                            public WBShareButtonDelegate,
                            public ui::ScrollViewDelegate,
                            public QuotationHttpResultDelegate,
                            public MenuDelegate,
                            public KeyboardSelectDelegate {
    Q_OBJECT
public:
    static constexpr int kPages = 4;
    static constexpr int kPageWidth = 320;
    static constexpr int kKLineBars = 60;
    static constexpr int kBottomButtonTag = 121; // 121-124 the pages, 125 the keyboard
    static constexpr int kKeyboardButtonTag = 125;
    static constexpr int kTitleBarHeight = 64;
    static constexpr int kBottomBarHeight = 45;
    static constexpr double kButtonSelectSeconds = 0.35;
    static constexpr int kTitleMenuTableTag = 1;

    // The company-data sub-pages as the title menu names them, with their blanks.
    static QStringList titleArray();
    // The page under the finger for a content offset: the nearest, a half page counting as the next.
    static int pageForOffset(qreal x);
    // A page's height for a screen: its longer side less 109 points.
    static int pageHeightForScreen(const QSize &screen);
    // Whether a full code is a market prefix and six digits.
    static bool isFullcode(const QString &code);

    explicit StockViewController(QWidget *parent = nullptr);
    ~StockViewController() override;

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
    void testThisStockIsMyStock();
    void createFullcodeFromStockArray();
    void lastStockAction();
    void nextStockAction();
    void titleAction();
    void createAction();
    void bottomBtnAction(int tag);
    void backAction();
    bool gestureDragBack() override;
    void clearAllDelegate();

    // ---- the watch list ----
    // The alert of the menu's watch-list row; its "确定" (index 1) sends the change.
    void showMyStockAlert();
    void myStockAlertClicked(int buttonIndex);
    void addStockFinish(const QVariant &reply);
    void deleteStockFinish(const QVariant &reply);

    // ---- the share key ----
    void WBShareTouchType(int type) override;
    void WBShareBtnShowHud() override;
    void WBShareBtnHideHud() override;
    void WBShareBtnShowToast(const QString &text) override;
    void WBShareBtnClick(WBShareButton *button) override;

    // ---- the pages' reports ----
    void quotationHttpStart(int reporter) override;
    void quotationHttpFinish(int reporter) override;
    void quotationHttpFaild(int reporter, const QString &error) override;
    void quotationDetailOnClick() override;
    void quotationTableViewCellOnClick(const QVariantMap &params, int number) override;
    // The theme page of the company data reloads (after a theme or comment was sent).
    void refreshThemePage();
    void quotationShowToast(const QString &text) override;
    void quotationShowToastCenter(const QString &text) override;

    void menuClicked(QObject *menu, qint64 menuId) override;
    void keyboardSelectStock(const StockInformation &info, int position) override;
    void scrollViewDidScroll(ui::ScrollView *scrollView) override;
    void scrollViewDidEndDragging(ui::ScrollView *scrollView, bool willDecelerate) override;
    void scrollViewDidEndDecelerating(ui::ScrollView *scrollView) override;

    // ---- state, for the tests ----
    QString fullcode() const { return m_fullcode; }
    QString stockName() const { return m_stockName; }
    QString dm() const { return m_dm; }
    int scrollPage() const { return m_scrollPage; }
    int pastScrollPage() const { return m_pastScrollPage; }
    int stockIndex() const { return m_stockIndex; }
    int stockCount() const { return int(m_stockArray.size()); }
    int f10Number() const { return m_f10Number; }
    bool isShow() const { return m_isShow; }
    bool thisStockIsMyStock() const { return m_thisStockIsMyStock; }
    std::optional<MyStock> myStock() const { return m_myStock; }
    bool canChangeOrientation() const { return m_canChangeOrientation; }
    bool notFromParamDictionary() const { return m_notFromParamDictionary; }
    ui::ScrollView *svPage() const { return m_svPage; }
    ShareTimePage *shareTimePage() const { return m_shareTimePage; }
    KLinePage *klinePage() const { return m_klinePage; }
    F10Page *f10Page() const { return m_f10Page; }
    StockForumPage *barPage() const { return m_barPage; }
    QPushButton *btnLast() const { return m_btnLast; }
    QPushButton *btnNext() const { return m_btnNext; }
    QPushButton *btnTitle() const { return m_btnTitle; }
    QPushButton *btnCreate() const { return m_btnCreate; }
    WBShareButton *shareBtn() const { return m_shareBtn; }
    QPushButton *bottomButton(int tag) const;
    QMXDropdownMenu *titleMenu() const { return m_titleMenu.get(); }
    StockKeyboard *keyboard() const;
    ui::AlertView *myStockAlert() const { return m_alert.data(); }

private:
    void buildViews();
    void readMessageParams();
    void dragAndBtnBackAction(bool animated);
    // The watch list is not in memory yet (this run has not fetched it): asked for here, and the
    // menu row follows the answer.
    void fetchWatchList();

    bool m_isShow = false;
    ShareTimePage *m_shareTimePage = nullptr;
    KLinePage *m_klinePage = nullptr;
    F10Page *m_f10Page = nullptr;
    StockForumPage *m_barPage = nullptr;
    int m_scrollPage = 0;
    int m_pastScrollPage = -1;
    QString m_fullcode;
    QString m_stockName;
    QString m_dm;
    QVariantList m_stockArray;
    int m_stockIndex = 0;
    int m_f10Number = 0;
    std::unique_ptr<QMXDropdownMenu> m_titleMenu;
    bool m_notFromParamDictionary = false;
    QPointer<StockKeyboard> m_keyboard;
    bool m_thisStockIsMyStock = false;
    std::optional<MyStock> m_myStock;
    std::unique_ptr<WatchListFetch> m_watchListFetch;
    bool m_canChangeOrientation = false;
    QPointer<ui::AlertView> m_alert;

    ui::ScrollView *m_svPage = nullptr;
    QPushButton *m_btnBack = nullptr;
    QPushButton *m_btnLast = nullptr;
    QPushButton *m_btnNext = nullptr;
    QPushButton *m_btnTitle = nullptr;
    QPushButton *m_btnCreate = nullptr;
    WBShareButton *m_shareBtn = nullptr;
    QList<QPushButton *> m_bottomButtons;
};
