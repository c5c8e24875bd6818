/*
 * Fills a table with post cards and times its header and footer loading. For a row's height and
 * for its cell the table goes through one measuring function, which keeps the parsed text in the
 * record so that the card shows exactly what was measured. Heights are kept in the record too,
 * until the colours change. A header or footer trigger marks m_tvPlaza as loading and starts a
 * single-shot timer, and only when that runs out is the load method called. Scroll events are
 * handed on to m_tvPlaza, which has to exist before these callbacks arrive.
 */
#include "stock/ZizidoZiduraMainBaseView.h"

#include "core/QMXAppDelegate.h"
#include "core/QMXBaseViewController.h"
#include "core/QMXCache.h"
#include "core/QMXRootNavigationController.h"
#include "platform/Palette.h"
#include "stock/StockScreenColors.h"
#include "platform/TableViewCell.h"
#include "text/RCLabel.h"
#include "toolkit/QMXImageAndDownFile.h"
#include "platform/Fonts.h"

#include <QDateTime>
#include <cmath>
#include <QLabel>

namespace {

// The avatar spans 10 to 46, so the text column starts 8 points to its right.
constexpr int kTextLeft = 54;
// Leaves a margin of 12 on the right: a screen 320 wide gives 320 - 54 - 12 = 254.
constexpr int kTextWidth = ui::metrics::screenWidth - kTextLeft - 12;
// Level with the avatar's lower edge (10 + 36) and 4 points below the time label, which ends at
// 42.
constexpr int kTextTop = 46;
constexpr int kCaptionHeight = 18;

QString shownTime(const QString &serverTime)
{
    // Year and seconds are dropped from the shown form. Text that does not parse, empty text
    // included, is returned unchanged.
    const QDateTime time = QDateTime::fromString(serverTime, QStringLiteral("yyyyMMddHHmmss"));
    return time.isValid() ? time.toString(QStringLiteral("MM-dd HH:mm")) : serverTime;
}

// Takes the cheapest source there is: components already parsed, then prepared markup, then markup
// built from the raw text. A new result is not stored here; measuredTextHeight() does that.
std::shared_ptr<const RTLabelComponentsStructure> componentsOf(const ZizidoZiduraPlazaRecord &record)
{
    if (record.components)
        return record.components;
    const QString markup = record.displayMarkup.isEmpty()
                               ? ZizidoZiduraPlazaRecordParser::displayMarkup(record.say, QStringLiteral("#000000"))
                               : record.displayMarkup;
    return std::make_shared<const RTLabelComponentsStructure>(RCLabel::extractTextStyle(markup));
}

// One post card: avatar, name, time, the text and a line with the post's counts.
class PlazaCell : public ui::TableViewCell {
public:
    static inline const QString Identifier = QStringLiteral("ZizidoZiduraPlazaCell");

    // Sets only what is the same for every post. The frames of the text and the counts line depend
    // on the text height and are set in show(). The widgets are children of the content view,
    // which deletes them.
    PlazaCell() : ui::TableViewCell(Identifier)
    {
        setSelectionStyle(SelectionStyle::None);
        QWidget *content = contentView();
        m_head = new QMXImageAndDownFile(QRect(10, 10, 36, 36), content);
        m_head->setCanGoFriendPage(false);
        m_name = new QLabel(content);
        m_name->setObjectName(QStringLiteral("plazaName"));
        m_name->setFont(ui::systemFont(14));
        m_name->setGeometry(kTextLeft, 8, kTextWidth, 20);
        m_time = new QLabel(content);
        m_time->setObjectName(QStringLiteral("plazaTime"));
        m_time->setFont(ui::systemFont(11));
        m_time->setGeometry(kTextLeft, 26, kTextWidth, 16);
        m_text = new RCLabel(QRect(kTextLeft, kTextTop, kTextWidth, 20), content);
        m_text->setObjectName(QStringLiteral("plazaText"));
        m_counts = new QLabel(content);
        m_counts->setObjectName(QStringLiteral("plazaCounts"));
        m_counts->setFont(ui::systemFont(11));
        m_counts->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }

    // Cells are reused, so every colour, text and frame that depends on the post is set again, or
    // the previous post's would remain.
    void show(const ZizidoZiduraPlazaRecord &record, qreal textHeight, const QColor &text, const QColor &caption,
              const QColor &background)
    {
        setBackgroundColor(background);
        QPalette nameColours = m_name->palette();
        nameColours.setColor(QPalette::WindowText, text);
        m_name->setPalette(nameColours);
        QPalette captionColours = m_time->palette();
        captionColours.setColor(QPalette::WindowText, caption);
        m_time->setPalette(captionColours);
        m_counts->setPalette(captionColours);
        m_head->showHeadImageViewWithURL(record.headUrl);
        m_name->setText(record.userName);
        m_time->setText(shownTime(record.createTime));
        m_text->setTextColor(text);
        m_text->setFrame(QRect(kTextLeft, kTextTop, kTextWidth, int(std::ceil(textHeight))));
        m_text->setComponentsAndPlainText(componentsOf(record));
        // With a text height of 40.2 the text takes 41 points from 46 to 87, and this line starts
        // at 93. heightForRowAtIndexPath() adds up the same parts, so the two must change
        // together.
        m_counts->setGeometry(kTextLeft, kTextTop + int(std::ceil(textHeight)) + 6, kTextWidth, kCaptionHeight);
        QString counts = QStringLiteral("赞 %1    评论 %2").arg(record.goodNum).arg(record.followNum);
        // Three pictures, 5 likes and 2 comments give "[图片3张]    赞 5    评论 2". A type 2 post
        // without pictures or a type 3 post without a title shows the counts alone.
        if (record.typeIndex == 2 && !record.imageMinUrlArray.isEmpty())
            counts.prepend(QStringLiteral("[图片%1张]    ").arg(record.imageMinUrlArray.size()));
        else if (record.typeIndex == 3 && !record.shareTitle.isEmpty())
            counts.prepend(QStringLiteral("[%1]    ").arg(record.shareTitle));
        m_counts->setText(counts);
    }

private:
    QMXImageAndDownFile *m_head = nullptr;
    QLabel *m_name = nullptr;
    QLabel *m_time = nullptr;
    RCLabel *m_text = nullptr;
    QLabel *m_counts = nullptr;
};

qreal measuredTextHeight(ZizidoZiduraPlazaRecord &record)
{
    // One label without a parent serves all records and is kept for the whole run. Its width must
    // equal that of the card's text label, or lines would break differently and the height would
    // not fit.
    static RCLabel *measure = nullptr;
    if (!measure)
        measure = new RCLabel(QRect(0, 0, kTextWidth, 20));
    // Kept in the record, so later measurements and show() reuse it instead of parsing the text
    // again.
    record.components = componentsOf(record);
    measure->setComponentsAndPlainText(record.components);
    // At least 18 points even for an empty text, which makes the lowest row 46 + 18 + 6 + 18 + 8 =
    // 96.
    return std::max<qreal>(18, measure->optimumSize().height());
}

} // namespace

ZizidoZiduraMainBaseView::ZizidoZiduraMainBaseView(const QRect &frame, QWidget *parent)
    : QMXBaseView(frame, parent), m_textColor(ui::colors::black), m_captionColor(stockcolors::communityCaption),
      m_cardBackground(ui::colors::white)
{
    // Single-shot timers: a trigger during the delay starts the wait anew, so it still ends in one
    // load.
    m_headerTimer.setSingleShot(true);
    m_headerTimer.setInterval(kLoadDelayMs);
    connect(&m_headerTimer, &QTimer::timeout, this, [this] { loadHeaderRefresh(); });
    m_footerTimer.setSingleShot(true);
    m_footerTimer.setInterval(kLoadDelayMs);
    connect(&m_footerTimer, &QTimer::timeout, this, [this] { loadFootRefresh(); });
}

ZizidoZiduraMainBaseView::~ZizidoZiduraMainBaseView()
{
    // Stopped first, so no waiting load can start once the requests are dropped.
    m_headerTimer.stop();
    m_footerTimer.stop();
    removeAllQMXHttpRequest();
}

void ZizidoZiduraMainBaseView::setCardColors(const QColor &text, const QColor &caption, const QColor &background)
{
    m_textColor = text;
    m_captionColor = caption;
    m_cardBackground = background;
    // Zero means not measured, so each height is worked out again when next asked for. The table
    // is not reloaded here; a card takes the new colours when it is next filled.
    for (ZizidoZiduraPlazaRecord &record : m_recordArray)
        record.rowHeight = 0;
}

void ZizidoZiduraMainBaseView::viewDidAppear()
{
    QMXCache &cache = QMXCache::shareQMXCache();
    const QVariant flag = cache.getValueFromModelDictionary(ZizidoZiduraDic, PlazaHomeRefreshKey);
    if (flag.isValid()) {
        // The flag works once: it is removed whether it was true or false, and also when m_isFirst
        // suppresses the refresh.
        if (flag.toBool() && !m_isFirst)
            didNoDragForLoading();
        cache.removeParamFromModelDictionary(ZizidoZiduraDic, PlazaHomeRefreshKey);
    }
}

void ZizidoZiduraMainBaseView::didNoDragForLoading()
{
    if (!m_tvPlaza)
        return;
    // Back to the top before loading starts, since the refresh belongs to the table's header.
    m_tvPlaza->tableView()->setContentOffset(QPointF(0, 0));
    m_tvPlaza->didNoDragForLoading();
}

void ZizidoZiduraMainBaseView::getViewControllerWithTodo(const std::function<void(bool)> &todo)
{
    // Cleared first, so a host from an earlier call cannot remain when there is no navigation or
    // the top controller is of another type. The callback runs before this method returns and
    // learns from its argument whether m_host may be used.
    m_host = nullptr;
    if (QMXAppDelegate *app = QMXAppDelegate::instance())
        if (QMXRootNavigationController *navigation = app->navigation())
            m_host = qobject_cast<QMXBaseViewController *>(navigation->topViewController());
    if (todo)
        todo(m_host != nullptr);
}

int ZizidoZiduraMainBaseView::numberOfRowsInSection(ui::TableView *, int) { return int(m_recordArray.size()); }

ui::TableViewCell *ZizidoZiduraMainBaseView::cellForRowAtIndexPath(ui::TableView *tableView,
                                                                   const ui::IndexPath &indexPath)
{
    // The cast relies on the identifier: only PlazaCell objects are created under it.
    auto *cell = static_cast<PlazaCell *>(tableView->dequeueReusableCell(PlazaCell::Identifier));
    if (!cell)
        cell = new PlazaCell;
    // A row outside the list still gets a cell, only an unfilled one, because the table expects an
    // object back.
    if (indexPath.row >= 0 && indexPath.row < m_recordArray.size()) {
        ZizidoZiduraPlazaRecord &record = m_recordArray[indexPath.row];
        const qreal textHeight = measuredTextHeight(record);
        cell->show(record, textHeight, m_textColor, m_captionColor, m_cardBackground);
    }
    return cell;
}

qreal ZizidoZiduraMainBaseView::heightForRowAtIndexPath(ui::TableView *, const ui::IndexPath &indexPath)
{
    if (indexPath.row < 0 || indexPath.row >= m_recordArray.size())
        return 0;
    ZizidoZiduraPlazaRecord &record = m_recordArray[indexPath.row];
    // Measured once per record. A text of 40.2 points gives 46 + 41 + 6 + 18 + 8 = 119.
    if (record.rowHeight <= 0)
        record.rowHeight = kTextTop + std::ceil(measuredTextHeight(record)) + 6 + kCaptionHeight + 8;
    return record.rowHeight;
}

void ZizidoZiduraMainBaseView::refreshTableHeaderDidTriggerRefresh(QMXRefreshTableHeaderView *)
{
    // Set before the timer starts, so the data source already answers "loading" during the delay.
    m_tvPlaza->bRDLoading = true;
    m_tvPlaza->bDragDir = true;
    m_headerTimer.start();
}

bool ZizidoZiduraMainBaseView::refreshTableHeaderDataSourceIsLoading(QMXRefreshTableHeaderView *)
{
    return m_tvPlaza->bRDLoading;
}

void ZizidoZiduraMainBaseView::refreshTableFooterDidTriggerRefresh(QMXRefreshTableFooterView *footer)
{
    m_tvPlaza->bNDLoading = true;
    m_tvPlaza->bDragDir = false;
    // The page number moves on before the load runs, from 1 to 2 for example, so the delayed load
    // finds the new one.
    if (footer)
        footer->setPageNum(footer->pageNum() + 1);
    m_footerTimer.start();
}

bool ZizidoZiduraMainBaseView::refreshTableFooterDataSourceIsLoading(QMXRefreshTableFooterView *)
{
    // A running header reload counts as loading too, so the footer is not reported idle while the
    // list is being renewed.
    return m_tvPlaza->bNDLoading || m_tvPlaza->bRDLoading;
}

void ZizidoZiduraMainBaseView::scrollViewDidScroll(ui::ScrollView *scrollView)
{
    m_tvPlaza->scrollViewDidScroll(scrollView);
}

void ZizidoZiduraMainBaseView::scrollViewDidEndDragging(ui::ScrollView *scrollView, bool willDecelerate)
{
    m_tvPlaza->scrollViewDidEndDragging(scrollView, willDecelerate);
}
