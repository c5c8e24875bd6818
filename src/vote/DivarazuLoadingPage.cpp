/*
 * Asks the server for the user's vote state and sends the user on to the result page or the vote
 * page. Two things must be over before that happens: the request and, if one is shown, the welcome
 * image. Each sets its own flag when done and then checks the other's, so whichever ends last
 * calls route(). A failed request never sets its flag; it shows a message and goes back after a
 * delay.
 */
#include "vote/DivarazuLoadingPage.h"

#include "vote/DivarazuDict.h"
#include "vote/VoteChrome.h"
#include "vote/VotePalette.h"
#include "vote/VoteTimers.h"

#include "core/QMXBaseParserJson.h"
#include "core/QMXCache.h"
#include "core/Session.h"
#include "net/ComponentsNetWorkManage.h"
#include "platform/Fonts.h"

#include <QLabel>
#include <QPushButton>

DivarazuLoadingPage::DivarazuLoadingPage(QWidget *parent) : QMXBaseViewController(parent)
{
    const StockArticleTitleBar bar = votechrome::setUp(this, QStringLiteral("多空投票"));
    bar.back->setObjectName(QStringLiteral("gobackBtn"));
    connect(bar.back, &QPushButton::clicked, this, [this] { goBack(); });
    m_loadingLabel = new QLabel(QStringLiteral("正在读取今天的投票…"), this);
    m_loadingLabel->setAlignment(Qt::AlignCenter);
    m_loadingLabel->setFont(ui::systemFont(15));
    ui::setTextColor(m_loadingLabel, vote::colors::caption);
    m_loadingLabel->setGeometry(0, 240, ui::metrics::screenWidth, 30);
}

DivarazuLoadingPage::~DivarazuLoadingPage()
{
    // The feature's screens hand values on through this model; once its entry is gone none of them
    // may reach a later visit.
    removeModelDictionaryFromParamDictionary(DivarazuDict);
}

void DivarazuLoadingPage::viewDidLoad()
{
    QMXBaseViewController::viewDidLoad();
    m_requestFinished = false;
    // With no welcome image to wait for, this half counts as done, and the reply alone decides
    // when to move on.
    m_welcomeFinished = true;
    setCanDragBack(false);
    if (getValueFromModelDictionary(ShowWelcomeImage, ShowWelcomeImage).toBool()) {
        showWelcomeImageWithType(kWelcomeType);
        m_welcomeFinished = false;
        // The flag is used up here, so the image shows once for each time it is set.
        removeParamFromModelDictionary(ShowWelcomeImage, ShowWelcomeImage);
        VoteTimers::shared().after(kWelcomeMs, this, [this] { removeWelcomeViewn(); });
    }
}

void DivarazuLoadingPage::viewDidAppear(bool animated)
{
    QMXBaseViewController::viewDidAppear(animated);
    showProgressDefaultText();
    ComponentsNetWorkManage::shareSingleNetWork()->reqVoteStateAndTips(
        this, Session::current().userId(), [this](const QVariant &reply) { replied(reply); },
        [this](const QMXHttpError &) { failed(); });
}

void DivarazuLoadingPage::replied(const QVariant &reply)
{
    // A missing "success" counts as success; only one that is present and false fails the reply,
    // as does a reply that is no object.
    if (reply.typeId() != QMetaType::QVariantMap
        || (QMXBaseParserJson::jsonHasKey(reply, QStringLiteral("success"))
            && !QMXBaseParserJson::boolParser(reply, QStringLiteral("success")))) {
        failed();
        return;
    }
    dismissProgress();
    m_state = QMXBaseParserJson::boolParser(reply, QStringLiteral("state"));
    // Kept apart from the text so that route() can tell an absent "tips" from an empty one.
    m_hasTips = QMXBaseParserJson::jsonHasKey(reply, QStringLiteral("tips"));
    m_tips = m_hasTips ? QMXBaseParserJson::stringParser(reply, QStringLiteral("tips")) : QString();
    m_requestFinished = true;
    if (m_welcomeFinished)
        route();
}

void DivarazuLoadingPage::failed()
{
    dismissProgress();
    showToastCenter(FailureText);
    // Only while this screen lives: a user who already left must not be sent back further.
    VoteTimers::shared().after(kBackAfterFailureMs, this, [this] { goBack(); });
}

void DivarazuLoadingPage::removeWelcomeViewn()
{
    // Read before the base call, which takes the view away. Together with the flag it lets only
    // the first real removal go on, so a second call, such as the timer's after an earlier
    // removal, cannot route again.
    const bool wasShowing = welcomeView() != nullptr;
    QMXBaseViewController::removeWelcomeViewn();
    if (m_welcomeFinished || !wasShowing)
        return;
    m_welcomeFinished = true;
    if (m_requestFinished)
        route();
}

// Values are put into the cache before the page change, so they are already there when the next
// screen is made. Tips are stored only if the reply had them; otherwise a reader gets an invalid
// value.
void DivarazuLoadingPage::route()
{
    if (m_state) {
        divarazu::putDivarazuValue(divarazu::VoteResultPageViewOfDate, QStringLiteral(""));
        pageToOrBackWithName(QStringLiteral("DivarazuVoteResultPage"), false);
    } else {
        if (m_hasTips)
            divarazu::putDivarazuValue(divarazu::VotePageTips, m_tips);
        pageToViewControllerForName(QStringLiteral("DivarazuVotePage"), false);
    }
}
