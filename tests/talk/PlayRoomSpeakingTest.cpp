// What the user says and sends in the issue room, against the recording request fake: the comment
// sheet for the host and a listener, the reply title, the record button for each role and before
// the first reply, each upload route with its fields in order, the floor and comment replies, the
// delete (found by its comment id), the pictures button, and sharing: the menu, the share data
// fetched once, the WeChat texts, the share card, the Weibo callbacks and WeChat's answers.
#include "PlayRoomSupport.h"

#include "share/ShareToWeiboOrWeixin.h"
#include "talk/StockTalkInfoTableView.h"
#include "talk/StockTalkInfoTableViewCell.h"
#include "talk/StockTalkPictureIndex.h"
#include "platform/View.h"
#include "support/DrawnText.h"
#include "core/QMXAppDelegate.h"
#include "platform/ActionSheet.h"
#include "platform/NotificationCenter.h"
#include "platform/SocialApps.h"
#include "toolkit/QMXDropdownMenu.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>

using namespace talktest;
using Req = StockTalkRoomRequests;

namespace {

// Fixture for the issue room with requests that wait in `req` until the test answers them. A test
// opens the room, calls the delegate methods that the table, the sheet, the panel or the menu
// would call, and then reads the waiting requests, the toast and the room's state. Comments start
// at table row 3, so comment i sits at row 3 + i. Tests that run through a table of cases delete
// the room and clear `req->sent` at the end of a round, because the fixture outlives the room.
class RoomSpeaking : public PlayRoomFixture {
protected:
    void SetUp() override
    {
        PlayRoomFixture::SetUp();
        // An ASSERT that fails in the base SetUp returns from that function alone, so this check
        // is what keeps the setup from going on with a half-built fixture.
        ASSERT_FALSE(HasFatalFailure());
        // The pictures button opens its screen by registered name, so the class has to be in the
        // registry before a test presses it.
        ui::ScreenRegistry::instance().add<StockTalkPictureIndex>(StockTalkPlayVC::PicturesScreen);
    }
    void TearDown() override
    {
        // The registry is one shared instance. The entry is taken out before the base is torn
        // down, or it would stay there for the tests that follow.
        ui::ScreenRegistry::instance().remove(StockTalkPlayVC::PicturesScreen);
        PlayRoomFixture::TearDown();
    }

    // A role is nothing but where the user's id stands in the floor reply: as the host id, as the
    // second entry of the comma-separated guest list ("30002,<me>"), or in neither for a listener.
    enum class Role { Listener, Guest, Host };
    // Opens the room and answers its first floor reply with the user in `role`, the first comment
    // page with `comments` comments.
    void openAs(Role role, int comments = 3, const QString &music = QStringLiteral("bgmusic_rhythm"))
    {
        open();
        const QString host = role == Role::Host ? me() : QStringLiteral("30001");
        const QString guests = role == Role::Guest ? QStringLiteral("30002,%1").arg(me()) : QStringLiteral("30002");
        // The list holds the floors that are sent and the number after it the issue's total, which
        // ends up as the select view's max count: the floor reply test answers with 4 here and
        // reads 4 there.
        answerOpening({1, 2, 3}, 3, host, guests, music);
        ASSERT_TRUE(req->answer(Req::GetComment, comments_(0, comments)));
        // Drops what the opening itself asked for, so that a later count such as `sent.size() ==
        // 1` sees just what the test's own action sent.
        req->sent.clear();
    }
    // Comment i as the server sends it. comment_(1) has id 801, user 40002, the name 听众2 and voice
    // content, since odd numbers are voices and even ones texts. The minute is 59 - i, so a higher
    // i is an older comment and a list counted upwards runs from newest to oldest; i must stay
    // within 0 to 59 for the time to be valid.
    static QVariantMap comment_(int i, const QString &name = QString())
    {
        return {{"commentId", QString::number(800 + i)},
                {"content", i % 2 ? QStringLiteral("[qmx_voice]=k%1.mp3").arg(i) : QStringLiteral("[qmx_text]=好%1").arg(i)},
                {"second", 4},
                {"issueId", RoomIssue},
                {"updateTime", QStringLiteral("2026-12-10 10:%1:00").arg(59 - i, 2, 10, QLatin1Char('0'))},
                {"userId", QString::number(40001 + i)},
                {"userName", name.isEmpty() ? QStringLiteral("听众%1").arg(i + 1) : name}};
    }
    // One comment page with the ids 800 + from onwards. `success` and `commentList` are inserted
    // after the caller's extras and replace entries of the same name.
    static QVariantMap comments_(int from, int count, QVariantMap extra = {})
    {
        QVariantList list;
        for (int i = from; i < from + count; ++i)
            list << comment_(i);
        extra.insert(QStringLiteral("success"), true);
        extra.insert(QStringLiteral("commentList"), list);
        return extra;
    }
    // Calls the table's delegate method directly, so the row need not be scrolled into view. Rows
    // 0 to 2 are the room's own rows and choose no comment.
    void tapRow(int row)
    {
        room->didSelectRowAtIndexPath(room->myTableView()->tableView(), ui::IndexPath{0, row});
    }
    // Keeps the order of the room's list, so comparing the result checks the order as well as the
    // ids.
    QStringList commentIds() const
    {
        QStringList out;
        for (const StockTalkPlayItemPtr &c : room->commentList())
            out << c->commentId;
        return out;
    }
    // Titles by button index, with cancel among them. A room without a sheet gives an empty list
    // instead of a null access.
    QStringList sheetButtons() const
    {
        QStringList out;
        ui::ActionSheet *sheet = room->commentSheet();
        for (int i = 0; sheet && i < sheet->numberOfButtons(); ++i)
            out << sheet->buttonTitleAtIndex(i);
        return out;
    }
    // The room has no panel until one is first opened, and a closed panel can stay behind hidden,
    // so both the pointer and the visibility count.
    bool panelShown() const { return room->recordVC() && room->recordVC()->isVisible(); }
};

// ---- comment actions ------------------------------------------------------------------------------

TEST_F(RoomSpeaking, TheSheetOffersDeleteToTheHostOnly)
{
    const struct {
        const char *name;
        Role role;
        // The position in this list is the index that commentSheetClicked takes. Reply is 0 for
        // everyone, but 1 means cancel for a listener or a guest and delete for the host, whose
        // cancel is 2.
        QStringList buttons;
    } cases[] = {
        {"a listener", Role::Listener, {"回复", "取消"}},
        {"a guest", Role::Guest, {"回复", "取消"}},
        {"the host", Role::Host, {"回复", "删除", "取消"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        openAs(c.role);
        for (int row : {0, 1, 2})
            tapRow(row);
        EXPECT_EQ(room->commentSheet(), nullptr) << "the first three rows are not comments";
        EXPECT_EQ(room->curSelCommentIndex(), -1);
        // Row 4 less the three rows above the comments is comment 1, hence the title 听众2 and the
        // index 1 checked below.
        tapRow(4);
        ASSERT_TRUE(room->commentSheet());
        EXPECT_EQ(room->commentSheet()->title(), QStringLiteral("听众2"));
        EXPECT_EQ(sheetButtons(), c.buttons);
        EXPECT_EQ(room->curSelCommentIndex(), 1);
        // Cancel forgets the comment.
        room->commentSheet()->dismissWithClickedButtonIndex(room->commentSheet()->cancelButtonIndex(), false);
        // The delegate call is made by hand after the dismissal. The last button is cancel: index
        // 1 in the sheet of two, index 2 in the host's sheet of three.
        room->commentSheetClicked(int(c.buttons.size()) - 1);
        EXPECT_EQ(room->curSelCommentIndex(), -1);
        EXPECT_TRUE(req->sent.isEmpty());
        delete room.data();
        req->sent.clear();
    }
}

TEST_F(RoomSpeaking, AReplyOpensThePanelTitledWithTheCommenterBeforeAnyReplyMark)
{
    // The title is 回复@ plus the part of the name before its first reply mark. 甲回复@乙回复@丙 is cut at
    // the first mark and gives 甲; a name that starts with the mark leaves nothing, so the title is
    // the bare 回复@. Tags and emoji in a name stay in the label's text as they are.
    const std::pair<QString, QString> cases[] = {
        {QStringLiteral("听众1"), QStringLiteral("回复@听众1")},
        {QStringLiteral("老周回复@短线阿杰"), QStringLiteral("回复@老周")},
        {QStringLiteral("甲回复@乙回复@丙"), QStringLiteral("回复@甲")},
        {QStringLiteral("回复@乙"), QStringLiteral("回复@")},
        {QStringLiteral("<b>粗</b>😀"), QStringLiteral("回复@<b>粗</b>😀")},
    };
    for (const auto &[name, title] : cases) {
        SCOPED_TRACE(name.toStdString());
        // Opened by hand instead of through openAs, because the comment page has to carry the name
        // under test.
        open();
        answerOpening({1}, 1);
        QVariantMap page{{"success", true}, {"commentList", QVariantList{comment_(0, name)}}};
        ASSERT_TRUE(req->answer(Req::GetComment, page));
        tapRow(3);
        // Index 0 is the reply button whatever the role.
        room->commentSheetClicked(0);
        ASSERT_TRUE(panelShown());
        EXPECT_EQ(room->recordVC()->isCommentLabel()->text(), title);
        // -1 stands for no background music: a reply to a comment is recorded without any.
        EXPECT_EQ(room->recordVC()->curBGMusic(), -1);
        EXPECT_FALSE(room->recordVC()->isCreate());
        EXPECT_EQ(room->curSelCommentIndex(), 0) << "the recording becomes a reply to it";
        delete room.data();
        req->sent.clear();
    }
}

TEST_F(RoomSpeaking, TheHostDeletesTheCommentItWasShownEvenAfterAReload)
{
    openAs(Role::Host, 4);
    // The room must note the comment's id now: row 5 is index 2, and by the time the server
    // answers that index belongs to another comment.
    tapRow(5); // comment 802
    room->commentSheetClicked(1);
    ASSERT_EQ(req->of(Req::DelComment).size(), 1);
    EXPECT_EQ(RecordingRoomRequests::texts(req->of(Req::DelComment).first()), (QStringList{"802", me(), me()}));
    // A reload puts another comment at that row before the answer.
    room->refreshTableHeaderDidTriggerRefresh(room->myTableView()->headerView());
    // With 809 put in front, index 2 is now comment 801. Removing by the old index would take 801
    // out; removing by id takes 802 and leaves 809, 800, 801, 803, as checked below.
    QVariantList reloaded{comment_(9), comment_(0), comment_(1), comment_(2), comment_(3)};
    ASSERT_TRUE(req->answer(Req::GetComment, QVariantMap{{"success", true}, {"commentList", reloaded}}));
    // Answered after the reload on purpose: the room has to find the deleted comment in the list
    // it holds now, not in the one the user tapped.
    ASSERT_TRUE(req->answer(Req::DelComment, QVariantMap{{"success", true}}));
    EXPECT_EQ(toast(), StockTalkPlayVC::DeletedText);
    EXPECT_EQ(commentIds(), (QStringList{"809", "800", "801", "803"}));
    // Three fixed rows and the four comments that are left.
    EXPECT_EQ(room->myTableView()->tableView()->numberOfRowsInSection(0), 7);
    EXPECT_EQ(room->curSelCommentIndex(), -1);

    // The ways a delete can go wrong. An answer that is not an object counts as a refusal, while a
    // request that fails outright has its own network text. None of them may take a comment out of
    // the list.
    const struct {
        const char *name;
        bool fail;
        QVariant reply;
        QString toast;
    } refusals[] = {
        {"refused", false, QVariantMap{{"success", false}}, StockTalkPlayVC::DeleteFailedText},
        {"not an object", false, QVariantList{1, 2}, StockTalkPlayVC::DeleteFailedText},
        {"failed", true, QVariant(), StockTalkPlayVC::DeleteNetworkText},
    };
    for (const auto &c : refusals) {
        SCOPED_TRACE(c.name);
        // Without this the toast of the round before could satisfy the check of this one.
        clearToast();
        tapRow(3);
        room->commentSheetClicked(1);
        // An answered or failed request leaves the recorder, so `of` counts just the waiting ones.
        // That is why one is right in every round, although earlier rounds sent deletes too.
        ASSERT_EQ(req->of(Req::DelComment).size(), 1);
        ASSERT_TRUE(c.fail ? req->failOne(Req::DelComment) : req->answer(Req::DelComment, c.reply));
        EXPECT_EQ(toast(), c.toast);
        EXPECT_EQ(room->commentList().size(), 4) << "the comment stays";
        EXPECT_EQ(room->curSelCommentIndex(), -1);
    }
}

TEST_F(RoomSpeaking, DeletingThePlayingCommentStopsItFirst)
{
    openAs(Role::Host, 2);
    // Comment 1 is the voice of the two, since odd numbers carry voice content.
    const StockTalkPlayItemPtr voiceComment = room->commentList().at(1);
    // Puts a three-second recording into the cache under the comment's content, so playAudio finds
    // the bytes and starts without a download.
    QMXCacheManager::storeDataForURL(VoiceFileStore::makeMp3(3), voiceComment->content);
    room->playAudio(voiceComment);
    ASSERT_EQ(room->curPlayItem(), voiceComment);
    tapRow(4);
    room->commentSheetClicked(1);
    // The delete request has not been answered yet: playing ends with the tap on delete, not with
    // the server's consent. The item and the player both have to go, or a voice would go on
    // without a comment to belong to.
    EXPECT_EQ(room->curPlayItem(), nullptr);
    EXPECT_EQ(room->voicePlayer(), nullptr);
}

// ---- the record button ----------------------------------------------------------------------------

TEST_F(RoomSpeaking, TheRecordButtonSetsThePanelForEachRole)
{
    // A listener records a comment, without music and with the button that switches to text. A
    // guest or the host records a floor with the issue's music, where openAs's default
    // bgmusic_rhythm comes out as 2, and without the text button.
    const struct {
        const char *name;
        Role role;
        int music;
        bool textButton;
        QString title;
    } cases[] = {
        {"a listener", Role::Listener, -1, true, StockTalkPlayVC::CommentTitle},
        {"a guest", Role::Guest, 2, false, StockTalkPlayVC::SpeakTitle},
        {"the host", Role::Host, 2, false, StockTalkPlayVC::SpeakTitle},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        openAs(c.role);
        room->StockTalkPlayControlViewRecordBtnPressed();
        ASSERT_TRUE(panelShown());
        StockTalkRecordVC *panel = room->recordVC();
        EXPECT_EQ(panel->curBGMusic(), c.music);
        EXPECT_FALSE(panel->isCreate());
        // isHidden reads the button's own flag, so the answer does not depend on whether its
        // parents are on screen.
        EXPECT_EQ(!panel->textReplyBtn()->isHidden(), c.textButton);
        EXPECT_EQ(panel->isCommentLabel()->text(), c.title);
        // The panel hands the finished recording or text back through this delegate; it must be
        // the room that opened it.
        EXPECT_EQ(panel->strvcDelegate(), room.data());
        // Every setting was taken by the panel.
        for (const char *key : {"BGMusic", "isCreate", "hideTextBtn", "title"})
            EXPECT_FALSE(QMXCache::shareQMXCache().getValueFromModelDictionary(StockTalkDict, QString::fromLatin1(key)).isValid()) << key;
        // Closing the panel forgets any chosen comment.
        room->StockTalkRecordVCWillHide();
        EXPECT_EQ(room->curSelCommentIndex(), -1);
        delete room.data();
        req->sent.clear();
    }
}

TEST_F(RoomSpeaking, TheRecordButtonBeforeTheFirstReplyLeavesTheRoom)
{
    store(1, 3);
    // Gives the room a screen to fall back to; the last check finds it on top once the room has
    // closed itself.
    auto *home = new StockTalkBaseVC;
    nav()->pushViewController(home, false);
    nav()->finishTransition();
    open();
    // No floor reply has been answered, so the room does not yet know whether the user is host,
    // guest or listener and cannot choose a panel.
    room->StockTalkPlayControlViewRecordBtnPressed();
    EXPECT_EQ(toast(), StockTalkPlayVC::NoIdentityText);
    EXPECT_EQ(room->recordVC(), nullptr);
    // Leaving is a navigation transition, and the top screen is read after it has been brought to
    // its end.
    nav()->finishTransition();
    EXPECT_EQ(nav()->topViewController(), home);
}

// ---- uploads --------------------------------------------------------------------------------------

TEST_F(RoomSpeaking, EachUploadGoesItsWayWithItsFieldsInOrder)
{
    const QByteArray mp3 = VoiceFileStore::makeMp3(5);
    // The route depends on two things: whether a comment was chosen and whether it is text. Voice
    // without a chosen comment goes through SendContent, voice with one through AddComment even
    // for the host, and text through AddTextComment either way.
    const struct {
        const char *name;
        Role role;
        int selected; // -1: none
        bool text;
        QString selector;
        // In SendContent the last field is "true" for a guest or the host and "false" for a
        // listener. In the reply routes the chosen comment shows as its id: selected 2 becomes
        // "802". A text that answers nobody sends an empty string in that place instead of leaving
        // it out, which keeps the order of the fields.
        QStringList fields;
    } cases[] = {
        {"a listener's voice", Role::Listener, -1, false, Req::SendContent,
         {RoomIssue, "1024", "5", "voice", "r.mp3", "false"}},
        {"a guest's floor", Role::Guest, -1, false, Req::SendContent, {RoomIssue, "1024", "5", "voice", "r.mp3", "true"}},
        {"the host's floor", Role::Host, -1, false, Req::SendContent, {RoomIssue, "1024", "5", "voice", "r.mp3", "true"}},
        {"a voice reply", Role::Listener, 2, false, Req::AddComment, {RoomIssue, "1024", "5", "802", "r.mp3"}},
        {"the host's voice reply", Role::Host, 0, false, Req::AddComment, {RoomIssue, "1024", "5", "800", "r.mp3"}},
        {"a text", Role::Listener, -1, true, Req::AddTextComment, {"1024", RoomIssue, "", "说得对"}},
        {"a text reply", Role::Listener, 1, true, Req::AddTextComment, {"1024", RoomIssue, "801", "说得对"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        openAs(c.role);
        if (c.selected >= 0) {
            // Choosing reply on the sheet leaves the comment selected, and that selection is what
            // turns the next upload into a reply.
            tapRow(3 + c.selected);
            room->commentSheetClicked(0);
        } else {
            room->StockTalkPlayControlViewRecordBtnPressed();
        }
        ASSERT_TRUE(panelShown());
        if (c.text)
            room->StockTalkRecordVCTextReply(QStringLiteral("说得对"));
        else
            room->StockTalkRecordVCMP3FileName(QStringLiteral("r.mp3"), mp3, 5, QStringLiteral("bgmusic_happy"));
        // One request for one recording. The music name handed over with the voice appears in none
        // of the expected fields.
        ASSERT_EQ(req->sent.size(), 1);
        EXPECT_EQ(req->sent.first().selector, c.selector);
        EXPECT_EQ(RecordingRoomRequests::texts(req->sent.first()), c.fields);
        if (!c.text) {
            // The upload is still unanswered here, so the room stores the bytes under the file's
            // talk address when it sends them and not when the server accepts them.
            EXPECT_EQ(QMXCacheManager::dataForURL(QMXCacheManager::talkFileURL(QStringLiteral("r.mp3"))), mp3)
                << "the new voice plays without a download";
        }
        delete room.data();
        req->sent.clear();
        // The cache is shared by the whole program; emptying it keeps settings of this round from
        // reaching the next room.
        QMXCache::shareQMXCache().setCache({});
    }
}

TEST_F(RoomSpeaking, AFloorReplyStoresTheTimesAndReloadsTheFloorsFromTheFirst)
{
    // The column and the issue as the home and the column pages stored them.
    StockTalkAlbumItem column;
    column.talkId = QStringLiteral("303");
    column.talkName = QStringLiteral("短线那些事");
    column.lastUpdateTime = QStringLiteral("2026-12-01 09:00:00");
    // Starts as new, so that the 0 read at the end can come from the post alone.
    column.isNew = true;
    StockTalkSQLManager::updateAlbumItem(column, true);
    StockTalkIssueItem issue;
    issue.issueId = RoomIssue;
    // The same column id as in the server's reply below; it ties this issue and the column to the
    // post.
    issue.talkId = QStringLiteral("303");
    issue.lastUpdateTime = QStringLiteral("2026-12-01 09:00:00");
    QList<StockTalkIssueItem> issues{issue};
    StockTalkSQLManager::insertTalkIssueSQL(issues);

    openAs(Role::Guest);
    room->StockTalkPlayControlViewRecordBtnPressed();
    room->StockTalkRecordVCMP3FileName(QStringLiteral("f.mp3"), VoiceFileStore::makeMp3(3), 3, QString());
    // `talkId` comes as a number while the stored rows hold the text "303", so the room has to
    // convert it before the rows can match.
    ASSERT_TRUE(req->answer(Req::SendContent, QVariantMap{{"success", true},
                                                          {"lastTime", QStringLiteral("2026-12-13 20:00:00")},
                                                          {"talkId", 303}}));
    EXPECT_EQ(toast(), StockTalkPlayVC::PostedText);
    // The panel does not vanish within the call, so the test waits for it to be hidden.
    EXPECT_TRUE(qmxtest::waitFor([this] { return !panelShown(); }));
    ASSERT_EQ(req->of(Req::GetSpeak).size(), 1);
    EXPECT_EQ(RecordingRoomRequests::texts(req->of(Req::GetSpeak).first()), (QStringList{RoomIssue, "1", "1", "", "1"}));
    const QList<StockTalkIssueItem> stored = StockTalkSQLManager::selectTalkIssueSQL(QStringLiteral("303"), 0, 10);
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(stored.first().lastUpdateTime, QStringLiteral("2026-12-13 20:00:00"));
    // Reads the two columns straight from the table. The time must have moved to the reply's
    // `lastTime` and isNew must have gone from 1 to 0, so the user's own floor does not leave the
    // column marked as new.
    SqlQuery album(QStringLiteral("select lastUpdateTime, isNew from StockTalkAlbumItemList where talkId=?"));
    album.bind(QStringLiteral("303"));
    ASSERT_TRUE(album.exec() && album.next());
    EXPECT_EQ(album.value(0).toString(), QStringLiteral("2026-12-13 20:00:00"));
    EXPECT_EQ(album.value(1).toInt(), 0);

    // The floors reload with the new one.
    answerOpening({1, 2, 3}, 4, QStringLiteral("30001"), QStringLiteral("30002,1024"));
    // The total follows the new reply, from 3 to 4.
    EXPECT_EQ(room->selectView()->getMaxCount(), 4);
    // The user's id is still in the guest list of the second reply, so the room goes on treating
    // the user as a speaker.
    EXPECT_FALSE(room->isComment());
}

TEST_F(RoomSpeaking, ACommentReplyReplacesTheListWithItsOwn)
{
    // The room starts with five comments and takes over the reply's list in the reply's order,
    // without merging: 807 and 800 leave exactly those two. Null or an object in place of the list
    // leaves no comments, not the old five.
    const struct {
        const char *name;
        QVariant list;
        QStringList ids;
    } cases[] = {
        {"two comments", QVariantList{comment_(7), comment_(0)}, {"807", "800"}},
        {"an empty list", QVariantList{}, {}},
        {"null", QVariant(), {}},
        {"an object", QVariantMap{{"commentId", "1"}}, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        openAs(Role::Listener, 5);
        room->StockTalkPlayControlViewRecordBtnPressed();
        room->StockTalkRecordVCTextReply(QStringLiteral("好"));
        ASSERT_TRUE(req->answer(Req::AddTextComment, QVariantMap{{"success", true}, {"commentList", c.list}}));
        EXPECT_EQ(toast(), StockTalkPlayVC::PostedText);
        EXPECT_TRUE(qmxtest::waitFor([this] { return !panelShown(); }));
        EXPECT_EQ(commentIds(), c.ids);
        // The row count must follow the list at once: three fixed rows and one per comment, so 5
        // for two comments and 3 for none.
        EXPECT_EQ(room->myTableView()->tableView()->numberOfRowsInSection(0), 3 + c.ids.size());
        EXPECT_TRUE(req->of(Req::GetSpeak).isEmpty()) << "a comment does not reload the floors";
        delete room.data();
        req->sent.clear();
    }
}

// The issue list the room was opened from stays below it, loaded once: a comment the room posts
// counts on that issue's row, and on no other.
TEST_F(RoomSpeaking, APostedCommentCountsOnTheIssueRowOfTheListBelow)
{
    openAs(Role::Listener, 5);
    // The room is never given this list. The count changes all the same, so the post has to reach
    // the list by a way of its own.
    StockTalkInfoTableView list(QRect(0, 0, 320, 400));
    list.setMode(StockTalkInfoTableView::OtherColumn);
    StockTalkIssueItem issue;
    issue.issueId = RoomIssue;
    issue.issueTitle = QStringLiteral("第一期");
    issue.commentNum = 7;
    StockTalkIssueItem other = issue;
    other.issueId = QStringLiteral("5002");
    other.issueTitle = QStringLiteral("第二期");
    other.commentNum = 3;
    // tableData() gives access to the view's own rows, so this assignment fills the list without a
    // request.
    list.tableData() = {issue, other};
    list.show();
    list.tableView()->reloadData();
    // Looks the cell up afresh on each call, since an update may put another cell at that row. The
    // issues are in section 1, and a row without a cell gives null, which the ASSERTs catch before
    // the text is read.
    const auto countLabel = [&list](int row) {
        ui::TableViewCell *cell = list.tableView()->cellForRowAtIndexPath(ui::IndexPath{1, row});
        return cell ? qobject_cast<QLabel *>(ui::viewWithTag(cell, StockTalkInfoTableViewCell::CommentsTag)) : nullptr;
    };
    ASSERT_TRUE(countLabel(0));
    EXPECT_EQ(countLabel(0)->text(), QStringLiteral("评论:7"));

    room->StockTalkPlayControlViewRecordBtnPressed();
    room->StockTalkRecordVCTextReply(QStringLiteral("好"));
    ASSERT_TRUE(req->answer(Req::AddTextComment, QVariantMap{{"success", true}, {"commentList", QVariantList{comment_(7)}}}));
    // 7 becomes 8 although the reply's list has a single comment: the room's post adds one to the
    // row's number instead of replacing it with the length of the list.
    EXPECT_EQ(list.tableData().at(0).commentNum, 8);
    EXPECT_EQ(list.tableData().at(1).commentNum, 3);
    ASSERT_TRUE(countLabel(0));
    EXPECT_EQ(countLabel(0)->text(), QStringLiteral("评论:8"));
    // The label's text can be right before anything is painted, so this waits up to five seconds
    // until the new text is really drawn.
    EXPECT_TRUE(qmxtest::waitFor([&] { return qmxtest::textDrawn(countLabel(0)); }, 5000));
    ASSERT_TRUE(countLabel(1));
    EXPECT_EQ(countLabel(1)->text(), QStringLiteral("评论:3"));

    // A refused post counts nothing.
    room->StockTalkPlayControlViewRecordBtnPressed();
    room->StockTalkRecordVCTextReply(QStringLiteral("好"));
    ASSERT_TRUE(req->answer(Req::AddTextComment, QVariantMap{{"success", false}}));
    EXPECT_EQ(list.tableData().at(0).commentNum, 8);
}

TEST_F(RoomSpeaking, ARefusedOrFailedUploadKeepsThePanelWithItsRecording)
{
    // The two refusals show the same fixed text, with or without a `msg` from the server, and a
    // list in place of an object is handled like them. A failed request is told apart with the
    // upload text.
    const struct {
        const char *name;
        bool fail;
        QVariant reply;
        QString toast;
    } cases[] = {
        {"refused with a message", false, QVariantMap{{"success", false}, {"msg", "您不是本期节目的主持人或嘉宾"}},
         StockTalkPlayVC::CommentDataErrorText},
        {"refused without a message", false, QVariantMap{{"success", false}}, StockTalkPlayVC::CommentDataErrorText},
        {"a list for an answer", false, QVariantList{}, StockTalkPlayVC::CommentDataErrorText},
        {"failed", true, QVariant(), StockTalkPlayVC::UploadFailedText},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        openAs(Role::Guest);
        room->StockTalkPlayControlViewRecordBtnPressed();
        room->StockTalkRecordVCMP3FileName(QStringLiteral("g.mp3"), VoiceFileStore::makeMp3(3), 3, QString());
        ASSERT_TRUE(c.fail ? req->failOne(Req::SendContent) : req->answer(Req::SendContent, c.reply));
        EXPECT_EQ(toast(), c.toast);
        qmxtest::wait(100); // a hidden panel would be gone by now
        EXPECT_TRUE(panelShown()) << "the user can send it again";
        EXPECT_TRUE(req->of(Req::GetSpeak).isEmpty());
        // Sending again goes out again.
        room->StockTalkRecordVCMP3FileName(QStringLiteral("g.mp3"), VoiceFileStore::makeMp3(3), 3, QString());
        // The first upload was answered and is off the recorder, so this one is the second
        // attempt.
        EXPECT_EQ(req->of(Req::SendContent).size(), 1);
        delete room.data();
        req->sent.clear();
        // The first three cases expect the same text, so a toast left over would hide a round that
        // shows none.
        clearToast();
    }
}

// ---- pictures -------------------------------------------------------------------------------------

TEST_F(RoomSpeaking, ThePicturesButtonTellsThePicturesScreenWhetherTheUserSpeaks)
{
    const std::pair<Role, bool> cases[] = {{Role::Listener, false}, {Role::Guest, true}, {Role::Host, true}};
    for (const auto &[role, speaker] : cases) {
        SCOPED_TRACE(speaker);
        openAs(role);
        // Despite its name, this button of the control view opens the pictures and not the share
        // menu.
        room->StockTalkPlayControlViewShareBtnPressed();
        nav()->finishTransition();
        auto *pictures = qobject_cast<StockTalkPictureIndex *>(nav()->topViewController());
        ASSERT_TRUE(pictures);
        EXPECT_EQ(pictures->issueId(), RoomIssue);
        // The room tells the screen whether the user speaks in this issue; the host counts as a
        // speaker just like a guest.
        EXPECT_EQ(pictures->bGuest(), speaker);
        ASSERT_EQ(req->of(Req::GetAttach).size(), 1);
        EXPECT_EQ(RecordingRoomRequests::texts(req->of(Req::GetAttach).first()),
                  (QStringList{RoomIssue, "99999999999999", "0"}));
        // The pictures screen lies on top of the room, so it is popped before the room is deleted.
        nav()->popViewController(false);
        nav()->finishTransition();
        delete room.data();
        req->sent.clear();
    }
}

// ---- sharing --------------------------------------------------------------------------------------

class RoomSharing : public RoomSpeaking {
protected:
    void SetUp() override
    {
        RoomSpeaking::SetUp();
        // Stops here when the fixture below has failed, before the social apps are swapped.
        ASSERT_FALSE(HasFatalFailure());
        auto app = std::make_unique<platform::TestSocialApp>(platform::SocialAppKind::WeChat);
        // Taken before the move: Services owns the fake from then on and `app` is empty. The
        // pointer is good for as long as Services keeps this fake.
        weChat = app.get();
        platform::Services::setWeChat(std::move(app));
        auto weibo = std::make_unique<platform::TestSocialApp>(platform::SocialAppKind::Weibo);
        platform::Services::setWeibo(std::move(weibo));
    }
    // Needs a share request that is already waiting and fails the test otherwise. The room sends
    // or stores the share while the answer is being delivered, so callers can check the result on
    // the next line.
    void answerShare()
    {
        ASSERT_TRUE(req->answer(Req::GetShare, QVariantMap{{"success", true},
                                                           {"content", QStringLiteral("我在听“短线那些事”")},
                                                           {"url", QStringLiteral("http://127.0.0.1:1/share?issueId=5001")},
                                                           {"at", QStringLiteral("@股市脱口秀")},
                                                           {"hostName", QStringLiteral("短线阿杰")}}));
    }
    platform::TestSocialApp *weChat = nullptr;
};

TEST_F(RoomSharing, TheMenuListsTheFiveTargets)
{
    openAs(Role::Listener);
    room->imgBtnPressed(room->shareButton());
    ASSERT_TRUE(room->menu());
    // The position is the id that menuClicked takes: 0 the board, 1 the friends' feed, 2 a WeChat
    // friend, 3 WeChat moments, 4 Weibo. A change of order here changes what a tap shares.
    EXPECT_EQ(room->menu()->tableData(), (QStringList{"分享到股友吧", "分享到好友圈", "转发给微信好友", "转发到微信朋友圈", "转发到新浪微博"}));
    EXPECT_EQ(room->menu()->imgTableData(),
              (QStringList{"menu_left_icon_zizidozidura", "menu_left_icon_friendGround", "menu_left_icon_weixin",
                           "menu_left_icon_pengyouquan", "menu_left_icon_sina"}));
    // The cast picks the room's MenuDelegate base, so that two pointers of the same type are
    // compared.
    EXPECT_EQ(room->menu()->delegate(), static_cast<MenuDelegate *>(room.data()));
    QMXDropdownMenu *first = room->menu();
    room->menu()->dismissPopover();
    room->imgBtnPressed(room->shareButton());
    // Opening the menu a second time gives the same object, so dismissing it must not destroy it.
    EXPECT_EQ(room->menu(), first) << "built once";
    room->menu()->dismissPopover();
}

TEST_F(RoomSharing, TheShareDataIsFetchedOnceAndTheWeChatTextsCarryIt)
{
    openAs(Role::Listener);
    room->menuClicked(nullptr, 2);
    EXPECT_EQ(room->shareType(), 0);
    // Nothing is known about the share yet, so the tap leads to a request first and WeChat gets
    // its message only after the answer.
    ASSERT_EQ(req->of(Req::GetShare).size(), 1);
    EXPECT_EQ(RecordingRoomRequests::texts(req->of(Req::GetShare).first()), QStringList{RoomIssue});
    answerShare();
    ASSERT_EQ(weChat->requests().size(), 1);
    platform::SocialRequest sent = weChat->requests().last();
    EXPECT_EQ(sent.title, QStringLiteral("快来听【zud】"));
    EXPECT_EQ(sent.description, QStringLiteral("我在听“短线那些事”"));
    EXPECT_EQ(sent.url, QStringLiteral("http://127.0.0.1:1/share?issueId=5001"));
    EXPECT_EQ(sent.scene, 0);
    EXPECT_EQ(room->shareImage(), ShareToWeiboOrWeixin::getAppLogoWithAppMainViewControllerName(QStringLiteral("StockTalkIndexVC")));

    room->menuClicked(nullptr, 3);
    // The second share uses the data the room kept, so WeChat has its second message without any
    // wait.
    EXPECT_TRUE(req->of(Req::GetShare).isEmpty()) << "fetched once per room";
    ASSERT_EQ(weChat->requests().size(), 2);
    sent = weChat->requests().last();
    // The moments title is put together from two sources: the host's name from the share data and
    // the issue's title from the room. The title for a friend is a fixed text. The scene tells the
    // two targets apart, 0 for a friend and 1 for moments.
    EXPECT_EQ(sent.title, QStringLiteral("快来听短线阿杰的节目【周一开盘怎么看？】"));
    EXPECT_EQ(sent.scene, 1);

    // Without WeChat nothing is fetched or sent.
    weChat->setInstalled(false);
    room->menuClicked(nullptr, 2);
    EXPECT_EQ(weChat->requests().size(), 2);
    // The check for WeChat comes before anything else, even with the share data at hand, so the
    // count stays at two and no request waits.
    EXPECT_TRUE(req->sent.isEmpty());
    EXPECT_TRUE(qmxtest::findByObjectName(nav()->window(), QStringLiteral("shareWeChatAlert"))) << "the sharing helper says why";
}

TEST_F(RoomSharing, ARefusedOrFailedShareDataSaysSoAndTheNextShareAsksAgain)
{
    openAs(Role::Listener);
    room->menuClicked(nullptr, 2);
    ASSERT_TRUE(req->answer(Req::GetShare, QVariantMap{{"success", false}}));
    EXPECT_EQ(toast(), StockTalkPlayVC::ShareFailedText);
    EXPECT_TRUE(weChat->requests().isEmpty());
    room->menuClicked(nullptr, 2);
    ASSERT_TRUE(req->failOne(Req::GetShare));
    EXPECT_TRUE(weChat->requests().isEmpty());
    room->menuClicked(nullptr, 2);
    // A refusal or a failure must not be kept as share data. The third tap asks again, and with
    // the first two requests off the recorder exactly one is waiting.
    EXPECT_EQ(req->of(Req::GetShare).size(), 1);
}

TEST_F(RoomSharing, TheBoardAndTheFeedGetTheIssuesCard)
{
    const struct {
        qint64 menuId;
        int shareType;
        QString composer;
    } cases[] = {{0, 4, "ZizidoZiduraShareViewController"}, {1, 3, "NewFriendShareViewController"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.menuId);
        openAs(Role::Listener);
        room->menuClicked(nullptr, c.menuId);
        // The share type is set by the tap, before the data arrives, because the answer has to
        // know which target it is for. Menu id 0 gives type 4 and id 1 gives type 3.
        EXPECT_EQ(room->shareType(), c.shareType);
        answerShare();
        const QMXCache &cache = QMXCache::shareQMXCache();
        // Reads the shared cache on each call, so it can be defined before the entries are looked
        // at. An absent entry comes back as an empty string.
        const auto card = [&cache](const char *key) {
            return cache.getValueFromModelDictionary(ShareToWeiboOrWeixin::ZizidoZidura, QString::fromLatin1(key)).toString();
        };
        EXPECT_EQ(card("ZizidoZiduraShareType"), QStringLiteral("vurizeridizivar"));
        EXPECT_EQ(card("ZizidoZiduraShareTitle"), QStringLiteral("周一开盘怎么看？"));
        // The host's name comes from the share answer, so the card cannot be filled before that
        // answer.
        EXPECT_EQ(card("ZizidoZiduraShareContent"), QStringLiteral("主持人:短线阿杰"));
        EXPECT_EQ(card("ZizidoZiduraShareCLS"), QStringLiteral("com.pellum.vurizeridizivar.VoiceRoomActivity"));
        EXPECT_EQ(card("ZizidoZiduraSharePKG"), QStringLiteral("com.pellum"));
        EXPECT_EQ(card("ZizidoZiduraSharePView"), QStringLiteral("StockTalkPlayVC"));
        // The parameter is JSON text. toString() on a JSON number gives an empty string, so this
        // also requires the id to be written as a string.
        EXPECT_EQ(QJsonDocument::fromJson(card("ZizidoZiduraShareParam").toUtf8()).object().value("issueId").toString(), RoomIssue);
        EXPECT_TRUE(cache.getValueFromModelDictionary(ShareToWeiboOrWeixin::ZizidoZiduraShareParam,
                                                      QStringLiteral("ZizidoZiduraShareShowBackAlertView")).toBool());
        delete room.data();
        req->sent.clear();
        // The next round expects the same card entries; without this it could pass on those of the
        // round before.
        QMXCache::shareQMXCache().setCache({});
    }
}

TEST_F(RoomSharing, WeiboCallbacksAndASecondPost)
{
    openAs(Role::Listener);
    room->menuClicked(nullptr, 4);
    EXPECT_EQ(room->shareType(), 2);
    ASSERT_TRUE(room->shareToWeibo());
    EXPECT_TRUE(req->sent.isEmpty()) << "the share data waits for the login";
    // The helper reports the login to the room, and that is what sends the request for the share
    // data. Before it the tap on Weibo asked the server for nothing.
    room->weiboFriendLoginFinish();
    answerShare();
    const QMXCache &cache = QMXCache::shareQMXCache();
    EXPECT_EQ(cache.getValueFromModelDictionary(ShareToWeiboOrWeixin::SinaShareDict, QStringLiteral("DescText")).toString(),
              QStringLiteral("我在听“短线那些事”"));
    EXPECT_EQ(cache.getValueFromModelDictionary(ShareToWeiboOrWeixin::SinaShareDict, QStringLiteral("btnType")).toInt(), 19);

    room->weiboFriendShowToast(QStringLiteral("微博授权已过期"));
    EXPECT_EQ(toast(), QStringLiteral("微博授权已过期"));
    // The helper's text is shown as it came, and a toast from the helper does not count as a
    // finished post.
    EXPECT_FALSE(room->isSendWeibo());
    room->weiboFriendFinish(3);
    EXPECT_FALSE(room->isSendWeibo());
    // Of the two codes tried, 10 marks the issue as posted and 3 leaves it unmarked.
    room->weiboFriendFinish(10);
    EXPECT_TRUE(room->isSendWeibo());
    clearToast();
    // With the post marked as done, another login leads to the repeat text and sends no request.
    room->weiboFriendLoginFinish();
    EXPECT_EQ(toast(), StockTalkPlayVC::WeiboRepeatText);
    EXPECT_TRUE(req->sent.isEmpty());
}

TEST_F(RoomSharing, WeChatsAnswersByCode)
{
    // An empty text means that no toast may show. Codes -1 and -3 share the failure text, while -2
    // and the unknown 7 pass in silence.
    const std::pair<int, QString> cases[] = {
        {0, QStringLiteral("微信分享成功...")}, {-4, QStringLiteral("微信拒绝验证...")}, {-1, QStringLiteral("微信分享失败...")},
        {-3, QStringLiteral("微信分享失败...")}, {-2, QString()}, {7, QString()},
    };
    openAs(Role::Listener);
    for (const auto &[code, text] : cases) {
        SCOPED_TRACE(code);
        // Needed above all for -2: it follows -3, whose failure toast would otherwise still be
        // there when none is expected.
        clearToast();
        platform::NotificationCenter::defaultCenter().post(WeixinResp, nullptr, {{QStringLiteral("data"), code}});
        // Read straight after the post, so the room has to handle the notification within the
        // call.
        EXPECT_EQ(toast(), text);
    }
}

} // namespace
