/*
 * Shows the edit history of a stock's theme in a table that grows page by page. The first
 * viewDidAppear finds the stock code and asks for page 1. A pull on the footer sets m_isLoadBottom
 * and starts a short timer, and nextPage then raises m_page and asks again. Replies end in
 * recordsFinish, which appends rows, or in recordsFailed, which takes the page number back. Cell
 * layout and row height both rest on StockBarPage::textHeight and have to change together.
 */
#include "stock/StockBarModifyRecordsViewController.h"

#include "core/QMXBaseParserJson.h"
#include "core/VeDateUtil.h"
#include "net/NetWorkManage.h"
#include "platform/Fonts.h"
#include "platform/Palette.h"
#include "platform/TableViewCell.h"
#include "platform/View.h"
#include "platform/Window.h"
#include "stock/StockArticleTitleBar.h"
#include "stock/StockBarPage.h"
#include "toolkit/QMXImageAndDownFile.h"

#include <QLabel>
#include <QPainter>
#include <QPushButton>

namespace {

const QString kStockBarRecordCellId = QStringLiteral("StockBarUpdataCell");
constexpr QColor kStockBarRecordFrame(70, 76, 84);

// The frame around a version's text.
class StockBarRecordFrame : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(kStockBarRecordFrame, 1));
        painter.setBrush(Qt::NoBrush);
        // A pen 1 wide is centred on its path, so the inset of 0.5 keeps the whole stroke inside
        // the widget; at width 300 the path runs from 0.5 to 299.5.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
    }
};

QLabel *recordLabel(QWidget *parent, int size, const QColor &color, int tag)
{
    auto *label = new QLabel(parent);
    // User-written names and texts are shown as typed, not read as markup.
    label->setTextFormat(Qt::PlainText);
    label->setFont(ui::systemFont(size));
    ui::setTextColor(label, color);
    ui::setTag(label, tag);
    return label;
}

// A version: avatar (tag 1), name (2), time (3), text (4) in its frame (5).
class StockBarRecordCell : public ui::TableViewCell {
public:
    StockBarRecordCell() : ui::TableViewCell(Style::Default, kStockBarRecordCellId)
    {
        setBackgroundColor(ui::colors::f10Background);
        setSelectionStyle(SelectionStyle::None);
        QWidget *content = contentView();
        avatar = new QMXImageAndDownFile(QRect(10, 10, 36, 36), content);
        avatar->setCanGoFriendPage(false);
        ui::setTag(avatar, 1);
        name = recordLabel(content, 14, ui::colors::f10Title, 2);
        name->setGeometry(56, 10, 140, 18);
        time = recordLabel(content, 12, ui::colors::f10Caption, 3);
        time->setGeometry(56, 30, 160, 16);
        frame = new StockBarRecordFrame(content);
        ui::setTag(frame, 5);
        // The text is a child of the frame, so its geometry counts from the frame's corner and it
        // moves along with it.
        text = recordLabel(frame, 16, ui::colors::f10Title, 4);
        text->setWordWrap(true);
        text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    }

    // Cells are reused, so each label and both heights are set again for every version shown.
    void fill(const StockBarInfo &info)
    {
        avatar->showHeadImageViewWithURL(info.headUrl);
        name->setText(info.userName);
        time->setText(VeDateUtil::getLongDateToYYYYMMDDHHMM(info.createTime));
        text->setText(info.content);
        const int textH = StockBarPage::textHeight(info.content, StockBarModifyRecordsViewController::kTextWidth);
        // 5 + 290 + 5 fills the frame's width of 300. For a text 40 high the frame is 60 high and
        // ends at 112, while rowHeight gives 118, which leaves 6 free below.
        text->setGeometry(5, 10, StockBarModifyRecordsViewController::kTextWidth, textH);
        // The frame reaches down to the text's bottom + 20 (from its own top at 52).
        frame->setGeometry(10, 52, 300, textH + 20);
    }

    QMXImageAndDownFile *avatar;
    QLabel *name, *time, *text;
    QWidget *frame;
};

} // namespace

StockBarModifyRecordsViewController::StockBarModifyRecordsViewController(QWidget *parent) : QMXBaseViewController(parent)
{
    resize(ui::metrics::screenWidth, ui::Window::mainScreenBounds().height());
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, ui::colors::f10Background);
    setPalette(pal);
    const StockArticleTitleBar bar = StockArticleTitleBar::create(this);
    bar.caption->setText(QStringLiteral("修改记录"));
    connect(bar.back, &QPushButton::clicked, this, [this] { backAction(); });

    const int top = ui::metrics::titleBarHeight;
    // Uses height(), so the resize above has to come first.
    m_tvRecords = new QMXRefreshTableView(QRect(0, top, ui::metrics::screenWidth, height() - top),
                                          QMXRefreshTableView::FooterOnly, this);
    m_tvRecords->setRefreshTableViewDelegate(this);
    m_tvRecords->bDragDir = false;
    m_tvRecords->setTableViewStyle(QMXRefreshTableView::StyleBlack);
    m_tvRecords->tableView()->setBackgroundColor(ui::colors::f10Background);
    m_tvRecords->tableView()->setSeparatorStyle(ui::TableView::SeparatorStyle::None);
    // Single shot, so that one pull asks for one page.
    m_loadMoreTimer.setSingleShot(true);
    connect(&m_loadMoreTimer, &QTimer::timeout, this, [this] { nextPage(); });
}

StockBarModifyRecordsViewController::~StockBarModifyRecordsViewController() { m_loadMoreTimer.stop(); }

int StockBarModifyRecordsViewController::rowHeight(const QString &text)
{
    // 78 is the frame's top at 52, its 20 of inner space and 6 below. The width must be the one
    // used in the cell's fill, or long texts would be cut off.
    return StockBarPage::textHeight(text, kTextWidth) + 78;
}

void StockBarModifyRecordsViewController::viewDidAppear(bool animated)
{
    QMXBaseViewController::viewDidAppear(animated);
    // The screen can appear again after another one covered it; loading page 1 once more would
    // append the same versions a second time.
    if (m_isShow)
        return;
    m_isShow = true;
    m_page = 1;
    m_fullcode = getValueFromModelDictionary(QStringLiteral("QuotationStockBarEditor"), QStringLiteral("fullcode")).toString();
    // Opened by name with the screen's own parameters.
    const QString own = QString::fromLatin1(metaObject()->className());
    // The class-name dictionary is a fallback for the case that the shared model has no code.
    if (m_fullcode.isEmpty())
        m_fullcode = getValueFromModelDictionary(own, QStringLiteral("fullcode")).toString();
    // The dictionary under the class name is dropped even when it was not needed; the shared model
    // is left as it was.
    removeModelDictionaryFromParamDictionary(own);
    showProgressDefaultText();
    getNetWork();
}

// Requests whatever m_page holds, so the caller sets the page first. A request that could not be
// started is handled like a failed one.
void StockBarModifyRecordsViewController::getNetWork()
{
    const QPointer<QMXHttpRequest> sent = NetWorkManage::shareSingleNetWork()->getRecordListWithFullcode(
        this, m_fullcode, m_page, &StockBarModifyRecordsViewController::recordsFinish,
        [this](const QMXHttpError &) { recordsFailed(); });
    if (!sent)
        recordsFailed();
}

void StockBarModifyRecordsViewController::nextPage()
{
    // Raised before the request; recordsFailed takes it back. If page 2 fails, m_page returns to 1
    // and the next pull asks for 2 again.
    ++m_page;
    getNetWork();
}

void StockBarModifyRecordsViewController::recordsFinish(const QVariant &reply)
{
    if (!QMXBaseParserJson::parseBaseIsOk(reply)) {
        recordsFailed();
        return;
    }
    // A missing "rlist" or one of another type adds no rows and is not treated as an error.
    const QVariant list = reply.toMap().value(QStringLiteral("rlist"));
    if (list.metaType().id() == QMetaType::QVariantList) {
        for (const QVariant &item : list.toList()) {
            // Entries that are not objects are skipped, as they would otherwise become blank rows.
            if (item.metaType().id() == QMetaType::QVariantMap)
                m_commentArray.append(m_parser.parser(item));
        }
    }
    // refreshTableFooterDataSourceIsLoading answers with this flag, so it is cleared before the
    // footer is told that the load has ended.
    if (m_isLoadBottom) {
        m_isLoadBottom = false;
        m_tvRecords->footerViewNoData();
    }
    m_tvRecords->reloadData();
    dismissProgress();
}

void StockBarModifyRecordsViewController::recordsFailed()
{
    // The page number steps back for a load-more alone, and not below 1; the first load did not
    // raise it.
    if (m_isLoadBottom) {
        m_isLoadBottom = false;
        m_page = std::max(1, m_page - 1);
        m_tvRecords->footerViewNoData();
    }
    httpBaseFalid();
}

ui::TableViewCell *StockBarModifyRecordsViewController::cellForRowAtIndexPath(ui::TableView *tableView,
                                                                               const ui::IndexPath &indexPath)
{
    // The cast relies on this identifier being used for StockBarRecordCell and no other cell
    // class.
    auto *cell = static_cast<StockBarRecordCell *>(tableView->dequeueReusableCell(kStockBarRecordCellId));
    if (!cell)
        cell = new StockBarRecordCell;
    // A row outside the list yields a cell that is not filled, in place of an invalid index.
    if (indexPath.row >= 0 && indexPath.row < m_commentArray.size())
        cell->fill(m_commentArray.at(indexPath.row));
    return cell;
}

qreal StockBarModifyRecordsViewController::heightForRowAtIndexPath(ui::TableView *, const ui::IndexPath &indexPath)
{
    // 78 is also what rowHeight gives for an empty text.
    if (indexPath.row < 0 || indexPath.row >= m_commentArray.size())
        return 78;
    return rowHeight(m_commentArray.at(indexPath.row).content);
}

void StockBarModifyRecordsViewController::refreshTableFooterDidTriggerRefresh(QMXRefreshTableFooterView *)
{
    // Further pulls are ignored until recordsFinish or recordsFailed clears the flag.
    if (m_isLoadBottom)
        return;
    m_isLoadBottom = true;
    m_tvRecords->bNDLoading = true;
    // The request goes out when the timer fires and calls nextPage.
    m_loadMoreTimer.start(kLoadMoreDelayMs);
}

void StockBarModifyRecordsViewController::scrollViewDidScroll(ui::ScrollView *scrollView)
{
    // The table's scroll events arrive at this controller and are handed on to the refresh view,
    // which tracks the footer pull.
    m_tvRecords->scrollViewDidScroll(scrollView);
}

void StockBarModifyRecordsViewController::scrollViewDidEndDragging(ui::ScrollView *scrollView, bool willDecelerate)
{
    m_tvRecords->scrollViewDidEndDragging(scrollView, willDecelerate);
}

void StockBarModifyRecordsViewController::backAction() { goBack(); }
