/*
 * Shows one or more lists of a stock as fixed-column rows, with a segmented switch when titles are
 * given. A load starts in loadFullcode, either from outside or through a change of segment, and
 * goes through sendSegment to the network. The reply comes back to segmentFinish, which hands the
 * objects to the subclass and reloads the table. The table then reads its rows back through the
 * subclass's rowCount and rowTexts for the selected segment.
 */
#include "stock/F10FactTablePage.h"

#include "net/NetWorkManage.h"
#include "net/QMXHttpError.h"
#include "platform/Palette.h"
#include "toolkit/QMXSegmentedControl.h"

#include <QLabel>

namespace {

constexpr int kSwitchTop = 8;
constexpr int kSwitchHeight = 28;
constexpr int kHeaderHeight = 28;

} // namespace

F10FactTablePage::F10FactTablePage(QuotationHttpResultDelegate *delegate, const QString &cellIdentifier,
                                   const QStringList &segmentTitles, const QStringList &columnTitles,
                                   const QList<F10FactCell::Column> &columns, QWidget *parent)
    : F10SubPage(delegate, parent), m_cellIdentifier(cellIdentifier), m_columns(columns)
{
    // A page without a switch still has segment 0, so its code can be looked up and stored like
    // that of a switched page.
    const int segments = qMax(1, int(segmentTitles.size()));
    for (int i = 0; i < segments; ++i)
        m_segmentCodes << QString();
    int top = 0;
    if (!segmentTitles.isEmpty()) {
        m_switch = new QMXSegmentedControl(segmentTitles, this);
        m_switch->setObjectName(QStringLiteral("segmentSwitch"));
        m_switch->setGeometry(10, kSwitchTop, width() - 20, kSwitchHeight);
        m_switch->setTintColor(ui::colors::f10SegmentTint, ui::colors::f10Background);
        // The chosen segment's title in the page's black on the light blue fill: white reads at 2.2:1
        // there.
        m_switch->setTitleTextAttributes(QColor(), ui::colors::f10Background);
        m_switch->setSelectedSegmentIndex(0);
        connect(m_switch, &QMXSegmentedControl::valueChanged, this, [this](int index) { segmentValueChanged(index); });
        top = kSwitchTop + kSwitchHeight + 6;
    }
    // The column captions.
    auto *header = new QWidget(this);
    header->setObjectName(QStringLiteral("columnHeader"));
    header->setGeometry(0, top, width(), kHeaderHeight);
    header->setAutoFillBackground(true);
    QPalette headerPalette = header->palette();
    headerPalette.setColor(QPalette::Window, ui::colors::gridTitleBackground);
    header->setPalette(headerPalette);
    for (int i = 0; i < columns.size() && i < columnTitles.size(); ++i) {
        auto *caption = new QLabel(columnTitles.at(i), header);
        caption->setTextFormat(Qt::PlainText);
        caption->setAlignment(columns.at(i).alignment);
        caption->setGeometry(columns.at(i).x, 0, columns.at(i).width, kHeaderHeight);
        QFont font = caption->font();
        font.setPixelSize(12);
        caption->setFont(font);
        QPalette pal = caption->palette();
        // Inside a scroll area a label draws in the Text role: both roles carry the colour.
        for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text})
            pal.setColor(role, ui::colors::gridTitleText);
        caption->setPalette(pal);
    }
    // With a switch the captions start at 8 + 28 + 6 = 42 and the table at 70; without one they
    // start at 0 and 28.
    top += kHeaderHeight;

    m_table = new ui::TableView(ui::TableView::Style::Plain, this);
    m_table->setObjectName(QStringLiteral("factTable"));
    m_table->setGeometry(0, top, width(), height() - top);
    m_table->setBackgroundColor(ui::colors::f10Background);
    m_table->setSeparatorColor(ui::colors::f10Separator);
    m_table->setSeparatorInset(ui::EdgeInsets());
    m_table->setRowHeight(F10FactCell::RowHeight);
    m_table->setAllowsSelection(false);
    m_table->setDataSource(this);
    m_table->setDelegate(this);
}

F10FactTablePage::~F10FactTablePage()
{
    // The table may still lay out while the page goes: it must not call a half-destroyed page.
    m_table->setDataSource(nullptr);
    m_table->setDelegate(nullptr);
    // The reply callbacks capture this page by pointer, so its requests have to go before it does.
    removeAllQMXHttpRequest();
}

void F10FactTablePage::loadFullcode(const QString &code)
{
    if (code.isEmpty())
        return;
    // The code alone is not enough: a segment whose last reply held no rows has its code recorded
    // too, and is asked for again here.
    if (m_segmentCodes.value(m_selected) == code && rowCount(m_selected) > 0) {
        m_table->reloadData();
        return;
    }
    m_fullcode = code;
    sendSegment(m_selected);
    m_pastFullcode = code;
}

void F10FactTablePage::segmentValueChanged(int segment)
{
    if (segment < 0 || segment >= m_segmentCodes.size())
        return;
    m_selected = segment;
    // A change that came from the switch has already moved it; only a direct call with another
    // index has to bring it along.
    if (m_switch && m_switch->selectedSegmentIndex() != segment)
        m_switch->setSelectedSegmentIndex(segment);
    m_table->setContentOffset(QPointF(0, m_table->minimumContentOffset().y()), false);
    // The rows of the other segment must not stay under this one's switch until its reply.
    m_table->reloadData();
    loadFullcode(m_fullcode);
}

// Sends the request of one segment for the held code. The order matters: earlier loads are
// cancelled before the new start is reported and the new request is made.
void F10FactTablePage::sendSegment(int segment)
{
    const Request request = segmentRequest(segment);
    // One load at a time: an earlier one (another stock or segment) ends unanswered; its segment
    // keeps no code, so it loads again when shown.
    cancelLoads();
    reportStart();
    // The callback keeps its own copy, so the rows are filed under the code they were requested
    // for even if m_fullcode changes meanwhile.
    const QString code = m_fullcode;
    auto finish = [this, segment, code](const QVariant &reply) {
        // Only a reply without an error marks the segment as holding this code; after a failure
        // the former code stays and the next load sends again.
        if (replyError(reply).isEmpty())
            m_segmentCodes[segment] = code;
        segmentFinish(segment, reply);
    };
    auto fail = [this](const QMXHttpError &error) { segmentFalid(error); };
    const QPointer<QMXHttpRequest> sent =
        NetWorkManage::shareSingleNetWork()->getF10DataNoPage(this, m_fullcode, request.method, request.type, finish, fail);
    if (!sent)
        reportFailure(QStringLiteral("数据错误"));
}

void F10FactTablePage::segmentFinish(int segment, const QVariant &reply)
{
    if (const QString error = replyError(reply); !error.isEmpty()) {
        reportFailure(error);
        return;
    }
    // The subclass is asked for the request a second time, here for the entry name, so it must
    // give the same answer for a segment as at sending.
    const QVariant list = reply.toMap().value(segmentRequest(segment).entry);
    QVariantList objects;
    // The exact type is tested because toList() could also convert other values. A list of an
    // object, a number and an object gives two rows.
    if (list.metaType().id() == QMetaType::QVariantList) {
        for (const QVariant &item : list.toList()) {
            if (item.metaType().id() == QMetaType::QVariantMap)
                objects << item;
        }
    }
    replaceRows(segment, objects);
    m_table->reloadData();
    reportFinish();
}

void F10FactTablePage::segmentFalid(const QMXHttpError &error) { reportFailure(httpErrorText(error)); }

int F10FactTablePage::numberOfRowsInSection(ui::TableView *, int) { return rowCount(m_selected); }

ui::TableViewCell *F10FactTablePage::cellForRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath)
{
    // The cast relies on this identifier being used for F10FactCell alone.
    auto *cell = static_cast<F10FactCell *>(tableView->dequeueReusableCell(m_cellIdentifier));
    if (!cell)
        cell = new F10FactCell(m_cellIdentifier, m_columns);
    // A row past the end gets no texts. The loop below still writes to every column, with an empty
    // string where a text is absent, so a reused cell keeps nothing of its former row.
    const QStringList texts = indexPath.row < rowCount(m_selected) ? rowTexts(m_selected, indexPath.row) : QStringList();
    for (int tag = 1; tag <= m_columns.size(); ++tag)
        cell->setLabelText(tag, texts.value(tag - 1));
    return cell;
}

qreal F10FactTablePage::heightForRowAtIndexPath(ui::TableView *, const ui::IndexPath &)
{
    return F10FactCell::RowHeight;
}
