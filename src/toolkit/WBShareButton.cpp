#include "toolkit/WBShareButton.h"

#include "core/QMXBaseViewController.h"
#include "toolkit/QMXDropdownMenu.h"
#include "toolkit/ShareService.h"

WBShareButton::WBShareButton(QWidget *parent) : QPushButton(parent)
{
    connect(this, &QPushButton::clicked, this, &WBShareButton::showMenu);
}

WBShareButton::~WBShareButton() = default;

void WBShareButton::setType(int type)
{
    m_type = type;
    dismiss();
}

void WBShareButton::setStockWithAddOrDel(bool isMyStock) { m_isMyStock = isMyStock; }

QStringList WBShareButton::allRows() const
{
    QStringList rows;
    if (m_type == StockMenu)
        rows << (m_isMyStock ? QStringLiteral("删除自选股") : QStringLiteral("加为自选股"));
    rows << QStringLiteral("分享到股友吧") << QStringLiteral("分享到好友圈") << QStringLiteral("分享到私聊")
         << QStringLiteral("转发给微信好友") << QStringLiteral("转发到微信朋友圈") << QStringLiteral("转发到新浪微博");
    return rows;
}

QList<int> WBShareButton::offeredRows() const
{
    QList<int> rows;
    const int count = int(allRows().size());
    for (int row = 0; row < count; ++row) {
        const bool watchListRow = m_type == StockMenu && row == 0;
        if (watchListRow || ShareService::shared())
            rows << row;
    }
    return rows;
}

QStringList WBShareButton::menuRows() const
{
    const QStringList all = allRows();
    QStringList rows;
    for (int row : offeredRows())
        rows << all.at(row);
    return rows;
}

void WBShareButton::showMenu()
{
    const QStringList rows = menuRows();
    if (rows.isEmpty())
        return;
    if (!m_menu) {
        m_menu = std::make_unique<QMXDropdownMenu>();
        m_menu->setDelegate(this);
        m_menu->setMenuBlackgroud(QMXDropdownMenu::BackgroundBlack);
    }
    m_menu->setTableData(rows);
    m_menu->presentPopoverFromView(this);
}

void WBShareButton::dismiss()
{
    if (m_menu)
        m_menu->dismissPopover();
}

bool WBShareButton::isMenuShown() const { return m_menu && m_menu->popover() && m_menu->popover()->isPopoverVisible(); }

void WBShareButton::menuClicked(QObject *, qint64 menuId)
{
    const QList<int> rows = offeredRows();
    if (menuId < 0 || menuId >= rows.size())
        return;
    carryOut(rows.at(int(menuId)));
}

QMXBaseViewController *WBShareButton::hostScreen() const
{
    for (QWidget *w = parentWidget(); w; w = w->parentWidget())
        if (auto *screen = qobject_cast<QMXBaseViewController *>(w))
            return screen;
    return nullptr;
}

void WBShareButton::carryOut(int row)
{
    // Rows counted as in the article menu, which has no watch-list row.
    if (m_type == StockMenu) {
        if (row == 0) {
            if (m_delegate)
                m_delegate->WBShareTouchType(6);
            return;
        }
        --row;
    }
    ShareService *share = ShareService::shared();
    QMXBaseViewController *host = hostScreen();
    const auto touch = [this](int type) {
        if (m_delegate)
            m_delegate->WBShareTouchType(type);
    };
    switch (row) {
    case 0:
    case 1:
        touch(row);
        break;
    case 2:
        if (m_type == ArticleMenu)
            touch(2);
        else if (share && host)
            share->shareScreenshotToChat(host, host->grab().toImage());
        break;
    case 3:
    case 4:
        if (!share || !share->canShareToWeChat())
            break;
        touch(m_type == ArticleMenu ? (row == 3 ? 4 : 5) : 3);
        if (share && host)
            share->shareToWeChat(host, m_shareTitle, m_descText, host->grab().toImage(), row == 3);
        break;
    case 5:
        touch(3);
        if (share && host)
            share->shareToWeibo(host, m_descText, host->grab().toImage());
        break;
    default:
        break;
    }
}
