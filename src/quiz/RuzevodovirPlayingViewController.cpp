/*
 * Builds the playing screen and passes events between the question view, which runs the round, and
 * the clock, tools, marks, mask and sounds around it. The constructor makes the fixed frame;
 * viewDidLoad takes players and questions from the shared dictionary and stacks the rest, so the
 * inner views are null until then. From there the question view drives the screen through the
 * MQuestionView callbacks, while tool choices and the clock's end are handed back to it. A
 * finished round is held in m_result until the server accepts it. Both ways to the room page store
 * the game and player ids in the dictionary first and set m_leaving.
 */
#include "quiz/RuzevodovirPlayingViewController.h"

#include "quiz/QuizPalette.h"
#include "quiz/QuizSound.h"
#include "quiz/RuzevodovirDict.h"
#include "quiz/RuzevodovirOptionMarkView.h"
#include "quiz/RuzevodovirPlayerView.h"

#include "core/QMXBaseParserJson.h"
#include "core/QMXUser.h"
#include "core/RootController.h"
#include "net/ComponentsNetWorkManage.h"
#include "platform/AlertView.h"
#include "platform/Animation.h"
#include "platform/Fonts.h"
#include "platform/Palette.h"
#include "platform/ScrollView.h"
#include "platform/View.h"

#include <QPointer>
#include <QPushButton>

namespace {

const QString kCountdownSound = QStringLiteral("ruzevodovir_thirty");

} // namespace

RuzevodovirPlayingViewController::RuzevodovirPlayingViewController(QWidget *parent) : QMXBaseViewController(parent)
{
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("RuzevodovirPlayingViewController{background:%1}")
                      .arg(ui::colors::css(quiz::colors::playingGround)));
    const QRect bounds = ui::Window::mainScreenBounds();
    m_scrollView = new ui::ScrollView(this);
    m_scrollView->setObjectName(QStringLiteral("scrollView"));
    m_scrollView->setGeometry(0, ui::metrics::statusBarHeight, bounds.width(),
                              bounds.height() - ui::metrics::statusBarHeight);
    m_scrollView->setStyleSheet(QStringLiteral("background:transparent"));
    auto *quit = new QPushButton(QStringLiteral("退出"), this);
    quit->setObjectName(QStringLiteral("quitButton"));
    quit->setGeometry(bounds.width() - 58, ui::metrics::statusBarHeight + 14, 50, 30);
    quit->setFocusPolicy(Qt::NoFocus);
    quit->setFont(ui::systemFont(14));
    quit->setStyleSheet(QStringLiteral("QPushButton{color:white;border:1px solid white;border-radius:6px;background:transparent}"));
    connect(quit, &QPushButton::clicked, this, [this] { quitBtnPressed(); });
    m_quitButton = quit;
    // The mask covers the whole screen, quit button included, but lets touches through; it stays
    // in place at alpha 0 and is dimmed by changing its alpha, not by showing and hiding it.
    m_maskView = new QWidget(this);
    m_maskView->setObjectName(QStringLiteral("maskView"));
    m_maskView->setGeometry(0, 0, bounds.width(), bounds.height());
    m_maskView->setAttribute(Qt::WA_StyledBackground);
    m_maskView->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_maskView->setStyleSheet(QStringLiteral("background:black"));
    ui::setAlpha(m_maskView, 0);
    m_maskView->raise();
}

// The shared clock outlives this screen, so the repeating timer has to be stopped here; the sound
// is stopped too, in case the screen goes while the countdown is still playing.
RuzevodovirPlayingViewController::~RuzevodovirPlayingViewController()
{
    GameClock::shared().stop(m_timer);
    playCountdownSound(false);
}

void RuzevodovirPlayingViewController::viewDidLoad()
{
    QMXBaseViewController::viewDidLoad();
    setCanDragBack(false);
    const QVariant players = ruzevodovir::value(ruzevodovir::PlayerListKey);
    const QVariant questions = ruzevodovir::value(ruzevodovir::QuestionListKey);
    // Without both entries no inner view is created, which is why methods that can run regardless,
    // such as viewDidAppear and viewWillDisappear, test their pointers first.
    if (!players.isValid() || !questions.isValid())
        return;
    m_playerList = players.value<RuzevodovirUserList>();
    m_questionList = questions.value<RuzevodovirQuestionList>();
    QWidget *content = m_scrollView->contentView();
    m_timeView = new RuzevodovirQuestionTimeView(content);
    m_timeView->setDelegate(this);
    // The content is laid out 320 points wide, so 160 less half the view's width centres the
    // clock: a width of 100 would put it at x = 110.
    m_timeView->move(160 - m_timeView->width() / 2, 10);
    m_toolView = new RuzevodovirToolView(content);
    m_toolView->setDelegate(this);
    m_questionView = new RuzevodovirQuestionView(content);
    // QRect::bottom() is the last row inside the rectangle, so + 1 gives the edge below it and +
    // 10 the gap. The other positions in the stack are found the same way.
    m_questionView->setGeometry(0, m_timeView->geometry().bottom() + 1 + 10, 320, 50);
    m_questionView->setDelegate(this);
    m_questionView->setPopHost(this);
    m_questionView->setQuestionList(m_questionList);
    m_questionView->raise();
    m_toolView->move(0, m_questionView->geometry().bottom() + 1);
    // The tools start locked; the question view opens and closes them through
    // MQuestionViewToolViewCanTouch.
    m_toolView->toolCanTouch(false);
    m_playerView = new RuzevodovirPlayerView(QRect(0, m_toolView->geometry().bottom() + 1, 320, 75), content);
    // Must come before setPlayersArray, which hands the flag to each avatar as it builds it.
    m_playerView->setCanGoFriendPage(false);
    m_playerView->setPlayersArray(m_playerList);
    m_optionMarkView =
        new RuzevodovirOptionMarkView(QRect(0, m_playerView->geometry().bottom() + 1 + 20, 320, 50), content);
    // With false for the list form the call returns null and the delete does nothing; it would
    // free the list if one were asked for. A single player in the list selects the single-player
    // scores.
    delete m_optionMarkView->setOptionMarkViewByArray(m_questionList, false, m_playerList.size() == 1);
    m_scrollView->setContentSize(QSizeF(320, m_optionMarkView->geometry().bottom() + 1));
    const QVariant half = ruzevodovir::value(ruzevodovir::HalfToolCanUseKey);
    if (half.isValid())
        m_toolView->halfToolCanUse(QMXBaseParserJson::boolValue(half));
    if (ruzevodovir::flag(ruzevodovir::IsSingleModeKey)) {
        m_toolView->setIsSingleMode(true);
        m_questionView->setIsSingleMode(true);
    }
    if (!m_questionView->hasRound()) {
        // Too few open questions for a round: nothing to play here.
        QPointer<RuzevodovirPlayingViewController> guard(this);
        // Queued so that viewDidLoad has returned before the page changes; the guard covers the
        // screen being destroyed in between.
        QMetaObject::invokeMethod(this, [guard] {
            if (guard)
                guard->backToRoom(false);
        }, Qt::QueuedConnection);
        return;
    }
    if (!m_toolView->isSingleMode()) {
        m_count = 60;
        QPointer<RuzevodovirPlayingViewController> guard(this);
        m_timer = GameClock::shared().startRepeating(1.0, [guard] {
            if (guard)
                guard->startWindowTick();
        });
        // This call takes the count from 60 to 59 right away. The 60th call, about 59 seconds
        // later, brings it to 0, and the 61st, at about 60 seconds, finds it below 1 and leaves.
        startWindowTick(); // fired at once
    }
}

// Runs at each appearance, so the opening voice and pop view are skipped when there is no round or
// its result has already been submitted.
void RuzevodovirPlayingViewController::viewDidAppear(bool animated)
{
    QMXBaseViewController::viewDidAppear(animated);
    if (RootController *root = getRootController())
        root->stopPlayVoiceByName(QStringLiteral("millionarie_bg"));
    if (!m_questionView || !m_questionView->hasRound() || m_questionView->isSubmitted())
        return;
    quiz::playVoiceByType(1, QStringLiteral("ruzevodovir_begin"));
    m_questionView->showBeginPopViewByPlayersNum(m_playerList.size());
}

void RuzevodovirPlayingViewController::viewWillDisappear(bool animated)
{
    QMXBaseViewController::viewWillDisappear(animated);
    if (m_timeView)
        m_timeView->timeStart(false);
    playCountdownSound(false);
}

void RuzevodovirPlayingViewController::startWindowTick()
{
    if (m_count < 1) {
        GameClock::shared().stop(m_timer);
        m_timer = 0;
        // Stored before the page changes, so that the room finds the request when it comes up.
        ruzevodovir::put(ruzevodovir::NeedResetStartTimeKey, QStringLiteral("1"));
        backToRoom(true);
        return;
    }
    --m_count;
}

// Joins the ids in list order, for example "12" and "7" to "12,7"; no players give an empty
// string.
QString RuzevodovirPlayingViewController::playersIdText() const
{
    QStringList ids;
    for (const RuzevodovirUser &p : m_playerList)
        ids << p.userId;
    return ids.join(QLatin1Char(','));
}

void RuzevodovirPlayingViewController::backToRoom(bool resetStartTime)
{
    Q_UNUSED(resetStartTime);
    // The start window and the queued return can both ask to leave; the flag lets only the first
    // request change the page.
    if (m_leaving)
        return;
    m_leaving = true;
    m_playersId = playersIdText();
    // first() needs a non-empty list, so a game without questions gets an empty id.
    m_gameId = m_questionList.isEmpty() ? QString() : m_questionList.first()->gameId;
    ruzevodovir::put(ruzevodovir::GameIdKey, m_gameId);
    ruzevodovir::put(ruzevodovir::PlayersIdKey, m_playersId);
    pageToOrBackWithName(RoomPageName);
}

// Stops a countdown this screen started before starting another, so two never overlap. The flag
// keeps what playOwnSound returned, so repeated calls with false do nothing, and the several
// places that end the sound need not know whether it is playing.
void RuzevodovirPlayingViewController::playCountdownSound(bool play)
{
    if (m_countdownSoundPlaying) {
        quiz::stopOwnSound(kCountdownSound);
        m_countdownSoundPlaying = false;
    }
    if (play)
        m_countdownSoundPlaying = quiz::playOwnSound(kCountdownSound);
}

void RuzevodovirPlayingViewController::MQuestionViewShowPopView(bool show)
{
    ui::animate(0.2, [this, show] { ui::setAlpha(m_maskView, show ? 0.5 : 0.0); });
    // The order matters: the mask goes above everything, then the pop view above the mask, or the
    // pop view would be dimmed with the rest.
    m_maskView->raise();
    if (m_questionView && m_questionView->popView())
        m_questionView->popView()->raise();
}

void RuzevodovirPlayingViewController::MQuestionViewToolViewCanTouch(bool canTouch)
{
    m_toolView->toolCanTouch(canTouch);
}

void RuzevodovirPlayingViewController::MQuestionViewStartTimeView(bool start)
{
    // The question countdown ends the start window.
    GameClock::shared().stop(m_timer);
    // Zero is what isStartWindowOpen reads as closed, so the id is cleared along with the stop.
    m_timer = 0;
    if (quiz::canPlayVoiceByType(1))
        playCountdownSound(start);
    m_timeView->timeStart(start);
}

void RuzevodovirPlayingViewController::MQuestionViewNoNextQuestion()
{
    m_toolView->skipToolCanNotUse();
}

void RuzevodovirPlayingViewController::MQuestionViewUpdateMarkViewByPlayState(int playState, qint64 index)
{
    m_optionMarkView->updateMarkByState(playState, index);
}

// Works out all target frames first, each from the one above, since the views' own frames are not
// yet final while they animate. With the question at y = 100 and height 80, bottom() is 179 and
// the tools go to y = 180; the marks keep a 20-point gap below the players.
void RuzevodovirPlayingViewController::MQuestionViewResetFrameByHeight(int height)
{
    const QRect q = ui::frame(m_questionView);
    const QRect question(q.x(), q.y(), q.width(), height);
    const QRect tools(0, question.bottom() + 1, m_toolView->width(), m_toolView->height());
    const QRect strip(0, tools.bottom() + 1, m_playerView->width(), m_playerView->height());
    const QRect marks(0, strip.bottom() + 1 + 20, m_optionMarkView->width(), m_optionMarkView->height());
    ui::animate(0.3, [=, this] {
        ui::setFrame(m_questionView, question);
        ui::setFrame(m_toolView, tools);
        ui::setFrame(m_playerView, strip);
        ui::setFrame(m_optionMarkView, marks);
    });
    m_scrollView->setContentSize(QSizeF(320, marks.bottom() + 1));
}

void RuzevodovirPlayingViewController::MQuestionViewGameOver(const QString &answer, const QString &desc,
                                                             const QString &gameId, const QString &sort,
                                                             const QString &wrgnum)
{
    // submit() reads these by position: 0 answer, 1 desc, 2 gameId, 3 sort, 4 wrgnum. A size of
    // five is also the sign that a finished round is waiting, so the order and number must stay in
    // step with submit() and the quit alert.
    m_result = {answer, desc, gameId, sort, wrgnum};
    submit();
}

// Sends the held result without clearing it, so the same call serves the first attempt and a
// repeat from the quit alert. The ids are kept in members because the success handler stores them
// for the room.
void RuzevodovirPlayingViewController::submit()
{
    if (m_result.size() != 5)
        return;
    m_playersId = playersIdText();
    m_gameId = m_result.at(2);
    showProgressDefaultTextSetProgressRange(1);
    const QMXUser *me = user();
    ComponentsNetWorkManage::shareSingleNetWork()->ruzevodovirSubmitAnswer(
        this, me ? me->userId : QString(), m_gameId, m_playersId, m_result.at(0), m_result.at(1), m_result.at(3),
        m_result.at(4), &RuzevodovirPlayingViewController::ruzevodovirSubmitAnswerFinished,
        &RuzevodovirPlayingViewController::ruzevodovirSubmitAnswerFailed);
}

void RuzevodovirPlayingViewController::ruzevodovirSubmitAnswerFinished(const QVariant &reply)
{
    dismissProgress();
    if (!QMXBaseParserJson::parseBaseIsOk(reply))
        return; // refused: the screen stays with its result
    // Cleared only after acceptance; from here on submit() has nothing to send.
    m_result.clear();
    ruzevodovir::put(ruzevodovir::GameIdKey, m_gameId);
    ruzevodovir::put(ruzevodovir::PlayersIdKey, m_playersId);
    m_leaving = true;
    pageToOrBackWithName(RoomPageName);
}

// Leaves m_result and m_leaving as they are, so the player stays here and can send the result
// again by quitting.
void RuzevodovirPlayingViewController::ruzevodovirSubmitAnswerFailed()
{
    dismissProgress();
    showToastCenter(QStringLiteral("网速不给力，请检查网络！"));
}

void RuzevodovirPlayingViewController::MToolViewTypeSelect(int type)
{
    m_questionView->useToolByType(type);
}

void RuzevodovirPlayingViewController::MQTimeViewTimeOver()
{
    // An open quit question is closed with its cancel index, which its callback ignores, so the
    // round ends by timeout and not by quitting.
    if (m_quitAlert && m_quitAlert->isVisible())
        m_quitAlert->dismissWithClickedButtonIndex(m_quitAlert->cancelButtonIndex(), false);
    playCountdownSound(false);
    MQuestionViewShowPopView(true);
    m_questionView->timeOver();
}

void RuzevodovirPlayingViewController::quitBtnPressed()
{
    // The QPointer turns null once the alert is destroyed, so further presses are ignored while
    // one exists and the button works again afterwards.
    if (m_quitAlert)
        return;
    auto *alert = new ui::AlertView(QStringLiteral("提示"), QStringLiteral("是否放弃本轮游戏？"), QStringLiteral("取消"),
                                    {QStringLiteral("是的")}, this);
    alert->setTag(QuitAlertTag);
    QPointer<RuzevodovirPlayingViewController> guard(this);
    alert->setClickedCallback([guard](ui::AlertView &a, int index) {
        if (!guard || index == a.cancelButtonIndex())
            return;
        guard->playCountdownSound(false);
        if (guard->m_result.size() == 5) {
            // The round is over and its result was not accepted: send it again as it is.
            guard->submit();
            return;
        }
        if (guard->m_questionView)
            guard->m_questionView->quitGame();
    });
    m_quitAlert = alert;
    alert->show();
}
