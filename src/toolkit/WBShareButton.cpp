/*
 * Builds a list of rows from a numeric share type, offers them in a drop-down menu and carries out
 * the chosen one. setType fills the rows; a tap on the button shows them, and menuClicked turns
 * the chosen position back into a row whose action carryOut performs. Titles, icons and clicks all
 * pass through offeredRows, which drops the share rows when no service is installed, so positions
 * agree. A button without rows can show an action sheet instead, whose choices end in the same
 * carryOut.
 */
#include "toolkit/WBShareButton.h"

#include "core/QMXBaseViewController.h"
#include "toolkit/QMXDropdownMenu.h"
#include "toolkit/ShareService.h"
#include "toolkit/ToolkitResources.h"


namespace {

using Action = WBShareButton::Action;
using Row = WBShareButton::Row;

const QString kBoard = QStringLiteral("分享到股友吧");
const QString kFeed = QStringLiteral("分享到好友圈");
const QString kChat = QStringLiteral("分享到私聊");
const QString kWeChat = QStringLiteral("转发给微信好友");
const QString kTimeline = QStringLiteral("转发到微信朋友圈");
const QString kWeibo = QStringLiteral("转发到新浪微博");

QString iconOf(const QString &title)
{
    // The lookup needs the exact title, down to the two spaces inside "评  论". A title without an
    // entry gives an empty word, and iconName would then return the bare prefix, so a new row
    // title needs an entry here too.
    static const QHash<QString, QString> icons = {
        {kBoard, QStringLiteral("zizidozidura")},
        {kFeed, QStringLiteral("friendGround")},
        {kChat, QStringLiteral("quillmarsh")},
        {kWeChat, QStringLiteral("weixin")},
        {kTimeline, QStringLiteral("pengyouquan")},
        {kWeibo, QStringLiteral("sina")},
        {QStringLiteral("加为自选股"), QStringLiteral("add")},
        {QStringLiteral("删除自选股"), QStringLiteral("delete")},
        {QStringLiteral("评  论"), QStringLiteral("comment")},
        {QStringLiteral("查看被邀请者"), QStringLiteral("yaoqingtoupiao")},
        {QStringLiteral("邀请好友投票"), QStringLiteral("yaoqingtoupiao")},
        {QStringLiteral("查看历史记录"), QStringLiteral("history")},
        {QStringLiteral("查看排行榜"), QStringLiteral("top")},
        {QStringLiteral("查看多头情绪线"), QStringLiteral("doutouqingxuxian")},
        {QStringLiteral("转发给好友"), QStringLiteral("quillmarsh")},
        {QStringLiteral("转发到小道市场"), QStringLiteral("xiaodaoxiaoxi")},
        {QStringLiteral("删除"), QStringLiteral("delete")},
        {QStringLiteral("好友排行"), QStringLiteral("top")},
        {QStringLiteral("我的基金评论"), QStringLiteral("comment")},
        {QStringLiteral("投资家交流区"), QStringLiteral("bbs")},
        {QStringLiteral("好友基金评论"), QStringLiteral("comment")},
    };
    return icons.value(title);
}

Row row(const QString &title, const Action &action) { return {title, iconOf(title), action}; }

Action make(Action::Kind kind, int code = 0)
{
    Action a;
    a.kind = kind;
    a.code = code;
    return a;
}

Action report(int code) { return make(Action::Report, code); }

Action weChat(bool session, const QString &title, const QString &app)
{
    // The title is fixed when the row is built. The rows made by weChatHostTitle leave it empty
    // instead, because carryOut takes the title from the button at the moment of the choice.
    Action a = make(Action::WeChat);
    a.session = session;
    a.title = title;
    a.appName = app;
    return a;
}

Action weChatHostTitle(bool session, const QString &app, bool editPage)
{
    Action a = make(Action::WeChatHostTitle);
    a.session = session;
    a.appName = app;
    a.editPage = editPage;
    return a;
}

const Action kWeiboAction = make(Action::Weibo);

// The board, feed, WeChat chat, WeChat timeline and Weibo rows, the WeChat pair as given.
QList<Row> shortRows(const Action &chat, const Action &timeline)
{
    return {row(kBoard, report(0)), row(kFeed, report(1)), row(kWeChat, chat), row(kTimeline, timeline),
            row(kWeibo, kWeiboAction)};
}

QList<Row> shortRowsWithFixedTitle(const QString &title, const QString &app)
{
    return shortRows(weChat(true, title, app), weChat(false, title, app));
}

} // namespace

WBShareButton::WBShareButton(QWidget *parent) : QPushButton(parent)
{
    initToolkitResources();
    connect(this, &QPushButton::clicked, this, &WBShareButton::dropMenuPressed);
}

WBShareButton::~WBShareButton() = default;

QList<Row> WBShareButton::rowsForType(int type)
{
    const QString stockGame = QStringLiteral("快来玩【溪石港】");
    switch (type) {
    case 1:
    case 6:
    case 8: {
        // The three types show the same six rows and differ only here: type 1 sends its WeChat
        // rows by the EditPage route, types 6 and 8 by the Composer route.
        const bool editPage = type == 1;
        const QString app = QStringLiteral("SubscribedNewPaperList");
        return {row(kBoard, report(0)), row(kFeed, report(1)), row(kChat, report(2)),
                row(kWeChat, weChatHostTitle(true, app, editPage)),
                row(kTimeline, weChatHostTitle(false, app, editPage)), row(kWeibo, kWeiboAction)};
    }
    case 2: return shortRowsWithFixedTitle(QStringLiteral("快来玩【ruve】"), QStringLiteral("StockPKIndexViewController"));
    case 3:
    case 4:
    case 16:
    case 17:
    case 18: {
        QList<Row> rows;
        if (type == 16)
            rows << row(QStringLiteral("好友排行"), {}) << row(QStringLiteral("我的基金评论"), {})
                 << row(QStringLiteral("投资家交流区"), {});
        else if (type == 17)
            rows << row(QStringLiteral("好友基金评论"), {});
        // The actions are left empty because the loop below gives each row the HostMenu action.
        // The screen then receives a bare index, so the row order is part of the contract with it:
        // the board row is 0 for type 3, 1 for type 17 and 3 for type 16.
        rows << shortRows({}, {});
        for (Row &r : rows)
            r.action = make(Action::HostMenu);
        return rows;
    }
    case 5:
        // The watch-list row must stay first, since setStockWithAddOrDel rewrites the row at index
        // 0.
        return {row(QStringLiteral("加为自选股"), report(6)), row(kBoard, report(0)), row(kFeed, report(1)),
                row(kChat, make(Action::PrivateChat)), row(kWeChat, weChat(true, stockGame, QString())),
                row(kTimeline, weChat(false, stockGame, QString())), row(kWeibo, kWeiboAction)};
    case 7:
        return {row(kBoard, report(0)), row(kFeed, report(1)), row(kChat, make(Action::PrivateChat)),
                row(kWeChat, weChat(true, stockGame, QString())), row(kTimeline, weChat(false, stockGame, QString())),
                row(kWeibo, kWeiboAction)};
    case 9:
        return QList<Row>{row(QStringLiteral("评  论"), report(11))}
               + shortRowsWithFixedTitle(QStringLiteral("快来玩【raro】"), QStringLiteral("RuzevodovirIndex"));
    case 10:
    case 11: {
        QList<Row> rows = shortRowsWithFixedTitle(QStringLiteral("快来玩【vure】"), QStringLiteral("RoraduroMain"));
        if (type == 10)
            rows << row(QStringLiteral("查看被邀请者"), report(10));
        return rows;
    }
    case 12: return shortRowsWithFixedTitle(QStringLiteral("快来玩【zir】"), QStringLiteral("DivarazuLoadingPage"));
    case 13:
        return QList<Row>{row(QStringLiteral("邀请好友投票"), report(7)), row(QStringLiteral("查看历史记录"), report(8)),
                          row(QStringLiteral("查看排行榜"), report(9)), row(QStringLiteral("查看多头情绪线"), report(12))}
               + shortRowsWithFixedTitle(QStringLiteral("快来玩【zir】"), QStringLiteral("DivarazuLoadingPage"));
    case 14:
    case 15: {
        QList<Row> rows{row(QStringLiteral("转发给好友"), report(2)), row(QStringLiteral("转发到小道市场"), report(13))};
        rows << shortRowsWithFixedTitle(QStringLiteral("快来看【小道消息】"), QStringLiteral("GrapevineIndex"));
        if (type == 14)
            rows << row(QStringLiteral("删除"), report(14));
        return rows;
    }
    case 20: {
        // These two rows only send code 4 or 5 to the delegate; carryOut makes no share call for
        // them.
        const Action chat = make(Action::WeChatReportOnly, 4);
        const Action timeline = make(Action::WeChatReportOnly, 5);
        return shortRows(chat, timeline);
    }
    // Type 21 also ends here. Its empty list is what lets dropMenuPressed choose the action sheet.
    default: return {};
    }
}

int WBShareButton::menuStyleForType(int type)
{
    switch (type) {
    case 1:
    case 9:
    case 10:
    case 11: return 32;
    case 2:
    case 3:
    case 4:
    case 5:
    case 6:
    case 7:
    case 8: return 2;
    case 12:
    case 13: return 8;
    case 14:
    case 15:
    case 16:
    case 17:
    case 18:
    case 20: return 1;
    default: return 0;
    }
}

void WBShareButton::setType(int type)
{
    // An empty list counts as a change even for the same number, because setShareActionSheet sets
    // the type without building rows. Repeating a type that has its rows returns early and leaves
    // an open menu alone.
    const bool changed = type != m_btnType || m_rows.isEmpty();
    m_btnType = type;
    if (!changed)
        return;
    // Rows and actions always belong to the same type, so a new type brings its own rows.
    dismiss();
    m_rows = rowsForType(type);
    // New rows start with the "add" title, so the remembered watch-list state has to be applied to
    // them again.
    setStockWithAddOrDel(m_isMyStock);
}

void WBShareButton::setStockWithAddOrDel(bool isMyStock)
{
    // Stored before the type is tested, so a state given ahead of setType(5) is picked up once the
    // rows exist.
    m_isMyStock = isMyStock;
    if (m_btnType != StockMenu || m_rows.isEmpty())
        return;
    // Only the title and icon change. The action remains report code 6 in both states, so the
    // delegate has to know for itself whether the tap adds or removes.
    m_rows[0].title = isMyStock ? QStringLiteral("删除自选股") : QStringLiteral("加为自选股");
    m_rows[0].icon = isMyStock ? QStringLiteral("delete") : QStringLiteral("add");
    // A menu that is already open holds its own copy of the titles and icons and must be filled
    // again; a closed one is filled at the next tap.
    if (m_menu && m_menu->popover() && m_menu->popover()->isPopoverVisible()) {
        m_menu->clearImageAndTableData();
        QStringList icons;
        for (const QString &icon : menuIcons())
            icons << icon;
        m_menu->setImgTableData(icons);
        m_menu->setTableData(menuRows());
    }
}

void WBShareButton::setShareActionSheet(int type, const QString &title, const QStringList &titles,
                                        const QStringList &imageNames)
{
    m_btnType = type;
    // The sheet is created once. A later call still changes the type but keeps the first title and
    // items. Rows are not touched, so a button that already has some goes on opening its menu.
    if (m_actionSheet)
        return;
    m_actionSheet = std::make_unique<LXActivity>(title.isEmpty() ? QStringLiteral("分享到社交平台") : title, this,
                                                 QStringLiteral("取消"), titles, imageNames);
}

QList<Row> WBShareButton::offeredRows() const
{
    if (ShareService::shared())
        return m_rows;
    // Without sharing, only what the screen does itself.
    static const QStringList shares = {kBoard, kFeed, kChat, kWeChat, kTimeline, kWeibo};
    QList<Row> rows;
    // Filtering moves the later rows up. For type 14 "删除" is at index 7 with a service and at
    // index 2 without one, so a menu position must be looked up in this list and not in m_rows.
    for (const Row &r : m_rows)
        if (!shares.contains(r.title))
            rows << r;
    return rows;
}

QStringList WBShareButton::menuRows() const
{
    QStringList titles;
    for (const Row &r : offeredRows())
        titles << r.title;
    return titles;
}

QStringList WBShareButton::menuIcons() const
{
    QStringList icons;
    for (const Row &r : offeredRows())
        icons << iconName(r.icon);
    return icons;
}

void WBShareButton::dropMenuPressed()
{
    // The delegate hears of the tap before the rows are read, so a type or watch-list state it
    // sets in this call already shows in the menu about to open.
    if (m_delegate)
        m_delegate->WBShareBtnClick(this);
    // The rows take precedence: the sheet opens only when the type has none of its own. Rows that
    // are merely filtered out do not bring it up.
    if (m_actionSheet && m_rows.isEmpty()) {
        if (QMXBaseViewController *host = hostScreen())
            m_actionSheet->showInView(host);
        else
            m_actionSheet->showInView();
        return;
    }
    const QStringList rows = menuRows();
    if (rows.isEmpty())
        return;
    // The menu is created at the first tap and kept. Its contents are cleared and filled at each
    // opening, since the rows may have changed in between.
    if (!m_menu) {
        m_menu = std::make_unique<QMXDropdownMenu>();
        m_menu->setDelegate(this);
    }
    m_menu->clearImageAndTableData();
    m_menu->setImgTableData(menuIcons());
    m_menu->setTableData(rows);
    if (const int style = menuStyleForType(m_btnType))
        m_menu->setMenuBlackgroud(style);
    // The arena's result screen (type 4) is landscape and has this button at its top right: the
    // panel hangs below the button, kept inside the turned window, so the menu opens near the top
    // right with no origin of its own. A point in window coordinates given as the content's origin
    // would be counted from the panel's corner and put the rows off the window.
    m_menu->presentPopoverFromView(this);
    // The rows laid out before the popover had its size keep a narrow title: lay them out again.
    if (m_menu->tableView())
        m_menu->tableView()->reloadData();
}

void WBShareButton::dismiss()
{
    if (m_menu)
        m_menu->dismissPopover();
    // The sheet is cancelled only while it is showing, so calling dismiss with nothing open has no
    // effect on it.
    if (m_actionSheet && m_actionSheet->isShowing())
        m_actionSheet->tappedCancel();
}

bool WBShareButton::isMenuShown() const { return m_menu && m_menu->popover() && m_menu->popover()->isPopoverVisible(); }

void WBShareButton::menuClicked(QObject *, qint64 menuId)
{
    const QList<Row> rows = offeredRows();
    // The position is checked against the rows offered at this moment, which can be fewer than
    // when the menu opened if the service has gone since.
    if (menuId < 0 || menuId >= rows.size())
        return;
    // Taken as a copy, because the delegate calls that follow may set another type and so replace
    // m_rows.
    const Action action = rows.at(int(menuId)).action;
    if (action.kind == Action::HostMenu) {
        // The screen's own menu: the index among the rows it offers.
        if (m_delegate)
            m_delegate->WBShareBtnMenuOnClick(int(menuId));
        return;
    }
    carryOut(action);
}

void WBShareButton::didClickOnImageIndex(qint64 imageIndex)
{
    // The limit of 5 matches the six entries of the table below, which follow the order of the
    // sheet's items: 3 is the WeChat chat, 4 the timeline and 5 Weibo. The sheet's item list must
    // keep that order.
    if (m_btnType != HotspotSheet || imageIndex < 0 || imageIndex > 5)
        return;
    const QString app = QStringLiteral("HotspotArticleVC");
    static const Action actions[] = {report(0), report(1), report(2), weChatHostTitle(true, app, true),
                                     weChatHostTitle(false, app, true), kWeiboAction};
    carryOut(actions[imageIndex]);
}

QMXBaseViewController *WBShareButton::hostScreen() const
{
    // The walk starts at the parent and stops at the nearest match, so with nested screens the
    // innermost one is the host.
    for (QWidget *w = parentWidget(); w; w = w->parentWidget())
        if (auto *screen = qobject_cast<QMXBaseViewController *>(w))
            return screen;
    return nullptr;
}

void WBShareButton::touch(int code)
{
    if (m_delegate)
        m_delegate->WBShareTouchType(code);
}

void WBShareButton::sinaLoginPressed()
{
    // The code goes out before the service is called, giving the delegate the chance to prepare
    // the share.
    touch(3);
    if (ShareService *share = ShareService::shared())
        share->shareButtonWeibo(this, hostScreen());
}

void WBShareButton::carryOut(const Action &action)
{
    ShareService *share = ShareService::shared();
    switch (action.kind) {
    case Action::None:
    case Action::HostMenu: break;
    case Action::Report: touch(action.code); break;
    case Action::Weibo: sinaLoginPressed(); break;
    case Action::PrivateChat:
        // Called before the grab below, so that whatever the delegate hides here stays out of the
        // picture.
        if (m_delegate)
            m_delegate->WBShareBtnHideHud();
        // Without a service or a host screen nothing is captured, and m_screenImage keeps its
        // earlier value.
        if (share)
            if (QMXBaseViewController *host = hostScreen()) {
                m_screenImage = host->grab().toImage();
                share->shareScreenshotToChat(host, m_screenImage);
            }
        break;
    case Action::WeChat:
        // Tested before touch, so the delegate is not told that a share starts when WeChat cannot
        // take it.
        if (!share || !share->checkWXCanShare())
            break;
        // Chat and timeline both report 3 here. The title comes from the action, but m_descText is
        // read after the report, so a text set by the delegate in that call is used.
        touch(3);
        share->weChatShare(hostScreen(), action.session, action.title, action.appName, m_descText,
                           ShareService::WeChatRoute::EditPage);
        break;
    case Action::WeChatHostTitle:
        if (!share || !share->checkWXCanShare())
            break;
        touch(action.session ? 4 : 5);
        // Read only now: the screen may have set them on hearing 4 or 5.
        share->weChatShare(hostScreen(), action.session, m_shareTitle, action.appName, m_descText,
                           action.editPage ? ShareService::WeChatRoute::EditPage : ShareService::WeChatRoute::Composer);
        break;
    case Action::WeChatReportOnly:
        // The code was fixed when the row was built: 4 for chat and 5 for timeline.
        if (share && share->checkWXCanShare())
            touch(action.code);
        break;
    }
}
