/*
 * Keeps two rumour lists behind two bottom tabs and routes the user's actions to them.
 * m_isSelectMarket is the one switch: showTabs derives the visible list, the title button, the
 * colours and the pictures from it, so it is called after the switch changes or a list is made. A
 * drop-down row becomes a list type, and the type sets both the title and what the list reloads.
 * The lists report back through callbacks set in makeList. openRumour raises m_isNeedReload, which
 * viewDidAppear consumes when the page is shown again.
 */
#include "news/GrapevineIndex.h"

#include "news/GrapevineListTableView.h"
#include "news/GrapevineReason.h"
#include "news/NewsPalette.h"
#include "news/NewsScreenChrome.h"

#include "core/QMXCache.h"
#include "core/Session.h"
#include "platform/Bundle.h"
#include "platform/Fonts.h"
#include "platform/Palette.h"
#include "platform/View.h"
#include "toolkit/QMXDropdownMenu.h"

#include <QLabel>
#include <QPushButton>

namespace {

constexpr int kMenuBackground = QMXDropdownMenu::BackgroundBlack;
const QString kMsgParams = QStringLiteral("msg_params");

// The market's types start at 5, the mine list's at 1.
constexpr int kFirstMarketType = 5;
constexpr int kFirstIndexType = 1;

// Entry i names type i + 1; the first four belong to the user's own list, the other seven to the
// market. The loops of the menus, the row limits in menuClicked and the bounds in titleForType all
// depend on this order and length, so a new type has to be entered in each of them.
const char *const kTypeRows[] = {"小道消息-全部", "已收好友的", "已发好友的", "已发小道市场的", "最新", "24小时热门",
                                 "一周热门", "一月热门", "24小时最可信", "一周最可信", "一月最可信"};

// A picture of the bundle in a label; where the bundle has none the label keeps its colour, so the
// tab still reads as selected or not. The name stays on the label (property "pictureName").
void setPicture(QLabel *view, const QString &name, const QColor &fallback)
{
    view->setProperty("pictureName", name);
    // The same labels are filled again at each tab change, so either branch wipes what the other
    // left: a picture clears the colour and a colour clears the picture. The picture is asked for
    // at the label's present size, hence the geometry must be set before the first call.
    if (platform::Bundle::hasImage(name)) {
        view->setPixmap(platform::Bundle::image(name, view->size()));
        view->setStyleSheet(QString());
    } else {
        view->setPixmap(QPixmap());
        view->setStyleSheet(QStringLiteral("background:%1;").arg(ui::colors::css(fallback)));
    }
}

QPushButton *titleButton(QWidget *bar, const QString &name)
{
    auto *b = new QPushButton(bar);
    b->setObjectName(name);
    b->setGeometry(60, ui::metrics::statusBarHeight, ui::metrics::screenWidth - 120, ui::metrics::navigationBarHeight);
    b->setFont(ui::systemFont(17, true));
    b->setFlat(true);
    b->setFocusPolicy(Qt::NoFocus);
    b->setStyleSheet(QStringLiteral("QPushButton{color:%1;background:transparent;border:none;}")
                         .arg(ui::colors::css(ui::colors::textOnDark)));
    return b;
}

} // namespace

QStringList GrapevineIndex::indexMenuTitles()
{
    QStringList rows;
    for (int i = 0; i < 4; ++i)
        rows << QString::fromUtf8(kTypeRows[i]);
    return rows;
}

QStringList GrapevineIndex::marketMenuTitles()
{
    QStringList rows;
    for (int i = 4; i < 11; ++i)
        rows << QString::fromUtf8(kTypeRows[i]);
    return rows;
}

// Type 5 is special: its menu row says just 最新, while its title also names the subject, as the row
// of type 1 already does. Other types show their row with the arrow, so 6 gives "24小时热门▼". A type
// outside 1 to 11 gives an empty string and never reaches the table.
QString GrapevineIndex::titleForType(int type)
{
    if (type < 1 || type > 11)
        return QString();
    if (type == kMarketDefaultType)
        return QStringLiteral("小道消息-最新▼");
    return QString::fromUtf8(kTypeRows[type - 1]) + QStringLiteral("▼");
}

// Builds the title bar, both title buttons and the tabs, but no list: the market's is made in
// viewDidLoad and the other at its tab's first press. The page must have its height by now,
// because the tabs are placed from it once.
GrapevineIndex::GrapevineIndex(QWidget *parent) : QMXBaseViewController(parent)
{
    const StockArticleTitleBar bar = newschrome::setUp(this, QString());
    connect(bar.back, &QPushButton::clicked, this, [this] { goBack(); });
    QPalette pal = palette();
    pal.setColor(QPalette::Window, news::colors::rumourPage);
    setPalette(pal);
    bar.caption->hide();
    m_marketMenuBtn = titleButton(bar.bar, QStringLiteral("marketMenuBtn"));
    m_marketMenuBtn->setText(titleForType(kMarketDefaultType));
    m_indexMenuBtn = titleButton(bar.bar, QStringLiteral("indexMenuBtn"));
    m_indexMenuBtn->setText(titleForType(kIndexDefaultType));
    m_indexMenuBtn->hide();
    connect(m_marketMenuBtn, &QPushButton::clicked, this, [this] { titleButtonPressed(); });
    connect(m_indexMenuBtn, &QPushButton::clicked, this, [this] { titleButtonPressed(); });
    m_operateButton = bar.addRightButton(QStringLiteral("发布"));
    m_operateButton->setObjectName(QStringLiteral("operateButton"));
    connect(m_operateButton, &QPushButton::clicked, this, [this] { operateButtonPressed(); });

    // The two tabs at the bottom: background, icon and label under a transparent button.
    const int top = height() - kTabBarHeight;
    const int half = ui::metrics::screenWidth / 2;
    // The reference parameters let one lambda fill the members of either tab. The click handler
    // inside outlives the constructor, so it takes the tag by value.
    const auto makeTab = [&](int x, int tag, const QString &text, QLabel *&background, QLabel *&icon, QLabel *&label) {
        background = new QLabel(this);
        background->setGeometry(x, top, half, kTabBarHeight);
        icon = new QLabel(this);
        icon->setGeometry(x + 20, top + 11, 28, 28);
        icon->setScaledContents(true);
        label = new QLabel(text, this);
        label->setGeometry(x + 52, top, half - 60, kTabBarHeight);
        label->setFont(ui::systemFont(15));
        label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        // Made last so that it lies over the three labels, which are its siblings, and receives
        // the clicks meant for them.
        auto *button = new QPushButton(this);
        button->setGeometry(x, top, half, kTabBarHeight);
        button->setFlat(true);
        button->setFocusPolicy(Qt::NoFocus);
        button->setStyleSheet(QStringLiteral("QPushButton{background:transparent;border:none;}"));
        ui::setTag(button, tag);
        connect(button, &QPushButton::clicked, this, [this, tag] { buttomBtnPressed(tag); });
        return button;
    };
    m_marketTab = makeTab(0, MarketTabTag, QStringLiteral("小道市场"), m_marketBackground, m_marketIcon, m_marketLabel);
    m_indexTab = makeTab(half, IndexTabTag, QStringLiteral("我的小道"), m_indexBackground, m_indexIcon, m_indexLabel);
    m_marketTab->setObjectName(QStringLiteral("marketTab"));
    m_indexTab->setObjectName(QStringLiteral("indexTab"));
    showTabs();
}

// The menus are members, destroyed only after this body, and they were given this object as their
// delegate. Clearing it first keeps a closing menu from calling menuClicked on an object that is
// already being torn down. A menu that was never opened is still null.
GrapevineIndex::~GrapevineIndex()
{
    for (QMXDropdownMenu *menu : {m_indexMenu.get(), m_marketMenu.get(), m_operateMenu.get()}) {
        if (menu)
            menu->setDelegate(nullptr);
    }
}

// Makes a list as a child of the page, which therefore deletes it, and connects its callbacks to
// the page. It loads nothing: the caller sets the current type and calls
// reloadAllGVTableViewByType.
GrapevineListTableView *GrapevineIndex::makeList(bool market, int tag)
{
    const int top = ui::metrics::titleBarHeight;
    auto *list = new GrapevineListTableView(QRect(0, top, ui::metrics::screenWidth, height() - 114), market,
                                            Session::current().userId(), this);
    ui::setTag(list->tableView(), tag);
    GrapevineTableViewDelegate delegate;
    delegate.GVShowHud = [this] { showProgressDefaultText(); };
    delegate.GVHideHud = [this] { dismissProgress(); };
    delegate.GVShowToast = [this](const QString &text) { showToastCenter(text); };
    delegate.GVShowLastRecordToast = [this] { showLastRecordTextToast(); };
    delegate.GVTableViewSelect = [this](GrapevineComponent &item) { openRumour(item); };
    delegate.GVCellButtonHadClick = [this](const GrapevineComponent &item) { showReason(item); };
    list->setGvDelegate(std::move(delegate));
    // A widget added to a page that is already visible stays hidden until shown, which matters for
    // the list made at a tab press.
    list->show();
    // Below the tabs and the title bar, which stay on top.
    list->lower();
    return list;
}

void GrapevineIndex::viewDidLoad()
{
    QMXBaseViewController::viewDidLoad();
    if (!getModelDictionary(GrapevineDict).isValid())
        putValueToParamDictionary(GrapevineDict, QStringLiteral("1"), RefreshKey);
    m_marketTableView = makeList(true, MarketTableTag);
    m_marketCurrentType = kMarketDefaultType;
    m_marketTableView->reloadAllGVTableViewByType(kMarketDefaultType);
    m_currentTableView = m_marketTableView;
    m_isSelectMarket = true;
    m_isNeedReload = false;
    if (getValueFromModelDictionary(ShowWelcomeImage, ShowWelcomeImage).toBool()) {
        showWelcomeImageWithType(8);
        removeParamFromModelDictionary(ShowWelcomeImage, ShowWelcomeImage);
    }
    // A server message may open the index; it carries nothing the index reads.
    removeModelDictionaryFromParamDictionary(kMsgParams);
    showTabs();
}

// Runs at each appearance, also on the way back from another page. The rumour handed back is put
// into its row first, then a pending refresh may replace the whole list; in the reverse order the
// row would be written into a list that is already reloading.
void GrapevineIndex::viewDidAppear(bool animated)
{
    QMXBaseViewController::viewDidAppear(animated);
    if (m_isNeedReload) {
        const QVariant back = getValueFromModelDictionary(GrapevineDict, ComponentKey);
        if (back.canConvert<GrapevineComponent>() && m_currentTableView) {
            m_currentTableView->reloadSelectedRowByNewItem(back.value<GrapevineComponent>());
            removeParamFromModelDictionary(GrapevineDict, ComponentKey);
        }
        m_isNeedReload = false;
    }
    if (getModelDictionary(GrapevineDict).isValid() && getValueFromModelDictionary(GrapevineDict, RefreshKey).toInt() == 1) {
        // A refresh goes back to the default type, so the type and the title are reset along with
        // the rows and a choice made in the menu is dropped.
        if (m_isSelectMarket) {
            m_marketCurrentType = kMarketDefaultType;
            m_marketMenuBtn->setText(titleForType(kMarketDefaultType));
            m_marketTableView->reloadAllGVTableViewByType(kMarketDefaultType);
        } else if (m_indexTableView) {
            m_indexCurrentType = kIndexDefaultType;
            m_indexMenuBtn->setText(titleForType(kIndexDefaultType));
            m_indexTableView->reloadAllGVTableViewByType(kIndexDefaultType);
        }
        // Lowered rather than removed: the dictionary stays in the cache, so the next viewDidLoad
        // finds it and doesn't raise the flag again.
        putValueToParamDictionary(GrapevineDict, QStringLiteral("0"), RefreshKey);
    }
}

void GrapevineIndex::buttomBtnPressed(int tag)
{
    if (tag == MarketTabTag) {
        m_isSelectMarket = true;
        // A filled list keeps its rows and its type. An empty one, whatever the reason, starts
        // over with type 5 even if another type was picked before.
        if (m_marketTableView && m_marketTableView->dataList().isEmpty()) {
            m_marketMenuBtn->setText(titleForType(kMarketDefaultType));
            m_marketCurrentType = kMarketDefaultType;
            m_marketTableView->reloadAllGVTableViewByType(kMarketDefaultType);
        }
    } else if (tag == IndexTabTag) {
        m_isSelectMarket = false;
        if (!m_indexTableView) {
            m_indexTableView = makeList(false, IndexTableTag);
            m_indexCurrentType = kIndexDefaultType;
            m_indexTableView->reloadAllGVTableViewByType(kIndexDefaultType);
        }
    } else {
        return;
    }
    showTabs();
}

// Can be called at any time and as often as needed, since it only reads the switch and the two
// list pointers. The constructor calls it before either list exists, hence the null checks.
void GrapevineIndex::showTabs()
{
    m_currentTableView = m_isSelectMarket ? m_marketTableView : m_indexTableView;
    if (m_indexTableView)
        m_indexTableView->setHidden(m_isSelectMarket);
    if (m_marketTableView)
        m_marketTableView->setHidden(!m_isSelectMarket);
    m_marketMenuBtn->setHidden(!m_isSelectMarket);
    m_indexMenuBtn->setHidden(m_isSelectMarket);
    ui::setTextColor(m_marketLabel, m_isSelectMarket ? news::colors::rumourTabSelected : news::colors::rumourTabText);
    ui::setTextColor(m_indexLabel, m_isSelectMarket ? news::colors::rumourTabText : news::colors::rumourTabSelected);
    const QString selected = QStringLiteral("GV_model_buttom_selected.png");
    const QString plain = QStringLiteral("GV_model_buttom.png");
    setPicture(m_marketBackground, m_isSelectMarket ? selected : plain,
               m_isSelectMarket ? news::colors::rumourTabBarSelected : news::colors::rumourTabBar);
    setPicture(m_indexBackground, m_isSelectMarket ? plain : selected,
               m_isSelectMarket ? news::colors::rumourTabBar : news::colors::rumourTabBarSelected);
    setPicture(m_marketIcon,
               m_isSelectMarket ? QStringLiteral("GV_model_grapevine_market_blue.png") : QStringLiteral("GV_model_grapevine_market.png"),
               m_isSelectMarket ? news::colors::rumourTabSelected : news::colors::rumourTabText);
    setPicture(m_indexIcon,
               m_isSelectMarket ? QStringLiteral("GV_model_grapevine_index.png") : QStringLiteral("GV_model_grapevine_index_blue.png"),
               m_isSelectMarket ? news::colors::rumourTabText : news::colors::rumourTabSelected);
}

void GrapevineIndex::titleButtonPressed()
{
    // A reference to the member itself, so the menu built below stays with the page. It has to
    // live on, because menuClicked recognises its sender by comparing against these pointers.
    std::unique_ptr<QMXDropdownMenu> &menu = m_isSelectMarket ? m_marketMenu : m_indexMenu;
    if (!menu) {
        menu = std::make_unique<QMXDropdownMenu>(ui::TableView::Style::Plain);
        menu->setTableData(m_isSelectMarket ? marketMenuTitles() : indexMenuTitles());
        menu->setDelegate(this);
        menu->setMenuBlackgroud(kMenuBackground);
        ui::setTag(menu->tableView(), m_isSelectMarket ? MarketMenuTag : IndexMenuTag);
    }
    menu->presentPopoverFromView(m_isSelectMarket ? m_marketMenuBtn : m_indexMenuBtn);
}

void GrapevineIndex::operateButtonPressed()
{
    if (!m_operateMenu) {
        m_operateMenu = std::make_unique<QMXDropdownMenu>(ui::TableView::Style::Plain);
        m_operateMenu->setImgTableData({QStringLiteral("GV_model_issue.png"), QStringLiteral("GV_model_inquire.png")});
        m_operateMenu->setTableData({QStringLiteral("发布小道"), QStringLiteral("向好友打听")});
        m_operateMenu->setDelegate(this);
        m_operateMenu->setMenuBlackgroud(kMenuBackground);
        ui::setTag(m_operateMenu->tableView(), OperateMenuTag);
    }
    m_operateMenu->presentPopoverFromView(m_operateButton);
}

// One delegate serves all three menus and tells them apart by address. The sender must not be
// null, since a menu not built yet is null as well and would match.
void GrapevineIndex::menuClicked(QObject *menu, qint64 menuId)
{
    if (menu == m_operateMenu.get()) {
        if (menuId == 0)
            pageToViewControllerForName(QStringLiteral("GrapevineIssueMessage"));
        else if (menuId == 1)
            pageToViewControllerForName(QStringLiteral("GrapevineInquireMessage"));
        return;
    }
    // Seven rows give types 5 to 11: row 2 becomes type 7 with the title "一周热门▼". Other row
    // numbers are ignored, which keeps the type inside the range of titleForType. Choosing the
    // current row again still reloads.
    if (menu == m_marketMenu.get() && menuId >= 0 && menuId < 7 && m_marketTableView) {
        m_marketCurrentType = int(menuId) + kFirstMarketType;
        m_marketMenuBtn->setText(titleForType(m_marketCurrentType));
        m_marketTableView->reloadAllGVTableViewByType(m_marketCurrentType);
    } else if (menu == m_indexMenu.get() && menuId >= 0 && menuId < 4 && m_indexTableView) {
        m_indexCurrentType = int(menuId) + kFirstIndexType;
        m_indexMenuBtn->setText(titleForType(m_indexCurrentType));
        m_indexTableView->reloadAllGVTableViewByType(m_indexCurrentType);
    }
}

void GrapevineIndex::openRumour(GrapevineComponent &item)
{
    m_isNeedReload = true;
    // Set before the item goes into the cache, because QVariant::fromValue copies it and a later
    // change wouldn't reach the detail page. The caller's own item is marked too, through the
    // reference.
    item.isMarket = m_isSelectMarket;
    putValueToParamDictionary(GrapevineDict, QVariant::fromValue(item), ComponentKey);
    pageToViewControllerForName(QStringLiteral("GrapevineDetail"));
}

void GrapevineIndex::showReason(const GrapevineComponent &item)
{
    if (!m_reasonPage) {
        m_reasonPage = new GrapevineReason(this);
        GrapevineReasonDelegate delegate;
        delegate.GrapevineReasonShowHud = [this] { showProgressDefaultText(); };
        delegate.GrapevineReasonHideHud = [this] { dismissProgress(); };
        delegate.GrapevineReasonShowToast = [this](const QString &text) { showToast(text); };
        m_reasonPage->setDelegate(std::move(delegate));
    }
    m_reasonPage->showViewInSuperView(this, item.gvId);
}
