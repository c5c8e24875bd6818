#pragma once

#include "toolkit/MenuDelegate.h"

#include <QList>
#include <QPushButton>
#include <QString>
#include <QStringList>

#include <memory>

class QMXBaseViewController;
class QMXDropdownMenu;

// What the share key asks of the screen that holds it. Every operation is optional.
class WBShareButtonDelegate {
public:
    virtual ~WBShareButtonDelegate() = default;
    // A menu row that the screen carries out (the numbers of the menu type, see WBShareButton).
    virtual void WBShareTouchType(int type) { Q_UNUSED(type) }
    virtual void WBShareBtnShowHud() {}
    virtual void WBShareBtnHideHud() {}
    virtual void WBShareBtnShowToast(const QString &text) { Q_UNUSED(text) }
};

// The share key with its drop-down menu. Stock menu (type 5): "加为自选股" or "删除自选股"
// (setStockWithAddOrDel), then "分享到股友吧", "分享到好友圈", "分享到私聊", "转发给微信好友",
// "转发到微信朋友圈", "转发到新浪微博". Article menu (type 6): the same without the watch-list row.
//
// The key carries out the private-chat, WeChat and Weibo rows itself through ShareService and hands
// the others to its delegate: in the stock menu the watch-list row as 6, the board as 0, the feed
// as 1, and 3 just before a WeChat or Weibo share (so the screen can set the text); in the article
// menu 0, 1 and 2 for the first three rows, 4 or 5 before a WeChat share, 3 before a Weibo share.
// The index menu (type 7) offers the share rows of the article menu and carries them out as the
// stock menu does: the board as 0, the feed as 1, the private chat with a screenshot, and 3 just
// before a WeChat or Weibo share.
// While no share service is installed only the watch-list row is offered (an article menu is then
// empty and the key does nothing). The WeChat rows do nothing while WeChat cannot share.
class WBShareButton : public QPushButton, public MenuDelegate {
    Q_OBJECT
public:
    enum Type { StockMenu = 5, ArticleMenu = 6, IndexMenu = 7 };

    explicit WBShareButton(QWidget *parent = nullptr);
    ~WBShareButton() override;

    int type() const { return m_type; }
    void setType(int type);
    void setWbsbDelegate(WBShareButtonDelegate *delegate) { m_delegate = delegate; }
    WBShareButtonDelegate *wbsbDelegate() const { return m_delegate; }
    QString descText() const { return m_descText; }
    void setDescText(const QString &text) { m_descText = text; }
    QString shareTitle() const { return m_shareTitle; }
    void setShareTitle(const QString &title) { m_shareTitle = title; }
    // The stock menu's first row: true "删除自选股", false "加为自选股".
    void setStockWithAddOrDel(bool isMyStock);
    bool isStockWithDel() const { return m_isMyStock; }

    // The rows the menu offers now, in order.
    QStringList menuRows() const;
    // Opens the menu (nothing when it has no rows).
    void showMenu();
    // Closes the menu.
    void dismiss();
    bool isMenuShown() const;
    QMXDropdownMenu *menu() const { return m_menu.get(); }
    // A row of the menu as offered now was chosen.
    void menuClicked(QObject *menu, qint64 menuId) override;

private:
    // The full list of the type's rows, and which of them are offered now.
    QStringList allRows() const;
    QList<int> offeredRows() const;
    void carryOut(int row);
    QMXBaseViewController *hostScreen() const;

    int m_type = StockMenu;
    bool m_isMyStock = false;
    QString m_descText;
    QString m_shareTitle;
    WBShareButtonDelegate *m_delegate = nullptr;
    std::unique_ptr<QMXDropdownMenu> m_menu;
};
