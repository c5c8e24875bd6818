#include "paper/ArticleListInNewspaper.h"

#include "core/CommonUtil.h"
#include "core/QMXCache.h"
#include "core/Session.h"
#include "net/ComponentsNetWorkManage.h"
#include "net/QMXHttpError.h"
#include "paper/NPArticleListCells.h"
#include "paper/NPMJsonParser.h"
#include "paper/PaperPaging.h"
#include "paper/PaperPalette.h"
#include "paper/PaperTitleBar.h"
#include "platform/Palette.h"

#include <QPushButton>

namespace {

const QString kListMsgParams = QStringLiteral("msg_params");
const QString kListPaperItem = QStringLiteral("SubscribedNPListItem");

} // namespace

ArticleListInNewspaper::ArticleListInNewspaper() = default;

ArticleListInNewspaper::~ArticleListInNewspaper() = default;

void ArticleListInNewspaper::viewDidLoad()
{
    QMXBaseViewController::viewDidLoad();
    setCanDragBack(true);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, paper::colors::listBackground);
    setPalette(pal);

    const PaperTitleBar bar = PaperTitleBar::create(this);
    m_titleBtn = bar.title;
    m_rightBtn = bar.addRightButton(QStringLiteral("简介"));
    connect(bar.back, &QPushButton::clicked, this, [this] { leftButtonClicked(); });
    connect(m_titleBtn, &QPushButton::clicked, this, [this] { titleButtonClicked(); });
    connect(m_rightBtn, &QPushButton::clicked, this, [this] { rightButtonClicked(); });

    const int top = ui::metrics::titleBarHeight;
    m_refreshTableView = new QMXRefreshTableView(
        QRect(0, top, ui::metrics::screenWidth, phoneRectScreen().height() - top), QMXRefreshTableView::HeaderAndFooter, this);
    m_refreshTableView->setObjectName(QStringLiteral("refreshTableView"));
    m_refreshTableView->setRefreshTableViewDelegate(this);
    m_refreshTableView->setTableViewStyle(QMXRefreshTableView::StyleLightGrey);
    m_refreshTableView->tableView()->setBackgroundColor(paper::colors::listBackground);
    m_refreshTableView->tableView()->setSeparatorStyle(ui::TableView::SeparatorStyle::None);
    m_tableData.clear();
    m_geometry.clear();
    m_bReqFinished = true;
    readInput();
}

void ArticleListInNewspaper::readInput()
{
    const QVariant params = getValueFromModelDictionary(kListMsgParams, kListMsgParams);
    if (params.isValid()) {
        const QVariant decoded = CommonUtil::jsonValue(params.toString());
        removeModelDictionaryFromParamDictionary(kListMsgParams);
        if (decoded.typeId() != QMetaType::QVariantMap)
            return;
        const QVariantMap map = decoded.toMap();
        const QVariant id = map.value(QStringLiteral("paperId"));
        // The paper id comes as a number; a text or anything else names no paper.
        const bool isNumber = id.typeId() == QMetaType::Double || id.typeId() == QMetaType::LongLong
                              || id.typeId() == QMetaType::Int || id.typeId() == QMetaType::ULongLong;
        if (!isNumber)
            return;
        m_paperId = QString::number(id.toLongLong());
        const QVariant name = map.value(QStringLiteral("paperName"));
        m_paperName = name.typeId() == QMetaType::QString ? name.toString() : QString();
        m_titleBtn->setText(m_paperName);
    } else {
        const QVariant held = getValueFromModelDictionary(NewspaperDict, kListPaperItem);
        if (held.canConvert<SubscribedNPListItem::Ptr>() && held.value<SubscribedNPListItem::Ptr>()) {
            m_subscribedNPListItem = held.value<SubscribedNPListItem::Ptr>();
            removeParamFromModelDictionary(NewspaperDict, kListPaperItem);
        }
        if (!m_subscribedNPListItem)
            return;
        m_paperId = m_subscribedNPListItem->paperId;
        m_titleBtn->setText(m_subscribedNPListItem->paperName);
    }
    m_refreshTableView->bDragDir = true;
    m_refreshTableView->footerView()->setPageNum(1);
    requestData(m_refreshTableView->footerView()->pageNum());
}

void ArticleListInNewspaper::requestData(qint64 page)
{
    if (m_paperId.isEmpty() || !m_bReqFinished)
        return;
    m_bReqFinished = false;
    showProgressDefaultText();
    const QPointer<QMXHttpRequest> sent = ComponentsNetWorkManage::shareSingleNetWork()->reqArticleListInPaper(
        this, m_paperId, page, [this](const QVariant &reply) { reqDataFinished(reply); },
        [this](const QMXHttpError &) { reqDataFailed(); });
    if (!sent)
        reqDataFailed();
}

void ArticleListInNewspaper::reqDataFinished(const QVariant &reply)
{
    dismissProgress();
    m_bReqFinished = true;
    QList<NPArticleListItem> rows;
    NPMJsonParser().parseArticlesListInPaper(reply, rows);
    QMXRefreshTableView *list = m_refreshTableView;
    if (paperpaging::endPage(list, !rows.isEmpty())) {
        m_tableData.clear();
        m_geometry.clear();
    }
    if (!rows.isEmpty()) {
        m_tableData.append(rows);
        for (const NPArticleListItem &row : std::as_const(rows))
            m_geometry.append(NPArticleRows::geometryOf(row));
        list->reloadData();
    }
    if (m_tableData.isEmpty()) {
        showToastCenter(EmptyText);
        list->hide();
    }
}

void ArticleListInNewspaper::reqDataFailed()
{
    dismissProgress();
    paperpaging::endFailure(m_refreshTableView);
    m_bReqFinished = true;
    showToast(FailedText);
}

ui::TableViewCell *ArticleListInNewspaper::cellForRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath)
{
    if (indexPath.row < 0 || indexPath.row >= m_tableData.size())
        return new ui::TableViewCell;
    const NPArticleListItem &item = m_tableData.at(indexPath.row);
    const QString id = item.isOriginal ? NPArticleRows::OriginalId : NPArticleRows::ForwardedId;
    auto *cell = static_cast<NPArticleListCell *>(tableView->dequeueReusableCell(id));
    if (!cell)
        cell = new NPArticleListCell(item.isOriginal);
    cell->fill(item, m_geometry.at(indexPath.row));
    return cell;
}

qreal ArticleListInNewspaper::heightForRowAtIndexPath(ui::TableView *, const ui::IndexPath &indexPath)
{
    if (indexPath.row < 0 || indexPath.row >= m_geometry.size())
        return NPArticleRows::OriginalFileHeight;
    return m_geometry.at(indexPath.row).rowHeight;
}

void ArticleListInNewspaper::didSelectRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath)
{
    tableView->deselectRowAtIndexPath(indexPath, true);
    if (indexPath.row < 0 || indexPath.row >= m_tableData.size())
        return;
    putValueToParamDictionary(NewspaperDict, m_tableData.at(indexPath.row).paperRelArticleId,
                              QStringLiteral("paperRelArticleId"));
    pageToViewControllerForName(QStringLiteral("ArticleController"));
}

void ArticleListInNewspaper::refreshTableHeaderDidTriggerRefresh(QMXRefreshTableHeaderView *)
{
    // While a load-more is out nothing is sent; its reply ends the header's loading state.
    if (paperpaging::headerTriggered(m_refreshTableView, m_bReqFinished))
        requestData(1);
}

bool ArticleListInNewspaper::refreshTableHeaderDataSourceIsLoading(QMXRefreshTableHeaderView *)
{
    return m_refreshTableView->bRDLoading;
}

void ArticleListInNewspaper::refreshTableFooterDidTriggerRefresh(QMXRefreshTableFooterView *)
{
    if (paperpaging::footerTriggered(m_refreshTableView, m_bReqFinished))
        requestData(m_refreshTableView->footerView()->pageNum() + 1);
}

bool ArticleListInNewspaper::refreshTableFooterDataSourceIsLoading(QMXRefreshTableFooterView *)
{
    return m_refreshTableView->bNDLoading;
}

void ArticleListInNewspaper::scrollViewDidScroll(ui::ScrollView *scrollView)
{
    m_refreshTableView->scrollViewDidScroll(scrollView);
}

void ArticleListInNewspaper::scrollViewDidEndDragging(ui::ScrollView *scrollView, bool willDecelerate)
{
    m_refreshTableView->scrollViewDidEndDragging(scrollView, willDecelerate);
}

void ArticleListInNewspaper::titleButtonClicked()
{
    ui::TableView *table = m_refreshTableView->tableView();
    table->setContentOffset(QPointF(table->contentOffset().x(), 0), true);
}

void ArticleListInNewspaper::rightButtonClicked()
{
    if (!m_bReqFinished || m_paperId.isEmpty())
        return;
    putValueToParamDictionary(NewspaperDict, m_paperId, QStringLiteral("paperId"));
    putValueToParamDictionary(NewspaperDict, QStringLiteral("tempValue"), QStringLiteral("papertoHere"));
    pageToViewControllerForName(QStringLiteral("NPBriefIntrodContent"));
}

void ArticleListInNewspaper::leftButtonClicked()
{
    goBack();
}
