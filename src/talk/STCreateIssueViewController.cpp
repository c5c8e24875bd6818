/*
 * Collects the topic, guests and share choice for a new issue of a talk column, and has the host
 * record the opening speech before anything is sent. createIssueButtonPressed checks the topic and
 * opens the recording panel; the panel's callback StockTalkRecordVCMP3FileName sends the create
 * request. On success reqCreateIssueFinished posts the community card if wanted and opens the
 * room. The column comes in, and the room's values go out, through the shared StockTalkDict, so
 * values must be read before it is cleared and written before a page changes.
 */
#include "talk/STCreateIssueViewController.h"

#include "core/CommonUtil.h"
#include "core/QMXBaseParserJson.h"
#include "core/QMXCache.h"
#include "core/QMXCacheManager.h"
#include "core/RootController.h"
#include "core/Session.h"
#include "paper/PaperTitleBar.h"
#include "platform/Palette.h"
#include "platform/View.h"
#include "platform/Window.h"
#include "talk/StockTalkRoomRequests.h"
#include "talk/TalkFormParts.h"
#include "talk/TalkLabel.h"
#include "talk/TalkPalette.h"
#include "text/HPGrowingTextView.h"
#include "toolkit/QMXHeadView.h"
#include "toolkit/QMXImageAndDownFile.h"

#include <QLabel>
#include <QPushButton>

namespace {

// The friends the guest picker does not offer: the service's secretary.
const QString kGuestPickerLeavesOut = QStringLiteral("1");

} // namespace

STCreateIssueViewController::STCreateIssueViewController() = default;

STCreateIssueViewController::~STCreateIssueViewController()
{
    // The panel's view may sit in another screen's view; it goes with this screen.
    delete m_recordVC.data();
}

QMXHeadView *STCreateIssueViewController::slot(int index) const
{
    // The slots are made in viewDidLoad, so before it runs every index gives null.
    return index >= 0 && index < m_slots.size() ? m_slots.at(index) : nullptr;
}

void STCreateIssueViewController::viewDidLoad()
{
    const PaperTitleBar bar = PaperTitleBar::create(this);
    ui::setTag(bar.title, TitleTag);
    bar.title->setText(Title);
    ui::setTag(bar.back, ButtonTag);
    connect(bar.back, &QPushButton::clicked, this, [this] { backButtonPressed(); });

    // Made before the form's controls, so it lies beneath them: it catches only taps that hit none
    // of them, and those close the keyboard.
    auto *background = new QPushButton(this);
    background->setObjectName(QStringLiteral("backgroundButton"));
    // Under the title bar down to the window's foot.
    background->setGeometry(0, ui::metrics::titleBarHeight, ui::metrics::screenWidth,
                            ui::Window::mainScreenBounds().height() - ui::metrics::titleBarHeight);
    background->setFlat(true);
    background->setStyleSheet(QStringLiteral("background: transparent; border: none;"));
    connect(background, &QPushButton::clicked, this, [this] { backgroundButtonPressed(); });

    const int top = ui::metrics::titleBarHeight + 16;
    m_hostHeadImage = new QMXHeadView(QRect(20, top, 50, 50), this);
    m_hostHeadImage->setObjectName(QStringLiteral("hostHeadImage"));
    m_lbHostName = makeTalkLabel(this, QRect(82, top + 4, 220, 22), 16, talk::colors::rowText);
    m_lbHostName->setObjectName(QStringLiteral("lbHostName"));
    m_lbHostName->setTextFormat(Qt::PlainText);
    QLabel *hostCaption = makeTalkLabel(this, QRect(82, top + 28, 220, 18), 12, talk::colors::caption);
    hostCaption->setText(QStringLiteral("主持人"));

    QLabel *topicCaption = makeTalkLabel(this, QRect(20, top + 66, 280, 20), 14, talk::colors::caption);
    topicCaption->setText(QStringLiteral("本期话题"));
    m_tvIssueName = talkform::oneLineField(this, QRect(20, top + 90, 280, 40), QStringLiteral("tvIssueName"),
                                           TopicPlaceholder, talk::colors::caption);

    QLabel *guestCaption = makeTalkLabel(this, QRect(20, top + 146, 280, 20), 14, talk::colors::caption);
    guestCaption->setText(QStringLiteral("邀请嘉宾（最多3位好友）"));
    for (int i = 0; i < MaxGuests; ++i) {
        // Heads are 54 wide and 66 apart: the first covers x 20 to 74 and the second starts at 86,
        // leaving a gap of 12.
        auto *head = new QMXHeadView(QRect(20 + i * 66, top + 172, 54, 54), this);
        head->setObjectName(QStringLiteral("guestSlot%1").arg(i));
        ui::setTag(head, FirstSlotTag + i);
        m_slots << head;
        // A transparent button of the same size lies over each head to take the tap. Every slot
        // opens the same picker, so the index is not passed on.
        auto *tap = new QPushButton(this);
        tap->setObjectName(QStringLiteral("inviteGuestButton%1").arg(i));
        tap->setGeometry(head->geometry());
        tap->setFlat(true);
        tap->setStyleSheet(QStringLiteral("background: transparent; border: none;"));
        connect(tap, &QPushButton::clicked, this, [this] { inviteGuestButtonPressed(); });
    }

    m_ivShareIndicate = new QLabel(this);
    m_ivShareIndicate->setObjectName(QStringLiteral("ivShareIndicate"));
    m_ivShareIndicate->setGeometry(20, top + 248, 22, 22);
    m_ivShareIndicate->setScaledContents(true);
    QLabel *shareCaption = makeTalkLabel(this, QRect(50, top + 248, 250, 22), 14, talk::colors::caption);
    shareCaption->setText(QStringLiteral("同时发布到社区"));
    // Lies over both the mark and the start of its caption, so a tap on either one toggles the
    // choice.
    auto *shareKey = new QPushButton(this);
    shareKey->setObjectName(QStringLiteral("shareButton"));
    shareKey->setGeometry(16, top + 244, 200, 30);
    shareKey->setFlat(true);
    shareKey->setStyleSheet(QStringLiteral("background: transparent; border: none;"));
    connect(shareKey, &QPushButton::clicked, this, [this] { shareZizidoZiduraButtonPressed(); });

    auto *create = new QPushButton(this);
    create->setObjectName(QStringLiteral("createButton"));
    create->setGeometry(20, top + 296, 280, 40);
    PaperTitleBar::setPictureKey(create, CreateTitle, QStringLiteral("stock_talk_btn4"), talk::colors::buttonText);
    connect(create, &QPushButton::clicked, this, [this] { createIssueButtonPressed(); });

    StockTalkBaseVC::viewDidLoad();

    m_bShareTalkie = false;
    m_ivShareIndicate->setPixmap(QPixmap::fromImage(CommonUtil::bundleImage(ShareOff)));
    const QVariant column = getValueFromModelDictionary(StockTalkDict, QStringLiteral("StockTalkSubscribedItem"));
    // Without a column in the model, m_subscribedItem stays as constructed.
    if (column.canConvert<StockTalkSubscribedItem>())
        m_subscribedItem = column.value<StockTalkSubscribedItem>();
    // Must follow the read above: the item is copied into the member first, then the cached
    // StockTalkDict is dropped, so the values written later start from an empty one.
    QMXCache::shareQMXCache().removeCacheValueForKey(StockTalkDict);
    m_hostHeadImage->showImageViewWithURL(m_subscribedItem.headurl, false, QString::number(m_subscribedItem.hostId),
                                          false, m_subscribedItem.userLevel);
    m_lbHostName->setText(m_subscribedItem.userName);
    // No guests are chosen yet, so this paints the plus picture in every slot.
    showGuests();
}

void STCreateIssueViewController::backgroundButtonPressed() { m_tvIssueName->resignFirstResponder(); }

void STCreateIssueViewController::inviteGuestButtonPressed()
{
    m_tvIssueName->resignFirstResponder();
    // The picker is made once and presented again on later taps. Its maximum equals the number of
    // slots, so every chosen friend has a place to show.
    if (!m_selectFriendController) {
        m_selectFriendController = new FriendObjsSelector;
        m_selectFriendController->setSelectorDelegate(this);
        m_selectFriendController->setMaxCount(MaxGuests);
        // Guests speak: the secretary (user "1", everyone's friend), a system account, is no one
        // to invite.
        m_selectFriendController->setOutcludeString(kGuestPickerLeavesOut);
    }
    pagePresentModalViewController(m_selectFriendController);
}

void STCreateIssueViewController::FriendObjsSelectorRightButtonClicked(QAbstractButton *,
                                                                       const QList<FriendBaseItem> &friendlist,
                                                                       const QString &, const QString &userIdsStr)
{
    // The same choice in two forms: the id text goes into the create request, the friend list
    // feeds the slots. Each confirmation replaces both, and they must change together or the faces
    // would differ from the guests invited.
    m_guestsId = userIdsStr;
    m_guestsArray = friendlist;
    showGuests();
}

void STCreateIssueViewController::showGuests()
{
    for (int i = 0; i < m_slots.size(); ++i) {
        QMXHeadView *head = m_slots.at(i);
        // Every slot is reset before a guest is drawn. Going from three guests to one would
        // otherwise leave the old second and third faces in place.
        head->setIsHiddenAccordingToUserLevel(0);
        head->imageView()->setImageNamed(PlusPicture);
        if (i < m_guestsArray.size()) {
            const FriendBaseItem &guest = m_guestsArray.at(i);
            head->showImageViewWithURL(guest.headurl, false, guest.userId, false, guest.userLevel);
        }
    }
}

void STCreateIssueViewController::shareZizidoZiduraButtonPressed()
{
    // Only the mark changes now; the flag is read once the issue has been created.
    m_bShareTalkie = !m_bShareTalkie;
    m_ivShareIndicate->setPixmap(QPixmap::fromImage(CommonUtil::bundleImage(m_bShareTalkie ? ShareOn : ShareOff)));
}

void STCreateIssueViewController::createIssueButtonPressed()
{
    m_tvIssueName->resignFirstResponder();
    // Trimmed in the field itself, so the limit, the empty check and the request all see the same
    // text.
    m_tvIssueName->setText(talkform::trimmed(m_tvIssueName->text()));
    // A topic of exactly TopicLimit is still accepted.
    if (m_tvIssueName->count() > TopicLimit) {
        showToastWithGravity(TopicTooLong, QMXToastGravityCenter, 1500);
        return;
    }
    // A text equal to the placeholder is treated as no topic.
    if (m_tvIssueName->count() == 0 || m_tvIssueName->text() == m_tvIssueName->placeHolder()) {
        showToastCenter(TopicEmpty);
        return;
    }
    // One panel serves all attempts. As its delegate, this screen gets the finished recording in
    // StockTalkRecordVCMP3FileName.
    if (!m_recordVC) {
        m_recordVC = new StockTalkRecordVC;
        m_recordVC->setStrvcDelegate(this);
        m_recordVC->initilization();
    }
    // Written on every press, not just when the panel is made, and before show, so the panel opens
    // with this screen's settings each time.
    putValueToParamDictionary(StockTalkDict, QStringLiteral("1"), QStringLiteral("BGMusic"));
    putValueToParamDictionary(StockTalkDict, QStringLiteral("1"), QStringLiteral("isCreate"));
    putValueToParamDictionary(StockTalkDict, QStringLiteral("我来发言"), QStringLiteral("title"));
    m_recordVC->show();
}

// The recording is finished: hides the panel, keeps the sound locally and sends the create
// request. The request carries the file's name and its length in seconds, not the sound data.
void STCreateIssueViewController::StockTalkRecordVCMP3FileName(const QString &fileName, const QByteArray &mp3Data,
                                                               qint64 second, const QString &bmMusic)
{
    if (m_recordVC)
        m_recordVC->hide();
    // Kept under its download address, the first floor plays in the room without a download.
    QMXCacheManager::storeDataForTalk(mp3Data, fileName);
    showProgressDefaultText();
    // Kept apart from the field, so the community card later names the topic that was sent even if
    // the field is edited while the request runs.
    m_topic = m_tvIssueName->text();
    // The list is positional: user, column, guest ids (empty when nobody was invited), topic,
    // background music, seconds, file name.
    const bool sent = StockTalkRoomRequests::shared().send(
        this, StockTalkRoomRequests::CreateIssue,
        {Session::current().userId(), m_subscribedItem.talkId, m_guestsId, m_topic, bmMusic, QString::number(second),
         fileName},
        [this](const QVariant &reply) { reqCreateIssueFinished(reply); }, [this] { reqCreateIssueFailed(); });
    // A request that could not start takes the same way out as a failed one, so the progress
    // display does not stay up.
    if (!sent)
        reqCreateIssueFailed();
}

void STCreateIssueViewController::reqCreateIssueFinished(const QVariant &reply)
{
    dismissProgress();
    if (!QMXBaseParserJson::boolParser(reply, QStringLiteral("success"))) {
        const QString msg = QMXBaseParserJson::stringParser(reply, QStringLiteral("msg"));
        // The server's own reason is preferred; Maintenance is shown when it gives none. The form
        // stays as it is for another attempt.
        showToastCenter(msg.isEmpty() ? Maintenance : msg);
        return;
    }
    showToastCenter(Created);
    // The display just dismissed belonged to the create request; it comes up again for the move to
    // the room.
    showProgressDefaultText();
    // Read as a number and turned back into text, since both the card and the room take it as
    // text.
    const QString issueId = QString::number(QMXBaseParserJson::intParser(reply, QStringLiteral("issueId")));
    if (m_bShareTalkie) {
        // The card outlives this screen: its owner is the root controller, and its outcome is not shown.
        QObject *owner = getRootController();
        if (!owner)
            owner = this;
        // Neither callback nor result is used, so a failed card does not keep the user from the
        // room. For issue 57 the card's parameters hold issueId as the text "57", not as a number.
        StockTalkRoomRequests::shared().send(
            owner, StockTalkRoomRequests::PlazaShare,
            {Session::current().userId(), CardSay, CardType, m_topic,
             QStringLiteral("主持人:%1").arg(m_subscribedItem.userName),
             CommonUtil::jsonToString(QVariantMap{{QStringLiteral("issueId"), issueId}}), CardPkg, CardCls, CardView},
            nullptr, nullptr);
    }
    // All three values must be in StockTalkDict before the page call, since the room is opened by
    // name alone and is handed nothing else here.
    putValueToParamDictionary(StockTalkDict, QStringLiteral("isRefreshTalkMyInfo"), QStringLiteral("isRefreshTalkMyInfo"));
    putValueToParamDictionary(StockTalkDict, issueId, QStringLiteral("issueId"));
    putValueToParamDictionary(StockTalkDict, QStringLiteral("1"), QStringLiteral("isNeedGoBackBack"));
    pageToViewControllerForName(QStringLiteral("StockTalkPlayVC"));
}

void STCreateIssueViewController::reqCreateIssueFailed()
{
    // Topic, guests and share choice are left untouched, so pressing create again reopens the same
    // panel for a new try.
    dismissProgress();
    showToastCenter(NetworkFailed);
}
