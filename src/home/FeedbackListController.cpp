/*
 * Shows feedback records as a paged table and keeps a measured height beside every record.
 * requestData shuts the m_requestIdle gate and notes in m_pullDown whether the reply replaces or
 * extends the rows; requestFinished and requestFailed open the gate again. A reply with records is
 * parsed, appended to m_items and m_heights in step and shown by reloading the table, whose
 * callbacks then read both lists by row number. The cell lays out its parts with the same
 * constants and measuring functions that rowHeight uses, so the two must change together.
 */
#include "home/FeedbackListController.h"

#include "account/ProfileTitleBar.h"
#include "core/CommonUtil.h"
#include "core/QMXUser.h"
#include "core/VeDateUtil.h"
#include "home/FeedbackJsonParser.h"
#include "net/NetWorkManage.h"
#include "net/QMXHttpError.h"
#include "platform/Fonts.h"
#include "platform/Palette.h"
#include "platform/TableViewCell.h"
#include "platform/View.h"
#include "platform/Window.h"
#include "toolkit/QMXHeadView.h"

#include <QLabel>
#include <QPainter>
#include <QPushButton>

#include <algorithm>
#include <cmath>

namespace {

constexpr QColor kListGrey(230, 230, 230);
constexpr QColor kReplyText(140, 85, 20);
constexpr QColor kRule(205, 205, 205);

QLabel *cellLabel(QWidget *parent, int size, const QColor &color, int tag)
{
    auto *label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(ui::systemFont(size));
    ui::setTextColor(label, color);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    ui::setTag(label, tag);
    return label;
}

// A 1-point rule, painted (a cell's style sheet would override a palette fill).
class Rule : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(rect(), kRule); }
};

QWidget *rule(QWidget *parent, int tag)
{
    auto *line = new Rule(parent);
    ui::setTag(line, tag);
    return line;
}

// A feedback row: avatar (100), name (101), content (102), time (103), reply (104) and the two
// rules (105, 106).
class FeedbackListCell : public ui::TableViewCell {
public:
    FeedbackListCell() : ui::TableViewCell(Style::Default, FeedbackListController::CellIdentifier)
    {
        setSelectionStyle(SelectionStyle::None);
        setBackgroundColor(kListGrey);
        QWidget *content = contentView();
        avatar = new QMXHeadView(QRect(10, 10, 40, 40), content);
        ui::setTag(avatar, FeedbackListController::AvatarTag);
        name = cellLabel(content, 15, ui::colors::textSubdued, FeedbackListController::NameTag);
        name->setGeometry(60, 10, 150, 20);
        time = cellLabel(content, 12, ui::colors::textSecondary, FeedbackListController::TimeTag);
        time->setAlignment(Qt::AlignRight | Qt::AlignTop);
        time->setGeometry(200, 12, 110, 18);
        // The 17 points here and the 16 of the reply label must match the sizes contentHeight and
        // replyHeight measure with, or a wrapped text is cut off or leaves a gap.
        text = cellLabel(content, 17, ui::colors::textPrimary, FeedbackListController::ContentTag);
        text->setWordWrap(true);
        reply = cellLabel(content, 16, kReplyText, FeedbackListController::ReplyTag);
        reply->setWordWrap(true);
        first = rule(content, FeedbackListController::FirstRuleTag);
        second = rule(content, FeedbackListController::SecondRuleTag);
    }

    // Writes one record into a cell that may have shown another before, so whatever depends on the
    // record is set again, down to hiding the reply parts when there is no reply. Positions are
    // worked out from top to bottom, because a longer content pushes the first rule, the reply and
    // the second rule down.
    void fill(const FeedbackListItem &item, bool signedIn)
    {
        const int w = ui::metrics::screenWidth;
        name->setText(item.name);
        time->setText(VeDateUtil::dateFormatter(item.createTime));
        avatar->showImageViewWithURL(item.headurl, signedIn, item.userId, true, item.userLevel);
        text->setText(item.content);
        const int contentH = std::max(FeedbackListController::contentHeight(item.content),
                                      FeedbackListController::kContentMinHeight);
        text->setGeometry(60, FeedbackListController::kContentTop, FeedbackListController::kContentWidth, contentH);
        const int firstY = FeedbackListController::kContentTop + contentH + 8;
        first->setGeometry(0, firstY, w, 1);
        const bool hasReply = item.hasReply();
        reply->setVisible(hasReply);
        second->setVisible(hasReply);
        if (hasReply) {
            reply->setText(item.officialReply);
            const int replyH = std::max(FeedbackListController::replyHeight(item.officialReply),
                                        FeedbackListController::kReplyMinHeight);
            reply->setGeometry(14, firstY + 1 + 9, FeedbackListController::kReplyWidth, replyH);
            // With the content at 38 and the reply at 21 the first rule is at 80, the reply at 90
            // and this rule at 118, which leaves 6 points below it in the row of 38 + 21 + 66 =
            // 125.
            second->setGeometry(0, firstY + 1 + 9 + replyH + 7, w, 1);
        }
    }

    QMXHeadView *avatar;
    QLabel *name, *time, *text, *reply;
    QWidget *first, *second;
};

int fittingHeight(const QString &text, int fontSize, int width)
{
    // Rounded up, so that a measured 40.2 gives 41 and the last line is not clipped by a fraction
    // of a point.
    return int(std::ceil(CommonUtil::getPerfectSizeByTextByWord(text, fontSize, width).height()));
}

} // namespace

FeedbackListController::FeedbackListController(QWidget *parent) : QMXBaseViewController(parent)
{
    resize(ui::metrics::screenWidth, ui::Window::mainScreenBounds().height());
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, kListGrey);
    setPalette(pal);
    const ProfileTitleBar bar =
        ProfileTitleBar::create(this, QStringLiteral("意见反馈"), QStringLiteral("写反馈"), QStringLiteral("addButton"));
    connect(bar.back, &QPushButton::clicked, this, [this] { backAction(); });
    connect(bar.right, &QPushButton::clicked, this, [this] { addAction(); });

    const int top = ui::metrics::titleBarHeight;
    m_tipLabel = new QLabel(EmptyTip, this);
    m_tipLabel->setObjectName(QStringLiteral("tipLabel"));
    m_tipLabel->setAlignment(Qt::AlignCenter);
    m_tipLabel->setFont(ui::systemFont(16));
    ui::setTextColor(m_tipLabel, ui::colors::textSecondary);
    m_tipLabel->setGeometry(0, top + 120, ui::metrics::screenWidth, 40);
    m_tipLabel->hide();

    m_listView = new QMXRefreshTableView(QRect(0, top, ui::metrics::screenWidth, height() - top),
                                         QMXRefreshTableView::HeaderAndFooter, this);
    m_listView->setObjectName(QStringLiteral("feedbackList"));
    // List and tip both start hidden, so neither an empty table nor the tip shows while the first
    // reply is awaited; showListOrTip then picks one of them.
    m_listView->setHidden(true);
    m_listView->bDragDir = true;
    m_listView->setRefreshTableViewDelegate(this);
    m_listView->setAutoFillBackground(true);
    QPalette listPal = m_listView->palette();
    listPal.setColor(QPalette::Window, kListGrey);
    m_listView->setPalette(listPal);
    m_listView->tableView()->setBackgroundColor(kListGrey);
    m_listView->tableView()->setSeparatorStyle(ui::TableView::SeparatorStyle::None);
    m_listView->setTableViewStyle(QMXRefreshTableView::StyleLightGrey);
    m_listView->tableView()->registerCellFactory(CellIdentifier, [] { return new FeedbackListCell; });
}

FeedbackListController::~FeedbackListController()
{
    // The list view is a child and is deleted by the QWidget destructor, after this class's
    // members are gone. Taking the table's pointers back here keeps it from asking for rows or
    // heights during that teardown.
    if (m_listView) {
        m_listView->tableView()->setDataSource(nullptr);
        m_listView->tableView()->setDelegate(nullptr);
    }
}

ui::TableView *FeedbackListController::tableView() const { return m_listView->tableView(); }

void FeedbackListController::viewDidLoad()
{
    QMXBaseViewController::viewDidLoad();
    setCanDragBack(true);
    requestData(QStringLiteral("0"));
}

void FeedbackListController::viewWillAppear(bool animated)
{
    QMXBaseViewController::viewWillAppear(animated);
    // The value itself does not matter, just that one is stored. Taking it out before the request
    // keeps a later appearance from loading the first page again.
    if (getValueFromModelDictionary(FeedbackDict, IsNeedRefresh).isValid()) {
        removeParamFromModelDictionary(FeedbackDict, IsNeedRefresh);
        m_listView->bDragDir = true;
        requestData(QStringLiteral("0"));
    }
}

int FeedbackListController::contentHeight(const QString &content) { return fittingHeight(content, 17, kContentWidth); }

int FeedbackListController::replyHeight(const QString &reply) { return fittingHeight(reply, 16, kReplyWidth); }

int FeedbackListController::rowHeight(const FeedbackListItem &item)
{
    const int contentH = contentHeight(item.content);
    // The 66 is made of the 34 above the content, 8 + 1 + 9 around the first rule, 7 + 1 for the
    // second rule and 6 below. A content of 60 with a reply of 40 gives 166.
    if (item.hasReply())
        return std::max(contentH, kContentMinHeight) + std::max(replyHeight(item.officialReply), kReplyMinHeight) + 66;
    // Both cases meet at 38, where 38 + 50 is 88 too, so the row grows without a jump: 30 gives
    // 88, 60 gives 110. The 50 is 34 above, 8 + 1 for the rule and 7 below.
    return contentH < kContentMinHeight ? 88 : contentH + 50;
}

// ---- requests ------------------------------------------------------------------------------

void FeedbackListController::requestData(const QString &time)
{
    if (!m_requestIdle)
        return;
    // Shut before the request is made: a callback that ran inside the call would open the gate,
    // and shutting it afterwards would leave it shut for good.
    m_requestIdle = false;
    // The callbacks are not told which request they answer, so the direction is kept here until
    // one of them runs.
    m_pullDown = time == QLatin1String("0");
    showProgressDefaultText();
    const QPointer<QMXHttpRequest> sent = NetWorkManage::shareSingleNetWork()->reqFindFeedBackList(
        this, time, &FeedbackListController::requestFinished, [this](const QMXHttpError &) { requestFailed(); });
    // A null result is handled as a failure, since otherwise the progress display would stay and
    // the closed gate would turn away later requests.
    if (!sent)
        requestFailed();
}

void FeedbackListController::requestFinished(const QVariant &reply)
{
    dismissProgress();
    m_requestIdle = true;
    const QList<FeedbackListItem> records = FeedbackJsonParser().parseFeedbackList(reply);
    // No records can mean the end of the list or a reply the parser could not read. Rows already
    // loaded stay in both cases, also after a pull-down, because the lists are cleared just when
    // there is something to replace them.
    if (!records.isEmpty()) {
        if (m_pullDown) {
            m_listView->headerViewFinish();
            m_items.clear();
            m_heights.clear();
        } else {
            m_listView->footerViewFinish();
        }
        for (const FeedbackListItem &item : records) {
            // The two lists grow and are cleared together, since row i of the table takes its
            // record from m_items and its height from m_heights.
            m_items.append(item);
            m_heights.append(rowHeight(item));
        }
        m_listView->reloadData();
    } else {
        m_listView->headerViewFinish();
        m_listView->footerViewNoData();
    }
    showListOrTip();
}

void FeedbackListController::requestFailed()
{
    dismissProgress();
    m_requestIdle = true;
    // The edges stop loading; the rows shown stay.
    if (m_pullDown)
        m_listView->headerViewFinish();
    else
        m_listView->footerViewFinish();
    showToast(FailedText);
}

void FeedbackListController::showListOrTip()
{
    const bool any = !m_items.isEmpty();
    m_listView->setHidden(!any);
    m_tipLabel->setHidden(any);
    if (any)
        m_listView->reloadData();
}

void FeedbackListController::backAction() { goBack(); }

void FeedbackListController::addAction() { pageToViewControllerForName(QStringLiteral("FeedbackAddController")); }

// ---- table ---------------------------------------------------------------------------------

ui::TableViewCell *FeedbackListController::cellForRowAtIndexPath(ui::TableView *tableView,
                                                                  const ui::IndexPath &indexPath)
{
    auto *cell = static_cast<FeedbackListCell *>(tableView->dequeueReusableCell(CellIdentifier, indexPath));
    // A row outside the list gets its cell unfilled instead of reading past the end of m_items.
    if (indexPath.row >= 0 && indexPath.row < m_items.size()) {
        const QMXUser *u = user();
        cell->fill(m_items.at(indexPath.row), u && !u->userId.isEmpty());
    }
    return cell;
}

qreal FeedbackListController::heightForRowAtIndexPath(ui::TableView *, const ui::IndexPath &indexPath)
{
    if (indexPath.row < 0 || indexPath.row >= m_heights.size())
        return 88;
    return m_heights.at(indexPath.row);
}

void FeedbackListController::didSelectRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath)
{
    tableView->deselectRowAtIndexPath(indexPath, true);
}

void FeedbackListController::refreshTableHeaderDidTriggerRefresh(QMXRefreshTableHeaderView *)
{
    if (!m_requestIdle) {
        m_listView->headerViewFinish(); // the running request answers; one at a time
        return;
    }
    m_listView->bDragDir = true;
    m_listView->bRDLoading = true;
    requestData(QStringLiteral("0"));
}

bool FeedbackListController::refreshTableHeaderDataSourceIsLoading(QMXRefreshTableHeaderView *)
{
    return m_listView->bRDLoading;
}

void FeedbackListController::refreshTableFooterDidTriggerRefresh(QMXRefreshTableFooterView *)
{
    // The test for rows has to stay, as the request below reads m_items.last(), which needs a
    // non-empty list.
    if (m_items.isEmpty() || !m_requestIdle) {
        m_listView->footerViewFinish();
        return;
    }
    m_listView->bDragDir = false;
    m_listView->bNDLoading = true;
    requestData(m_items.last().createTime.isEmpty() ? QStringLiteral("0") : m_items.last().createTime);
}

bool FeedbackListController::refreshTableFooterDataSourceIsLoading(QMXRefreshTableFooterView *)
{
    return m_listView->bNDLoading;
}

void FeedbackListController::scrollViewDidScroll(ui::ScrollView *scrollView)
{
    m_listView->scrollViewDidScroll(scrollView);
}

void FeedbackListController::scrollViewDidEndDragging(ui::ScrollView *scrollView, bool willDecelerate)
{
    m_listView->scrollViewDidEndDragging(scrollView, willDecelerate);
}
