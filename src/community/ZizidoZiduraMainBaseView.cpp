/*
 * Runs a two-section list of post cards: top posts in section 0, ordinary posts in section 1.
 * Pulling at an edge goes through m_edges to the load hooks; replies come back through listReply
 * and showPage, which fill m_recordArray and reload the table. Row heights are worked out lazily
 * and kept in the records, and cellForRowAtIndexPath asks for the height first so that a card's
 * text is ready to draw. Opening a post leaves its squareId behind, and viewDidAppear uses that id
 * to apply what the thread changed. Derived lists must call buildTable before any page is shown,
 * since showPage and endLoading use the table unchecked.
 */
#include "community/ZizidoZiduraMainBaseView.h"

#include "community/CommunityColors.h"
#include "community/RefreshEdges.h"
#include "community/ZizidoZiduraPlazaCells.h"
#include "community/ZizidoZiduraPlazaSQL.h"
#include "core/CommonUtil.h"
#include "core/QMXAppDelegate.h"
#include "core/QMXBaseViewController.h"
#include "core/QMXRootNavigationController.h"
#include "core/QMXWindow.h"
#include "core/Session.h"
#include "core/ZizidoZiduraKeys.h"
#include "net/NetWorkManage.h"
#include "platform/Fonts.h"
#include "platform/NotificationCenter.h"
#include "platform/Palette.h"
#include "text/MLEmojiLabel.h"
#include "text/TextPalette.h"

#include <cmath>
#include <utility>

namespace {

// Held as a function-local static, so it is constructed on first use and does not depend on the
// order in which other files' globals are set up.
ZizidoZiduraMainBaseView::TextMeasure &installedMeasure()
{
    static ZizidoZiduraMainBaseView::TextMeasure measure;
    return measure;
}

// Where the post texts find links: addresses, phone numbers, #topics# and stock mentions.
std::shared_ptr<const MLEmojiLabelDictionary> extracted(MLEmojiLabel *label, const QString &text, double fontSize,
                                                        bool links)
{
    // The links flag switches four of the extraction options together; the other options are fixed
    // to false.
    std::optional<MLEmojiLabelDictionary> pieces =
        label->extractEmojiText(text, ui::systemFont(fontSize), links, links, false, false, links, links, false);
    // A null result means the text gave no pieces, and callers have to allow for it. The pieces
    // are shared as const, so holders of the pointer see one unchanging dictionary.
    if (!pieces)
        return nullptr;
    return std::make_shared<const MLEmojiLabelDictionary>(std::move(*pieces));
}

} // namespace

// Keep the returned function and pass it back to undo a replacement. Records that already hold a
// height are not measured again, so a new measure affects only posts still unmeasured.
ZizidoZiduraMainBaseView::TextMeasure ZizidoZiduraMainBaseView::setTextMeasure(TextMeasure measure)
{
    return std::exchange(installedMeasure(), std::move(measure));
}

// The dictionary is stored in the record first and the label is then laid out from it, so the
// measured text and the drawn text come from the same pieces. The width is fixed at kTextWidth,
// while 35000 leaves the height practically unbounded; rowHeightOf does the capping.
qreal ZizidoZiduraMainBaseView::defaultTextMeasure(ZizidoZiduraPlazaRecord &record, MLEmojiLabel *label)
{
    record.componentsDictionary = extracted(label, record.say, 15, true);
    label->setEmojiTextWithDictionary(record.componentsDictionary ? std::optional(*record.componentsDictionary)
                                                                  : std::nullopt);
    return label->sizeThatFits(QSize(plazacells::kTextWidth, 35000)).height();
}

ZizidoZiduraMainBaseView::ZizidoZiduraMainBaseView(const QRect &frame, QWidget *parent)
    : QMXBaseView(frame, parent), m_textColor(ui::colors::black), m_captionColor(ui::colors::textSecondary),
      m_cardBackground(ui::colors::white), m_linkColor(richtext::colors::link)
{
    // Virtual calls: the timers fire only after construction has ended.
    m_edges = new RefreshEdges([this] { loadHeaderRefresh(); }, [this] { loadFootRefresh(); }, this);
    // A hidden label used only for measuring. Its 15-point font matches the size
    // defaultTextMeasure extracts with; changing just one of them would make the heights disagree
    // with the text.
    m_measureLabel = new MLEmojiLabel(this);
    m_measureLabel->hide();
    m_measureLabel->setLabelFont(ui::systemFont(15));
}

ZizidoZiduraMainBaseView::~ZizidoZiduraMainBaseView()
{
    // The observer, the timers and the requests all hold callbacks that capture this view, so they
    // are ended before any member goes away.
    platform::NotificationCenter::defaultCenter().removeObserver(this);
    m_edges->stop();
    removeAllQMXHttpRequest();
    // The table outlives this part of the view (Qt frees children last): it must not call back
    // into a list that is already gone (a row swiped open reports the end of its editing).
    if (m_tvPlaza) {
        m_tvPlaza->setRefreshTableViewDelegate(nullptr);
        delete m_tvPlaza;
        m_tvPlaza = nullptr;
    }
}

void ZizidoZiduraMainBaseView::buildTable(const QColor &background, bool separators)
{
    m_tvPlaza = new QMXRefreshTableView(QRect(QPoint(0, 0), size()), QMXRefreshTableView::HeaderAndFooter, this);
    m_tvPlaza->setRefreshTableViewDelegate(this);
    // The table has to exist before m_edges is given it, and setList is called only here.
    m_edges->setList(m_tvPlaza);
    ui::TableView *table = m_tvPlaza->tableView();
    table->setBackgroundColor(background);
    table->setSeparatorStyle(separators ? ui::TableView::SeparatorStyle::SingleLine : ui::TableView::SeparatorStyle::None);
    table->setSeparatorColor(separators ? communitycolors::listSeparator : ui::colors::clear);
    // An empty list must still pull down for its first load.
    table->setAlwaysBounceVertical(true);
}

// Stores the colours without reloading; they reach a card when cellForRowAtIndexPath next shows
// it.
void ZizidoZiduraMainBaseView::setCardColors(const QColor &text, const QColor &caption, const QColor &background,
                                             const QColor &link)
{
    m_textColor = text;
    m_captionColor = caption;
    m_cardBackground = background;
    m_linkColor = link;
}

void ZizidoZiduraMainBaseView::setCanScrollToTop(bool can)
{
    m_canScrollToTop = can;
    platform::NotificationCenter &center = platform::NotificationCenter::defaultCenter();
    // The old observer is removed whatever the argument, so calling this twice with true still
    // leaves a single one and a tap scrolls once.
    center.removeObserver(this, StatusBarClick);
    if (can)
        center.addObserver(this, StatusBarClick, [this](const platform::Notification &) { scrollToTop(); });
}

void ZizidoZiduraMainBaseView::setFrame(const QRect &frame)
{
    setGeometry(frame);
    // The table keeps its own position inside the view and follows only the size.
    if (m_tvPlaza)
        m_tvPlaza->setGeometry(m_tvPlaza->x(), m_tvPlaza->y(), frame.width(), frame.height());
}

void ZizidoZiduraMainBaseView::scrollToTop()
{
    if (m_tvPlaza)
        m_tvPlaza->tableView()->setContentOffset(QPointF(0, 0), true);
}

void ZizidoZiduraMainBaseView::didNoDragForLoading()
{
    if (!m_tvPlaza)
        return;
    // The offset is set directly here, without the animation flag that scrollToTop passes, so the
    // list is at the top before the refresh starts.
    m_tvPlaza->tableView()->setContentOffset(QPointF(0, 0));
    m_tvPlaza->didNoDragForLoading();
}

// The host is looked up once and then remembered. As m_host is a QPointer, it turns null when that
// screen is destroyed and the next call looks again. The cast gives null for a top screen that is
// not a QMXBaseViewController. The callback runs before this method returns, with false when no
// host was found, so callers may capture locals and must test the flag before using m_host.
void ZizidoZiduraMainBaseView::getViewControllerWithTodo(const std::function<void(bool)> &todo)
{
    if (!m_host)
        if (QMXAppDelegate *app = QMXAppDelegate::instance())
            if (QMXRootNavigationController *navigation = app->navigation())
                m_host = qobject_cast<QMXBaseViewController *>(navigation->topViewController());
    if (todo)
        todo(m_host != nullptr);
}

void ZizidoZiduraMainBaseView::showHostProgress()
{
    getViewControllerWithTodo([this](bool found) {
        if (found)
            m_host->showProgressDefaultText();
    });
}

void ZizidoZiduraMainBaseView::hideHostProgress()
{
    getViewControllerWithTodo([this](bool found) {
        if (found)
            m_host->dismissProgress();
    });
}

// ---- the thread's hand-back ---------------------------------------------------------------------

void ZizidoZiduraMainBaseView::viewDidAppear()
{
    // The hand-back comes first, while the list still holds the rows the user left; the refresh
    // below may replace them.
    applyHandBack();
    const QVariant refresh = zizidozidura::value(zizidozidura::PlazaHomeRefreshKey);
    if (refresh.isValid()) {
        // While m_isFirst is set no refresh is started, yet the key is still removed below, so the
        // request does not linger until a later appearance.
        if (refresh.toBool() && !m_isFirst)
            didNoDragForLoading();
        zizidozidura::remove(zizidozidura::PlazaHomeRefreshKey);
    }
}

void ZizidoZiduraMainBaseView::applyHandBack()
{
    using namespace zizidozidura;
    // A deletion wins over changed counts. PlazaSelectRow is removed along with it, otherwise the
    // next appearance would take the update branch for a post that is gone.
    if (value(PlazaDeleteRow).isValid()) {
        // Starts from the section remembered at opening, which stands unless the model supplies
        // one.
        qint64 section = m_openedSection;
        readInteger(PlazaSelectSection, &section);
        remove(PlazaDeleteRow);
        remove(PlazaSelectRow);
        if (m_hasOpened) {
            QList<ZizidoZiduraPlazaRecord> &list = section == 0 ? m_topArray : m_recordArray;
            for (qsizetype i = 0; i < list.size(); ++i) {
                if (list.at(i).squareId != m_openedSquareId)
                    continue;
                // The record leaves the list before the table is told, so numberOfRowsInSection
                // already answers the smaller count when the row is deleted.
                list.removeAt(i);
                if (m_tvPlaza)
                    m_tvPlaza->tableView()->deleteRows({ui::IndexPath(section == 0 ? 0 : 1, int(i))},
                                                       ui::TableView::RowAnimation::Fade);
                break;
            }
        }
        // The deleted post can no longer be matched. The update branch below leaves the flag set,
        // so later changes to the same post still find it.
        m_hasOpened = false;
    } else if (value(PlazaSelectRow).isValid()) {
        // The search covers m_recordArray only; a post present just among the top posts gives -1
        // and no record is changed.
        const qsizetype index = m_hasOpened ? indexOfSquare(m_openedSquareId) : -1;
        if (index >= 0) {
            ZizidoZiduraPlazaRecord &record = m_recordArray[index];
            // Each value is applied only when it was handed back, so a missing count leaves the
            // record's own number in place.
            qint64 n = 0;
            if (readInteger(PlazaSelectRowCommentNum, &n))
                record.followNum = int(n);
            if (readInteger(PlazaSelectRowGoodNum, &n))
                record.goodNum = int(n);
            const QVariant mine = value(PlazaSelectRowMyGood);
            if (mine.isValid())
                record.isGood = mine.toBool();
            if (m_tvPlaza)
                m_tvPlaza->reloadData();
        }
        // Removed even when the post was not found, so that old counts are not applied to
        // whichever post is opened next.
        for (const QString &key : {PlazaSelectRowCommentNum, PlazaSelectRowGoodNum, PlazaSelectRowMyGood, PlazaSelectRow})
            remove(key);
    }
}

// ---- opening a post -----------------------------------------------------------------------------

void ZizidoZiduraMainBaseView::goToNextPage(const ZizidoZiduraPlazaRecord &record)
{
    const qint64 squareId = record.squareId;
    getViewControllerWithTodo([this, squareId](bool found) {
        if (!found)
            return;
        const qsizetype index = indexOfSquare(squareId);
        if (index >= 0)
            m_host->putValueToParamDictionary(ZizidoZiduraDic, qint64(index), zizidozidura::PlazaSelectRow);
        m_host->putValueToParamDictionary(ZizidoZiduraDic, QString::number(squareId), zizidozidura::PlazaDetailId);
        m_openedSquareId = squareId;
        m_hasOpened = true;
        m_host->pageToNotOnlyOnePageWithName(DetailScreen);
    });
}

// Climbs from the tapped widget through its parents to the first table cell, then maps that cell
// to its current row. Cells outside section 1 give null. The pointer leads into m_recordArray, so
// it holds only until that list changes; copy the record before doing anything that may alter it.
ZizidoZiduraPlazaRecord *ZizidoZiduraMainBaseView::getTalkieRecordWithView(QWidget *view)
{
    if (!m_tvPlaza)
        return nullptr;
    for (QWidget *w = view; w; w = w->parentWidget()) {
        auto *cell = dynamic_cast<ui::TableViewCell *>(w);
        if (!cell)
            continue;
        const ui::IndexPath path = m_tvPlaza->tableView()->indexPathForCell(cell);
        if (path.section != 1 || path.row < 0 || path.row >= m_recordArray.size())
            return nullptr;
        return &m_recordArray[path.row];
    }
    return nullptr;
}

void ZizidoZiduraMainBaseView::didSelectRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath)
{
    tableView->deselectRowAtIndexPath(indexPath, true);
    const QList<ZizidoZiduraPlazaRecord> &list = indexPath.section == 0 ? m_topArray : m_recordArray;
    if (indexPath.row < 0 || indexPath.row >= list.size())
        return;
    // Stored both in the model and in the list: applyHandBack prefers the model's value and falls
    // back on m_openedSection.
    zizidozidura::put(zizidozidura::PlazaSelectSection, indexPath.section);
    m_openedSection = indexPath.section;
    goToNextPage(list.at(indexPath.row));
}

void ZizidoZiduraMainBaseView::btnCommentAction(QWidget *button)
{
    const ZizidoZiduraPlazaRecord *record = getTalkieRecordWithView(button);
    if (!record)
        return;
    // A copy, because the pointer leads into m_recordArray and should not be relied on across the
    // calls below.
    const ZizidoZiduraPlazaRecord opened = *record;
    getViewControllerWithTodo([this](bool found) {
        if (found)
            m_host->putValueToParamDictionary(ZizidoZiduraDic, true, zizidozidura::PlazaShowKeyboard);
    });
    // getTalkieRecordWithView answers only for posts of section 1, so the section is known here.
    m_openedSection = 1;
    goToNextPage(opened);
}

// ---- liking -------------------------------------------------------------------------------------

void ZizidoZiduraMainBaseView::btnGoodAction(QWidget *button)
{
    CommonUtil::buttonOnClickAnimation(button);
    const ZizidoZiduraPlazaRecord *record = getTalkieRecordWithView(button);
    if (!record || m_liking.contains(record->squareId))
        return;
    // The callbacks capture this copy rather than a row or pointer, since a refresh may move or
    // drop the post before the answer arrives.
    const ZizidoZiduraPlazaRecord tapped = *record;
    m_liking.insert(tapped.squareId);
    showHostProgress();
    const QPointer<QMXHttpRequest> sent = NetWorkManage::shareSingleNetWork()->talkieUpdateGood(
        this, Session::current().userId(), QString::number(tapped.squareId),
        [this, tapped](const QVariant &reply) { likeAnswered(tapped.squareId, tapped, reply); },
        [this, tapped](const QMXHttpError &) {
            m_liking.remove(tapped.squareId);
            getViewControllerWithTodo([this](bool found) {
                if (found) {
                    m_host->dismissProgress();
                    m_host->httpBaseFalid();
                }
            });
        });
    // No request object was returned, so the mark and the progress display are undone here instead
    // of waiting for a callback.
    if (!sent) {
        m_liking.remove(tapped.squareId);
        hideHostProgress();
    }
}

void ZizidoZiduraMainBaseView::likeAnswered(qint64 squareId, const ZizidoZiduraPlazaRecord &tapped,
                                            const QVariant &reply)
{
    m_liking.remove(squareId);
    QString toast;
    if (!QMXBaseParserJson::boolParser(reply, QStringLiteral("success"))) {
        toast = QStringLiteral("添加赞失败,请重试...");
    } else {
        // The server's answer decides the direction, not the state shown at the tap: 1 means
        // liked, 0 means unliked, and other values are reported as a failure with nothing changed.
        const int state = QMXBaseParserJson::intParser(reply, QStringLiteral("isGood"));
        if (state == 0 || state == 1) {
            const qsizetype index = indexOfSquare(squareId);
            // Prefers the record as it is now, which may carry newer counts than at the tap. The
            // tapped copy serves when the post has left the list, so that the store can still be
            // updated.
            ZizidoZiduraPlazaRecord changed = index >= 0 ? m_recordArray.at(index) : tapped;
            changed.isGood = state == 1;
            // With goodNum at 4, a state of 1 gives 5 and a state of 0 gives 3.
            changed.goodNum += state == 1 ? 1 : -1;
            ZizidoZiduraPlazaSQL::updateTalkiePlazaGoodAndComment(changed);
            postChanged();
            // A post still in the list needs only its own row redrawn, at its present index rather
            // than the one it had when tapped.
            if (index >= 0) {
                m_recordArray[index] = changed;
                m_tvPlaza->tableView()->reloadRows({ui::IndexPath(1, int(index))});
            } else {
                m_tvPlaza->reloadData();
            }
            toast = state == 1 ? QStringLiteral("成功赞一个...") : QStringLiteral("取消赞成功...");
        } else {
            toast = QStringLiteral("赞失败,请重试...");
        }
    }
    getViewControllerWithTodo([this, toast](bool found) {
        if (found) {
            m_host->dismissProgress();
            m_host->showToast(toast);
        }
    });
}

// ---- the table ----------------------------------------------------------------------------------

qsizetype ZizidoZiduraMainBaseView::indexOfSquare(qint64 squareId) const
{
    for (qsizetype i = 0; i < m_recordArray.size(); ++i)
        if (m_recordArray.at(i).squareId == squareId)
            return i;
    return -1;
}

int ZizidoZiduraMainBaseView::numberOfRowsInSection(ui::TableView *, int section)
{
    return int(section == 0 ? m_topArray.size() : section == 1 ? m_recordArray.size() : 0);
}

// Works out the height once; 0 in rowHeight or contentHeight means not yet known, so reset both to
// force a new measure. A text measuring 61.2 is rounded up to 62 and becomes 66 with the 4 added;
// with pictures the row is 15 + 66 + 130 = 211. One measuring 111.5 becomes 116, over the cap of
// 115, so a plain post gets 20 + 115 + 45 = 180.
float ZizidoZiduraMainBaseView::rowHeightOf(ZizidoZiduraPlazaRecord &record)
{
    if (record.rowHeight != 0)
        return record.rowHeight;
    // A text height that was already set skips the measuring, and the row then gets the list's own
    // m_measuredTopMargin in place of 15 or 20.
    float extra = record.contentHeight != 0 ? m_measuredTopMargin : 0;
    if (record.contentHeight == 0) {
        const TextMeasure &measure = installedMeasure();
        const qreal h = measure ? measure(record, m_measureLabel) : defaultTextMeasure(record, m_measureLabel);
        const float fitted = float(std::ceil(h)) + 4;
        if (fitted <= plazacells::kMaxTextHeight) {
            record.contentHeight = fitted;
            extra = 15;
        } else {
            record.contentHeight = plazacells::kMaxTextHeight;
            extra = 20;
        }
    }
    // A shared item takes precedence: typeIndex 3 gives 118 even when isShowPictureView is set.
    const float attachment = record.typeIndex == 3 ? 118 : record.isShowPictureView ? 130 : 45;
    record.rowHeight = extra + record.contentHeight + attachment;
    return record.rowHeight;
}

// Besides answering the height, this prepares the record for drawing. Top rows have a fixed
// height, but their text is still split into pieces here, at 14 points and without links. Ordinary
// posts are measured through rowHeightOf.
qreal ZizidoZiduraMainBaseView::heightForRowAtIndexPath(ui::TableView *, const ui::IndexPath &indexPath)
{
    if (indexPath.section == 0) {
        if (indexPath.row >= 0 && indexPath.row < m_topArray.size()) {
            ZizidoZiduraPlazaRecord &top = m_topArray[indexPath.row];
            if (!top.componentsDictionary)
                top.componentsDictionary = extracted(m_measureLabel, top.say, 14, false);
        }
        return plazacells::kTopRowHeight;
    }
    if (indexPath.row < 0 || indexPath.row >= m_recordArray.size())
        return 0;
    ZizidoZiduraPlazaRecord &record = m_recordArray[indexPath.row];
    // Written only until the height is known, so row keeps the index the post had when it was
    // first measured and does not follow later moves.
    if (record.rowHeight == 0)
        record.row = quint64(indexPath.row);
    return rowHeightOf(record);
}

ui::TableViewCell *ZizidoZiduraMainBaseView::cellForRowAtIndexPath(ui::TableView *tableView,
                                                                   const ui::IndexPath &indexPath)
{
    if (indexPath.section == 0 && indexPath.row >= 0 && indexPath.row < m_topArray.size()) {
        auto *cell = static_cast<plazacells::TopCell *>(tableView->dequeueReusableCell(plazacells::TopCellName));
        if (!cell)
            cell = new plazacells::TopCell;
        // Called for its side effect: it fills componentsDictionary before the cell draws the
        // record.
        heightForRowAtIndexPath(tableView, indexPath);
        cell->show(m_topArray.at(indexPath.row));
        return cell;
    }
    if (indexPath.section == 1 && indexPath.row >= 0 && indexPath.row < m_recordArray.size()) {
        // The cast relies on DefaultCellName being used for PostCell alone. A reused cell keeps
        // the callbacks from its creation; they pass the button rather than a post, so the right
        // record is looked up at the time of the tap.
        auto *cell = static_cast<plazacells::PostCell *>(tableView->dequeueReusableCell(plazacells::DefaultCellName));
        if (!cell)
            cell = new plazacells::PostCell(
                plazacells::DefaultCellName, [this](QWidget *b) { btnGoodAction(b); },
                [this](QWidget *b) { btnCommentAction(b); });
        ZizidoZiduraPlazaRecord &record = m_recordArray[indexPath.row];
        heightForRowAtIndexPath(tableView, indexPath);
        cell->show(record, m_tagStr, m_plazaType, {m_textColor, m_captionColor, m_cardBackground, m_linkColor}, m_avatarShowType);
        return cell;
    }
    // Index paths outside both lists get an empty cell rather than null.
    ui::TableViewCell *temp = tableView->dequeueReusableCell(plazacells::TempCellName);
    return temp ? temp : new ui::TableViewCell(plazacells::TempCellName);
}

// ---- loading ------------------------------------------------------------------------------------

bool ZizidoZiduraMainBaseView::isListReply(const QVariant &reply)
{
    if (reply.metaType().id() != QMetaType::QVariantMap)
        return false;
    // A missing squareList yields an invalid QVariant, whose type is not a list, so such a reply
    // is refused just like one holding the wrong type.
    const QVariantMap map = reply.toMap();
    return QMXBaseParserJson::boolParser(map, QStringLiteral("success"))
        && map.value(QStringLiteral("squareList")).metaType().id() == QMetaType::QVariantList;
}

// The callback captures this view, so its request must be one that removeAllQMXHttpRequest ends in
// the destructor. Failures go through the virtual plazaHotAndNewFalid, so a derived list's
// override is used.
std::function<void(const QVariant &)> ZizidoZiduraMainBaseView::listReply(std::function<void(const QVariant &)> finish)
{
    return [this, finish](const QVariant &reply) {
        if (isListReply(reply))
            finish(reply);
        else
            plazaHotAndNewFalid();
    };
}

QList<ZizidoZiduraPlazaRecord> ZizidoZiduraMainBaseView::parsedPosts(const QVariant &reply, bool keepJson)
{
    QList<ZizidoZiduraPlazaRecord> posts;
    for (const QVariant &item : QMXBaseParserJson::arrayParser(reply, QStringLiteral("squareList"))) {
        // Skipped entries leave no gap: three items with a string in the middle give two posts in
        // their original order.
        if (item.metaType().id() != QMetaType::QVariantMap)
            continue;
        posts << (keepJson ? m_talkieParser.parserPlazaLandlord(item, true)
                           : m_talkieParser.parserPlazaLandlord(item, QStringLiteral("white"), true, false));
    }
    return posts;
}

// Needs m_isLoadHeader to be set for the request being answered, as it alone decides between
// replacing and extending. On a pull-down the old rows stay until the reply is here, because the
// list is emptied only now.
void ZizidoZiduraMainBaseView::showPage(const QVariant &reply, bool keepJson)
{
    if (m_isLoadHeader)
        m_recordArray.clear();
    else
        hideHostProgress();
    const QList<ZizidoZiduraPlazaRecord> posts = parsedPosts(reply, keepJson);
    m_recordArray += posts;
    // A pull-up that brought 20 posts passes true; an empty pull-up, and a pull-down of whatever
    // size, passes false.
    endLoading(!m_isLoadHeader && !posts.isEmpty());
    m_tvPlaza->reloadData();
}

// Ends both edges whichever one was loading, so success and failure can share it. The loading
// flags are cleared before the matching finish call.
void ZizidoZiduraMainBaseView::endLoading(bool more)
{
    m_tvPlaza->bRDLoading = false;
    m_tvPlaza->headerViewFinish();
    m_tvPlaza->bNDLoading = false;
    if (more)
        m_tvPlaza->footerViewFinish();
    else
        m_tvPlaza->footerViewNoData();
}

// Leaves m_recordArray alone, so the rows already loaded stay visible. The edges are ended even
// when no host is there to show the failure.
void ZizidoZiduraMainBaseView::plazaHotAndNewFalid()
{
    getViewControllerWithTodo([this](bool found) {
        if (found) {
            m_host->dismissProgress();
            m_host->httpBaseFalid();
        }
    });
    endLoading(false);
}

void ZizidoZiduraMainBaseView::refreshTableHeaderDidTriggerRefresh(QMXRefreshTableHeaderView *)
{
    // Does not load directly: m_edges calls back the load functions it was given in the
    // constructor.
    m_edges->headerTriggered();
}

bool ZizidoZiduraMainBaseView::refreshTableHeaderDataSourceIsLoading(QMXRefreshTableHeaderView *)
{
    return m_edges->headerLoading();
}

void ZizidoZiduraMainBaseView::refreshTableFooterDidTriggerRefresh(QMXRefreshTableFooterView *footer)
{
    m_edges->footerTriggered(footer);
}

bool ZizidoZiduraMainBaseView::refreshTableFooterDataSourceIsLoading(QMXRefreshTableFooterView *)
{
    return m_edges->footerLoading();
}

void ZizidoZiduraMainBaseView::scrollViewDidScroll(ui::ScrollView *scrollView)
{
    // This view receives the table's scroll events as its delegate and hands them on, so that the
    // refresh table can follow a pull and its release.
    m_tvPlaza->scrollViewDidScroll(scrollView);
}

void ZizidoZiduraMainBaseView::scrollViewDidEndDragging(ui::ScrollView *scrollView, bool willDecelerate)
{
    m_tvPlaza->scrollViewDidEndDragging(scrollView, willDecelerate);
}
