/*
 * Turns the chosen market direction and an optional reason into a vote request and, when the mark
 * is on, a community post. The constructor builds the widgets and wires their signals; viewDidLoad
 * then reads the direction left in the shared value store and resets the mark. A press on the send
 * key runs through sendButtonPressed, which cleans and measures the text, to send, which starts
 * the requests. Both outcomes, sent and sendFailed, reopen the gate m_sendIdle that send closed.
 * The mark is governed by m_share (its state) and m_autoShare (whether typing may still switch it
 * on).
 */
#include "vote/DivarazuPredictPage.h"

#include "vote/DivarazuDict.h"
#include "vote/VoteChrome.h"
#include "vote/VotePalette.h"

#include "core/QMXBaseParserJson.h"
#include "core/RootController.h"
#include "core/Session.h"
#include "net/ComponentsNetWorkManage.h"
#include "net/NetWorkManage.h"
#include "platform/Bundle.h"
#include "platform/Fonts.h"
#include "text/HPGrowingTextView.h"

#include <QLabel>
#include <QPushButton>

DivarazuPredictPage::DivarazuPredictPage(QWidget *parent) : QMXBaseViewController(parent)
{
    const StockArticleTitleBar bar = votechrome::setUp(this, QStringLiteral("发表观点"));
    bar.back->setObjectName(QStringLiteral("gobackBtn"));
    connect(bar.back, &QPushButton::clicked, this, [this] { goBack(); });

    m_titleLabel = new QLabel(this);
    m_titleLabel->setObjectName(QStringLiteral("predictTitle"));
    m_titleLabel->setFont(ui::systemFont(16, true));
    m_titleLabel->setGeometry(15, 74, 200, 26);

    m_textView = new HPGrowingTextView(QRect(15, 104, ui::metrics::screenWidth - 30, 130), this);
    m_textView->setObjectName(QStringLiteral("textView"));
    m_textView->setPlaceHolder(PlaceHolder);
    m_textView->setFont(ui::systemFont(16));
    // Equal minimum and maximum hold the box at one height. The widgets below sit at fixed
    // positions: the box ends at 104 + 130 = 234, the count label starts at 238 and the share row
    // at 262, so a box that grew would run over them.
    m_textView->setMinNumberOfLines(5);
    m_textView->setMaxNumberOfLines(5);
    m_textView->setBackgroundColor(vote::colors::card);
    m_textView->setBorderColor(vote::colors::cardEdge, 1);
    m_textView->setCornerRadius(5);
    m_textView->setMaxTextLimitCount(kLimit);
    m_countLabel = new QLabel(this);
    m_countLabel->setObjectName(QStringLiteral("countLabel"));
    m_countLabel->setFont(ui::systemFont(13));
    m_countLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    ui::setTextColor(m_countLabel, vote::colors::countText);
    m_countLabel->setGeometry(ui::metrics::screenWidth - 115, 238, 100, 18);
    m_textView->setTextCountLabel(m_countLabel);
    HPGrowingTextViewDelegate d;
    d.growingTextViewDidEndEditing = [this](HPGrowingTextView *) { growingTextViewDidEndEditing(); };
    m_textView->setDelegate(std::move(d));

    m_shareMark = new QLabel(this);
    m_shareMark->setObjectName(QStringLiteral("shareMark"));
    m_shareMark->setGeometry(15, 266, 22, 22);
    m_shareMark->setScaledContents(true);
    m_shareButton = new QPushButton(QStringLiteral("同时发布到股友吧"), this);
    m_shareButton->setObjectName(QStringLiteral("shareBtn"));
    m_shareButton->setFocusPolicy(Qt::NoFocus);
    m_shareButton->setFont(ui::systemFont(14));
    m_shareButton->setStyleSheet(QStringLiteral("QPushButton{text-align:left;border:none;background:transparent;color:%1;}"
                                                "QPushButton:disabled{color:%2;}")
                                     .arg(ui::colors::css(vote::colors::tipsText), ui::colors::css(vote::colors::countText)));
    m_shareButton->setGeometry(42, 262, 200, 30);
    connect(m_shareButton, &QPushButton::clicked, this, [this] { shareButtonPressed(); });

    m_sendButton = votechrome::actionKey(QStringLiteral("发 表"), this, QRect(15, 310, ui::metrics::screenWidth - 30, 42));
    m_sendButton->setObjectName(QStringLiteral("sendBtn"));
    connect(m_sendButton, &QPushButton::clicked, this, [this] { sendButtonPressed(); });
}

DivarazuPredictPage::~DivarazuPredictPage() = default;

// The direction comes from the opener through PredictPagePredict and becomes the server's code:
// "1" for a rise, "0" for a drop. With anything else the title shows "---" and m_vote stays empty,
// a case postText has its own wording for.
void DivarazuPredictPage::viewDidLoad()
{
    QMXBaseViewController::viewDidLoad();
    m_share = false;
    m_shareButton->setEnabled(false);
    setMark(false);
    m_autoShare = true;
    m_sendIdle = true;
    const QString predict = divarazu::takeDivarazuValue(divarazu::PredictPagePredict).toString();
    if (predict == divarazu::MarketRise) {
        m_titleLabel->setText(QStringLiteral("看涨理由:"));
        ui::setTextColor(m_titleLabel, vote::colors::riseBar);
        m_vote = QStringLiteral("1");
    } else if (predict == divarazu::MarketDrop) {
        m_titleLabel->setText(QStringLiteral("看跌理由:"));
        ui::setTextColor(m_titleLabel, vote::colors::dropBar);
        m_vote = QStringLiteral("0");
    } else {
        m_titleLabel->setText(QStringLiteral("---"));
        m_vote.clear();
    }
}

// Records the picture's name beside the pixmap so that markPicture() can report what is shown. It
// changes neither m_share nor the button, so callers set those themselves and must keep them in
// step with the picture.
void DivarazuPredictPage::setMark(bool on)
{
    m_markPicture = on ? MarkOn : MarkOff;
    m_shareMark->setPixmap(platform::Bundle::image(m_markPicture, m_shareMark->size()));
}

// Runs when editing ends, on the untrimmed text. An empty box switches the mark off and locks the
// key; with text, the key unlocks, and the mark comes on by itself only while m_autoShare holds.
// Example: type "abc" and the mark is on; press it and it is off; edit again and it stays off,
// because the press cleared m_autoShare.
void DivarazuPredictPage::growingTextViewDidEndEditing()
{
    const qint64 count = HPGrowingTextView::getTextLenthByString(m_textView->text());
    if (count == 0) {
        m_share = false;
        m_shareButton->setEnabled(false);
        setMark(false);
    } else if (m_autoShare) {
        m_share = true;
        m_shareButton->setEnabled(true);
        setMark(true);
    } else {
        m_shareButton->setEnabled(true);
    }
}

// Clearing m_autoShare first hands the mark to the user: from here on, ending an edit with text in
// the box no longer changes m_share. Emptying the box still turns it off.
void DivarazuPredictPage::shareButtonPressed()
{
    m_autoShare = false;
    m_share = !m_share;
    setMark(m_share);
}

// The trimmed text is written back into the box, so what the user sees is what gets measured and
// sent. The limit uses the text view's own counting, not QString's length: a count of 140 passes,
// 141 shows the toast and sends nothing. A text equal to the placeholder is sent as no reason.
void DivarazuPredictPage::sendButtonPressed()
{
    const QString text = m_textView->text().trimmed();
    m_textView->setText(text);
    if (HPGrowingTextView::getTextLenthByString(text) > kLimit) {
        showToastCenter(TooLongText);
        return;
    }
    send(text == PlaceHolder ? QString() : text);
}

// Example: vote "1" with reason "abc" gives 明天的大盘我看涨。理由:"abc" #zir#, and without a reason
// 明天的大盘我看涨。 #zir#. A vote that is neither "1" nor "0" is written as "--".
QString DivarazuPredictPage::postText(const QString &vote, const QString &reason)
{
    QString say = vote == QLatin1String("1")   ? QStringLiteral("明天的大盘我看涨。")
                  : vote == QLatin1String("0") ? QStringLiteral("明天的大盘我看跌。")
                                               : QStringLiteral("明天的大盘我看--。");
    say += reason.isEmpty() ? QStringLiteral(" #zir#") : QStringLiteral("理由:\"%1\" #zir#").arg(reason);
    return say;
}

// m_sendIdle lets one vote be under way at a time; a second call returns before it can post or
// send again. The post is started before the vote and does not wait for its outcome, which is why
// m_postSent must survive a failed vote.
void DivarazuPredictPage::send(const QString &reason)
{
    if (!m_sendIdle)
        return;
    m_sendIdle = false;
    m_sendButton->setEnabled(false);
    showProgressDefaultText();
    if (m_share && !m_postSent)
        publishPost(reason);
    const QPointer<QMXHttpRequest> request = ComponentsNetWorkManage::shareSingleNetWork()->sendTheViewToDivarazu(
        this, Session::current().userId(), m_vote, reason, QStringLiteral("0"),
        [this](const QVariant &reply) {
            // Only an explicit false is a refusal; a reply without the "success" key goes on to
            // sent().
            if (QMXBaseParserJson::jsonHasKey(reply, QStringLiteral("success"))
                && !QMXBaseParserJson::boolParser(reply, QStringLiteral("success"))) {
                sendFailed(QMXBaseParserJson::stringParser(reply, QStringLiteral("message")));
                return;
            }
            sent();
        },
        [this](const QMXHttpError &) { sendFailed(QString()); });
    // Without a request object the failure is handled here, otherwise the progress display would
    // stay up and the send key disabled.
    if (!request)
        sendFailed(QString());
}

void DivarazuPredictPage::publishPost(const QString &reason)
{
    // Set before the request goes out and not cleared in this file, so a retry of the vote skips
    // the post even if the post itself failed.
    m_postSent = true;
    // Owned by the root controller: the post must go out even when this screen is gone by then,
    // and nobody is told how it went.
    QObject *owner = getRootController();
    if (!owner)
        owner = this;
    NetWorkManage::shareSingleNetWork()->talkieAddTalkiePlazaShare(
        owner, Session::current().userId(), postText(m_vote, reason), QStringLiteral("divarazu"), QStringLiteral("zir"),
        QStringLiteral("快来和我一起参与投票吧！"), QStringLiteral("{}"), QStringLiteral("com.pellum.divarazu"),
        QStringLiteral("com.pellum.divarazu.MainActivity"), QStringLiteral("DivarazuLoadingPage"), nullptr, nullptr);
}

// The store values must be in place before the page opens, since the result page takes them while
// loading. VotePageValue tells it that it follows a fresh vote, so its back key leaves four
// screens instead of two.
void DivarazuPredictPage::sent()
{
    m_sendIdle = true;
    m_sendButton->setEnabled(true);
    dismissProgress();
    divarazu::putDivarazuValue(divarazu::VoteResultPageViewOfDate, QStringLiteral(""));
    divarazu::putDivarazuValue(divarazu::VoteResultPageVotePage, divarazu::VotePageValue);
    pageToViewControllerForName(QStringLiteral("DivarazuVoteResultPage"));
}

// Shared end of a refused vote, a network error and a request that did not start. The last two
// pass an empty message, and an empty or blank one is replaced by FailureText. The text box is
// left alone so the user can send again.
void DivarazuPredictPage::sendFailed(const QString &message)
{
    m_sendIdle = true;
    m_sendButton->setEnabled(true);
    dismissProgress();
    showToastCenter(message.trimmed().isEmpty() ? FailureText : message);
}
