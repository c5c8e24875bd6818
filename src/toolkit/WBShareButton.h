#pragma once

#include "toolkit/LXActivity.h"
#include "toolkit/MenuDelegate.h"

#include <QImage>
#include <QList>
#include <QPushButton>
#include <QString>
#include <QStringList>

#include <memory>

class QMXBaseViewController;
class QMXDropdownMenu;
class WBShareButton;

// What the share key asks of the screen that holds it. Every operation is optional.
//
// Touch codes (WBShareTouchType): 0 into the community board, 1 into the friends' feed, 2 to a
// private chat or friends, 3 an outside share (WeChat or Weibo) starts now, 4 a WeChat chat share
// starts now, 5 a WeChat timeline share starts now, 6 the watch list, 7 invite to vote, 8 vote
// history, 9 ranking, 10 invited friends, 11 comment, 12 bull-sentiment line, 13 forward to the
// rumour market, 14 delete. Codes 3 to 5 come before the key reads shareTitle and descText, so the
// screen may set them (and its own keys of the share dictionary) there.
class WBShareButtonDelegate {
public:
    virtual ~WBShareButtonDelegate() = default;
    virtual void WBShareTouchType(int type) { Q_UNUSED(type) }
    virtual void WBShareBtnShowHud() {}
    virtual void WBShareBtnHideHud() {}
    virtual void WBShareBtnShowToast(const QString &text) { Q_UNUSED(text) }
    // A row of the menus the screen carries out whole (types 3, 4, 16, 17, 18): its index.
    virtual void WBShareBtnMenuOnClick(int row) { Q_UNUSED(row) }
    // Every tap on the key, before its menu opens.
    virtual void WBShareBtnClick(WBShareButton *button) { Q_UNUSED(button) }
};

// The share key with its drop-down menu (or, for type 21, its share sheet). The share type, 1 to
// 21, fixes the rows, their icons ("menu_left_icon_<word>") and the menu's background, and what
// each row does: some rows are told to the screen as touch codes, the WeChat, Weibo and
// private-chat rows are carried out through ShareService. Type 5 is the stock screen's (the
// watch-list row first), 6 the article and company data, 7 the index, 8 the index constituents;
// 19 has no rows.
//
// While no share service is installed only the rows the screen carries out itself are offered
// (the article menu is then empty and the key does nothing). The WeChat rows do nothing while
// WeChat cannot share (the service has said why).
class WBShareButton : public QPushButton, public MenuDelegate, public LXActivityDelegate {
    Q_OBJECT
public:
    enum Type { StockMenu = 5, ArticleMenu = 6, IndexMenu = 7, IndexSharesMenu = 8, HotspotSheet = 21 };

    // What a row does.
    struct Action {
        enum Kind { None, Report, HostMenu, Weibo, WeChat, WeChatHostTitle, PrivateChat, WeChatReportOnly };
        Kind kind = None;
        int code = 0;            // Report: the touch code
        bool session = true;     // WeChat rows: chat (true) or timeline
        QString title;           // WeChat: the fixed title
        QString appName;         // WeChat: the component screen whose logo is the thumbnail
        bool editPage = true;    // WeChatHostTitle: the picture step (true) or the composer
        bool operator==(const Action &) const = default;
    };
    struct Row {
        QString title;
        QString icon; // the icon word
        Action action;
    };

    explicit WBShareButton(QWidget *parent = nullptr);
    ~WBShareButton() override;

    // The rows of a share type, in menu order; the background style of its menu (0 for none).
    static QList<Row> rowsForType(int type);
    static int menuStyleForType(int type);
    static QString iconName(const QString &word) { return QStringLiteral("menu_left_icon_") + word; }

    int type() const { return m_btnType; }
    // Sets the share type and builds the rows it has (again when the type changes).
    void setType(int type);
    void setWbsbDelegate(WBShareButtonDelegate *delegate) { m_delegate = delegate; }
    WBShareButtonDelegate *wbsbDelegate() const { return m_delegate; }
    QString descText() const { return m_descText; }
    void setDescText(const QString &text) { m_descText = text; }
    QString shareTitle() const { return m_shareTitle; }
    void setShareTitle(const QString &title) { m_shareTitle = title; }
    QImage screenImage() const { return m_screenImage; }
    void setScreenImage(const QImage &image) { m_screenImage = image; }
    // The Sina Weibo flow's state, kept between taps.
    bool bIsBinded() const { return m_bIsBinded; }
    void setBIsBinded(bool value) { m_bIsBinded = value; }
    QString sinaUid() const { return m_sinaUid; }
    void setSinaUid(const QString &uid) { m_sinaUid = uid; }
    QString sinaToken() const { return m_sinaToken; }
    void setSinaToken(const QString &token) { m_sinaToken = token; }

    // The stock menu's first row: true "删除自选股", false "加为自选股".
    void setStockWithAddOrDel(bool isMyStock);
    bool isStockWithDel() const { return m_isMyStock; }
    // Type 21: the share sheet with the screen's title ("" gives "分享到社交平台") and items.
    void setShareActionSheet(int type, const QString &title, const QStringList &titles, const QStringList &imageNames);
    LXActivity *actionSheet() const { return m_actionSheet.get(); }

    // The rows the menu offers now, in order, and their icon names.
    QStringList menuRows() const;
    QStringList menuIcons() const;
    // The tap: tells the screen, then opens the menu (nothing when it has no rows) or the sheet.
    void dropMenuPressed();
    void showMenu() { dropMenuPressed(); }
    // Closes the menu and the sheet.
    void dismiss();
    bool isMenuShown() const;
    QMXDropdownMenu *menu() const { return m_menu.get(); }
    // A row of the menu as offered now was chosen.
    void menuClicked(QObject *menu, qint64 menuId) override;
    // An item of the type-21 sheet was chosen.
    void didClickOnImageIndex(qint64 imageIndex) override;
    // The Weibo rows: report 3, then the Weibo flow of the share service.
    void sinaLoginPressed();
    // The screen that holds the key, up its parents; null when there is none.
    QMXBaseViewController *hostScreen() const;

private:
    QList<Row> offeredRows() const;
    void carryOut(const Action &action);
    void touch(int code);

    int m_btnType = 0;
    bool m_isMyStock = false;
    bool m_bIsBinded = false;
    QString m_descText;
    QString m_shareTitle;
    QString m_sinaUid;
    QString m_sinaToken;
    QImage m_screenImage;
    WBShareButtonDelegate *m_delegate = nullptr;
    QList<Row> m_rows;
    std::unique_ptr<QMXDropdownMenu> m_menu;
    std::unique_ptr<LXActivity> m_actionSheet;
};
