/*
 * Runs a paged name search and lists the columns it finds. Submitting a text clears the rows,
 * drops the request still out and asks for page 1; the footer then asks for later pages of the
 * same text. The footer view's page number is the only record of how far the list has got, and it
 * moves on only when a reply brings rows.
 */
#include "talk/StockTalkSearch.h"

#include "paper/PaperTitleBar.h"
#include "platform/SearchBar.h"
#include "platform/View.h"
#include "platform/Window.h"
#include "talk/StockTalkJsonParser.h"
#include "talk/StockTalkRoomRequests.h"
#include "talk/TalkPalette.h"

#include <QLabel>
#include <QPushButton>

StockTalkSearch::StockTalkSearch()
    : StockTalkColumnList(StockTalkSubscribedCell::Kind::Search)
{
}

void StockTalkSearch::viewDidLoad()
{
    const PaperTitleBar bar = PaperTitleBar::create(this);
    ui::setTag(bar.title, TitleTag);
    bar.title->setText(Title);
    ui::setTag(bar.back, ButtonTag);
    connect(bar.back, &QPushButton::clicked, this, [this] { leftButtonClicked(); });

    const int top = ui::metrics::titleBarHeight;
    m_searchBar = new ui::SearchBar(this);
    m_searchBar->setObjectName(QStringLiteral("searchBar"));
    m_searchBar->setGeometry(0, top, ui::metrics::screenWidth, ui::SearchBar::kHeight);
    m_searchBar->setPlaceholder(QStringLiteral("输入栏目名称"));
    m_searchBar->setDelegate({[this](ui::SearchBar *) { searchBarSearchButtonClicked(); },
                              [this](ui::SearchBar *) { searchBarCancelButtonClicked(); }});

    createList(QRect(0, ListTop, ui::metrics::screenWidth, ui::Window::mainScreenBounds().height() - ListHeightLess),
               QMXRefreshTableView::FooterOnly, TipText);
    refreshTableView()->setTableViewStyle(QMXRefreshTableView::StyleDarkGrey);
    refreshTableView()->tableView()->setBackgroundColor(talk::colors::searchList);
    refreshTableView()->hide();
    StockTalkBaseVC::viewDidLoad();
    m_searchBar->becomeFirstResponder();
}

void StockTalkSearch::searchBarSearchButtonClicked()
{
    const QString text = m_searchBar->text();
    if (!text.isEmpty()) {
        clearRows();
        dropOutstanding();
        // Later pages are asked with this copy, so editing the field after a search does not mix
        // two searches in one list.
        m_text = text;
        requestData(1);
    }
    m_searchBar->resignFirstResponder();
}

// Leaves the rows, the typed text and a request still out as they are.
void StockTalkSearch::searchBarCancelButtonClicked() { tipLabel()->hide(); }

void StockTalkSearch::refreshTableFooterDidTriggerRefresh(QMXRefreshTableFooterView *footer)
{
    refreshTableView()->bNDLoading = true;
    refreshTableView()->bDragDir = false;
    requestData(footer->pageNum() + 1);
}

void StockTalkSearch::requestData(qint64 page)
{
    // The text goes as it was typed.
    send(StockTalkRoomRequests::SearchTalk, {page, m_text}, [this, page](const QVariant &reply) { reqDataFinished(reply, page); });
}

void StockTalkSearch::reqDataFinished(const QVariant &reply, qint64 page)
{
    const QList<StockTalkSubscribedItem> found = StockTalkJsonParser().parserSubscribedJson(reply, QStringLiteral("talkList"));
    QMXRefreshTableView *list = refreshTableView();
    if (!found.isEmpty()) {
        list->footerViewFinish();
        // Page 1 restarts the numbering; a later page adds one, so page 3 arriving while the
        // footer stands at 2 makes it 3. An empty reply leaves the number alone, and the next
        // load-more asks for the same page again.
        list->footerView()->setPageNum(page == 1 ? 1 : list->footerView()->pageNum() + 1);
        rows().append(found);
        list->tableView()->reloadData();
    } else {
        list->footerViewNoData();
    }
    showListOrTip();
}
