/*
 * Shows a quiz room with its players, its questions and, when the user may play, two start keys.
 * The room's ids arrive through a shared dictionary: viewDidLoad puts those of a message there,
 * and viewWillAppear takes them and requests the room, whose answer rebuilds the scrolled content.
 * A start key opens the playing page at once for a lone player; otherwise it asks for the game
 * state first and then for the start. m_isRefresh decides whether the next appearance loads the
 * room, and a failure leaves it set.
 */
#include "quiz/QAndARoomViewController.h"

#include "quiz/QuizChrome.h"
#include "quiz/QuizPalette.h"
#include "quiz/RuzevodovirDict.h"
#include "quiz/RuzevodovirIndex.h"
#include "quiz/RuzevodovirJsonParser.h"
#include "quiz/RuzevodovirOptionMarkView.h"
#include "quiz/RuzevodovirPlayerView.h"

#include "core/CommonUtil.h"
#include "core/RootController.h"
#include "core/Session.h"
#include "core/UIImageSize.h"
#include "net/ComponentsNetWorkManage.h"
#include "platform/Bundle.h"
#include "platform/Fonts.h"
#include "platform/Palette.h"
#include "platform/ScrollView.h"
#include "platform/Window.h"
#include "share/ShareToWeiboOrWeixin.h"

#include <QLabel>
#include <QPainter>
#include <QPushButton>

namespace {

const QString kShareDict = QStringLiteral("SinaShareDict");

// The start key: its picture stretched over the key (caps of 20), shaded so that the title reads on
// it in white.
class RoomStartKey : public QPushButton {
public:
    using QPushButton::QPushButton;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        QPixmap picture = platform::Bundle::image(QAndARoomViewController::StartPicture, QSize(300, 50));
        {
            // Painting on the local pixmap detaches it from shared data, so the source picture is
            // unchanged. The block ends this painter before the picture is drawn on the key.
            QPainter shade(&picture);
            // SourceAtop colours only where the picture has pixels, so its transparent parts stay
            // transparent.
            shade.setCompositionMode(QPainter::CompositionMode_SourceAtop);
            shade.fillRect(picture.rect(), quiz::colors::startKeyShade);
        }
        // Only the picture dims while the key is held down; opacity returns to 1 before the title
        // is drawn.
        p.setOpacity(isDown() ? 0.75 : 1.0);
        // The picture is inset by 10 on each side: a key 320 wide gets it 300 wide, the size asked
        // for above.
        p.drawPixmap(QRect(10, 0, width() - 20, height()), picture);
        p.setOpacity(1.0);
        p.setPen(Qt::white);
        p.setFont(font());
        p.drawText(rect(), Qt::AlignCenter, text());
    }
};

// An id as the feed or the list sends it: a text, or a number written out.
QString idText(const QVariant &v)
{
    // A double is written as an integer, so 1000000.0 becomes "1000000" and not an exponent form.
    // A missing value ends as an empty text, which viewDidLoad takes as no id.
    if (v.typeId() == QMetaType::Double)
        return QString::number(qint64(v.toDouble()));
    return v.toString().trimmed();
}

} // namespace

QAndARoomViewController::QAndARoomViewController(QWidget *parent) : QMXBaseViewController(parent)
{
    const StockArticleTitleBar bar = quizchrome::setUp(this, TeamTitle);
    m_titleLabel = bar.caption;
    // On a screen 320 wide the caption is centred, from 110 to 210; the comment key follows from
    // 210 to 260.
    m_titleLabel->setGeometry(110, ui::metrics::statusBarHeight, 100, ui::metrics::navigationBarHeight);
    connect(bar.back, &QPushButton::clicked, this, [this] { gobackPressed(true); });
    m_shareBtn = bar.addShareButton();
    // Hidden until the room's answer is in, because the share texts are built from m_playerList.
    m_shareBtn->hide();
    m_commentBtn = bar.addRightButton(QStringLiteral("评论"));
    m_commentBtn->setObjectName(QStringLiteral("commentBtn"));
    m_commentBtn->move(ui::metrics::screenWidth - 110, ui::metrics::statusBarHeight);
    m_commentBtn->resize(50, ui::metrics::navigationBarHeight);
    connect(m_commentBtn, &QPushButton::clicked, this, [this] { viewCommentPressed(); });
    const int top = ui::metrics::titleBarHeight;
    m_scrollView = new ui::ScrollView(this);
    m_scrollView->setObjectName(QStringLiteral("scrollView"));
    m_scrollView->setGeometry(0, top, ui::metrics::screenWidth, ui::Window::mainScreenBounds().height() - top);
    m_scrollView->setStyleSheet(QStringLiteral("background:transparent"));
}

QAndARoomViewController::~QAndARoomViewController()
{
    // The share key holds this object as its delegate, so it is released while the object is still
    // whole.
    if (m_shareBtn)
        m_shareBtn->setWbsbDelegate(nullptr);
    // The music stops here only if the room was opened from a message; otherwise it plays on.
    if (m_isMessageComeIn) {
        if (RootController *root = getRootController())
            root->stopPlayVoiceByName(RuzevodovirIndex::Music);
    }
    removeModelDictionaryFromParamDictionary(kShareDict);
}

void QAndARoomViewController::viewDidLoad()
{
    QMXBaseViewController::viewDidLoad();
    setCanDragBack(false);
    m_playerList.clear();
    m_questionList.clear();
    m_shareBtn->setType(ShareType);
    m_shareBtn->setWbsbDelegate(this);
    const QVariant params = getModelDictionary(ruzevodovir::MsgParams);
    if (params.isValid()) {
        // The stored entry is a map that has, under the same key once more, a JSON text with the
        // ids.
        const QVariant json = CommonUtil::jsonValue(params.toMap().value(ruzevodovir::MsgParams).toString());
        const QVariantMap map = json.toMap();
        const QString gameId = idText(map.value(ruzevodovir::GameIdKey));
        const QString playersId = idText(map.value(ruzevodovir::PlayersIdKey));
        // The ids go into the dictionary and not straight into the members, so that viewWillAppear
        // handles a message like any other way in. An empty id is left out, since a stored empty
        // text would still count as valid there.
        if (!gameId.isEmpty())
            ruzevodovir::put(ruzevodovir::GameIdKey, gameId);
        if (!playersId.isEmpty())
            ruzevodovir::put(ruzevodovir::PlayersIdKey, playersId);
        removeModelDictionaryFromParamDictionary(ruzevodovir::MsgParams);
        m_isMessageComeIn = true;
    }
}

void QAndARoomViewController::viewWillAppear(bool animated)
{
    QMXBaseViewController::viewWillAppear(animated);
    if (RootController *root = getRootController())
        root->playBGVoiceByType(1, RuzevodovirIndex::Music);
    const QVariant players = ruzevodovir::value(ruzevodovir::PlayersIdKey);
    const QVariant game = ruzevodovir::value(ruzevodovir::GameIdKey);
    // Both ids are needed; one alone stays in the dictionary and the present room is kept. They
    // are removed once taken, so a later return to this screen does not load the room again on
    // their account.
    if (players.isValid() && game.isValid()) {
        m_playersId = idText(players);
        m_gameId = idText(game);
        ruzevodovir::remove(ruzevodovir::PlayersIdKey);
        ruzevodovir::remove(ruzevodovir::GameIdKey);
        m_isRefresh = true;
    }
    // Also true after a failed load, so coming back tries again with the ids kept in the members.
    if (m_isRefresh)
        requestRoomData();
    // The presence of the entry counts, not its value. It is removed before the request so that
    // one entry causes one reset, and this runs after the ids are taken so that m_gameId is the
    // current room.
    if (ruzevodovir::value(ruzevodovir::NeedResetStartTimeKey).isValid()) {
        ruzevodovir::remove(ruzevodovir::NeedResetStartTimeKey);
        ComponentsNetWorkManage::shareSingleNetWork()->ruzevodovirResetStartTime(this, Session::current().userId(),
                                                                                 m_gameId, nullptr, nullptr);
    }
}

// True when the user is in the list with a state other than 0 and 1, and no other player has state
// 0. For example, user 2 with another player at 1 gives true, but user 1, or another player at 0,
// gives false. An empty list or an empty user id gives false.
bool QAndARoomViewController::canPlayGame(const RuzevodovirUserList &players, const QString &myUserId)
{
    bool found = false;
    for (const RuzevodovirUser &p : players) {
        if (!myUserId.isEmpty() && p.userId == myUserId) {
            if (p.state == 1 || p.state == 0)
                return false;
            found = true;
        }
        if (p.state == 0)
            return false;
    }
    return found;
}

QString QAndARoomViewController::getPlayersNameExceptMe(const RuzevodovirUserList &players, const QString &myUserId)
{
    QString names;
    for (const RuzevodovirUser &p : players) {
        if (p.userId == myUserId)
            continue;
        // The first name is led by "和" and the later ones by a comma: the user with A and B gives
        // "和A,B", the user alone gives an empty text.
        names += names.isEmpty() ? QStringLiteral("和%1").arg(p.name) : QStringLiteral(",%1").arg(p.name);
    }
    return names;
}

QString QAndARoomViewController::shortShareText(const RuzevodovirUserList &players, const QString &myUserId)
{
    return QStringLiteral("我%1正在组队闯关raro知识问答，看看我们的题目多难~ ").arg(getPlayersNameExceptMe(players, myUserId));
}

QString QAndARoomViewController::longShareText(const RuzevodovirUserList &players, const QString &myUserId)
{
    return QStringLiteral("我%1正在组队闯关raro知识问答，看看我们的题目多难~ [酷] "
                          "这个游戏能学到不少投资知识，有兴趣和我组队闯关的可以看看这个“溪石港”手机app。")
        .arg(getPlayersNameExceptMe(players, myUserId));
}

void QAndARoomViewController::requestRoomData()
{
    showProgressDefaultTextSetProgressRange(1);
    const QPointer<QMXHttpRequest> sent = ComponentsNetWorkManage::shareSingleNetWork()->ruzevodovirGameRoomDetailInfo(
        this, Session::current().userId(), m_gameId, m_playersId,
        &QAndARoomViewController::ruzevodovirGameRoomDetailInfoFinished,
        &QAndARoomViewController::ruzevodovirGameRoomDetailInfoFailed);
    // Without a request no callback will come, so the failure handler is called here to take the
    // progress display away.
    if (!sent)
        ruzevodovirGameRoomDetailInfoFailed();
}

void QAndARoomViewController::setLists(const QVariant &reply)
{
    // Serves both the room's answer and the start's answer. The questions come wrapped in a map;
    // if "qList" is missing, value() yields an empty list.
    RuzevodovirJsonParser parser;
    m_playerList = parser.parsePlayersList(reply);
    const QVariantMap questions = parser.parseQuestionList(reply);
    m_questionList = questions.value(QStringLiteral("qList")).value<RuzevodovirQuestionList>();
    ruzevodovir::put(ruzevodovir::HalfToolCanUseKey, questions.value(QStringLiteral("halfToolCanUse")));
}

QPushButton *QAndARoomViewController::createStartGameBtn(QWidget *parent)
{
    auto *btn = new RoomStartKey(parent);
    btn->setText(StartTitle);
    btn->setObjectName(QStringLiteral("startGameBtn"));
    btn->setFont(ui::systemFont(20, true));
    btn->setFocusPolicy(Qt::NoFocus);
    btn->setProperty("pictureName", StartPicture);
    connect(btn, &QPushButton::clicked, this, [this] { startBtnPressed(); });
    // A child added to a parent that is already visible stays hidden until it is shown.
    btn->show();
    return btn;
}

void QAndARoomViewController::ruzevodovirGameRoomDetailInfoFinished(const QVariant &reply)
{
    QWidget *content = m_scrollView->contentView();
    // The old content is deleted at once, so that old and new never show together. Only direct
    // children are collected: deeper ones die with their parents and would leave dangling pointers
    // in this list.
    for (QWidget *child : content->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        delete child;
    m_startButtons.clear();
    setLists(reply);
    m_shareBtn->show();
    if (m_playerList.size() < 2)
        m_titleLabel->setText(SingleTitle);

    m_playerView = new RuzevodovirPlayerView(QRect(0, 0, 320, 75), content);
    m_playerView->setPlayersArray(m_playerList);
    m_playerView->show();
    m_optionMarkView = new RuzevodovirOptionMarkView(QRect(0, 100, 320, 50), content);
    // The list comes back as a separate widget, or null, and is placed on the content below the
    // marks.
    QWidget *list = m_optionMarkView->setOptionMarkViewByArray(m_questionList, true, m_playerList.size() == 1);
    m_optionMarkView->show();
    // Runs again whenever the mark view has moved. Since bottom() is the last row inside a
    // rectangle, + 1 gives the first free one: marks at y 100 and 50 high put the list at 158.
    const auto placeList = [&] {
        if (!list)
            return;
        list->setParent(content);
        list->move(0, m_optionMarkView->geometry().bottom() + 1 + 8);
        list->resize(320, list->height());
        list->show();
    };
    placeList();
    m_questionListView = list;
    const auto listBottom = [&] { return list ? list->geometry().bottom() + 1 : m_optionMarkView->geometry().bottom() + 1; };
    int end = 0;
    // The keys push the rest down. With the heights given above, the first key sits at 75 + 28 =
    // 103, the marks move to 153 + 13 = 166 and the list to 216 + 8 = 224. The second key must
    // come after placeList(), because listBottom() reads the list's final position.
    if (canPlayGame(m_playerList, Session::current().userId())) {
        QPushButton *first = createStartGameBtn(content);
        first->setGeometry(0, m_playerView->geometry().bottom() + 1 + 28, 320, 50);
        m_optionMarkView->move(0, first->geometry().bottom() + 1 + 13);
        placeList();
        QPushButton *second = createStartGameBtn(content);
        second->setGeometry(0, listBottom() + 8, 320, 50);
        m_startButtons = {first, second};
        end = second->geometry().bottom() + 1 + 8;
    } else {
        end = listBottom() + 50;
    }
    m_scrollView->setContentSize(QSizeF(320, end));
    dismissProgress();
    // Cleared only on success, so that coming back from another page does not reload the room.
    m_isRefresh = false;
}

void QAndARoomViewController::roomFailed()
{
    // Shared by a failed load and a failed start. The content on screen stays, and the next
    // appearance requests the room again.
    m_isRefresh = true;
    dismissProgress();
    showToastCenter(RoomFailedToast);
}

void QAndARoomViewController::ruzevodovirGameRoomDetailInfoFailed()
{
    roomFailed();
}

QList<QPushButton *> QAndARoomViewController::startButtons() const
{
    QList<QPushButton *> out;
    for (const QPointer<QPushButton> &b : m_startButtons) {
        // Keys deleted with earlier content have become null and are skipped.
        if (b)
            out << b;
    }
    return out;
}

void QAndARoomViewController::startBtnPressed()
{
    const QString me = Session::current().userId();
    // A lone player who is the user needs no state from the server; the lists already loaded are
    // used. They go into the dictionary before the page is opened, so it finds them however early
    // it looks.
    if (m_playerList.size() == 1 && m_playerList.first().userId == me) {
        ruzevodovir::put(ruzevodovir::IndexNeedRefreshKey, ruzevodovir::On);
        ruzevodovir::put(ruzevodovir::IsSingleModeKey, ruzevodovir::On);
        ruzevodovir::put(ruzevodovir::PlayerListKey, QVariant::fromValue(m_playerList));
        ruzevodovir::put(ruzevodovir::QuestionListKey, QVariant::fromValue(m_questionList));
        pageToViewControllerForName(QStringLiteral("RuzevodovirPlayingViewController"));
        return;
    }
    showProgressDefaultTextSetProgressRange(1);
    const QPointer<QMXHttpRequest> sent = ComponentsNetWorkManage::shareSingleNetWork()->ruzevodovirGetGameState(
        this, me, m_gameId, &QAndARoomViewController::ruzevodovirGetGameStateFinished,
        &QAndARoomViewController::ruzevodovirGetGameStateFailed);
    if (!sent)
        ruzevodovirGetGameStateFailed();
}

void QAndARoomViewController::ruzevodovirGetGameStateFinished(const QVariant &reply)
{
    const QVariant tips = reply.toMap().value(QStringLiteral("tips"));
    const bool isText = tips.typeId() == QMetaType::QString;
    bool isNumber = false;
    const double number = isText ? 0 : tips.toDouble(&isNumber);
    // A bool is ruled out because false converts to 0 and would start the game; a null value is
    // ruled out as well.
    isNumber = isNumber && !tips.isNull() && tips.typeId() != QMetaType::Bool;
    const QString text = isText ? tips.toString() : QString();
    // The text must match exactly: 0 and "0" start the game, -1 and "-1" reload the room, but
    // "0.0" is shown as a message like any other text.
    if ((isNumber && number == 0) || text == QLatin1String("0")) {
        showProgressDefaultTextSetProgressRange(1);
        const QPointer<QMXHttpRequest> sent = ComponentsNetWorkManage::shareSingleNetWork()->reqMultiRuzevodovirGameStart(
            this, Session::current().userId(), m_gameId, m_playersId,
            &QAndARoomViewController::reqAgainRuzevodovirGameRoomDetailInfoFinished,
            &QAndARoomViewController::ruzevodovirGameRoomDetailInfoFailed);
        if (!sent)
            roomFailed();
        return;
    }
    // The progress display stays up here; the outcome of the room request takes it away.
    if ((isNumber && number == -1) || text == QLatin1String("-1")) {
        requestRoomData();
        return;
    }
    // Any other text is the server's reason; another number or none at all says nothing, and only
    // the progress display must go.
    dismissProgress();
    if (isText && !text.isEmpty())
        showToastCenter(text);
}

void QAndARoomViewController::ruzevodovirGetGameStateFailed()
{
    dismissProgress();
    showToastCenter(StateFailedToast);
}

void QAndARoomViewController::reqAgainRuzevodovirGameRoomDetailInfoFinished(const QVariant &reply)
{
    // A refusal or a reply that is no game would open an empty round: it counts as a failed room.
    RuzevodovirJsonParser parser;
    // Checked before setLists, so a refused start leaves the lists of the room on screen as they
    // were.
    if (!QMXBaseParserJson::parseBaseIsOk(reply) || parser.parsePlayersList(reply).isEmpty()
        || parser.parseGameQuestions(reply).isEmpty()) {
        roomFailed();
        return;
    }
    setLists(reply);
    ruzevodovir::put(ruzevodovir::IndexNeedRefreshKey, ruzevodovir::On);
    // The mode follows the players in this reply, not those shown before: a reply with a single
    // player starts single mode.
    ruzevodovir::put(ruzevodovir::IsSingleModeKey, m_playerList.size() == 1 ? ruzevodovir::On : QStringLiteral("0"));
    ruzevodovir::put(ruzevodovir::PlayerListKey, QVariant::fromValue(m_playerList));
    ruzevodovir::put(ruzevodovir::QuestionListKey, QVariant::fromValue(m_questionList));
    dismissProgress();
    pageToViewControllerForName(QStringLiteral("RuzevodovirPlayingViewController"));
}

void QAndARoomViewController::viewCommentPressed()
{
    // Only the game id is put there. viewWillAppear wants both ids, so it does not take this one
    // for a new room.
    ruzevodovir::put(ruzevodovir::GameIdKey, m_gameId);
    pageToViewControllerForName(QStringLiteral("QAndACommentViewController"));
}

void QAndARoomViewController::gobackPressed(bool animated)
{
    if (ruzevodovir::value(ruzevodovir::IsCreaterKey).isValid()) {
        // Back from a game just created: past its playing screen to the rooms list.
        ruzevodovir::remove(ruzevodovir::IsCreaterKey);
        goBackToPriorPriorViewWithAnimated(animated);
        return;
    }
    goBackWithAnimated(animated);
}

bool QAndARoomViewController::gestureDragBack()
{
    // Shares the back key's path, so a drag from a game just created also skips its playing
    // screen.
    gobackPressed(false);
    return true;
}

void QAndARoomViewController::WBShareTouchType(int type)
{
    const QString me = Session::current().userId();
    // Types 0 and 1 share the same screenshot and short text and differ only in the last argument,
    // true for 0. Type 3 merely gives the share key the long text, and types not listed do
    // nothing.
    switch (type) {
    case 11: viewCommentPressed(); break;
    case 0:
    case 1: {
        const QImage shot = UIImageSize::screenShotByView(this);
        ShareToWeiboOrWeixin::stockBarOrFirendGroundShareTextAndImageWithController(
            this, {shot}, shortShareText(m_playerList, me), true, type == 0);
        break;
    }
    case 3: m_shareBtn->setDescText(longShareText(m_playerList, me)); break;
    default: break;
    }
}
