/*
 * Lists the posts of the game's discussion board and pages through them in both directions. The
 * posts sit in one shared list, newest first: the footer asks for posts older than the last entry
 * and appends them, the header asks for posts newer than the first and inserts them in front. The
 * same list is lent to the composer screen, which adds to it and leaves a flag that
 * viewDidAppear() picks up. The two loading flags live in the refresh table and must be lowered
 * however a request ends, or this screen keeps reporting that it is loading.
 */
#include "investor/DiscussListViewController.h"

#include "investor/InvestorBoardCells.h"
#include "investor/InvestorGameParams.h"
#include "investor/InvestorPalette.h"
#include "investor/InvestorTitleBar.h"

#include "net/ComponentsNetWorkManage.h"
#include "net/QMXHttpError.h"
#include "platform/Fonts.h"
#include "text/RCLabel.h"

#include <QPushButton>
#include <QTimer>

namespace {

QVariantList postsOf(const QVariant &reply)
{
    // A reply without a proper list counts as an empty page, so the finish handlers need no
    // separate branch for it.
    const QVariant value = reply.toMap().value(QStringLiteral("dList"));
    return value.typeId() == QMetaType::QVariantList ? value.toList() : QVariantList();
}

} // namespace

DiscussListViewController::DiscussListViewController(QWidget *parent)
    : QMXBaseViewController(parent), m_discussArray(std::make_shared<QList<std::shared_ptr<Comment>>>())
{
}

DiscussListViewController::~DiscussListViewController()
{
    // Covers a screen destroyed without goBack(), so that the game's parameters do not go on
    // holding the list.
    investorgame::remove(investorgame::DiscussList);
}

void DiscussListViewController::viewDidLoad()
{
    QPalette pal = palette();
    pal.setColor(QPalette::Window, investor::colors::page);
    setPalette(pal);
    setAutoFillBackground(true);
    const InvestorTitleBar titleBar = InvestorTitleBar::create(this, QStringLiteral("投资家交流区"));
    connect(titleBar.back, &QPushButton::clicked, this, [this] { goBack(); });
    m_speak = new QPushButton(QStringLiteral("发言"), titleBar.bar);
    m_speak->setObjectName(QStringLiteral("speakButton"));
    m_speak->setGeometry(InvestorTitleBar::rightKeyFrame());
    m_speak->setFont(ui::systemFont(14));
    m_speak->setStyleSheet(QStringLiteral("QPushButton{background:transparent;border:none;color:white;}"));
    connect(m_speak, &QPushButton::clicked, this, [this] { speakAction(); });
    QMXBaseViewController::viewDidLoad();

    const int top = ui::metrics::titleBarHeight;
    m_tvDiscuss = new QMXRefreshTableView(QRect(0, top, ui::metrics::screenWidth, phoneRectScreen().height() - top),
                                          QMXRefreshTableView::HeaderAndFooter, this);
    m_tvDiscuss->setObjectName(QStringLiteral("tvDiscuss"));
    m_tvDiscuss->setRefreshTableViewDelegate(this);
    ui::TableView *table = m_tvDiscuss->tableView();
    table->setSeparatorStyle(ui::TableView::SeparatorStyle::None);
    table->setBackgroundColor(investor::colors::discussRow);
    table->registerCellFactory(DiscussListCell::Identifier, [] { return new DiscussListCell; });
    m_measure = std::make_unique<RCLabel>();
    m_isShow = true;
}

void DiscussListViewController::viewDidAppear(bool animated)
{
    QMXBaseViewController::viewDidAppear(animated);
    // The composer has already put the new posts into the shared list, so a reload is enough to
    // show them; removing the flag keeps the toast from coming up again at the next appearance.
    if (investorgame::flag(investorgame::SendFinish)) {
        showToastCenter(SentToast);
        investorgame::remove(investorgame::SendFinish);
        m_tvDiscuss->reloadData();
    }
    // Covers the first appearance and a return to a list that is still empty.
    if (m_discussArray->isEmpty())
        requestOlder();
}

void DiscussListViewController::goBack()
{
    investorgame::remove(investorgame::DiscussList);
    QMXBaseViewController::goBack();
}

void DiscussListViewController::requestOlder()
{
    const bool empty = m_discussArray->isEmpty();
    const QString discussId = empty ? QStringLiteral("0") : m_discussArray->last()->discussId;
    const QString time = empty ? StartTime : m_discussArray->last()->createTime;
    // The time is the paging mark. If a request from time T brought nothing, the last entry still
    // has time T, and the next pull ends here instead of asking again.
    if (m_lastTime == time) {
        m_tvDiscuss->bNDLoading = false;
        m_tvDiscuss->footerViewNoData();
        dismissProgress();
        showToast(LastPageToast);
        return;
    }
    showProgressDefaultText();
    m_lastTime = time;
    ComponentsNetWorkManage::shareSingleNetWork()->getDiscussList(
        this, discussId, time, [this](const QVariant &reply) { discussListFinish(reply); },
        [this](const QMXHttpError &) { discussListFalid(); });
}

void DiscussListViewController::requestNewer()
{
    // Unlike requestOlder() there is no check for a repeated mark, because new posts can turn up
    // after an earlier request with the same time came back empty.
    const bool empty = m_discussArray->isEmpty();
    const QString discussId = empty ? QStringLiteral("0") : m_discussArray->first()->discussId;
    const QString time = empty ? StartTime : m_discussArray->first()->createTime;
    showProgressDefaultText();
    ComponentsNetWorkManage::shareSingleNetWork()->getDiscussLastList(
        this, discussId, time, [this](const QVariant &reply) { refreshDiscussHeaderFinish(reply); },
        [this](const QMXHttpError &) { refreshDiscussHeaderFalid(); });
}

void DiscussListViewController::discussListFinish(const QVariant &reply)
{
    for (const QVariant &element : postsOf(reply))
        m_discussArray->append(m_commentParser.parser(element.toMap()));
    m_tvDiscuss->bNDLoading = false;
    m_tvDiscuss->footerViewNoData();
    m_tvDiscuss->reloadData();
    dismissProgress();
}

void DiscussListViewController::discussListFalid()
{
    httpBaseFalid();
    // Drops the mark of the failed request; left in place, it would equal the last entry's time
    // and the retry would be taken for the end of the list.
    m_lastTime = QStringLiteral("1");
    m_tvDiscuss->bNDLoading = false;
    m_tvDiscuss->footerViewNoData();
}

void DiscussListViewController::refreshDiscussHeaderFinish(const QVariant &reply)
{
    // Inserting at 0 turns the reply around: X, Y before an old Z give Y, X, Z, and Y becomes the
    // mark for the next refresh.
    for (const QVariant &element : postsOf(reply))
        m_discussArray->insert(0, m_commentParser.parser(element.toMap()));
    m_tvDiscuss->bRDLoading = false;
    m_tvDiscuss->headerViewFinish();
    m_tvDiscuss->reloadData();
    dismissProgress();
}

void DiscussListViewController::refreshDiscussHeaderFalid()
{
    m_tvDiscuss->bRDLoading = false;
    m_tvDiscuss->headerViewFinish();
    httpBaseFalid();
}

void DiscussListViewController::speakAction()
{
    // Has to be in place before the page change, as the composer looks for it while loading and
    // otherwise works on an empty list of its own.
    investorgame::putDiscussList(m_discussArray);
    pageToOrBackWithName(QStringLiteral("CreateDiscussViewController"));
}

ui::TableViewCell *DiscussListViewController::cellForRowAtIndexPath(ui::TableView *tableView,
                                                                    const ui::IndexPath &indexPath)
{
    auto *cell = static_cast<DiscussListCell *>(tableView->dequeueReusableCell(DiscussListCell::Identifier, indexPath));
    cell->setAsThreadHead(false);
    if (indexPath.row >= 0 && indexPath.row < m_discussArray->size())
        cell->fill(*m_discussArray->at(indexPath.row), QStringLiteral("评论( %1 )"));
    return cell;
}

qreal DiscussListViewController::heightForRowAtIndexPath(ui::TableView *, const ui::IndexPath &indexPath)
{
    if (indexPath.row < 0 || indexPath.row >= m_discussArray->size())
        return 0;
    return DiscussListCell::rowHeight(*m_discussArray->at(indexPath.row), *m_measure);
}

void DiscussListViewController::didSelectRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath)
{
    tableView->deselectRowAtIndexPath(indexPath, true);
    if (indexPath.row < 0 || indexPath.row >= m_discussArray->size())
        return;
    investorgame::putDiscussEntity(m_discussArray->at(indexPath.row));
    pageToOrBackWithName(QStringLiteral("JoinDiscussViewController"));
}

void DiscussListViewController::refreshTableHeaderDidTriggerRefresh(QMXRefreshTableHeaderView *)
{
    // The flag goes up before the delay, so the wait already counts as loading. With this screen
    // as the timer's context, the call is dropped if the screen is destroyed first.
    m_tvDiscuss->bRDLoading = true;
    QTimer::singleShot(kTriggerDelayMs, this, [this] { requestNewer(); });
}

bool DiscussListViewController::refreshTableHeaderDataSourceIsLoading(QMXRefreshTableHeaderView *)
{
    return m_tvDiscuss->bRDLoading;
}

void DiscussListViewController::refreshTableFooterDidTriggerRefresh(QMXRefreshTableFooterView *)
{
    // Same order as for the header; requestOlder() lowers the flag itself when it finds the last
    // page and sends nothing.
    m_tvDiscuss->bNDLoading = true;
    QTimer::singleShot(kTriggerDelayMs, this, [this] { requestOlder(); });
}

bool DiscussListViewController::refreshTableFooterDataSourceIsLoading(QMXRefreshTableFooterView *)
{
    return m_tvDiscuss->bNDLoading;
}

void DiscussListViewController::scrollViewDidScroll(ui::ScrollView *scrollView)
{
    m_tvDiscuss->scrollViewDidScroll(scrollView);
}

void DiscussListViewController::scrollViewDidEndDragging(ui::ScrollView *scrollView, bool willDecelerate)
{
    m_tvDiscuss->scrollViewDidEndDragging(scrollView, willDecelerate);
}
