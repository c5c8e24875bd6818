/*
 * Shows the components on offer as a table and fetches them from the server. viewDidLoad builds
 * the title bar and the table, then sends the request; a usable reply is parsed into m_tableData,
 * from which row count, row heights, cells and taps are worked out. One row beyond the data holds
 * the button to the design pictures. m_bReqFinished holds back a request while an earlier one is
 * marked open, and viewWillAppear can set it again to force a fresh list.
 */
#include "home/AppMarket.h"

#include "core/CommonUtil.h"
#include "core/QMXCache.h"
#include "core/QMXUser.h"
#include "home/AppmarketJsonParser.h"
#include "home/HomeTitleBar.h"
#include "net/NetWorkManage.h"
#include "net/QMXHttpError.h"
#include "platform/Fonts.h"
#include "platform/Palette.h"
#include "platform/TableViewCell.h"
#include "platform/View.h"
#include "toolkit/QMXImageAndDownFile.h"

#include <QLabel>
#include <QPushButton>

namespace {

// White tags on a mid grey (added) and the deeper light blue (not added), both readable.
constexpr QColor kAddedColour(112, 112, 112);
constexpr QColor kNotAddedColour = ui::colors::accentStrong;

// "AppMarketCell": logo 99, name 100, introduction 101, status 102, installs 103.
class AppMarketCell : public ui::TableViewCell {
public:
    AppMarketCell() : ui::TableViewCell(Style::Default, AppMarket::CellIdentifier)
    {
        logo = new QMXImageAndDownFile(QRect(12, 10, 50, 50), contentView());
        ui::setTag(logo, 99);
        name = hometitle::plainLabel(contentView(), 100, 16, ui::colors::textPrimary);
        name->setGeometry(72, 10, 160, 20);
        introduction = hometitle::plainLabel(contentView(), 101, 13, ui::colors::textSecondary);
        introduction->setGeometry(72, 33, 235, 16);
        installs = hometitle::plainLabel(contentView(), 103, 12, ui::colors::textSecondary);
        installs->setGeometry(72, 51, 160, 14);
        status = hometitle::plainLabel(contentView(), 102, 12, Qt::white);
        status->setAlignment(Qt::AlignCenter);
        status->setGeometry(256, 10, 52, 20);
    }
    void setAdded(bool added)
    {
        // Text and background are both set on each call, since a reused cell still carries the
        // state of the component it showed before.
        status->setText(added ? QStringLiteral("已添加") : QStringLiteral("未添加"));
        status->setStyleSheet(QStringLiteral("QLabel{color:white;border-radius:3px;background:%1;}")
                                  .arg(ui::colors::css(added ? kAddedColour : kNotAddedColour)));
    }
    QMXImageAndDownFile *logo;
    QLabel *name, *introduction, *installs, *status;
};

// "AppMarketMoreCell": a button (tag 101) to the design pictures.
class AppMarketMoreCell : public ui::TableViewCell {
public:
    AppMarketMoreCell() : ui::TableViewCell(Style::Default, AppMarket::MoreCellIdentifier)
    {
        setSelectionStyle(SelectionStyle::None);
        button = new QPushButton(QStringLiteral("更多组件正在设计中，先睹为快 >"), contentView());
        button->setObjectName(QStringLiteral("moreButton"));
        button->setFont(ui::systemFont(14));
        button->setStyleSheet(QStringLiteral("QPushButton{color:%1;background:transparent;border:none;}")
                                  .arg(ui::colors::css(kNotAddedColour)));
        // With a row height of 60 the button is 40 high, which leaves 10 above and 10 below it.
        button->setGeometry(10, 10, 300, AppMarket::kMoreRowHeight - 20);
        ui::setTag(button, 101);
    }
    QPushButton *button;
};

} // namespace

AppMarket::AppMarket(QWidget *parent) : QMXBaseViewController(parent)
{
    hometitle::prepareScreen(this, Qt::white);
}

AppMarket::~AppMarket()
{
    // Done here because the data source and delegate parts of this object are destroyed before its
    // QMXBaseViewController part.
    hometitle::detachTable(m_tableView);
}

void AppMarket::viewDidLoad()
{
    QMXBaseViewController::viewDidLoad();
    setCanDragBack(true);
    hometitle::build(this, QStringLiteral("组件市场"), [this] { leftButtonClicked(); });
    m_tableView = hometitle::addTable(this, this, this);
    m_tableView->setSeparatorInset({0, 0, 0, 0});
    m_tableView->registerCellFactory(CellIdentifier, [] { return new AppMarketCell; });
    m_tableView->registerCellFactory(MoreCellIdentifier, [this] {
        auto *cell = new AppMarketMoreCell;
        // Connected where the cell is built, not where it is dequeued, so reusing the cell adds no
        // second connection and one click opens one screen.
        connect(cell->button, &QPushButton::clicked, this, [this] { openMore(); });
        return cell;
    });
    // Comes last because listFinished reloads m_tableView, which must exist by then.
    requestMarketList();
}

void AppMarket::viewWillAppear(bool animated)
{
    QMXBaseViewController::viewWillAppear(animated);
    if (getValueFromModelDictionary(AppMarketDict, QStringLiteral("needUpdate")).toBool()) {
        // requestMarketList returns at once while this is false, so it is set first to make sure
        // the marked update is asked for.
        m_bReqFinished = true;
        requestMarketList();
    }
}

void AppMarket::requestMarketList()
{
    if (!m_bReqFinished)
        return;
    const QMXUser *u = user();
    if (!u || u->userId.isEmpty())
        return;
    m_bReqFinished = false;
    showProgressDefaultText();
    // Shared by the error callback and the case where no request object comes back, so both reopen
    // the guard and take the progress display away.
    const auto failed = [this] {
        m_bReqFinished = true;
        dismissProgress();
        showToast(QStringLiteral("查询信息失败"));
    };
    const QPointer<QMXHttpRequest> sent = NetWorkManage::shareSingleNetWork()->reqMarketList(
        this, u->userId, [this](const QVariant &reply) { listFinished(reply); }, [failed](const QMXHttpError &) { failed(); });
    // Without this a request that was not created would leave m_bReqFinished false, and later
    // calls would stop at the guard.
    if (!sent)
        failed();
}

void AppMarket::listFinished(const QVariant &reply)
{
    m_bReqFinished = true;
    dismissProgress();
    // Checked before parsing, because parsing an unusable reply could give an empty list and wipe
    // the rows already shown.
    if (!AppmarketJsonParser::isComponentsList(reply)) {
        showToast(QStringLiteral("查询信息失败"));
        return;
    }
    // The parser appends, so it gets a new list; the assignment then replaces the old rows instead
    // of adding to them.
    QList<AppMarketComponents> parsed;
    AppmarketJsonParser().parseComponentsList(reply, parsed);
    m_tableData = parsed;
    m_tableView->reloadData();
}

int AppMarket::numberOfRowsInSection(ui::TableView *, int)
{
    // Five components give six rows, 0 to 4 for components and 5 for the button. Without
    // components there is no button row either.
    return m_tableData.isEmpty() ? 0 : int(m_tableData.size()) + 1;
}

qreal AppMarket::heightForRowAtIndexPath(ui::TableView *, const ui::IndexPath &indexPath)
{
    return indexPath.row < m_tableData.size() ? kRowHeight : kMoreRowHeight;
}

ui::TableViewCell *AppMarket::cellForRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath)
{
    // The button row has a different cell class, so it must be handled before the cast to
    // AppMarketCell and before m_tableData is read at this index.
    if (indexPath.row >= m_tableData.size())
        return tableView->dequeueReusableCell(MoreCellIdentifier, indexPath);
    auto *cell = static_cast<AppMarketCell *>(tableView->dequeueReusableCell(CellIdentifier, indexPath));
    const AppMarketComponents &c = m_tableData.at(indexPath.row);
    cell->logo->showImageViewWithURL(c.componentLogo, false);
    cell->name->setText(c.componentName);
    cell->introduction->setText(c.introduction);
    cell->setAdded(c.isAddorUpdate);
    cell->installs->setText(QStringLiteral("%1安装").arg(CommonUtil::formatDateForLong(c.dcount)));
    return cell;
}

void AppMarket::didSelectRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath)
{
    tableView->deselectRowAtIndexPath(indexPath, true);
    // The button row has the index m_tableData.size(), so a tap beside its button ends here after
    // the row is deselected.
    if (indexPath.row < 0 || indexPath.row >= m_tableData.size())
        return;
    // Stored before the page change so that the id is in place when the next screen looks for it.
    putValueToParamDictionary(AppMarketDict, QString::number(m_tableData.at(indexPath.row).componentId),
                              QStringLiteral("componentId"));
    pageToViewControllerForName(QStringLiteral("AppInfoViewController"));
}

void AppMarket::leftButtonClicked()
{
    goBack();
}

void AppMarket::openMore()
{
    pageToViewControllerForName(QStringLiteral("AppMoreViewController"));
}
