/*
 * Shows one view of the vote as table row 0 and its comments as the rows below, and sends the
 * reader's marks, comments, replies and deletions. Each kind of load has two flags: one refuses a
 * second request of that kind while the first runs, the other says its half has ended, and
 * showListIfBothEnded fills the table once both halves have. Loaded comments sit in m_tableData
 * with their cached heights at the same index in m_heights, index i being row i + 1. The height
 * functions and the cells' fill methods measure with the same widths and minimums, so a change to
 * one needs the same change in the other. A successful post and an answered deletion both end in
 * reloading the comments from page 1.
 */
#include "vote/DivarazuCommentPage.h"

#include "vote/DivarazuDict.h"
#include "vote/DivarazuJsonParser.h"
#include "vote/VoteChrome.h"
#include "vote/VotePalette.h"

#include "core/CommonUtil.h"
#include "core/Session.h"
#include "net/ComponentsNetWorkManage.h"
#include "net/QMXHttpError.h"
#include "platform/ActionSheet.h"
#include "platform/Fonts.h"
#include "platform/TableViewCell.h"
#include "platform/View.h"
#include "share/ShareToWeiboOrWeixin.h"
#include "text/HPGrowingTextView.h"
#include "text/RCLabel.h"
#include "text/SendMsgAndFaceView.h"
#include "toolkit/ElidedLabel.h"
#include "toolkit/QMXHeadView.h"
#include "toolkit/QMXImageAndDownFile.h"
#include "toolkit/ShareService.h"
#include "voice/QMXVoice.h"
#include "voice/QMXVoicePlayView.h"

#include <QLabel>
#include <QPushButton>

#include <cmath>

namespace {

// Serves both as the name of the dictionary and as the key inside it when a message opens the
// page.
const QString kMsgParams = QStringLiteral("msg_params");
const QString kVoiceDesc = QStringLiteral("[语音]");
// Cell geometry is worked out for a width of 320: a bubble starts at 56 and is 320 - 56 - 4 = 260
// wide, so it ends at 316. The view's text runs from 74 to 307 and a comment's from 70 to 300,
// both inside it.
constexpr int kScreenWidth = 320;
constexpr int kBubbleX = 56;
constexpr int kViewTextX = 74;
constexpr int kCommentTextX = 70;

QLabel *cellLabel(QLabel *label, int tag, int size, const QColor &colour, const QRect &frame)
{
    // QLabel guesses the format by default, so a name or message holding something like "<b>"
    // would be rendered as markup. Plain text shows it as typed.
    label->setTextFormat(Qt::PlainText);
    label->setFont(ui::systemFont(size));
    ui::setTextColor(label, colour);
    label->setGeometry(frame);
    ui::setTag(label, tag);
    return label;
}

QLabel *cellLabel(QWidget *parent, int tag, int size, const QColor &colour, const QRect &frame)
{
    return cellLabel(new QLabel(parent), tag, size, colour, frame);
}

// A stretched bubble picture with caps of 20 (left) and 28 (top) points; the pictures are drawn at
// twice the size.
QLabel *bubbleView(QWidget *parent, int tag, const QString &picture)
{
    auto *bubble = new QLabel(parent);
    ui::setTag(bubble, tag);
    // The slices are in picture pixels and the border widths in points: 56 and 40 pixels at twice
    // the size are 28 and 20 points. Both sets of numbers must change together or the corners are
    // drawn out of scale.
    bubble->setStyleSheet(QStringLiteral("border-image:url(\":/bundle/images/%1@2x.png\") 56 40 56 40 stretch stretch;"
                                         "border-width:28px 20px;")
                              .arg(picture));
    return bubble;
}

// The 顶 and 踩 keys: red and green outlines, or the grey "can't select" picture once disabled.
void styleSupportKey(QPushButton *key, bool up, bool enabled)
{
    // Look and state are set in one place, so a key drawn grey is also one that cannot be pressed.
    if (enabled) {
        const QColor c = up ? vote::colors::riseBar : vote::colors::dropBar;
        key->setStyleSheet(QStringLiteral("QPushButton{color:%1;background:white;border:1px solid %1;border-radius:4px;}")
                               .arg(ui::colors::css(c)));
    } else {
        key->setStyleSheet(QStringLiteral("QPushButton{color:#9a9a9a;border-image:url(\":/bundle/images/Divarazu_btn_cantSelect@2x.png\") "
                                          "8 8 8 8 stretch stretch;border-width:4px;}"));
    }
    key->setEnabled(enabled);
}

// A JSON value as the text a server id would be written with ("1234" for 1234 and "1234").
QString idText(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::QString: return value.toString();
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong: return QString::number(value.toLongLong());
    // A whole number held as a double must not come out in exponent form, since the text is sent
    // back as an id: 12345678 gives "12345678". The limit of 9e15 stays below 2^53, up to which a
    // double holds every integer exactly. Other values keep 17 digits, so 12.5 gives "12.5".
    case QMetaType::Double: {
        const double d = value.toDouble();
        return d == std::floor(d) && std::abs(d) < 9e15 ? QString::number(qint64(d)) : QString::number(d, 'g', 17);
    }
    // Null, booleans, lists and maps give an empty string, which callers then hold as an empty id.
    default: return {};
    }
}

bool replySucceeded(const QVariant &reply)
{
    // A string counts as success just for "true" and "1", because QVariant's own conversion would
    // also take a text such as "error" as true. A reply that is not a map, or has no "success",
    // gives false.
    const QVariant success = reply.toMap().value(QStringLiteral("success"));
    if (success.typeId() == QMetaType::QString)
        return success.toString() == QLatin1String("true") || success.toString() == QLatin1String("1");
    return success.toBool();
}

// Row 0: the view. Views by tag: 10 avatar, 1 name, 2 message, 3/4 the counts, 5/6 the 顶/踩
// keys, 7 the bubble, 8 the direction, 9 the date.
class ViewIdInfoCell : public ui::TableViewCell {
public:
    ViewIdInfoCell() : ui::TableViewCell(DivarazuCommentPage::ViewCellIdentifier)
    {
        setSelectionStyle(SelectionStyle::None);
        QWidget *content = contentView();
        avatar = new QMXImageAndDownFile(QRect(10, 10, 40, 40), content);
        ui::setTag(avatar, 10);
        // Centred under the avatar and as wide as the room left of the bubble's body: five
        // characters; a longer name ends in "…".
        name = cellLabel(new ElidedLabel(content), 1, 12, vote::colors::caption, QRect(0, 52, 60, 16));
        name->setAlignment(Qt::AlignCenter);
        direction = cellLabel(content, 8, 12, Qt::white, QRect(9, 70, 42, 18));
        direction->setAlignment(Qt::AlignCenter);
        bubble = bubbleView(content, 7, QStringLiteral("Divarazu_talk_left"));
        message = cellLabel(content, 2, DivarazuCommentPage::kViewFont, QColor(51, 51, 51), QRect());
        message->setWordWrap(true);
        message->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        date = cellLabel(content, 9, 11, vote::colors::countText, QRect());
        up = new QPushButton(QStringLiteral("顶"), content);
        down = new QPushButton(QStringLiteral("踩"), content);
        ui::setTag(up, 5);
        ui::setTag(down, 6);
        // Without keyboard focus, pressing a key does not take the focus away from the input
        // field.
        for (QPushButton *b : {up, down}) {
            b->setFocusPolicy(Qt::NoFocus);
            b->setFont(ui::systemFont(13));
        }
        upCount = cellLabel(content, 3, 12, vote::colors::riseBar, QRect());
        downCount = cellLabel(content, 4, 12, vote::colors::dropBar, QRect());
    }

    // Takes the unrounded message height from viewMessageHeight, so that the cell and the row
    // height come from one measurement. It runs again whenever the row is shown or reloaded, so it
    // sets everything that depends on the view.
    void fill(const ViewIdInfoComponent &view, double messageHeight, bool keysEnabled)
    {
        avatar->showImageViewWithURL(view.headUrl, view.userId, false);
        name->setText(view.name);
        // "0" is the drop vote; any other value, an empty one included, is shown as a rise.
        const bool drop = view.viewType == QLatin1String("0");
        direction->setText(drop ? QStringLiteral("看跌") : QStringLiteral("看涨"));
        direction->setStyleSheet(QStringLiteral("color:white;border-radius:3px;background:%1;")
                                     .arg(ui::colors::css(drop ? vote::colors::dropBar : vote::colors::riseBar)));
        message->setText(view.viewMessage);
        const int labelHeight = int(std::ceil(messageHeight));
        message->setGeometry(kViewTextX, 22, DivarazuCommentPage::kViewTextWidth, std::max(labelHeight, 18));
        // For a message 40 high the bubble is 69 high and ends at 77, the date starts at 79 and
        // the keys at 8 + 89 = 97. The row is then 150 high, which leaves room below the keys' end
        // at 123.
        const DivarazuCommentPage::ViewLayout layout = DivarazuCommentPage::viewLayout(labelHeight);
        const int bubbleTop = 8;
        bubble->setGeometry(kBubbleX, bubbleTop, kScreenWidth - kBubbleX - 4, layout.bubbleHeight);
        date->setText(view.date);
        date->setGeometry(kViewTextX - 4, bubbleTop + layout.bubbleHeight + 2, 120, 16);
        const int keysTop = bubbleTop + layout.buttonsTop;
        const int countsTop = bubbleTop + layout.countsTop;
        up->setGeometry(150, keysTop, 48, 26);
        down->setGeometry(236, keysTop, 48, 26);
        // The counts beside their keys, on the keys' middle.
        upCount->setGeometry(200, countsTop - 5, 34, 16);
        downCount->setGeometry(286, countsTop - 5, 34, 16);
        upCount->setText(QStringLiteral("(%1)").arg(view.upNumber));
        downCount->setText(QStringLiteral("(%1)").arg(view.downNumber));
        styleSupportKey(up, true, keysEnabled);
        styleSupportKey(down, false, keysEnabled);
    }

    QMXImageAndDownFile *avatar = nullptr;
    QLabel *name = nullptr;
    QLabel *direction = nullptr;
    QLabel *bubble = nullptr;
    QLabel *message = nullptr;
    QLabel *date = nullptr;
    QPushButton *up = nullptr;
    QPushButton *down = nullptr;
    QLabel *upCount = nullptr;
    QLabel *downCount = nullptr;
    // Set once the keys' clicks are connected. Cells are reused, and connecting again on each fill
    // would send one press several times.
    bool connected = false;
};

// A comment row, text or voice. Views by tag: 100 avatar, 101 name, 102 time, 105 the author's own
// mark of the view; text: 103 the comment, 104 its bubble; voice: 106 the text beside the voice
// (a reply's prefix), 107 the voice.
class CommentCell : public ui::TableViewCell {
public:
    // The flag decides both the reuse identifier and which widgets are built. The pointers of the
    // other kind stay null, so code using bubble, text, desc or voiceView must know which kind it
    // holds.
    explicit CommentCell(bool voice)
        : ui::TableViewCell(voice ? DivarazuCommentPage::VoiceCellIdentifier : DivarazuCommentPage::TextCellIdentifier),
          m_voice(voice)
    {
        setSelectionStyle(SelectionStyle::None);
        QWidget *content = contentView();
        avatar = new QMXHeadView(QRect(10, 18, 40, 40), content);
        ui::setTag(avatar, 100);
        name = cellLabel(content, 101, 13, QColor(70, 90, 140), QRect(kBubbleX + 4, 1, 150, 16));
        time = cellLabel(content, 102, 11, vote::colors::countText, QRect(200, 1, 112, 16));
        time->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // In the send time's grey: the thin dashes of "---" at this size cover no pixel whole, and
        // the lighter caption grey would show them at 4.2:1.
        mark = cellLabel(content, 105, 11, vote::colors::countText, QRect(4, 60, 52, 16));
        mark->setAlignment(Qt::AlignCenter);
        if (voice) {
            desc = cellLabel(content, 106, 13, QColor(111, 111, 111), QRect(kCommentTextX - 6, 20, 240, 16));
            voiceView = new QMXVoicePlayView(QRect(kCommentTextX - 10, 38, 220, 34), content);
            ui::setTag(voiceView, 107);
            // Set once per cell; each row then gives only its file and length.
            voiceView->setDirection(true);
            voiceView->setVoiceViewShowType(2);
            voiceView->setViewMinWidth(80);
            voiceView->setViewMaxWidth(220);
        } else {
            bubble = bubbleView(content, 104, QStringLiteral("Divarazu_talk_right"));
            text = new RCLabel(content);
            ui::setTag(text, 103);
            // Lets a tap on the text pass through to what lies under it, so that it can select the
            // row and open the sheet.
            text->setAttribute(Qt::WA_TransparentForMouseEvents);
        }
    }

    void fill(const CommentComponent &c)
    {
        avatar->showImageViewWithURL(c.headUrl, true, c.userId, false, c.userLevel);
        name->setText(c.name);
        time->setText(c.time);
        mark->setText(c.vType == QLatin1String("0")   ? QStringLiteral("踩一下")
                      : c.vType == QLatin1String("1") ? QStringLiteral("顶一下")
                                                      : QStringLiteral("---"));
        // Leaves before the text part, because a voice cell has no bubble and no text label.
        if (m_voice) {
            // Takes the voice marker out of the description, which leaves just the reply prefix,
            // or nothing for a voice that answers nobody.
            desc->setText(QString(c.desc).remove(kVoiceDesc));
            voiceView->setVoiceFileUrl(c.fUrl, c.voiceLength.toLongLong());
            return;
        }
        text->setComponentsAndPlainText(RCLabel::extractTextStyle(c.faceString));
        // The height of 10 is a placeholder; the width is what counts for the measurement, and
        // commentHeight uses the same one.
        text->setFrame(QRect(kCommentTextX, 0, DivarazuCommentPage::kCommentTextWidth, 10));
        const int height = std::max(19, int(std::ceil(text->optimumSize().height())) + 5);
        // Both cases meet at the minimum, since 19 + 42 = 61. An optimum height of 34.4 gives a
        // text of 40 and a bubble of 82, which ends at 17 + 82 = 99 inside the row's 61 + 39 =
        // 100. The text then starts at 17 + 21 = 38, centred in the bubble.
        const int bubbleHeight = height > 19 ? height + 42 : 61;
        const int bubbleTop = 17;
        bubble->setGeometry(kBubbleX, bubbleTop, kScreenWidth - kBubbleX - 4, bubbleHeight);
        text->setFrame(QRect(kCommentTextX, bubbleTop + (bubbleHeight - height) / 2, DivarazuCommentPage::kCommentTextWidth, height));
    }

    bool isVoice() const { return m_voice; }
    QMXHeadView *avatar = nullptr;
    QLabel *name = nullptr;
    QLabel *time = nullptr;
    QLabel *mark = nullptr;
    QLabel *bubble = nullptr;
    RCLabel *text = nullptr;
    QLabel *desc = nullptr;
    QMXVoicePlayView *voiceView = nullptr;

private:
    bool m_voice;
};

} // namespace

DivarazuCommentPage::DivarazuCommentPage() = default;

DivarazuCommentPage::~DivarazuCommentPage()
{
    // The share key's screenshot and texts belong to this page only.
    removeModelDictionaryFromParamDictionary(ShareToWeiboOrWeixin::SinaShareDict);
    // The measuring label has no parent, so no widget tree deletes it. The pointer is null if
    // viewDidLoad never ran, which delete accepts.
    delete m_measure;
}

DivarazuCommentPage::ViewLayout DivarazuCommentPage::viewLayout(int messageLabelHeight)
{
    ViewLayout layout;
    // The two cases join without a jump: a label of 28 gives 57 and one of 29 gives 58. The row
    // height turns at the same point, as 28 + 110 is its minimum of 138.
    layout.bubbleHeight = messageLabelHeight > 28 ? messageLabelHeight + 29 : 57;
    layout.buttonsTop = layout.bubbleHeight + 20;
    layout.countsTop = layout.bubbleHeight + 30;
    return layout;
}

void DivarazuCommentPage::viewDidLoad()
{
    QMXBaseViewController::viewDidLoad();
    const StockArticleTitleBar bar = votechrome::setUp(this, QString());
    m_pageTitle = bar.caption;
    m_pageTitle->setObjectName(QStringLiteral("pageTitle"));
    bar.back->setObjectName(QStringLiteral("backBtn"));
    connect(bar.back, &QPushButton::clicked, this, [this] { backButtonPress(); });
    m_shareBtn = bar.addShareButton();
    m_shareBtn->setObjectName(QStringLiteral("shareBtn"));

    const int top = ui::metrics::titleBarHeight;
    const int bottom = phoneRectScreen().height() - kInputHeight;
    m_commentTableView = new QMXRefreshTableView(QRect(0, top, ui::metrics::screenWidth, bottom - top),
                                                 QMXRefreshTableView::HeaderAndFooter, this);
    m_commentTableView->setObjectName(QStringLiteral("commentTableView"));
    m_commentTableView->setRefreshTableViewDelegate(this);
    m_commentTableView->setBBGTouch(true);
    // The first load counts as a pull from the top, so its reply replaces the list and sets the
    // page number to 1 instead of taking the next-page branch.
    m_commentTableView->bDragDir = true;
    ui::TableView *table = m_commentTableView->tableView();
    table->setSeparatorStyle(ui::TableView::SeparatorStyle::None);
    table->setBackgroundColor(vote::colors::card);
    // Each identifier is bound to one cell class. cellForRowAtIndexPath casts by identifier
    // without a check, so a factory must return the type expected there.
    table->registerCellFactory(ViewCellIdentifier, [] { return new ViewIdInfoCell; });
    table->registerCellFactory(TextCellIdentifier, [] { return new CommentCell(false); });
    table->registerCellFactory(VoiceCellIdentifier, [] { return new CommentCell(true); });

    m_inputView = new SendMsgAndFaceView(QRect(0, bottom, ui::metrics::screenWidth, kInputHeight), this);
    m_inputView->setObjectName(QStringLiteral("inputView"));
    SendMsgAndFaceViewDelegate d;
    d.btnSendMsgOnClick = [this](QAbstractButton *, const QString &text, bool isVoice, quint64 length) {
        btnSendMsgOnClick(text, isVoice, length);
    };
    m_inputView->setDelegate(std::move(d));
    // Never shown; it measures comment texts before any cell exists for them.
    m_measure = new RCLabel;

    // The order matters: both requests send m_viewId, which readEntry sets. The views above must
    // exist too, because a request that cannot start runs its failure handler at once, and that
    // handler touches the table.
    readEntry();
    reqViewIdInfo();
    reqCommentData(1);
    m_shareBtn->setType(kShareType);
    m_shareBtn->setWbsbDelegate(this);
}

void DivarazuCommentPage::readEntry()
{
    // A message takes precedence over the vote's own page dictionary, which is read when no
    // message is waiting.
    const QVariant message = getValueFromModelDictionary(kMsgParams, kMsgParams);
    if (message.isValid()) {
        const QVariant decoded = CommonUtil::jsonValue(message.toString());
        if (decoded.typeId() == QMetaType::QVariantMap) {
            m_viewId = idText(decoded.toMap().value(QStringLiteral("viewId")));
            removeModelDictionaryFromParamDictionary(kMsgParams);
        }
        // Remembered so that goBack leaves no reload note, as there is then no result page waiting
        // for one. It is set even when the message could not be decoded, in which case the view id
        // stays empty.
        m_bIsMessage = true;
        return;
    }
    const QVariant id = divarazu::takeDivarazuValue(divarazu::CommentPageViewId);
    if (id.isValid())
        m_viewId = idText(id);
}

// ---- loading ----

void DivarazuCommentPage::reqViewIdInfo()
{
    // A view request is already running; its own reply will end this half of the load.
    if (!m_bReqViewId)
        return;
    m_bReqViewId = false;
    m_bViewIdFinish = false;
    showProgressDefaultText();
    const QPointer<QMXHttpRequest> sent = ComponentsNetWorkManage::shareSingleNetWork()->reqViewIdInfo(
        this, m_viewId, [this](const QVariant &reply) { reqViewIdInfoFinished(reply); },
        [this](const QMXHttpError &) { reqViewIdInfoFailed(); });
    // Without a request no callback will come, so the failure handler is run here. Otherwise
    // m_bReqViewId would stay false and each later call would return at the first check. The other
    // requests of this page follow the same pattern.
    if (!sent)
        reqViewIdInfoFailed();
}

void DivarazuCommentPage::reqCommentData(qint64 page)
{
    if (!m_bReqComment)
        return;
    // Closes the door for further comment requests and marks this half as not ended, so a view
    // reply arriving first does not show the list yet. Both handlers open the door again.
    m_bReqComment = false;
    m_bCommentFinish = false;
    showProgressDefaultText();
    const QPointer<QMXHttpRequest> sent = ComponentsNetWorkManage::shareSingleNetWork()->reqCommentData(
        this, Session::current().userId(), m_viewId, QString::number(page),
        [this](const QVariant &reply) { reqCommentDataFinished(reply); }, [this](const QMXHttpError &) { reqCommentDataFailed(); });
    if (!sent)
        reqCommentDataFailed();
}

void DivarazuCommentPage::reqViewIdInfoFinished(const QVariant &reply)
{
    m_bReqViewId = true;
    m_bViewIdFinish = true;
    DivarazuJsonParser parser;
    m_idComponent = parser.parseViewIdInfo(reply);
    // The cached height belongs to the previous message text; keeping it would give row 0 the
    // wrong height after a refresh.
    m_viewHeight.reset();
    if (m_idComponent) {
        m_reUId = m_idComponent->userId;
        m_pageTitle->setText(QStringLiteral("%1的观点").arg(m_idComponent->name));
    }
    showListIfBothEnded();
}

void DivarazuCommentPage::reqViewIdInfoFailed()
{
    m_bReqViewId = true;
    // A failed view still ends its half of the load: the comments show once they are in.
    m_bViewIdFinish = true;
    dismissProgress();
    showToastCenter(ViewFailedText);
    showListIfBothEnded();
}

void DivarazuCommentPage::reqCommentDataFinished(const QVariant &reply)
{
    m_bReqComment = true;
    m_bCommentFinish = true;
    QMXRefreshTableView *list = m_commentTableView;
    if (reply.isValid()) {
        const QVariant state = reply.toMap().value(QStringLiteral("state"));
        // "2" leaves the 顶 and 踩 keys enabled and other values disable them. A reply without a
        // state keeps the earlier value, so a mark made on this page is not lost.
        if (state.isValid() && !state.isNull())
            m_buttonType = idText(state);
        DivarazuJsonParser parser;
        m_commentList = parser.parseCommentData(reply);
    } else {
        // An invalid reply counts as an empty page: it empties the table after a pull from the top
        // and adds nothing after a pull from the bottom.
        m_commentList.clear();
    }
    // From the top, the new page replaces everything and the footer starts again at page 1, so the
    // next pull from the bottom asks for page 2. The old heights must go with the old comments, or
    // they would be applied to new texts.
    if (list->bDragDir) {
        list->headerViewFinish();
        m_tableData.clear();
        m_heights.clear();
        list->footerView()->setPageNum(1);
    } else if (!m_commentList.isEmpty()) {
        // The number moves on just when the page brought comments. With page 2 loaded, a filled
        // page 3 makes it 3, while an empty one leaves it at 2.
        list->footerView()->setPageNum(list->footerView()->pageNum() + 1);
        list->footerViewFinish();
    } else {
        list->footerViewNoData();
    }
    for (const CommentComponent &c : std::as_const(m_commentList)) {
        m_tableData.append(c);
        // One entry for each comment, in step with m_tableData; -1 makes commentHeight measure it
        // on first use.
        m_heights.append(-1);
    }
    list->bRDLoading = list->bNDLoading = false;
    showListIfBothEnded();
}

void DivarazuCommentPage::reqCommentDataFailed()
{
    m_bReqComment = true;
    // A failure ends this half as well, so the view can still be shown. Comments loaded before
    // stay in the table.
    m_bCommentFinish = true;
    dismissProgress();
    QMXRefreshTableView *list = m_commentTableView;
    if (list->bDragDir) {
        list->headerViewFinish();
        list->footerView()->setPageNum(1);
    } else {
        list->footerViewNoData();
    }
    list->bRDLoading = list->bNDLoading = false;
    showToastCenter(CommentFailedText);
    showListIfBothEnded();
}

void DivarazuCommentPage::showListIfBothEnded()
{
    if (!m_bViewIdFinish || !m_bCommentFinish)
        return;
    // Both marks are cleared so that the next load waits for its own two halves, not for what is
    // left of this one. From here on the table has rows; before the first time it reports none.
    m_bViewIdFinish = false;
    m_bCommentFinish = false;
    m_bRefreshTableView = true;
    m_commentTableView->reloadData();
    dismissProgress();
}

void DivarazuCommentPage::reloadCommentsFromTop()
{
    m_commentTableView->bDragDir = true;
    // The view is not asked again, so its half is marked as ended beforehand. Without this the
    // list would wait for a view reply that is not coming, and the progress display would stay.
    m_bViewIdFinish = true;
    reqCommentData(1);
}

void DivarazuCommentPage::refreshTableHeaderDidTriggerRefresh(QMXRefreshTableHeaderView *)
{
    // Set before the requests, since a request that cannot start runs its failure handler inside
    // the call and clears the flag there.
    m_commentTableView->bRDLoading = true;
    m_commentTableView->bDragDir = true;
    reqViewIdInfo();
    reqCommentData(1);
}

bool DivarazuCommentPage::refreshTableHeaderDataSourceIsLoading(QMXRefreshTableHeaderView *)
{
    return m_commentTableView->bRDLoading;
}

void DivarazuCommentPage::refreshTableFooterDidTriggerRefresh(QMXRefreshTableFooterView *)
{
    m_commentTableView->bNDLoading = true;
    m_commentTableView->bDragDir = false;
    // Just comments are loaded here, so the view's half counts as ended, as in
    // reloadCommentsFromTop.
    m_bViewIdFinish = true;
    reqCommentData(m_commentTableView->footerView()->pageNum() + 1);
}

bool DivarazuCommentPage::refreshTableFooterDataSourceIsLoading(QMXRefreshTableFooterView *)
{
    return m_commentTableView->bNDLoading;
}

void DivarazuCommentPage::scrollViewDidScroll(ui::ScrollView *scrollView)
{
    m_commentTableView->scrollViewDidScroll(scrollView);
}

void DivarazuCommentPage::scrollViewDidEndDragging(ui::ScrollView *scrollView, bool willDecelerate)
{
    m_commentTableView->scrollViewDidEndDragging(scrollView, willDecelerate);
}

void DivarazuCommentPage::tableViewbackgroundEndTouch()
{
    m_inputView->hideFaceViewAndKeyboard();
}

// ---- rows ----

int DivarazuCommentPage::numberOfRowsInSection(ui::TableView *, int)
{
    // One more row than comments, for the view at the top: 20 comments make 21 rows. The view's
    // row exists even when the view failed to load.
    return m_bRefreshTableView ? int(m_tableData.size()) + 1 : 0;
}

double DivarazuCommentPage::viewMessageHeight()
{
    if (!m_idComponent)
        return 0;
    // Measured once for each loaded view, with the font and width of the cell's message label. The
    // reply handler resets it.
    if (!m_viewHeight)
        m_viewHeight = getPerfectSizeByText(m_idComponent->viewMessage, kViewFont, kViewTextWidth).height();
    return *m_viewHeight;
}

int DivarazuCommentPage::commentHeight(int index)
{
    // A reference into the cache, so the measured value is stored by assigning to it. The index
    // counts from 0 and must be in range; callers pass row - 1.
    int &height = m_heights[index];
    if (height < 0) {
        m_measure->setComponentsAndPlainText(RCLabel::extractTextStyle(m_tableData.at(index).faceString));
        m_measure->setFrame(QRect(0, 0, kCommentTextWidth, 10));
        height = commentRowHeight(m_measure->optimumSize().height());
        ++m_measureCount;
    }
    return height;
}

qreal DivarazuCommentPage::heightForRowAtIndexPath(ui::TableView *, const ui::IndexPath &indexPath)
{
    const int row = indexPath.row;
    // 138 is also the smallest height viewRowHeight can give, so a missing view takes the room of
    // a short one.
    if (row == 0)
        return m_idComponent ? viewRowHeight(viewMessageHeight()) : 138;
    // A row outside the loaded comments gets the smallest comment height, 61 + 19 = 80. That also
    // holds a voice row, whose voice view ends at 72 and whose mark ends at 76.
    if (row < 1 || row > m_tableData.size())
        return commentRowHeight(0);
    return commentHeight(row - 1);
}

ui::TableViewCell *DivarazuCommentPage::cellForRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath)
{
    const int row = indexPath.row;
    if (row == 0) {
        auto *cell = static_cast<ViewIdInfoCell *>(tableView->dequeueReusableCell(ViewCellIdentifier, indexPath));
        if (!cell->connected) {
            cell->connected = true;
            connect(cell->up, &QPushButton::clicked, this, [this, cell] { upButtonPress(cell->up); });
            connect(cell->down, &QPushButton::clicked, this, [this, cell] { downButtonPress(cell->down); });
        }
        // Without a loaded view the cell is returned unfilled. Its keys are enabled just while
        // m_buttonType is "2", the state of a reader who has not marked the view.
        if (m_idComponent)
            cell->fill(*m_idComponent, viewMessageHeight(), m_buttonType == QLatin1String("2"));
        return cell;
    }
    const bool valid = row >= 1 && row <= m_tableData.size();
    const bool voice = valid && m_tableData.at(row - 1).type == QMXVoice;
    auto *cell = static_cast<CommentCell *>(tableView->dequeueReusableCell(voice ? VoiceCellIdentifier : TextCellIdentifier, indexPath));
    if (valid)
        cell->fill(m_tableData.at(row - 1));
    return cell;
}

void DivarazuCommentPage::didSelectRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath)
{
    tableView->deselectRowAtIndexPath(indexPath, true);
    m_inputView->hideFaceViewAndKeyboard();
    const int row = indexPath.row;
    // The view's own row opens no sheet; a tap there just closes the keyboard and the face view.
    if (row < 1 || row > m_tableData.size())
        return;
    m_reviewIndex = row;
    // Kept as a copy, while m_reviewIndex is the table row counted from 1 and may point to another
    // comment after a reload.
    m_sheetComment = m_tableData.at(row - 1);
    showSheet();
}

void DivarazuCommentPage::showSheet()
{
    if (!m_replyAndDelActionSheet) {
        m_replyAndDelActionSheet = new ui::ActionSheet(QStringLiteral("提示"), QStringLiteral("取消"), QString(),
                                                       {QStringLiteral("回复"), QStringLiteral("删除")}, this);
        m_replyAndDelActionSheet->setChosenCallback([this](ui::ActionSheet &, const QString &key) {
            // Choices are recognised by their titles, so these texts must match those given to the
            // constructor. The callback is set once and reads m_sheetComment when it runs, which
            // lets one sheet serve all rows.
            if (key == QStringLiteral("回复"))
                replyMessage();
            else if (key == QStringLiteral("删除"))
                deleteMessage();
        });
    }
    m_replyAndDelActionSheet->showInView(this);
}

// ---- 顶 and 踩 ----

void DivarazuCommentPage::upButtonPress(QPushButton *button)
{
    sendSupport(button, QStringLiteral("1"));
}

void DivarazuCommentPage::downButtonPress(QPushButton *button)
{
    sendSupport(button, QStringLiteral("0"));
}

void DivarazuCommentPage::sendSupport(QPushButton *button, const QString &type)
{
    // One flag covers both keys, so a press on 踩 while 顶 is being sent is ignored.
    if (!m_bButtonFinish)
        return;
    // Held as a QPointer because the cell with the key may be destroyed before the reply arrives.
    m_eventButton = button;
    m_bButtonFinish = false;
    showProgressDefaultText();
    const QPointer<QMXHttpRequest> sent = ComponentsNetWorkManage::shareSingleNetWork()->sendViewToViewId(
        this, type, m_viewId, Session::current().userId(), [this](const QVariant &reply) { upOrDownFinished(reply); },
        [this](const QMXHttpError &) { upOrDownFailed(); });
    if (!sent)
        upOrDownFailed();
}

void DivarazuCommentPage::upOrDownFinished(const QVariant &)
{
    m_bButtonFinish = true;
    // Set before the check of the key, so the result page is told to reload even if the row is
    // gone by now.
    m_bRefreshVoteResult = true;
    dismissProgress();
    if (!m_eventButton)
        return;
    const int tag = ui::tag(m_eventButton);
    QWidget *cell = m_eventButton->parentWidget();
    if (m_idComponent && (tag == 5 || tag == 6)) {
        // The record is changed along with the label, so a later fill of the row shows the new
        // count. Counts are kept as text: "12" becomes "13" and is shown as "(13)", and a text
        // that is no number counts as 0.
        QString &number = tag == 5 ? m_idComponent->upNumber : m_idComponent->downNumber;
        number = QString::number(number.toLongLong() + 1);
        if (auto *label = qobject_cast<QLabel *>(ui::viewWithTag(cell, tag == 5 ? 3 : 4)))
            label->setText(QStringLiteral("(%1)").arg(number));
        // The reader's mark, until the next comment page says it: a row filled again meanwhile
        // keeps its keys disabled.
        m_buttonType = tag == 5 ? QStringLiteral("1") : QStringLiteral("0");
    }
    // Both keys are disabled whichever was pressed, as the reader has one mark for the view.
    for (int t : {5, 6}) {
        if (auto *key = qobject_cast<QPushButton *>(ui::viewWithTag(cell, t)))
            styleSupportKey(key, t == 5, false);
    }
}

void DivarazuCommentPage::upOrDownFailed()
{
    // The keys were not disabled for the request, so the reader can press again.
    m_bButtonFinish = true;
    dismissProgress();
    showToastCenter(SupportFailedText);
}

// ---- reply and delete ----

void DivarazuCommentPage::replyMessage()
{
    if (!m_sheetComment)
        return;
    // The prefix is shown as the field's placeholder and put before the text when it is sent: for
    // a name "abc" and the text "hi" the comment is "回复@abc:hi". As it is not in the field itself,
    // it does not count towards the limit of 140.
    m_replyString = QStringLiteral("回复@%1:").arg(m_sheetComment->name);
    m_inputView->textView()->setPlaceHolder(m_replyString);
    m_reUId = m_sheetComment->userId;
    m_isReply = QStringLiteral("1");
}

void DivarazuCommentPage::deleteMessage()
{
    if (!m_sheetComment)
        return;
    const QString me = Session::current().userId();
    // The check for an empty id matters when nobody is logged in: without it, a comment with an
    // empty user id would pass as the reader's own.
    const bool mine = !me.isEmpty() && (m_sheetComment->userId == me || (m_idComponent && m_idComponent->userId == me));
    if (!mine) {
        showToastCenter(NotYoursText);
        return;
    }
    if (!m_bDeleteFinish)
        return;
    m_bDeleteFinish = false;
    showProgressDefaultText();
    const QPointer<QMXHttpRequest> sent = ComponentsNetWorkManage::shareSingleNetWork()->deleteCommentReviewId(
        this, m_sheetComment->reviewId, [this](const QVariant &reply) { deleteMessageFinished(reply); },
        [this](const QMXHttpError &) { deleteMessageFailed(); });
    if (!sent)
        deleteMessageFailed();
}

void DivarazuCommentPage::deleteMessageFinished(const QVariant &reply)
{
    m_bDeleteFinish = true;
    m_bRefreshVoteResult = true;
    // An invalid reply shows no message. The comments are reloaded in each case, so a comment that
    // was already gone also leaves the list. The progress display stays until that reload ends.
    if (reply.isValid())
        showToastCenter(replySucceeded(reply) ? DeletedText : GoneText);
    reloadCommentsFromTop();
}

void DivarazuCommentPage::deleteMessageFailed()
{
    m_bDeleteFinish = true;
    dismissProgress();
    showToastCenter(DeleteFailedText);
}

// ---- sending ----

void DivarazuCommentPage::btnSendMsgOnClick(const QString &msgOrFileName, bool isVoice, quint64 length)
{
    m_inputView->hideFaceViewAndKeyboard();
    const bool replying = m_isReply == QLatin1String("1");
    ComponentsNetWorkManage *net = ComponentsNetWorkManage::shareSingleNetWork();
    const auto finished = [this](const QVariant &reply) { issueYourCommentFinished(reply); };
    const auto failed = [this](const QMXHttpError &) { issueYourCommentFailed(); };
    const QString me = Session::current().userId();
    // For a voice the first argument is the file name, and the reply prefix travels as its own
    // argument because there is no text to put it before.
    if (isVoice) {
        const QPointer<QMXHttpRequest> sent = net->issueDivarazuYourVoiceComment(
            this, me, m_viewId, replying ? m_replyString : QString(), m_isReply, m_reUId, msgOrFileName,
            QString::number(length), finished, failed);
        if (!sent)
            issueYourCommentFailed();
        return;
    }
    HPGrowingTextView *textView = m_inputView->textView();
    // The field's own text is used, and the trimmed form is written back so that count() below
    // measures what will be sent. Exactly 140 passes and 141 is refused; a text of spaces ends up
    // empty and is refused too.
    const QString text = textView->text().trimmed();
    textView->setText(text);
    if (textView->count() > kMaxCount) {
        showToastCenter(TooLongText);
        return;
    }
    if (textView->count() == 0) {
        showToastCenter(EmptyText);
        return;
    }
    // Drops a second press while the first text is still being sent, which would otherwise post
    // the comment twice.
    if (!m_bIssueFinish)
        return;
    m_bIssueFinish = false;
    showProgressDefaultText();
    const QPointer<QMXHttpRequest> sent =
        net->issueYourComment(this, me, m_viewId, replying ? m_replyString + text : text, m_isReply, m_reUId, finished, failed);
    if (!sent)
        issueYourCommentFailed();
}

void DivarazuCommentPage::issueYourCommentFinished(const QVariant &reply)
{
    // A refused comment leaves the text and the reply target as they are, so the reader can change
    // it and send again. A failed request does the same.
    if (!replySucceeded(reply)) {
        showToastCenter(RefusedText);
        dismissProgress();
        m_bIssueFinish = true;
        return;
    }
    m_inputView->hideFaceViewAndKeyboard();
    m_bIssueFinish = true;
    // Back to a plain comment: the reply mark, placeholder, prefix and addressee are reset
    // together, with the view's author as addressee again. If one were left over, the next comment
    // would be sent partly as a reply.
    m_isReply = QStringLiteral("0");
    showToastCenter(SentText);
    m_inputView->cleanRecordVoiceFileAndText();
    m_inputView->textView()->setPlaceHolder(QString());
    m_replyString.clear();
    m_reUId = m_idComponent ? m_idComponent->userId : QString();
    m_bRefreshVoteResult = true;
    dismissProgress();
    reloadCommentsFromTop();
}

void DivarazuCommentPage::issueYourCommentFailed()
{
    m_bIssueFinish = true;
    dismissProgress();
    showToastCenter(SendFailedText);
}

// ---- leaving and sharing ----

void DivarazuCommentPage::backButtonPress()
{
    goBack();
}

void DivarazuCommentPage::goBack()
{
    // The note must be left before the base class closes the page. It is written just when a mark,
    // comment or deletion was answered here, so a visit that only reads causes no reload.
    if (!m_bIsMessage && m_bRefreshVoteResult)
        divarazu::putDivarazuValue(divarazu::ResultPageReloadData, divarazu::ReloadDataValue);
    QMXBaseViewController::goBack();
}

QString DivarazuCommentPage::shareText() const
{
    // The name is empty when the view could not be loaded; the sentence is still shared.
    return QStringLiteral("我在“溪石港”投资app上的《zir》多空投票中看到这个 %1 的观点，分享给股友们看看。")
        .arg(m_idComponent ? m_idComponent->name : QString());
}

QString DivarazuCommentPage::longShareText() const
{
    return shareText() + QStringLiteral("我也会在“溪石港”app上预测大盘走势，有兴趣交流的快去下载一个“溪石港”app（全免费）加我好友一起玩吧！");
}

void DivarazuCommentPage::WBShareTouchType(int type)
{
    switch (type) {
    // Types 0 and 1 both share the short text with a picture of the page as it looks now, and the
    // last argument tells them apart. Type 3 just hands the longer text to the share button, and
    // other types do nothing here.
    case 0:
    case 1:
        if (ShareService *service = ShareService::shared())
            service->shareTextAndImage(this, {grab().toImage()}, shareText(), true, type == 0);
        break;
    case 3: m_shareBtn->setDescText(longShareText()); break;
    default: break;
    }
}

void DivarazuCommentPage::WBShareBtnShowHud()
{
    showProgressDefaultTextSetProgressRange(1);
}

void DivarazuCommentPage::WBShareBtnHideHud()
{
    dismissProgress();
}

void DivarazuCommentPage::WBShareBtnShowToast(const QString &text)
{
    showToastCenter(text);
}
