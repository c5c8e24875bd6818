/*
 * Shows one player's records in a table that grows page by page, withdraws waiting orders and
 * builds the texts for sharing. The entry data is read once at load; the first appearance then
 * sends the first request, and later footer pulls go through the same sendHttpForNoTime. Replies
 * append to m_recordsArray, whose last createTime is the next cursor, while m_loadTime holds the
 * cursor last sent. A failed load or a successful cancel sets m_loadTime back to "1", so that a
 * cursor already used can be sent again. Network and timer callbacks hold a QPointer, so one that
 * arrives after the screen is destroyed does nothing.
 */
#include "investor/OperationalRecordsViewController.h"

#include "arena/GameClock.h"
#include "core/CommonUtil.h"
#include "core/QMXUser.h"
#include "core/VeDateUtil.h"
#include "investor/InvestorFundPage.h"
#include "investor/InvestorGameParams.h"
#include "investor/InvestorMessageTarget.h"
#include "investor/InvestorPalette.h"
#include "market/KeyboardDB.h"
#include "net/ComponentsNetWorkManage.h"
#include "platform/Fonts.h"
#include "platform/TableViewCell.h"
#include "platform/View.h"
#include "platform/Window.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>

#include <algorithm>

namespace {

const QString kRecordCellId = QStringLiteral("OperationalRecordsCell");
// The state label has two places. While the cancel key shows, the label ends at x 227 (176 + 51),
// 8 short of the key at 235; without the key it takes the wide frame, whose right edge 305 (113 +
// 192) is also the key's.
const QRect kWaitingTipFrame(176, 85, 51, 21);
const QRect kTipFrame(113, 85, 192, 21);

// A record's row: time (1), what was done (2), its state (3) and the cancel key (4).
class OperationalRecordsCell : public ui::TableViewCell {
public:
    // Builds the fixed views once; cellForRowAtIndexPath finds them again by their tags 1 to 4, so
    // a tag changed here must change there too.
    explicit OperationalRecordsCell(OperationalRecordsViewController *owner) : ui::TableViewCell(Style::Default, kRecordCellId)
    {
        setSelectionStyle(SelectionStyle::None);
        QWidget *c = contentView();
        InvestorFundPage::taggedLabel(c, 1, QRect(15, 8, 290, 20), 13, investor::colors::rowCaption);
        QLabel *msg = InvestorFundPage::taggedLabel(c, 2, QRect(15, 30, 290, 52), 14, investor::colors::rowTitle,
                                                    Qt::AlignLeft | Qt::AlignTop);
        msg->setWordWrap(true);
        InvestorFundPage::taggedLabel(c, 3, kTipFrame, 14, investor::colors::recordOther, Qt::AlignRight | Qt::AlignVCenter);
        auto *cancel = new QPushButton(QStringLiteral("撤单"), c);
        cancel->setObjectName(QStringLiteral("tag4"));
        ui::setTag(cancel, OperationalRecordsViewController::CancelTag);
        cancel->setGeometry(235, 81, 70, 25);
        cancel->setFont(ui::systemFont(14));
        cancel->setCursor(Qt::PointingHandCursor);
        cancel->setStyleSheet(QStringLiteral("QPushButton{color:white;background:%1;border:none;border-radius:4px;}"
                                             "QPushButton:pressed{background:%2;}"
                                             "QPushButton:disabled{background:%3;}")
                                  .arg(ui::colors::css(investor::colors::tabOn), ui::colors::css(investor::colors::buttonPressed),
                                       ui::colors::css(investor::colors::flat)));
        // Wired once, when the cell is made: a reused cell keeps its one connection.
        QObject::connect(cancel, &QPushButton::clicked, owner, [owner, cancel] { owner->cancelAction(cancel); });
        // The rule fills the bottom 6 of the row: with RowHeight 112 it runs from 106 to 112, and
        // the cancel key ends exactly at 106 (81 + 25).
        InvestorShareScreen::addRowRule(c, QRect(0, OperationalRecordsViewController::RowHeight - 6, 320, 6));
    }
};

} // namespace

OperationalRecordsViewController::OperationalRecordsViewController(QWidget *parent) : InvestorShareScreen(parent) {}

OperationalRecordsViewController::~OperationalRecordsViewController()
{
    // Null when viewDidLoad never ran. Otherwise the list must stop calling a delegate whose
    // overrides are gone once this destructor ends.
    if (m_refreshTableView)
        m_refreshTableView->setRefreshTableViewDelegate(nullptr);
    // Repeats what goBack does, for a screen that is freed without going back.
    forgetPlayer();
}

// Clears the two shared page entries that stay in place while the screen is open; the stock code
// is not among them because readEntry removes it as soon as it is read.
void OperationalRecordsViewController::forgetPlayer()
{
    investorgame::remove(investorgame::UserName);
    investorgame::remove(investorgame::FUserId);
}

// Gives an empty string when there is no user object, so callers can compare ids without a null
// check.
QString OperationalRecordsViewController::ownUserId() const
{
    const QMXUser *u = user();
    return u ? u->userId : QString();
}

void OperationalRecordsViewController::readEntry()
{
    // A message target wins over the page dictionary and is never narrowed to a stock, hence the
    // cleared code.
    if (const auto target = InvestorMessageTarget::take(this)) {
        m_fullcode.clear();
        m_name = target->name;
        m_userId = target->userId;
        return;
    }
    m_fullcode = investorgame::text(investorgame::Fullcode);
    // The stock code serves one entry only; left in place, it would still be there for the next
    // reader of the dictionary.
    investorgame::remove(investorgame::Fullcode);
    m_userId = investorgame::text(investorgame::FUserId);
    m_name = investorgame::text(investorgame::UserName);
}

void OperationalRecordsViewController::viewDidLoad()
{
    QMXBaseViewController::viewDidLoad();
    // A second call must not build the chrome and the list again or read the entry anew, since the
    // stock code has already been removed by then.
    if (m_isShow)
        return;
    m_isShow = true;
    buildChrome(QStringLiteral("操作记录"));
    // The first cursor is empty, so any non-empty start value gets the first request past the
    // equality check in sendHttpForNoTime.
    m_loadTime = QStringLiteral("1");
    m_refreshTableView = makeFooterList(
        this, QRect(0, ui::metrics::titleBarHeight, ui::metrics::screenWidth, ui::Window::mainScreenBounds().height() - ui::metrics::titleBarHeight),
        this);
    readEntry();
    enableSharing();
}

void OperationalRecordsViewController::viewDidAppear(bool animated)
{
    QMXBaseViewController::viewDidAppear(animated);
    // Coming back to a screen that already has rows loads nothing, so the rows and the paging
    // position stay as they were.
    if (m_recordsArray.isEmpty())
        sendHttpForNoTime();
}

void OperationalRecordsViewController::goBack()
{
    forgetPlayer();
    QMXBaseViewController::goBack();
}

// Sends the next page request. For example, the first call has cursor "" against "1" and sends; if
// the last row then has time T, the next call compares T with "" and sends T. If that page comes
// back empty, the cursor is still T, and the call after it stops at the check.
void OperationalRecordsViewController::sendHttpForNoTime()
{
    const QString cursor = m_recordsArray.isEmpty() ? QString() : m_recordsArray.last()->createTime;
    if (cursor == m_loadTime) {
        // The cursor has not moved since the last page: nothing older is there to ask for.
        m_refreshTableView->footerViewNoData();
        dismissProgress();
        showToast(LastPageToast);
        return;
    }
    showProgressDefaultText();
    // Stored before the reply arrives, so a second pull during a pending request finds the same
    // cursor and does not fetch the same page twice.
    m_loadTime = cursor;
    QPointer<OperationalRecordsViewController> self(this);
    ComponentsNetWorkManage::shareSingleNetWork()->viewOppRecord(
        this, m_userId, m_fullcode, cursor, [self](const QVariant &r) { if (self) self->viewOppRecordHttpFinish(r); },
        [self](const QMXHttpError &) { if (self) self->httpFalid(); });
}

void OperationalRecordsViewController::viewOppRecordHttpFinish(const QVariant &reply)
{
    dismissProgress();
    const QVariant list = reply.toMap().value(QStringLiteral("orList"));
    // A reply without a list adds no rows and shows no toast; entries that are not maps are
    // skipped.
    if (list.typeId() == QMetaType::QVariantList) {
        const QVariantList items = list.toList();
        for (const QVariant &v : items) {
            if (v.typeId() == QMetaType::QVariantMap)
                m_recordsArray << m_operationalRecordParser.parser(v.toMap());
        }
        // An empty page means the end was reached. The test looks at the entries received, not at
        // the rows parsed from them.
        if (items.isEmpty())
            showToast(LastPageToast);
    }
    m_refreshTableView->footerViewNoData();
    m_refreshTableView->reloadData();
}

// Without the reset, a retry would meet its own stored cursor and end with the last-page toast
// instead of a request.
void OperationalRecordsViewController::httpFalid()
{
    // The same cursor is asked for again by the next load.
    m_loadTime = QStringLiteral("1");
    m_refreshTableView->footerViewNoData();
    httpBaseFalid();
}

void OperationalRecordsViewController::refreshTableFooterDidTriggerRefresh(QMXRefreshTableFooterView *footer)
{
    // Raised before the delay, so the footer's loading query below already answers true while the
    // request waits for the timer.
    m_refreshTableView->bNDLoading = true;
    m_refreshTableView->bDragDir = false;
    if (footer)
        footer->setPageNum(footer->pageNum() + 1);
    QPointer<OperationalRecordsViewController> self(this);
    GameClock::shared().singleShot(0.1, [self] {
        if (self)
            self->sendHttpForNoTime();
    });
}

bool OperationalRecordsViewController::refreshTableFooterDataSourceIsLoading(QMXRefreshTableFooterView *)
{
    return m_refreshTableView->bNDLoading;
}

void OperationalRecordsViewController::cancelAction(QWidget *sender)
{
    // Only the player's own orders can be withdrawn.
    if (m_userId != ownUserId())
        return;
    auto *cell = qobject_cast<ui::TableViewCell *>(CommonUtil::getTableViewCellWithContainView(sender));
    if (!cell)
        return;
    // The row is looked up at the moment of the tap, because a reused cell may stand for another
    // record than the one it was made for.
    const ui::IndexPath path = m_refreshTableView->tableView()->indexPathForCell(cell);
    if (path.row < 0 || path.row >= m_recordsArray.size())
        return;
    const OperationalRecord &r = *m_recordsArray.at(path.row);
    showProgressDefaultText();
    QPointer<OperationalRecordsViewController> self(this);
    ComponentsNetWorkManage::shareSingleNetWork()->undoPendOrder(
        this, ownUserId(), r.createTime, QString::number(r.recordId), QString::number(r.orderId),
        [self](const QVariant &reply) { if (self) self->cancelFinish(reply); },
        [self](const QMXHttpError &) { if (self) self->httpBaseFalid(); });
}

void OperationalRecordsViewController::cancelFinish(const QVariant &reply)
{
    showToastCenter(QMXBaseParserJson::stringParser(reply, QStringLiteral("message")));
    // On refusal the rows and the cursor stay untouched. On success the progress display is left
    // up, since the reload goes on using it.
    if (!QMXBaseParserJson::boolParser(reply.toMap(), QStringLiteral("success"))) {
        dismissProgress();
        return;
    }
    m_recordsArray.clear();
    m_refreshTableView->reloadData();
    // Needed for the reload: after a cancel on the first page m_loadTime is "", which equals the
    // cursor of the emptied list, and sendHttpForNoTime would send nothing.
    m_loadTime = QStringLiteral("1");
    sendHttpForNoTime();
}

// Friend texts need just the name, so they come before the check for records. For the player's own
// list, an empty one explains itself with a toast, while no stock record or a failed lookup
// returns nothing silently.
std::optional<OperationalRecordsViewController::ShareTexts> OperationalRecordsViewController::shareTexts()
{
    if (investorgame::text(investorgame::FUserId) != ownUserId())
        return ShareTexts{FriendShortShareText.arg(m_name, m_name), FriendLongShareText.arg(m_name, m_name)};
    if (m_recordsArray.isEmpty()) {
        showToastCenter(NoRecordsToast);
        return std::nullopt;
    }
    // The first record that names a stock (a fund's record has no code or only digits).
    const auto stock = std::find_if(m_recordsArray.cbegin(), m_recordsArray.cend(), [](const auto &r) {
        // The pattern also matches an empty code. For example, "" and "160105" are passed over,
        // while "sh600000" is taken.
        return !CommonUtil::isMatched(r->fullcode, QStringLiteral("^[0-9]*$"));
    });
    if (stock == m_recordsArray.cend())
        return std::nullopt;
    KeyboardDB *db = KeyboardDB::createDateBase();
    const auto info = db ? db->queryStockWithInfo((*stock)->fullcode, 0) : std::nullopt;
    if (!info)
        return std::nullopt;
    return ShareTexts{OwnShortShareText.arg(info->jc), OwnLongShareText.arg(info->jc)};
}

void OperationalRecordsViewController::WBShareBtnMenuOnClick(int row)
{
    // Checked first, so a row outside 0 to 4 cannot raise the toast that shareTexts may show.
    if (row < 0 || row > 4)
        return;
    if (const auto texts = shareTexts())
        share(row, texts->shortText, texts->longText);
}

int OperationalRecordsViewController::numberOfRowsInSection(ui::TableView *, int)
{
    return int(m_recordsArray.size());
}

qreal OperationalRecordsViewController::heightForRowAtIndexPath(ui::TableView *, const ui::IndexPath &)
{
    return RowHeight;
}

ui::TableViewCell *OperationalRecordsViewController::cellForRowAtIndexPath(ui::TableView *tableView,
                                                                          const ui::IndexPath &indexPath)
{
    ui::TableViewCell *cell = tableView->dequeueReusableCell(kRecordCellId);
    if (!cell)
        cell = new OperationalRecordsCell(this);
    // A row beyond the records gets the cell as it is, which may still carry the content of its
    // former row.
    if (indexPath.row < 0 || indexPath.row >= m_recordsArray.size())
        return cell;
    const OperationalRecord &r = *m_recordsArray.at(indexPath.row);
    QWidget *c = cell->contentView();
    qobject_cast<QLabel *>(ui::viewWithTag(c, 1))->setText(VeDateUtil::dateFormatterToYYYYMMDDHHMM(r.createTime));
    qobject_cast<QLabel *>(ui::viewWithTag(c, 2))->setText(r.msg);
    auto *tip = qobject_cast<QLabel *>(ui::viewWithTag(c, 3));
    tip->setText(r.tip);
    QWidget *cancel = ui::viewWithTag(c, CancelTag);
    // Both branches set colour, frame and key visibility, because a reused cell keeps those of its
    // last record. State 0 is waiting, 1 done and -1 cancelled; other values get the neutral
    // colour.
    if (r.opp == 0) {
        ui::setTextColor(tip, investor::colors::recordWaiting);
        tip->setGeometry(kWaitingTipFrame);
        cancel->setVisible(true);
        // Uses the same ownership test as cancelAction, so the key looks enabled exactly when a
        // tap would pass that test.
        cancel->setEnabled(m_userId == ownUserId());
    } else {
        ui::setTextColor(tip, r.opp == 1    ? investor::colors::recordDone
                              : r.opp == -1 ? investor::colors::recordCancelled
                                            : investor::colors::recordOther);
        tip->setGeometry(kTipFrame);
        cancel->setVisible(false);
    }
    return cell;
}
