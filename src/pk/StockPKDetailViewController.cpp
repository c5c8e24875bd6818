/*
 * Runs one contest's page: viewDidLoad builds the table and the input bar, takeContest finds out
 * which contest to show, and the reply to requestData reaches the table through detailFinished.
 * Section 0 holds the contest's elements, mapped from row to element by rowElements, and section 1
 * holds the reviews with heights measured in advance. An accepted challenge loads the contest
 * again, and a posted review loads the first review page again. The methods that send a request
 * raise m_requests and the code that ends the request lowers it, which is what isLoading reads.
 */
#include "pk/StockPKDetailViewController.h"

#include "pk/PkPalette.h"
#include "pk/PkScreenChrome.h"
#include "pk/StockPKIndexViewController.h"
#include "pk/StockPKJsonParser.h"
#include "pk/StockPKReviewCell.h"

#include "core/CommonUtil.h"
#include "core/QMXBaseParserJson.h"
#include "core/QMXCache.h"
#include "core/QMXUser.h"
#include "core/UIImageSize.h"
#include "share/ShareToWeiboOrWeixin.h"
#include "core/Session.h"
#include "market/StockInformation.h"
#include "net/ComponentsNetWorkManage.h"
#include "platform/Palette.h"
#include "text/HPGrowingTextView.h"
#include "text/SendMsgAndFaceView.h"

#include <QJsonDocument>
#include <QLabel>
#include <QPushButton>

namespace {

// Names both the notice's model and the key inside it that holds the JSON text.
const QString kMsgParams = QStringLiteral("msg_params");
constexpr int kBannerHeight = 90;
const QColor kLevelZeroGround(239, 230, 210);
const QColor kRowGround(252, 245, 229);
const QColor kTableGround(228, 228, 228);

} // namespace

// Maps table rows to elements, so folding changes only this list and never m_itemArray. With six
// elements of an ended contest the unfolded rows are 0, 1, 2, -1, 3, 4, 5 and the folded ones 0,
// 1, 2, -1, 4, 5.
QList<int> StockPKDetailViewController::rowElements(int status, int count, bool folded)
{
    QList<int> rows;
    if (status != 2 || count < kFoldFrom) {
        for (int i = 0; i < count; ++i)
            rows << i;
        return rows;
    }
    rows << 0 << 1 << 2 << -1;
    if (folded)
        rows << count - 2 << count - 1;
    else
        for (int i = 3; i < count; ++i)
            rows << i;
    return rows;
}

// The element counts from zero: with six elements, 0 gives "first", 1 to 3 give "NO.2" to "NO.4"
// and 4 gives "loser".
QString StockPKDetailViewController::placeOf(int element, int count)
{
    // The winner's medal wins over the loser's mark when one player is alone.
    if (element == 0)
        return QStringLiteral("first");
    if (element == count - 2)
        return QStringLiteral("loser");
    return QStringLiteral("NO.%1").arg(element + 1);
}

QString StockPKDetailViewController::stockNameOf(const QString &sdesc, const QString &fullcode)
{
    const QString digits = CommonUtil::getDMFromFullcode(fullcode);
    // indexOf finds an empty string at 0, which would cut the name to nothing, so a code without
    // digits counts as not found and the whole text is returned. For the digits "600000" the text
    // "Name600000" gives "Name".
    const qsizetype at = digits.isEmpty() ? -1 : sdesc.indexOf(digits);
    return at < 0 ? sdesc : sdesc.left(at);
}

StockPKDetailViewController::StockPKDetailViewController(QWidget *parent) : QMXBaseViewController(parent)
{
    const StockArticleTitleBar bar = pkchrome::setUp(this, QStringLiteral("股票PK"));
    connect(bar.back, &QPushButton::clicked, this, [this] { goBack(); });
    m_shareBtn = bar.addShareButton();
    m_shareBtn->setType(2);
    m_shareBtn->setWbsbDelegate(this);
}

// Takes this screen out of the delegates first, because child widgets are destroyed later, in the
// base class destructors, when calls into this class would no longer be valid.
StockPKDetailViewController::~StockPKDetailViewController()
{
    if (m_keyboard)
        m_keyboard->setDelegate(nullptr);
    if (m_shareBtn)
        m_shareBtn->setWbsbDelegate(nullptr);
    if (m_pkTableView)
        m_pkTableView->setRefreshTableViewDelegate(nullptr);
    // The share composer's model goes with the screen, not when a step of the share (the picture
    // editor, the composer) opens over it and still has to read it.
    removeModelDictionaryFromParamDictionary(QStringLiteral("SinaShareDict"));
}

ui::TableView *StockPKDetailViewController::tableView() const
{
    return m_pkTableView ? m_pkTableView->tableView() : nullptr;
}

void StockPKDetailViewController::viewDidLoad()
{
    QMXBaseViewController::viewDidLoad();
    const int top = ui::metrics::titleBarHeight;
    m_pkTableView = new QMXRefreshTableView(QRect(0, top, ui::metrics::screenWidth, height() - 20 - 48 - 44),
                                            QMXRefreshTableView::FooterOnly, this);
    m_pkTableView->setObjectName(QStringLiteral("pkTableView"));
    ui::TableView *table = m_pkTableView->tableView();
    table->setBackgroundColor(kTableGround);
    table->setSeparatorStyle(ui::TableView::SeparatorStyle::None);
    // The detail reply brings the first reviews itself, so the count starts at page 1 and the
    // footer's first load asks for page 2.
    m_pkTableView->setPageCount(1);
    m_pkTableView->setRefreshTableViewDelegate(this);
    m_banner = new QLabel;
    m_banner->setObjectName(QStringLiteral("bannerImageView"));
    m_banner->resize(ui::metrics::screenWidth, kBannerHeight);
    table->setTableHeaderView(m_banner);
    m_pkTableView->show();
    m_pkTableView->setBBGTouch(true);
    m_bottomView = new SendMsgAndFaceView(QRect(0, height() - kInputHeight, ui::metrics::screenWidth, kInputHeight), this);
    m_bottomView->setObjectName(QStringLiteral("bottomView"));
    SendMsgAndFaceViewDelegate input;
    input.btnSendMsgOnClick = [this](QAbstractButton *, const QString &text, bool isVoice, quint64 length) {
        btnSendMsgOnClick(text, isVoice, length);
    };
    m_bottomView->setDelegate(std::move(input));
    m_bottomView->raise();
    // Has to run before the check below and before requestData, which read the status and the ids
    // it sets.
    takeContest();
    if (!stockpk::isKnownStatus(m_currentStatus) || m_kartellId.isEmpty()) {
        // Nothing to ask for: an empty page without a banner.
        m_banner->resize(ui::metrics::screenWidth, 0);
        table->setTableHeaderView(m_banner);
        return;
    }
    pkchrome::setPicture(m_banner, stockpk::statusInfo(m_currentStatus).banner);
    requestData();
}

// Takes the contest from the list's item if there is one and from the notice otherwise. With
// neither, the fields keep their defaults, status -1 and an empty id, and viewDidLoad then asks
// for nothing.
void StockPKDetailViewController::takeContest()
{
    const QVariant fromList = getValueFromModelDictionary(stockpk::Dict, stockpk::IndexItemKey);
    if (fromList.canConvert<StockPKIndexItem>()) {
        const StockPKIndexItem item = fromList.value<StockPKIndexItem>();
        m_currentStatus = item.status;
        m_kartellId = item.kartellId;
        if (item.status == 1)
            m_beginTime = item.times;
        removeModelDictionaryFromParamDictionary(stockpk::Dict);
        m_myUserId = Session::current().userId();
        return;
    }
    const QString json = getValueFromModelDictionary(kMsgParams, kMsgParams).toString();
    const QVariant status = getValueFromModelDictionary(kMsgParams, QStringLiteral("status"));
    if (json.isEmpty() || !status.isValid())
        return;
    removeModelDictionaryFromParamDictionary(kMsgParams);
    m_myUserId = Session::current().userId();
    bool ok = false;
    const int s = status.toString().toInt(&ok);
    // A status that is not a number becomes -1 and not the 0 that toInt returns on failure,
    // because 0 is the challenge state.
    m_currentStatus = ok ? s : -1;
    const QVariantMap params = QJsonDocument::fromJson(json.toUtf8()).toVariant().toMap();
    const QVariant id = params.value(QStringLiteral("kartellId"));
    bool numeric = false;
    // The number is written back as text, so "007" becomes "7", while "abc", "0" and "-5" leave
    // the id empty.
    const qint64 number = id.toString().toLongLong(&numeric);
    // Only a number names a contest.
    m_kartellId = numeric && number > 0 ? QString::number(number) : QString();
    if (m_currentStatus == 1)
        m_beginTime = QMXBaseParserJson::stringParser(params, QStringLiteral("times"));
}

// Also run after an accepted challenge, to load the contest again. The status picks the request's
// method through statusInfo, so it has to be set before this call.
void StockPKDetailViewController::requestData()
{
    showProgressDefaultText();
    ++m_requests;
    const QPointer<QMXHttpRequest> sent = ComponentsNetWorkManage::shareSingleNetWork()->reqStockPKDetail(
        this, stockpk::statusInfo(m_currentStatus).detailMethod, m_myUserId, m_kartellId, QVariant(false),
        [this](const QVariant &reply) { detailFinished(reply); }, [this](const QMXHttpError &) { failed(); });
    if (!sent)
        failed();
}

void StockPKDetailViewController::detailFinished(const QVariant &reply)
{
    // Held at 0 because this method is public and may be given a reply for which no request was
    // counted.
    m_requests = std::max(0, m_requests - 1);
    dismissProgress();
    StockPKJsonParser parser;
    m_itemArray = parser.parseDetailRows(reply, m_currentStatus);
    m_reviewList.clear();
    m_reviewHeights.clear();
    for (const QVariant &review : parser.parseDetailList(reply, m_currentStatus).value(StockPKJsonParser::ReviewsKey).toList()) {
        m_reviewList << review.value<StockPKDetailItem>();
        // One height per review at the same index; heightForRowAtIndexPath reads only the heights,
        // so the two lists must be changed together.
        m_reviewHeights << StockPKReviewCell::rowHeight(m_reviewList.last());
    }
    m_pkTableView->setPageCount(1);
    // More than 5 is the same limit as kFoldFrom: a list that can fold starts folded, and
    // foldOrExpandCell acts on exactly these lists. Change both together.
    m_isContract = m_currentStatus == 2 && m_itemArray.size() > 5;
    m_pkTableView->reloadData();
}

void StockPKDetailViewController::failed()
{
    --m_requests;
    dismissProgress();
    showToastCenter(NetworkFailedToast);
}

// Gives -1 for the fold row and -2 for a row outside the list, so a negative result is not an
// index into m_itemArray.
int StockPKDetailViewController::elementAt(int row) const
{
    const QList<int> rows = rowElements(m_currentStatus, int(m_itemArray.size()), m_isContract);
    return row >= 0 && row < rows.size() ? rows.at(row) : -2;
}

int StockPKDetailViewController::numberOfRowsInSection(ui::TableView *, int section)
{
    if (section == 1)
        return int(m_reviewList.size());
    return int(rowElements(m_currentStatus, int(m_itemArray.size()), m_isContract).size());
}

ui::TableViewCell *StockPKDetailViewController::cellForRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath)
{
    if (indexPath.section == 1) {
        const StockPKDetailItem &review = m_reviewList.value(indexPath.row);
        const QString id = review.isVoice() ? StockPKReviewCell::VoiceIdentifier : StockPKReviewCell::TextIdentifier;
        auto *cell = static_cast<StockPKReviewCell *>(tableView->dequeueReusableCell(id));
        if (!cell)
            cell = new StockPKReviewCell(review.isVoice());
        cell->setBackgroundColor(kTableGround);
        cell->fill(review);
        return cell;
    }
    const int element = elementAt(indexPath.row);
    StockPKDetailCell::Kind kind = StockPKDetailCell::Kind::Spread;
    // An element whose level has no kind in this status gets a blank cell, and
    // heightForRowAtIndexPath gives the same row the height 0.
    if (element >= 0 && !StockPKDetailCell::kindOf(m_currentStatus, m_itemArray.at(element).level, &kind))
        return new ui::TableViewCell;
    auto *cell = static_cast<StockPKDetailCell *>(tableView->dequeueReusableCell(StockPKDetailCell::identifier(kind)));
    if (!cell) {
        cell = new StockPKDetailCell(kind);
        // Connected only when the cell is created: a reused cell keeps its connection, and
        // connecting again would run acceptWarPressed twice for one press.
        if (cell->acceptButton())
            connect(cell->acceptButton(), &QPushButton::clicked, this, [this] { acceptWarPressed(); });
    }
    if (element == -1) {
        cell->setFolded(m_isContract);
        cell->setBackgroundColor(kRowGround);
        return cell;
    }
    const StockPKDetailItem &item = m_itemArray.at(element);
    cell->setBackgroundColor(item.level == 0 ? kLevelZeroGround : kRowGround);
    cell->fill(item, m_beginTime, kind == StockPKDetailCell::Kind::ResultRank ? placeOf(element, int(m_itemArray.size())) : QString());
    return cell;
}

// Has to choose the kind by the same rules as cellForRowAtIndexPath, or a cell would get a row of
// the wrong height. The fold row has the height of the Spread kind.
qreal StockPKDetailViewController::heightForRowAtIndexPath(ui::TableView *, const ui::IndexPath &indexPath)
{
    if (indexPath.section == 1)
        return m_reviewHeights.value(indexPath.row, StockPKReviewCell::kMinHeight);
    const int element = elementAt(indexPath.row);
    if (element == -1)
        return StockPKDetailCell::height(StockPKDetailCell::Kind::Spread);
    StockPKDetailCell::Kind kind;
    if (element < 0 || !StockPKDetailCell::kindOf(m_currentStatus, m_itemArray.at(element).level, &kind))
        return 0;
    return StockPKDetailCell::height(kind);
}

void StockPKDetailViewController::didSelectRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath)
{
    tableView->deselectRowAtIndexPath(indexPath, true);
    m_bottomView->hideFaceViewAndKeyboard();
    if (indexPath.section != 0)
        return;
    const int element = elementAt(indexPath.row);
    if (element == -1) {
        foldOrExpandCell();
        return;
    }
    if (element < 0)
        return;
    const StockPKDetailItem &item = m_itemArray.at(element);
    if (item.fullcode.isEmpty())
        return;
    putValueToParamDictionary(QuotationStock, item.fullcode, QStringLiteral("fullcode"));
    putValueToParamDictionary(QuotationStock, stockNameOf(item.sdesc, item.fullcode), QStringLiteral("stockName"));
    pageToViewControllerForName(QStringLiteral("StockViewController"));
    m_bottomView->hideFaceViewAndKeyboard();
}

void StockPKDetailViewController::foldOrExpandCell()
{
    const int count = int(m_itemArray.size());
    if (m_currentStatus != 2 || count < kFoldFrom)
        return;
    // The flag turns before the table is told, because numberOfRowsInSection and elementAt read it
    // and must already answer for the new state when rows are inserted or deleted.
    m_isContract = !m_isContract;
    // The rows after the fold row from the fourth element to the last player's.
    QList<ui::IndexPath> paths;
    // When unfolded, a row after the fold row shows the element one below its number, so these
    // rows are the elements the folded list leaves out. With eight elements they are rows 4 to 6,
    // elements 3 to 5, and the table goes between 9 rows and 6.
    for (int row = 4; row <= count - 2; ++row)
        paths << ui::IndexPath(0, row);
    if (m_isContract)
        m_pkTableView->tableView()->deleteRows(paths, ui::TableView::RowAnimation::Fade);
    else
        m_pkTableView->tableView()->insertRows(paths, ui::TableView::RowAnimation::Fade);
    // The fold row is row 3 in both states, so its cell is updated in place; the cast gives null
    // when the table has no such cell there.
    if (auto *fold = qobject_cast<StockPKDetailCell *>(m_pkTableView->tableView()->cellForRowAtIndexPath(ui::IndexPath(0, 3))))
        fold->setFolded(m_isContract, true);
}

void StockPKDetailViewController::acceptWarPressed()
{
    if (!m_keyboard) {
        m_keyboard = StockKeyboard::createStockKeyboard();
        m_keyboard->setDelegate(this);
        m_keyboard->setIsClickOkDimiss(true);
    }
    m_keyboard->showKeyboard();
}

void StockPKDetailViewController::keyboardSelectStock(const StockInformation &info, int)
{
    if (info.fdm.isEmpty())
        return;
    showProgressDefaultText();
    ++m_requests;
    const QPointer<QMXHttpRequest> sent = ComponentsNetWorkManage::shareSingleNetWork()->reqStockPKAcceptWar(
        this, m_myUserId, m_kartellId, info.fdm, stockpk::groupId(),
        [this](const QVariant &reply) {
            --m_requests;
            if (QMXBaseParserJson::boolParser(reply, QStringLiteral("success"))) {
                // Closed before requestData, which opens the progress display again for its own
                // request; the other order would hide it.
                dismissProgress();
                requestData();
            } else {
                dismissProgress();
                showToastCenter(QStringLiteral("应战失败!"));
            }
        },
        [this](const QMXHttpError &) { failed(); });
    if (!sent)
        failed();
}

void StockPKDetailViewController::viewWillDisappear(bool animated)
{
    QMXBaseViewController::viewWillDisappear(animated);
    m_bottomView->removeKeyboardObserver();
}

// ---- reviews ----

void StockPKDetailViewController::loadMoreReviews()
{
    if (!stockpk::isKnownStatus(m_currentStatus) || m_kartellId.isEmpty()) {
        m_pkTableView->footerViewNoData();
        return;
    }
    // The count is raised before the reply arrives and taken back if the page brings nothing. With
    // three pages loaded this asks for page 4, and an empty or failed answer sets the count to 3
    // again, so the next load asks for page 4 once more.
    const qint64 page = m_pkTableView->pageCount() + 1;
    m_pkTableView->setPageCount(page);
    ++m_requests;
    // The callbacks hold the page by value, so they judge and undo the page this request asked
    // for, whatever the count is by then.
    const QPointer<QMXHttpRequest> sent = ComponentsNetWorkManage::shareSingleNetWork()->reqStockPKGetReviewList(
        this, m_myUserId, m_kartellId, QVariant(qint64(page)), QVariant(false),
        [this, page](const QVariant &reply) { reviewsFinished(page, reply); },
        [this, page](const QMXHttpError &) { reviewsFailed(page); });
    if (!sent)
        reviewsFailed(page);
}

void StockPKDetailViewController::reviewsFinished(qint64 page, const QVariant &reply)
{
    --m_requests;
    m_pkTableView->bNDLoading = false;
    const QList<StockPKDetailItem> reviews = StockPKJsonParser().parseReviewList(reply);
    if (reviews.isEmpty()) {
        // An empty first page only means that there are no reviews, so the last-record toast and
        // the step back are kept for later pages.
        if (page > 1) {
            showLastRecordTextToast();
            m_pkTableView->setPageCount(page - 1);
        }
        m_pkTableView->footerViewNoData();
        return;
    }
    if (page == 1) {
        m_reviewList.clear();
        m_reviewHeights.clear();
    }
    for (const StockPKDetailItem &r : reviews) {
        m_reviewList << r;
        m_reviewHeights << StockPKReviewCell::rowHeight(r);
    }
    m_pkTableView->footerViewFinish();
    m_pkTableView->reloadData();
}

void StockPKDetailViewController::reviewsFailed(qint64 page)
{
    --m_requests;
    // Cleared on failure as well as on success, or the footer would go on being told that a load
    // is running. The reviews already loaded stay.
    m_pkTableView->bNDLoading = false;
    m_pkTableView->footerViewNoData();
    if (page > 1)
        m_pkTableView->setPageCount(page - 1);
    showToastCenter(NetworkFailedToast);
}

void StockPKDetailViewController::refreshTableFooterDidTriggerRefresh(QMXRefreshTableFooterView *)
{
    // refreshTableFooterDataSourceIsLoading reports this flag, so it is set before the request
    // goes out.
    m_pkTableView->bNDLoading = true;
    m_pkTableView->bDragDir = false;
    loadMoreReviews();
}

bool StockPKDetailViewController::refreshTableFooterDataSourceIsLoading(QMXRefreshTableFooterView *)
{
    return m_pkTableView->bNDLoading;
}

void StockPKDetailViewController::scrollViewDidScroll(ui::ScrollView *scrollView)
{
    m_pkTableView->scrollViewDidScroll(scrollView);
}

void StockPKDetailViewController::scrollViewDidEndDragging(ui::ScrollView *scrollView, bool willDecelerate)
{
    m_pkTableView->scrollViewDidEndDragging(scrollView, willDecelerate);
}

// ---- posting ----

void StockPKDetailViewController::viewDidAppear(bool animated)
{
    QMXBaseViewController::viewDidAppear(animated);
    // Paired with removeKeyboardObserver in viewWillDisappear, so the input bar observes the
    // keyboard only while this screen is shown.
    m_bottomView->addKeyboardObserver();
}

void StockPKDetailViewController::tableViewbackgroundEndTouch()
{
    m_bottomView->hideFaceViewAndKeyboard();
}

void StockPKDetailViewController::btnSendMsgOnClick(const QString &msgOrFileName, bool isVoice, quint64 length)
{
    // An empty message is dropped without a toast. The limit itself passes: 140 is sent and 141
    // refused, for characters and seconds alike.
    if (length == 0)
        return;
    if (length > kReviewLimit) {
        showToastCenter(QStringLiteral("超过字数限制！"));
        return;
    }
    if (m_kartellId.isEmpty())
        return;
    showProgressDefaultText();
    ++m_requests;
    ComponentsNetWorkManage *net = ComponentsNetWorkManage::shareSingleNetWork();
    const auto finish = [this](const QVariant &reply) { postFinished(reply); };
    const auto fail = [this](const QMXHttpError &) { postFailed(QStringLiteral("发送失败！网速不给力，请检查网络！")); };
    QPointer<QMXHttpRequest> sent;
    if (isVoice) {
        sent = net->reqStockPKAddReview(this, m_myUserId, m_kartellId, QStringLiteral("voice"), QVariant(qint64(length)),
                                        msgOrFileName, finish, fail);
    } else {
        // Kept until the server accepts it, because postFailed puts it back into the input bar.
        m_chatSendText = m_bottomView->textView()->text();
        sent = net->reqStockPKAddReview(this, m_myUserId, m_kartellId, m_chatSendText, stockpk::groupId(), finish, fail);
    }
    if (!sent)
        postFailed(QStringLiteral("发送失败！网速不给力，请检查网络！"));
}

void StockPKDetailViewController::postFinished(const QVariant &reply)
{
    // postFailed lowers the request count itself, so this branch has to return before the
    // decrement below.
    if (!QMXBaseParserJson::boolParser(reply, QStringLiteral("success"))) {
        postFailed(QStringLiteral("发送失败！"));
        return;
    }
    --m_requests;
    dismissProgress();
    m_bottomView->cleanRecordVoiceFileAndText();
    m_bottomView->textView()->setPlaceHolder(QString());
    m_bottomView->hideFaceViewAndKeyboard();
    // Emptied after a success so that a voice message failing later does not bring this text back.
    m_chatSendText.clear();
    // The first page again, so the new review shows where the server puts it.
    m_pkTableView->setPageCount(0);
    // With the count at 0 this asks for 0 + 1 = page 1, and reviewsFinished then replaces the list
    // where a later page would be added to it.
    loadMoreReviews();
}

void StockPKDetailViewController::postFailed(const QString &toast)
{
    --m_requests;
    dismissProgress();
    showToastCenter(toast);
    // The text the user wrote is not lost.
    if (!m_chatSendText.isEmpty())
        m_bottomView->textView()->setText(m_chatSendText);
}

// ---- sharing ----

QString StockPKDetailViewController::shareText(int status, const QList<StockPKDetailItem> &rows, const QString &userId,
                                               const QString &userName, int type)
{
    // The user's own row: by id; a row without an id by its name.
    const auto own = [&](const StockPKDetailItem &row) {
        // An id decides alone when the row has one: a player with the same name but another id is
        // not the user. An empty user name matches no row without an id.
        return row.userId.isEmpty() ? !userName.isEmpty() && row.name == userName : row.userId == userId;
    };
    QStringList names;
    const StockPKDetailItem *mine = nullptr;
    for (const StockPKDetailItem &row : rows) {
        if (row.name.isEmpty())
            continue;
        if (own(row)) {
            if (!mine)
                mine = &row;
            continue;
        }
        // The loop goes on after three names, because the user's own row may come later. For the
        // rows A, B, user, C, D the names are A, B and C.
        if (names.size() < 3)
            names << row.name;
    }
    const bool inside = type == 0 || type == 1;
    if (status == 0) {
        return QStringLiteral("我和 %1 的ruve比赛马上要开始啦。有兴趣观战或者和我们一起PKruve的股友们，").arg(names.join(QStringLiteral("、")))
               + (inside ? QStringLiteral("可以添加这个“ruve”组件，记着加我们好友啊！")
                         : QStringLiteral("可以下载这个“溪石港”手机app一起玩，记着加我们好友啊！"));
    }
    if (!mine || mine->sdesc.isEmpty())
        return QString();
    // All three values go in with one call, so a "%2" inside a player's name stays as it is and is
    // not filled by the next value.
    return QStringLiteral("我和%1进行了ruve比赛，我的%2至今涨幅%3！有兴趣和我们一起PKruve的可以看看这个")
               .arg(names.join(QStringLiteral("、")), mine->sdesc, StockPKDetailCell::gainText(mine->score))
           + (inside ? QStringLiteral("“ruve”组件") : QStringLiteral("“溪石港”手机app。"));
}

void StockPKDetailViewController::WBShareTouchType(int type)
{
    const QMXUser *me = user();
    const QString text = shareText(m_currentStatus, m_itemArray, m_myUserId, me ? me->name : QString(), type);
    if (type == 3) {
        m_shareBtn->setDescText(text);
        return;
    }
    // Types 0 and 1 share a picture of this screen along with the text; type 3 above only hands
    // the text to the button.
    if (type == 0 || type == 1) {
        const QImage shot = UIImageSize::screenShotByView(this);
        ShareToWeiboOrWeixin::stockBarOrFirendGroundShareTextAndImageWithController(this, {shot}, text, true, type == 0);
    }
}
