/*
 * Shows the discussion of one event as a table of comments with an input bar below, and lets the
 * user reply, delete, send and share. m_updateTime and m_commentId name the place to load from and
 * bDragDir the direction; the pull handlers set all three and then call reqScheduleDiscuss, whose
 * reply replaces the rows or is appended to them. Deleting and sending change m_tableData from
 * their own replies, without loading the list again. Row heights are computed from the text apart
 * from the cells, so the cell's geometry and rowHeight have to agree.
 */
#include "news/ScheduleDiscussViewController.h"

#include "news/HotspotArticleTexts.h"
#include "news/NewsPalette.h"
#include "news/NewsScreenChrome.h"
#include "news/ScheduleJsonParser.h"

#include "core/QMXBaseParserJson.h"
#include "core/Session.h"
#include "core/VeDateUtil.h"
#include "net/ComponentsNetWorkManage.h"
#include "net/QMXHttpError.h"
#include "platform/Fonts.h"
#include "platform/Palette.h"
#include "platform/TableViewCell.h"
#include "platform/View.h"
#include "stock/StockArticleTitleBar.h"
#include "text/HPGrowingTextView.h"
#include "text/RCLabel.h"
#include "text/SendMsgAndFaceView.h"
#include "toolkit/QMXHeadView.h"
#include "toolkit/ShareService.h"

#include <QLabel>
#include <QPushButton>

#include <cmath>

namespace {

const QString kDiscussPageParam = QStringLiteral("SchedulePageParam");
// Has to be the same in the cell, the factory registration and the dequeue call, because
// cellForRowAtIndexPath casts the dequeued cell on the strength of it.
const QString kDiscussIdentifier = QStringLiteral("ScheduleDiscussIdentifier");
const QColor kDiscussGrey(238, 238, 238);

// The content's fitted height + 5 at 231 wide.
int discussTextHeight(const QString &faceString)
{
    // A throwaway label with the cell label's width and font measures the text, so the height is
    // known without a cell; a change to either label's font or width must be made in both.
    RCLabel label(QRect(74, 33, 231, 19));
    label.setLabelFont(ui::systemFont(16));
    label.setComponentsAndPlainText(RCLabel::extractTextStyle(faceString));
    return int(std::ceil(label.optimumSize().height())) + 5;
}

// One comment's row: picture at the left, name and time above, and the text in a bubble that grows
// with it. fill rewrites everything that depends on the comment, as a cell may be reused for
// another row.
class ScheduleDiscussCell : public ui::TableViewCell {
public:
    ScheduleDiscussCell() : ui::TableViewCell(kDiscussIdentifier)
    {
        setBackgroundColor(kDiscussGrey);
        setSelectionStyle(SelectionStyle::None);
        QWidget *content = contentView();
        avatar = new QMXHeadView(QRect(12, 12, 50, 50), content);
        ui::setTag(avatar, 201);
        name = new QLabel(content);
        name->setTextFormat(Qt::PlainText);
        name->setFont(ui::systemFont(14));
        ui::setTextColor(name, news::colors::commenterName);
        name->setGeometry(74, 8, 150, 20);
        ui::setTag(name, 202);
        bubble = new QWidget(content);
        bubble->setObjectName(QStringLiteral("bubble"));
        bubble->setStyleSheet(QStringLiteral("background:%1;border:1px solid %2;border-radius:10px;")
                                  .arg(ui::colors::css(ui::colors::white), ui::colors::css(news::colors::hairline)));
        bubble->setGeometry(66, 28, 246, 54);
        ui::setTag(bubble, 203);
        text = new RCLabel(QRect(74, 33, 231, 19), content);
        text->setLabelFont(ui::systemFont(16));
        text->setBackgroundColor(ui::colors::clear);
        ui::setTag(text, 204);
        date = new QLabel(content);
        date->setFont(ui::systemFont(11));
        date->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        ui::setTextColor(date, news::colors::commentTime);
        date->setGeometry(210, 8, 100, 20);
        ui::setTag(date, 205);
    }
    void fill(const ScheduleCommentItem &c)
    {
        avatar->showImageViewWithURL(c.headurl, true, false, c.userLevel);
        name->setText(c.userName);
        date->setText(VeDateUtil::dateFormatterToSimpleDay(c.updateTime));
        text->setComponentsAndPlainText(RCLabel::extractTextStyle(c.faceString));
        // Text height plus 5, at least 19. A text 40 high gives h = 45 and a bubble of 45 + 35 =
        // 80; at the minimum both branches meet, since 19 + 35 = 54. rowHeight adds 71 to the same
        // h, so the bubble, which starts at 28, ends 8 above the row's end: 28 + 80 = 108 of 116.
        const int h = std::max(19, int(std::ceil(text->optimumSize().height())) + 5);
        text->setFrame(QRect(74, 33, 231, h));
        bubble->setGeometry(66, 28, 246, h > 19 ? h + 35 : 54);
    }
    QMXHeadView *avatar;
    QLabel *name;
    QWidget *bubble;
    RCLabel *text;
    QLabel *date;
};

} // namespace

ScheduleDiscussViewController::ScheduleDiscussViewController(QWidget *parent) : QMXBaseViewController(parent)
{
    const StockArticleTitleBar bar = newschrome::setUp(this, QString());
    connect(bar.back, &QPushButton::clicked, this, [this] { backButtonPressed(); });
    m_lbPageTitle = bar.caption;
    m_shareBtn = bar.addShareButton();
    m_shareBtn->setObjectName(QStringLiteral("shareBtn"));
    const int top = ui::metrics::titleBarHeight;
    m_discussTableView = new QMXRefreshTableView(QRect(0, top, ui::metrics::screenWidth, height() - top - kInputHeight),
                                                 QMXRefreshTableView::HeaderAndFooter, this);
    m_discussTableView->setObjectName(QStringLiteral("discussTableView"));
    ui::TableView *table = m_discussTableView->tableView();
    table->registerCellFactory(kDiscussIdentifier, [] { return new ScheduleDiscussCell; });
    table->setBackgroundColor(kDiscussGrey);
    table->setSeparatorStyle(ui::TableView::SeparatorStyle::None);
    m_inputView = new SendMsgAndFaceView(QRect(0, height() - kInputHeight, ui::metrics::screenWidth, kInputHeight), this);
    m_inputView->setObjectName(QStringLiteral("inputView"));
    m_inputView->hideRecordButton(true);
    SendMsgAndFaceViewDelegate d;
    d.btnSendMsgOnClick = [this](QAbstractButton *, const QString &text, bool isVoice, quint64 length) {
        if (!isVoice)
            btnSendMsgOnClick(text, length);
    };
    m_inputView->setDelegate(std::move(d));
}

void ScheduleDiscussViewController::viewDidLoad()
{
    QMXBaseViewController::viewDidLoad();
    // Reads the map that the article screen stored, then removes the model. Without it
    // m_articleItem stays empty, and loading, sending and sharing all stop on that check.
    const QVariantMap a = getValueFromModelDictionary(kDiscussPageParam, QStringLiteral("scheduleDiscussArticleItem")).toMap();
    removeModelDictionaryFromParamDictionary(kDiscussPageParam);
    if (!a.isEmpty()) {
        ScheduleArticleItem item;
        item.articleId = a.value(QStringLiteral("articleId")).toString();
        item.content = a.value(QStringLiteral("content")).toString();
        item.happenedDate = a.value(QStringLiteral("happenedDate")).toString();
        item.happenedTime = a.value(QStringLiteral("happenedTime")).toString();
        item.title = a.value(QStringLiteral("title")).toString();
        item.type = a.value(QStringLiteral("type")).toString();
        item.brief = a.value(QStringLiteral("brief")).toString();
        m_articleItem = item;
        m_lbPageTitle->setText(VeDateUtil::getLongDateToMMDDWithStr(item.happenedDate));
    }
    m_bSendCommentFinished = true;
    m_tableData.clear();
    // The start position, newest time with id "0", and bDragDir have to be set before
    // reqScheduleDiscuss at the end, which reads them when it builds the request.
    m_updateTime = NewestTime;
    m_commentId = QStringLiteral("0");
    m_discussTableView->bDragDir = true;
    m_discussTableView->setRefreshTableViewDelegate(this);
    m_shareBtn->setType(WBShareButton::ArticleMenu);
    m_shareBtn->setWbsbDelegate(this);
    m_shareBtn->setVisible(ShareService::shared() != nullptr);
    reqScheduleDiscuss();
}

void ScheduleDiscussViewController::viewDidAppear(bool animated)
{
    QMXBaseViewController::viewDidAppear(animated);
    m_inputView->addKeyboardObserver();
}

void ScheduleDiscussViewController::viewWillDisappear(bool animated)
{
    QMXBaseViewController::viewWillDisappear(animated);
    m_inputView->removeKeyboardObserver();
}

void ScheduleDiscussViewController::backButtonPressed() { goBack(); }

void ScheduleDiscussViewController::reqScheduleDiscuss()
{
    if (!m_articleItem || m_articleItem->articleId.isEmpty())
        return;
    showProgressDefaultText();
    // The direction is fixed when the request leaves and captured by both callbacks; a pull the
    // other way before the reply changes bDragDir but not how this reply is handled.
    const bool refresh = m_discussTableView->bDragDir;
    const QPointer<QMXHttpRequest> sent = ComponentsNetWorkManage::shareSingleNetWork()->reqGetScheduleComment(
        this, m_updateTime, m_articleItem->articleId, m_commentId,
        [this, refresh](const QVariant &reply) { reqScheduleDiscussFinished(reply, refresh); },
        [this, refresh](const QMXHttpError &) { reqScheduleDiscussFailed(refresh); });
    if (!sent)
        reqScheduleDiscussFailed(refresh);
}

// A refresh with comments replaces the list, while an empty one keeps the rows on screen. An older
// page is appended, and an empty one means the end is reached. The matching loading flag is
// cleared in each case, since refreshTableHeaderDataSourceIsLoading and its footer twin answer
// from it.
void ScheduleDiscussViewController::reqScheduleDiscussFinished(const QVariant &reply, bool refresh)
{
    dismissProgress();
    const QList<ScheduleCommentItem> comments = ScheduleJsonParser().parseScheduleCommentList(reply);
    if (refresh) {
        m_discussTableView->bRDLoading = false;
        m_discussTableView->headerViewFinish();
        if (!comments.isEmpty()) {
            m_tableData = comments;
            m_discussTableView->reloadData();
        }
        return;
    }
    m_discussTableView->bNDLoading = false;
    if (comments.isEmpty()) {
        showToastCenter(QStringLiteral("已经是最后一条了"));
        m_discussTableView->footerViewNoData();
        return;
    }
    m_tableData.append(comments);
    m_discussTableView->reloadData();
    m_discussTableView->footerViewFinish();
}

void ScheduleDiscussViewController::reqScheduleDiscussFailed(bool refresh)
{
    if (refresh) {
        m_discussTableView->bRDLoading = false;
        m_discussTableView->headerViewFinish();
    } else {
        m_discussTableView->bNDLoading = false;
        m_discussTableView->footerViewNoData();
    }
    dismissProgress();
    showToastCenter(QStringLiteral("网络异常,请检查网络"));
}

// Same rule as in the cell's fill: 19 gives 19 + 71 = 90, the fixed height below that, so the row
// height does not jump at the limit.
int ScheduleDiscussViewController::rowHeight(const ScheduleCommentItem &comment)
{
    const int h = discussTextHeight(comment.faceString);
    return h < 19 ? 90 : h + 71;
}

ui::TableViewCell *ScheduleDiscussViewController::cellForRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath)
{
    auto *cell = static_cast<ScheduleDiscussCell *>(tableView->dequeueReusableCell(kDiscussIdentifier, indexPath));
    if (indexPath.row >= 0 && indexPath.row < m_tableData.size())
        cell->fill(m_tableData.at(indexPath.row));
    return cell;
}

qreal ScheduleDiscussViewController::heightForRowAtIndexPath(ui::TableView *, const ui::IndexPath &indexPath)
{
    return indexPath.row >= 0 && indexPath.row < m_tableData.size() ? rowHeight(m_tableData.at(indexPath.row)) : 90;
}

void ScheduleDiscussViewController::didSelectRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath)
{
    m_inputView->textView()->resignFirstResponder();
    tableView->deselectRowAtIndexPath(indexPath, true);
    showRowMenu(indexPath.row);
}

void ScheduleDiscussViewController::showRowMenu(int row)
{
    if (row < 0 || row >= m_tableData.size())
        return;
    m_selectIndex = row;
    // The id is kept besides the row number because a refresh, a deletion or a sent comment can
    // move the rows while the menu is open.
    m_selectCommentId = m_tableData.at(row).commentId;
    if (m_actionSheet)
        m_actionSheet->dismissWithClickedButtonIndex(-1, false);
    m_actionSheet = new ui::ActionSheet(QStringLiteral("提示"), QStringLiteral("取消"), QString(),
                                        {QStringLiteral("回复"), QStringLiteral("删除")}, this);
    // The sheet reports the title that was chosen, so these strings must match the button titles
    // above; cancel matches neither and does nothing.
    m_actionSheet->setChosenCallback([this](ui::ActionSheet &, const QString &key) {
        if (key == QStringLiteral("回复"))
            rowMenuClicked(0);
        else if (key == QStringLiteral("删除"))
            rowMenuClicked(1);
    });
    m_actionSheet->show();
}

// Button 0 prepares a reply, any other non-negative one deletes. Both are dropped when the
// remembered comment has left the list.
void ScheduleDiscussViewController::rowMenuClicked(int buttonIndex)
{
    // The comment that was tapped, wherever it stands now.
    int row = -1;
    for (int i = 0; i < m_tableData.size() && row < 0; ++i) {
        if (m_tableData.at(i).commentId == m_selectCommentId)
            row = i;
    }
    if (buttonIndex < 0 || row < 0)
        return;
    const ScheduleCommentItem c = m_tableData.at(row);
    if (buttonIndex == 0) {
        // A reply is an ordinary comment that starts with the user's name: for a user called abc
        // the field gets "回复@abc:", and no reference to the answered comment is sent with it.
        m_inputView->textView()->setText(QStringLiteral("回复@%1:").arg(c.userName));
        m_inputView->textView()->becomeFirstResponder();
        return;
    }
    showProgressDefaultText();
    // Captured by value, so the reply removes this comment even if its row has moved in the
    // meantime. Whether the user may delete it is decided by the server's answer.
    const QString commentId = c.commentId;
    const QPointer<QMXHttpRequest> sent = ComponentsNetWorkManage::shareSingleNetWork()->reqDeleteScheduleMyComment(
        this, commentId, Session::current().userId(),
        [this, commentId](const QVariant &reply) { deleteMyCommentFinished(reply, commentId); },
        [this](const QMXHttpError &) {
            dismissProgress();
            showToastCenter(QStringLiteral("网络异常，删除失败，请检查网络"));
        });
    if (!sent) {
        dismissProgress();
        showToastCenter(QStringLiteral("网络异常，删除失败，请检查网络"));
    }
}

void ScheduleDiscussViewController::deleteMyCommentFinished(const QVariant &reply, const QString &commentId)
{
    dismissProgress();
    if (!QMXBaseParserJson::boolParser(reply, QStringLiteral("success"))) {
        showToastCenter(QStringLiteral("不能删除不是自己的评论"));
        return;
    }
    showToastCenter(QStringLiteral("删除成功"));
    // The record goes first and the row second, so the table's data already has the new count when
    // the row is deleted. If a refresh has taken the comment away, nothing is left to remove.
    for (int i = 0; i < m_tableData.size(); ++i) {
        if (m_tableData.at(i).commentId == commentId) {
            m_tableData.removeAt(i);
            m_discussTableView->tableView()->deleteRows({ui::IndexPath(0, i)});
            break;
        }
    }
}

// The trimmed text is put back into the field before the checks, so a refused message stays there
// for editing. length comes from the input view and is not recounted after trimming: 140 passes,
// 141 is refused.
void ScheduleDiscussViewController::btnSendMsgOnClick(const QString &text, quint64 length)
{
    const QString trimmed = text.trimmed();
    m_inputView->textView()->setText(trimmed);
    if (length > 140) {
        showToastWithGravity(QStringLiteral("字数超出限制"), QMXToastGravityCenter, 1500);
        return;
    }
    if (trimmed.isEmpty() || length == 0) {
        showToastCenter(QStringLiteral("请输入文字"));
        return;
    }
    if (!m_bSendCommentFinished || !m_articleItem)
        return;
    // Blocks a second send until a reply or a failure sets it again; both handlers do so first, or
    // sending would stay locked.
    m_bSendCommentFinished = false;
    // The first row's time and id go along, or "0" for both with an empty list; the comments in
    // the reply are then put in front of that row.
    const QString time = m_tableData.isEmpty() ? QStringLiteral("0") : m_tableData.first().updateTime;
    const QString id = m_tableData.isEmpty() ? QStringLiteral("0") : m_tableData.first().commentId;
    showProgressDefaultText();
    const QPointer<QMXHttpRequest> sent = ComponentsNetWorkManage::shareSingleNetWork()->reqAddScheduleComment(
        this, m_articleItem->articleId, Session::current().userId(), trimmed, time, id,
        [this](const QVariant &reply) { reqSendCommentFinished(reply); }, [this](const QMXHttpError &) { reqSendCommentFailed(); });
    if (!sent)
        reqSendCommentFailed();
}

void ScheduleDiscussViewController::reqSendCommentFinished(const QVariant &reply)
{
    m_bSendCommentFinished = true;
    dismissProgress();
    if (!QMXBaseParserJson::boolParser(reply, QStringLiteral("success"))) {
        showToastCenter(QStringLiteral("发送失败,数据出错或服务器维护，请稍后再试"));
        return;
    }
    m_inputView->hideFaceViewAndKeyboard();
    showToastCenter(QStringLiteral("发送成功"));
    m_inputView->textView()->setText(QString());
    const QList<ScheduleCommentItem> comments = ScheduleJsonParser().parseScheduleCommentList(reply);
    // Each one goes to the front in turn, so the last in the reply ends on top: A then B before C
    // gives B, A, C.
    for (const ScheduleCommentItem &c : comments)
        m_tableData.prepend(c);
    if (!comments.isEmpty())
        m_discussTableView->reloadData();
}

void ScheduleDiscussViewController::reqSendCommentFailed()
{
    m_bSendCommentFinished = true;
    dismissProgress();
    showToastCenter(QStringLiteral("网络异常，请检查网络"));
}

// Types 0 and 1 share title and brief at once; types 3, 4 and 5 fill in the share button's texts;
// other values do nothing.
void ScheduleDiscussViewController::WBShareTouchType(int type)
{
    if (!m_articleItem)
        return;
    const ScheduleArticleItem &a = *m_articleItem;
    ShareService *share = ShareService::shared();
    if (type == 0 || type == 1) {
        if (share)
            share->shareTextAndImage(this, {}, QStringLiteral("%1\n%2").arg(a.title, a.brief), true, type == 0);
    } else if (type == 3 || type == 4 || type == 5) {
        const QString id = HotspotArticleTexts::cType3(a.articleId).replace(QStringLiteral("relType:news"),
                                                                             QStringLiteral("relType:timeline"));
        putValueToParamDictionary(QStringLiteral("SinaShareDict"), id, QStringLiteral("cType3"));
        putValueToParamDictionary(QStringLiteral("SinaShareDict"), QStringLiteral("1"), QStringLiteral("isReference"));
        if (type == 3) {
            // A brief of exactly 50 characters stays whole; one of 51 is cut to 50 and gets three
            // dots, 53 in all.
            const QString brief = a.brief.size() > 50 ? a.brief.left(50) + QStringLiteral("...") : a.brief;
            m_shareBtn->setDescText(QStringLiteral("股市日程表:%1").arg(brief));
        } else if (type == 4) {
            m_shareBtn->setShareTitle(QStringLiteral("股市最新日程"));
            m_shareBtn->setDescText(a.title);
        } else {
            m_shareBtn->setShareTitle(
                QStringLiteral("股市日程表:%1 %2").arg(VeDateUtil::getLongDateToMMDDWithStr(a.happenedDate), a.title));
            m_shareBtn->setDescText(a.title);
        }
    }
}

// ---- pulls -------------------------------------------------------------------------------------------

void ScheduleDiscussViewController::refreshTableHeaderDidTriggerRefresh(QMXRefreshTableHeaderView *)
{
    // The whole position goes back to the newest before the request, so nothing of an earlier
    // footer pull carries over.
    m_discussTableView->bRDLoading = true;
    m_discussTableView->bDragDir = true;
    m_updateTime = NewestTime;
    m_commentId = QStringLiteral("0");
    reqScheduleDiscuss();
}

bool ScheduleDiscussViewController::refreshTableHeaderDataSourceIsLoading(QMXRefreshTableHeaderView *)
{
    return m_discussTableView->bRDLoading;
}

void ScheduleDiscussViewController::refreshTableFooterDidTriggerRefresh(QMXRefreshTableFooterView *)
{
    m_discussTableView->bNDLoading = true;
    m_discussTableView->bDragDir = false;
    // Older comments are asked for from the last row on. With no rows the position equals that of
    // a refresh, but bDragDir is false, so the reply is still appended and finishes the footer.
    m_updateTime = m_tableData.isEmpty() ? NewestTime : m_tableData.last().updateTime;
    m_commentId = m_tableData.isEmpty() ? QStringLiteral("0") : m_tableData.last().commentId;
    reqScheduleDiscuss();
}

bool ScheduleDiscussViewController::refreshTableFooterDataSourceIsLoading(QMXRefreshTableFooterView *)
{
    return m_discussTableView->bNDLoading;
}

void ScheduleDiscussViewController::scrollViewDidScroll(ui::ScrollView *scrollView)
{
    m_discussTableView->scrollViewDidScroll(scrollView);
}

void ScheduleDiscussViewController::scrollViewDidEndDragging(ui::ScrollView *scrollView, bool willDecelerate)
{
    m_discussTableView->scrollViewDidEndDragging(scrollView, willDecelerate);
}
