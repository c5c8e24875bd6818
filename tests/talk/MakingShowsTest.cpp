// Making shows over the recording request form: founding a column, its settings with the issue
// list, starting an issue with guests and the first recording, and the guest's invitation.
#include "ColumnsSupport.h"

#include "talk/STCreateColumnViewController.h"
#include "talk/STCreateIssueViewController.h"
#include "talk/STInviteGuestViewController.h"
#include "talk/StockTalkMyInfoSetting.h"
#include "talk/TalkFormParts.h"
#include "talk/TalkPalette.h"

#include "core/CommonUtil.h"
#include "core/QMXCacheManager.h"
#include "platform/ActionSheet.h"
#include "platform/AlertView.h"
#include "platform/PhotoPicker.h"
#include "text/HPGrowingTextView.h"
#include "toolkit/FriendBaseItem.h"
#include "toolkit/QMXHeadView.h"
#include "toolkit/QMXImageAndDownFile.h"

#include <QFileInfo>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

using Requests = StockTalkRoomRequests;
using talktest::ColumnsFixture;

// SetUp and the tests use these names by index, so the order must stay in step with the
// registrations below.
const QStringList kMade = {"STCreateColumnViewController", "StockTalkMyInfoSetting", "STCreateIssueViewController",
                           "STInviteGuestViewController"};

// n copies of one Chinese character, each a single QChar, so the string's size is n. It serves to
// try limits that count Chinese characters differently from letters.
QString chinese(int n) { return QString(n, QChar(0x80A1)); }

// Adds the four show-making screens to the column fixture. Requests are recorded and stay open
// until the test answers or fails them, so every state between sending and reply can be checked.
class MakingShows : public ColumnsFixture {
protected:
    void SetUp() override
    {
        ColumnsFixture::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        ui::ScreenRegistry &r = ui::ScreenRegistry::instance();
        r.add<STCreateColumnViewController>(kMade[0]);
        r.add<StockTalkMyInfoSetting>(kMade[1]);
        r.add<STCreateIssueViewController>(kMade[2]);
        r.add<STInviteGuestViewController>(kMade[3]);
        auto picker = std::make_unique<platform::TestPhotoPicker>();
        // The test keeps a plain pointer for queueing results and reading requests, while the
        // services own the picker.
        photos = picker.get();
        platform::Services::setPhotoPicker(std::move(picker));
    }
    void TearDown() override
    {
        clearToast();
        ColumnsFixture::TearDown();
        for (const QString &name : kMade)
            ui::ScreenRegistry::instance().remove(name);
        // Takes the test picker out again, so that no later test gets it. The photos pointer must
        // not be used after this.
        platform::Services::setPhotoPicker(nullptr);
    }
    static QImage picture(const QColor &c)
    {
        // 400 x 300 is not square on purpose: a square upload then proves that the screen has
        // reshaped the chosen picture.
        QImage image(400, 300, QImage::Format_RGB32);
        image.fill(c);
        return image;
    }
    void pickNext(const QColor &c)
    {
        // Only queues the result. It may run before or after the sheet opens, but it must run
        // before the album row is tapped.
        platform::PickResult r;
        r.status = platform::PickResult::Status::Picked;
        r.image = picture(c);
        photos->queueResult(r);
    }
    // Taps the sheet's album row and waits for the pick.
    void chooseFromAlbum()
    {
        // The sheet is looked up by object name in the whole window, not just under the screen. A
        // missing sheet ends this helper, not the calling test.
        auto *sheet = qobject_cast<ui::ActionSheet *>(qmxtest::findByObjectName(nav()->topViewController()->window(), QStringLiteral("logoSheet")));
        ASSERT_TRUE(sheet);
        EXPECT_EQ(sheet->title(), talkform::SheetTitle);
        EXPECT_EQ(sheet->buttonTitleAtIndex(0), talkform::SheetAlbum);
        EXPECT_EQ(sheet->buttonTitleAtIndex(1), talkform::SheetCamera);
        EXPECT_EQ(sheet->buttonTitleAtIndex(sheet->cancelButtonIndex()), talkform::SheetCancel);
        qmxtest::tap(sheet->buttonAtIndex(0));
        qmxtest::wait(30);
    }
    static QVariantMap settingsPage(const QVariantList &issues, const QString &name = QStringLiteral("老周说盘"))
    {
        // The reply carries the column next to its issues. Giving the column another name lets a
        // test tell the server's text from what was typed.
        QVariantMap talk = talkjson(name);
        return talktest::pageReply(issues, false, talk);
    }
    static QVariantMap talkjson(const QString &name)
    {
        QVariantMap talk = talktest::talkJson(QStringLiteral("314"));
        // insert replaces the name that talkJson has already put in.
        talk.insert(QStringLiteral("talkName"), name);
        return talk;
    }
    StockTalkMyInfoSetting *openSettings(int issues = 3)
    {
        // Opens the settings and answers their first request at once, so the returned screen is
        // already filled. The result is null when the screen did not open or no such request was
        // waiting.
        auto *s = openWith<StockTalkMyInfoSetting>(kMade[1], {{"talkId", "314"}});
        if (!s)
            return nullptr;
        QVariantList list;
        for (int i = 0; i < issues; ++i) {
            QVariantMap issue = talktest::issueJson(i + 1, QStringLiteral("314"),
                                                    QStringLiteral("202612%1100000").arg(10 + i, 2, 10, QLatin1Char('0')));
            list << issue;
        }
        if (!req->answer(Requests::GetTalkIssue, settingsPage(list)))
            return nullptr;
        return s;
    }
    STCreateIssueViewController *openIssueForm()
    {
        // The form gets the whole column as a model object and not just its id. Its userName is
        // what the host label and the shared card are later checked against.
        StockTalkSubscribedItem column;
        column.talkId = QStringLiteral("314");
        column.talkName = QStringLiteral("溪石聊股");
        column.userName = QStringLiteral("溪石老股民");
        column.hostId = 1024;
        column.headurl = QStringLiteral("http://127.0.0.1:1/h.png");
        return openWith<STCreateIssueViewController>(kMade[2], {{"StockTalkSubscribedItem", QVariant::fromValue(column)}});
    }
    static FriendBaseItem guest(const QString &id, const QString &name)
    {
        FriendBaseItem f;
        f.userId = id;
        f.name = name;
        // The id is part of the picture address, so each guest's picture can be told apart in the
        // slots.
        f.headurl = QStringLiteral("http://127.0.0.1:1/%1.png").arg(id);
        return f;
    }
    static QVariantMap guestJson(const QString &id, const QString &name)
    {
        // The id goes into both userId and guestId, so passing me() turns this guest into the
        // logged-in user.
        return {{"userId", id}, {"userName", name}, {"guestId", id}, {"headurl", QString()}, {"isVip", 0}};
    }
    platform::TestPhotoPicker *photos = nullptr;
};

// ---- founding a column ---------------------------------------------------------------------------

TEST_F(MakingShows, ColumnFormChecksItsFieldsInOrder)
{
    struct Case {
        QString name, intro, toast; // an empty toast: the request goes out
    };
    // A Chinese character counts as two letters in the name: 10 of them pass like 20 letters,
    // while 11 of them or 21 letters are too long. The introduction takes 140 Chinese characters
    // and refuses 141. The case with both too long expects the name's toast, which fixes the order
    // of the checks.
    const QList<Case> cases = {
        {chinese(10), QStringLiteral("介绍"), QString()},
        {chinese(11), QStringLiteral("介绍"), STCreateColumnViewController::NameTooLong},
        {QString(20, QLatin1Char('a')), QStringLiteral("介绍"), QString()},
        {QString(21, QLatin1Char('a')), QStringLiteral("介绍"), STCreateColumnViewController::NameTooLong},
        {QStringLiteral("  \n "), QStringLiteral("介绍"), STCreateColumnViewController::NameEmpty},
        {QStringLiteral("栏目"), chinese(141), STCreateColumnViewController::IntroTooLong},
        {chinese(11), chinese(141), STCreateColumnViewController::NameTooLong},
        {QStringLiteral("栏目"), chinese(140), QString()},
        {QStringLiteral("栏目"), QStringLiteral(" \n"), STCreateColumnViewController::IntroEmpty},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name.toStdString() + " / " + c.intro.left(8).toStdString());
        // Requests and toast are cleared each round, so the counts below belong to this case
        // alone.
        req->sent.clear();
        clearToast();
        auto *form = openByName<STCreateColumnViewController>(kMade[0]);
        ASSERT_TRUE(form);
        // Blanks and a line break are put around every name, so each case also tests the trimming.
        // The 20-letter name would be too long if they were counted.
        form->tvColumnName()->setText(QStringLiteral("  ") + c.name + QStringLiteral("\n"));
        form->tvColumnIntro()->setText(c.intro);
        qmxtest::tap(form->btnCreate());
        EXPECT_EQ(toast(), c.toast);
        const QList<talktest::RecordingRoomRequests::Sent> sent = req->of(Requests::CreateTalk);
        // A case without a toast must send exactly one request, and a case with one must send
        // none.
        ASSERT_EQ(sent.size(), c.toast.isEmpty() ? 1 : 0);
        // The texts are trimmed and written back; what was typed stays after a refusal.
        EXPECT_EQ(form->tvColumnName()->text(), c.name.trimmed());
        if (c.toast.isEmpty()) {
            const QStringList args = talktest::RecordingRoomRequests::texts(sent[0]);
            // The first three values are the user, the name and the introduction; the fourth is
            // the logo's file name in the program folder, which is read back below.
            EXPECT_EQ(args.mid(0, 3), (QStringList{me(), c.name, c.intro}));
            // Without a chosen logo the program's own column picture goes, 300 x 300.
            const QImage uploaded(CommonUtil::programPath() + QLatin1Char('/') + args[3]);
            EXPECT_EQ(uploaded.size(), QSize(300, 300));
            // The request is still unanswered here, so the form must not allow a second one.
            EXPECT_FALSE(form->bCanIssue());
        }
        back();
    }
}

// Each reply leads to its own screen and toast. Both kinds of success leave the form; a refusal
// and a network failure stay on it with the texts kept and the button ready again.
TEST_F(MakingShows, ColumnFormAnswersEachReplyAndSendsOneAtATime)
{
    struct Case {
        QVariant reply; // invalid: the network failed
        QString toast, top;
        // Compared only where the form is still on top, since the other cases have left it.
        bool canIssue;
    };
    const QString form = kMade[0];
    // The id arrives as the number 321 and must reach the page as the text "321". Success without
    // an id still leaves the form, but with no column to show it ends on the home.
    const QList<Case> cases = {
        {QVariantMap{{"success", true}, {"talkId", 321}}, STCreateColumnViewController::Created,
         QStringLiteral("StockTalkMyInfoController"), false},
        {QVariantMap{{"success", true}}, STCreateColumnViewController::NoColumnId, QStringLiteral("StockTalkIndexVC"), false},
        {QVariantMap{{"success", false}, {"msg", QStringLiteral("每位用户最多创建2个栏目")}},
         STCreateColumnViewController::Refused, form, true},
        {QVariant(), STCreateColumnViewController::NetworkFailed, form, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.toast.toStdString());
        req->sent.clear();
        clearToast();
        // An emptied cache keeps the model values of one round from reaching the next.
        QMXCache::shareQMXCache().setCache({});
        auto *screen = openByName<STCreateColumnViewController>(form);
        ASSERT_TRUE(screen);
        screen->chooseColumnImageButtonPressed();
        pickNext(Qt::darkCyan);
        chooseFromAlbum();
        EXPECT_FALSE(screen->coloumnImage().isNull());
        // The tags and the emoji must come back as typed: the field is plain text, and nothing may
        // be stripped or interpreted on the way.
        screen->tvColumnName()->setText(QStringLiteral("<b>早盘</b>😀"));
        screen->tvColumnIntro()->setText(QStringLiteral("每天开盘前十分钟"));
        screen->createColumnButtonPressed();
        screen->createColumnButtonPressed(); // the first is still out
        ASSERT_EQ(req->of(Requests::CreateTalk).size(), 1);
        // An invalid QVariant selects the failure path; every real reply is a map.
        if (c.reply.isValid())
            ASSERT_TRUE(req->answer(Requests::CreateTalk, c.reply));
        else
            ASSERT_TRUE(req->failOne(Requests::CreateTalk));
        nav()->finishTransition();
        qmxtest::wait(5);
        EXPECT_EQ(toast(), c.toast);
        EXPECT_EQ(topName(), c.top);
        if (c.top == form) {
            EXPECT_EQ(screen->bCanIssue(), c.canIssue);
            EXPECT_EQ(screen->tvColumnName()->text(), QStringLiteral("<b>早盘</b>😀"));
        }
        if (c.top == QLatin1String("StockTalkMyInfoController")) {
            EXPECT_EQ(qobject_cast<StockTalkMyInfoController *>(nav()->topViewController())->talkID(), QStringLiteral("321"));
        }
        // The number of screens above the first depends on the case, so the loop pops until one is
        // left.
        while (nav()->count() > 1)
            back();
    }
}

// The camera is asked for exactly once and nothing comes back, as no result is queued. The form
// must then carry on without a picture.
TEST_F(MakingShows, TheCameraRowPicksNothingWhereThereIsNoCamera)
{
    auto *screen = openByName<STCreateColumnViewController>(kMade[0]);
    ASSERT_TRUE(screen);
    screen->chooseColumnImageButtonPressed();
    auto *sheet = qobject_cast<ui::ActionSheet *>(qmxtest::findByObjectName(nav()->topViewController()->window(), QStringLiteral("logoSheet")));
    ASSERT_TRUE(sheet);
    qmxtest::tap(sheet->buttonAtIndex(1));
    qmxtest::wait(30);
    EXPECT_EQ(photos->requests(), QList<platform::ImageSource>{platform::ImageSource::Camera});
    EXPECT_TRUE(screen->coloumnImage().isNull());
}

// ---- the settings --------------------------------------------------------------------------------

TEST_F(MakingShows, SettingsFillFromTheFirstPageAndListIssuesWithDeleteControls)
{
    auto *s = openWith<StockTalkMyInfoSetting>(kMade[1], {{"talkId", "314"}});
    ASSERT_TRUE(s);
    // The screen takes the column id out of the shared cache as it opens, so the next screen
    // cannot pick it up by mistake.
    EXPECT_FALSE(QMXCache::shareQMXCache().getValueFromModelDictionary(StockTalkDict, "talkId").isValid());
    const auto first = req->of(Requests::GetTalkIssue);
    ASSERT_EQ(first.size(), 1);
    EXPECT_EQ(talktest::RecordingRoomRequests::texts(first[0]), (QStringList{"1", me(), "314"}));
    QVariantList issues;
    for (int i = 0; i < 25; ++i)
        issues << talktest::issueJson(i + 1, QStringLiteral("314"),
                                      QStringLiteral("202611%1100000").arg(1 + i, 2, 10, QLatin1Char('0')));
    ASSERT_TRUE(req->answer(Requests::GetTalkIssue, settingsPage(issues)));
    EXPECT_EQ(s->textField()->text(), QStringLiteral("老周说盘"));
    EXPECT_EQ(s->growingTextView()->text(), talktest::talkJson().value("talkDesc").toString());
    ui::TableView *t = s->refreshTableView()->tableView();
    EXPECT_EQ(rows(t, 0), 1);
    // The reply holds 25 issues but 20 rows appear: the reply goes into the store and the list is
    // read from there by the page.
    ASSERT_EQ(rows(t, 1), 20) << "20 a page from the store";
    // The issues were sent with the lowest number first, so seeing the last one, 5025, on top
    // proves the sorting.
    EXPECT_EQ(s->tableData().first().issueId, QStringLiteral("5025")) << "newest update first";
    // Editing does not start in the same step as the fill but a little later, so it is first
    // checked as off and then waited for.
    EXPECT_FALSE(t->isEditing());
    EXPECT_TRUE(qmxtest::waitFor([&] { return t->isEditing(); }, 2000));
    // Section 0 is the form with the name and logo and must not be deletable; section 1 holds the
    // issues.
    EXPECT_EQ(s->editingStyleForRowAtIndexPath(t, {0, 0}), ui::TableViewEditingStyle::None);
    EXPECT_EQ(s->editingStyleForRowAtIndexPath(t, {1, 0}), ui::TableViewEditingStyle::Delete);
    showAll(s);
    ui::TableViewCell *even = t->cellForRowAtIndexPath({1, 0});
    ui::TableViewCell *odd = t->cellForRowAtIndexPath({1, 1});
    ASSERT_TRUE(even && odd);
    EXPECT_EQ(even->backgroundColor(), talk::colors::evenRow);
    // An alpha of 0 lets the ground show through, so only the even rows are painted.
    EXPECT_EQ(odd->backgroundColor().alpha(), 0);
    // Every issue row shows its delete control, which brings up the row's delete key.
    auto *control = qobject_cast<QPushButton *>(qmxtest::findByObjectName(odd, QStringLiteral("deleteControl")));
    ASSERT_TRUE(control);
    EXPECT_TRUE(control->isVisible());
    qmxtest::tap(control);
    EXPECT_EQ(t->indexPathShowingDeleteConfirmation(), ui::IndexPath(1, 1));
    // The open delete key is put away before the next page is loaded, so the paging starts from a
    // plain table.
    t->hideDeleteConfirmation(false);

    // What is typed survives the next page; the rows grow by the store's second page.
    s->textField()->setText(QStringLiteral("新名字"));
    // Asks for the next page the way pulling the footer does.
    s->refreshTableFooterDidTriggerRefresh(s->refreshTableView()->footerView());
    EXPECT_FALSE(t->isEditing()) << "no editing while a page loads";
    // The reply has no issues at all, so the rows can grow from 20 to 25 only by the five left in
    // the store. It also brings another column name, which must not overwrite the typed one.
    ASSERT_TRUE(req->answer(Requests::GetTalkIssue, settingsPage({}, QStringLiteral("服务器上的名字"))));
    EXPECT_EQ(s->textField()->text(), QStringLiteral("新名字"));
    EXPECT_EQ(rows(t, 1), 25);
}

TEST_F(MakingShows, SettingsSaveChecksAndTheChangeCheck)
{
    struct Case {
        QString name, desc;
        bool logo;
        QString toast;      // empty: sent
        QString selector;   // the update sent
    };
    const QString desc = talktest::talkJson().value("talkDesc").toString();
    // The name limit differs from the founding form: 10 letters are sent and 11 are refused, where
    // the other form takes 20. Name and introduction equal to the loaded ones, with no new logo,
    // count as unchanged and send nothing. A new logo alone is a change and goes out by the
    // request that carries a file.
    const QList<Case> cases = {
        {QString(), desc, false, StockTalkMyInfoSetting::NameEmpty, QString()},
        {QString(11, QLatin1Char('a')), desc, false, StockTalkMyInfoSetting::NameTooLong, QString()},
        {chinese(11), desc, false, StockTalkMyInfoSetting::NameTooLong, QString()},
        {QStringLiteral("老周说盘"), QString(), false, StockTalkMyInfoSetting::DescEmpty, QString()},
        {QStringLiteral("老周说盘"), chinese(141), false, StockTalkMyInfoSetting::DescTooLong, QString()},
        {QStringLiteral("老周说盘"), desc, false, StockTalkMyInfoSetting::Unchanged, QString()},
        {QString(10, QLatin1Char('a')), desc, false, QString(), Requests::UpdateTalk},
        {QStringLiteral("老周说盘"), desc, true, QString(), Requests::UpdateTalkWithLogo},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name.toStdString() + " / " + c.toast.toStdString());
        req->sent.clear();
        clearToast();
        StockTalkMyInfoSetting *s = openSettings();
        ASSERT_TRUE(s);
        s->textField()->setText(c.name);
        s->growingTextView()->setText(c.desc);
        if (c.logo) {
            // Queued before the sheet opens and used up by the album tap in chooseFromAlbum.
            pickNext(Qt::darkRed);
            s->headImageButtonClicked();
            chooseFromAlbum();
            EXPECT_TRUE(s->bChanged());
        }
        s->rightButtonClicked();
        EXPECT_EQ(toast(), c.toast);
        // Both requests are looked at in every case, so one that sends the wrong update, or both,
        // is noticed.
        const bool logoSent = !req->of(Requests::UpdateTalkWithLogo).isEmpty();
        const bool formSent = !req->of(Requests::UpdateTalk).isEmpty();
        EXPECT_EQ(logoSent, c.selector == Requests::UpdateTalkWithLogo);
        EXPECT_EQ(formSent, c.selector == Requests::UpdateTalk);
        if (logoSent) {
            const QStringList args = talktest::RecordingRoomRequests::texts(req->of(Requests::UpdateTalkWithLogo)[0]);
            // The column id comes first here and the user second; the logo's file name follows the
            // two texts.
            EXPECT_EQ(args.mid(0, 4), (QStringList{"314", me(), c.name, c.desc}));
            // The chosen picture was 400 x 300, so 100 x 100 shows that the settings scaled it and
            // made it square before sending.
            EXPECT_EQ(QImage(CommonUtil::programPath() + QLatin1Char('/') + args[4]).size(), QSize(100, 100));
        }
        back();
    }
}

// Covers the ways out of the settings: saving with a refusal and a failure, leaving without
// saving, saving from the leave question, and leaving with nothing changed.
TEST_F(MakingShows, SettingsSaveRepliesAndLeaving)
{
    // A refused update is said and keeps the changes; a saved one leaves the refresh mark and goes.
    StockTalkMyInfoSetting *s = openSettings();
    ASSERT_TRUE(s);
    s->textField()->setText(QStringLiteral("老周夜话"));
    s->rightButtonClicked();
    ASSERT_TRUE(req->answer(Requests::UpdateTalk, QVariantMap{{"success", false}, {"msg", "x"}}));
    EXPECT_EQ(toast(), StockTalkMyInfoSetting::UpdateFailed);
    EXPECT_EQ(topName(), kMade[1]);
    // Pressing again must send a new request. If the refusal had left the screen blocked, failOne
    // would find nothing to fail.
    s->rightButtonClicked();
    ASSERT_TRUE(req->failOne(Requests::UpdateTalk));
    EXPECT_EQ(toast(), StockTalkMyInfoSetting::UpdateFailed);
    EXPECT_EQ(s->textField()->text(), QStringLiteral("老周夜话"));

    // Leaving with the change asks; "不要" leaves without a request.
    req->sent.clear();
    s->leftButtonClicked();
    ASSERT_TRUE(s->leaveAlert());
    EXPECT_EQ(s->leaveAlert()->title(), StockTalkMyInfoSetting::LeaveTitle);
    EXPECT_EQ(s->leaveAlert()->message(), StockTalkMyInfoSetting::LeaveMessage);
    EXPECT_EQ(s->leaveAlert()->buttonTitleAtIndex(0), StockTalkMyInfoSetting::LeaveNo);
    EXPECT_EQ(s->leaveAlert()->buttonTitleAtIndex(1), StockTalkMyInfoSetting::LeaveYes);
    // The cancel button is the one that leaves without saving. It is found by its index in the
    // alert, so the test does not depend on its position.
    qmxtest::tap(s->leaveAlert()->buttonAtIndex(s->leaveAlert()->cancelButtonIndex()));
    qmxtest::wait(20);
    nav()->finishTransition();
    EXPECT_NE(topName(), kMade[1]);
    EXPECT_TRUE(req->sent.isEmpty());

    // "好的" saves, and the saved column goes back with the mark for the column page.
    s = openSettings();
    ASSERT_TRUE(s);
    // Only the logo is changed this time, which must be enough to bring up the question.
    pickNext(Qt::darkGreen);
    s->headImageButtonClicked();
    chooseFromAlbum();
    s->growingTextViewClickFinish();
    s->leftButtonClicked();
    ASSERT_TRUE(s->leaveAlert());
    qmxtest::tap(s->leaveAlert()->buttonAtIndex(1));
    qmxtest::wait(20);
    // The screen stays until the save is answered, and it goes only after this success.
    ASSERT_TRUE(req->answer(Requests::UpdateTalkWithLogo, QVariantMap{{"success", true}}));
    nav()->finishTransition();
    EXPECT_EQ(toast(), StockTalkMyInfoSetting::Updated);
    EXPECT_NE(topName(), kMade[1]);
    // The column page reads this mark to learn that it has to load again.
    EXPECT_EQ(QMXCache::shareQMXCache().getValueFromModelDictionary(StockTalkDict, "isRefreshTalkMyInfo").toString(),
              QStringLiteral("1"));

    // Unchanged, back goes at once.
    QMXCache::shareQMXCache().setCache({});
    s = openSettings();
    ASSERT_TRUE(s);
    s->leftButtonClicked();
    nav()->finishTransition();
    EXPECT_NE(topName(), kMade[1]);
}

TEST_F(MakingShows, DeletingAnIssueInTheSettings)
{
    StockTalkMyInfoSetting *s = openSettings(3);
    ASSERT_TRUE(s);
    ui::TableView *t = s->refreshTableView()->tableView();
    ASSERT_EQ(rows(t, 1), 3);
    // The id is kept because the row is gone after the deletion, and another issue may then stand
    // at its index.
    const QString victim = s->tableData().at(1).issueId;

    // Refused or failed: the row stays and the user is told.
    for (bool refused : {true, false}) {
        // The row survives both rounds, so {1, 1} names the same issue each time.
        s->commitEditingStyle(t, ui::TableViewEditingStyle::Delete, {1, 1});
        const auto sent = req->of(Requests::DelIssue);
        // A request that was answered or failed no longer counts as sent, so the second round sees
        // one request again and not two.
        ASSERT_EQ(sent.size(), 1);
        EXPECT_EQ(talktest::RecordingRoomRequests::texts(sent[0]), (QStringList{victim, me()}));
        if (refused)
            ASSERT_TRUE(req->answer(Requests::DelIssue, QVariantMap{{"success", false}}));
        else
            ASSERT_TRUE(req->failOne(Requests::DelIssue));
        EXPECT_EQ(toast(), StockTalkMyInfoSetting::DeleteFailed);
        EXPECT_EQ(rows(t, 1), 3);
        clearToast();
    }
    // A deletion that did not happen must not make the column page load again.
    EXPECT_FALSE(QMXCache::shareQMXCache().getValueFromModelDictionary(StockTalkDict, "isRefreshTalkMyInfo").isValid());

    s->commitEditingStyle(t, ui::TableViewEditingStyle::Delete, {1, 1});
    // Aimed at another row on purpose: it must be dropped because the first deletion is
    // unanswered, not because the issue is the same. The two rows left below confirm it.
    s->commitEditingStyle(t, ui::TableViewEditingStyle::Delete, {1, 0}); // one request at a time
    ASSERT_EQ(req->of(Requests::DelIssue).size(), 1);
    ASSERT_TRUE(req->answer(Requests::DelIssue, QVariantMap{{"success", true}}));
    EXPECT_EQ(toast(), StockTalkMyInfoSetting::Deleted);
    EXPECT_EQ(rows(t, 1), 2);
    for (const StockTalkIssueItem &i : s->tableData())
        EXPECT_NE(i.issueId, victim);
    // The list pages are read from the store, so an issue left there would come back with the next
    // load.
    for (const StockTalkIssueItem &i : StockTalkSQLManager::selectTalkIssueSQL(QStringLiteral("314"), 0, 100))
        EXPECT_NE(i.issueId, victim) << "gone from the store";
    EXPECT_EQ(QMXCache::shareQMXCache().getValueFromModelDictionary(StockTalkDict, "isRefreshTalkMyInfo").toString(),
              QStringLiteral("1"));
}

// ---- starting an issue ---------------------------------------------------------------------------

TEST_F(MakingShows, TheTopicIsCountedBeforeTheRecordingPanelOpens)
{
    struct Case {
        QString topic, toast;
    };
    // Here too a Chinese character counts as two letters: 40 letters or 20 characters pass, and
    // one more of either is too long. Blanks alone count as empty, and so does the placeholder
    // text, which the field holds as ordinary text when nothing was typed.
    const QList<Case> cases = {
        {QString(40, QLatin1Char('a')), QString()},
        {QString(41, QLatin1Char('a')), STCreateIssueViewController::TopicTooLong},
        {chinese(20), QString()},
        {chinese(21), STCreateIssueViewController::TopicTooLong},
        {QStringLiteral("   \n  "), STCreateIssueViewController::TopicEmpty},
        {STCreateIssueViewController::TopicPlaceholder, STCreateIssueViewController::TopicEmpty},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.topic.toStdString());
        clearToast();
        auto *form = openIssueForm();
        ASSERT_TRUE(form);
        EXPECT_FALSE(QMXCache::shareQMXCache().cache().contains(StockTalkDict)) << "the model is dropped";
        form->tvIssueName()->setText(c.topic);
        form->createIssueButtonPressed();
        EXPECT_EQ(toast(), c.toast);
        // The recording panel exists exactly when the topic passed, so nobody records for a topic
        // that is then refused.
        EXPECT_EQ(form->recordVC() != nullptr, c.toast.isEmpty());
        back();
    }
}

// Follows a new issue from the guest slots to the opened room, once with no guests and no sharing
// and once with two guests and a shared card.
TEST_F(MakingShows, GuestsFillTheSlotsAndTheRecordingGoesUpWithEveryField)
{
    struct Case {
        QList<FriendBaseItem> guests;
        QString ids;
        bool share;
    };
    const QList<Case> cases = {
        {{}, QString(), false},
        {{guest("10002", "股海新手"), guest("30001", "老周")}, QStringLiteral("10002,30001"), true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.ids.toStdString());
        req->sent.clear();
        QMXCache::shareQMXCache().setCache({});
        auto *form = openIssueForm();
        ASSERT_TRUE(form);
        EXPECT_EQ(form->lbHostName()->text(), QStringLiteral("溪石老股民"));
        // Called for the empty case as well, so choosing nobody must leave all slots with their
        // plus.
        form->FriendObjsSelectorRightButtonClicked(nullptr, c.guests, QString(), c.ids);
        for (int i = 0; i < 3; ++i) {
            // The three guest slots carry the tags 300 to 302, filled from the left in the order
            // of the selection.
            QMXHeadView *slot = qobject_cast<QMXHeadView *>(ui::viewWithTag(form, 300 + i));
            ASSERT_TRUE(slot);
            if (i < c.guests.size())
                EXPECT_EQ(slot->imageView()->urlPath(), c.guests[i].headurl);
            else
                EXPECT_TRUE(slot->imageView()->urlPath().isEmpty()) << "the plus stays";
        }
        // Sharing is off until the button is pressed, as the first case shows by leaving it alone.
        if (c.share)
            form->shareZizidoZiduraButtonPressed();
        EXPECT_EQ(form->bShareTalkie(), c.share);
        form->tvIssueName()->setText(QStringLiteral("  周一开盘怎么看  "));
        form->createIssueButtonPressed();
        ASSERT_TRUE(form->recordVC());
        const QByteArray mp3 = VoiceFileStore::makeMp3(5);
        form->StockTalkRecordVCMP3FileName(QStringLiteral("rec1.mp3"), mp3, 5, QStringLiteral("bgmusic_rhythm"));
        // The recording is in the cache under the address it will be served from, even before the
        // request is answered, so it need not be fetched again from there.
        EXPECT_EQ(QMXCacheManager::dataForURL(StockTalkJsonParser::talkFileAddress(QStringLiteral("rec1.mp3"))), mp3);
        const auto sent = req->of(Requests::CreateIssue);
        ASSERT_EQ(sent.size(), 1);
        // The topic arrives without the blanks typed around it, and an issue without guests sends
        // an empty id text in the same place.
        EXPECT_EQ(talktest::RecordingRoomRequests::texts(sent[0]),
                  (QStringList{me(), "314", c.ids, "周一开盘怎么看", "bgmusic_rhythm", "5", "rec1.mp3"}));
        ASSERT_TRUE(req->answer(Requests::CreateIssue, QVariantMap{{"success", true}, {"issueId", "6001"}}));
        nav()->finishTransition();
        EXPECT_EQ(toast(), STCreateIssueViewController::Created);
        EXPECT_TRUE(qobject_cast<StockTalkPlayVC *>(nav()->topViewController()));
        // The card goes out after the issue is created, because it carries the new issue's id.
        const auto cards = req->of(Requests::PlazaShare);
        ASSERT_EQ(cards.size(), c.share ? 1 : 0);
        if (c.share) {
            const QStringList card = talktest::RecordingRoomRequests::texts(cards[0]);
            // card[5] is compared with itself here, since the layout of its JSON text does not
            // matter; the next check parses it and compares the content.
            EXPECT_EQ(card, (QStringList{me(), STCreateIssueViewController::CardSay, "vurizeridizivar", "周一开盘怎么看",
                                         "主持人:溪石老股民", card[5], "com.pellum",
                                         "com.pellum.vurizeridizivar.VoiceRoomActivity", "StockTalkPlayVC"}));
            EXPECT_EQ(QJsonDocument::fromJson(card[5].toUtf8()).toVariant().toMap(), (QVariantMap{{"issueId", "6001"}}));
        }
        while (nav()->count() > 1)
            back();
    }
}

// One form goes through all three failures. Each round sends again from what the last one left, so
// a lost topic or guest, or a button that stays blocked, shows up in the next round.
TEST_F(MakingShows, ARefusedOrFailedIssueKeepsTopicAndGuests)
{
    struct Case {
        QVariant reply;
        QString toast;
    };
    // A message from the server is shown as it is, a refusal without one gets the Maintenance
    // text, and a failed network has its own.
    const QList<Case> cases = {
        {QVariantMap{{"success", false}, {"msg", QStringLiteral("每期最多邀请3位嘉宾")}}, QStringLiteral("每期最多邀请3位嘉宾")},
        {QVariantMap{{"success", false}}, STCreateIssueViewController::Maintenance},
        {QVariant(), STCreateIssueViewController::NetworkFailed},
    };
    auto *form = openIssueForm();
    ASSERT_TRUE(form);
    form->FriendObjsSelectorRightButtonClicked(nullptr, {guest("10002", "股海新手")}, QString(), QStringLiteral("10002"));
    form->tvIssueName()->setText(QStringLiteral("话题"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.toast.toStdString());
        // Every try needs a new recording: the panel is opened again and its result handed over
        // again.
        form->createIssueButtonPressed();
        form->StockTalkRecordVCMP3FileName(QStringLiteral("rec2.mp3"), VoiceFileStore::makeMp3(3), 3,
                                           QStringLiteral("bgmusic_happy"));
        if (c.reply.isValid())
            ASSERT_TRUE(req->answer(Requests::CreateIssue, c.reply));
        else
            ASSERT_TRUE(req->failOne(Requests::CreateIssue));
        EXPECT_EQ(toast(), c.toast);
        EXPECT_EQ(topName(), kMade[2]);
        EXPECT_EQ(form->tvIssueName()->text(), QStringLiteral("话题"));
        EXPECT_EQ(form->guestsId(), QStringLiteral("10002"));
    }
    // Without a created issue there is nothing to share. The share button was not pressed in this
    // test either.
    EXPECT_TRUE(req->of(Requests::PlazaShare).isEmpty());
}

// ---- the invitation ------------------------------------------------------------------------------

TEST_F(MakingShows, TheInvitationReadsItsMessageInEitherForm)
{
    struct Case {
        QString json;
        QString issueId;
    };
    // issueId may be a number or a text and must be sent as text both times. Text that is no JSON
    // gives an empty id, and the request still goes out.
    const QList<Case> cases = {
        {QStringLiteral(R"({"issueId":5010,"title":"嘉宾邀请","content":"一起聊<br/>行情","headurl":"","isVip":1})"),
         QStringLiteral("5010")},
        {QStringLiteral(R"({"issueId":"5011","title":"嘉宾邀请","content":"x","headurl":"","isVip":"0"})"),
         QStringLiteral("5011")},
        {QStringLiteral("not json"), QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.json.toStdString());
        req->sent.clear();
        // The last argument names the cache dictionary the message is put in. The screen must
        // remove it on reading, or the next invitation could open with the old message.
        auto *s = openWith<STInviteGuestViewController>(kMade[3], {{"msg_params", c.json}}, QStringLiteral("msg_params"));
        ASSERT_TRUE(s);
        EXPECT_FALSE(QMXCache::shareQMXCache().cache().contains(QStringLiteral("msg_params")));
        const auto sent = req->of(Requests::GetIssueAndGuest);
        ASSERT_EQ(sent.size(), 1);
        EXPECT_EQ(talktest::RecordingRoomRequests::texts(sent[0]), QStringList{c.issueId});
        back();
    }
    // The message record, when there is no "msg_params".
    StockTalkMyMsgItem item;
    item.issueId = QStringLiteral("5012");
    item.title = QStringLiteral("嘉宾邀请");
    item.content = QStringLiteral("第一行<br/>第二行");
    req->sent.clear();
    auto *s = openWith<STInviteGuestViewController>(kMade[3], {{"inviteGuestMsgItem", QVariant::fromValue(item)}});
    ASSERT_TRUE(s);
    // The <br/> of the message becomes a real line break, as the label shows plain text.
    EXPECT_EQ(s->lbContent()->text(), QStringLiteral("第一行\n第二行"));
    // The content follows the title's actual height with a gap of 12, so a title of several lines
    // pushes it down.
    EXPECT_EQ(s->lbContent()->y(), s->lbTitle()->height() + 12);
    // Inside the scroll view, whose ground is the base, each text still writes in its own colour.
    for (const auto &[label, colour] :
         {std::pair{s->lbTitle(), talk::colors::caption}, std::pair{s->lbContent(), talk::colors::rowText}})
        EXPECT_EQ(label->palette().color(label->foregroundRole()), colour) << label->objectName().toStdString();
    EXPECT_FALSE(QMXCache::shareQMXCache().cache().contains(StockTalkDict));
    EXPECT_EQ(talktest::RecordingRoomRequests::texts(req->of(Requests::GetIssueAndGuest)[0]), QStringList{"5012"});
}

TEST_F(MakingShows, InvitationHeightsAndTheStartButton)
{
    // A text of 80 gives 134, which is 54 more. The texts of 40 and 10 both give 119, so a short
    // introduction does not shrink the block below that.
    EXPECT_EQ(STInviteGuestViewController::introHeight(80), 134);
    EXPECT_EQ(STInviteGuestViewController::introHeight(40), 119);
    EXPECT_EQ(STInviteGuestViewController::introHeight(10), 119);
    struct Case {
        QVariantList guests;
        int height;
        int startRow; // -1: none
    };
    // startRow is the place of the logged-in user in the guest list, whatever the order, and -1
    // when the user is not in it. No guests take the same height of 79 as one guest.
    const QList<Case> cases = {
        {{guestJson("30001", "老周")}, 79, -1},
        {{guestJson("30001", "老周"), guestJson(me(), "我")}, 156, 1},
        {{guestJson(me(), "我"), guestJson("30001", "老周"), guestJson("30002", "小李")}, 235, 0},
        {{}, 79, -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.height);
        const QString json = QStringLiteral(R"({"issueId":"5010","title":"t","content":"c","headurl":"","isVip":0})");
        auto *s = openWith<STInviteGuestViewController>(kMade[3], {{"msg_params", json}}, QStringLiteral("msg_params"));
        ASSERT_TRUE(s);
        QVariantMap talk = talktest::talkJson(QStringLiteral("301"));
        talk.insert(QStringLiteral("userName"), QStringLiteral("老周"));
        ASSERT_TRUE(req->answer(Requests::GetIssueAndGuest,
                                QVariantMap{{"success", true}, {"talk", talk}, {"guestList", c.guests},
                                            {"issue", talktest::issueJson(10)}}));
        EXPECT_EQ(s->guestsView()->height(), c.height);
        // QRect::bottom() is the last row inside the rectangle, so the next free one is bottom() +
        // 1 and the two blocks touch without a gap.
        EXPECT_EQ(s->guestsView()->y(), s->columnIntroView()->geometry().bottom() + 1);
        EXPECT_EQ(s->lbColumnTitle()->text(), QStringLiteral("老周的栏目介绍"));
        ASSERT_EQ(s->startButton() != nullptr, c.startRow >= 0);
        if (c.startRow >= 0) {
            // The guests' heads are tagged 300 plus their row. The button is placed from the head
            // in its row, one pixel higher, so it moves with the user's place in the list.
            QWidget *head = ui::viewWithTag(s->guestsView(), 300 + c.startRow);
            EXPECT_EQ(s->startButton()->geometry(), QRect(189, head->y() - 1, 124, 32));
            EXPECT_EQ(s->startButton()->text(), STInviteGuestViewController::StartTitle);
            qmxtest::tap(s->startButton());
            nav()->finishTransition();
            EXPECT_TRUE(qobject_cast<StockTalkPlayVC *>(nav()->topViewController()));
        }
        // Some cases have opened a room above the invitation, so this pops until the first screen
        // is left.
        while (nav()->count() > 1)
            back();
    }
}

TEST_F(MakingShows, InvitationFailuresAreSaid)
{
    struct Case {
        QVariant reply;
        QString toast;
    };
    // The server's message is shown if there is one, and the Refused text if it is null. A
    // successful reply whose guestList is null or a map and not a list brings no toast; the screen
    // just stays without guests.
    const QList<Case> cases = {
        {QVariantMap{{"success", false}, {"msg", QStringLiteral("节目不存在")}}, QStringLiteral("节目不存在")},
        {QVariantMap{{"success", false}, {"msg", QVariant()}}, STInviteGuestViewController::Refused},
        {QVariantMap{{"success", true}, {"guestList", QVariant()}}, QString()},
        {QVariantMap{{"success", true}, {"guestList", QVariantMap{{"a", 1}}}}, QString()},
        {QVariant(), STInviteGuestViewController::NetworkFailed},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.toast.toStdString());
        clearToast();
        // Only the issueId is given, so the screen must also open when the other fields of the
        // message are missing.
        auto *s = openWith<STInviteGuestViewController>(kMade[3], {{"msg_params", R"({"issueId":"1"})"}},
                                                        QStringLiteral("msg_params"));
        ASSERT_TRUE(s);
        if (c.reply.isValid())
            ASSERT_TRUE(req->answer(Requests::GetIssueAndGuest, c.reply));
        else
            ASSERT_TRUE(req->failOne(Requests::GetIssueAndGuest));
        EXPECT_EQ(toast(), c.toast);
        // No failure may leave a start button, as there would be no loaded issue to start.
        EXPECT_FALSE(s->startButton());
        back();
    }
}

// ---- how they look -------------------------------------------------------------------------------

TEST_F(MakingShows, ScreenshotsOfTheShowMakingScreens)
{
    // The pictures need filled screens, so each form gets texts of a realistic length before it is
    // shown.
    auto *form = openByName<STCreateColumnViewController>(kMade[0]);
    ASSERT_TRUE(form);
    form->tvColumnName()->setText(QStringLiteral("溪石夜话"));
    form->tvColumnIntro()->setText(QStringLiteral("每周三晚上聊聊一周的行情，说说热点板块和值得留意的个股，欢迎订阅。"));
    showAll(form);
    qmxtest::screenshot(form, QStringLiteral("talk_create_column"));
    back();

    StockTalkMyInfoSetting *s = openSettings(8);
    ASSERT_TRUE(s);
    // Editing starts a little after the fill, and the delete controls belong in the picture, so
    // the screenshot waits for it.
    ASSERT_TRUE(qmxtest::waitFor([&] { return s->refreshTableView()->tableView()->isEditing(); }, 2000));
    showAll(s);
    qmxtest::wait(300);
    qmxtest::screenshot(s, QStringLiteral("talk_column_settings"));
    back();

    auto *issue = openIssueForm();
    ASSERT_TRUE(issue);
    issue->FriendObjsSelectorRightButtonClicked(nullptr, {guest("10002", "股海新手"), guest("30001", "老周")}, QString(),
                                                QStringLiteral("10002,30001"));
    issue->tvIssueName()->setText(QStringLiteral("节后第一周怎么操作"));
    // Switches sharing on, so that the picture shows the button in its chosen state.
    issue->shareZizidoZiduraButtonPressed();
    showAll(issue);
    qmxtest::screenshot(issue, QStringLiteral("talk_create_issue"));
    back();

    const QString json = QStringLiteral(
        R"({"issueId":"5010","title":"老周邀请您做客“老周说盘”","content":"下周一晚八点，一起聊聊节后行情。<br/>期待您的高见！","headurl":"","isVip":1})");
    auto *invite = openWith<STInviteGuestViewController>(kMade[3], {{"msg_params", json}}, QStringLiteral("msg_params"));
    ASSERT_TRUE(invite);
    QVariantMap talk = talktest::talkJson(QStringLiteral("301"));
    // The logged-in user is the second of two guests, so the picture has a row without the start
    // button and a row with it.
    ASSERT_TRUE(req->answer(Requests::GetIssueAndGuest,
                            QVariantMap{{"success", true}, {"talk", talk},
                                        {"guestList", QVariantList{guestJson("30002", "小李"), guestJson(me(), "溪石老股民")}},
                                        {"issue", talktest::issueJson(10)}}));
    showAll(invite);
    qmxtest::screenshot(invite, QStringLiteral("talk_invite_guest"));
}

} // namespace
