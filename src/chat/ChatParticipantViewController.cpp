/*
 * Loads the other members of a chat, lays them out as a grid with a leave button, and carries out
 * adding friends and leaving. viewDidLoad() takes the topic out of ChatDict and requests the
 * members; participantsFinished() fills m_participants and m_participantIds and has buildGrid()
 * draw them. Adding and leaving are requests too, answered in addFinished() and leaveFinished().
 * Both are gated by m_reqFinished. Outcomes travel to the conversation through ChatDict, so its
 * values are put there before the call that navigates.
 */
#include "chat/ChatParticipantViewController.h"

#include "chat/ChatJonsParser.h"
#include "chat/ChatSQLModel.h"
#include "chat/ChatTitleBar.h"
#include "core/QMXBaseParserJson.h"
#include "core/QMXBaseTitleView.h"
#include "core/QMXCache.h"
#include "core/QMXUser.h"
#include "net/NetWorkManage.h"
#include "platform/Bundle.h"
#include "platform/Fonts.h"
#include "platform/ScrollView.h"
#include "platform/View.h"
#include "toolkit/ElidedLabel.h"
#include "toolkit/QMXHeadView.h"
#include "toolkit/QMXRefreshTableHeaderView.h"

#include <QLabel>
#include <QPushButton>

namespace {

// Left edges of the four columns: 75 apart, so 55-wide avatars leave gaps of 20 and the last one
// ends at 300. avatarFrame() indexes this with `index % 4`, so the number of entries and that 4
// must change together.
constexpr int kColumnLefts[] = {20, 95, 170, 245};
constexpr int kAvatar = 55;
// One row holds the avatar (0 to 55), the name (60 to 80) and the separator (85), which leaves 10
// before the next avatar.
constexpr int kRowHeight = 95;
const QColor kNameGrey(83, 83, 83);

// A name in 14 points, smaller (down to half) where it does not fit the avatar's width.
void fitName(QLabel *label)
{
    // Tries sizes from 14 down and stops at the first whose text width fits. Size 7 ends the loop
    // even when the text is still too wide. The label needs its text and geometry set before this
    // runs, since both are measured here.
    QFont font = label->font();
    for (int size = 14; size >= 7; --size) {
        font.setPixelSize(size);
        if (QFontMetrics(font).horizontalAdvance(label->text()) <= label->width() || size == 7)
            break;
    }
    label->setFont(font);
}

} // namespace

ChatParticipantViewController::ChatParticipantViewController()
{
    const ChatTitleBar bar = ChatTitleBar::createOnWhiteScreen(this, Title);
    m_titleLabel = bar.title;
    connect(bar.back, &QPushButton::clicked, this, [this] { gobackPressed(); });
    const ChatTitleBar::Spinner spinner = bar.addTitleSpinner(TitleSpinnerTag);
    m_titleView = spinner.view;
    m_spinner = spinner.indicator;
    m_add = bar.addRightKey(QStringLiteral("添加"), QStringLiteral("addParticipantBtn"));
    connect(m_add, &QPushButton::clicked, this, [this] { addParticipantPressed(); });
    m_scroll = new ui::ScrollView(this);
    m_scroll->setObjectName(QStringLiteral("pScrollView"));
    m_scroll->setGeometry(0, ui::metrics::titleBarHeight, ui::metrics::screenWidth, height() - ui::metrics::titleBarHeight);
    m_scroll->setShowsVerticalScrollIndicator(false);
    m_scroll->setShowsHorizontalScrollIndicator(false);
    m_scroll->setAlwaysBounceVertical(true);
}

ChatParticipantViewController::~ChatParticipantViewController()
{
    // m_selector is a QPointer, so it reads null if the selector is already gone. One that
    // outlives this controller must not call back into it.
    if (m_selector)
        m_selector->setSelectorDelegate(nullptr);
}

QRect ChatParticipantViewController::avatarFrame(int index)
{
    // Fills row by row: index 5 is column 1 of row 1, giving x = 95 and y = 20 + 95 = 115.
    return QRect(kColumnLefts[index % 4], 20 + kRowHeight * (index / 4), kAvatar, kAvatar);
}

int ChatParticipantViewController::leaveTop(int count)
{
    if (count <= 0)
        return 64;
    // Measured from the last avatar's top, which puts the button 15 below that row's separator.
    // Five members: avatarFrame(4).y() is 115, so the button goes to 215.
    return std::max(64, avatarFrame(count - 1).y() + 100);
}

void ChatParticipantViewController::viewDidLoad()
{
    QMXBaseViewController::viewDidLoad();
    setCanDragBack(true);
    m_participants.clear();
    m_participantIds.clear();
    m_addParticipantIds.clear();
    m_reqFinished = false;
    // The topic is copied out before ChatDict is dropped, so the values put there later by adding
    // or leaving start from a removed dictionary.
    const QVariant topic = getValueFromModelDictionary(ChatDict, QStringLiteral("ChatTopic"));
    removeModelDictionaryFromParamDictionary(ChatDict);
    // Without a topic id nothing is requested. m_reqFinished then stays false, which keeps the add
    // and leave actions inert.
    if (!topic.canConvert<ChatTopicItem>() || topic.value<ChatTopicItem>().chatTopicId.isEmpty())
        return;
    m_topic = topic.value<ChatTopicItem>();
    showProgressDefaultText();
    NetWorkManage::shareSingleNetWork()->getChatParticipants(
        this, m_topic.chatTopicId, [this](const QVariant &reply) { participantsFinished(reply); },
        [this](const QMXHttpError &) {
            // m_reqFinished is left false here as well: with the members unknown, there would be
            // no ids to exclude from the friend selector.
            dismissProgress();
            showToastCenter(NetworkFailText);
        });
}

void ChatParticipantViewController::showProgressDefaultText()
{
    m_titleLabel->hide();
    m_titleView->show();
    m_spinner->startAnimating();
}

void ChatParticipantViewController::dismissProgress()
{
    m_spinner->stopAnimating();
    m_titleView->hide();
    m_titleLabel->show();
}

void ChatParticipantViewController::participantsFinished(const QVariant &reply)
{
    // Set for an empty list too, so someone alone in the chat can still add friends.
    m_reqFinished = true;
    const QMXUser *me = user();
    // Only member objects count; anything else in "uList" is passed over.
    QList<FriendDetailItem> members = ChatJonsParser().parserChatParticipantList(reply, me ? me->userId : QString());
    members.removeIf([](const FriendDetailItem &m) { return m.userId.isEmpty(); });
    m_participants = members;
    if (!m_participants.isEmpty()) {
        QStringList ids;
        for (const FriendDetailItem &m : std::as_const(m_participants))
            ids << m.userId;
        // Comma-separated ids such as "12,34". addParticipantPressed() hands them to the selector
        // as the friends to leave out.
        m_participantIds = ids.join(QLatin1Char(','));
        buildGrid();
    } else {
        showToastCenter(AloneText);
    }
    dismissProgress();
}

void ChatParticipantViewController::buildGrid()
{
    QWidget *content = m_scroll->contentView();
    // Deletes the widgets of an earlier build at once, the leave button among them. m_leave is a
    // plain pointer, so it has to be reset before anything can use it again.
    qDeleteAll(content->findChildren<QWidget *>(Qt::FindDirectChildrenOnly));
    m_leave = nullptr;
    const QPixmap separator = platform::Bundle::image(QStringLiteral("qmxpublic_tableviewcell_separator"), QSize(320, 1));
    for (int i = 0; i < m_participants.size(); ++i) {
        const FriendDetailItem &member = m_participants.at(i);
        const QRect frame = avatarFrame(i);
        auto *head = new QMXHeadView(frame, content);
        ui::setTag(head, i);
        head->setObjectName(QStringLiteral("participant%1").arg(i));
        head->showImageViewWithURL(member.headurl, true, member.userId, true, member.userLevel);
        head->show();
        // Shrunk to half its size where it is long, and cut with "…" where even that is too wide.
        auto *name = new ElidedLabel(content);
        name->setText(member.name);
        name->setObjectName(QStringLiteral("participantName%1").arg(i));
        // Names come from the server; plain text keeps any markup in them from being interpreted.
        name->setTextFormat(Qt::PlainText);
        name->setAlignment(Qt::AlignCenter);
        // The geometry has to come before fitName(), which compares the text with the label's
        // width.
        name->setGeometry(frame.x(), frame.y() + 60, kAvatar, 20);
        ui::setTextColor(name, kNameGrey);
        fitName(name);
        name->show();
        // Only the first avatar of a row draws the line, which spans the full width, so a partly
        // filled last row gets one too.
        if (i % 4 == 0) {
            auto *line = new QLabel(content);
            line->setObjectName(QStringLiteral("separator%1").arg(i / 4));
            line->setPixmap(separator);
            line->setScaledContents(true);
            line->setGeometry(0, frame.y() + 85, ui::metrics::screenWidth, 1);
            line->show();
        }
    }
    const int top = leaveTop(int(m_participants.size()));
    m_leave = new QPushButton(LeaveTitle, content);
    m_leave->setObjectName(QStringLiteral("leaveButton"));
    ui::setTag(m_leave, LeaveTag);
    m_leave->setGeometry(22, top, 275, 40);
    m_leave->setFont(ui::systemFont(16));
    m_leave->setStyleSheet(QStringLiteral("QPushButton{border:none;border-image:url(\"%1\");color:%2;}"
                                          "QPushButton:disabled{color:%3;}")
                               .arg(platform::Bundle::imagePath(QStringLiteral("msg_btn_background2")),
                                    ui::colors::css(ui::colors::white), ui::colors::css(QColor(230, 230, 230))));
    connect(m_leave, &QPushButton::clicked, this, [this] { leavePressed(); });
    m_leave->show();
    // The 40-high button plus a margin of 5 below it. With five members the top is 215 and the
    // content height 260.
    m_scroll->setContentSize(QSizeF(ui::metrics::screenWidth, top + 45));
}

void ChatParticipantViewController::gobackPressed()
{
    goBack();
}

void ChatParticipantViewController::addParticipantPressed()
{
    if (!m_reqFinished)
        return;
    // One selector is made on first use and presented again on later presses; its exclusion list
    // is refreshed each time.
    if (!m_selector) {
        m_selector = new FriendObjsSelector;
        m_selector->setSelectorDelegate(this);
    }
    // The members already in the chat are not offered.
    m_selector->setOutcludeString(m_participantIds);
    presentViewController(m_selector, true);
}

void ChatParticipantViewController::FriendObjsSelectorRightButtonClicked(QAbstractButton *,
                                                                         const QList<FriendBaseItem> &,
                                                                         const QString &, const QString &userIdsStr)
{
    const QMXUser *me = user();
    if (!me)
        return;
    // Kept until the reply, because addFinished() counts these ids for the new chat's title.
    m_addParticipantIds = userIdsStr;
    showProgressDefaultText();
    NetWorkManage::shareSingleNetWork()->addFriendIntoChatTopic(
        this, me->userId, userIdsStr, m_topic.chatTopicId, [this](const QVariant &reply) { addFinished(reply); },
        [this](const QMXHttpError &) {
            dismissProgress();
            showToastCenter(NetworkFailText);
        });
}

void ChatParticipantViewController::addFinished(const QVariant &reply)
{
    dismissProgress();
    const QVariantMap map = reply.toMap();
    // The reply's "type" decides between two outcomes. "add" means the friends joined the present
    // topic, so its own id goes back to the conversation. Otherwise the reply is read as a newly
    // created topic with its own id.
    if (map.value(QStringLiteral("type")).toString() == QLatin1String("add")) {
        putValueToParamDictionary(ChatDict, m_topic.chatTopicId, QStringLiteral("chatTopicId"));
        putValueToParamDictionary(ChatDict, GroupTitle, QStringLiteral("chatTopicTitle"));
        pageToOrBackWithName(QStringLiteral("ChatViewController"));
        return;
    }
    // A new chat of the members and the picked friends.
    const QMXUser *me = user();
    // Passing false only reads the id; the new topic is not written to the store here.
    const std::optional<QString> id =
        ChatJonsParser().parseAndGetChatTopicId(map.value(QStringLiteral("ChatMytopic")), me ? me->userId : QString(), false);
    // Without a usable id the screen stays as it is. The spinner has already been taken down
    // above.
    if (!id || id->isEmpty())
        return;
    if (!m_addParticipantIds.isEmpty()) {
        // Skipping empty parts keeps a trailing comma from counting as a friend: "7,8," gives 2.
        // With one other member in the old chat the title number is 2 + 1 + 1 = 4, the middle 1
        // being the user.
        const qsizetype picked = m_addParticipantIds.split(QLatin1Char(','), Qt::SkipEmptyParts).size();
        putValueToParamDictionary(ChatDict, QStringLiteral("群聊(%1)").arg(picked + 1 + m_participants.size()),
                                  QStringLiteral("chatTopicTitle"));
    }
    putValueToParamDictionary(ChatDict, *id, QStringLiteral("chatTopicId"));
    pageToOrBackWithName(QStringLiteral("ChatViewController"));
}

void ChatParticipantViewController::leavePressed()
{
    const QMXUser *me = user();
    if (!m_reqFinished || !me)
        return;
    // Cleared before the request goes out, so a second press returns at the check above, and
    // adding is blocked meanwhile. Both reply paths must set it again, or neither action would
    // work afterwards.
    m_reqFinished = false;
    showProgressDefaultText();
    // The button exists only once buildGrid() has run, so it is null when the chat has no other
    // members.
    if (m_leave)
        m_leave->setEnabled(false);
    NetWorkManage::shareSingleNetWork()->quitChatTopic(
        this, me->userId, m_topic.chatTopicId, [this](const QVariant &reply) { leaveFinished(reply); },
        [this](const QMXHttpError &) { leaveFailed(); });
}

void ChatParticipantViewController::leaveFinished(const QVariant &reply)
{
    m_reqFinished = true;
    dismissProgress();
    if (m_leave)
        m_leave->setEnabled(true);
    // Anything but a true "success" leaves the stored topic alone and stays on this screen, where
    // the user can try again.
    if (!QMXBaseParserJson::boolParser(reply, QStringLiteral("success"))) {
        showToastCenter(LeaveFailedText);
        return;
    }
    // The mark and the removal from the store both precede the navigation, so they are in place
    // when the earlier screen comes up.
    putValueToParamDictionary(ChatDict, QStringLiteral("1"), QStringLiteral("isDelete"));
    const QMXUser *me = user();
    ChatSQLModel::deleteChatTopicItem(me ? me->userId : QString(), m_topic.chatTopicId);
    goBackToPriorPriorView();
}

void ChatParticipantViewController::leaveFailed()
{
    // Undoes what leavePressed() locked, as leaveFinished() does, but leaves the store and
    // ChatDict untouched.
    m_reqFinished = true;
    dismissProgress();
    if (m_leave)
        m_leave->setEnabled(true);
    showToastCenter(NetworkFailText);
}
