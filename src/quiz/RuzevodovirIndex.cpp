/*
 * Drives the quiz's entry screen from the welcome frames to the score header and keys. viewDidLoad
 * builds everything folded and starts two timers, one for the frames and one that counts seconds;
 * viewWillAppear then asks for the score. The reply, the failure and the seconds timer can each
 * lead to displayView, and m_isDisplay keeps them from revealing twice. m_isRequest and
 * m_timeCount carry the state between the reply and the ticks. The reply handlers use widgets made
 * in viewDidLoad, so that has to run first.
 */
#include "quiz/RuzevodovirIndex.h"

#include "quiz/QuizChrome.h"
#include "quiz/RuzevodovirDict.h"
#include "quiz/RuzevodovirIndexBtnView.h"
#include "quiz/RuzevodovirJsonParser.h"
#include "quiz/RuzevodovirUserInfoView.h"

#include "core/RootController.h"
#include "core/Session.h"
#include "net/ComponentsNetWorkManage.h"
#include "platform/Animation.h"
#include "platform/Bundle.h"
#include "platform/Palette.h"
#include "platform/View.h"
#include "platform/Window.h"

#include <QIcon>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include <algorithm>

namespace {

// In playing order; setWelcomeFrame indexes this array, and the timer's modulo 3 has to match its
// length.
const char *const kWelcomeFrames[] = {"welcome_animation_first_frame", "welcome_animation_second_frame",
                                      "welcome_animation_third_frame"};

} // namespace

RuzevodovirIndex::RuzevodovirIndex(QWidget *parent) : QMXBaseViewController(parent)
{
    const StockArticleTitleBar bar = quizchrome::setUp(this, QStringLiteral("知识问答"));
    connect(bar.back, &QPushButton::clicked, this, [this] { gobackPressed(); });
    m_voiceBtn = new QPushButton(bar.bar);
    m_voiceBtn->setObjectName(QStringLiteral("voiceBtn"));
    m_voiceBtn->setGeometry(ui::metrics::screenWidth - 50, ui::metrics::statusBarHeight + 2, 40, 40);
    m_voiceBtn->setFlat(true);
    m_voiceBtn->setFocusPolicy(Qt::NoFocus);
    m_voiceBtn->setIconSize(QSize(30, 30));
    m_voiceBtn->setStyleSheet(QStringLiteral("QPushButton{background:transparent;border:none}"));
    connect(m_voiceBtn, &QPushButton::clicked, this, [this] { voiceBtnPressed(); });
}

RuzevodovirIndex::~RuzevodovirIndex()
{
    stopTimer();
    // Leaving the quiz by its exit or back key ends the music.
    if (RootController *root = getRootController())
        root->stopPlayVoiceByName(Music);
}

// Stacks the keys upwards from 22 points above the screen's bottom, with 8 between them. On a
// screen 480 high with keys 50 high, the tops are 408, 350 and 292 for index 0, 1 and 2.
int RuzevodovirIndex::btnTop(int screenHeight, int index)
{
    const int h = RuzevodovirIndexBtnView::Height;
    return screenHeight - 22 - (index + 1) * h - index * 8;
}

int RuzevodovirIndex::headerTop(int screenHeight)
{
    const int top = ui::metrics::titleBarHeight;
    // The height left between the title bar and the rooms key once the header is taken off. With
    // 90 left, the header stands 60 below the title bar and 30 above the key; a negative value
    // counts as 0 and puts it right under the bar.
    const int room = btnTop(screenHeight, 2) - top - RuzevodovirUserInfoView::Height;
    return std::min(HeaderY, top + std::max(0, room) * 2 / 3);
}

void RuzevodovirIndex::viewDidLoad()
{
    QMXBaseViewController::viewDidLoad();
    if (getModelDictionary(ruzevodovir::MsgParams).isValid())
        removeModelDictionaryFromParamDictionary(ruzevodovir::MsgParams);
    RootController *root = getRootController();
    if (root)
        root->playBGVoiceByType(1, Music);
    showVoicePicture(root ? root->getCanPlayVoiceByType(1) : true);

    const int screenHeight = ui::Window::mainScreenBounds().height();
    m_userInfoView = new RuzevodovirUserInfoView(this);
    // The unfolded frame is kept in a member because the header is folded just below, and
    // displayView needs the full frame to unfold it again.
    m_headerFrame = QRect(0, headerTop(screenHeight), m_userInfoView->width(), m_userInfoView->height());
    m_userInfoView->setGeometry(m_headerFrame);
    quizchrome::setFolded(m_userInfoView, m_headerFrame, true);

    m_indicator = new QLabel(this);
    m_indicator->setObjectName(QStringLiteral("indicatorImageView"));
    m_indicator->setAlignment(Qt::AlignCenter);
    m_indicator->setGeometry(80, m_headerFrame.y() - 30, 160, 160);
    setWelcomeFrame(0);
    m_welcome = new QTimer(this);
    // Three frames share one cycle: 2.0 * 1000 / 3 is cut to 666 ms for each.
    m_welcome->setInterval(int(WelcomeCycleSeconds * 1000 / 3));
    connect(m_welcome, &QTimer::timeout, this, [this] { setWelcomeFrame((m_frame + 1) % 3); });
    setWelcomeRunning(true);

    m_isDisplay = false;
    m_isRequest = false;
    m_timeCount = 0;
    // The clock is shared and can outlive this screen, so its callback goes through a guarded
    // pointer that turns null when the screen is destroyed.
    QPointer<RuzevodovirIndex> guard(this);
    m_timer = GameClock::shared().startRepeating(1.0, [guard] {
        if (guard)
            guard->checkIfCanDisplay();
    });
    // With no reply yet and the count at 0, this call only raises the count to 1; it cannot reveal
    // the screen before the keys below exist.
    checkIfCanDisplay(); // the first tick comes at once

    const QStringList titles{QStringLiteral("退    出"), QStringLiteral("排 行 榜"), QStringLiteral("问 答 室")};
    for (int i = 0; i < 3; ++i) {
        auto *view = new RuzevodovirIndexBtnView(this);
        view->setBtnTitle(titles.at(i));
        // The tags follow the order of the titles: 0 gives 101 (exit), 1 gives 102 (ranking), 2
        // gives 103 (rooms). Reordering the titles without the enum would send keys to the wrong
        // screens.
        ui::setTag(view->btn(), ExitTag + i);
        view->setFullFrame(QRect(0, btnTop(screenHeight, i), view->width(), view->height()));
        // Folding works from the full frame, so setFullFrame has to come first.
        view->fold();
        const int tag = ExitTag + i;
        connect(view->btn(), &QPushButton::clicked, this, [this, tag] { btnPressed(tag); });
        m_btnArray.append(view);
    }
}

// Asks for the score each time the screen appears, so coming back from another screen refreshes
// the header. Once the screen is revealed, a reply changes nothing but the header.
void RuzevodovirIndex::viewWillAppear(bool animated)
{
    QMXBaseViewController::viewWillAppear(animated);
    ComponentsNetWorkManage::shareSingleNetWork()->ruzevodovirIndexUserInfo(
        this, Session::current().userId(), &RuzevodovirIndex::ruzevodovirIndexUserInfoFinished,
        &RuzevodovirIndex::ruzevodovirIndexUserInfoFailed);
}

void RuzevodovirIndex::viewWillDisappear(bool animated)
{
    QMXBaseViewController::viewWillDisappear(animated);
    stopTimer();
}

void RuzevodovirIndex::ruzevodovirIndexUserInfoFinished(const QVariant &reply)
{
    // The header shows what a usable score object holds; anything else leaves it as it was.
    const QVariant domain = reply.toMap().value(QStringLiteral("scoreDomain"));
    if (domain.typeId() == QMetaType::QVariantMap)
        m_userInfoView->showUser(RuzevodovirJsonParser().parseUserInfoItem(domain));
    // A reply that comes after the second tick reveals at once. An earlier one only sets
    // m_isRequest below, and a later tick does the revealing.
    if (!m_isDisplay && m_timeCount > 1)
        displayView();
    m_isRequest = true;
}

// Reveals without waiting for the ticks, so the keys can be used even when no score could be
// fetched.
void RuzevodovirIndex::ruzevodovirIndexUserInfoFailed()
{
    dismissProgress();
    showToastCenter(FailureToast);
    if (!m_isDisplay)
        displayView();
}

// One tick. The test comes before the count is raised: the first two calls see 0 and 1 and only
// count, and the third sees 2 and reveals if the reply is in. Without a reply it goes on counting.
void RuzevodovirIndex::checkIfCanDisplay()
{
    if (m_isRequest && m_timeCount > 1) {
        stopTimer();
        if (!m_isDisplay)
            displayView();
    }
    ++m_timeCount;
}

void RuzevodovirIndex::displayView()
{
    // Set before the animation starts, so that a reply or failure arriving while it runs does not
    // start a second reveal.
    m_isDisplay = true;
    // Once shown, the header stays: the timer has nothing more to wait for.
    stopTimer();
    QPointer<RuzevodovirIndex> guard(this);
    ui::animate(
        RevealSeconds,
        [this] {
            ui::setAlpha(m_indicator, 0);
            quizchrome::setFolded(m_indicator, m_indicator->geometry(), true);
            quizchrome::setFolded(m_userInfoView, m_headerFrame, false);
        },
        [guard](bool) {
            // The completion runs after RevealSeconds, when the screen may be gone. The keys
            // unfold only now, after the header, and the welcome frames stop once they are faded
            // out.
            if (!guard)
                return;
            for (RuzevodovirIndexBtnView *view : std::as_const(guard->m_btnArray))
                view->show();
            guard->setWelcomeRunning(false);
        });
}

// May be called repeatedly: an id of 0 means no timer, and clearing it makes later calls do
// nothing.
void RuzevodovirIndex::stopTimer()
{
    if (m_timer)
        GameClock::shared().stop(m_timer);
    m_timer = 0;
}

bool RuzevodovirIndex::isWelcomeRunning() const
{
    return m_welcome && m_welcome->isActive();
}

void RuzevodovirIndex::setWelcomeRunning(bool running)
{
    // Named on the screen, so that whoever waits for the screen to show what it is for (the
    // program's --screenshot) waits past the welcome frames.
    setProperty(WelcomingProperty, running);
    if (running)
        m_welcome->start();
    else
        m_welcome->stop();
}

// `frame` must be 0 to 2, as it indexes the picture names unchecked.
void RuzevodovirIndex::setWelcomeFrame(int frame)
{
    m_frame = frame;
    m_indicator->setPixmap(platform::Bundle::image(QString::fromLatin1(kWelcomeFrames[frame]), QSize(160, 160)));
}

void RuzevodovirIndex::btnPressed(int tag)
{
    switch (tag) {
    case ExitTag: goBack(); break;
    case RankingTag: pageToViewControllerForName(QStringLiteral("RuzevodovirRanking")); break;
    case RoomsTag: pageToViewControllerForName(QStringLiteral("RuzevodovirQAndAIndex")); break;
    default: break;
    }
}

// Reads the name that showVoicePicture stores on the key, since the icon itself does not tell
// which picture it was made from.
QString RuzevodovirIndex::voicePicture() const
{
    return m_voiceBtn->property("pictureName").toString();
}

void RuzevodovirIndex::showVoicePicture(bool on)
{
    const QString name = on ? SoundOnPicture : SoundOffPicture;
    m_voiceBtn->setProperty("pictureName", name);
    m_voiceBtn->setIcon(QIcon(platform::Bundle::image(name, QSize(30, 30))));
}

void RuzevodovirIndex::voiceBtnPressed()
{
    RootController *root = getRootController();
    if (!root)
        return;
    // The old state is read before it is switched, and the steps below go by it: if sound was on,
    // the key now shows the silent picture and the music stops.
    const bool wasOn = root->getCanPlayVoiceByType(1);
    root->setCanPlayVoiceByType(1, !wasOn);
    showVoicePicture(!wasOn);
    if (wasOn)
        root->stopPlayVoiceByName(Music); // which also forgets the playing name
    else
        root->playBGVoiceByType(1, Music);
}
