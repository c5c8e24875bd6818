/*
 * Shows four swiped introduction panels and, when the view reports the end, records that they were
 * seen and opens the home screen. The second panel's friend number comes from the local friend
 * store; when no row is stored for the user, the server's list is fetched, stored and then written
 * into the label already on screen. Panel changes and the finish arrive through the view's
 * delegate calls, which the destructor cuts off.
 */
#include "account/QMXIntroductionController.h"

#include "core/ChinaTime.h"

#include "account/IntroductionPanel.h"
#include "account/LoginSQLModel.h"
#include "account/MYCustomPanel.h"
#include "account/WelcomeRouting.h"
#include "core/QMXUser.h"
#include "core/QMXBaseParserJson.h"
#include "core/RootController.h"
#include "net/NetWorkManage.h"
#include "platform/Animation.h"
#include "platform/Bundle.h"
#include "platform/Palette.h"
#include "platform/UserDefaults.h"
#include "platform/View.h"
#include "toolkit/FriendBaseParser.h"
#include "toolkit/FriendListStore.h"

#include <QDateTime>
#include <QFontMetrics>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

#include <algorithm>

namespace {

QLabel *headerLabel(QWidget *parent, const QString &text, int pixelSize, const QColor &color, bool bold)
{
    auto *label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    QFont font = label->font();
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    label->setFont(font);
    label->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(ui::colors::css(color)));
    return label;
}

// The header of the first panel: what friends bring.
QWidget *panel1Header(int width)
{
    auto *header = new QWidget;
    header->setObjectName(QStringLiteral("Panel1Header"));
    header->resize(width, 72);
    headerLabel(header, QStringLiteral("和股友一起炒股"), 22, ui::colors::white, true)->setGeometry(0, 0, width, 32);
    headerLabel(header, QStringLiteral("看股友的自选股和买卖动态，热点一个不落"), 13, ui::colors::textSecondaryOnDark, false)
        ->setGeometry(10, 38, width - 20, 30);
    return header;
}

// The header of the second panel: the friend count, in the subview tagged 100.
QWidget *panel2Header(int width, qint64 friends)
{
    auto *header = new QWidget;
    header->setObjectName(QStringLiteral("Panel2Header"));
    header->resize(width, 72);
    auto *before = headerLabel(header, QStringLiteral("你已有"), 16, ui::colors::white, false);
    auto *count = headerLabel(header, QString::asprintf("%lld", static_cast<long long>(friends)), 30,
                              ui::colors::highlightYellow, true);
    // The tag is how viewDidLoad finds this label again once the header sits inside its panel.
    ui::setTag(count, QMXIntroductionController::FriendCountTag);
    auto *after = headerLabel(header, QStringLiteral("位股友在溪石港"), 16, ui::colors::white, false);
    // One centred line: the three parts side by side, as wide as their texts.
    const auto textWidth = [](QLabel *label) { return QFontMetrics(label->font()).horizontalAdvance(label->text()) + 6; };
    const int wb = textWidth(before), wc = textWidth(count), wa = textWidth(after);
    // With a width of 320 and parts of 54, 40 and 120 the line starts at 53, the number at 107 and
    // the last part at 147. A line wider than the header starts at 0, so that its beginning stays
    // visible.
    int x = std::max(0, (width - wb - wc - wa) / 2);
    before->setGeometry(x, 0, wb, 36);
    count->setGeometry(x += wb, 0, wc, 36);
    after->setGeometry(x + wc, 0, wa, 36);
    headerLabel(header, QStringLiteral("聊行情、发图片、说语音，随时随地交流"), 13, ui::colors::textSecondaryOnDark, false)
        ->setGeometry(10, 42, width - 20, 26);
    return header;
}

// The header of the third panel: the component market, with its picture.
QWidget *panel3Header(int width)
{
    auto *header = new QWidget;
    header->setObjectName(QStringLiteral("Panel3Header"));
    const QPixmap picture = platform::Bundle::image(QStringLiteral("IntroductionView_header3"));
    // The size in device-independent units keeps a dense picture at its intended size: 400 pixels
    // at a ratio of 2 count as 200.
    const QSizeF size = picture.deviceIndependentSize();
    // The 72 of the text part and a gap of 16 make the 88 at which the picture is placed below, so
    // the header ends at the picture's lower edge.
    header->resize(width, 72 + 16 + int(size.height()));
    headerLabel(header, QStringLiteral("组件市场"), 22, ui::colors::white, true)->setGeometry(0, 0, width, 32);
    headerLabel(header, QStringLiteral("K线竞技、股票PK、投资游戏，边玩边练盘感"), 13, ui::colors::textSecondaryOnDark, false)
        ->setGeometry(10, 38, width - 20, 30);
    auto *image = new QLabel(header);
    image->setObjectName(QStringLiteral("panelImage"));
    image->setPixmap(picture);
    image->setScaledContents(true);
    image->setGeometry((width - int(size.width())) / 2, 88, int(size.width()), int(size.height()));
    return header;
}

// The friends the second panel counts: every stored row but the secretary's (user id "1"), which
// every account has and which is the service's own, not a fellow investor.
qint64 fellowInvestorCount(FriendListStore *store, const QString &userId)
{
    qint64 count = store->count(userId);
    const QList<FriendBaseItem> rows = store->select(userId);
    // At most one is taken off: five stored rows with the secretary among them give 4, the
    // secretary alone gives 0. The count and the rows are two separate reads, so the result is
    // also held at 0 or above.
    if (std::any_of(rows.begin(), rows.end(), [](const FriendBaseItem &f) { return f.userId == QLatin1String("1"); }))
        --count;
    return std::max<qint64>(count, 0);
}

// Falls back to the stored login row when the root, its user or the user's id is missing. The
// result can still be empty, and introductionDidFinish then records no put time.
QString userIdForPutTime(RootController *root)
{
    if (root && root->user() && !root->user()->userId.isEmpty())
        return root->user()->userId;
    return LoginSQLModel::selectLoginInfo().userId;
}

} // namespace

QMXIntroductionController::QMXIntroductionController(QWidget *parent) : QMXBaseViewController(parent) {}

QMXIntroductionController::~QMXIntroductionController()
{
    // The view is a child widget and is deleted only by the QWidget base destructor, when this
    // class's own part is already gone. Without the detaching it could still call back into that
    // part.
    if (m_introductionView)
        m_introductionView->setDelegate(nullptr);
}

qint64 QMXIntroductionController::storedUserFriendCount()
{
    const QString userId = LoginSQLModel::selectLoginInfo().userId;
    FriendListStore *store = FriendListStore::shared();
    if (userId.isEmpty() || !store)
        return 0;
    return fellowInvestorCount(store, userId);
}

void QMXIntroductionController::viewDidLoad()
{
    QMXBaseViewController::viewDidLoad();
    setCanDragBack(false);
    // The screen may not have a size of its own yet; the phone's rectangle then stands in, since
    // the panels and headers are laid out once from this frame.
    const QRect screen = rect().isEmpty() ? phoneRectScreen() : rect();
    const QRect frame(0, 0, screen.width(), screen.height());
    const int w = frame.width();

    auto *panel1 = new IntroductionPanel(frame, QString(), QString(), QStringLiteral("IntroductionView_img2.png"),
                                         panel1Header(w));
    auto *panel2 = new IntroductionPanel(frame, QString(), QString(), QStringLiteral("IntroductionView_img3.png"),
                                         panel2Header(w, storedUserFriendCount()));
    auto *panel3 = new IntroductionPanel(frame, QString(), QString(), QString(), panel3Header(w));
    for (IntroductionPanel *panel : {panel1, panel2, panel3})
        panel->setSeparatorHidden(true);
    auto *panel4 = new MYCustomPanel(frame);

    auto *view = new IntroductionView(frame, this);
    view->setObjectName(QStringLiteral("introductionView"));
    view->setDelegate(this);
    // The skip key appears only with the last panel, in introductionDidChangeToPanel.
    view->rightSkipButton()->hide();
    view->buildIntroductionWithPanels({panel1, panel2, panel3, panel4});
    view->setBackgroundColor(ui::colors::black);
    view->show();
    m_introductionView = view;
    // The cast gives null when the tagged view is missing or is no label; showFriendCount then
    // does nothing. The label is looked up before the fetch, whose answer writes into it.
    m_friendCountLabel = qobject_cast<QLabel *>(ui::viewWithTag(panel2, FriendCountTag));
    fetchFriendsIfNoneStored();
}

void QMXIntroductionController::fetchFriendsIfNoneStored()
{
    // Right after a first sign-in on this computer nothing is stored yet: the count the second
    // panel shows comes from the server's list, which is kept for the friend pickers as well.
    const QString userId = LoginSQLModel::selectLoginInfo().userId;
    FriendListStore *store = FriendListStore::shared();
    // The raw row count decides here, not fellowInvestorCount: a user with only the secretary
    // stored sees 0 and causes no request.
    if (userId.isEmpty() || !store || store->count(userId) > 0)
        return;
    NetWorkManage::shareSingleNetWork()->reqFriendBaseInfoWithCache(
        this, userId,
        [this, userId](const QVariant &reply) {
            // The store is asked for again because the reply comes later, when the pointer from
            // above may no longer hold.
            FriendListStore *store = FriendListStore::shared();
            // A refused reply, or one whose "fList" is no list, must stop before replaceList, or
            // it could replace the stored friends with nothing.
            if (!store || !QMXBaseParserJson::parseBaseIsOk(reply)
                || reply.toMap().value(QStringLiteral("fList")).typeId() != QMetaType::QVariantList)
                return;
            QList<FriendBaseItem> friends;
            FriendBaseParser().parserFriendBase(reply, friends);
            friends.removeIf([](const FriendBaseItem &f) { return f.userId.isEmpty(); });
            store->replaceList(userId, friends);
            // Counted from the store after the replacement, so the secretary is left out just as
            // in the first number.
            showFriendCount(fellowInvestorCount(store, userId));
        },
        nullptr);
}

void QMXIntroductionController::showFriendCount(qint64 count)
{
    if (!m_friendCountLabel)
        return;
    m_friendCountLabel->setText(QString::asprintf("%lld", static_cast<long long>(count)));
    // The three parts of the line stay centred around the new number.
    QWidget *header = m_friendCountLabel->parentWidget();
    QList<QLabel *> line;
    // The same y picks out the three parts of the number line, which all sit at 0; the explanation
    // under it sits at 42 and is passed over.
    for (QLabel *label : header->findChildren<QLabel *>(Qt::FindDirectChildrenOnly))
        if (label->y() == m_friendCountLabel->y())
            line << label;
    // The old x positions still give the reading order, which must be taken before any part is
    // moved.
    std::sort(line.begin(), line.end(), [](QLabel *a, QLabel *b) { return a->x() < b->x(); });
    int total = 0;
    for (QLabel *label : line) {
        // The extra 6 has to match the one in panel2Header, or the line would change its spacing
        // when the number arrives.
        label->resize(QFontMetrics(label->font()).horizontalAdvance(label->text()) + 6, label->height());
        total += label->width();
    }
    // With parts of 54 and 120 in a width of 320, a number growing from 24 to 60 wide moves the
    // start of the line from 61 to 43.
    int x = std::max(0, (header->width() - total) / 2);
    for (QLabel *label : line) {
        label->move(x, label->y());
        x += label->width();
    }
}

void QMXIntroductionController::introductionDidChangeToPanel(IntroductionPanel *, int index)
{
    // The pointer is set only after the panels are built, so a call during the building would end
    // here; the skip key is hidden by then anyway.
    if (!m_introductionView)
        return;
    QPushButton *skip = m_introductionView->rightSkipButton();
    // Index 3 is the last of the four panels handed over in viewDidLoad; adding or removing a
    // panel there means changing this number too.
    if (index == 3) {
        m_introductionView->setBackgroundColor(ui::colors::black);
        // Made transparent before it is shown, so the key does not flash at full strength ahead of
        // the fade.
        ui::setAlpha(skip, 0.0);
        skip->show();
        ui::animate(SkipFadeSeconds, [skip] { ui::setAlpha(skip, 1.0); });
    } else {
        skip->hide();
    }
}

// The finish type is not looked at: finishing and skipping leave the same records and lead to the
// same screen.
void QMXIntroductionController::introductionDidFinish(IntroductionView *, FinishType)
{
    const QString userId = userIdForPutTime(getRootController());
    if (!userId.isEmpty())
        if (FriendListStore *store = FriendListStore::shared())
            store->setPutTime(userId, ChinaTime::nowText());
    platform::UserDefaults &defaults = platform::UserDefaults::standard();
    // The flag is set even when no user id was found for the put time, and both are written before
    // the page changes.
    defaults.setString(FriendImpressionFlag, QStringLiteral("done"));
    defaults.synchronize();
    pageToViewControllerForName(welcome::HomeScreen, false);
}
