/*
 * Shows one follow of a community post with its comments, 20 a page, and lets the user answer,
 * delete and re-order them. Row 0 is the follow and the comments stand under it, all in
 * m_plazaArray, which the page replies fill and the table methods read. RefreshEdges calls
 * loadHeaderRefresh and loadFootRefresh, whose replies go through takeFollow and appendComments
 * before the table reloads. Heights are measured once and kept in the records, and the cells read
 * them from there, so a record has to be measured before its cell is shown. When the opener handed
 * over its own follow record, a new or deleted comment is also written into that one, and a reload
 * flag is left for the opener.
 */
#include "community/ZizidoZiduraPlazaFollowCommentViewController.h"

#include "community/CommunityColors.h"
#include "community/CommunityTitleBar.h"
#include "community/RefreshEdges.h"
#include "community/ThreadLinks.h"
#include "community/ZizidoZiduraPlazaDetailCells.h"
#include "community/ZizidoZiduraPlazaDetailViewController.h"
#include "core/CommonUtil.h"
#include "core/QMXBaseParserJson.h"
#include "core/QMXUser.h"
#include "core/Session.h"
#include "core/VeDateUtil.h"
#include "core/ZizidoZiduraKeys.h"
#include "net/NetWorkManage.h"
#include "platform/AlertView.h"
#include "platform/Bundle.h"
#include "platform/Gestures.h"
#include "platform/Palette.h"
#include "platform/View.h"
#include "text/HPGrowingTextView.h"
#include "text/MLEmojiLabel.h"
#include "text/SendMsgAndFaceView.h"
#include "voice/QMXVoicePlayView.h"

#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>

#include <cmath>
#include <utility>

namespace {

const QString kCommentsMsgParams = QStringLiteral("msg_params");
// These two stand where the next page passes the last row's createTime: the oldest-first list
// starts from the low end, the newest-first list from above.
const QString kCommentsFirstAscending = QStringLiteral("0");
const QString kCommentsFirstDescending = QStringLiteral("99999999999999");
// Set to true by fatherChanged, as the sign that the opener's follow record has other comments now
// and has to be drawn again.
const QString kCommentsReloadFollow = QStringLiteral("ZizidoZiduraPlazaReloadFollow");
const QString kCommentsFollowDetail = QStringLiteral("ZizidoZiduraPlazaFollowDetail");
const QString kCommentsFollowId = QStringLiteral("ZizidoZiduraPlazaFollowId");
const QString kCommentsShowLandlordFlag = QStringLiteral("ZizidoZiduraPlazaShowLandlordFlag");
const QColor kCommentsGrey = communitycolors::caption;
constexpr int kCommentsBarHeight = 48;
// The tops of the text or voice inside a row. The additions in followRowHeight and
// commentRowHeight count them in, so a change here needs a change there too.
constexpr int kCommentsTextTop = 46;
constexpr int kCommentsCommentTop = 8;

// The follow's id of a "msg_params" text; empty when it names none (or not digits).
QString followIdOfParams(const QString &params)
{
    // At most 18 digits, so that a matching id fits a signed 64-bit number. A sign, a blank or an
    // empty text does not match.
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,18}$"));
    const QVariant object = CommonUtil::jsonValue(params);
    if (object.metaType().id() != QMetaType::QVariantMap)
        return {};
    const QVariant id = object.toMap().value(QStringLiteral("squareFollowId"));
    // A JSON number arrives as a double, whose own text may turn to exponent form when it is
    // large. Going through a 64-bit integer keeps plain digits, so 12345 gives "12345".
    const QString text = id.metaType().id() == QMetaType::Double ? QString::number(id.toLongLong()) : id.toString();
    return digits.match(text).hasMatch() ? text : QString();
}

// An empty object counts as absent, so a reply with "follow": {} does not replace the follow that
// is shown.
bool isFilledObject(const QVariant &v) { return v.metaType().id() == QMetaType::QVariantMap && !v.toMap().isEmpty(); }

// Row 0: the follow (501 floor, the author line, 5 its text at 230, or 655 its voice; 99 the row bar;
// 502 a delete key that stays hidden).
class CommentThreadFollowRow : public ui::TableViewCell {
public:
    // Builds both the text and the voice view once. The cell is reused for other records, so
    // show() decides which of the two is visible and sets whatever depends on the record.
    explicit CommentThreadFollowRow(const detailrows::Actions &actions)
        : ui::TableViewCell(ZizidoZiduraPlazaFollowCommentViewController::HeaderCellName)
    {
        setSelectionStyle(SelectionStyle::None);
        QWidget *content = contentView();
        auto *floor = detailrows::makeLabel(content, 501, QRect(262, 10, 48, 18), 12, kCommentsGrey);
        floor->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        detailrows::buildAuthor(content, 10);
        detailrows::makeButton(content, 502, QRect(262, 30, 48, 18), QStringLiteral("删除"))->hide();
        detailrows::makeText(content, 5, 16, ui::colors::black, actions);
        detailrows::makeVoice(content, 655, 30);
        auto *bar = new QWidget(content);
        ui::setTag(bar, 99);
        bar->setAttribute(Qt::WA_StyledBackground);
        bar->setStyleSheet(QStringLiteral("background:rgb(236,236,236);"));
    }
    // Expects contentHeight and rowHeight to be measured already; cellForRowAtIndexPath sees to
    // that before it calls this.
    void show(const ZizidoZiduraPlazaRecord &follow, bool badge)
    {
        QWidget *content = contentView();
        detailrows::tagged<QLabel>(content, 501)->setText(QStringLiteral("%1楼").arg(follow.floor));
        detailrows::showAuthor(content, follow, badge);
        auto *text = detailrows::tagged<MLEmojiLabel>(content, 5);
        auto *voice = detailrows::tagged<QMXVoicePlayView>(content, 655);
        const bool isVoice = follow.fileType == 1;
        text->setVisible(!isVoice);
        voice->setVisible(isVoice);
        // Rounded up, because a height cut down to whole points could clip the last line of the
        // text.
        const int height = int(std::ceil(follow.contentHeight));
        if (isVoice) {
            voice->move(54, kCommentsTextTop);
            // Fetched at once, so that a tap plays without waiting.
            voice->downloadVoiceFileWithUrl(follow.fUrl, follow.voiceLength.toLongLong());
        } else {
            text->setGeometry(54, kCommentsTextTop, 230, height);
            detailrows::showText(text, follow.componentsDictionary);
        }
        // The bar fills the last 8 points of the row. For a voice follow, 100 high, it starts at
        // 92, while the voice that begins at 46 with a height of 30 ends at 76.
        ui::viewWithTag(content, 99)->setGeometry(0, int(follow.rowHeight) - 8, ui::metrics::screenWidth, 8);
    }
};

// A comment: 1 its line (author, target, text) at 300, 2 the time and 3 the delete key under it,
// 656 the voice 3 points after the line of a voice comment.
class CommentThreadCommentRow : public ui::TableViewCell {
public:
    CommentThreadCommentRow(const detailrows::Actions &actions, std::function<void(QWidget *)> remove)
        : ui::TableViewCell(ZizidoZiduraPlazaFollowCommentViewController::CellName)
    {
        QWidget *content = contentView();
        detailrows::makeText(content, 1, 14, kCommentsGrey, actions);
        detailrows::makeLabel(content, 2, QRect(), 10, kCommentsGrey);
        QPushButton *key = detailrows::makeButton(content, 3, QRect(), QStringLiteral("删除"));
        // The key hands over itself and not a row number: a reused cell shows other rows later, so
        // the row is looked up at the moment of the click.
        QObject::connect(key, &QPushButton::clicked, key, [key, remove] { remove(key); });
        detailrows::makeVoice(content, 656, 25);
    }
    // Places the line first, then the voice beside it and the time and delete key under it, since
    // their positions come from the final geometry of the line. The record must have been measured
    // before.
    void show(const ZizidoZiduraPlazaRecord &comment)
    {
        QWidget *content = contentView();
        auto *text = detailrows::tagged<MLEmojiLabel>(content, 1);
        auto *voice = detailrows::tagged<QMXVoicePlayView>(content, 656);
        const bool isVoice = comment.fileType == 1;
        const int height = int(std::ceil(comment.contentHeight));
        // The width first: the text is laid out at the width it has when it is given.
        text->setGeometry(10, kCommentsCommentTop, 300, isVoice ? std::max(27, height) : height);
        detailrows::showText(text, comment.componentsDictionary);
        voice->setVisible(isVoice);
        if (isVoice) {
            // The line of a voice comment shrinks to what it needs, at most 200 points, to leave
            // room for the voice. The text is given again afterwards because its width has
            // changed.
            const int width = std::min(200, text->sizeThatFits(QSize(300, 27)).width());
            text->setGeometry(10, kCommentsCommentTop, width, std::max(27, height));
            detailrows::showText(text, comment.componentsDictionary);
            // QRect::right() is the left edge plus the width less 1. A line at 10 with the full
            // width of 200 ends at 209, which puts the voice at 212.
            voice->move(text->geometry().right() + 3, kCommentsCommentTop + 1);
            voice->downloadVoiceFileWithUrl(comment.fUrl, comment.voiceLength.toLongLong());
        }
        // QRect::bottom() is likewise one less than top plus height. A text 20 high ends at 27, so
        // the time starts at 31 and ends at 45, inside a row of 55.
        const int under = text->geometry().bottom() + 4;
        auto *time = detailrows::tagged<QLabel>(content, 2);
        time->setGeometry(10, under, 160, 14);
        time->setText(VeDateUtil::dateFormatter(comment.createTime));
        QWidget *key = ui::viewWithTag(content, 3);
        key->setGeometry(262, under - 2, 48, 18);
        // The flag is worked out in commentRowHeight together with the height, not here.
        key->setVisible(comment.isShowBtnDel);
    }
};

} // namespace

// The edges exist before the list does; viewDidLoad gives them the list once it is built.
ZizidoZiduraPlazaFollowCommentViewController::ZizidoZiduraPlazaFollowCommentViewController(QWidget *parent)
    : QMXBaseViewController(parent)
{
    m_edges = new RefreshEdges([this] { loadHeaderRefresh(); }, [this] { loadFootRefresh(); }, this);
    m_links = new ThreadLinks(this, ThreadLinks::Kind::CommentThread);
}

// The request callbacks and the edges hold a bare this, so both are ended first. The list is
// deleted here, with its delegate cleared, and not left to the QWidget parent: that would delete
// it after m_plazaArray and the other members are gone, while it could still ask for rows.
ZizidoZiduraPlazaFollowCommentViewController::~ZizidoZiduraPlazaFollowCommentViewController()
{
    m_edges->stop();
    removeAllQMXHttpRequest();
    if (m_tvPlaza) {
        m_tvPlaza->setRefreshTableViewDelegate(nullptr);
        delete m_tvPlaza;
        m_tvPlaza = nullptr;
    }
}

// Zero means not measured yet, for rowHeight and contentHeight alike, and the result is kept in
// the record. Whoever changes what a row shows has to set rowHeight back to 0, or the old height
// stays.
float ZizidoZiduraPlazaFollowCommentViewController::followRowHeight(ZizidoZiduraPlazaRecord &follow, MLEmojiLabel *label)
{
    if (follow.rowHeight != 0)
        return follow.rowHeight;
    if (follow.contentHeight == 0)
        follow.contentHeight = follow.fileType == 1 ? 30 : detailrows::measured(follow, follow.say, 230, 16, label);
    // The 70 are the 46 points above the text, the 8 of the bar and 16 of space between. A voice
    // follow gets 30 + 70 = 100.
    follow.rowHeight = follow.contentHeight + 70;
    return follow.rowHeight;
}

// Keeps the height in the record as followRowHeight does, and settles in the same pass who sees
// the delete key. Both stay as they are until rowHeight is 0 again.
float ZizidoZiduraPlazaFollowCommentViewController::commentRowHeight(ZizidoZiduraPlazaRecord &comment,
                                                                     qint64 followUserId, qint64 me,
                                                                     MLEmojiLabel *label)
{
    if (comment.rowHeight != 0)
        return comment.rowHeight;
    // The follow's writer may delete the comments under it, and a comment's writer his own. An id
    // of 0, which is what an empty or non-numeric user id turns into, gives no delete key.
    comment.isShowBtnDel = me != 0 && (me == followUserId || me == comment.userId);
    float addition = 35;
    if (comment.contentHeight == 0) {
        comment.contentHeight = detailrows::measured(comment, comment.htmlSay, 300, 14, label, true);
        // The line of a voice comment is shown at least 27 high, so it gets 5 points more: a line
        // measured at 20 makes a row of 60, where a text comment gets 55.
        addition = comment.fileType == 1 ? 40 : 35;
    }
    comment.rowHeight = comment.contentHeight + addition;
    return comment.rowHeight;
}

void ZizidoZiduraPlazaFollowCommentViewController::viewDidLoad()
{
    QMXBaseViewController::viewDidLoad();
    community::setScreenBackground(this, ui::colors::white);
    CommunityTitleBar title = CommunityTitleBar::create(this, QString());
    m_lbTitle = title.title;
    m_lbTitle->setObjectName(QStringLiteral("lbTitle"));
    m_btnBack = title.back;
    connect(m_btnBack, &QPushButton::clicked, this, &ZizidoZiduraPlazaFollowCommentViewController::backAction);
    m_btnOrder = title.addRightButton(QString());
    m_btnOrder->setObjectName(QStringLiteral("btnOrder"));
    m_btnOrder->setIconSize(QSize(22, 14));
    connect(m_btnOrder, &QPushButton::clicked, this, &ZizidoZiduraPlazaFollowCommentViewController::orderAction);
    showOrderIcon();
    // A hidden label used just for measuring, so that heights can be asked for before any cell
    // exists.
    m_measureLabel = new MLEmojiLabel(this);
    m_measureLabel->hide();

    // The height of 100 is a start value; layoutViews at the end of this method sets the real one.
    m_tvPlaza = new QMXRefreshTableView(QRect(0, ui::metrics::titleBarHeight, ui::metrics::screenWidth, 100),
                                        QMXRefreshTableView::HeaderAndFooter, this);
    m_tvPlaza->setObjectName(QStringLiteral("tvPlaza"));
    m_tvPlaza->setRefreshTableViewDelegate(this);
    m_edges->setList(m_tvPlaza);
    ui::TableView *table = m_tvPlaza->tableView();
    table->setSeparatorStyle(ui::TableView::SeparatorStyle::SingleLine);
    table->setSeparatorColor(QColor(236, 236, 236));
    table->setBackgroundColor(ui::colors::white);
    table->setAlwaysBounceVertical(true);
    // Goes with the oldest-first order; orderAction switches it together with the order.
    m_tvPlaza->setIsTemporaryHideHeaderView(true);

    m_msgView = new SendMsgAndFaceView(QRect(0, std::max(200, height()) - kCommentsBarHeight, ui::metrics::screenWidth, kCommentsBarHeight), this);
    m_msgView->setObjectName(QStringLiteral("msgView"));
    m_msgView->setUserId(Session::current().userId());
    m_msgView->setMonitorInputStock(true);
    if (HPGrowingTextView *text = m_msgView->textView())
        text->setPlaceHolder(Placeholder);
    SendMsgAndFaceViewDelegate delegate;
    // The bar passes one string for both kinds, the typed text or the recording's file name. It is
    // split here, so that sendReply gets the one that does not apply as an empty string.
    delegate.btnSendMsgOnClick = [this](QAbstractButton *, const QString &msgOrFileName, bool isVoice, quint64 length) {
        sendReply(isVoice ? QString() : msgOrFileName, isVoice, isVoice ? msgOrFileName : QString(), length);
    };
    m_msgView->setDelegate(delegate);
    m_links->setUpBar(m_msgView, m_tvPlaza);

    // There are two ways in: a "msg_params" text that names just the follow's id, or the shared
    // store with the id, the badge flag and the opener's record. Opened by the text,
    // m_fatherRecord stays null, which is why each use of it is guarded.
    const QString params = getValueFromModelDictionary(kCommentsMsgParams, kCommentsMsgParams).toString();
    if (!params.isEmpty()) {
        m_followId = followIdOfParams(params);
        removeParamFromModelDictionary(kCommentsMsgParams, kCommentsMsgParams);
    } else {
        m_followId = zizidozidura::value(kCommentsFollowId).toString();
        const QVariant landlord = zizidozidura::value(kCommentsShowLandlordFlag);
        m_isShowLandlordFlag = landlord.isValid() && landlord.toBool();
        m_fatherRecord = zizidozidura::value(kCommentsFollowDetail).value<Record>();
    }
    // Removed on both ways in, so that values left for this screen cannot be picked up by a later
    // one.
    zizidozidura::remove(kCommentsFollowId);
    zizidozidura::remove(kCommentsShowLandlordFlag);
    zizidozidura::remove(kCommentsFollowDetail);

    auto *press = new ui::LongPressGestureRecognizer(this);
    press->setMinimumPressDuration(1.0);
    press->addTo(table);
    // The gesture reports further states after Began; acting on that one opens the menu once for a
    // press. A point beside the rows is caught by the range check in showMenuForRow.
    press->setTarget([this](ui::GestureRecognizer &g) {
        if (g.state() != ui::GestureRecognizer::State::Began)
            return;
        ui::TableView *list = m_tvPlaza->tableView();
        showMenuForRow(list->indexPathForRowAtPoint(g.locationInView(list)).row);
    });
    layoutViews();
}

// Places the bar at the bottom and the list between it and the title, but leaves both alone while
// the keyboard or the face view is open, since the bar then stands elsewhere. With a height of 568
// the bar starts at 520.
void ZizidoZiduraPlazaFollowCommentViewController::layoutViews()
{
    const int top = ui::metrics::titleBarHeight;
    const int h = std::max(200, height());
    if (m_msgView && m_msgView->isFaceAndKeyboardAllHide()) {
        m_msgView->setGeometry(0, h - kCommentsBarHeight, ui::metrics::screenWidth, kCommentsBarHeight);
        m_tvPlaza->setGeometry(0, top, ui::metrics::screenWidth, h - kCommentsBarHeight - top);
    }
}

// Observers are added at each appearance and taken away at each disappearance, while the first
// page is loaded at the first appearance alone. Coming back from another screen therefore keeps
// the rows.
void ZizidoZiduraPlazaFollowCommentViewController::viewDidAppear(bool animated)
{
    QMXBaseViewController::viewDidAppear(animated);
    layoutViews();
    m_msgView->addKeyboardObserver();
    m_links->startObserving();
    if (!m_isShow) {
        m_isShow = true;
        // The opener's wish to start with the keyboard open. It is taken out of the store once
        // read, and honoured in headerTalkieFinish when there are rows to answer.
        const QVariant keyboard = zizidozidura::value(zizidozidura::PlazaShowKeyboard);
        m_isShowKeyboard = keyboard.isValid() && keyboard.toBool();
        if (m_isShowKeyboard)
            zizidozidura::remove(zizidozidura::PlazaShowKeyboard);
        m_tvPlaza->didNoDragForLoading();
    }
}

// Counterpart of viewDidAppear for the bar; the observing of m_links ends in viewDidDisappear.
void ZizidoZiduraPlazaFollowCommentViewController::viewWillDisappear(bool animated)
{
    QMXBaseViewController::viewWillDisappear(animated);
    m_msgView->removeKeyboardObserver();
    m_msgView->hideFaceViewAndKeyboard();
}

void ZizidoZiduraPlazaFollowCommentViewController::viewDidDisappear(bool animated)
{
    QMXBaseViewController::viewDidDisappear(animated);
    m_links->stopObserving();
}

void ZizidoZiduraPlazaFollowCommentViewController::backAction()
{
    hideMsgView();
    goBack();
}

// ---- loading ------------------------------------------------------------------------------------

void ZizidoZiduraPlazaFollowCommentViewController::loadHeaderRefresh()
{
    // The start key and the direction have to agree: "0" goes with ascending, the large key with
    // descending.
    const QPointer<QMXHttpRequest> sent = NetWorkManage::shareSingleNetWork()->talkieGetComment(
        this, Session::current().userId(), m_followId, m_orderIsDesc ? kCommentsFirstDescending : kCommentsFirstAscending,
        !m_orderIsDesc, QString::number(kPageSize), [this](const QVariant &reply) { headerTalkieFinish(reply); },
        [this](const QMXHttpError &) { headerFailed(); });
    // A null pointer means that no request was started, so it is handled like a failed one;
    // otherwise the header would stay in its loading state.
    if (!sent)
        headerFailed();
}

// Also drops the wish for the keyboard, so that a later successful refresh does not open it
// unexpectedly.
void ZizidoZiduraPlazaFollowCommentViewController::headerFailed()
{
    m_tvPlaza->bRDLoading = false;
    m_tvPlaza->headerViewFinish();
    dismissProgress();
    httpBaseFalid();
    m_isShowKeyboard = false;
}

// Keeps the follow twice: m_followRecord gives the id for later requests and the writer for the
// delete rule, and a separate copy becomes the row. The opener's m_fatherRecord is not touched
// here.
void ZizidoZiduraPlazaFollowCommentViewController::takeFollow(const QVariant &follow)
{
    m_followRecord = m_parser.parserPlazaFollow(follow);
    // A floor of 0 or less leaves the title empty instead of showing "0楼".
    m_lbTitle->setText(m_followRecord.floor > 0 ? QStringLiteral("%1楼").arg(m_followRecord.floor) : QString());
    auto record = std::make_shared<ZizidoZiduraPlazaRecord>(m_followRecord);
    // One follow row: a later page that carries the follow updates it in place.
    if (!m_plazaArray.isEmpty() && m_plazaArray.first()->plazaIndexType == 2)
        m_plazaArray.first() = record;
    else
        m_plazaArray.prepend(record);
}

void ZizidoZiduraPlazaFollowCommentViewController::appendComments(const QVariantList &comments)
{
    // Items that are not objects are skipped, so they do not become blank rows.
    for (const QVariant &item : comments)
        if (item.metaType().id() == QMetaType::QVariantMap)
            m_plazaArray << std::make_shared<ZizidoZiduraPlazaRecord>(m_parser.parserComment(item));
}

void ZizidoZiduraPlazaFollowCommentViewController::headerTalkieFinish(const QVariant &reply)
{
    dismissProgress();
    const QVariantMap map = reply.toMap();
    const QVariant follow = map.value(QStringLiteral("follow"));
    // The old rows go once the new follow is there. A failed or empty reply leaves the thread on
    // the screen as it was.
    if (isFilledObject(follow)) {
        m_plazaArray.clear();
        takeFollow(follow);
    }
    appendComments(QMXBaseParserJson::arrayParser(map, QStringLiteral("commentList")));
    m_tvPlaza->bRDLoading = false;
    m_tvPlaza->headerViewFinish();
    m_tvPlaza->reloadData();
    if (m_isShowKeyboard && !m_plazaArray.isEmpty()) {
        m_isShowKeyboard = false;
        // The short wait lets the reloaded table settle before the bar opens. With this as the
        // context, Qt drops the timer when the screen is destroyed first.
        QTimer::singleShot(100, this, [this] {
            if (HPGrowingTextView *text = m_msgView->textView()) {
                text->setPlaceHolder(Placeholder);
                text->becomeFirstResponder();
            }
        });
    }
}

void ZizidoZiduraPlazaFollowCommentViewController::loadFootRefresh()
{
    // Without rows there is no createTime to continue from, so the footer is closed without a
    // request.
    if (m_plazaArray.isEmpty()) {
        m_tvPlaza->bNDLoading = false;
        m_tvPlaza->footerViewNoData();
        return;
    }
    // With the newest first, a last row on floor 1 is the oldest one, so the end is known without
    // asking the server.
    if (m_orderIsDesc && m_plazaArray.last()->floor == 1) {
        m_tvPlaza->bNDLoading = false;
        m_tvPlaza->footerViewNoData();
        showToast(QStringLiteral("没有更多回复..."));
        return;
    }
    showProgressDefaultText();
    // Continues from the createTime of the last row in the current direction. Anything appended to
    // m_plazaArray therefore moves the point where the next page starts.
    const QPointer<QMXHttpRequest> sent = NetWorkManage::shareSingleNetWork()->talkieGetComment(
        this, Session::current().userId(), m_followRecord.squareFollowId, m_plazaArray.last()->createTime,
        !m_orderIsDesc, QString::number(kPageSize), [this](const QVariant &reply) { getCommentListFinish(reply); },
        [this](const QMXHttpError &) { footerFailed(); });
    if (!sent)
        footerFailed();
}

void ZizidoZiduraPlazaFollowCommentViewController::footerFailed()
{
    dismissProgress();
    httpBaseFalid();
    m_tvPlaza->bNDLoading = false;
    m_tvPlaza->footerViewNoData();
}

// A page may bring a fresh follow without any comments. That is why the table reloads in the empty
// branch too.
void ZizidoZiduraPlazaFollowCommentViewController::getCommentListFinish(const QVariant &reply)
{
    dismissProgress();
    const QVariantMap map = reply.toMap();
    const QVariant follow = map.value(QStringLiteral("follow"));
    if (isFilledObject(follow))
        takeFollow(follow);
    const QVariantList comments = QMXBaseParserJson::arrayParser(map, QStringLiteral("commentList"));
    m_tvPlaza->bNDLoading = false;
    if (comments.isEmpty()) {
        m_tvPlaza->footerViewNoData();
        m_tvPlaza->reloadData();
        showToast(QStringLiteral("没有更多回复..."));
        return;
    }
    appendComments(comments);
    m_tvPlaza->footerViewFinish();
    m_tvPlaza->reloadData();
}

void ZizidoZiduraPlazaFollowCommentViewController::showOrderIcon()
{
    // The key shows what a tap turns the order into.
    m_btnOrder->setIcon(QIcon(platform::Bundle::image(m_orderIsDesc ? AscIcon : DescIcon, QSize(22, 14))));
    m_btnOrder->setProperty("iconName", m_orderIsDesc ? AscIcon : DescIcon);
}

// The flag is turned before the reload because loadHeaderRefresh reads it for the start key and
// the direction. The old rows stay visible until the reply comes.
void ZizidoZiduraPlazaFollowCommentViewController::orderAction()
{
    m_orderIsDesc = !m_orderIsDesc;
    showOrderIcon();
    m_tvPlaza->setIsTemporaryHideHeaderView(!m_orderIsDesc);
    showProgressDefaultText();
    m_tvPlaza->didNoDragForLoading();
}

// ---- replying -----------------------------------------------------------------------------------

void ZizidoZiduraPlazaFollowCommentViewController::chooseReplyTarget(int row)
{
    // Row 0 is accepted too: a tap on the follow makes its writer the one who is answered. The id
    // and name are kept until hideMsgView or a failed send clears them.
    if (row < 0 || row >= m_plazaArray.size())
        return;
    const Record &r = m_plazaArray.at(row);
    m_replyId = QString::number(r->userId);
    m_replyName = r->userName;
    if (HPGrowingTextView *text = m_msgView->textView()) {
        text->setPlaceHolder(QStringLiteral("回复 %1:").arg(m_replyName));
        text->becomeFirstResponder();
    }
}

// Closing the bar also forgets who was being answered. Dragging the list, touching beside it,
// going back and a finished comment all come through here, so the next send goes to the follow
// itself unless a row is chosen again.
void ZizidoZiduraPlazaFollowCommentViewController::hideMsgView()
{
    m_msgView->hideFaceViewAndKeyboard();
    m_replyId.clear();
    m_replyName.clear();
    if (HPGrowingTextView *text = m_msgView->textView())
        text->setPlaceHolder(Placeholder);
}

void ZizidoZiduraPlazaFollowCommentViewController::sendReply(const QString &text, bool isVoice,
                                                             const QString &fileName, quint64 length)
{
    // One comment at a time: a second tap while the first is under way would otherwise post it
    // twice.
    if (m_sending)
        return;
    const QString say = text.trimmed();
    if (const QString problem = m_links->replyProblem(say, isVoice, qint64(length)); !problem.isEmpty()) {
        showToastCenter(problem);
        return;
    }
    // Set after the checks, so that a refused text does not block the next try. Each way out of
    // the request, the reply, the error or no request at all, has to set it back.
    m_sending = true;
    showProgressDefaultText();
    const auto failed = [this] {
        m_sending = false;
        httpBaseFalid();
        showToast(QStringLiteral("您发表评论失败..."));
        m_selectRecord.reset();
        m_replyId.clear();
        m_replyName.clear();
        if (HPGrowingTextView *bar = m_msgView->textView())
            bar->setPlaceHolder(Placeholder);
    };
    // A voice sends its file name in both text places; a text comment sends the trimmed text in
    // both. An empty m_replyId means that nobody in particular is answered.
    const QPointer<QMXHttpRequest> sent = NetWorkManage::shareSingleNetWork()->talkieAddComment(
        this, isVoice, isVoice ? fileName : say, QString::number(length), m_followRecord.squareFollowId,
        Session::current().userId(), m_replyId, isVoice ? fileName : say,
        [this](const QVariant &reply) { addCommentHttpFinish(reply); }, [failed](const QMXHttpError &) { failed(); });
    if (!sent)
        failed();
}

void ZizidoZiduraPlazaFollowCommentViewController::addCommentHttpFinish(const QVariant &reply)
{
    m_sending = false;
    dismissProgress();
    // A refusal by the server returns before anything is cleared, so the text and the person
    // answered stay for another try.
    if (!QMXBaseParserJson::boolParser(reply, QStringLiteral("success"))) {
        const QString msg = QMXBaseParserJson::stringParser(reply, QStringLiteral("msg"));
        showToastCenter(msg.isEmpty() ? QStringLiteral("您发表评论失败...") : msg);
        return;
    }
    const QVariant object = reply.toMap().value(QStringLiteral("comment"));
    ZizidoZiduraPlazaRecord comment = m_parser.parserComment(object);
    // For a voice, sendReply passed the file name as the text. It is cleared so that the name does
    // not appear as the comment's words.
    if (comment.fileType == 1)
        comment.say.clear();
    bool ok = false;
    const qlonglong target = comment.replyId.toLongLong(&ok);
    // An id that is empty, not a number or 0 marks a plain comment. The name has to be used here,
    // before hideMsgView below clears m_replyName.
    if (ok && target > 0) {
        comment.replyName = m_replyName;
        showToast(QStringLiteral("您回复 %1 的评论发表成功....").arg(m_replyName));
    } else {
        showToast(QStringLiteral("您发表评论成功..."));
    }
    // The recording goes under the comment's address before the bar closes (closing drops an
    // unsent recording), so that the new comment plays without a download.
    if (!comment.fUrl.isEmpty())
        m_msgView->saveVoiceToCacheWithUrl(comment.fUrl);
    m_msgView->cleanRecordVoiceFileAndText();
    if (HPGrowingTextView *text = m_msgView->textView())
        text->setText(QString());
    hideMsgView();
    // A reply without a comment object adds nothing: there is no comment to show or to delete.
    if (!isFilledObject(object))
        return;
    // The writer is the user: his avatar and name, where the reply lacks them.
    if (const QMXUser *me = user()) {
        if (!me->headurl.isEmpty())
            comment.headUrl = me->headurl;
        if (!me->name.isEmpty())
            comment.userName = me->name;
    }
    // Built last, once say, replyName and userName have their final values. The 14 is the text
    // size used for measuring and showing comments.
    comment.htmlSay = ZizidoZiduraPlazaRecordParser::userCommentForHtmlWithRecord(&comment, 14);
    // Comes before the check of the list size, so the opener's record and its count follow even
    // when this list takes no more rows.
    if (m_fatherRecord) {
        m_fatherRecord->commentArray.append(comment);
        fatherChanged(+1);
    }
    // The follow's row counts too: with 19 rows the new comment is added as the 20th, with 20 it
    // is not shown now.
    if (m_plazaArray.size() > kPageSize - 1)
        return;
    auto record = std::make_shared<ZizidoZiduraPlazaRecord>(comment);
    // Newest first puts it at index 1, right under the follow. An empty list has no index 1, so
    // there it is appended.
    if (m_orderIsDesc && !m_plazaArray.isEmpty())
        m_plazaArray.insert(1, record);
    else
        m_plazaArray.append(record);
    m_tvPlaza->reloadData();
}

// The caller must have checked m_fatherRecord. Setting rowHeight to 0 marks the opener's row as
// unmeasured, and the count is held at 0 or above, so 0 with a delta of -1 stays 0.
void ZizidoZiduraPlazaFollowCommentViewController::fatherChanged(int delta)
{
    m_fatherRecord->rowHeight = 0;
    m_fatherRecord->followNum = std::max(0, m_fatherRecord->followNum + delta);
    zizidozidura::put(kCommentsReloadFollow, true);
}

// ---- deleting -----------------------------------------------------------------------------------

int ZizidoZiduraPlazaFollowCommentViewController::rowOfView(QWidget *view) const
{
    // Climbs from a label or key through its parents to the cell that holds it. A view outside the
    // cells gives -1, which the callers' range checks turn away.
    for (QWidget *w = view; w; w = w->parentWidget())
        if (auto *cell = dynamic_cast<ui::TableViewCell *>(w))
            return m_tvPlaza->tableView()->indexPathForCell(cell).row;
    return -1;
}

void ZizidoZiduraPlazaFollowCommentViewController::deleteCommmentAction(int row)
{
    // Row 0 is the follow and cannot be deleted here; -1 from rowOfView is refused by the same
    // test.
    if (m_deleting || row <= 0 || row >= m_plazaArray.size())
        return;
    // The record is kept, not its row, because the rows may change while the question is open.
    m_selectRecord = m_plazaArray.at(row);
    auto *alert = new ui::AlertView(QStringLiteral("删除评论"), QStringLiteral("删除评论将不能恢复,是否删除?"),
                                    QStringLiteral("取消"), {QStringLiteral("删除")}, this);
    alert->setObjectName(QStringLiteral("deleteAlert"));
    alert->setClickedCallback([this, guard = QPointer<ZizidoZiduraPlazaFollowCommentViewController>(this)](ui::AlertView &, int index) {
        if (!guard)
            return;
        // Index 1 is the delete button. Any other answer forgets the record, so that nothing stays
        // chosen.
        if (index == 1)
            sendDelete();
        else
            m_selectRecord.reset();
    });
    alert->show();
}

void ZizidoZiduraPlazaFollowCommentViewController::sendDelete()
{
    // Checked again, since time has passed between the question and the answer.
    if (m_deleting || !m_selectRecord)
        return;
    // A comment the server gave no id can be named to nobody: nothing to send.
    if (m_selectRecord->squareCommentId.isEmpty()) {
        m_selectRecord.reset();
        showToastCenter(QStringLiteral("删除评论失败......"));
        return;
    }
    m_deleting = true;
    showProgressDefaultText();
    const auto failed = [this] {
        m_deleting = false;
        m_selectRecord.reset();
        httpBaseFalid();
    };
    const QPointer<QMXHttpRequest> sent = NetWorkManage::shareSingleNetWork()->talkieDeleteComment(
        this, Session::current().userId(), m_selectRecord->squareCommentId,
        [this](const QVariant &reply) { deleteCommentFinish(reply); }, [failed](const QMXHttpError &) { failed(); });
    if (!sent)
        failed();
}

void ZizidoZiduraPlazaFollowCommentViewController::deleteCommentFinish(const QVariant &reply)
{
    m_deleting = false;
    dismissProgress();
    // Takes the record out in one step, so m_selectRecord is empty on each of the paths below.
    const Record removed = std::exchange(m_selectRecord, nullptr);
    if (!QMXBaseParserJson::boolParser(reply, QStringLiteral("success")) || !removed) {
        showToastCenter(QStringLiteral("删除评论失败......"));
        return;
    }
    showToastCenter(QStringLiteral("删除评论成功......"));
    if (m_fatherRecord) {
        QList<ZizidoZiduraPlazaRecord> &comments = m_fatherRecord->commentArray;
        for (qsizetype i = 0; i < comments.size(); ++i) {
            // The opener's record holds copies of the comments, so they are matched by id and not
            // by pointer. The count goes down even when the comment is not among them.
            if (comments.at(i).squareCommentId == removed->squareCommentId) {
                comments.removeAt(i);
                break;
            }
        }
        fatherChanged(-1);
    }
    // Compares the shared pointers: it removes this very record, not others with equal contents.
    m_plazaArray.removeAll(removed);
    m_tvPlaza->reloadData();
}

// ---- the table ----------------------------------------------------------------------------------

void ZizidoZiduraPlazaFollowCommentViewController::showMenuForRow(int row)
{
    if (row < 0 || row >= m_plazaArray.size())
        return;
    const Record &r = m_plazaArray.at(row);
    ui::TableViewCell *cell = m_tvPlaza->tableView()->cellForRowAtIndexPath(ui::IndexPath{0, row});
    // The menu points at the text view, which has tag 5 in the follow's row and tag 1 in a
    // comment's. Without that view the cell itself is used.
    QWidget *text = cell ? ui::viewWithTag(cell->contentView(), row == 0 ? 5 : 1) : nullptr;
    m_links->showMenuWithView(text ? text : cell, r->say, r->userId);
}

// A row outside the list has height 0. The others are measured by their kind, and later calls
// return the height kept in the record.
qreal ZizidoZiduraPlazaFollowCommentViewController::heightForRowAtIndexPath(ui::TableView *, const ui::IndexPath &indexPath)
{
    if (indexPath.row < 0 || indexPath.row >= m_plazaArray.size())
        return 0;
    ZizidoZiduraPlazaRecord &r = *m_plazaArray[indexPath.row];
    if (r.plazaIndexType == 2)
        return followRowHeight(r, m_measureLabel);
    return commentRowHeight(r, m_followRecord.userId, Session::current().userId().toLongLong(), m_measureLabel);
}

ui::TableViewCell *ZizidoZiduraPlazaFollowCommentViewController::cellForRowAtIndexPath(ui::TableView *tableView,
                                                                                      const ui::IndexPath &indexPath)
{
    if (indexPath.row < 0 || indexPath.row >= m_plazaArray.size()) {
        ui::TableViewCell *temp = tableView->dequeueReusableCell(QStringLiteral("tempCell"));
        return temp ? temp : new ui::TableViewCell(QStringLiteral("tempCell"));
    }
    // Called for what it leaves in the record: show() needs contentHeight, rowHeight and
    // isShowBtnDel, and the table need not have asked for this row's height yet.
    heightForRowAtIndexPath(tableView, indexPath);
    const Record &r = m_plazaArray.at(indexPath.row);
    detailrows::Actions actions;
    actions.link = [this](MLEmojiLabel *label, const QString &link, const QVariantMap &detail) {
        // The row is looked up when the link is tapped, as the cell may show another record by
        // then. When it has no row, an empty text and user 0 are passed on.
        const int row = rowOfView(label);
        const Record record = row >= 0 && row < m_plazaArray.size() ? m_plazaArray.at(row) : nullptr;
        m_links->didSelectLink(label, link, detail, record ? record->say : QString(), record ? record->userId : 0);
    };
    if (r->plazaIndexType == 2) {
        // The cast holds because each reuse name is given to one cell class. A new row kind needs
        // a name of its own.
        auto *cell = static_cast<CommentThreadFollowRow *>(tableView->dequeueReusableCell(HeaderCellName));
        if (!cell)
            cell = new CommentThreadFollowRow(actions);
        cell->show(*r, m_isShowLandlordFlag);
        return cell;
    }
    auto *cell = static_cast<CommentThreadCommentRow *>(tableView->dequeueReusableCell(CellName));
    // The callbacks are handed over when a cell is created, and a reused cell keeps them. They
    // work for any row because they find the row at the time of the click.
    if (!cell)
        cell = new CommentThreadCommentRow(actions, [this](QWidget *key) { deleteCommmentAction(rowOfView(key)); });
    cell->show(*r);
    return cell;
}

void ZizidoZiduraPlazaFollowCommentViewController::didSelectRowAtIndexPath(ui::TableView *tableView,
                                                                           const ui::IndexPath &indexPath)
{
    tableView->deselectRowAtIndexPath(indexPath, true);
    chooseReplyTarget(indexPath.row);
}

// The edges decide whether to start, and come back through the loadHeaderRefresh callback given in
// the constructor.
void ZizidoZiduraPlazaFollowCommentViewController::refreshTableHeaderDidTriggerRefresh(QMXRefreshTableHeaderView *)
{
    m_edges->headerTriggered();
}

bool ZizidoZiduraPlazaFollowCommentViewController::refreshTableHeaderDataSourceIsLoading(QMXRefreshTableHeaderView *)
{
    return m_edges->headerLoading();
}

void ZizidoZiduraPlazaFollowCommentViewController::refreshTableFooterDidTriggerRefresh(QMXRefreshTableFooterView *footer)
{
    m_edges->footerTriggered(footer);
}

bool ZizidoZiduraPlazaFollowCommentViewController::refreshTableFooterDataSourceIsLoading(QMXRefreshTableFooterView *)
{
    return m_edges->footerLoading();
}

// The scroll events arrive at this screen as the delegate, so they are passed on to the refresh
// list, which needs them to follow the pull on its header and footer.
void ZizidoZiduraPlazaFollowCommentViewController::scrollViewDidScroll(ui::ScrollView *scrollView)
{
    m_tvPlaza->scrollViewDidScroll(scrollView);
}

void ZizidoZiduraPlazaFollowCommentViewController::scrollViewDidEndDragging(ui::ScrollView *scrollView, bool willDecelerate)
{
    m_tvPlaza->scrollViewDidEndDragging(scrollView, willDecelerate);
}

// Besides passing the event on, the start of a drag closes the bar and forgets the person being
// answered.
void ZizidoZiduraPlazaFollowCommentViewController::scrollViewWillBeginDragging(ui::ScrollView *scrollView)
{
    m_tvPlaza->scrollViewWillBeginDragging(scrollView);
    hideMsgView();
}

void ZizidoZiduraPlazaFollowCommentViewController::mousePressEvent(QMouseEvent *event)
{
    // A touch on the screen beside the list and the bar closes the bar.
    hideMsgView();
    QMXBaseViewController::mousePressEvent(event);
}
