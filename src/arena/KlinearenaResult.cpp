/*
 * Shows how one arena game ended: the participants with their yields on the left, a replay header
 * and the comments on the right, and a bar to write a comment below them. viewDidLoad wires the
 * views and may take a game from a message. The first viewDidAppear then reads that game from the
 * model dictionary and asks for its results. The reply fills m_resultArray and m_commentArray,
 * from which both tables draw; m_commentComponents runs parallel to the comments and has to be
 * emptied when they change. Sending a comment asks for the results again, while deleting one
 * removes it from the list in place. Results stored after a failed upload are resubmitted from
 * here too.
 */
#include "arena/KlinearenaResult.h"

#include "arena/ArenaPalette.h"
#include "arena/ArenaViews.h"
#include "arena/KlinearenaGameRoom.h"
#include "core/CommonUtil.h"
#include "core/QMXBaseParserJson.h"
#include "core/RootController.h"
#include "core/Session.h"
#include "core/VeDateUtil.h"
#include "net/ComponentsNetWorkManage.h"
#include "net/QMXHttpError.h"
#include "platform/ActionSheet.h"
#include "platform/AlertView.h"
#include "platform/Fonts.h"
#include "platform/IdleTimer.h"
#include "platform/NotificationCenter.h"
#include "platform/ScreenRegistry.h"
#include "platform/TableViewCell.h"
#include "platform/UserDefaults.h"
#include "platform/View.h"
#include "text/HPGrowingTextView.h"
#include "text/RCLabel.h"
#include "text/SendMsgAndFaceView.h"
#include "toolkit/QMXHeadView.h"
#include "platform/Window.h"

#include <QFontMetrics>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

#include <algorithm>
#include <cmath>

namespace {

const QString PartCellId = QStringLiteral("KlinearenaResultCell");
const QString ReviewCellId = QStringLiteral("KlinearenaResultReviewCell");
const QString HeadCellId = QStringLiteral("KlinearenaResultRightHeadCell");
const QString GameRoom = QStringLiteral("KlinearenaGameRoom");
const QString Lobby = QStringLiteral("KlinearenaMain");
// replyToRow writes this prefix into the input field and btnSendMsgOnClick looks for it to tell a
// reply from a plain comment, so both must build it from the same pattern.
const QString ReplyPrefix = QStringLiteral("回复@%1:");
// viewDidAppear starts the loop and btnBack stops it by this same name.
const QString BackgroundLoop = QStringLiteral("kline_pking");
// The sheet's tag times ten is its reply code: 1 gives 10 for the user's own comment, 2 gives 20
// for someone else's. actionSheetCode relies on these values.
constexpr int TagSheetOwn = 1;
constexpr int TagSheetOther = 2;
constexpr int HeaderHeight = 64;
constexpr QColor InputGround(48, 122, 158);
constexpr QColor InputKeyInk = ui::colors::white;
constexpr QColor CommentGround(236, 240, 244);
constexpr QColor CommentName(58, 96, 140);
constexpr QColor CommentTime(150, 156, 164);
constexpr QColor HeaderText(60, 64, 72);
constexpr QColor HeaderHint(48, 122, 158);
// The comment column is what the participants leave of the window; a comment's text, bubble and
// time keep to its right edge.
int commentWidth() { return KlinearenaResult::landscapeWidth() - KlinearenaResult::partWidth(); }
// The width decides where a comment wraps, so measureRowHeight and ReviewCell both start from this
// frame. It begins at 73 and ends 16 short of the column's right edge. The height of 21 is a
// placeholder that fill replaces.
QRect commentTextFrame() { return QRect(73, 37, commentWidth() - 89, 21); }

// Shared by the cell and by measureRowHeight; measuring with another font would give rows that do
// not match the text drawn in them.
QFont commentFont() { return ui::systemFont(16); }

// The comment's bubble: "kline_review_bg" with its caps kept.
class ReviewBubble : public QWidget {
public:
    explicit ReviewBubble(QWidget *parent)
        : QWidget(parent), m_image(CommonUtil::stretchableImageWithLeftCap(QStringLiteral("kline_review_bg"), 20, 50))
    {
        // The bubble is decoration: a tap on it goes through to what lies beneath, so the row can
        // still be selected.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        if (m_image.isNull())
            return;
        QPainter painter(this);
        m_image.draw(&painter, rect());
    }

private:
    StretchableImage m_image;
};

// One participant's row. The constructor's name and yield frames are starting values; fill works
// them out again for each participant, because cells are reused and the yield's width varies.
class PartCell : public ui::TableViewCell {
public:
    PartCell() : ui::TableViewCell(PartCellId)
    {
        using namespace arena::colors;
        setBackgroundColor(room);
        setSelectionStyle(SelectionStyle::None);
        QWidget *content = contentView();
        avatar = new QMXHeadView(QRect(12, 8, 44, 44), content);
        ui::setTag(avatar, 1);
        // At a part width of 248 the yield starts at 160, which leaves the name min(100, 160 - 6 -
        // 66) = 88.
        const int yieldX = KlinearenaResult::partWidth() - 88;
        name = arenaviews::label(content, QRect(kNameX, 10, std::min(kNameWidth, yieldX - kNameGap - kNameX), 40), 15,
                                 arena::colors::name);
        name->setTextFormat(Qt::PlainText);
        ui::setTag(name, 2);
        yield = arenaviews::label(content, QRect(yieldX, 10, kYieldWidth, 40), 16, ui::colors::white, Qt::AlignRight | Qt::AlignVCenter, true);
        ui::setTag(yield, 3);
        // A column of ground at its right end: the number's last glyph is never clipped by the label.
        yield->setContentsMargins(0, 0, kYieldSlack, 0);
        auto *line = new QWidget(content);
        // The one-pixel divider sits at 59, the last line of a row 60 high.
        line->setGeometry(12, 59, KlinearenaResult::partWidth() - 12, 1);
        line->setStyleSheet(QStringLiteral("background:%1;").arg(ui::colors::css(slot)));
    }
    void fill(const KlineArenaResultPart &part)
    {
        avatar->showImageViewWithUserInfo(&part, 0);
        yield->setText(KlinearenaResult::yieldText(part));
        // Whether the yield counts is read back from the text: yieldText returns exactly these
        // dashes when it does not. The two literals must stay equal, or such a row would be
        // coloured by a score that means nothing.
        const bool played = yield->text() != QStringLiteral("--.--%");
        ui::setTextColor(yield, played ? CommonUtil::getDataColor(part.score) : arena::colors::flatGround);
        // The yield shows whole, right-aligned at the row's end, its label widened for a long one;
        // the name takes what is left before it and ends in "…" when it needs more.
        const int right = KlinearenaResult::partWidth() - 10;
        // The slack is added here because the label's right margin takes the same amount away from
        // the room for the number.
        const int number = QFontMetrics(yield->font()).horizontalAdvance(yield->text()) + kYieldSlack;
        const int yieldLeft = right - std::max(kYieldWidth, number);
        yield->setGeometry(yieldLeft, 10, right - yieldLeft, 40);
        // With a part width of 248, right is 238. A number 90 wide starts at 148 and the name gets
        // 238 - 90 - 6 - 66 = 76, ending 6 before it. A number 60 wide keeps the label at its 78,
        // and the name is capped at 100; it may then reach under the label's empty left end, since
        // the number is right-aligned.
        const int nameWidth = std::clamp(right - number - kNameGap - kNameX, 0, kNameWidth);
        name->setGeometry(kNameX, 10, nameWidth, 40);
        name->setText(part.name);
        // The whole name is set before the font is fitted, and shortened afterwards with the font
        // that fitting left on the label. Shortening first would cut names that fit in a smaller
        // size.
        ui::fitTextToWidth(name, 15, 10);
        name->setText(QFontMetrics(name->font()).elidedText(part.name, Qt::ElideRight, nameWidth));
    }
    static constexpr int kNameX = 66;
    static constexpr int kNameWidth = 100;
    static constexpr int kNameGap = 6;
    static constexpr int kYieldWidth = 78;
    static constexpr int kYieldSlack = 2;
    QMXHeadView *avatar;
    QLabel *name;
    QLabel *yield;
};

// One comment's row: avatar, name and time above the text, with the bubble behind. The height of
// text and bubble depends on the comment, so fill sets it.
class ReviewCell : public ui::TableViewCell {
public:
    ReviewCell() : ui::TableViewCell(ReviewCellId)
    {
        setBackgroundColor(CommentGround);
        setSelectionStyle(SelectionStyle::None);
        QWidget *content = contentView();
        // Created before its siblings because Qt stacks later children on top; made last, the
        // bubble would cover the text.
        bubble = new ReviewBubble(content);
        ui::setTag(bubble, 5);
        avatar = new QMXHeadView(QRect(12, 8, 44, 44), content);
        ui::setTag(avatar, 1);
        name = new QLabel(content);
        name->setTextFormat(Qt::PlainText);
        name->setFont(ui::systemFont(13));
        ui::setTextColor(name, CommentName);
        name->setGeometry(76, 10, std::min(130, commentWidth() - 190), 20);
        ui::setTag(name, 2);
        time = new QLabel(content);
        time->setFont(ui::systemFont(11));
        time->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        ui::setTextColor(time, CommentTime);
        // Ends 16 before the column's edge, in line with the comment text below it.
        time->setGeometry(commentWidth() - 120, 10, 104, 20);
        ui::setTag(time, 4);
        text = new RCLabel(commentTextFrame(), content);
        text->setLabelFont(commentFont());
        text->setBackgroundColor(ui::colors::clear);
        ui::setTag(text, 3);
    }
    // `rowHeight` is the comment's measured row (optimum + 48), so the text is optimum + 5 high.
    void fill(const KlineArenaComment &c, const std::shared_ptr<const RTLabelComponentsStructure> &components, float rowHeight)
    {
        avatar->showImageViewWithUserInfo(&c, 0);
        name->setText(c.name);
        time->setText(VeDateUtil::dateFormatter(c.createTime));
        text->setComponentsAndPlainText(components);
        // For an optimum height of 20 the row is 68: the text gets 25 and runs from 37 to 62, the
        // bubble gets 60 and runs from 4 to 64, leaving 4 free at the row's bottom as at its top.
        // The 48 must match what measureRowHeight adds.
        const int h = int(std::ceil(rowHeight - 48)) + 5;
        const QRect frame = commentTextFrame();
        text->setFrame(QRect(frame.x(), frame.y(), frame.width(), h));
        bubble->setGeometry(64, 4, commentWidth() - 72, h + 5 + 30);
    }
    ReviewBubble *bubble;
    QMXHeadView *avatar;
    QLabel *name;
    QLabel *time;
    RCLabel *text;
};

} // namespace

// The participants' column gives up half of what the standard screen's height exceeds the
// landscape width by. A height of 568 against a width of 480 would give 248 - 44 = 204; with no
// excess it stays 248. The comment column takes the rest of the width, so it is narrowed by the
// other half.
int KlinearenaResult::partWidth() { return 248 - std::max(0, ui::Window::standardScreenSize().height() - landscapeWidth()) / 2; }

KlinearenaResult::KlinearenaResult(QWidget *parent) : ArenaLandscapeScreen(parent)
{
    buildViews();
}

KlinearenaResult::~KlinearenaResult()
{
    // The notification handler captures this, so a registration still standing when the screen is
    // destroyed has to go; viewDidDisappear may not have run.
    platform::NotificationCenter::defaultCenter().removeObserver(this);
    // A table scrolled while the screen goes must not call back into it.
    for (ui::TableView *table : {m_tvPart, m_tvComment}) {
        table->setDataSource(nullptr);
        table->setDelegate(nullptr);
    }
}

// Creates the child views from the constructor. The tables get their data source and delegate
// later, in viewDidLoad.
void KlinearenaResult::buildViews()
{
    using namespace arena::colors;
    const arenaviews::TopBar titleBar = arenaviews::topBar(this, landscapeWidth(), TopBarHeight, QStringLiteral("比赛结果"));
    QWidget *top = titleBar.bar;
    m_btnBack = titleBar.back;
    connect(m_btnBack, &QPushButton::clicked, this, [this] { btnBack(); });
    // The bar's title doubles as the stock name: "比赛结果" stands until viewDidAppear has a game with
    // a name to put there.
    m_lbStockName = titleBar.title;
    m_shareButton = new WBShareButton(top);
    m_shareButton->setObjectName(QStringLiteral("shareButton"));
    m_shareButton->setText(QStringLiteral("分享"));
    m_shareButton->setFont(ui::systemFont(15));
    m_shareButton->setFlat(true);
    m_shareButton->setStyleSheet(QStringLiteral("QPushButton{color:%1;background:transparent;border:none;}")
                                     .arg(ui::colors::css(ui::colors::white)));
    m_shareButton->setGeometry(landscapeWidth() - 66, 0, 60, TopBarHeight);

    m_tvPart = new ui::TableView(this);
    m_tvPart->setObjectName(QStringLiteral("tvPart"));
    m_tvPart->setGeometry(0, TopBarHeight, partWidth(), landscapeHeight() - TopBarHeight);
    m_tvPart->setBackgroundColor(room);
    m_tvPart->setSeparatorStyle(ui::TableView::SeparatorStyle::None);
    m_tvPart->setRowHeight(60);
    m_tvPart->registerCellFactory(PartCellId, [] { return new PartCell; });

    // The leading :: is needed: without it the name would mean the local variable being
    // initialised, not the function.
    const int commentWidth = ::commentWidth();
    m_tvComment = new ui::TableView(this);
    m_tvComment->setObjectName(QStringLiteral("tvComment"));
    m_tvComment->setGeometry(partWidth(), TopBarHeight, commentWidth, landscapeHeight() - TopBarHeight - InputHeight);
    m_tvComment->setBackgroundColor(CommentGround);
    m_tvComment->setSeparatorStyle(ui::TableView::SeparatorStyle::None);
    m_tvComment->registerCellFactory(ReviewCellId, [] { return new ReviewCell; });

    // Section 0 of the comment table is a single cell that hosts the header view, so the header
    // scrolls with the comments and is tapped like a row.
    m_tvComment->registerCellFactory(HeadCellId, [this] {
        auto *cell = new ui::TableViewCell(HeadCellId);
        cell->setSelectionStyle(ui::TableViewCell::SelectionStyle::None);
        // The header lives in its cell; should the table ever drop that cell, a new one is made.
        if (!m_rightHeaderView)
            buildRightHeaderView();
        m_rightHeaderView->setParent(cell->contentView());
        m_rightHeaderView->setGeometry(0, 0, m_tvComment->width(), HeaderHeight);
        // Qt hides a widget when its parent changes, and this one was built hidden as well, so it
        // has to be shown explicitly.
        m_rightHeaderView->show();
        return cell;
    });
    // Built now and not left to the cell factory, because viewDidAppear writes the game's text
    // into m_rightHeaderViewInfo.
    buildRightHeaderView();

    // Added after the tables, so it is stacked above them where they overlap.
    m_msgView = new SendMsgAndFaceView(QRect(partWidth(), landscapeHeight() - InputHeight, commentWidth, InputHeight), this);
    m_msgView->setObjectName(QStringLiteral("msgView"));
}

// Makes the header as a child of the screen; the cell factory then moves it into its cell. It is
// called once at construction and again if the factory finds the header gone.
void KlinearenaResult::buildRightHeaderView()
{
    const int commentWidth = ::commentWidth();
    m_rightHeaderView = new QWidget(this);
    m_rightHeaderView->setObjectName(QStringLiteral("rightHeaderView"));
    m_rightHeaderView->setGeometry(0, 0, commentWidth, HeaderHeight);
    m_rightHeaderView->setAttribute(Qt::WA_StyledBackground);
    // The selector names the object, so the ground and border apply to the header itself and are
    // not inherited by the labels inside it.
    m_rightHeaderView->setStyleSheet(QStringLiteral("QWidget#rightHeaderView { background:%1; border-bottom:1px solid %2; }")
                                         .arg(ui::colors::css(ui::colors::white), ui::colors::css(QColor(214, 220, 228))));
    // During construction there is no game and the default text is used; a header rebuilt later
    // gets the current game's text back.
    const QString header = m_klineArena ? headerText(*m_klineArena) : QString();
    const QString text = header.isEmpty() ? DefaultHeaderText : header;
    m_rightHeaderViewInfo = arenaviews::label(m_rightHeaderView, QRect(10, 4, commentWidth - 20, 40), 13, HeaderText);
    m_rightHeaderViewInfo->setTextFormat(Qt::PlainText);
    m_rightHeaderViewInfo->setWordWrap(true);
    m_rightHeaderViewInfo->setText(text);
    QLabel *hint = arenaviews::label(m_rightHeaderView, QRect(10, 44, commentWidth - 20, 16), 11, HeaderHint,
                                     Qt::AlignRight | Qt::AlignVCenter);
    hint->setText(QStringLiteral("▶ 比赛回放"));
    // Until its cell adopts it, the header's parent is the screen, and it would show in the top
    // left corner over the title bar.
    m_rightHeaderView->hide();
}

// ---- lifecycle ----------------------------------------------------------------------------------

void KlinearenaResult::viewDidLoad()
{
    ArenaLandscapeScreen::viewDidLoad();
    // The wiring in this block is done once, however often the screen is loaded; the music setting
    // and the message parameters below are read on each call.
    if (!m_isShow) {
        m_isShow = true;
        m_resultArray.clear();
        m_commentArray.clear();
        m_shareButton->setType(4);
        m_shareButton->setWbsbDelegate(this);
        SendMsgAndFaceViewDelegate d;
        d.btnSendMsgOnClick = [this](QAbstractButton *, const QString &text, bool isVoice, quint64 length) {
            btnSendMsgOnClick(text, isVoice, length);
        };
        m_msgView->setDelegate(std::move(d));
        m_msgView->hideRecordButton(true);
        // The field is as tall as a line of its font, which may be more than the keys beside it:
        // hung from the keys' top it would end below the bar, cut by the window's lower edge. It
        // is centred in the bar instead.
        HPGrowingTextView *field = m_msgView->textView();
        const QRect f = field->geometry();
        // True when less room is left below the field than above it. In a bar 40 high, a field at
        // 5 with height 36 ends at 41, past 35, and moves to (40 - 36) / 2 = 2. A field taller
        // than the bar is held at 0.
        if (f.y() + f.height() > m_msgView->height() - f.y())
            field->setFrame(QRect(f.x(), qMax(0, (m_msgView->height() - f.height()) / 2), f.width(), f.height()));
        QLabel *ground = m_msgView->msgBackgroundImageView();
        // The picture is taken away so that the plain colour set next is what shows.
        ground->setPixmap(QPixmap());
        ground->setStyleSheet(QStringLiteral("background:%1;border:none;").arg(ui::colors::css(InputGround)));
        // The bar's grey keys do not read on its teal ground: they are drawn in white there.
        QPalette keys = m_msgView->btnAddFace()->palette();
        keys.setColor(QPalette::ButtonText, InputKeyInk);
        m_msgView->btnAddFace()->setPalette(keys);
        m_tvPart->setDataSource(this);
        m_tvPart->setDelegate(this);
        m_tvComment->setDataSource(this);
        m_tvComment->setDelegate(this);
    }
    m_prohibitPlayVoice = platform::UserDefaults::standard().value(arenakeys::ProhibitPlayVoice).toBool();
    const QVariant params = getValueFromModelDictionary(MsgParams, MsgParams);
    if (params.isValid()) {
        // btnBack uses this flag: a screen opened from a message closes the arena and does not go
        // to the lobby.
        m_isComeFromMSG = true;
        rotationNavigationControllerForNinety();
        // A game is accepted as JSON text that parses to a map. Parameters of another type give an
        // invalid value and end in the else branch.
        const QVariant game = params.typeId() == QMetaType::QString ? CommonUtil::jsonValue(params.toString()) : QVariant();
        if (game.typeId() == QMetaType::QVariantMap && m_klineArenaParser.parseKlineArena(game)) {
            // The map is stored as it came, not the parsed game, because viewDidAppear reads it
            // from this place and parses it again.
            putValueToParamDictionary(arenakeys::Model, game, arenakeys::Game);
        } else {
            // A message that names no game opens none: not an earlier game left in the cache.
            removeParamFromModelDictionary(arenakeys::Model, arenakeys::Game);
        }
        // The parameters are used up here; left in place, a later load would take itself for one
        // opened by a message.
        removeModelDictionaryFromParamDictionary(MsgParams);
    }
}

void KlinearenaResult::viewDidAppear(bool animated)
{
    ArenaLandscapeScreen::viewDidAppear(animated);
    // Guards against a second registration if the screen appears twice without disappearing
    // between; viewDidDisappear resets the flag.
    if (!m_observing) {
        m_observing = true;
        platform::NotificationCenter::defaultCenter().addObserver(
            this, SendMsgAndFaceDidChangeFrameNotification, [this](const platform::Notification &n) {
                sendMsgAndFaceViewFrameChange(n.userInfo.value(SendMsgAndFaceFrameEndUserInfoKey).toRect());
            });
    }
    m_msgView->addKeyboardObserver();
    letDeviceSleep();
    if (!m_prohibitPlayVoice) {
        if (RootController *root = getRootController())
            root->playBGVoiceByName(BackgroundLoop);
    }
    // What follows belongs to the first appearance. Coming back from the game room repeats the
    // steps above but does not load the lists again from here.
    if (m_appeared)
        return;
    m_appeared = true;
    m_msgView->textView()->setLimitLabelFrameWithTextViewWidth(m_msgView->textView()->width(), 100);
    const QVariant game = getValueFromModelDictionary(arenakeys::Model, arenakeys::Game);
    // Anything but a map, or a map the parser rejects, leaves m_klineArena empty. Then no request
    // goes out, the tables keep their empty lists, and sending and sharing are refused.
    m_klineArena = game.typeId() == QMetaType::QVariantMap ? m_klineArenaParser.parseKlineArena(game) : std::nullopt;
    if (m_klineArena) {
        if (!m_klineArena->stockName.isEmpty())
            m_lbStockName->setText(m_klineArena->stockName);
        const QString header = headerText(*m_klineArena);
        if (!header.isEmpty())
            m_rightHeaderViewInfo->setText(header);
        showProgressDefaultText();
        requestResults();
    }
}

void KlinearenaResult::viewDidDisappear(bool animated)
{
    ArenaLandscapeScreen::viewDidDisappear(animated);
    m_msgView->removeKeyboardObserver();
    platform::NotificationCenter::defaultCenter().removeObserver(this, SendMsgAndFaceDidChangeFrameNotification);
    // Cleared so that the next appearance registers the frame observer again.
    m_observing = false;
}

QString KlinearenaResult::userId() const { return Session::current().userId(); }

// The flag is a negative one: false for "disabled" lets the idle timer run, so the device may go
// to sleep.
void KlinearenaResult::letDeviceSleep() { platform::IdleTimer::shared().setIdleTimerDisabled(false); }

// ---- texts --------------------------------------------------------------------------------------

QString KlinearenaResult::yieldText(const KlineArenaResultPart &part)
{
    // A yield counts if the participant has taken part and the score lies above -90000: 3.456
    // becomes "3.46%", while a score of -90000 becomes the dashes. PartCell compares against that
    // dashed text.
    if (part.isPart == 1 && part.score > -90000)
        return QString::asprintf("%0.2f%%", double(part.score));
    return QStringLiteral("--.--%");
}

QString KlinearenaResult::headerText(const KlineArena &game)
{
    const QString start = QString::asprintf("%d", game.startTime);
    const QString end = QString::asprintf("%d", game.endTime);
    // The pieces below are cut at fixed positions, so the two dates must have exactly 8 digits and
    // the creation time 14. Otherwise the result is empty, and callers keep or choose the default
    // text.
    if (start.size() != 8 || end.size() != 8 || game.createTime.size() != 14)
        return QString();
    const QString &c = game.createTime;
    // For endTime 20130628, startTime 20130105 and createTime "20130701093000" this gives the
    // name, then 2013年06月28日-2013年01月05日, then 2013年07月01日 in the brackets. Passing the nine
    // strings in one call fills the places in a single pass, so a "%2" inside a stock name is not
    // replaced.
    return QStringLiteral("%1%2年%3月%4日-%5年%6月%7日的K线图(比赛时间:%8年%9月")
               .arg(game.stockName, end.mid(0, 4), end.mid(4, 2), end.mid(6, 2), start.mid(0, 4), start.mid(4, 2),
                    start.mid(6, 2), c.mid(0, 4), c.mid(4, 2))
           + QStringLiteral("%1日)").arg(c.mid(6, 2));
}

// Lays the text out in a throwaway label with the cell's own width and font. The added 48 is the
// 37 above the text plus 11 below it; ReviewCell::fill subtracts it again.
float KlinearenaResult::measureRowHeight(const QString &faceString)
{
    RCLabel label(commentTextFrame());
    label.setLabelFont(commentFont());
    label.setComponentsAndPlainText(RCLabel::extractTextStyle(faceString));
    return float(label.optimumSize().height()) + 48;
}

// ---- the results --------------------------------------------------------------------------------

void KlinearenaResult::requestResults()
{
    if (!m_klineArena)
        return;
    // Requests and answers are counted separately. A reply, an error and a request that could not
    // be sent each add one answer, so equal counts mean that nothing is outstanding.
    ++m_resultRequests;
    // The reply may arrive after the screen has been destroyed; the guarded pointer is then null
    // and the callbacks do nothing.
    QPointer<KlinearenaResult> self(this);
    const QPointer<QMXHttpRequest> sent = ComponentsNetWorkManage::shareSingleNetWork()->findResultKlineArena(
        this, userId(), QString::asprintf("%lld", m_klineArena->klineArenaId),
        [self](const QVariant &reply) {
            if (self)
                self->reqResultFinished(reply);
        },
        [self](const QMXHttpError &) {
            if (self) {
                ++self->m_resultAnswers;
                self->httpBaseFalid();
            }
        });
    // Without a request object no callback is to be expected, so this is handled on the spot like
    // a network error.
    if (!sent) {
        ++m_resultAnswers;
        httpBaseFalid();
    }
}

// Replaces both lists with those in the reply. A reply that is not a map leaves the old lists
// standing, but the tables are still reloaded and the progress display is taken down.
void KlinearenaResult::reqResultFinished(const QVariant &reply)
{
    ++m_resultAnswers;
    if (reply.typeId() == QMetaType::QVariantMap) {
        m_resultArray.clear();
        m_commentArray.clear();
        // Must be emptied together with the comments. cellForRowAtIndexPath compares sizes alone,
        // so a new list of the same length would otherwise be shown with the old list's text.
        m_commentComponents.clear();
        const QVariantMap map = reply.toMap();
        const QVariant parts = map.value(QStringLiteral("resultList"));
        if (parts.typeId() == QMetaType::QVariantList) {
            for (const QVariant &item : parts.toList()) {
                // Entries the parser cannot read are left out, so a row number is an index into
                // this list and not into the server's.
                if (std::optional<KlineArenaResultPart> p = m_klineArenaParser.parserKlineArenaResultPart(item))
                    m_resultArray.append(*p);
            }
        }
        const QVariant comments = map.value(QStringLiteral("cList"));
        if (comments.typeId() == QMetaType::QVariantList) {
            for (const QVariant &item : comments.toList()) {
                if (std::optional<KlineArenaComment> c = m_klineArenaParser.parserKlineArenaComment(item))
                    m_commentArray.append(*c);
            }
        }
    }
    m_tvPart->reloadData();
    m_tvComment->reloadData();
    dismissProgress();
}

// ---- the tables ---------------------------------------------------------------------------------

int KlinearenaResult::numberOfSections(ui::TableView *tableView) { return tableView == m_tvComment ? 2 : 1; }

int KlinearenaResult::numberOfRowsInSection(ui::TableView *tableView, int section)
{
    if (tableView == m_tvPart)
        return int(m_resultArray.size());
    // The comment table has the header as its section 0 and the comments as section 1; the row
    // number in section 1 is the index into m_commentArray.
    return section == 0 ? 1 : int(m_commentArray.size());
}

ui::TableViewCell *KlinearenaResult::cellForRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath)
{
    if (tableView == m_tvPart) {
        // The cast holds because the factory registered under PartCellId creates PartCells; the
        // same goes for ReviewCellId below.
        auto *cell = static_cast<PartCell *>(tableView->dequeueReusableCell(PartCellId, indexPath));
        if (indexPath.row >= 0 && indexPath.row < m_resultArray.size())
            cell->fill(m_resultArray.at(indexPath.row));
        return cell;
    }
    if (indexPath.section == 0)
        return tableView->dequeueReusableCell(HeadCellId, indexPath);
    auto *cell = static_cast<ReviewCell *>(tableView->dequeueReusableCell(ReviewCellId, indexPath));
    if (indexPath.row < 0 || indexPath.row >= m_commentArray.size())
        return cell;
    // Each comment's markup is parsed once and kept while the list stands.
    if (m_commentComponents.size() != m_commentArray.size())
        m_commentComponents = QList<std::shared_ptr<const RTLabelComponentsStructure>>(m_commentArray.size());
    // A reference into the list, so the parsed markup is stored for the next time the row is
    // shown. It stays valid through the height call below, which changes m_commentArray but not
    // this list.
    std::shared_ptr<const RTLabelComponentsStructure> &parsed = m_commentComponents[indexPath.row];
    if (!parsed)
        parsed = std::make_shared<RTLabelComponentsStructure>(RCLabel::extractTextStyle(m_commentArray.at(indexPath.row).faceString));
    const float height = float(heightForRowAtIndexPath(tableView, indexPath));
    cell->fill(m_commentArray.at(indexPath.row), parsed, height);
    return cell;
}

qreal KlinearenaResult::heightForRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath)
{
    if (tableView == m_tvPart)
        return 60;
    if (indexPath.section == 0)
        return HeaderHeight;
    if (indexPath.row < 0 || indexPath.row >= m_commentArray.size())
        return 0;
    // Taken by reference so that the measured height is kept in the comment. Zero or less means
    // not measured yet; a fresh list from the server is measured again as its rows are asked for.
    KlineArenaComment &c = m_commentArray[indexPath.row];
    if (c.rowHeight <= 0)
        c.rowHeight = measureRowHeight(c.faceString);
    return c.rowHeight;
}

bool KlinearenaResult::shouldHighlightRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &)
{
    // Participants' rows do nothing when tapped, so they do not light up; the header and the
    // comments do.
    return tableView != m_tvPart;
}

void KlinearenaResult::didSelectRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath)
{
    tableView->deselectRowAtIndexPath(indexPath, true);
    if (tableView != m_tvComment)
        return;
    if (indexPath.section == 0) {
        // Marks the room's visit as a replay before it is presented. The game itself is already in
        // the same dictionary.
        putValueToParamDictionary(arenakeys::Model, true, arenakeys::History);
        m_lastOpened = GameRoom;
        pagePresentModalLandscapeViewControllerForName(GameRoom);
        return;
    }
    showCommentSheet(indexPath.row);
}

// ---- comments -----------------------------------------------------------------------------------

void KlinearenaResult::showCommentSheet(int row)
{
    if (row < 0 || row >= m_commentArray.size())
        return;
    // Kept for later: the sheet's reply and the delete question both act on this row after this
    // method has returned.
    m_selectedRowOfCell = row;
    const KlineArenaComment &c = m_commentArray.at(row);
    // An empty author id does not count as the user's own. Without that test, an empty id on both
    // sides would match and offer deletion.
    const bool own = !c.userId.isEmpty() && c.userId == userId();
    QStringList buttons{QStringLiteral("回 复")};
    if (own)
        buttons << QStringLiteral("删 除");
    // An earlier sheet is closed first, so that two are not open together.
    if (m_sheet)
        m_sheet->dismissWithClickedButtonIndex(-1, false);
    m_sheet = new ui::ActionSheet(QStringLiteral("提  示"), QStringLiteral("取 消"), QString(), buttons, this);
    m_sheet->setTag(own ? TagSheetOwn : TagSheetOther);
    // The action codes of actionSheetCode, from what the key says: tens for whose comment it is.
    m_sheet->setChosenCallback([this, own](ui::ActionSheet &sheet, const QString &key) {
        if (key == QStringLiteral("回 复"))
            actionSheetCode(10 * sheet.tag());
        else if (key == QStringLiteral("删 除") && own)
            actionSheetCode(11);
    });
    m_sheet->show();
}

// Codes 10 and 20 start a reply, for the user's own comment and for another's; 11 asks before
// deleting. Other codes are ignored.
void KlinearenaResult::actionSheetCode(int code)
{
    if (code == 10 || code == 20) {
        replyToRow(m_selectedRowOfCell);
        return;
    }
    if (code != 11)
        return;
    if (m_alert)
        m_alert->dismissWithClickedButtonIndex(-1, false);
    m_alert = new ui::AlertView(QStringLiteral("删除评论"), QStringLiteral("是否删除该条评论?删除后不可恢复!"),
                                QStringLiteral("取消"), {QStringLiteral("确定")}, this);
    m_alert->setClickedCallback([this](ui::AlertView &, int index) { deleteAlertClicked(index); });
    m_alert->show();
}

void KlinearenaResult::replyMsg() { replyToRow(m_selectedRowOfCell); }

void KlinearenaResult::replyToRow(qint64 row)
{
    if (row < 0 || row >= m_commentArray.size())
        return;
    // Remembered until sending, when btnSendMsgOnClick looks up whom the reply is for. The field's
    // previous text is replaced by the prefix, for the name Li "回复@Li:".
    m_replyRow = row;
    m_msgView->textView()->setText(ReplyPrefix.arg(m_commentArray.at(row).name));
    m_msgView->textView()->becomeFirstResponder();
}

void KlinearenaResult::deleteAlertClicked(int buttonIndex)
{
    // Index 1 is the confirming button; cancelling or dismissing the question changes nothing. The
    // row is checked again because the list may have become shorter while the question was open.
    if (buttonIndex != 1 || m_selectedRowOfCell < 0 || m_selectedRowOfCell >= m_commentArray.size())
        return;
    // The answer removes the comment by its id: the list may be reloaded while the request is out.
    const qint64 commentId = m_commentArray.at(m_selectedRowOfCell).commentId;
    showProgressDefaultText();
    QPointer<KlinearenaResult> self(this);
    const QPointer<QMXHttpRequest> sent = ComponentsNetWorkManage::shareSingleNetWork()->deleteComment(
        this, userId(), QString::asprintf("%lld", commentId),
        [self, commentId](const QVariant &reply) {
            if (self)
                self->deleteMsgFinish(reply, commentId);
        },
        [self](const QMXHttpError &) {
            if (self) {
                ++self->m_deleteAnswers;
                self->httpBaseFalid();
            }
        });
    if (!sent) {
        ++m_deleteAnswers;
        httpBaseFalid();
    }
}

void KlinearenaResult::deleteMsgFinish(const QVariant &reply, qint64 commentId)
{
    ++m_deleteAnswers;
    // Removing a comment moves the rows after it, so a remembered reply row could point at someone
    // else. It is dropped whatever the answer.
    m_replyRow = -1;
    if (QMXBaseParserJson::boolParser(reply, QStringLiteral("success"))) {
        showToastCenter(QStringLiteral("删除评论成功!"));
        m_msgView->textView()->setText(QString());
        // If a reload has already taken the comment away, no id matches and the list stays as it
        // is.
        for (qsizetype i = 0; i < m_commentArray.size(); ++i) {
            if (m_commentArray.at(i).commentId == commentId) {
                m_commentArray.removeAt(i);
                // The parsed texts are matched to comments by position, which no longer holds
                // after a removal; they are parsed again as rows are shown.
                m_commentComponents.clear();
                break;
            }
        }
        m_tvComment->reloadData();
    } else {
        showToastCenter(QStringLiteral("删除评论失败!"));
    }
    dismissProgress();
}

void KlinearenaResult::btnSendMsgOnClick(const QString &text, bool isVoice, quint64 length)
{
    if (isVoice)
        return; // the bar has no voice button here
    if (length > quint64(MaxCommentLength)) {
        showToastCenter(QStringLiteral("评论字数超过限制!"));
        return;
    }
    // An empty text and a missing game are both turned away here, so m_klineArena can be used
    // below without a further test.
    if (length == 0 || !m_klineArena) {
        showToastCenter(QStringLiteral("请输入文字!"));
        return;
    }
    // One comment at a time: a second tap while a request is out is ignored. Both
    // sendCommentFinished and sendCommentFailed clear the flag; an exit that did not would block
    // sending for good.
    if (m_sending)
        return;
    m_sending = true;
    showProgressDefaultText();
    m_msgView->btnSendMsg()->setEnabled(false);
    QString reUserId;
    if (!m_commentArray.isEmpty() && m_replyRow >= 0 && m_replyRow < m_commentArray.size()) {
        const KlineArenaComment &c = m_commentArray.at(m_replyRow);
        // It counts as a reply while the text still contains the prefix with that author's name.
        // If the user has deleted it, reUserId stays empty and the text goes out as a plain
        // comment.
        if (text.contains(ReplyPrefix.arg(c.name))) {
            m_msgView->hideFaceViewAndKeyboard();
            reUserId = c.userId;
        }
    }
    QPointer<KlinearenaResult> self(this);
    const QPointer<QMXHttpRequest> sent = ComponentsNetWorkManage::shareSingleNetWork()->sendComment(
        this, userId(), QString::asprintf("%lld", m_klineArena->klineArenaId), reUserId, text,
        [self](const QVariant &reply) {
            if (self)
                self->sendCommentFinished(reply);
        },
        [self](const QMXHttpError &) {
            if (self)
                self->sendCommentFailed();
        });
    if (!sent)
        sendCommentFailed();
}

void KlinearenaResult::sendCommentFinished(const QVariant &reply)
{
    ++m_sendAnswers;
    m_sending = false;
    dismissProgress();
    m_msgView->btnSendMsg()->setEnabled(true);
    if (QMXBaseParserJson::boolParser(reply, QStringLiteral("success"))) {
        m_msgView->textView()->setText(QString());
        showToastCenter(QStringLiteral("发表评论成功!"));
        // The new comment is not added locally but comes back with the reloaded list, which also
        // gives it the server's id that a later deletion needs.
        requestResults();
    } else {
        showToastCenter(QStringLiteral("发表内容含有不规范字符,请重新输入"));
    }
    m_msgView->hideFaceViewAndKeyboard();
}

// The typed text stays in the field, so the user can send it again without writing it anew.
void KlinearenaResult::sendCommentFailed()
{
    ++m_sendAnswers;
    m_sending = false;
    dismissProgress();
    m_msgView->btnSendMsg()->setEnabled(true);
    showToastCenter(QStringLiteral("发表评论失败!"));
    m_msgView->hideFaceViewAndKeyboard();
}

// Keeps the table's lower edge at the top of the input bar as the bar moves: with the table at 40
// and the bar's top at 150, the height becomes 110. The frame must be in the same coordinates as
// the table. A bar above the table's top gives height 0, not a negative one.
void KlinearenaResult::sendMsgAndFaceViewFrameChange(const QRect &frame)
{
    QRect table = m_tvComment->geometry();
    table.setHeight(std::max(0, frame.y() - table.y()));
    m_tvComment->setGeometry(table);
}

// ---- sharing and leaving ------------------------------------------------------------------------

void KlinearenaResult::WBShareBtnMenuOnClick(int row)
{
    // The share is a picture of the game's replay: without a game there is nothing to replay, and
    // an empty room would neither share nor say why.
    if (!m_klineArena) {
        showToastCenter(NoGameToShareText);
        return;
    }
    // The chosen menu row and the two flags are put into the dictionary before the room is
    // presented, next to the game that is already there.
    putValueToParamDictionary(arenakeys::Model, row, arenakeys::ShareType);
    putValueToParamDictionary(arenakeys::Model, true, arenakeys::History);
    putValueToParamDictionary(arenakeys::Model, true, arenakeys::DirectShare);
    m_lastOpened = GameRoom;
    pagePresentModalLandscapeViewControllerForName(GameRoom);
}

void KlinearenaResult::btnBack()
{
    // The lobby is the way back when the screen was not opened from a message and a lobby is
    // registered. Otherwise the whole arena is closed below, including the music and the turned
    // navigation.
    const bool toLobby = !m_isComeFromMSG && ui::ScreenRegistry::instance().contains(Lobby);
    if (toLobby) {
        // Drops the game together with flags such as the replay and share settings, so that they
        // do not outlast this visit.
        removeModelDictionaryFromParamDictionary(arenakeys::Model);
        m_lastOpened = Lobby;
        pagePresentModalLandscapeViewControllerForName(Lobby);
        return;
    }
    // From a message, or while no lobby is there to go back to: leave the arena.
    if (RootController *root = getRootController())
        root->stopPlayVoiceByName(BackgroundLoop);
    if (m_isComeFromMSG)
        removeModelDictionaryFromParamDictionary(arenakeys::SetupModel);
    else
        removeModelDictionaryFromParamDictionary(arenakeys::Model);
    letDeviceSleep();
    ++m_closeCount;
    dismissModalLandscapeViewController();
    rotationNavigationControllerToNormal();
}

// ---- stored results -----------------------------------------------------------------------------

void KlinearenaResult::resubmitStoredResults(QObject *owner, const std::function<void(const QString &)> &taken)
{
    // The loop runs over its own copy of the store, so replies that remove entries from the saved
    // one do not disturb it.
    const QVariantMap store = platform::UserDefaults::standard().map(arenakeys::GameResults);
    QPointer<QObject> self(owner);
    for (auto it = store.cbegin(); it != store.cend(); ++it) {
        const QVariantMap entry = it.value().toMap();
        ComponentsNetWorkManage::shareSingleNetWork()->finishKlineGame(
            owner, entry.value(QStringLiteral("KA_DEFINE_USERID")).toString(),
            entry.value(QStringLiteral("KA_DEFINE_KLINEARENAID")).toString(),
            entry.value(QStringLiteral("KA_DEFINE_SCORE")).toString(),
            entry.value(QStringLiteral("KA_DEFINE_RESULTDESC")).toString(),
            [self, taken](const QVariant &reply) {
                // If the owner is gone or the server did not accept the result, the entry stays
                // stored and can be sent again. The owner test also protects taken, which may
                // capture the owner, as the caller below does.
                if (!self || !QMXBaseParserJson::boolParser(reply, QStringLiteral("success")))
                    return;
                const QString id = QMXBaseParserJson::stringParser(reply.toMap(), QStringLiteral("klineArenaId"));
                if (id.isEmpty())
                    return;
                platform::UserDefaults &defaults = platform::UserDefaults::standard();
                // The store is read afresh and not taken from the copy above: several replies each
                // remove their own entry, and writing back the old copy would restore those
                // already removed.
                QVariantMap kept = defaults.map(arenakeys::GameResults);
                kept.remove(id);
                defaults.setValue(arenakeys::GameResults, kept);
                defaults.synchronize();
                if (taken)
                    taken(id);
            },
            [](const QMXHttpError &) {}); // a failure keeps the entry for a later try
    }
}

// Sends the stored results again and reloads the lists if the game on show is among those
// accepted, since its participants' yields may have changed.
void KlinearenaResult::upDateGameResultFromPlistFile()
{
    resubmitStoredResults(this, [this](const QString &id) {
        // The reply's id is text, so the game's number is formatted the same way before comparing.
        if (m_klineArena && QString::asprintf("%lld", m_klineArena->klineArenaId) == id)
            requestResults();
    });
}

// Does for a single reply what resubmitStoredResults does in its callback: a success with an id
// removes that entry from the store, and the lists are reloaded if it is the game on show. Without
// success or an id, the store is left untouched.
void KlinearenaResult::upDateGameResultFinish(const QVariant &reply)
{
    if (!QMXBaseParserJson::boolParser(reply, QStringLiteral("success")))
        return;
    const QString id = QMXBaseParserJson::stringParser(reply.toMap(), QStringLiteral("klineArenaId"));
    if (id.isEmpty())
        return;
    platform::UserDefaults &defaults = platform::UserDefaults::standard();
    QVariantMap store = defaults.map(arenakeys::GameResults);
    store.remove(id);
    defaults.setValue(arenakeys::GameResults, store);
    defaults.synchronize();
    if (m_klineArena && QString::asprintf("%lld", m_klineArena->klineArenaId) == id)
        requestResults();
}
