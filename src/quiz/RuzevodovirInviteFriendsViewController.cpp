/*
 * Turns a list of chosen people into an invitation and sends it by one of two routes. Loading
 * takes the kind and the people out of the shared cache, builds the screen and fills the text box,
 * at once for Weibo and after a server request for the link otherwise. The send key checks the
 * length, then either posts to Weibo or opens the phone's composer. The flags m_urlFetched and
 * m_canPostWeibo hold each route back until its link is there or its running post has ended. Both
 * routes end in leaveLater when they succeed.
 */
#include "quiz/RuzevodovirInviteFriendsViewController.h"

#include "quiz/QuizChrome.h"
#include "quiz/RuzevodovirDict.h"

#include "core/QMXBaseParserJson.h"
#include "core/QMXUser.h"
#include "core/Session.h"
#include "friends/FindMainController.h"
#include "friends/InviteIndexViewController.h"
#include "net/NetWorkManage.h"
#include "net/QMXHttpError.h"
#include "platform/Fonts.h"
#include "platform/Palette.h"
#include "platform/Services.h"
#include "text/HPGrowingTextView.h"

#include <QLabel>
#include <QPushButton>
#include <QTimer>

QString RuzevodovirInviteFriendsViewController::weiboText(const QString &mentions)
{
    // With no mentions the text ends in the blank, which sendButtonPress trims away before it
    // counts and posts.
    return QStringLiteral("炒股的兄弟姐妹们，我现在用的这个“溪石港”手机炒股软件挺不错，你可以随时看到我在关注什么股票，"
                          "又能玩股票游戏提高水平，全免费，赶紧去下一个吧~ 别忘了加我好友！自己看app介绍:")
        + FindMainController::webPageUrl() + QStringLiteral(" ") + mentions;
}

QString RuzevodovirInviteFriendsViewController::mentionsOf(const QList<FriendBaseItem> &people)
{
    QString mentions;
    // The separator goes before a name, so that no comma is left at the end: "Li" and "Wu" give
    // "@Li,@Wu", and an empty list gives an empty string.
    for (const FriendBaseItem &person : people)
        mentions += (mentions.isEmpty() ? QStringLiteral("@") : QStringLiteral(",@")) + person.name;
    return mentions;
}

QString RuzevodovirInviteFriendsViewController::linkContent()
{
    return InviteIndexViewController::recommendation();
}

QString RuzevodovirInviteFriendsViewController::smsText(const QString &name, const QString &link)
{
    // Both parts at once, so that a "%1" in the name stays text.
    return QStringLiteral("我是%1,这个\"溪石港\"手机软件很好用，以后我们可以在上面 交流股票、基金等投资,推荐你注册安装一个!网站:%2")
        .arg(name, link);
}

RuzevodovirInviteFriendsViewController::RuzevodovirInviteFriendsViewController() = default;
RuzevodovirInviteFriendsViewController::~RuzevodovirInviteFriendsViewController() = default;

void RuzevodovirInviteFriendsViewController::viewDidLoad()
{
    QMXBaseViewController::viewDidLoad();
    m_canPostWeibo = true;
    m_urlFetched = false;

    // Read before the title bar is built, because the title depends on the kind. A missing key
    // leaves m_friendIndex as it was, and a kind other than WeiboKind is laid out as a text
    // message.
    const QVariant kind = QMXCache::shareQMXCache().getValueFromModelDictionary(ruzevodovir::PageParam, ruzevodovir::MessageTypeKey);
    if (kind.isValid()) {
        m_friendIndex = QMXBaseParserJson::intValue(kind);
        removeParamFromModelDictionary(ruzevodovir::PageParam, ruzevodovir::MessageTypeKey);
    }
    const QVariant people = QMXCache::shareQMXCache().getValueFromModelDictionary(ruzevodovir::PageParam, ruzevodovir::FriendsArrKey);
    if (people.isValid()) {
        m_friendsArr = people.value<QList<FriendBaseItem>>();
        // Removed once read, so that a later opening of the screen does not find the people of
        // this one.
        removeParamFromModelDictionary(ruzevodovir::PageParam, ruzevodovir::FriendsArrKey);
    }

    const StockArticleTitleBar bar =
        quizchrome::setUp(this, m_friendIndex == WeiboKind ? QStringLiteral("微博邀请") : QStringLiteral("短信邀请"));
    m_gobackBtn = bar.back;
    m_gobackBtn->setObjectName(QStringLiteral("gobackBtn"));
    connect(m_gobackBtn, &QPushButton::clicked, this, [this] { backButtonPress(); });
    m_sendButton = bar.addRightButton(QStringLiteral("发送"));
    m_sendButton->setObjectName(QStringLiteral("sendButton"));
    connect(m_sendButton, &QPushButton::clicked, this, [this] { sendButtonPress(); });

    const int top = ui::metrics::titleBarHeight;
    auto *card = new QWidget(this);
    card->setObjectName(QStringLiteral("inviteCard"));
    card->setGeometry(10, top + 12, ui::metrics::screenWidth - 20, 214);
    card->setAutoFillBackground(true);
    QPalette cardPal = card->palette();
    cardPal.setColor(QPalette::Window, ui::colors::white);
    card->setPalette(cardPal);
    constexpr int boxHeight = 180;
    m_inputTextView = HPGrowingTextView::fromLayout(QRect(5, 5, ui::metrics::screenWidth - 30, boxHeight), card);
    m_inputTextView->setObjectName(QStringLiteral("inputTextView"));
    m_inputTextView->setFont(ui::systemFont(15));
    // In its own font the box holds as many whole lines as fit its place and no more, so that it
    // ends inside the card, above its count; a longer text scrolls within it.
    for (int lines = m_inputTextView->maxNumberOfLines(); lines > 1 && m_inputTextView->maxHeight() > boxHeight;) {
        // The minimum goes down before the maximum, so that it does not stand above it between the
        // two calls. The loop stops at a single line.
        --lines;
        m_inputTextView->setMinNumberOfLines(lines);
        m_inputTextView->setMaxNumberOfLines(lines);
    }
    // At a height of 180 or less the box ends at 185 or above, which leaves at least 3 before the
    // count label at 188.
    m_inputTextView->setFrame(QRect(5, 5, ui::metrics::screenWidth - 30, m_inputTextView->maxHeight()));
    m_limitCountLabel = new QLabel(card);
    m_limitCountLabel->setObjectName(QStringLiteral("limitCountLabel"));
    m_limitCountLabel->setGeometry(5, 188, ui::metrics::screenWidth - 34, 20);
    m_limitCountLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_limitCountLabel->setFont(ui::systemFont(12));
    m_inputTextView->setTextCountLabel(m_limitCountLabel);
    m_inputTextView->setMaxTextLimitCount(TextLimit);

    for (const FriendBaseItem &person : std::as_const(m_friendsArr)) {
        // For a text message the record's userId is what the composer gets as recipient; a Weibo
        // post addresses people by name inside its text instead.
        if (m_friendIndex != WeiboKind)
            m_numberArr.append(person.userId);
    }
    // Weibo needs nothing from the server, so its text is there at once. Otherwise the box is
    // filled by getMessageUrlFinish when the link arrives.
    if (m_friendIndex == WeiboKind) {
        m_allFriendsName = mentionsOf(m_friendsArr);
        m_inputTextView->setText(weiboText(m_allFriendsName));
    } else {
        sendGetMessageUrlHttp();
    }
}

// ---- the text message's link ---------------------------------------------------------------------

void RuzevodovirInviteFriendsViewController::sendGetMessageUrlHttp()
{
    showProgressDefaultText();
    const auto sent = NetWorkManage::shareSingleNetWork()->getMessageInviteUrl(
        this, Session::current().userId(), linkContent(), &RuzevodovirInviteFriendsViewController::getMessageUrlFinish,
        &RuzevodovirInviteFriendsViewController::getmessageUrlFalid);
    // A request that could not be started takes the failure route too, which closes the progress
    // display and tells the user.
    if (!sent)
        getmessageUrlFalid();
}

void RuzevodovirInviteFriendsViewController::getMessageUrlFinish(const QVariant &reply)
{
    const QVariantMap json = reply.toMap();
    const QVariant url = json.value(QStringLiteral("url"));
    // A reply counts as a link when the parser accepts it and "url" is a string with something in
    // it; a number or an empty string is refused like a server error.
    if (QMXBaseParserJson::parseBaseIsOk(reply) && url.typeId() == QMetaType::QString && !url.toString().isEmpty()) {
        // The server sends the address without its front part: with the base B and the url "/i/7"
        // the link is "B/i/7".
        m_messageUrl = NetWorkManage::getApiBaseUrl() + url.toString();
        m_urlFetched = true;
        const auto me = Session::current().user();
        // Replaces the whole content of the box. After a send that found no link the user sees
        // this fresh text and has to press send again. Without a current user the name is empty.
        m_inputTextView->setText(smsText(me ? me->name : QString(), m_messageUrl));
    } else {
        m_urlFetched = false;
        showToast(LinkRefusedToast);
    }
    dismissProgress();
}

void RuzevodovirInviteFriendsViewController::getmessageUrlFalid()
{
    dismissProgress();
    showToast(LinkFailedToast);
    m_urlFetched = false;
}

// ---- sending --------------------------------------------------------------------------------------

void RuzevodovirInviteFriendsViewController::sendButtonPress()
{
    // The trimmed text goes back into the box first, so that the count below is that of the text
    // to be sent and blanks alone are treated as empty.
    const QString text = m_inputTextView->text().trimmed();
    m_inputTextView->setText(text);
    const qint64 count = m_inputTextView->count();
    // The limit itself is allowed: 140 goes through and 141 is refused.
    if (count >= TextLimit + 1) {
        showToastCenter(TooLongToast);
        return;
    }
    if (count < 1) {
        showToastCenter(EmptyToast);
        return;
    }
    if (m_friendIndex == SmsKind) {
        if (!m_urlFetched) {
            sendGetMessageUrlHttp();
            return;
        }
        // The text is copied into the timer's function, so the composer gets what was checked even
        // if the box changes meanwhile. With the screen as context, the call is dropped when the
        // screen is destroyed first.
        QTimer::singleShot(ComposerDelayMs, this, [this, text] { showSendMessageView(text); });
        return;
    }
    if (m_friendIndex == WeiboKind) {
        // A press while a post is under way is ignored; without this a double press would post
        // twice. The flag closes before the request goes out, and a refusal or failure opens it
        // again.
        if (!m_canPostWeibo)
            return;
        m_canPostWeibo = false;
        showProgressDefaultText();
        const auto me = Session::current().user();
        const auto sent = NetWorkManage::shareSingleNetWork()->issueSinaWeiBo(
            this, me ? me->wbToken : QString(), text, QString(), &RuzevodovirInviteFriendsViewController::sendSinaWeiBoFinished,
            &RuzevodovirInviteFriendsViewController::sendSinaWeiBoFailed);
        // Without this call the flag would stay closed and the progress display open when the
        // request could not be started.
        if (!sent)
            sendSinaWeiBoFailed();
    }
}

void RuzevodovirInviteFriendsViewController::showSendMessageView(const QString &text)
{
    platform::SmsComposer &composer = platform::Services::smsComposer();
    if (!composer.canSendText()) {
        InviteIndexViewController::showNoSmsAlert(this);
        return;
    }
    composer.present(m_numberArr, text, this, this, [this](platform::SmsResult result) { messageComposeFinished(result); });
}

void RuzevodovirInviteFriendsViewController::messageComposeFinished(platform::SmsResult result)
{
    // Only a sent message leaves the screen. After a failure or a cancel the text and the
    // recipients stay for another try.
    switch (result) {
    case platform::SmsResult::Sent:
        showToastCenter(QStringLiteral("发送成功"));
        leaveLater();
        break;
    case platform::SmsResult::Failed:
        showToastCenter(QStringLiteral("发送失败"));
        break;
    case platform::SmsResult::Cancelled:
        showToastCenter(QStringLiteral("取消了发送"));
        break;
    case platform::SmsResult::NotAvailable:
        InviteIndexViewController::showNoSmsAlert(this);
        break;
    }
}

void RuzevodovirInviteFriendsViewController::sendSinaWeiBoFinished(const QVariant &reply)
{
    dismissProgress();
    // A created post is told by its non-empty "created_at" string; a reply without it counts as
    // refused and opens posting again.
    const QVariant created = reply.toMap().value(QStringLiteral("created_at"));
    if (created.typeId() == QMetaType::QString && !created.toString().isEmpty()) {
        // Posted: posting stays blocked until the screen has gone.
        m_canPostWeibo = false;
        showToastCenter(WeiboPostedToast);
        leaveLater();
        return;
    }
    showToastCenter(WeiboRefusedToast);
    m_canPostWeibo = true;
}

void RuzevodovirInviteFriendsViewController::sendSinaWeiBoFailed()
{
    dismissProgress();
    m_canPostWeibo = true;
    showToastCenter(WeiboFailedToast);
}

void RuzevodovirInviteFriendsViewController::leaveLater()
{
    // With the back key usable during the wait, goBack could run twice, once from the key and once
    // from the timer.
    m_gobackBtn->setEnabled(false);
    QTimer::singleShot(LeaveDelayMs, this, [this] { goBack(); });
}
