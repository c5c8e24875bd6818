/*
 * Builds the list view and drives its paging. A pull on the footer raises the page number and
 * calls request(), which hands over to the subclass; the subclass ends the load through
 * pageArrived() or pageFailed(), and both clear the loading flag the footer reads. viewDidLoad()
 * has to run first, because the later steps work on the table view it creates.
 */
#include "paper/NPCategoryListScreen.h"

#include "paper/PaperTitleBar.h"
#include "platform/Bundle.h"
#include "platform/Palette.h"

#include <QLabel>
#include <QPushButton>

NPCategoryListScreen::NPCategoryListScreen() = default;

NPCategoryListScreen::~NPCategoryListScreen() = default;

void NPCategoryListScreen::viewDidLoad()
{
    QMXBaseViewController::viewDidLoad();
    const PaperTitleBar bar = PaperTitleBar::createOnWall(this, ui::colors::white);
    m_labelTitle = bar.title;
    m_labelTitle->setObjectName(QStringLiteral("labelTitle"));
    connect(bar.back, &QPushButton::clicked, this, [this] { leftButtonClicked(); });

    m_pageCount = 1;
    const int top = ui::metrics::titleBarHeight;
    m_refreshTableView = new QMXRefreshTableView(QRect(0, top, ui::metrics::screenWidth, phoneRectScreen().height() - top),
                                                 QMXRefreshTableView::FooterOnly, this);
    m_refreshTableView->setObjectName(QStringLiteral("refreshTableView"));
    m_refreshTableView->setRefreshTableViewDelegate(this);
    m_refreshTableView->setTableViewStyle(QMXRefreshTableView::StyleWhite);
    m_refreshTableView->tableView()->setBackgroundColor(ui::colors::white);
    // The first page is on its way as soon as the screen knows what to list.
    m_refreshTableView->bNDLoading = true;
}

void NPCategoryListScreen::request()
{
    showProgressDefaultText();
    // When nothing went out no reply will end the load, so it is ended here.
    if (!requestPage())
        pageFailed();
}

void NPCategoryListScreen::pageArrived(qsizetype count)
{
    dismissProgress();
    m_refreshTableView->footerViewNoData();
    m_refreshTableView->bNDLoading = false;
    // An empty page 3 sets the number to 2, and the next pull raises it to 3 again. An empty page
    // 1 gives 0, the lowest value.
    if (count == 0)
        m_pageCount = qMax(0, m_pageCount - 1);
}

void NPCategoryListScreen::pageFailed()
{
    dismissProgress();
    m_refreshTableView->footerViewNoData();
    m_refreshTableView->bNDLoading = false;
    showToast(FailedText);
}

// The label has no parent, so the caller has to take ownership.
QWidget *NPCategoryListScreen::arrowView()
{
    auto *arrow = new QLabel;
    arrow->setObjectName(ArrowImage);
    const QPixmap picture = platform::Bundle::image(ArrowImage);
    arrow->setPixmap(picture);
    arrow->resize(picture.deviceIndependentSize().toSize());
    return arrow;
}

void NPCategoryListScreen::refreshTableFooterDidTriggerRefresh(QMXRefreshTableFooterView *)
{
    // Set before request(): a request that cannot go out clears the flag within that call.
    m_refreshTableView->bNDLoading = true;
    ++m_pageCount;
    request();
}

bool NPCategoryListScreen::refreshTableFooterDataSourceIsLoading(QMXRefreshTableFooterView *)
{
    return m_refreshTableView->bNDLoading;
}

void NPCategoryListScreen::scrollViewDidScroll(ui::ScrollView *scrollView)
{
    m_refreshTableView->scrollViewDidScroll(scrollView);
}

void NPCategoryListScreen::scrollViewDidEndDragging(ui::ScrollView *scrollView, bool willDecelerate)
{
    m_refreshTableView->scrollViewDidEndDragging(scrollView, willDecelerate);
}

void NPCategoryListScreen::leftButtonClicked() { goBack(); }
