/*
 * Loads the users matching a keyword page by page and shows them in a table that grows from its
 * footer. The keyword comes from the parameter cache, and the footer holds the number of the page
 * to ask for next. Pulling the footer leads to requestData, whose reply appends rows and moves
 * that number on, or marks the end when the page held no elements. One request runs at a time,
 * guarded by m_request, which both outcomes clear. Rows are drawn by reused cells that find their
 * subviews by tag, and a tap opens the person's home page through the cache.
 */
#include "friends/FindResult.h"

#include "core/QMXCache.h"
#include "core/QMXUser.h"
#include "friends/FindFriend.h"
#include "friends/FriendsPalette.h"
#include "friends/FriendsTitleBar.h"
#include "net/NetWorkManage.h"
#include "net/QMXHttpError.h"
#include "platform/Fonts.h"
#include "platform/TableViewCell.h"
#include "platform/View.h"
#include "toolkit/QMXHeadView.h"

#include <QLabel>
#include <QPushButton>

namespace {

// Serves both as the model name and as the key within it.
const QString kSearchMsgParams = QStringLiteral("msg_params");
const QString kSearchCellIdentifier = QStringLiteral("AddFriendcellIdentifier");
// Tags by which fill() finds the subviews that the constructor made; they must differ from one
// another within the cell's content view.
constexpr int kAvatarTag = 100;
constexpr int kNameTag = 101;
constexpr int kDescriptionTag = 102;
constexpr int kLineTag = 188;

// One found user: avatar, name, signature and the line under the row.
class FindResultAddCell : public ui::TableViewCell {
public:
    FindResultAddCell() : ui::TableViewCell(ui::TableViewCell::Style::Default, kSearchCellIdentifier)
    {
        setObjectName(QStringLiteral("FindResultAddCell"));
        QWidget *content = contentView();
        auto *avatar = new QMXHeadView(QRect(12, 8, 49, 49), content);
        ui::setTag(avatar, kAvatarTag);
        auto *name = new QLabel(content);
        ui::setTag(name, kNameTag);
        // The name is text from the reply; plain format keeps QLabel from taking markup in it for
        // rich text. The description gets the same.
        name->setTextFormat(Qt::PlainText);
        name->setFont(ui::systemFont(16));
        name->setGeometry(72, 10, 230, 24);
        auto *description = new QLabel(content);
        ui::setTag(description, kDescriptionTag);
        description->setTextFormat(Qt::PlainText);
        description->setFont(ui::systemFont(13));
        ui::setTextColor(description, friends::colors::listCaption);
        description->setGeometry(72, 36, 230, 20);
        auto *line = new QWidget(content);
        ui::setTag(line, kLineTag);
        // Without this the widget would not paint the Window colour set below and the line would
        // stay invisible.
        line->setAutoFillBackground(true);
        QPalette pal = line->palette();
        pal.setColor(QPalette::Window, friends::colors::listSeparator);
        line->setPalette(pal);
        line->setGeometry(12, 0, 308, 1);
    }

    // Runs for new and reused cells alike, so it sets every text anew, even to an empty one;
    // otherwise a recycled row would keep the previous person's signature.
    void fill(const FindResultItem &item)
    {
        QWidget *content = contentView();
        if (auto *avatar = qobject_cast<QMXHeadView *>(ui::viewWithTag(content, kAvatarTag)))
            avatar->showImageViewWithURL(item.headurl, false, item.userId, true, item.userLevel);
        if (auto *name = qobject_cast<QLabel *>(ui::viewWithTag(content, kNameTag)))
            name->setText(item.name);
        // A signature that arrives as the literal word "null" is shown as an empty line.
        if (auto *description = qobject_cast<QLabel *>(ui::viewWithTag(content, kDescriptionTag)))
            description->setText(item.selfDescription == QLatin1String("null") ? QString() : item.selfDescription);
        // The line keeps its x, width and height and sits on the row's last point.
        if (QWidget *line = ui::viewWithTag(content, kLineTag))
            line->move(line->x(), FindResult::RowHeight - 1);
    }
};

} // namespace

FindResult::FindResult() = default;

FindResult::~FindResult()
{
    // The table is a child widget and is destroyed after this body has run, so it is cut off first
    // from a data source and delegate that are about to vanish. The pointer is null if the view
    // never loaded.
    if (m_friendIndexTableView) {
        m_friendIndexTableView->tableView()->setDataSource(nullptr);
        m_friendIndexTableView->tableView()->setDelegate(nullptr);
    }
}

void FindResult::viewDidLoad()
{
    QMXBaseViewController::viewDidLoad();
    const FriendsTitleBar bar = FriendsTitleBar::dress(this, QStringLiteral("查找结果"), friends::colors::profileBackground);
    connect(bar.back, &QPushButton::clicked, this, [this] { goBack(); });
    const int top = ui::metrics::titleBarHeight;
    auto *caption = new QLabel(QStringLiteral("找到"), this);
    caption->setFont(ui::systemFont(14));
    ui::setTextColor(caption, friends::colors::listCaption);
    caption->setGeometry(12, top, 40, ListTop - top);
    m_countLabel = new QLabel(this);
    m_countLabel->setObjectName(QStringLiteral("countLabel"));
    m_countLabel->setFont(ui::systemFont(14, true));
    m_countLabel->setGeometry(50, top, 120, ListTop - top);
    m_pageLabel = new QLabel(this);
    m_pageLabel->setObjectName(QStringLiteral("pageLabel"));
    m_pageLabel->setFont(ui::systemFont(14));
    ui::setTextColor(m_pageLabel, friends::colors::listCaption);
    m_pageLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_pageLabel->setGeometry(180, top, 128, ListTop - top);

    m_tableData.clear();
    m_friendIndexTableView = new QMXRefreshTableView(
        QRect(0, ListTop, ui::metrics::screenWidth, phoneRectScreen().height() - ListTop), QMXRefreshTableView::FooterOnly, this);
    m_friendIndexTableView->setObjectName(QStringLiteral("friendIndexTableView"));
    m_friendIndexTableView->tableView()->setSeparatorStyle(ui::TableView::SeparatorStyle::None);
    m_friendIndexTableView->setTvDelegate(this);
    m_friendIndexTableView->bDragDir = false;
    // Stays hidden until a reply leaves at least one row to show.
    m_friendIndexTableView->hide();
    m_pageLabel->setText(QString::number(footerPage()));

    // A keyword from the search screen wins, even an empty one, since validity is tested and not
    // content; otherwise the one under kSearchMsgParams is taken. Either is removed once read, so
    // that a later visit does not search for it again.
    const QVariant waiting = getValueFromModelDictionary(FindFriendDict, QStringLiteral("keyWord"));
    if (waiting.isValid()) {
        m_keyWord = waiting.toString();
        removeParamFromModelDictionary(FindFriendDict, QStringLiteral("keyWord"));
    } else {
        m_keyWord = getValueFromModelDictionary(kSearchMsgParams, kSearchMsgParams).toString();
        removeModelDictionaryFromParamDictionary(kSearchMsgParams);
    }
    requestData(footerPage());
}

// The page to request next, not the one on show. Without a footer it is 1, the first page.
qint64 FindResult::footerPage() const
{
    QMXRefreshTableFooterView *footer = m_friendIndexTableView ? m_friendIndexTableView->footerView() : nullptr;
    return footer ? footer->pageNum() : 1;
}

void FindResult::requestData(qint64 page)
{
    // A second call while a request is out is dropped, so a page cannot be fetched and appended
    // twice.
    if (m_request)
        return;
    showProgressDefaultText();
    const QMXUser *me = user();
    m_request = NetWorkManage::shareSingleNetWork()->reqAccurateFindByPage(
        this, me ? me->userId : QString(), m_keyWord, page, [this](const QVariant &reply) { requestFinished(reply); },
        [this](const QMXHttpError &) { requestFailed(); });
    // No request object means that nothing was started, so this is handled as a failure; otherwise
    // the progress display would stay up.
    if (!m_request)
        requestFailed();
}

void FindResult::requestFinished(const QVariant &reply)
{
    m_request = nullptr;
    dismissProgress();
    const QMXUser *me = user();
    QList<FindResultItem> found;
    FMJsonParser().parseFindedFriends(reply, &found, me ? me->userId : QString());
    // The total changes only when the reply carries one, so a later page without "count" leaves
    // the earlier figure standing.
    const QVariantMap map = reply.toMap();
    if (map.contains(QStringLiteral("count"))) {
        m_totalCount = QMXBaseParserJson(reply).longParser(QStringLiteral("count"));
        m_countLabel->setText(QStringLiteral("%1人").arg(m_totalCount));
    }
    // Only a page that held nothing ends the paging; the searcher's own entry alone does not.
    if (FMJsonParser::elementCount(reply) > 0) {
        // After page 1 the footer's number goes from 1 to 2, the next request asks for page 2, and
        // the label shows 2 - 1 = 1. A page holding just the searcher appends no rows but still
        // moves the number on.
        m_tableData.append(found);
        m_friendIndexTableView->footerViewFinish();
        m_friendIndexTableView->reloadData();
        if (QMXRefreshTableFooterView *footer = m_friendIndexTableView->footerView())
            footer->setPageNum(footer->pageNum() + 1);
        m_pageLabel->setText(QString::number(footerPage() - 1));
    } else {
        m_friendIndexTableView->footerViewNoData();
        m_friendIndexTableView->reloadData();
    }
    // Judged by all rows gathered so far, so an empty last page does not hide the earlier ones.
    m_friendIndexTableView->setVisible(!m_tableData.isEmpty());
}

void FindResult::requestFailed()
{
    // Rows and page number stay as they were: a failure on page 3 leaves pages 1 and 2 in the
    // table and the footer still at 3.
    m_request = nullptr;
    dismissProgress();
    showToastCenter(FailedText);
    m_friendIndexTableView->footerViewNoData();
}

ui::TableViewCell *FindResult::cellForRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath)
{
    // The cast relies on this identifier being used for FindResultAddCell alone; a second cell
    // class in this table needs an identifier of its own.
    auto *cell = static_cast<FindResultAddCell *>(tableView->dequeueReusableCell(kSearchCellIdentifier));
    if (!cell)
        cell = new FindResultAddCell;
    if (indexPath.row >= 0 && indexPath.row < m_tableData.size())
        cell->fill(m_tableData.at(indexPath.row));
    return cell;
}

void FindResult::didSelectRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath)
{
    tableView->deselectRowAtIndexPath(indexPath, true);
    // The row is checked against the current data before it is used as an index, as in
    // cellForRowAtIndexPath.
    if (indexPath.row < 0 || indexPath.row >= m_tableData.size())
        return;
    putValueToParamDictionary(FriendHomeDict, m_tableData.at(indexPath.row).userId, QStringLiteral("FriendHeadUserId"));
    pageToOrBackWithName(QStringLiteral("FriendHomeViewController"));
}

void FindResult::refreshTableFooterDidTriggerRefresh(QMXRefreshTableFooterView *)
{
    // Set before the request so that refreshTableFooterDataSourceIsLoading answers true while the
    // page is on its way.
    m_friendIndexTableView->bNDLoading = true;
    m_friendIndexTableView->bDragDir = false;
    requestData(footerPage());
}

bool FindResult::refreshTableFooterDataSourceIsLoading(QMXRefreshTableFooterView *)
{
    return m_friendIndexTableView->bNDLoading;
}

void FindResult::scrollViewDidScroll(ui::ScrollView *scrollView)
{
    // Scroll events arrive here and are passed on, since the refresh view needs them to notice a
    // pull on its footer; the end of dragging below goes the same way.
    m_friendIndexTableView->scrollViewDidScroll(scrollView);
}

void FindResult::scrollViewDidEndDragging(ui::ScrollView *scrollView, bool willDecelerate)
{
    m_friendIndexTableView->scrollViewDidEndDragging(scrollView, willDecelerate);
}
