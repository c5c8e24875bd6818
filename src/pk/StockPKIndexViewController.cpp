/*
 * Runs the contest list screen: the title bar with its filter menu, the list below it, and the way
 * to the detail and create screens. The constructor builds only the bar; viewDidLoad creates the
 * list, so the list pointer is null until then. A menu choice passes from the menu to menuClicked,
 * which turns the row into a filter word and reloads the list. The parameter cache links the
 * screens: openContest stores the tapped contest under stockpk::Dict, and viewDidAppear looks
 * there for a refresh flag and then drops the entry.
 */
#include "pk/StockPKIndexViewController.h"

#include "pk/PkScreenChrome.h"
#include "pk/StockPKIndexTableView.h"

#include "core/QMXCache.h"
#include "core/Session.h"
#include "platform/Fonts.h"
#include "platform/Palette.h"
#include "platform/View.h"
#include "toolkit/QMXDropdownMenu.h"

#include <QLabel>
#include <QPushButton>

#include <iterator>

namespace {

struct FilterRow {
    const char *text;
    const char *filter;
};
// The position in this table is the menu row and the id menuClicked receives, so texts and filters
// must stay paired and in order. Row 0 also gives the title at start and after a refresh, where
// the code pairs it with stockpk::AllFilter.
const FilterRow kRows[] = {{"最新", "all"}, {"挑战书", "nobegin"}, {"PK中", "fight"}, {"擂台战绩", "result"}};
constexpr int kMenuTag = 100;

} // namespace

QString stockpk::groupId()
{
    // An invalid value converts to empty text, which viewDidLoad takes as no group mode.
    return QMXCache::shareQMXCache().getValueFromModelDictionary(GroupModel, GroupIdKey).toString();
}

QStringList StockPKIndexViewController::menuTitles()
{
    QStringList rows;
    for (const FilterRow &r : kRows)
        rows << QString::fromUtf8(r.text);
    return rows;
}

// Row 2 gives "fight"; row 4 or -1 is outside the table and gives empty text, which menuClicked
// uses to ignore the click.
QString StockPKIndexViewController::filterForRow(int row)
{
    return row >= 0 && row < int(std::size(kRows)) ? QString::fromLatin1(kRows[row].filter) : QString();
}

QString StockPKIndexViewController::buttonTitleForRow(int row)
{
    return row >= 0 && row < int(std::size(kRows)) ? QString::fromUtf8(kRows[row].text) + QStringLiteral("▼") : QString();
}

StockPKIndexViewController::StockPKIndexViewController(QWidget *parent) : QMXBaseViewController(parent)
{
    const StockArticleTitleBar bar = pkchrome::setUp(this, QString());
    bar.caption->hide();
    connect(bar.back, &QPushButton::clicked, this, [this] { gobackPressed(); });
    m_dropMenuBtn = new QPushButton(buttonTitleForRow(0), bar.bar);
    m_dropMenuBtn->setObjectName(QStringLiteral("dropMenuBtn"));
    // The 80 points left free on each side keep the button centred.
    m_dropMenuBtn->setGeometry(80, ui::metrics::statusBarHeight, ui::metrics::screenWidth - 160, ui::metrics::navigationBarHeight);
    m_dropMenuBtn->setFont(ui::systemFont(17, true));
    m_dropMenuBtn->setFlat(true);
    m_dropMenuBtn->setFocusPolicy(Qt::NoFocus);
    m_dropMenuBtn->setStyleSheet(QStringLiteral("QPushButton{color:%1;background:transparent;border:none;}")
                                     .arg(ui::colors::css(ui::colors::textOnDark)));
    connect(m_dropMenuBtn, &QPushButton::clicked, this, [this] { dropMenuPressed(); });
    m_createPKBtn = bar.addRightButton(QStringLiteral("摆擂台"));
    m_createPKBtn->setObjectName(QStringLiteral("createPKBtn"));
    m_createPKBtn->setGeometry(ui::metrics::screenWidth - 62, ui::metrics::statusBarHeight, 62, ui::metrics::navigationBarHeight);
    connect(m_createPKBtn, &QPushButton::clicked, this, [this] { createPKPressed(); });
    // The sword is 20 wide and starts 82 from the right edge, so it ends exactly where the 62-wide
    // create button begins.
    m_swordIV = pkchrome::pictureView(bar.bar, QStringLiteral("stock_pk_sword"),
                                      QRect(ui::metrics::screenWidth - 82, ui::metrics::statusBarHeight + 12, 20, 20));
    m_swordIV->setObjectName(QStringLiteral("swordIV"));
}

StockPKIndexViewController::~StockPKIndexViewController()
{
    // The menu exists only once it has been opened. As a member it is destroyed after this body,
    // so it must lose its delegate first or it could call into a half-destroyed controller.
    if (m_menu)
        m_menu->setDelegate(nullptr);
}

void StockPKIndexViewController::viewDidLoad()
{
    QMXBaseViewController::viewDidLoad();
    m_type = stockpk::AllFilter;
    const int top = ui::metrics::titleBarHeight;
    m_tableView = new StockPKIndexTableView(QRect(0, top, ui::metrics::screenWidth, height() - top), this);
    // User id, callbacks and group id all go in before reloadAllListByType below, because the
    // first request already reads the ids and shows the hud.
    m_tableView->setMyUserId(Session::current().userId());
    StockPKIndexTableViewDelegate delegate;
    delegate.PKShowHud = [this] { showProgressDefaultText(); };
    delegate.PKHideHud = [this] { dismissProgress(); };
    delegate.PKShowToast = [this](const QString &text) { showToastCenter(text); };
    delegate.PKShowLastRecordToast = [this] { showLastRecordTextToast(); };
    delegate.PKDidSelected = [this](const StockPKIndexItem &item) { openContest(item); };
    // PKLoadDataFinished is left empty, which the list allows: it tests each function before
    // calling it.
    m_tableView->setPkDelegate(std::move(delegate));
    m_tableView->show();
    // Created last, the list would lie above the bar's widgets; lowering it puts it beneath its
    // siblings.
    m_tableView->lower();
    const QString group = stockpk::groupId();
    if (!group.isEmpty()) {
        m_tableView->setQunId(group);
        // Only the group's owner opens contests in a group.
        const QString master = getValueFromModelDictionary(stockpk::GroupModel, stockpk::GroupMasterKey).toString();
        // An unknown owner counts as not being the owner, so the create key and its sword are
        // hidden as well.
        if (master.isEmpty() || master != Session::current().userId()) {
            m_swordIV->hide();
            m_createPKBtn->hide();
        }
    }
    m_tableView->reloadAllListByType(m_type);
    // The flag works once: it is removed after showing, so loading the screen again does not bring
    // the picture back.
    if (getValueFromModelDictionary(ShowWelcomeImage, ShowWelcomeImage).toBool()) {
        showWelcomeImageWithType(kWelcomeType);
        removeParamFromModelDictionary(ShowWelcomeImage, ShowWelcomeImage);
    }
}

void StockPKIndexViewController::viewDidAppear(bool animated)
{
    QMXBaseViewController::viewDidAppear(animated);
    const QVariant dict = getModelDictionary(stockpk::Dict);
    // Without the refresh key the entry is left alone, including a contest that openContest may
    // have put there.
    if (!dict.toMap().contains(stockpk::RefreshKey))
        return;
    if (getValueFromModelDictionary(stockpk::Dict, stockpk::RefreshKey).toBool()) {
        m_dropMenuBtn->setText(buttonTitleForRow(0));
        m_type = stockpk::AllFilter;
        m_tableView->reloadAllListByType(m_type);
    }
    // Drops the whole entry, stored contest included, even when the flag was false; otherwise each
    // later appearance would reload again.
    removeModelDictionaryFromParamDictionary(stockpk::Dict);
}

void StockPKIndexViewController::gobackPressed() { goBack(); }

void StockPKIndexViewController::createPKPressed() { pageToViewControllerForName(stockpk::CreateScreen); }

void StockPKIndexViewController::dropMenuPressed()
{
    // Built on the first press and kept, so later presses only present the same menu again.
    if (!m_menu) {
        m_menu = std::make_unique<QMXDropdownMenu>(ui::TableView::Style::Plain);
        m_menu->setTableData(menuTitles());
        m_menu->setMenuBlackgroud(QMXDropdownMenu::BackgroundGray);
        m_menu->setDelegate(this);
        if (m_menu->tableView())
            ui::setTag(m_menu->tableView(), kMenuTag);
    }
    m_menu->presentPopoverFromView(m_dropMenuBtn);
}

void StockPKIndexViewController::menuClicked(QObject *, qint64 menuId)
{
    const QString filter = filterForRow(int(menuId));
    if (filter.isEmpty())
        return;
    m_type = filter;
    m_dropMenuBtn->setText(buttonTitleForRow(int(menuId)));
    m_tableView->reloadAllListByType(m_type);
}

void StockPKIndexViewController::openContest(const StockPKIndexItem &item)
{
    // The contest goes into the cache before the page change, so the detail screen can find it as
    // soon as it opens. The QVariant holds its own copy, so a later reload of the list does not
    // affect it.
    putValueToParamDictionary(stockpk::Dict, QVariant::fromValue(item), stockpk::IndexItemKey);
    pageToViewControllerForName(stockpk::DetailScreen);
}
