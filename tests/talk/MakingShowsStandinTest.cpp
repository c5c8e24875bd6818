// Making shows with the in-process stand-in: the first demo account founds a column (a third is
// refused), renames it with a new logo, starts an issue with two guests and a recorded first floor,
// and deletes an issue in the settings; the second demo account, invited, opens the invitation and
// starts.
#include "TalkStandinFixture.h"

#include "talk/STCreateColumnViewController.h"
#include "talk/STCreateIssueViewController.h"
#include "talk/STInviteGuestViewController.h"
#include "talk/StockTalkIndexVC.h"
#include "talk/StockTalkMyInfoController.h"
#include "talk/StockTalkMyInfoSetting.h"
#include "talk/StockTalkSQLManager.h"

#include "VoiceFileStore.h"
#include "core/CommonUtil.h"
#include "platform/ActionSheet.h"
#include "platform/PhotoPicker.h"
#include "text/HPGrowingTextView.h"
#include "toolkit/FriendBaseItem.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>

namespace {

// The positions matter: SetUp ties each index to a screen class and the tests open screens by
// index, so a new name belongs at the end.
const QStringList kMakingScreens = {"STCreateColumnViewController", "StockTalkMyInfoSetting", "STCreateIssueViewController",
                              "STInviteGuestViewController",  "StockTalkMyInfoController", "StockTalkIndexVC"};

class MakingStandin : public talktest::TalkStandinFixture {
protected:
    void SetUp() override
    {
        TalkStandinFixture::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        ui::ScreenRegistry &r = ui::ScreenRegistry::instance();
        r.add<STCreateColumnViewController>(kMakingScreens[0]);
        r.add<StockTalkMyInfoSetting>(kMakingScreens[1]);
        r.add<STCreateIssueViewController>(kMakingScreens[2]);
        r.add<STInviteGuestViewController>(kMakingScreens[3]);
        r.add<StockTalkMyInfoController>(kMakingScreens[4]);
        r.add<StockTalkIndexVC>(kMakingScreens[5]);
        auto picker = std::make_unique<platform::TestPhotoPicker>();
        // The plain pointer is taken before the move, since the unique_ptr is empty afterwards.
        photos = picker.get();
        platform::Services::setPhotoPicker(std::move(picker));
    }
    void TearDown() override
    {
        popToFirst();
        for (const QString &name : kMakingScreens)
            ui::ScreenRegistry::instance().remove(name);
        TalkStandinFixture::TearDown();
    }
    bool toastIs(const QString &text)
    {
        // The toast is deleted after the check, so that a later wait for the same text cannot be
        // met by the old one. Deleting does nothing when there is no toast.
        const bool ok = qmxtest::waitFor([&] { return toast() == text; }, 10000);
        delete ui::Toast::current(nav());
        return ok;
    }
    void pickLogo(QWidget *screen, const QColor &c)
    {
        // The result is queued before the row is tapped, because the tap is what asks the picker.
        // The caller must have opened the logo sheet already.
        platform::PickResult r;
        r.status = platform::PickResult::Status::Picked;
        r.image = QImage(320, 320, QImage::Format_RGB32);
        r.image.fill(c);
        photos->queueResult(r);
        auto *sheet = qobject_cast<ui::ActionSheet *>(qmxtest::findByObjectName(screen->window(), QStringLiteral("logoSheet")));
        ASSERT_TRUE(sheet);
        qmxtest::tap(sheet->buttonAtIndex(0));
        qmxtest::wait(30);
    }
    // A recording as the panel leaves it in the program folder.
    static QByteArray record(const QString &name, int seconds)
    {
        // Returns the bytes it wrote, so a test can hand the form the same recording as data that
        // lies in the file.
        const QByteArray mp3 = VoiceFileStore::makeMp3(seconds);
        QDir().mkpath(CommonUtil::programPath());
        QFile file(CommonUtil::programPath() + QLatin1Char('/') + name);
        if (file.open(QIODevice::WriteOnly))
            file.write(mp3);
        return mp3;
    }
    static FriendBaseItem guest(const QString &id, const QString &name)
    {
        FriendBaseItem f;
        f.userId = id;
        f.name = name;
        return f;
    }
    // Not owned: the picker belongs to the platform services once SetUp has moved it there.
    platform::TestPhotoPicker *photos = nullptr;
};

// One run through the life of a column, in which each step needs the one before: the founded
// column is the one renamed, the issue is started in it, and that issue is deleted at the end.
TEST_F(MakingStandin, TheFirstAccountMakesAColumnAndAnIssue)
{
    // Taken before the founding, so that the id the new page reports can be told from the columns
    // that were there already.
    const QStringList before = talk->columnIds();
    auto *form = open<STCreateColumnViewController>(kMakingScreens[0]);
    ASSERT_TRUE(form);
    form->tvColumnName()->setText(QStringLiteral("午间快评"));
    form->tvColumnIntro()->setText(QStringLiteral("每天午间十分钟，点评上午的行情。"));
    form->chooseColumnImageButtonPressed();
    pickLogo(form, QColor(200, 120, 40));
    form->createColumnButtonPressed();
    ASSERT_TRUE(toastIs(STCreateColumnViewController::Created));
    auto *page = qobject_cast<StockTalkMyInfoController *>(nav()->topViewController());
    ASSERT_TRUE(page);
    const QString talkId = page->talkID();
    EXPECT_FALSE(before.contains(talkId));
    EXPECT_TRUE(talk->columnIds().contains(talkId));
    // The column page loads after it opens. The item is tested before anything is read through it,
    // and bReqFinished shows that the load is over.
    ASSERT_TRUE(qmxtest::waitFor([&] { return page->item() && page->bReqFinished(); }, 10000));
    EXPECT_EQ(page->item()->talkName, QStringLiteral("午间快评"));
    EXPECT_TRUE(page->item()->talkLogo.contains(QStringLiteral("getTalkFile="))) << "the uploaded logo is served";

    // A third column of the same host is refused, and the form keeps its texts.
    form = open<STCreateColumnViewController>(kMakingScreens[0]);
    // The form lies on top of the column page, which stays in the stack, so the page pointer is
    // still good after the form is popped.
    ASSERT_TRUE(form);
    form->tvColumnName()->setText(QStringLiteral("收盘点睛"));
    form->tvColumnIntro()->setText(QStringLiteral("收盘后复盘"));
    form->createColumnButtonPressed();
    ASSERT_TRUE(toastIs(STCreateColumnViewController::Refused));
    EXPECT_EQ(nav()->topViewController(), form);
    // After a refusal the form must be ready to send again.
    EXPECT_TRUE(form->bCanIssue());
    EXPECT_EQ(form->tvColumnName()->text(), QStringLiteral("收盘点睛"));
    nav()->popViewController(false);
    nav()->finishTransition();

    // The settings: a new name and logo.
    page->rightButtonClicked();
    nav()->finishTransition();
    auto *settings = qobject_cast<StockTalkMyInfoSetting *>(nav()->topViewController());
    ASSERT_TRUE(settings);
    // Waits for the server's name to fill the field, so that the new name is typed after the load
    // and not before it.
    ASSERT_TRUE(qmxtest::waitFor([&] { return settings->bReqFinished() && !settings->textField()->text().isEmpty(); }, 10000));
    settings->textField()->setText(QStringLiteral("午间快评🔥"));
    settings->headImageButtonClicked();
    pickLogo(settings, QColor(40, 90, 200));
    settings->rightButtonClicked();
    ASSERT_TRUE(toastIs(StockTalkMyInfoSetting::Updated));
    nav()->finishTransition();
    // Saving closes the settings by itself and brings back the same page object, not a new one.
    ASSERT_EQ(nav()->topViewController(), page);
    // The page still holds the old item for a while, so the wait compares the name; a test for a
    // non-null item would pass too early.
    ASSERT_TRUE(qmxtest::waitFor([&] { return page->bReqFinished() && page->item() &&
                                              page->item()->talkName == QStringLiteral("午间快评🔥"); }, 10000));

    // A new issue with two guests and a recorded first floor opens its room; back leaves both.
    page->stockTalkInfoTableViewCreateNewButtonClicked(nullptr);
    nav()->finishTransition();
    auto *issue = qobject_cast<STCreateIssueViewController *>(nav()->topViewController());
    ASSERT_TRUE(issue);
    // Called as the friend selector would call it. The guests come twice, as objects and as ids
    // joined by commas, and both must name the same people in the same order.
    issue->FriendObjsSelectorRightButtonClicked(nullptr, {guest("10002", "股海新手"), guest("30001", "老周")}, QString(),
                                                QStringLiteral("10002,30001"));
    issue->tvIssueName()->setText(QStringLiteral("午后怎么走"));
    issue->createIssueButtonPressed();
    ASSERT_TRUE(issue->recordVC());
    const QByteArray mp3 = record(QStringLiteral("first_floor.mp3"), 4);
    // Takes the place of a real recording: the panel's result is handed over directly. The 4
    // seconds match the length the MP3 was made with, and the file of that name is already in the
    // program folder.
    issue->StockTalkRecordVCMP3FileName(QStringLiteral("first_floor.mp3"), mp3, 4, QStringLiteral("bgmusic_rhythm"));
    ASSERT_TRUE(toastIs(STCreateIssueViewController::Created));
    nav()->finishTransition();
    auto *room = qobject_cast<StockTalkPlayVC *>(nav()->topViewController());
    ASSERT_TRUE(room);
    const QStringList issues = talk->issueIdsOf(talkId);
    ASSERT_EQ(issues.size(), 1);
    EXPECT_EQ(room->issueItem().issueId, issues.first());
    qmxtest::wait(200);
    room->backWithAnimated(false);
    nav()->finishTransition();
    qmxtest::wait(20);
    EXPECT_EQ(nav()->topViewController(), page) << "the room's back leaves the creation too";
    // The page must load again to show the issue, so both the end of the request and the single
    // row are waited for.
    ASSERT_TRUE(qmxtest::waitFor([&] { return page->bReqFinished() && page->tableView()->tableData().size() == 1; }, 10000));

    // Deleting the issue in the settings; the column page comes back without it.
    page->rightButtonClicked();
    nav()->finishTransition();
    // A second settings screen; the one used for renaming closed when it saved.
    settings = qobject_cast<StockTalkMyInfoSetting *>(nav()->topViewController());
    ASSERT_TRUE(settings);
    ASSERT_TRUE(qmxtest::waitFor([&] { return settings->bReqFinished() && settings->tableData().size() == 1; }, 10000));
    ui::TableView *t = settings->refreshTableView()->tableView();
    // Section 1 holds the issues, so {1, 0} is the first and only one here.
    settings->commitEditingStyle(t, ui::TableViewEditingStyle::Delete, {1, 0});
    ASSERT_TRUE(toastIs(StockTalkMyInfoSetting::Deleted));
    EXPECT_TRUE(settings->tableData().isEmpty());
    EXPECT_TRUE(talk->issueIdsOf(talkId).isEmpty());
    settings->leftButtonClicked();
    nav()->finishTransition();
    ASSERT_EQ(nav()->topViewController(), page);
    ASSERT_TRUE(qmxtest::waitFor([&] { return page->bReqFinished() && page->tableView()->tableData().isEmpty(); }, 10000));
}

// The same fixture with the second account logged in, so that the invitation is seen from the
// guest's side.
class InvitedStandin : public MakingStandin {
protected:
    QString demoAccount() const override { return AccountStore::NewDemoAccount; }
};

TEST_F(InvitedStandin, TheInvitedGuestOpensTheInvitationAndStarts)
{
    // The first account's issue with the second as a guest, made through the stand-in itself.
    files->put(QStringLiteral("invite_floor.mp3"), VoiceFileStore::makeMp3(3));
    const QString base = QStringLiteral("http://127.0.0.1:1");
    // Asked directly in the name of user 10001, although the program itself runs as the second
    // account. The recording was put into the file store first, because the request names it.
    const QVariantMap made = talk->answer(QStringLiteral("createIssue"),
                                          {{"talkId", "314"}, {"guestIds", "10002"}, {"issueTitle", "周五收评"},
                                           {"bgMusic", "bgmusic_happy"}, {"second", "3"}, {"fileName", "invite_floor.mp3"}},
                                          QStringLiteral("10001"), base);
    ASSERT_TRUE(made.value("success").toBool()) << made.value("msg").toString().toStdString();
    // Now asked in the name of the invited user 10002. The invitation is expected as the first
    // message.
    const QVariantMap mine = talk->answer(QStringLiteral("getMyMsg"), {{"msgTime", ""}}, QStringLiteral("10002"), base);
    const QVariantList messages = mine.value("myMsgList").toList();
    ASSERT_FALSE(messages.isEmpty());
    const QVariantMap invitation = messages.first().toMap();
    EXPECT_EQ(invitation.value("pview").toString(), QStringLiteral("STInviteGuestViewController"));

    // The invitation screen finds its parameters in the cache under this name, so they must be
    // there before it opens.
    QMXCache::shareQMXCache().putValueToParamDictionary(QStringLiteral("msg_params"), invitation.value("params"),
                                                        QStringLiteral("msg_params"));
    auto *screen = open<STInviteGuestViewController>(kMakingScreens[3]);
    ASSERT_TRUE(screen);
    // The button comes with the reply to the screen's request, and only a guest who is the
    // logged-in user gets one.
    ASSERT_TRUE(qmxtest::waitFor([&] { return screen->startButton() != nullptr; }, 10000));
    EXPECT_EQ(screen->guestList().size(), 1);
    EXPECT_EQ(screen->guestsView()->height(), 79);
    qmxtest::tap(screen->startButton());
    nav()->finishTransition();
    auto *room = qobject_cast<StockTalkPlayVC *>(nav()->topViewController());
    ASSERT_TRUE(room);
    // The room must open on the issue made above, which ties the button to the invitation and not
    // just to any room.
    EXPECT_EQ(room->issueItem().issueId, made.value("issueId").toString());
}

} // namespace
