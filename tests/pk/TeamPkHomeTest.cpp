// The team PK's way in against the in-process stand-in as the demo account: the home with its
// standing and three lists, accepting and reminding, the rules; starting a game in a random room
// or with a teammate; forming a team with a friend and the team name panel.
#include "PkFixture.h"

#include "TeamPkStandin.h"

#include "core/CommonUtil.h"
#include "market/StockInformation.h"
#include "pk/PkPalette.h"
#include "pk/StockTeamPKBegin.h"
#include "pk/StockTeamPKCommentVC.h"
#include "pk/StockTeamPKFriendInfoCell.h"
#include "platform/TableView.h"
#include "pk/StockTeamPKFriendsVC.h"
#include "pk/StockTeamPKIndex.h"
#include "pk/StockTeamPKIndexCell.h"
#include "pk/StockTeamPKMyPage.h"
#include "pk/StockTeamPKInputView.h"
#include "pk/StockTeamPKSQLManager.h"
#include "pk/StockTeamPKSelectView.h"
#include "pk/StockTeamPKTeamCell.h"
#include "pk/StockTeamPKTeamRecordVC.h"
#include "platform/ProgressHud.h"
#include "platform/Animation.h"
#include "platform/View.h"
#include "toolkit/QMXRefreshTableView.h"

#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>

#include <gtest/gtest.h>

using namespace pktest;

namespace {

const QString kMyGame = QStringLiteral("getMyGame");
const QString kPlaceGame = QStringLiteral("getPlaceGame");
const QString kAttGame = QStringLiteral("getMyAttGame");
const QString kJoin = QStringLiteral("friendJoinRandRoom");
const QString kRemind = QStringLiteral("remindTa");
const QString kRand = QStringLiteral("goToRandRoom");
const QString kFrRoom = QStringLiteral("goToFrRoom");
const QString kTeams = QStringLiteral("findMyTeamList");
const QString kCreate = QStringLiteral("createTeam");
const QString kFriends = QStringLiteral("findFriendList");

// Builds one place of a room. The stock name is filled only together with a code, so leaving fdm
// out gives a player who has joined but named no stock. A default VsGameSlot, which has no user id
// either, is what the tests use for a vacant place.
VsGameSlot slotOf(const QString &id, const QString &fdm = QString(), float score = 0)
{
    VsGameSlot s;
    s.userId = id;
    s.name = QStringLiteral("玩家") + id;
    s.fdm = fdm;
    s.jc = fdm.isEmpty() ? QString() : QStringLiteral("浦发银行");
    s.score = score;
    return s;
}

// The four slots go to team 1 (a, b) and team 2 (c, d), in the same order as the cell's place(0)
// to place(3). The room id is fixed at 77, so rooms that must be told apart by id are built in
// another way. The reminder count keeps its default unless the caller sets it before handing the
// room over.
VsGameRoom teamRoom(int flag, VsGameSlot a, VsGameSlot b, VsGameSlot c, VsGameSlot d)
{
    VsGameRoom r;
    r.roomId = QStringLiteral("77");
    r.flag = flag;
    r.t1Name = QStringLiteral("红队");
    r.t2Name = QStringLiteral("蓝队");
    r.t1One = std::move(a);
    r.t1Two = std::move(b);
    r.t2One = std::move(c);
    r.t2Two = std::move(d);
    return r;
}

// The screens of these tests ask the stand-in several routes in turn, each answer worked out from
// the simulated market; a sanitized build on a loaded machine was seen to take longer than 20 s for
// one of them. The waits are for the answers; this bound only stops a hung test.
constexpr int kHung = 120000;

// The waits here pair a request count with the screen's finished flag. The count alone would be
// met as soon as the request arrives, before the screen has handled the answer; the flag alone
// could still be true from before the request was sent.
class TeamHomeFixture : public TeamPkFixture {
protected:
    // The newest completion display of a screen: its title and detail.
    static QPair<QString, QString> completion(QWidget *screen)
    {
        // Earlier displays can still be among the children, so the last match is taken: among
        // siblings that is the one added or raised latest. With no display the result is a pair of
        // empty strings, which makes a comparison with an expected title fail instead of reading
        // from an empty list.
        const QList<ui::ProgressHud *> huds = screen->findChildren<ui::ProgressHud *>(QStringLiteral("completionHUD"));
        if (huds.isEmpty())
            return {};
        return {huds.last()->labelText(), huds.last()->detailsLabelText()};
    }

    StockTeamPKIndex *openHome()
    {
        auto *home = push<StockTeamPKIndex>(QStringLiteral("StockTeamPKIndex"));
        // Returns null both when the push gives no screen and when the first list does not arrive
        // in time, so callers assert on the pointer before using it. On success the opening
        // request has already been counted as number 1 of getMyGame.
        if (!home || !qmxtest::waitFor([&] { return standin().requestCount(kMyGame) >= 1 && home->bReqFinished(); }, kHung))
            return nullptr;
        return home;
    }
    bool settled(StockTeamPKIndex *home, const QString &op, int count)
    {
        // The count is the running total for the operation, not the number of new requests. After
        // openHome the first pull-up of my games is therefore awaited with 2. The progress display
        // must be gone as well, so that what follows looks at a screen at rest.
        return qmxtest::waitFor([&] { return standin().requestCount(op) >= count && home->bReqFinished() && !home->isProgressLoging(); }, kHung);
    }
    StockInformation stock(const QString &fdm, const QString &jc)
    {
        StockInformation s;
        s.fdm = fdm;
        s.jc = jc;
        return s;
    }
    QString listedStock() const { return market->listing().first().fdm; }
};

} // namespace

// ---- the name panel and the friends' sections ----

TEST(TeamPkNamePanel, NamesAreCountedAfterTrimming)
{
    // The rows fit a weighted length in which a Chinese character counts two and a Latin letter
    // one, accepted from 3 to 10. "ab" is 2 and refused, "abc" is 3 and accepted; five Chinese
    // characters make 10 and pass, six make 12 and fail, as do eleven letters.
    struct Case {
        QString typed;
        QString verdict; // empty: accepted
    } const cases[] = {
        {"", "请输入战队名称"},
        {"   \n ", "请输入战队名称"},
        {"牛", "不能少于2个中文字符"},
        {"ab", "不能少于2个中文字符"},
        {"abc", ""},
        {"五个中文字", ""},
        {"六个中文字符", "最多不超过5个中文字符"},
        {"abcdefghij", ""},
        {"abcdefghijk", "最多不超过5个中文字符"},
    };
    // checkName is given text that is already trimmed; trimming is the caller's part, and the next
    // test checks that confirm does it. The row of blanks and a line break thus becomes an empty
    // string and gets the same verdict as no input.
    for (const Case &c : cases)
        EXPECT_EQ(StockTeamPKInputView::checkName(c.typed.trimmed()), c.verdict) << c.typed.toStdString();
}

TEST(TeamPkNamePanel, ConfirmTrimsAndHandsOverOnlyAcceptedNames)
{
    StockTeamPKInputView panel(QRect(0, 20, 320, 548));
    QStringList confirmed;
    QStringList toasts;
    int cancelled = 0;
    // The callbacks record into local variables, so that after each press the test can check what
    // was sent and also what was not: a refused name must reach the toast without reaching the
    // confirmed list.
    StockTeamPKInputViewDelegate d;
    d.confirmButtonPressed = [&](const QString &name) { confirmed << name; };
    d.showMsgToast = [&](const QString &text) { toasts << text; };
    d.cancelButtonPressed = [&] { ++cancelled; };
    panel.setDelegate(std::move(d));
    panel.contentField()->setText("  牛市  \n");
    panel.confirm();
    EXPECT_EQ(confirmed, QStringList{"牛市"});
    // The trimmed text is written back into the field too, so what the user sees is the name that
    // was handed over.
    EXPECT_EQ(panel.contentField()->text(), "牛市");
    // A single Latin letter is below the minimum. The toast list gains its first entry while the
    // confirmed list stays at one, which shows that the earlier accepted name was not sent a
    // second time.
    panel.contentField()->setText("x");
    panel.confirm();
    EXPECT_EQ(toasts, QStringList{"不能少于2个中文字符"});
    EXPECT_EQ(confirmed.size(), 1);
    panel.cancel();
    EXPECT_EQ(cancelled, 1);
    // The starting-text form fills the field; the tags are the panel's.
    QWidget parent;
    parent.resize(320, 568);
    panel.showFromSuperView(&parent, "你与 小王 的队伍", "修改", "旧名字");
    EXPECT_EQ(panel.contentField()->text(), "旧名字");
    EXPECT_EQ(panel.confirmButton()->text(), "修改");
    EXPECT_EQ(ui::tag(panel.titleLabel()), 300);
    EXPECT_EQ(ui::tag(panel.cancelButton()), 303);
    // The panel is a stack object declared before parent, so parent is destroyed first, and a
    // widget deletes its children. Without this detachment it would call delete on an object that
    // was never allocated with new.
    panel.setParent(nullptr);
}

TEST(TeamPkFriends, SectionsFollowThePinyinWithTheRestUnderHash)
{
    QList<VsGameUser> friends;
    // Six names begin with a character that has a pinyin letter. "9号" and the empty name do not,
    // and they stand for the two ways a friend can end up in the "#" section: a first character
    // that is no letter, and no character at all.
    for (const char *name : {"张伟", "赵敏", "周杰", "李雷", "刘洋", "王芳", "9号", ""}) {
        VsGameUser u;
        u.name = QString::fromUtf8(name);
        friends << u;
    }
    const StockTeamPKFriendsVC::Sections sections = StockTeamPKFriendsVC::sortIntoSections(friends);
    const auto names = [&](QChar letter) {
        QStringList out;
        // A letter's position in Letters is also the index of its section. The letter asked for
        // must occur there: indexOf gives -1 otherwise, which the conversion to size_t would turn
        // into a huge index.
        for (const VsGameUser &u : sections[size_t(StockTeamPKFriendsVC::Letters.indexOf(letter))])
            out << u.name;
        return out;
    };
    EXPECT_EQ(names('L'), (QStringList{"李雷", "刘洋"}));
    EXPECT_EQ(names('W'), QStringList{"王芳"});
    // The expected order within a section follows the initials of the whole name, ZJ, ZM, ZW, and
    // not the full spelling, which would put 张伟 (zhang) before 周杰 (zhou). The input order is the
    // reverse, so leaving the section unsorted would fail here.
    EXPECT_EQ(names('Z'), (QStringList{"周杰", "赵敏", "张伟"}));
    EXPECT_EQ(names('#').size(), 2);
    // The sections must add up to the number of friends put in: 2 under L, 1 under W, 3 under Z
    // and 2 under "#" make 8. A friend dropped or filed twice would change the sum even if the
    // sections checked by name were right.
    int total = 0;
    for (const auto &s : sections)
        total += int(s.size());
    EXPECT_EQ(total, 8);
    struct Case {
        QString pinyin;
        int section;
    } const cases[] = {{"A", 0}, {"ZW", 25}, {"", 26}, {"9", 26}, {"#", 26}, {"a", 26}};
    // Sections 0 to 25 are A to Z by the first character, so "ZW" gives 25. Whatever is not an
    // upper-case letter goes to 26, including a lower-case "a": the pinyin must already be in
    // capitals when it gets here.
    for (const Case &c : cases)
        EXPECT_EQ(StockTeamPKFriendsVC::sectionOf(c.pinyin), c.section) << c.pinyin.toStdString();
}

TEST(TeamPkFriends, RatesAreRedOnlyAboveZero)
{
    // Zero is the boundary row: it takes no plus sign and the same colour as a loss. Only a rate
    // above zero gets both the sign and the rise colour, as 2 becomes "+2.00%".
    struct Case {
        float rate;
        QString text;
        QColor colour;
    } const cases[] = {{-1.5f, "-1.50%", pk::colors::teamNoValue},
                       {0.f, "0.00%", pk::colors::teamNoValue},
                       {2.f, "+2.00%", pk::colors::teamRise},
                       {-14.95f, "-14.95%", pk::colors::teamNoValue},
                       {114.95f, "+114.95%", pk::colors::teamRise}};
    for (const Case &c : cases) {
        EXPECT_EQ(StockTeamPKFriendInfoCell::rateText(c.rate), c.text);
        EXPECT_EQ(StockTeamPKFriendInfoCell::rateColor(c.rate), c.colour);
        // The whole rate, "%" included, shows left of the table's letter index.
        StockTeamPKFriendInfoCell cell;
        VsGameUser user;
        user.rate = c.rate;
        cell.setFriend(user);
        const QLabel *label = cell.rateLabel();
        EXPECT_EQ(label->text(), c.text);
        // The text is measured in the label's own font, so a change of font or of label width that
        // would cut the text off fails here. The longest row, "+114.95%", is the one that decides.
        // The 320 on the following line is the table width the cell is laid out for in this check.
        EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->width()) << c.text.toStdString();
        EXPECT_LT(label->geometry().right(), 320 - ui::TableView::sectionIndexWidth) << c.text.toStdString();
    }
}

// ---- the room row ----

TEST(TeamPkIndexCell, StatesByFlag)
{
    // The known flags run from -1 to 2. For another value such as 5, stateOf returns false and the
    // text is not compared, since the caller is told by the return value that there is no state to
    // show.
    struct Case {
        int flag;
        bool known;
        QString text;
    } const cases[] = {{-1, true, "人数不足,比赛过期"}, {0, true, "比赛准备中"}, {1, true, "比赛进行中"},
                       {2, true, "比赛已结束"}, {5, false, ""}};
    for (const Case &c : cases) {
        StockTeamPKIndexCell::State s;
        EXPECT_EQ(StockTeamPKIndexCell::stateOf(c.flag, &s), c.known) << c.flag;
        if (c.known) {
            EXPECT_EQ(s.text, c.text);
        }
    }
    StockTeamPKIndexCell cell;
    cell.setRoom(teamRoom(5, slotOf("1", "sh600000", 2), slotOf("2", "sz000001", 1), slotOf("3", "sh600036", 1),
                        slotOf("4", "sh600519", 1)),
                 StockTeamPKIndexCell::List::Playing, "1");
    EXPECT_TRUE(cell.stateText()->text().isEmpty());
    // The cell has not been shown here, so isVisible would be false for each child whatever its
    // state. isHidden tells whether the logo itself was hidden, which is what setRoom decides.
    for (int side = 0; side < 3; ++side)
        EXPECT_TRUE(cell.logo(side)->isHidden()) << side;
}

TEST(TeamPkIndexCell, ResultLogosByListAndSums)
{
    using L = StockTeamPKIndexCell::List;
    // The first player of each side carries the score and the second has 0, so t1 and t2 are the
    // sums of the two teams. In the first row user "3" sits in team 2 with 3.0 against -1.2: his
    // side wins, so logo 2 shows the win picture and logo 1 stays hidden. Logo 0 is the one for a
    // draw.
    struct Case {
        L list;
        QString me;
        float t1;
        float t2;
        int flag;
        QString logo1; // empty: hidden
        QString logo2;
        bool draw;
    } const cases[] = {
        // The user in team 2 of his own games: his side's logo only.
        {L::Mine, "3", -1.2f, 3.0f, 2, "", StockTeamPKIndexCell::WinLogo, false},
        {L::Mine, "3", 3.0f, -1.2f, 2, "", StockTeamPKIndexCell::LoseLogo, false},
        {L::Mine, "1", 3.0f, -1.2f, 2, StockTeamPKIndexCell::WinLogo, "", false},
        {L::Mine, "3", 1.0f, 1.0f, 2, "", "", true},
        // Elsewhere the winner's side.
        {L::Playing, "9", 1.0f, 1.0f, 2, "", "", true},
        {L::Playing, "9", 0.5f, 2.0f, 2, "", StockTeamPKIndexCell::WinLogo, false},
        {L::Followed, "9", 2.0f, 0.5f, 2, StockTeamPKIndexCell::WinLogo, "", false},
        // Only ended rooms.
        {L::Playing, "9", 2.0f, 0.5f, 1, "", "", false},
    };
    // One cell is reused for the whole table, as a list reuses its cells. A logo left over from
    // the room before would therefore be caught, for instance when a draw follows a row in which
    // logo 1 was shown.
    StockTeamPKIndexCell cell;
    for (const Case &c : cases) {
        cell.setRoom(teamRoom(c.flag, slotOf("1", "sh600000", c.t1), slotOf("2", "sz000001", 0), slotOf("3", "sh600036", c.t2),
                            slotOf("4", "sh600519", 0)),
                     c.list, c.me);
        // A hidden logo is read as an empty name, so a picture that is still set on a hidden logo
        // does not count. One comparison then covers both whether the logo shows and which picture
        // it has.
        EXPECT_EQ(!cell.logo(1)->isHidden() ? cell.logo(1)->property("pictureName").toString() : QString(), c.logo1);
        EXPECT_EQ(!cell.logo(2)->isHidden() ? cell.logo(2)->property("pictureName").toString() : QString(), c.logo2);
        EXPECT_EQ(!cell.logo(0)->isHidden(), c.draw);
    }
}

TEST(TeamPkIndexCell, PlacesAndActionKeys)
{
    StockTeamPKIndexCell cell;
    cell.setAttribute(Qt::WA_DontShowOnScreen);
    // isVisible is true only when the ancestors are visible too, so the cell has to be shown for
    // the checks below to mean anything. The attribute set before it keeps a window from
    // appearing.
    cell.show();
    // Another team-1 player without a stock: the reminder by the count sent.
    struct Case {
        qint64 count;
        QString title;
        bool enabled;
    } const cases[] = {{0, "提醒Ta应战", true}, {1, "再次提醒Ta", true}, {2, "再次提醒Ta", true}, {3, "已提醒Ta", false}};
    for (const Case &c : cases) {
        // User "1" has named his stock and his teammate at place 1 has not, which is the case that
        // brings up the reminder key. Counts 1 and 2 give the same title; at 3 the title changes
        // and the key is switched off.
        VsGameRoom r = teamRoom(0, slotOf("1", "sh600000", 0), slotOf("2"), slotOf("3"), VsGameSlot());
        r.remindcount = c.count;
        cell.setRoom(r, StockTeamPKIndexCell::List::Mine, "1");
        QPushButton *key = cell.place(1).action;
        EXPECT_TRUE(key->isVisible());
        EXPECT_EQ(key->text(), c.title);
        EXPECT_EQ(key->isEnabled(), c.enabled);
        // At a place that shows an action key the gain is not shown.
        EXPECT_FALSE(cell.place(1).score->isVisible());
    }
    // The user himself without a stock; a team-2 player without one shows his empty stock and gain;
    // a vacant place.
    VsGameRoom r = teamRoom(0, slotOf("1"), slotOf("2", "sh600000"), slotOf("3"), VsGameSlot());
    // The same cell now gets a room in which the user himself has no stock: his place offers to
    // accept, and the key at place 1, left over from the reminder cases, must go. The opponent at
    // place 2 has no stock either, but he gets an empty name and code with the gain and no
    // reminder.
    cell.setRoom(r, StockTeamPKIndexCell::List::Mine, "1");
    EXPECT_EQ(cell.place(0).action->text(), "我要应战");
    EXPECT_FALSE(cell.place(1).action->isVisible());
    EXPECT_TRUE(cell.place(2).score->isVisible());
    EXPECT_TRUE(cell.place(2).stockName->text().isEmpty());
    EXPECT_TRUE(cell.place(2).code->text().isEmpty());
    EXPECT_EQ(cell.place(3).name->text(), "尚未匹配");
    EXPECT_FALSE(cell.place(3).score->isVisible());
    EXPECT_EQ(ui::tag(cell.place(0).action), 205);
    EXPECT_EQ(ui::tag(cell.place(3).badge), 506);
}

// ---- the stand-in ----

TEST_F(TeamHomeFixture, TheStandinFormsTeamsOnlyWithFriendsAndCountedNames)
{
    const QStringList friends = friend_index::friendsOf(*accounts, userId);
    ASSERT_GE(friends.size(), 2);
    const auto ask = [&](const QVariantMap &fields) {
        StandinRequest r;
        r.sessionUserId = userId;
        for (auto it = fields.cbegin(); it != fields.cend(); ++it)
            r.formFields << qMakePair(it.key(), it.value().toString());
        return team->answer(kCreate, r);
    };
    const QString taken = team->teamsOf(userId).first().name;
    // A friend he has no team with yet.
    QString free;
    for (const QString &f : friends) {
        bool has = false;
        // A pair can be stored with either player as the first member, so both orders are
        // compared. If the user has a team with each of his friends, free stays empty and the
        // accepting part at the end is skipped.
        for (const TeamPkStandin::Team &t : team->teamsOf(userId))
            has = has || ((t.one == userId && t.two == f) || (t.one == f && t.two == userId));
        if (!has)
            free = f;
    }
    const QString someFriend = friends.first();
    // These rows are the refusals: a first member who is not the session user, a second one who is
    // not a friend, a name below the minimum, one above the maximum and one that is already in
    // use. Each refusal must also carry a message, because the screens show it.
    struct Case {
        QString one;
        QString two;
        QString name;
        bool ok;
    } const cases[] = {
        {"424242", someFriend, "新战队", false},
        {userId, "424242", "新战队", false},
        {userId, someFriend, "ab", false},
        {userId, someFriend, "六个中文字符", false},
        {userId, someFriend, taken, false},
    };
    for (const Case &c : cases) {
        const QVariantMap reply = ask({{"userOneId", c.one}, {"userTwoId", c.two}, {"teamName", c.name}});
        EXPECT_EQ(reply.value("success").toBool(), c.ok) << c.name.toStdString();
        EXPECT_FALSE(reply.value("msg").toString().isEmpty());
    }
    if (!free.isEmpty()) {
        EXPECT_TRUE(ask({{"userOneId", userId}, {"userTwoId", free}, {"teamName", "abc"}}).value("success").toBool());
        // The newest team comes first. The test of the start screen relies on the same order when
        // it looks for a freshly formed team in the first row.
        EXPECT_EQ(team->teamsOf(userId).first().name, "abc");
    }
}

TEST_F(TeamHomeFixture, ATeamsRecordHoldsItsOwnGamesAndAPlayersStandingIsThatOfHisTeams)
{
    const auto ask = [&](const QString &operation, const QVariantMap &fields) {
        StandinRequest r;
        r.sessionUserId = userId;
        for (auto it = fields.cbegin(); it != fields.cend(); ++it)
            r.formFields << qMakePair(it.key(), it.value().toString());
        return team->answer(operation, r);
    };
    // A team with every friend he has none with: their rooms together so far were none.
    const QStringList names{"新队甲", "新队乙", "新队丙", "新队丁", "新队戊", "新队己", "新队庚", "新队辛"};
    int formed = 0;
    for (const QString &f : friend_index::friendsOf(*accounts, userId)) {
        bool has = false;
        for (const TeamPkStandin::Team &t : team->teamsOf(userId))
            has = has || ((t.one == userId && t.two == f) || (t.one == f && t.two == userId));
        // The number of teams formed is limited by the names prepared above, since each team needs
        // a name of its own. Friends beyond that are passed over.
        if (has || formed >= names.size())
            continue;
        ASSERT_TRUE(ask(kCreate, {{"userOneId", userId}, {"userTwoId", f}, {"teamName", names.at(formed++)}}).value("success").toBool());
        // The record is asked for right after the team is formed. Each of the two may have played
        // with others before, so an entry in this list would mean that rooms are matched by one
        // member instead of by the pair.
        const QVariantMap record = ask(QStringLiteral("getTeamGame"), {{"uid1", userId}, {"uid2", f}, {"page", "1"}});
        EXPECT_TRUE(record.value("list").toList().isEmpty()) << f.toStdString();
    }
    // Without this the loop could have passed over each friend and the test would have checked no
    // new team.
    ASSERT_GT(formed, 0) << "no friend without a team";
    // His wins and losses are those of his teams together; every team's record is its rooms.
    const QVariantMap home = ask(QStringLiteral("getUserHome"), {{"page", "1"}});
    const QVariantList teams = home.value("list").toList();
    // Fewer than ten teams, so that page 1 can be taken as the whole list. With a full page there
    // could be more teams behind it, and the sums below would miss their wins and losses.
    ASSERT_LT(teams.size(), 10);
    int wins = 0;
    int losses = 0;
    for (const QVariant &t : teams) {
        const QVariantMap o = t.toMap();
        wins += o.value("win").toInt();
        losses += o.value("lost").toInt();
        const QVariantList rooms = ask(QStringLiteral("getTeamGame"), {{"uid1", o.value("userOneId")}, {"uid2", o.value("userTwoId")}, {"page", "1"}})
                                       .value("list")
                                       .toList();
        int ended = 0;
        for (const QVariant &r : rooms)
            ended += r.toMap().value("flag").toInt() == 2 ? 1 : 0;
        // The ended rooms may outnumber wins and losses together, because a drawn game has ended
        // without being either. Equality would therefore be too strict.
        EXPECT_GE(ended, o.value("win").toInt() + o.value("lost").toInt()) << o.value("teamName").toString().toStdString();
    }
    const QVariantMap user = home.value("user").toMap();
    EXPECT_EQ(user.value("win").toInt(), wins);
    EXPECT_EQ(user.value("lost").toInt(), losses);
    // Guards the comparisons above against passing as 0 equals 0.
    EXPECT_GT(wins + losses, 0);
    EXPECT_EQ(team->standingOf(userId).win, wins);
}

// A team's name stands for that pair alone: a room whose second team nobody has formed yet names
// none, and two players without a team never play under the name of a team that exists.
TEST_F(TeamHomeFixture, RoomsNameNoTeamTwiceAndAnUnfilledSideNone)
{
    QHash<QString, QSet<QString>> pairsByName; // team name -> the pairs shown under it
    int unfilled = 0;
    for (const TeamPkStandin::Room &r : team->roomsOf(userId)) {
        // Looks at one side of a room: first is 0 for team 1 and 2 for team 2, and the partner is
        // the next place. A side with both places empty must have no name; a side with one place
        // taken is left out, since it is not a pair.
        const auto side = [&](const QString &name, int first) {
            const QString one = r.places[first].userId;
            const QString two = r.places[first + 1].userId;
            if (one.isEmpty() && two.isEmpty()) {
                ++unfilled;
                EXPECT_TRUE(name.isEmpty()) << "room " << r.id << " names its empty side " << name.toStdString();
                return;
            }
            if (one.isEmpty() || two.isEmpty())
                return; // a team one of whose places was never taken
            QStringList pair{one, two};
            // Sorting makes the key independent of who sits in which place: players 5 and 8 give
            // "5+8" in either order. Without it one team could look like two different pairs under
            // the same name.
            pair.sort();
            pairsByName[name] << pair.join(QLatin1Char('+'));
        };
        side(r.t1Name, 0);
        side(r.t2Name, 2);
    }
    EXPECT_GT(unfilled, 0) << "no room waits for a second team";
    for (const TeamPkStandin::Team &t : team->teamsOf(userId)) {
        QStringList pair{t.one, t.two};
        pair.sort();
        const QSet<QString> shown = pairsByName.value(t.name);
        // A team may have played no room at all, in which case its name was not collected and the
        // set is empty. Otherwise the set must hold exactly its own pair; a second entry means
        // that other players appeared under its name.
        EXPECT_TRUE(shown.isEmpty() || shown == QSet<QString>{pair.join(QLatin1Char('+'))})
            << t.name.toStdString() << " is shown for " << QStringList(shown.begin(), shown.end()).join(QLatin1Char(' ')).toStdString();
    }
}

// ---- the home ----

TEST_F(TeamHomeFixture, TheHomeShowsTheStandingThenPagesItsThreeLists)
{
    StockTeamPKIndex *home = openHome();
    ASSERT_TRUE(home);
    ASSERT_TRUE(home->standing());
    const TeamPkStandin::Standing s = team->standingOf(userId);
    EXPECT_EQ(home->standing()->win, s.win);
    auto *win = static_cast<QLabel *>(ui::viewWithTag(home->headerView(), 102));
    ASSERT_TRUE(win);
    EXPECT_EQ(win->text(), QStringLiteral("胜:%1").arg(s.win));
    // The standing's level counts from 0 and the label from 1, so level 0 is shown as "LV.1".
    EXPECT_EQ(static_cast<QLabel *>(ui::viewWithTag(home->headerView(), 106))->text(), QStringLiteral("LV.%1").arg(s.level + 1));
    // My games: the newest first, then by the last room's creation time.
    EXPECT_EQ(standin().lastRequest(kMyGame).field("time"), StockTeamPKIndex::NewestCursor);
    ASSERT_EQ(home->tableData().size(), 10);
    // My games are paged by time and not by page number: the next request carries the creation
    // time of the last row. It has to be saved before the pull-up, because the new rows are
    // appended and the last row is then a different one.
    const QString last = home->tableData().last().createTime;
    home->refreshTableFooterDidTriggerRefresh(nullptr);
    ASSERT_TRUE(settled(home, kMyGame, 2));
    EXPECT_EQ(standin().lastRequest(kMyGame).field("time"), last);
    EXPECT_GT(home->tableData().size(), 10);
    EXPECT_TRUE(home->tabButton(1)->isChecked());
    // Games under way: page 1 by the key, a pull-down page 1, three pull-ups 2, 3, 4.
    home->allPlayingButtonClicked();
    ASSERT_TRUE(settled(home, kPlaceGame, 1));
    EXPECT_EQ(standin().lastRequest(kPlaceGame).field("page"), "1");
    EXPECT_EQ(home->tagFlag(), 2);
    for (const VsGameRoom &r : home->tableData())
        EXPECT_TRUE(r.flag == 0 || r.flag == 1);
    home->refreshTableHeaderDidTriggerRefresh(nullptr);
    ASSERT_TRUE(settled(home, kPlaceGame, 2));
    EXPECT_EQ(standin().lastRequest(kPlaceGame).field("page"), "1");
    for (int page = 2; page <= 4; ++page) {
        home->refreshTableFooterDidTriggerRefresh(nullptr);
        // The key press was request 1 and the pull-down request 2, so page 2 arrives with request
        // 3 and page 4 with request 5. The pull-down asked for page 1 again, so the page number is
        // one behind the count from here on.
        ASSERT_TRUE(settled(home, kPlaceGame, page + 1));
        EXPECT_EQ(standin().lastRequest(kPlaceGame).field("page"), QString::number(page));
    }
    // Followed games: none yet, and no hint on that tab.
    home->focusButtonClicked();
    ASSERT_TRUE(settled(home, kAttGame, 1));
    EXPECT_TRUE(home->tableData().isEmpty());
    EXPECT_TRUE(home->tabButton(3)->isChecked());
    EXPECT_TRUE(home->tabButton(1)->isEnabled());
    // The list is see-through where it has no rows: the hint must not show through it.
    EXPECT_FALSE(home->tipView()->isVisibleTo(home)) << "a player with games is told he has none";
    // An empty first page of my games shows the hint.
    standin().setReply(kMyGame, QVariantMap{{"success", true}, {"list", QVariantList{}}});
    home->myMatchButtonClicked();
    ASSERT_TRUE(settled(home, kMyGame, 3));
    EXPECT_TRUE(home->tableData().isEmpty());
    // Direct children are listed in stacking order with the lowest first, so a greater index means
    // that the hint lies above the list. Being visible would not be enough, as the list could
    // still cover it.
    const QWidgetList siblings = home->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
    EXPECT_GT(siblings.indexOf(home->tipView()), siblings.indexOf(home->refreshTableView()));
    EXPECT_TRUE(home->tipView()->isVisibleTo(home));
}

TEST_F(TeamHomeFixture, TheHomeShowsRoomsInTheFourStates)
{
    // One room of each state, the user in each of them.
    QVariantList list;
    // The flags are taken in the order of the state texts below, one room for each, so row i of
    // the home has to show states[i]. The break keeps a second room with the same flag from
    // shifting the rows.
    for (int flag : {0, 1, 2, -1}) {
        for (const TeamPkStandin::Room &r : team->roomsOf(userId)) {
            bool inside = false;
            for (const TeamPkStandin::Slot &s : r.places)
                inside = inside || s.userId == userId;
            if (r.flag == flag && inside) {
                list << team->roomObject(r, standin().httpPort());
                break;
            }
        }
    }
    ASSERT_EQ(list.size(), 4);
    standin().setReply(kMyGame, QVariantMap{{"success", true}, {"list", list}});
    StockTeamPKIndex *home = openHome();
    ASSERT_TRUE(home);
    ASSERT_EQ(home->tableData().size(), 4);
    const QStringList states{"比赛准备中", "比赛进行中", "比赛已结束", "人数不足,比赛过期"};
    qmxtest::screenshot(nav(), "teampk_home_states");
    for (int i = 0; i < 4; ++i) {
        // Rooms are the rows of section 1 on the home, while the team record has them in section
        // 0. The row is scrolled into view first, so that it is on screen when its cell is looked
        // up.
        home->tableView()->scrollToRowAtIndexPath(ui::IndexPath(1, i), ui::TableView::ScrollPosition::Top, false);
        StockTeamPKIndexCell *cell = home->cellOfRoom(home->tableData().at(i).roomId);
        ASSERT_TRUE(cell) << i;
        EXPECT_EQ(cell->stateText()->text(), states.at(i));
    }
    home->tableView()->scrollToRowAtIndexPath(ui::IndexPath(1, 2), ui::TableView::ScrollPosition::Top, false);
    qmxtest::screenshot(nav(), "teampk_home_states_ended");
}

TEST_F(TeamHomeFixture, RoomTapsAcceptingAndReminding)
{
    // A waiting room of the user's own where he has not named his stock, and one where his
    // teammate has not.
    const QList<TeamPkStandin::Room> rooms = team->roomsOf(userId);
    const TeamPkStandin::Room *mine = nullptr;
    const TeamPkStandin::Room *mates = nullptr;
    for (const TeamPkStandin::Room &r : rooms) {
        if (r.flag != 0)
            continue;
        for (int s = 0; s < 2; ++s) {
            // Only places 0 and 1 are searched, and 1 - s is the teammate of s. The first kind of
            // room has the user without a stock; the second has him with one and his teammate
            // without.
            if (r.places[s].userId == userId && r.places[s].fdm.isEmpty() && !mine)
                mine = &r;
            if (r.places[s].userId == userId && !r.places[s].fdm.isEmpty() && r.places[1 - s].fdm.isEmpty() && !mates)
                mates = &r;
        }
    }
    ASSERT_TRUE(mine && mates);
    // Seed the list with both (the reply order decides the rows).
    const quint16 port = standin().httpPort();
    standin().setReply(kMyGame, QVariantMap{{"success", true},
                                            {"list", QVariantList{team->roomObject(*mine, port), team->roomObject(*mates, port)}}});
    StockTeamPKIndex *home = openHome();
    ASSERT_TRUE(home);
    ASSERT_EQ(home->tableData().size(), 2);
    // Taps: not accepted yet, the teammate has not.
    home->openRoom(0);
    EXPECT_EQ(completion(home), qMakePair(QStringLiteral("你尚未应战"), QStringLiteral("请先应战")));
    home->openRoom(1);
    EXPECT_EQ(completion(home), qMakePair(QStringLiteral("好友尚未应战"), QStringLiteral("提醒ta应战吧")));
    // Remind three times: the key's title follows, the third turns it off.
    const QString mateRoom = QString::number(mates->id);
    const QStringList titles{"再次提醒Ta", "再次提醒Ta", "已提醒Ta"};
    for (int i = 0; i < 3; ++i) {
        StockTeamPKIndexCell *cell = home->cellOfRoom(mateRoom);
        ASSERT_TRUE(cell);
        home->remindButtonClicked(cell);
        ASSERT_TRUE(settled(home, kRemind, i + 1));
        EXPECT_EQ(completion(home).first, "提醒成功");
        // The cell is looked up again by room id after the answer, so the check reads the cell
        // that now shows the room. The key sits at the teammate's place, which is 1 when the user
        // holds place 0 and 0 otherwise.
        cell = home->cellOfRoom(mateRoom);
        const int place = mates->places[0].userId == userId ? 1 : 0;
        EXPECT_EQ(cell->place(place).action->text(), titles.at(i));
    }
    // The count is kept by the SQL manager under the room and the user, apart from the cell, and
    // has to agree with the three reminders sent.
    EXPECT_EQ(StockTeamPKSQLManager::selectRemindCount(mateRoom, userId), 3);
    // Accepting: no stock says so; with one the room's key turns and the server takes it.
    StockTeamPKIndexCell *cell = home->cellOfRoom(QString::number(mine->id));
    ASSERT_TRUE(cell);
    home->joinTeamPKButtonClicked(cell);
    EXPECT_TRUE(home->topView()->isShowing());
    EXPECT_FALSE(home->canDragBack());
    home->topView()->start();
    EXPECT_EQ(toastText(), "请选择股票");
    // Starting without a stock is stopped on the client: the toast appears and no request goes
    // out.
    EXPECT_EQ(standin().requestCount(kJoin), 0);
    const StockListingEntry &e = market->listing().first();
    home->topView()->keyboardSelectStock(stock(e.fdm, e.jc), 0);
    EXPECT_EQ(home->topView()->stockLabel()->text(), e.jc + " " + e.fdm);
    // A list reply in between moves the rows: the answer still belongs to the room tapped.
    standin().setReply(kMyGame, QVariantMap{{"success", true},
                                            {"list", QVariantList{team->roomObject(*mates, port), team->roomObject(*mine, port)}}});
    home->topView()->start();
    ASSERT_TRUE(settled(home, kJoin, 1));
    EXPECT_EQ(standin().lastRequest(kJoin).field("roomId"), QString::number(mine->id));
    EXPECT_EQ(completion(home).first, "应战成功");
    // A successful acceptance makes the home load my games again, which is request 2 of that list.
    // It gets the reply scripted above with the two rooms swapped, so the teammate's room has
    // moved from row 1 to row 0.
    ASSERT_TRUE(settled(home, kMyGame, 2));
    EXPECT_EQ(home->tableData().first().roomId, mateRoom);
    bool named = false;
    // The rooms are fetched again, because mine still points to the state before the acceptance.
    // The user may hold either place of team 1, so both are compared with the chosen code.
    for (const TeamPkStandin::Room &r : team->roomsOf(userId)) {
        if (r.id == mine->id)
            named = r.places[0].fdm == e.fdm || r.places[1].fdm == e.fdm;
    }
    EXPECT_TRUE(named);
    qmxtest::waitFor([&] { return !home->topView()->isShowing() && home->canDragBack(); }, 5000);
    EXPECT_TRUE(home->canDragBack());
    // A refused acceptance: the message, the tab keys back on.
    standin().setReply(kJoin, QVariantMap{{"success", false}, {"msg", "<b>比赛已经开始</b>"}});
    // The scripted list was built from the earlier state, in which the user had no stock, so the
    // same room can be accepted once more. Its cell is looked up by id because the room is no
    // longer in the first row.
    home->joinTeamPKButtonClicked(home->cellOfRoom(QString::number(mine->id)));
    home->topView()->keyboardSelectStock(stock(e.fdm, e.jc), 0);
    home->topView()->start();
    ASSERT_TRUE(settled(home, kJoin, 2));
    EXPECT_EQ(completion(home), qMakePair(QStringLiteral("应战失败"), QStringLiteral("<b>比赛已经开始</b>")));
    EXPECT_TRUE(home->tabButton(1)->isEnabled());
    qmxtest::screenshot(nav(), "teampk_home_rooms");
}

TEST_F(TeamHomeFixture, RemindingAFollowedRoomOfOthersSendsNothingAndTheRulesShow)
{
    StockTeamPKIndex *home = openHome();
    ASSERT_TRUE(home);
    // This cell stands alone and is not part of the home's table. None of its players is the user,
    // and although the player at place 1 has no stock, the click must send nothing and leave the
    // finished flag as it was.
    StockTeamPKIndexCell cell;
    cell.setRoom(teamRoom(0, slotOf("9001", "sh600000"), slotOf("9002"), slotOf("9003", "sh600036"), VsGameSlot()),
                 StockTeamPKIndexCell::List::Followed, userId);
    home->remindButtonClicked(&cell);
    EXPECT_EQ(standin().requestCount(kRemind), 0);
    EXPECT_TRUE(home->bReqFinished());
    // The rules: lines parted, shown on the placard, put away.
    home->rightButtonClicked();
    ASSERT_TRUE(qmxtest::waitFor([&] { return home->placardView()->isVisible(); }, kHung));
    EXPECT_EQ(home->placardTitle()->text(), "荐股2v2 比赛规则");
    // The two checks belong together: the rules must be split into lines, and the markup for a
    // line break must not be left in the text.
    EXPECT_TRUE(home->placardText()->text().contains('\n'));
    EXPECT_FALSE(home->placardText()->text().contains("<br/>"));
    qmxtest::waitForAnimations(home);
    qmxtest::screenshot(nav(), "teampk_home_rules");
    home->placardOKAction();
    ASSERT_TRUE(qmxtest::waitFor([&] { return !home->placardView()->isVisible(); }, 5000));
    // A placard without text says so.
    home->showPlacard(QString(), "x");
    EXPECT_EQ(home->placardTitle()->text(), "获取数据失败");
    EXPECT_EQ(home->placardText()->text(), "请点击返回重试");
}

TEST_F(TeamHomeFixture, BadRepliesFailuresAndTimeOutsLeaveTheTabsUsable)
{
    StockTeamPKIndex *home = openHome();
    ASSERT_TRUE(home);
    const auto rooms = home->tableData();
    // Two different failures: an answer that arrives in good order but reports no success, and an
    // HTTP error whose body is not a reply at all. Each has its own toast, and in both cases the
    // rows already shown stay.
    struct Case {
        QVariant reply;
        int status;
        QString toast;
    } const cases[] = {
        {QVariantMap{{"success", false}}, 200, "获取列表失败，请尝试刷新"},
        {QByteArray("<html>"), 500, "请求列表失败"},
    };
    int asked = standin().requestCount(kMyGame);
    for (const Case &c : cases) {
        // The bytes are unpacked so that the call receives a QByteArray and not a QVariant holding
        // one; the body has to be sent as it stands.
        if (c.reply.typeId() == QMetaType::QByteArray)
            standin().setReply(kMyGame, c.reply.toByteArray(), c.status);
        else
            standin().setReply(kMyGame, c.reply, c.status);
        home->myMatchButtonClicked();
        ASSERT_TRUE(settled(home, kMyGame, ++asked));
        EXPECT_EQ(toastText(), c.toast);
        EXPECT_EQ(home->tableData().size(), rooms.size());
        EXPECT_TRUE(home->tabButton(2)->isEnabled());
    }
    // A list of non-objects and slots with numbers as texts.
    QVariantMap room{{"roomId", "5"}, {"flag", "2"}, {"t1One", 11}, {"t1OneName", "<i>甲</i>"}, {"t1OneFdm", "sh600000"},
                     {"t1OneScore", "1.5"}, {"t2One", "12"}, {"t2OneFdm", "sh600036"}, {"t2OneScore", "1.5"}};
    standin().setReply(kMyGame, QVariantMap{{"success", "1"}, {"list", QVariantList{1, "x", room}}});
    home->myMatchButtonClicked();
    ASSERT_TRUE(settled(home, kMyGame, ++asked));
    ASSERT_EQ(home->tableData().size(), 1);
    StockTeamPKIndexCell *cell = home->cellOfRoom("5");
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->place(0).name->text(), "<i>甲</i>");
    // Plain text format makes the label show the tags of a name as characters. With automatic
    // detection they would be taken as formatting.
    EXPECT_EQ(cell->place(0).name->textFormat(), Qt::PlainText);
    EXPECT_FALSE(cell->logo(0)->isHidden());
    // A time-out: the tabs come back, no spinner left.
    HttpQueue::shared().setTimeout(300);
    // The reply is held for 120000 while the queue's time-out is 300, so the request ends by the
    // time-out and not by an answer.
    standin().setReply(kMyGame, QVariantMap{{"success", true}}, 200, 120000);
    home->myMatchButtonClicked();
    EXPECT_FALSE(home->tabButton(1)->isEnabled());
    // This wait looks at the flag alone, so it depends on the click having cleared it at once. The
    // tab key checked just before it shows that the request is under way.
    ASSERT_TRUE(qmxtest::waitFor([&] { return home->bReqFinished(); }, kHung));
    EXPECT_TRUE(home->tabButton(1)->isEnabled());
    EXPECT_EQ(toastText(), "请求列表失败");
}

// ---- starting a game ----

TEST_F(TeamHomeFixture, ARandomRoomIsEnteredAndTheHomeReloadsIt)
{
    StockTeamPKIndex *home = openHome();
    ASSERT_TRUE(home);
    // The count is saved because the home stays on the stack under the start screen. The reload
    // after the return is then recognised by a count above this one, however many lists were asked
    // for before.
    const int homeLists = standin().requestCount(kMyGame);
    auto *begin = push<StockTeamPKBegin>(QStringLiteral("StockTeamPKBegin"));
    ASSERT_TRUE(begin);
    ASSERT_TRUE(qmxtest::waitFor([&] { return standin().requestCount(kTeams) >= 1 && begin->bReqFinished(); }, kHung));
    EXPECT_EQ(standin().lastRequest(kTeams).field("page"), "1");
    EXPECT_FALSE(begin->tableData().isEmpty());
    qmxtest::screenshot(nav(), "teampk_begin");
    begin->ramdonButtonClicked();
    // An empty frId stands for a random room; choosing a team fills it with the teammate's id.
    EXPECT_TRUE(begin->frId().isEmpty());
    EXPECT_FALSE(begin->canDragBack());
    begin->topView()->start();
    EXPECT_EQ(toastText(), "请选择股票");
    const StockListingEntry &e = market->listing().first();
    begin->topView()->keyboardSelectStock(stock(e.fdm, e.jc), 0);
    // The time label is filled some time after the stock is chosen, so the test waits for it
    // before the screenshot. The wait for the animations then lets the mask reach its final alpha
    // before it is compared.
    ASSERT_TRUE(qmxtest::waitFor([&] { return !begin->topView()->timeLabel()->text().isEmpty(); }, kHung));
    qmxtest::waitForAnimations(begin);
    EXPECT_TRUE(begin->topView()->mask()->isVisible());
    EXPECT_NEAR(ui::alpha(begin->topView()->mask()), StockTeamPKSelectView::MaskAlpha, 0.01);
    qmxtest::screenshot(nav(), "teampk_begin_overlay");
    begin->topView()->start();
    ASSERT_TRUE(qmxtest::waitFor([&] { return standin().requestCount(kRand) == 1 && begin->bReqFinished(); }, kHung));
    EXPECT_EQ(standin().lastRequest(kRand).field("fdm"), e.fdm);
    EXPECT_EQ(completion(begin).first, "进入房间成功");
    EXPECT_FALSE(begin->leftButton()->isEnabled());
    // The start screen leaves the need for a refresh in the process-wide cache. The list request
    // the home sends once it is on top again is checked further down.
    EXPECT_TRUE(QMXCache::shareQMXCache().getValueFromModelDictionary(teampk::Dict, teampk::NeedRefreshKey).toBool());
    // Back by itself; the home reloads its tab and shows the room waiting.
    ASSERT_TRUE(qmxtest::waitFor([&] { return nav()->topViewController() == home; }, 10000));
    // The home is the top controller as soon as the pop begins. Finishing the transition completes
    // the change of screens before the test waits for the new list.
    nav()->finishTransition();
    ASSERT_TRUE(qmxtest::waitFor([&] { return standin().requestCount(kMyGame) > homeLists && home->bReqFinished(); }, kHung));
    ASSERT_FALSE(home->tableData().isEmpty());
    bool waiting = false;
    for (const VsGameRoom &r : home->tableData())
        waiting = waiting || (r.flag == 0 && (r.t1One.userId == userId || r.t2One.userId == userId || r.t2Two.userId == userId)
                              && (r.t1One.fdm == e.fdm || r.t2One.fdm == e.fdm || r.t2Two.fdm == e.fdm));
    EXPECT_TRUE(waiting);
}

TEST_F(TeamHomeFixture, ATeamRoomTakesTheOtherMemberAndARefusalKeepsTheOverlay)
{
    auto *begin = push<StockTeamPKBegin>(QStringLiteral("StockTeamPKBegin"));
    ASSERT_TRUE(begin);
    ASSERT_TRUE(qmxtest::waitFor([&] { return standin().requestCount(kTeams) >= 1 && begin->bReqFinished(); }, kHung));
    ASSERT_FALSE(begin->tableData().isEmpty());
    // A team whose second member is the user gives the first; the random key empties it again.
    int row = -1;
    for (int i = 0; i < begin->tableData().size(); ++i) {
        // The user has to be the second member here. If he were the first, a screen that always
        // sent userTwoId would pass; this way the teammate is the first member, and sending the
        // second would name the user himself.
        if (begin->tableData().at(i).userTwoId == userId)
            row = i;
    }
    ASSERT_GE(row, 0);
    const VsGameTeam t = begin->tableData().at(row);
    begin->chooseTeam(row);
    EXPECT_EQ(begin->frId(), t.userOneId);
    const StockListingEntry &e = market->listing().first();
    // Refused: the message and the overlay with the stock.
    standin().setReply(kFrRoom, QVariantMap{{"success", false}, {"msg", "队友正在比赛中"}});
    begin->topView()->keyboardSelectStock(stock(e.fdm, e.jc), 0);
    begin->topView()->start();
    ASSERT_TRUE(qmxtest::waitFor([&] { return standin().requestCount(kFrRoom) == 1 && begin->bReqFinished(); }, kHung));
    EXPECT_EQ(standin().lastRequest(kFrRoom).field("frId"), t.userOneId);
    EXPECT_EQ(completion(begin), qMakePair(QStringLiteral("进入房间失败"), QStringLiteral("队友正在比赛中")));
    EXPECT_TRUE(begin->topView()->isShowing());
    EXPECT_EQ(begin->topView()->fdm(), e.fdm);
    standin().clearReply(kFrRoom);
    begin->topView()->start();
    ASSERT_TRUE(qmxtest::waitFor([&] { return standin().requestCount(kFrRoom) == 2 && begin->bReqFinished(); }, kHung));
    EXPECT_EQ(completion(begin).first, "进入房间成功");
    // The random key after that sends no teammate.
    begin->ramdonButtonClicked();
    EXPECT_TRUE(begin->frId().isEmpty());
    // No WeChat: nothing shared. With it: the invitation to a chat.
    bool canWeChat = false;
    QStringList shared;
    StockTeamPKCommentVC::ShareRoad road;
    // The variable is captured by reference, so changing it below changes the answer of the road
    // already set, and the same click can be tried with and without the app.
    road.canWeChat = [&] { return canWeChat; };
    road.weChat = [&](QMXBaseViewController *, bool session, const QString &title, const QString &app, const QString &text) {
        shared << (session ? "session" : "timeline") << title << app << text;
    };
    StockTeamPKCommentVC::setShareRoad(road);
    begin->weixinButtonClicked();
    EXPECT_TRUE(shared.isEmpty());
    canWeChat = true;
    begin->weixinButtonClicked();
    EXPECT_EQ(shared, (QStringList{"session", StockTeamPKBegin::ShareTitle, "StockPKIndexViewController", StockTeamPKBegin::ShareText}));
}

TEST_F(TeamHomeFixture, AnEmptyFirstPageOfTeamsShowsNoRows)
{
    // The reply is set before the push, because the screen asks for its first page on opening.
    standin().setReply(kTeams, QVariantMap{{"success", true}, {"list", QVariantList{}}});
    auto *begin = push<StockTeamPKBegin>(QStringLiteral("StockTeamPKBegin"));
    ASSERT_TRUE(begin);
    ASSERT_TRUE(qmxtest::waitFor([&] { return standin().requestCount(kTeams) >= 1 && begin->bReqFinished(); }, kHung));
    EXPECT_TRUE(begin->tableData().isEmpty());
    EXPECT_EQ(begin->tableView()->numberOfRowsInSection(1), 0);
    EXPECT_FALSE(begin->refreshTableView()->bRDLoading);
}

// ---- forming a team ----

TEST_F(TeamHomeFixture, ATeamFormedWithAFriendAppearsOnTheStartScreen)
{
    auto *begin = push<StockTeamPKBegin>(QStringLiteral("StockTeamPKBegin"));
    ASSERT_TRUE(begin);
    ASSERT_TRUE(qmxtest::waitFor([&] { return standin().requestCount(kTeams) >= 1 && begin->bReqFinished(); }, kHung));
    auto *friends = push<StockTeamPKFriendsVC>(QStringLiteral("StockTeamPKFriendsVC"));
    ASSERT_TRUE(friends);
    ASSERT_TRUE(qmxtest::waitFor([&] { return standin().requestCount(kFriends) == 1 && !friends->isProgressLoging(); }, kHung));
    ASSERT_FALSE(friends->friendsData().isEmpty());
    EXPECT_TRUE(friends->tipLabel()->isHidden());
    EXPECT_FALSE(friends->sectionIndexTitles(nullptr).isEmpty());
    // A friend he has no team with yet.
    const auto hasTeam = [&](const QString &id) {
        for (const TeamPkStandin::Team &t : team->teamsOf(userId)) {
            if ((t.one == id && t.two == userId) || (t.two == id && t.one == userId))
                return true;
        }
        return false;
    };
    // Section -1 means that nothing has been found yet. Both loops test it in their conditions, so
    // the search ends at the first friend without a team; the assertion below stops the test if
    // there is none.
    ui::IndexPath first(-1, 0);
    for (int s = 0; s < StockTeamPKFriendsVC::SectionCount && first.section < 0; ++s) {
        const QList<VsGameUser> &section = friends->tableData()[size_t(s)];
        for (int r = 0; r < section.size() && first.section < 0; ++r) {
            if (!hasTeam(section.at(r).userId))
                first = ui::IndexPath(s, r);
        }
    }
    ASSERT_GE(first.section, 0);
    const VsGameUser chosen = friends->tableData()[size_t(first.section)].at(first.row);
    friends->chooseFriend(first);
    ASSERT_TRUE(friends->createInputView());
    EXPECT_EQ(friends->createInputView()->titleLabel()->text(), QStringLiteral("你将与 %1 共同作战").arg(chosen.name));
    EXPECT_FALSE(friends->canDragBack());
    // It grows in two steps to its full size.
    ASSERT_TRUE(qmxtest::waitFor([&] { return friends->createInputView()->panel()->height() == StockTeamPKInputView::PanelHeight; }, 5000));
    friends->createInputView()->contentField()->setText("金牛");
    qmxtest::screenshot(nav(), "teampk_friends_panel");
    // A refusal without a message: "数据错误", the panel stays; cancelling stays on the screen.
    standin().setReply(kCreate, QVariantMap{{"success", false}});
    // The blanks are there so that the request can show the trimming: the field holds them, and
    // teamName must arrive without them.
    friends->createInputView()->contentField()->setText("  金牛  ");
    friends->createInputView()->confirm();
    ASSERT_TRUE(qmxtest::waitFor([&] { return standin().requestCount(kCreate) == 1 && !friends->isProgressLoging(); }, kHung));
    EXPECT_EQ(standin().lastRequest(kCreate).field("teamName"), "金牛");
    EXPECT_EQ(standin().lastRequest(kCreate).field("userOneId"), userId);
    EXPECT_EQ(standin().lastRequest(kCreate).field("userTwoId"), chosen.userId);
    EXPECT_EQ(toastText(), "数据错误");
    EXPECT_TRUE(friends->createInputView()->isVisible());
    friends->cancelButtonPressed();
    ASSERT_TRUE(qmxtest::waitFor([&] { return !friends->createInputView()->isVisible(); }, 5000));
    EXPECT_EQ(nav()->topViewController(), friends);
    // Formed: closed, back on the start screen, which lists the new team.
    standin().clearReply(kCreate);
    // The friends list was not reloaded after the cancel, so the same index path still leads to
    // the same friend. The refusal was scripted, so no team was formed with him and he can be
    // chosen again.
    friends->chooseFriend(first);
    const QString name = QStringLiteral("金牛%1").arg(QChar(u'队'));
    friends->createInputView()->contentField()->setText(name);
    friends->createInputView()->confirm();
    ASSERT_TRUE(qmxtest::waitFor([&] { return standin().requestCount(kCreate) == 2; }, kHung));
    ASSERT_TRUE(qmxtest::waitFor([&] { return nav()->topViewController() == begin; }, 10000));
    nav()->finishTransition();
    ASSERT_TRUE(qmxtest::waitFor([&] { return standin().requestCount(kTeams) >= 2 && begin->bReqFinished(); }, kHung));
    ASSERT_FALSE(begin->tableData().isEmpty());
    // The new team is looked for in the first row, as the list has the newest first. The start
    // screen has asked for its teams a second time after coming back, which is the request awaited
    // above.
    EXPECT_EQ(begin->tableData().first().teamName, name);
}

// ---- a team's record ----

TEST_F(TeamHomeFixture, ATeamsRecordPagesItsGamesAndExplainsTheRoomsItCannotOpen)
{
    const QString kTeamGame = QStringLiteral("getTeamGame");
    // The user's team with the most rooms.
    const TeamPkStandin::Team t = team->teamsOf(userId).first();
    // The ids and the name reach the screen through the shared cache and not as arguments, so they
    // must be stored before the push.
    const auto open = [&](const QString &uid1, const QString &uid2) {
        QMXCache &cache = QMXCache::shareQMXCache();
        cache.putValueToParamDictionary(teampk::Dict, uid1, "uid1");
        cache.putValueToParamDictionary(teampk::Dict, uid2, "uid2");
        cache.putValueToParamDictionary(teampk::Dict, t.name, "teamName");
        return push<StockTeamPKTeamRecordVC>(QStringLiteral("StockTeamPKTeamRecordVC"));
    };
    // Without the second id nothing is asked.
    StockTeamPKTeamRecordVC *none = open(t.one, QString());
    ASSERT_TRUE(none);
    // That no request is sent cannot be awaited as a condition, so the test gives the screen a
    // short time in which a request would have arrived and then checks that the count is still 0.
    qmxtest::wait(100);
    EXPECT_EQ(standin().requestCount(kTeamGame), 0);
    EXPECT_TRUE(none->tipLabel()->isHidden());
    nav()->popViewController(false);
    nav()->finishTransition();
    StockTeamPKTeamRecordVC *record = open(t.one, t.two);
    ASSERT_TRUE(record);
    ASSERT_TRUE(qmxtest::waitFor([&] { return standin().requestCount(kTeamGame) == 1 && record->bReqFinished(); }, kHung));
    EXPECT_EQ(record->titleLabel()->text(), t.name + " 的比赛概况");
    EXPECT_FALSE(QMXCache::shareQMXCache().getValueFromModelDictionary(teampk::Dict, "uid1").isValid());
    const StandinRequest asked = standin().lastRequest(kTeamGame);
    EXPECT_EQ(asked.field("uid1"), t.one);
    EXPECT_EQ(asked.field("uid2"), t.two);
    EXPECT_EQ(asked.field("page"), "1");
    ASSERT_FALSE(record->tableData().isEmpty());
    for (const VsGameRoom &r : record->tableData()) {
        // The pair may sit on either side and in either order, so the four ids are searched for
        // both members.
        const QStringList members{r.t1One.userId, r.t1Two.userId, r.t2One.userId, r.t2Two.userId};
        EXPECT_TRUE(members.contains(t.one) && members.contains(t.two));
    }
    // No action keys on this screen.
    auto *cell = qobject_cast<StockTeamPKIndexCell *>(record->tableView()->cellForRowAtIndexPath(ui::IndexPath(0, 0)));
    ASSERT_TRUE(cell);
    EXPECT_FALSE(cell->place(0).action->isVisible());
    EXPECT_FALSE(cell->place(1).action->isVisible());
    qmxtest::screenshot(nav(), "teampk_team_record");
    // Pull-ups ask 2, 3, 4; one stopped by the gate still moves the counter.
    const quint16 port = standin().httpPort();
    const TeamPkStandin::Room any = team->roomsOf(userId).first();
    // The same room is sent for each further page. The pages are thus never empty and the paging
    // can go on however many games the team really has.
    standin().setReply(kTeamGame, QVariantMap{{"success", true}, {"list", QVariantList{team->roomObject(any, port)}}});
    for (int page = 2; page <= 4; ++page) {
        record->refreshTableFooterDidTriggerRefresh(nullptr);
        ASSERT_TRUE(qmxtest::waitFor([&] { return standin().requestCount(kTeamGame) == page && record->bReqFinished(); }, kHung));
        EXPECT_EQ(standin().lastRequest(kTeamGame).field("page"), QString::number(page));
    }
    standin().setReply(kTeamGame, QVariantMap{{"success", true}, {"list", QVariantList{}}}, 200, 800);
    // The reply is delayed, so the second pull-up comes while the first is still under way and is
    // stopped. Both move the counter, from 4 to 6, but only the first sends a request: the fifth,
    // for page 5. Its empty answer leaves the earlier rows in place.
    record->refreshTableFooterDidTriggerRefresh(nullptr);
    record->refreshTableFooterDidTriggerRefresh(nullptr);
    EXPECT_EQ(record->refreshTableView()->pageCount(), 6);
    ASSERT_TRUE(qmxtest::waitFor([&] { return record->bReqFinished(); }, kHung));
    EXPECT_EQ(standin().requestCount(kTeamGame), 5);
    EXPECT_EQ(standin().lastRequest(kTeamGame).field("page"), "5");
    EXPECT_FALSE(record->tableData().isEmpty());
    // The taps: the user without a stock, a team-1 partner without one, a room of id "0".
    struct Case {
        VsGameRoom room;
        QString title;
    } const cases[] = {
        {teamRoom(0, slotOf("9001", "sh600000"), slotOf(userId), slotOf("9003", "sh600036"), VsGameSlot()), "你尚未应战"},
        {teamRoom(0, slotOf(userId, "sh600000"), slotOf("9002"), slotOf("9003"), VsGameSlot()), "好友尚未应战"},
    };
    for (const Case &c : cases) {
        // Turns the room into the form of a server reply: the prefix alone is the key of the user
        // id, and the prefix with "Fdm" that of the stock code. A vacant place is sent as "0", so
        // the screen must read that id as no player.
        QVariantMap o{{"roomId", "88"}, {"flag", 0}};
        const VsGameSlot *places[] = {&c.room.t1One, &c.room.t1Two, &c.room.t2One, &c.room.t2Two};
        const char *prefixes[] = {"t1One", "t1Two", "t2One", "t2Two"};
        for (int i = 0; i < 4; ++i) {
            o.insert(prefixes[i], places[i]->userId.isEmpty() ? QStringLiteral("0") : places[i]->userId);
            o.insert(QString::fromLatin1(prefixes[i]) + "Fdm", places[i]->fdm);
        }
        standin().setReply(kTeamGame, QVariantMap{{"success", true}, {"list", QVariantList{o}}});
        const int before = standin().requestCount(kTeamGame);
        record->refreshTableHeaderDidTriggerRefresh(nullptr);
        ASSERT_TRUE(qmxtest::waitFor([&] { return standin().requestCount(kTeamGame) > before && record->bReqFinished(); }, kHung));
        ASSERT_EQ(record->tableData().size(), 1);
        record->didSelectRowAtIndexPath(record->tableView(), ui::IndexPath(0, 0));
        EXPECT_EQ(completion(record).first, c.title);
    }
    QVariantMap zero = team->roomObject(any, port);
    zero.insert("roomId", "0");
    standin().setReply(kTeamGame, QVariantMap{{"success", true}, {"list", QVariantList{zero}}});
    int before = standin().requestCount(kTeamGame);
    record->refreshTableHeaderDidTriggerRefresh(nullptr);
    ASSERT_TRUE(qmxtest::waitFor([&] { return standin().requestCount(kTeamGame) > before && record->bReqFinished(); }, kHung));
    record->didSelectRowAtIndexPath(record->tableView(), ui::IndexPath(0, 0));
    // If the tap had opened another screen, finishing the transition would have brought it to the
    // top. The check that follows would then see it instead of passing while a push was still
    // running.
    nav()->finishTransition();
    EXPECT_EQ(nav()->topViewController(), record);
    // An empty record shows the tip instead of the list; a failure keeps the rows.
    standin().setReply(kTeamGame, QByteArray("<html>"), 500);
    before = standin().requestCount(kTeamGame);
    record->refreshTableHeaderDidTriggerRefresh(nullptr);
    ASSERT_TRUE(qmxtest::waitFor([&] { return standin().requestCount(kTeamGame) > before && record->bReqFinished(); }, kHung));
    EXPECT_EQ(record->tableData().size(), 1);
    // An empty first page clears the rows and brings up the tip, unlike the empty later page
    // above, which left them. The failed request just before it also kept its row, so only a
    // successful answer can empty the list.
    standin().setReply(kTeamGame, QVariantMap{{"success", true}, {"list", QVariantList{}}});
    before = standin().requestCount(kTeamGame);
    record->refreshTableHeaderDidTriggerRefresh(nullptr);
    ASSERT_TRUE(qmxtest::waitFor([&] { return standin().requestCount(kTeamGame) > before && record->bReqFinished(); }, kHung));
    EXPECT_TRUE(record->tableData().isEmpty());
    EXPECT_FALSE(record->tipLabel()->isHidden());
    EXPECT_TRUE(record->refreshTableView()->isHidden());
}

// ---- the player's own page ----

TEST(TeamPkMyPage, RankTexts)
{
    // Ranks start at 1. Zero and negative numbers both mean that the player is not ranked.
    struct Case {
        qint64 rank;
        QString text;
    } const cases[] = {{0, "未上榜"}, {-1, "未上榜"}, {3, "第3名"}, {120, "第120名"}};
    for (const Case &c : cases)
        EXPECT_EQ(StockTeamPKMyPage::rankText(c.rank), c.text);
}

TEST_F(TeamHomeFixture, MyPageRenamesATeamByItsIdAndOpensItsRecord)
{
    const QString kHome = QStringLiteral("getUserHome");
    const QString kUpdate = QStringLiteral("updateTeam");
    auto *page = push<StockTeamPKMyPage>(QStringLiteral("StockTeamPKMyPage"));
    ASSERT_TRUE(page);
    ASSERT_TRUE(qmxtest::waitFor([&] { return standin().requestCount(kHome) == 1 && page->bReqFinished(); }, kHung));
    EXPECT_EQ(standin().lastRequest(kHome).field("page"), "1");
    const TeamPkStandin::Standing s = team->standingOf(userId);
    EXPECT_EQ(page->rank(), s.rank);
    EXPECT_EQ(static_cast<QLabel *>(ui::viewWithTag(page->headerView(), 105))->text(), StockTeamPKMyPage::rankText(s.rank));
    EXPECT_EQ(static_cast<QLabel *>(ui::viewWithTag(page->headerView(), 101))->text(), QStringLiteral("胜:%1").arg(s.win));
    // At least two teams are needed, because reversing a list of one further down would not move
    // the row being renamed.
    ASSERT_GE(page->tableData().size(), 2);
    qmxtest::screenshot(nav(), "teampk_mypage");
    // A reply without "rank" keeps the label.
    standin().setReply(kHome, QVariantMap{{"success", true}, {"list", QVariantList{}}});
    page->refreshTableFooterDidTriggerRefresh(nullptr);
    ASSERT_TRUE(qmxtest::waitFor([&] { return standin().requestCount(kHome) == 2 && page->bReqFinished(); }, kHung));
    EXPECT_EQ(standin().lastRequest(kHome).field("page"), "2");
    EXPECT_EQ(page->rank(), s.rank);
    standin().clearReply(kHome);
    // Rename the first team; its panel names the partner.
    auto *cell = qobject_cast<StockTeamPKTeamCell *>(page->tableView()->cellForRowAtIndexPath(ui::IndexPath(1, 0)));
    ASSERT_TRUE(cell);
    EXPECT_TRUE(cell->editButton()->isVisible());
    // A copy, so that the id and the old name stay available after the rows have been reordered
    // and the name changed.
    const VsGameTeam first = cell->team();
    const QString partner = first.userOneId == userId ? first.nameTwo : first.nameOne;
    page->editButtonClicked(cell);
    ASSERT_TRUE(page->createInputView());
    EXPECT_EQ(page->createInputView()->titleLabel()->text(), QStringLiteral("你与 %1 的队伍").arg(partner));
    EXPECT_EQ(page->createInputView()->contentField()->text(), first.teamName);
    EXPECT_FALSE(page->canDragBack());
    ASSERT_TRUE(qmxtest::waitFor([&] { return page->createInputView()->panel()->height() == StockTeamPKInputView::PanelHeight; }, 5000));
    page->createInputView()->contentField()->setText("常胜军");
    qmxtest::screenshot(nav(), "teampk_mypage_rename");
    // Refused: the message, the panel kept.
    standin().setReply(kUpdate, QVariantMap{{"success", false}, {"msg", "<b>名称不可用</b>"}});
    page->createInputView()->confirm();
    ASSERT_TRUE(qmxtest::waitFor([&] { return standin().requestCount(kUpdate) == 1 && page->bReqFinished(); }, kHung));
    EXPECT_EQ(completion(page), qMakePair(QStringLiteral("修改失败"), QStringLiteral("<b>名称不可用</b>")));
    EXPECT_TRUE(page->createInputView()->isVisible());
    standin().clearReply(kUpdate);
    // Accepted while a pull reordered the rows: the team sent for is renamed, no other.
    QVariantList reversed;
    for (auto it = page->tableData().crbegin(); it != page->tableData().crend(); ++it) {
        for (const TeamPkStandin::Team &t : team->teamsOf(userId)) {
            if (QString::number(t.id) == it->teamId)
                reversed << team->teamObject(t, standin().httpPort());
        }
    }
    standin().setReply(kHome, QVariantMap{{"success", true}, {"list", reversed}});
    page->refreshTableHeaderDidTriggerRefresh(nullptr);
    ASSERT_TRUE(qmxtest::waitFor([&] { return standin().requestCount(kHome) == 3 && page->bReqFinished(); }, kHung));
    // The panel stayed open through the refusal and the pull, and still holds the new name. The
    // renamed team has meanwhile moved from the first row to the last, so a rename by row position
    // would hit another team.
    page->createInputView()->confirm();
    ASSERT_TRUE(qmxtest::waitFor([&] { return standin().requestCount(kUpdate) == 2 && page->bReqFinished(); }, kHung));
    EXPECT_EQ(standin().lastRequest(kUpdate).field("teamId"), first.teamId);
    EXPECT_EQ(completion(page).first, "修改成功");
    for (const VsGameTeam &t : page->tableData())
        EXPECT_EQ(t.teamName == "常胜军", t.teamId == first.teamId) << t.teamName.toStdString();
    ASSERT_TRUE(qmxtest::waitFor([&] { return !page->createInputView()->isVisible() && page->canDragBack(); }, 5000));
    // A team row opens its record with both ids; one without its second member does not.
    page->openTeam(0);
    nav()->finishTransition();
    auto *record = qobject_cast<StockTeamPKTeamRecordVC *>(nav()->topViewController());
    ASSERT_TRUE(record);
    EXPECT_EQ(record->uid1(), page->tableData().first().userOneId);
    nav()->popViewController(false);
    nav()->finishTransition();
    QVariantMap half = reversed.first().toMap();
    // An empty second id makes this team incomplete. The same reply sends the rank as the text
    // "-1", which must be read as a number and shown as not ranked.
    half.insert("userTwoId", "");
    standin().setReply(kHome, QVariantMap{{"success", true}, {"list", QVariantList{half}}, {"rank", "-1"}});
    page->refreshTableHeaderDidTriggerRefresh(nullptr);
    ASSERT_TRUE(qmxtest::waitFor([&] { return standin().requestCount(kHome) == 4 && page->bReqFinished(); }, kHung));
    EXPECT_EQ(static_cast<QLabel *>(ui::viewWithTag(page->headerView(), 105))->text(), "未上榜");
    page->openTeam(0);
    nav()->finishTransition();
    EXPECT_EQ(nav()->topViewController(), page);
}

// A list screen freed while its list holds rows lets go of the list without asking the screen's
// data source again (it used to reach a half-destroyed screen).
TEST(TeamPkListScreens, AFilledHomeIsFreedCleanly)
{
    // The screen is created without a navigation stack or a server, and the test owns it: it is
    // deleted by hand at the end while it is still shown.
    auto *home = new StockTeamPKIndex;
    home->resize(320, 568);
    home->loadViewIfNeeded();
    home->setAttribute(Qt::WA_DontShowOnScreen);
    home->show();
    QVariantMap o{{"roomId", "7"}, {"flag", 2}, {"t1One", "1"}, {"t1OneFdm", "sh600000"}, {"t2One", "3"}, {"t2OneFdm", "sh600036"}};
    // The reply is handed to the screen directly, as if a request had just been answered.
    home->listFinished(QVariantMap{{"success", true}, {"list", QVariantList{o}}});
    EXPECT_EQ(home->tableView()->numberOfRowsInSection(1), 1);
    // Nothing is checked after this line: the test passes when the destructor returns. The row
    // count before it makes sure that the list really holds a row at that moment.
    delete home;
}
