/*
 * Lays out a guest invitation in two passes, first from the message held in the cache, then from
 * the server's reply about the column, the guests and the issue. viewDidLoad builds the widgets
 * with provisional frames, reads the message into the members and starts the first pass, which
 * ends by sending the request. A successful reply fills the records and runs the second pass,
 * while a refusal or failure shows a toast and leaves the first layout standing. Each block is
 * placed from the bottom of the one above, so heights must be settled from top to bottom.
 */
#include "talk/STInviteGuestViewController.h"

#include "core/CommonUtil.h"
#include "core/QMXBaseParserJson.h"
#include "core/QMXCache.h"
#include "core/Session.h"
#include "paper/PaperTitleBar.h"
#include "platform/Palette.h"
#include "platform/ScrollView.h"
#include "platform/View.h"
#include "platform/Window.h"
#include "talk/StockTalkJsonParser.h"
#include "talk/StockTalkRoomRequests.h"
#include "talk/TalkLabel.h"
#include "talk/TalkPalette.h"
#include "toolkit/QMXHeadView.h"
#include "toolkit/QMXImageAndDownFile.h"

#include <QJsonDocument>
#include <QLabel>
#include <QPushButton>

#include <algorithm>
#include <cmath>

namespace {

// Puts the heads at 12, 89 and 166, the names at 28, 105 and 182, and the dividing lines at 77 and
// 154. The heights in guestsHeight are written out separately, so a new step has to be carried
// over there by hand.
constexpr int kGuestRowStep = 77;
// Serves both as the model's name and as the key of the value inside it.
const QString kInviteParamsModel = QStringLiteral("msg_params");

// Rounds up, so a measured 38.2 gives 39 and the last line is not cut. Size and width must match
// the label that will show the text, or it wraps differently from what was measured.
int measuredInviteHeight(const QString &text, qreal size, qreal width)
{
    return int(std::ceil(CommonUtil::getPerfectSizeByText(text, size, width).height()));
}

} // namespace

STInviteGuestViewController::STInviteGuestViewController() = default;

// The two branches meet at 65, since 65 + 54 is 119, so the area grows without a jump. A
// description 80 high gives 134; one 10 high is first raised to 21 and gives 119. The intro label
// starts at 38, which leaves 16 below it once the area grows.
int STInviteGuestViewController::introHeight(qreal descriptionHeight)
{
    const int h = std::max(int(std::ceil(descriptionHeight)), MinLabelHeight);
    return h > 65 ? h + 54 : 119;
}

// Each height leaves room below the last head, which ends at 66, 143 or 220 for one, two or three
// guests.
int STInviteGuestViewController::guestsHeight(int guests, int current)
{
    switch (guests) {
    case 1: return 79;
    case 2: return 156;
    case 3: return 235;
    default: return current;
    }
}

void STInviteGuestViewController::viewDidLoad()
{
    const PaperTitleBar bar = PaperTitleBar::create(this);
    ui::setTag(bar.title, TitleTag);
    bar.title->setText(Title);
    ui::setTag(bar.back, ButtonTag);
    connect(bar.back, &QPushButton::clicked, this, [this] { backButtonPressed(); });

    const int top = ui::metrics::titleBarHeight;
    const int width = ui::metrics::screenWidth;
    m_scrollView = new ui::ScrollView(this);
    m_scrollView->setObjectName(QStringLiteral("scrollView"));
    m_scrollView->setGeometry(0, top, width, ui::Window::mainScreenBounds().height() - top);
    QWidget *content = m_scrollView->contentView();

    m_headOrLogo = new QMXHeadView(QRect(10, 12, 44, 44), content);
    m_headOrLogo->setObjectName(QStringLiteral("headOrLogo"));
    m_lbTitle = makeTalkRuledLabel(content, QRect(60, 12, TextWidth, MinLabelHeight), 14, talk::colors::caption);
    m_lbTitle->setObjectName(QStringLiteral("lbTitle"));
    m_lbContent = makeTalkRuledLabel(content, QRect(60, 40, TextWidth, MinLabelHeight), 16, talk::colors::rowText);
    m_lbContent->setObjectName(QStringLiteral("lbContent"));
    // These labels show text from the message. Plain format keeps QLabel from rendering anything
    // in it that looks like markup, and top alignment keeps the first line in place when the frame
    // grows.
    for (QLabel *l : {m_lbTitle, m_lbContent}) {
        l->setTextFormat(Qt::PlainText);
        l->setWordWrap(true);
        l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    }

    m_columnIntroView = new QWidget(content);
    m_columnIntroView->setObjectName(QStringLiteral("columnIntroView"));
    m_columnIntroView->setGeometry(0, 80, width, 119);
    m_columnLogo = new QMXImageAndDownFile(QRect(10, 12, 56, 56), m_columnIntroView);
    m_columnLogo->setObjectName(QStringLiteral("columnLogo"));
    m_lbColumnTitle = makeTalkRuledLabel(m_columnIntroView, QRect(78, 10, 232, 22), 14, talk::colors::caption);
    m_lbColumnTitle->setObjectName(QStringLiteral("lbColumnTitle"));
    m_lbColumnIntro = makeTalkRuledLabel(m_columnIntroView, QRect(78, 38, IntroWidth, MinLabelHeight), 16, talk::colors::rowText);
    m_lbColumnIntro->setObjectName(QStringLiteral("lbColumnIntro"));
    for (QLabel *l : {m_lbColumnTitle, m_lbColumnIntro}) {
        l->setTextFormat(Qt::PlainText);
        l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    }
    m_lbColumnIntro->setWordWrap(true);

    m_guestsView = new QWidget(content);
    m_guestsView->setObjectName(QStringLiteral("guestsView"));
    m_guestsView->setGeometry(0, 199, width, 79);
    QLabel *guestsCaption = makeTalkRuledLabel(m_guestsView, QRect(10, 0, 200, 0), 12, talk::colors::caption);
    guestsCaption->hide();
    for (int i = 0; i < 3; ++i) {
        auto *head = new QMXHeadView(QRect(10, 12 + i * kGuestRowStep, 54, 54), m_guestsView);
        ui::setTag(head, FirstHeadTag + i);
        head->hide();
        QLabel *name = makeTalkRuledLabel(m_guestsView, QRect(76, 28 + i * kGuestRowStep, 110, 22), 15, talk::colors::rowText);
        name->setTextFormat(Qt::PlainText);
        ui::setTag(name, FirstNameTag + i);
        name->hide();
    }
    for (int i = 0; i < 2; ++i) {
        auto *line = new QWidget(m_guestsView);
        line->setGeometry(10, (i + 1) * kGuestRowStep, width - 20, 1);
        // Filled with its own colour: inside the scroll view a widget paints its ground with the
        // base colour, as the labels there write with the text colour (both set on them).
        line->setAutoFillBackground(true);
        line->setBackgroundRole(QPalette::Window);
        QPalette pal = line->palette();
        pal.setColor(QPalette::Window, talk::colors::evenRow);
        line->setPalette(pal);
        ui::setTag(line, i == 0 ? SecondRowTag : ThirdRowTag);
        line->hide();
    }

    StockTalkBaseVC::viewDidLoad();
    // The message has to be read first, because the next call measures its title and content and
    // sends the request with its issue id.
    readMessage();
    setInviteMsgDetail();
}

void STInviteGuestViewController::readMessage()
{
    QMXCache &cache = QMXCache::shareQMXCache();
    const QVariant params = cache.getValueFromModelDictionary(kInviteParamsModel, kInviteParamsModel);
    // This source wins whenever a value is present. Text that is not valid JSON gives an empty map
    // and so empty fields, and the message record below is not tried.
    if (params.isValid()) {
        const QVariantMap map = QJsonDocument::fromJson(params.toString().toUtf8()).toVariant().toMap();
        // "issueId" may come as a number or as its text.
        const QVariant id = map.value(QStringLiteral("issueId"));
        // A double goes through a 64-bit integer, so 12345.0 becomes "12345" with no fraction or
        // exponent.
        m_issueId = id.typeId() == QMetaType::Double ? QString::number(id.toLongLong()) : id.toString();
        m_title = map.value(QStringLiteral("title")).toString();
        m_content = map.value(QStringLiteral("content")).toString();
        m_headurl = map.value(QStringLiteral("headurl")).toString();
        m_userLevel = map.value(QStringLiteral("isVip")).toLongLong();
        cache.removeCacheValueForKey(kInviteParamsModel);
        return;
    }
    const QVariant message = cache.getValueFromModelDictionary(StockTalkDict, QStringLiteral("inviteGuestMsgItem"));
    // A missing record cannot be converted, so the fields then keep their defaults.
    if (message.canConvert<StockTalkMyMsgItem>()) {
        const StockTalkMyMsgItem item = message.value<StockTalkMyMsgItem>();
        m_issueId = item.issueId;
        m_title = item.title;
        m_content = item.content;
        m_headurl = item.headOrLogo;
        m_userLevel = item.userLevel;
        cache.removeCacheValueForKey(StockTalkDict);
    }
}

void STInviteGuestViewController::setInviteMsgDetail()
{
    // The label shows plain text, so the tag would appear literally if it stayed. The replacement
    // works on a copy and leaves m_content as received.
    const QString content = QString(m_content).replace(QStringLiteral("<br/>"), QStringLiteral("\n"));
    const int titleHeight = std::max(measuredInviteHeight(m_title, 14, TextWidth), int(MinLabelHeight));
    const int contentHeight = std::max(measuredInviteHeight(content, 16, TextWidth), int(MinLabelHeight));
    m_lbTitle->setGeometry(m_lbTitle->x(), m_lbTitle->y(), m_lbTitle->width(), titleHeight);
    // The title starts at 12, so its height plus 12 is where it ends. A title 42 high puts the
    // content at 54, replacing the provisional 40.
    m_lbContent->setGeometry(m_lbContent->x(), titleHeight + 12, m_lbContent->width(), contentHeight);
    m_headOrLogo->showImageViewWithURL(m_headurl, false, false, m_userLevel);
    m_lbTitle->setText(m_title);
    m_lbContent->setText(content);
    // QRect::bottom() is the last row inside the rectangle, hence the + 1; the 8 is a gap. With
    // title and content both 21 high, the content ends at 54, the introduction starts at 62 and
    // the guests at 181.
    m_columnIntroView->move(0, m_lbContent->geometry().bottom() + 1 + 8);
    m_guestsView->move(0, m_columnIntroView->geometry().bottom() + 1);
    m_scrollView->setContentSize(QSizeF(m_scrollView->width(), m_guestsView->geometry().bottom() + 1));
    reqColumnAndGusetInfo();
}

void STInviteGuestViewController::reqColumnAndGusetInfo()
{
    // Allows one request at a time. Both ways of finishing set the flag again; a path that skipped
    // this would block later requests.
    if (!m_bReqFinished)
        return;
    m_bReqFinished = false;
    showProgressDefaultText();
    const bool sent = StockTalkRoomRequests::shared().send(
        this, StockTalkRoomRequests::GetIssueAndGuest, {m_issueId},
        [this](const QVariant &reply) { reqColumnAndGusetInfoFinished(reply); },
        [this] { reqColumnAndGusetInfoFailed(); });
    // A request that could not be sent ends like a failed one, so the progress display goes away
    // and the flag is reset.
    if (!sent)
        reqColumnAndGusetInfoFailed();
}

void STInviteGuestViewController::reqColumnAndGusetInfoFinished(const QVariant &reply)
{
    dismissProgress();
    m_bReqFinished = true;
    if (!QMXBaseParserJson::boolParser(reply, QStringLiteral("success"))) {
        const QVariant msg = reply.toMap().value(QStringLiteral("msg"));
        // The server's own words are shown only if they are non-empty text; otherwise the fixed
        // message is used.
        const bool text = msg.typeId() == QMetaType::QString && !msg.toString().isEmpty();
        showToastCenter(text ? msg.toString() : Refused);
        return;
    }
    const QVariantMap map = reply.toMap();
    StockTalkJsonParser parser;
    m_albumItem = parser.parserAlbumItem(map.value(QStringLiteral("talk")));
    m_guestList = parser.parserStockTalkGuestsList(map.value(QStringLiteral("guestList")));
    m_issueItem = parser.parserIssueItem(map.value(QStringLiteral("issue")));
    setIssueAndGuestInformation();
}

void STInviteGuestViewController::reqColumnAndGusetInfoFailed()
{
    dismissProgress();
    m_bReqFinished = true;
    showToastCenter(NetworkFailed);
}

// Runs after a successful reply and redoes the layout from the introduction downwards. The message
// labels above keep their frames.
void STInviteGuestViewController::setIssueAndGuestInformation()
{
    m_columnLogo->showImageViewWithURL(m_albumItem.talkLogo);
    const int h = std::max(measuredInviteHeight(m_albumItem.talkDesc, 16, IntroWidth), int(MinLabelHeight));
    m_lbColumnIntro->setGeometry(m_lbColumnIntro->x(), m_lbColumnIntro->y(), m_lbColumnIntro->width(), h);
    m_columnIntroView->resize(m_columnIntroView->width(), introHeight(h));
    m_lbColumnTitle->setText(QStringLiteral("%1的栏目介绍").arg(m_albumItem.userName));
    m_lbColumnIntro->setText(m_albumItem.talkDesc);

    const int count = int(m_guestList.size());
    // The introduction has its final height by now, so its bottom can be used. If it starts at 62
    // and the description is 80 high, it ends at 196, and two guests then take 156 from there.
    m_guestsView->setGeometry(0, m_columnIntroView->geometry().bottom() + 1, m_guestsView->width(),
                              guestsHeight(count, m_guestsView->height()));
    if (QWidget *second = ui::viewWithTag(m_guestsView, SecondRowTag))
        second->setVisible(count == 2 || count == 3);
    if (QWidget *third = ui::viewWithTag(m_guestsView, ThirdRowTag))
        third->setVisible(count == 3);
    // The button is removed and the pointer cleared before the rows are walked, because the loop
    // takes a null pointer to mean that no row has its button yet.
    delete m_startButton;
    m_startButton = nullptr;
    const QString me = Session::current().userId();
    // Only three rows of widgets were built, so later guests are not looked up.
    for (int i = 0; i < std::min(count, 3); ++i) {
        const StockTalkGuestItem &guest = m_guestList.at(i);
        auto *name = qobject_cast<QLabel *>(ui::viewWithTag(m_guestsView, FirstNameTag + i));
        auto *head = qobject_cast<QMXHeadView *>(ui::viewWithTag(m_guestsView, FirstHeadTag + i));
        if (!name || !head)
            continue;
        name->show();
        head->show();
        name->setText(guest.userName);
        head->showImageViewWithURL(guest.headurl, false, guest.userId, false, guest.userLevel);
        // An empty user id must not match a guest whose id is empty too. If the user is listed
        // twice, the first row gets the button.
        if (!me.isEmpty() && guest.userId == me && !m_startButton) {
            m_startButton = new QPushButton(m_guestsView);
            m_startButton->setObjectName(QStringLiteral("startButton"));
            // Taken from the head's position, so the button follows its row: for the second guest
            // the head is at 89 and the button at 88.
            m_startButton->setGeometry(189, head->y() - 1, 124, 32);
            PaperTitleBar::setPictureKey(m_startButton, StartTitle, StartPicture, talk::colors::buttonText);
            connect(m_startButton, &QPushButton::clicked, this, [this] { joinIssueButtonPressed(); });
            // Qt does not show a child by itself when it is added to a parent that is already
            // visible.
            m_startButton->show();
        }
    }
    const int bottom = m_guestsView->geometry().bottom() + 1;
    // The content size is renewed only when the guests end below the visible height; otherwise the
    // size from the first pass stays.
    if (m_scrollView->height() < bottom)
        m_scrollView->setContentSize(QSizeF(m_scrollView->width(), bottom));
}

void STInviteGuestViewController::joinIssueButtonPressed()
{
    // Uses the id from the server's issue record, not the one from the message, and stores it
    // before the page change so that it is in place when the room opens.
    putValueToParamDictionary(StockTalkDict, m_issueItem.issueId, QStringLiteral("issueId"));
    pageToViewControllerForName(QStringLiteral("StockTalkPlayVC"));
}
