/*
 * Shows one post and its follows as a paged list and lets the user reply, delete, report or open
 * related screens. A refresh of the list leads to one of the two load functions, whose reply
 * handlers turn the JSON into shared records in m_plazaArray and reload the table. The post is one
 * row of that list, first in ascending order and last in descending order, and m_landlordRecord
 * points to the same object, so a change through either shows in both. The post id comes from the
 * screen's parameters or a zizidozidura key and must be known before the first load, which
 * viewDidAppear starts. Results such as counts or a deletion are left under zizidozidura keys.
 */
#include "community/ZizidoZiduraPlazaDetailViewController.h"

#include "community/CommunityTitleBar.h"
#include "community/RefreshEdges.h"
#include "community/ThreadLinks.h"
#include "community/ZizidoZiduraPlazaDetailCells.h"
#include "community/ZizidoZiduraPopOutMenu.h"
#include "core/CommonUtil.h"
#include "core/QMXBaseParserJson.h"
#include "core/QMXUser.h"
#include "core/Session.h"
#include "core/ZizidoZiduraKeys.h"
#include "net/NetWorkManage.h"
#include "platform/AlertView.h"
#include "platform/Gestures.h"
#include "platform/Palette.h"
#include "platform/ScreenRegistry.h"
#include "platform/View.h"
#include "text/HPGrowingTextView.h"
#include "text/MLEmojiLabel.h"
#include "text/SendMsgAndFaceView.h"
#include "toolkit/QMXPhotoBrowser.h"
#include "toolkit/ZizidoZiduraShowAllPicture.h"

#include <QMouseEvent>
#include <QPushButton>
#include <QRegularExpression>

namespace {

// Serves in both directions: viewDidLoad takes this screen's own parameters from under it, and
// openShare puts a shared item's parameters there for the next screen.
const QString kDetailMsgParams = QStringLiteral("msg_params");
// The two start cursors stand in for a createTime on a first page, when there is no row yet to
// take one from. Later pages send the createTime of a row already held.
const QString kFirstAscending = QStringLiteral("0");
const QString kFirstDescending = QStringLiteral("99999999999999");
const QString kReloadFollow = QStringLiteral("ZizidoZiduraPlazaReloadFollow");
const QString kFollowDetail = QStringLiteral("ZizidoZiduraPlazaFollowDetail");
const QString kFollowId = QStringLiteral("ZizidoZiduraPlazaFollowId");
const QString kShowLandlordFlag = QStringLiteral("ZizidoZiduraPlazaShowLandlordFlag");
const QString kGoodNum = QStringLiteral("ZizidoZiduraGoodNum");
constexpr int kBarHeight = 48;

bool isDigits(const QString &text)
{
    // At most 18 digits keep the number inside qint64, whose largest value has 19. Empty text, a
    // sign or a decimal point fails the match.
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,18}$"));
    return digits.match(text).hasMatch();
}

// "isDelete" true as a boolean (a text "true" is not a deletion).
bool isDeleteReply(const QVariant &reply)
{
    // A missing key gives an invalid QVariant and a reply that is not a map gives an empty one, so
    // both count as not deleted.
    const QVariant v = reply.toMap().value(QStringLiteral("isDelete"));
    return v.metaType().id() == QMetaType::Bool && v.toBool();
}

} // namespace

ZizidoZiduraPlazaDetailViewController::ZizidoZiduraPlazaDetailViewController(QWidget *parent)
    : QMXBaseViewController(parent)
{
    // RefreshEdges gets the two load functions as callbacks; the refresh delegate methods at the
    // end of the class pass their events to it.
    m_edges = new RefreshEdges([this] { loadHeaderRefresh(); }, [this] { loadFootRefresh(); }, this);
    m_links = new ThreadLinks(this, ThreadLinks::Kind::Thread);
}

ZizidoZiduraPlazaDetailViewController::~ZizidoZiduraPlazaDetailViewController()
{
    // The edge callbacks and the reply handlers capture a plain `this`, so both sources are shut
    // down before any member goes.
    m_edges->stop();
    removeAllQMXHttpRequest();
    zizidozidura::remove(zizidozidura::PlazaDetailId);
    if (m_tvPlaza) {
        // The table is deleted here rather than left to the QWidget destructor, which runs when
        // this class's delegate overrides are already gone. Its delegate is cleared first so that
        // tearing down rows cannot call back into the screen.
        m_tvPlaza->setRefreshTableViewDelegate(nullptr);
        delete m_tvPlaza;
        m_tvPlaza = nullptr;
    }
}

// Answers the id as plain digits, or an empty string for anything else. {"squareId": 120} and
// {"squareId": "120"} both give "120"; -5 or "abc" gives an empty string, which loadHeaderRefresh
// treats as a parameter error.
QString ZizidoZiduraPlazaDetailViewController::squareIdOfParams(const QString &params)
{
    const QVariant object = CommonUtil::jsonValue(params);
    if (object.metaType().id() != QMetaType::QVariantMap)
        return {};
    const QVariant id = object.toMap().value(QStringLiteral("squareId"));
    QString text = id.toString();
    // A large double turned straight into text may come out with an exponent, such as 1e+08, which
    // isDigits would refuse; going through an integer keeps the digits.
    if (id.metaType().id() == QMetaType::Double)
        text = QString::number(id.toLongLong());
    return isDigits(text) ? text : QString();
}

int ZizidoZiduraPlazaDetailViewController::sayLength(const QString &text) { return ThreadLinks::sayLength(text); }

// Builds the views and collects what the opening screen left behind. Nothing is requested here:
// the first load waits for viewDidAppear, which may still replace m_squareId.
void ZizidoZiduraPlazaDetailViewController::viewDidLoad()
{
    QMXBaseViewController::viewDidLoad();
    community::setScreenBackground(this, ui::colors::white);
    CommunityTitleBar title = CommunityTitleBar::create(this, QStringLiteral("正文"));
    m_btnBack = title.back;
    connect(m_btnBack, &QPushButton::clicked, this, &ZizidoZiduraPlazaDetailViewController::backAction);
    m_btnOrder = title.addRightButton(QStringLiteral("倒序"));
    m_btnOrder->setObjectName(QStringLiteral("btnOrder"));
    m_btnOrder->setCheckable(true);
    // A checkable button flips itself before clicked arrives, so the flip is undone first.
    // setChecked does not emit clicked, so this handler is not entered again.
    connect(m_btnOrder, &QPushButton::clicked, this, [this] {
        // The key shows the order; a click only asks for the other one.
        m_btnOrder->setChecked(m_orderIsDesc);
        orderAction();
    });
    // Never shown; the row height functions borrow it to measure texts.
    m_measureLabel = new MLEmojiLabel(this);
    m_measureLabel->hide();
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
    // Matches what orderAction sets for ascending order, in which the pull-down header is hidden.
    m_tvPlaza->setIsTemporaryHideHeaderView(true);

    const QString params = getValueFromModelDictionary(kDetailMsgParams, kDetailMsgParams).toString();
    if (!params.isEmpty()) {
        m_squareId = squareIdOfParams(params);
        // Taken out once read, so that a later screen of this kind does not find this thread's
        // parameters.
        removeParamFromModelDictionary(kDetailMsgParams, kDetailMsgParams);
    }
    // The row this post had in the list that opened the screen. deletedPost hands it back, and it
    // keeps its initial value when no integer is stored.
    qint64 row = -1;
    if (zizidozidura::readInteger(zizidozidura::PlazaSelectRow, &row))
        m_selectRowNum = row;
    const QVariant keyboard = zizidozidura::value(zizidozidura::PlazaShowKeyboard);
    m_isShowKeyboard = keyboard.isValid() && keyboard.toBool();
    // The request for the keyboard holds for one opening only, so it is removed even when it was
    // false.
    zizidozidura::remove(zizidozidura::PlazaShowKeyboard);

    // The bar waits below the screen; the menu's reply item and the lists' comment keys bring it up.
    m_msgView = new SendMsgAndFaceView(QRect(0, std::max(200, height()), ui::metrics::screenWidth, kBarHeight), this);
    m_msgView->setObjectName(QStringLiteral("msgView"));
    m_msgView->setUserId(Session::current().userId());
    m_msgView->setMonitorInputStock(true);
    SendMsgAndFaceViewDelegate delegate;
    // The second argument carries either the typed text or the name of the recording, depending on
    // isVoice. It is split here so that sendReply gets the one that applies and an empty string
    // for the other.
    delegate.btnSendMsgOnClick = [this](QAbstractButton *, const QString &msgOrFileName, bool isVoice, quint64 length) {
        sendReply(isVoice ? QString() : msgOrFileName, isVoice, isVoice ? msgOrFileName : QString(), length);
    };
    m_msgView->setDelegate(delegate);
    m_links->setUpBar(m_msgView, m_tvPlaza);
    auto *press = new ui::LongPressGestureRecognizer(this);
    press->setMinimumPressDuration(1.0);
    press->addTo(table);
    // A recognizer reports several states for a single press; acting on Began alone opens the menu
    // once. A press below the last row is sorted out by the range check in showMenuForRow.
    press->setTarget([this](ui::GestureRecognizer &g) {
        if (g.state() != ui::GestureRecognizer::State::Began)
            return;
        ui::TableView *list = m_tvPlaza->tableView();
        showMenuForRow(list->indexPathForRowAtPoint(g.locationInView(list)).row);
    });
    createMenu();
    m_showAllPicture = new ZizidoZiduraShowAllPicture(this);
    layoutViews();
}

// Puts the list under the title bar and parks the reply bar just below the bottom edge. While the
// keyboard or the face panel is up nothing is moved, or the bar would drop out of sight during
// typing. The minimum of 200 covers a widget that has no real size yet: a height of 100 is laid
// out as 200.
void ZizidoZiduraPlazaDetailViewController::layoutViews()
{
    const int top = ui::metrics::titleBarHeight;
    const int h = std::max(200, height());
    if (m_msgView && m_msgView->isFaceAndKeyboardAllHide()) {
        m_tvPlaza->setGeometry(0, top, ui::metrics::screenWidth, h - top);
        m_msgView->setGeometry(0, h, ui::metrics::screenWidth, kBarHeight);
    }
}

// Runs at first showing and again on each return from another screen. A new PlazaDetailId switches
// to that thread; otherwise kReloadFollow asks for the held rows to be measured and drawn again.
// The first showing loads in either case.
void ZizidoZiduraPlazaDetailViewController::viewDidAppear(bool animated)
{
    QMXBaseViewController::viewDidAppear(animated);
    layoutViews();
    m_msgView->addKeyboardObserver();
    m_links->startObserving();
    const QVariant id = zizidozidura::value(zizidozidura::PlazaDetailId);
    if (id.isValid()) {
        const QString text = id.toString();
        // An id that is not plain digits becomes empty on purpose: the load then reports the error
        // and goes back instead of asking for the old thread.
        m_squareId = isDigits(text) ? text : QString();
        m_plazaArray.clear();
        m_landlordRecord.reset();
        m_tvPlaza->reloadData();
        zizidozidura::remove(zizidozidura::PlazaDetailId);
        // At the first showing m_isShow is still false and the end of this method starts the load,
        // so loading here too would send the request twice.
        if (m_isShow)
            m_tvPlaza->didNoDragForLoading();
    } else {
        const QVariant reload = zizidozidura::value(kReloadFollow);
        if (reload.isValid() && reload.toBool()) {
            // Row heights are kept in the records, so they are set to zero to have them worked out
            // again; a follow may have gained or lost comments on the screen just left.
            for (const Record &r : std::as_const(m_plazaArray))
                r->rowHeight = 0;
            m_tvPlaza->reloadData();
        }
    }
    zizidozidura::remove(kReloadFollow);
    if (!m_isShow) {
        m_isShow = true;
        m_tvPlaza->didNoDragForLoading();
    }
}

// Undoes half of viewDidAppear: the bar's keyboard observer goes now, while m_links keeps
// observing until viewDidDisappear.
void ZizidoZiduraPlazaDetailViewController::viewWillDisappear(bool animated)
{
    QMXBaseViewController::viewWillDisappear(animated);
    m_msgView->removeKeyboardObserver();
    m_msgView->hideFaceViewAndKeyboard();
}

void ZizidoZiduraPlazaDetailViewController::viewDidDisappear(bool animated)
{
    QMXBaseViewController::viewDidDisappear(animated);
    m_links->stopObserving();
}

// ---- loading ------------------------------------------------------------------------------------

void ZizidoZiduraPlazaDetailViewController::loadHeaderRefresh()
{
    // The order key is off while a page is on its way, so that m_orderIsDesc still matches the
    // request when the reply is placed in the list.
    m_btnOrder->setEnabled(false);
    if (m_squareId.isEmpty()) {
        m_tvPlaza->bRDLoading = false;
        m_tvPlaza->headerViewFinish();
        showToast(QStringLiteral("参数错误,请重试..."));
        backAction();
        return;
    }
    // The cursor and the ascending flag must agree: the low start goes with true, the high start
    // with false.
    const QPointer<QMXHttpRequest> sent = NetWorkManage::shareSingleNetWork()->talkieGetFollowSquare(
        this, Session::current().userId(), m_squareId, m_orderIsDesc ? kFirstDescending : kFirstAscending, !m_orderIsDesc,
        QString::number(kPageSize), [this](const QVariant &reply) { headerTalkieFinish(reply); },
        [this](const QMXHttpError &) { headerFailed(); });
    // A null pointer is taken to mean that no request was started and no callback will come, so
    // the failure is handled here.
    if (!sent)
        headerFailed();
}

void ZizidoZiduraPlazaDetailViewController::headerFailed()
{
    m_tvPlaza->bRDLoading = false;
    m_tvPlaza->headerViewFinish();
    m_btnOrder->setEnabled(true);
    dismissProgress();
    httpBaseFalid();
}

// Replaces the whole list with a first page. The reply is checked before m_plazaArray is touched,
// so a broken or refused one leaves the rows already on screen in place.
void ZizidoZiduraPlazaDetailViewController::headerTalkieFinish(const QVariant &reply)
{
    const QVariantMap map = reply.toMap();
    if (reply.metaType().id() != QMetaType::QVariantMap || map.isEmpty()) {
        m_tvPlaza->bRDLoading = false;
        m_tvPlaza->headerViewFinish();
        dismissProgress();
        showToast(QStringLiteral("获取数据失败,请重试..."));
        return;
    }
    const QString msg = QMXBaseParserJson::stringParser(map, QStringLiteral("msg"));
    // A refusal needs both a false success and a message. A reply without a message goes on to the
    // deletion check and is then read as a page.
    if (!QMXBaseParserJson::boolParser(map, QStringLiteral("success")) && !msg.isEmpty()) {
        m_tvPlaza->bRDLoading = false;
        m_tvPlaza->headerViewFinish();
        dismissProgress();
        auto *alert = new ui::AlertView(QStringLiteral("错误"), msg, QStringLiteral("确定"), {}, this);
        alert->show();
        return;
    }
    if (isDeleteReply(reply)) {
        deletedPost();
        return;
    }
    m_btnOrder->setEnabled(true);
    m_btnOrder->setChecked(m_orderIsDesc);
    m_plazaArray.clear();
    dismissProgress();
    for (const QVariant &item : QMXBaseParserJson::arrayParser(map, QStringLiteral("followList")))
        if (item.metaType().id() == QMetaType::QVariantMap)
            m_plazaArray << std::make_shared<ZizidoZiduraPlazaRecord>(m_parser.parserPlazaFollow(item));
    // Dropped together with the rows, so takeSquare finds no post row and adds a new one. If the
    // reply has no post, the pointer stays null, which the methods that use it have to allow for.
    m_landlordRecord.reset();
    takeSquare(map.value(QStringLiteral("square")), true);
    m_tvPlaza->bRDLoading = false;
    m_tvPlaza->headerViewFinish();
    m_tvPlaza->reloadData();
    if (m_isShowKeyboard)
        openReplyBar();
    addMenuOnce();
    // The presence of the key is tested first, because a missing isGood must not be read as "not
    // liked".
    const QVariant good = map.value(QStringLiteral("isGood"));
    if (good.isValid()) {
        const bool isGood = QMXBaseParserJson::boolParser(map, QStringLiteral("isGood"));
        if (m_landlordRecord)
            m_landlordRecord->isGood = isGood;
        showGoodState(isGood);
        zizidozidura::put(zizidozidura::PlazaSelectRowMyGood, isGood);
    }
}

// Puts the post from a reply into the list, or updates the one already there, and refreshes the
// published counts. Anything but a filled map is ignored and the present post stays.
void ZizidoZiduraPlazaDetailViewController::takeSquare(const QVariant &square, bool firstPage)
{
    if (square.metaType().id() != QMetaType::QVariantMap || square.toMap().isEmpty())
        return;
    ZizidoZiduraPlazaRecord post = firstPage ? m_parser.parserPlazaLandlord(square, true)
                                             : m_parser.parserPlazaLandlordForDetail(square);
    // Type 1 is what marks the post row for the rest of the screen: it picks the cell class and
    // height, is skipped when looking for a page cursor, and cannot be opened as a follow.
    post.plazaIndexType = 1;
    post.floor = 1;
    // Row heights, delete rights and the author badge compare against this id, so it has to be set
    // before the table reloads.
    m_landlordUserId = post.userId;
    // One post row: a later page that carries the post updates it in place.
    for (const Record &r : std::as_const(m_plazaArray)) {
        // The content is assigned into the existing object rather than swapping the pointer, so
        // the row keeps its place and other holders of the record see the new values.
        if (r->plazaIndexType == 1) {
            *r = post;
            m_landlordRecord = r;
            writeCounts();
            return;
        }
    }
    m_landlordRecord = std::make_shared<ZizidoZiduraPlazaRecord>(post);
    if (m_orderIsDesc)
        m_plazaArray.append(m_landlordRecord);
    else
        m_plazaArray.prepend(m_landlordRecord);
    writeCounts();
}

// Has to be called after each change to the post's counts, since the stored values are copies and
// do not follow the record.
void ZizidoZiduraPlazaDetailViewController::writeCounts()
{
    if (!m_landlordRecord)
        return;
    zizidozidura::put(zizidozidura::PlazaSelectRowCommentNum, m_landlordRecord->followNum);
    zizidozidura::put(zizidozidura::PlazaSelectRowGoodNum, m_landlordRecord->goodNum);
}

void ZizidoZiduraPlazaDetailViewController::loadFootRefresh()
{
    if (m_plazaArray.isEmpty()) {
        m_tvPlaza->bNDLoading = false;
        m_tvPlaza->footerViewNoData();
        return;
    }
    // Newest first the post row stays last: the pages go on from the oldest follow shown, and end
    // at floor 2.
    Record last;
    // Searches backwards for the last row that is not the post. With floors 9, 8, 7 and then the
    // post, the post is passed over and floor 7 supplies the cursor.
    for (auto it = m_plazaArray.crbegin(); it != m_plazaArray.crend() && !last; ++it)
        if ((*it)->plazaIndexType != 1)
            last = *it;
    // Floor 1 is the post itself, so after floor 2 nothing older is left and the request is saved.
    // Without any follow there is no cursor to go on from either.
    if (m_orderIsDesc && (!last || last->floor <= 2)) {
        m_tvPlaza->bNDLoading = false;
        m_tvPlaza->footerViewNoData();
        showToast(QStringLiteral("没有更多回复..."));
        return;
    }
    // `last` can be null here only in ascending order, when the post is the only row; its own
    // createTime then starts the follows.
    const QString cursor = last ? last->createTime : m_plazaArray.last()->createTime;
    m_btnOrder->setEnabled(false);
    const QPointer<QMXHttpRequest> sent = NetWorkManage::shareSingleNetWork()->talkieGetFollowSquare(
        this, Session::current().userId(), m_squareId, cursor, !m_orderIsDesc,
        QString::number(kPageSize), [this](const QVariant &reply) { getCommentListFinish(reply); },
        [this](const QMXHttpError &) { footerFailed(); });
    if (!sent)
        footerFailed();
}

void ZizidoZiduraPlazaDetailViewController::footerFailed()
{
    httpBaseFalid();
    m_btnOrder->setEnabled(true);
    m_tvPlaza->bNDLoading = false;
    m_tvPlaza->footerViewNoData();
}

// Adds a further page to the rows already held, unlike headerTalkieFinish, which replaces them. An
// empty reply is handled like a failed request.
void ZizidoZiduraPlazaDetailViewController::getCommentListFinish(const QVariant &reply)
{
    if (reply.metaType().id() != QMetaType::QVariantMap || reply.toMap().isEmpty()) {
        footerFailed();
        return;
    }
    if (isDeleteReply(reply)) {
        deletedPost();
        return;
    }
    // Done only after the deletion check: a deleted thread is being left, and its order key stays
    // off.
    m_btnOrder->setEnabled(true);
    m_btnOrder->setChecked(m_orderIsDesc);
    const QVariantMap map = reply.toMap();
    const QVariantList follows = QMXBaseParserJson::arrayParser(map, QStringLiteral("followList"));
    const bool square = map.value(QStringLiteral("square")).metaType().id() == QMetaType::QVariantMap;
    int added = 0;
    // Newest first, the older follows go above the post row, which stays last.
    qsizetype at = m_plazaArray.size();
    // With four follows and the post, size is 5 and `at` becomes 4. Two new follows then go in at
    // 4 and 5 and the post ends up at index 6, still last.
    if (m_orderIsDesc && at > 0 && m_plazaArray.last()->plazaIndexType == 1)
        --at;
    for (const QVariant &item : follows) {
        if (item.metaType().id() != QMetaType::QVariantMap)
            continue;
        m_plazaArray.insert(at++, std::make_shared<ZizidoZiduraPlazaRecord>(m_parser.parserPlazaFollow(item)));
        ++added;
    }
    m_tvPlaza->bNDLoading = false;
    // Counts the rows really added, so a page holding nothing usable also ends the paging. The
    // post is still updated from it, as its counts may have changed.
    if (added == 0) {
        if (square)
            takeSquare(map.value(QStringLiteral("square")), false);
        m_tvPlaza->footerViewNoData();
        m_tvPlaza->reloadData();
        showToast(QStringLiteral("没有更多回复..."));
        return;
    }
    if (square)
        takeSquare(map.value(QStringLiteral("square")), false);
    m_tvPlaza->footerViewFinish();
    m_tvPlaza->reloadData();
}

// Reached from either load, so the loading flags of both edges are cleared. Dragging back and the
// back key are switched off because the screen leaves by itself, and the row number is stored
// before it does.
void ZizidoZiduraPlazaDetailViewController::deletedPost()
{
    m_tvPlaza->bRDLoading = false;
    m_tvPlaza->bNDLoading = false;
    m_tvPlaza->headerViewFinish();
    dismissProgress();
    showToast(QStringLiteral("该帖子可能已被删除...."));
    setCanDragBack(false);
    m_btnBack->setEnabled(false);
    zizidozidura::put(zizidozidura::PlazaDeleteRow, m_selectRowNum);
    if (!m_isBack)
        backAction();
}

// The order is flipped before loading starts, because loadHeaderRefresh picks its cursor and
// direction from it. The key's text names the order the next click would give: "正序" while the
// newest come first.
void ZizidoZiduraPlazaDetailViewController::orderAction()
{
    m_orderIsDesc = !m_orderIsDesc;
    m_tvPlaza->setIsTemporaryHideHeaderView(!m_orderIsDesc);
    showProgressDefaultText();
    m_btnOrder->setEnabled(false);
    m_btnOrder->setText(m_orderIsDesc ? QStringLiteral("正序") : QStringLiteral("倒序"));
    m_tvPlaza->didNoDragForLoading();
}

void ZizidoZiduraPlazaDetailViewController::backAction()
{
    // The back key, a parameter error and a deleted post can each end up here; the flag makes sure
    // the screen is left once.
    if (m_isBack)
        return;
    setCanDragBack(false);
    m_isBack = true;
    goBack();
}

// ---- replying -----------------------------------------------------------------------------------

void ZizidoZiduraPlazaDetailViewController::openReplyBar()
{
    if (HPGrowingTextView *text = m_msgView->textView()) {
        text->setPlaceHolder(Placeholder);
        text->becomeFirstResponder();
    }
}

// Sends a text or voice reply, one at a time: m_sending is held from here until the reply, the
// error callback or a failed start clears it.
void ZizidoZiduraPlazaDetailViewController::sendReply(const QString &text, bool isVoice, const QString &fileName,
                                                      quint64 length)
{
    if (m_sending)
        return;
    // The trimmed text is both checked and sent, so spaces around it do not count towards the
    // length and a text of blanks is treated as empty.
    const QString say = text.trimmed();
    if (const QString problem = m_links->replyProblem(say, isVoice, qint64(length)); !problem.isEmpty()) {
        showToastCenter(problem);
        return;
    }
    m_sending = true;
    showProgressDefaultText();
    const QPointer<QMXHttpRequest> sent = NetWorkManage::shareSingleNetWork()->talkieAddFollow(
        this, isVoice, isVoice ? fileName : say, QString::number(length), Session::current().userId(),
        isVoice ? fileName : say, m_squareId, [this](const QVariant &reply) { addCommentHttpFinish(reply); },
        [this](const QMXHttpError &) {
            m_sending = false;
            dismissProgress();
            showToast(QStringLiteral("您发表评论失败..."));
        });
    // No callback follows a request that did not start. Without clearing the flag here, the first
    // check would turn away each later reply.
    if (!sent) {
        m_sending = false;
        dismissProgress();
        showToast(QStringLiteral("您发表评论失败..."));
    }
}

void ZizidoZiduraPlazaDetailViewController::addCommentHttpFinish(const QVariant &reply)
{
    m_sending = false;
    dismissProgress();
    if (!QMXBaseParserJson::boolParser(reply, QStringLiteral("success"))) {
        const QString msg = QMXBaseParserJson::stringParser(reply, QStringLiteral("msg"));
        showToastCenter(msg.isEmpty() ? QStringLiteral("您发表评论失败...") : msg);
        return;
    }
    // The recording is kept under the new floor's address before the bar closes (closing drops an
    // unsent recording), so that the new floor plays without a download.
    const QVariant object = reply.toMap().value(QStringLiteral("follow"));
    // Parsed before its type is checked, because the bar has to be emptied after an accepted reply
    // whether or not the server sent the new follow along.
    ZizidoZiduraPlazaRecord follow = m_parser.parserPlazaFollow(object);
    if (!follow.fUrl.isEmpty())
        m_msgView->saveVoiceToCacheWithUrl(follow.fUrl);
    m_msgView->cleanRecordVoiceFileAndText();
    if (HPGrowingTextView *text = m_msgView->textView())
        text->setText(QString());
    m_msgView->hideFaceViewAndKeyboard();
    showToast(QStringLiteral("您发表评论成功..."));
    // A list already holding kPageSize rows or more gets no local row, and the held follow count
    // then stays unchanged too.
    if (object.metaType().id() != QMetaType::QVariantMap || m_plazaArray.size() >= kPageSize)
        return;
    // The writer is the user: his avatar and name, where the reply lacks them.
    if (const QMXUser *me = user()) {
        // The user's own values win whenever they are set; those from the reply remain only where
        // the user's are empty.
        if (!me->headurl.isEmpty())
            follow.headUrl = me->headurl;
        if (!me->name.isEmpty())
            follow.userName = me->name;
    }
    auto record = std::make_shared<ZizidoZiduraPlazaRecord>(follow);
    // Raises the count in the shared record, so the post row shows it after the reload and
    // writeCounts publishes the same number.
    if (m_landlordRecord)
        ++m_landlordRecord->followNum;
    // The new follow is the newest, so it goes to the top in descending order and to the end in
    // ascending order. In both cases the post keeps its place at the other end.
    if (m_orderIsDesc)
        m_plazaArray.prepend(record);
    else
        m_plazaArray.append(record);
    m_tvPlaza->reloadData();
    writeCounts();
}

// ---- screens it opens ---------------------------------------------------------------------------

ZizidoZiduraPlazaDetailViewController::Record ZizidoZiduraPlazaDetailViewController::recordOfView(QWidget *view) const
{
    // Climbs from a tapped view to the cell around it and asks the table for that cell's present
    // row. The lookup is made at the time of the tap because cells are reused and rows move as
    // pages and replies come in.
    for (QWidget *w = view; w; w = w->parentWidget()) {
        auto *cell = dynamic_cast<ui::TableViewCell *>(w);
        if (!cell)
            continue;
        const ui::IndexPath path = m_tvPlaza->tableView()->indexPathForCell(cell);
        if (path.row < 0 || path.row >= m_plazaArray.size())
            return nullptr;
        return m_plazaArray.at(path.row);
    }
    return nullptr;
}

// Opens the comments of one follow; the post row is turned away. showKeyboard has three cases:
// true from the comment button, false from the "more" button, and invalid from a tap on the row,
// which leaves the keyboard key unwritten.
void ZizidoZiduraPlazaDetailViewController::openComments(const Record &follow, const QVariant &showKeyboard)
{
    if (!follow || follow->plazaIndexType == 1)
        return;
    // The shared pointer itself is stored, not a copy of the record, so changes made through it
    // reach the row in this list.
    zizidozidura::put(kFollowDetail, QVariant::fromValue(follow));
    zizidozidura::put(kFollowId, follow->squareFollowId);
    zizidozidura::put(kShowLandlordFlag, follow->userId == m_landlordUserId);
    if (showKeyboard.isValid())
        zizidozidura::put(zizidozidura::PlazaShowKeyboard, showKeyboard);
    if (ui::ScreenRegistry::instance().contains(CommentScreen))
        pageToNotOnlyOnePageWithName(CommentScreen);
}

void ZizidoZiduraPlazaDetailViewController::openLikers()
{
    if (!m_landlordRecord)
        return;
    // viewDidAppear reads this same key as a request to switch threads, so if it is still set on
    // return the thread is loaded afresh.
    zizidozidura::put(zizidozidura::PlazaDetailId, QString::number(m_landlordRecord->squareId));
    zizidozidura::put(kGoodNum, QString::number(m_landlordRecord->goodNum));
    if (ui::ScreenRegistry::instance().contains(LikersScreen))
        pageToNotOnlyOnePageWithName(LikersScreen);
}

void ZizidoZiduraPlazaDetailViewController::openShare()
{
    // A shared item opens only a screen of this program; its parameters go on as they came.
    if (!m_landlordRecord || m_landlordRecord->typeIndex != 3 || !ui::ScreenRegistry::instance().contains(m_landlordRecord->pview))
        return;
    putValueToParamDictionary(kDetailMsgParams, m_landlordRecord->shareParam, kDetailMsgParams);
    // The screens named here are presented in landscape; other shared screens are pushed, or
    // returned to if already open.
    static const QStringList arena = {QStringLiteral("KlinearenaMain"), QStringLiteral("KlinearenaResult"),
                                      QStringLiteral("KLinearenaPublicMainVC"), QStringLiteral("KLinearenaPublicChatRoomVC"),
                                      QStringLiteral("KLinearenaPublicSortVC")};
    if (arena.contains(m_landlordRecord->pview))
        pagePresentModalLandscapeViewControllerForName(m_landlordRecord->pview);
    else
        pageToOrBackWithName(m_landlordRecord->pview);
}

QMXPhotoBrowser *ZizidoZiduraPlazaDetailViewController::photoBrowser() const
{
    return m_showAllPicture ? m_showAllPicture->browser() : nullptr;
}

void ZizidoZiduraPlazaDetailViewController::showImageMore(int index, QWidget *tile)
{
    if (!m_landlordRecord || index < 0 || index >= m_landlordRecord->imageMaxUrlArray.size())
        return;
    // Pictures from the post's own addresses only: a web address or nothing.
    QStringList urls;
    for (const QString &url : std::as_const(m_landlordRecord->imageMaxUrlArray)) {
        const QString scheme = QUrl(url).scheme().toLower();
        // A refused address becomes an empty entry instead of being left out, so positions still
        // match the tiles. With an https, a file and another https address, index 2 still means
        // the third picture.
        urls << (scheme == QLatin1String("http") || scheme == QLatin1String("https") ? url : QString());
    }
    if (m_showAllPicture)
        m_showAllPicture->showPicViewWithUrlArray(urls, index, tile);
}

void ZizidoZiduraPlazaDetailViewController::linkTapped(MLEmojiLabel *label, const QString &link, const QVariantMap &detail)
{
    const Record r = recordOfView(label);
    // The label may belong to a row that has just gone; the link is then reported with an empty
    // text and user id 0.
    m_links->didSelectLink(label, link, detail, r ? r->say : QString(), r ? r->userId : 0);
}

void ZizidoZiduraPlazaDetailViewController::showMenuForRow(int row)
{
    if (row < 0 || row >= m_plazaArray.size())
        return;
    const Record &r = m_plazaArray.at(row);
    // The menu points at the text (tag 5) when there is one, otherwise at the cell, which may be
    // null for a row that is not on screen.
    ui::TableViewCell *cell = m_tvPlaza->tableView()->cellForRowAtIndexPath(ui::IndexPath{0, row});
    QWidget *text = cell ? ui::viewWithTag(cell->contentView(), 5) : nullptr;
    m_links->showMenuWithView(text ? text : cell, r->say, r->userId);
}

// ---- the table ----------------------------------------------------------------------------------

qreal ZizidoZiduraPlazaDetailViewController::heightForRowAtIndexPath(ui::TableView *, const ui::IndexPath &indexPath)
{
    if (indexPath.row < 0 || indexPath.row >= m_plazaArray.size())
        return 0;
    ZizidoZiduraPlazaRecord &r = *m_plazaArray[indexPath.row];
    // A user id that is not a number turns into 0. The test against 0 keeps such a user from
    // matching a record whose own user id is 0.
    const qint64 me = Session::current().userId().toLongLong();
    if (r.plazaIndexType == 1)
        return detailrows::postHeight(r, me != 0 && me == m_landlordUserId, m_measureLabel);
    // The writer of the post may delete each follow, other users only their own. In a thread by
    // user 7, a follow by user 9 can be deleted by 7 and 9, but not by 12.
    return detailrows::followHeight(r, me != 0 && (me == m_landlordUserId || me == r.userId), m_measureLabel);
}

ui::TableViewCell *ZizidoZiduraPlazaDetailViewController::cellForRowAtIndexPath(ui::TableView *tableView,
                                                                              const ui::IndexPath &indexPath)
{
    if (indexPath.row < 0 || indexPath.row >= m_plazaArray.size()) {
        // The table needs a cell even for a row that no longer exists, so it gets a plain one.
        ui::TableViewCell *temp = tableView->dequeueReusableCell(QStringLiteral("tempCell"));
        return temp ? temp : new ui::TableViewCell(QStringLiteral("tempCell"));
    }
    // Called for what it leaves in the record, not for its answer: measuring prepares the typed
    // text pieces that the cell then shows.
    heightForRowAtIndexPath(tableView, indexPath);
    const Record &r = m_plazaArray.at(indexPath.row);
    // These are handed over only when a cell is created, and a reused cell keeps its first set.
    // They must therefore not capture `r` or the row number; they find the record from the tapped
    // view or use the post.
    detailrows::Actions actions;
    actions.likers = [this](QWidget *) { openLikers(); };
    actions.share = [this](QWidget *) { openShare(); };
    actions.comment = [this](QWidget *b) { openComments(recordOfView(b), true); };
    actions.more = [this](QWidget *b) { openComments(recordOfView(b), false); };
    actions.picture = [this](QWidget *tile, int index) { showImageMore(index, tile); };
    actions.remove = [this](QWidget *b) { btnDeleteAction(b); };
    actions.report = [this](QWidget *) { btnReportAction(); };
    actions.link = [this](MLEmojiLabel *label, const QString &link, const QVariantMap &detail) {
        linkTapped(label, link, detail);
    };
    if (r->plazaIndexType == 1) {
        // The cast is unchecked and relies on each reuse name standing for a single cell class.
        auto *cell = static_cast<detailrows::PostRow *>(tableView->dequeueReusableCell(detailrows::HeaderCellName));
        if (!cell)
            cell = new detailrows::PostRow(actions);
        cell->show(*r);
        showKeepState();
        return cell;
    }
    auto *cell = static_cast<detailrows::FollowRow *>(tableView->dequeueReusableCell(detailrows::CommentCellName));
    if (!cell)
        cell = new detailrows::FollowRow(actions);
    cell->show(*r, r->userId == m_landlordUserId);
    return cell;
}

void ZizidoZiduraPlazaDetailViewController::didSelectRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath)
{
    tableView->deselectRowAtIndexPath(indexPath, true);
    // Passes an invalid QVariant so that the comment screen is opened without any word about the
    // keyboard.
    if (indexPath.row >= 0 && indexPath.row < m_plazaArray.size())
        openComments(m_plazaArray.at(indexPath.row), QVariant());
}

void ZizidoZiduraPlazaDetailViewController::refreshTableHeaderDidTriggerRefresh(QMXRefreshTableHeaderView *)
{
    m_edges->headerTriggered();
}

bool ZizidoZiduraPlazaDetailViewController::refreshTableHeaderDataSourceIsLoading(QMXRefreshTableHeaderView *)
{
    return m_edges->headerLoading();
}

void ZizidoZiduraPlazaDetailViewController::refreshTableFooterDidTriggerRefresh(QMXRefreshTableFooterView *footer)
{
    m_edges->footerTriggered(footer);
}

bool ZizidoZiduraPlazaDetailViewController::refreshTableFooterDataSourceIsLoading(QMXRefreshTableFooterView *)
{
    return m_edges->footerLoading();
}

// This screen is the scroll delegate, so the refresh view sees scrolling only if it is passed on
// from here, as in the two drag methods below. The floating menu is told afterwards, with the
// offset, the visible height and the content height.
void ZizidoZiduraPlazaDetailViewController::scrollViewDidScroll(ui::ScrollView *scrollView)
{
    m_tvPlaza->scrollViewDidScroll(scrollView);
    menuScrolled(int(scrollView->contentOffset().y()), scrollView->height(), int(scrollView->contentSize().height()));
}

void ZizidoZiduraPlazaDetailViewController::scrollViewDidEndDragging(ui::ScrollView *scrollView, bool willDecelerate)
{
    m_tvPlaza->scrollViewDidEndDragging(scrollView, willDecelerate);
    menuDragEnded();
}

void ZizidoZiduraPlazaDetailViewController::scrollViewWillBeginDragging(ui::ScrollView *scrollView)
{
    m_tvPlaza->scrollViewWillBeginDragging(scrollView);
    menuDragBegan();
}

void ZizidoZiduraPlazaDetailViewController::mousePressEvent(QMouseEvent *event)
{
    // A touch on the screen beside the list (the list takes its own).
    touchOutsideList();
    QMXBaseViewController::mousePressEvent(event);
}
