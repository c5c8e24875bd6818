// Opening a contest and choosing its award, against the stand-in, as the demo account.
#include "PkFixture.h"

#include "pk/StockPKAwardList.h"
#include "pk/StockPKCreatePK.h"
#include "pk/StockPKDatePicker.h"
#include "pk/StockPKIndexTableView.h"
#include "pk/StockPKIndexViewController.h"

#include "market/StockInformation.h"
#include "platform/TableViewCell.h"
#include "platform/View.h"
#include "toolkit/FriendBaseItem.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace pktest;

namespace {

class PkCreateFixture : public PkFixture {
protected:
    // Answers only once the form has stopped loading, so the open date has been answered by then.
    // A form that was not created or still loads after the wait gives null, which the tests must
    // assert before using it.
    StockPKCreatePK *openForm()
    {
        auto *form = push<StockPKCreatePK>(QStringLiteral("StockPKCreatePK"));
        if (!form || !idle(form))
            return nullptr;
        return form;
    }

    static bool idle(StockPKCreatePK *form)
    {
        return qmxtest::waitFor([form] { return !form->isLoading(); }, 20000);
    }

    static QList<FriendBaseItem> friends(int n)
    {
        QList<FriendBaseItem> list;
        for (int i = 0; i < n; ++i) {
            FriendBaseItem f;
            f.userId = QString::number(20000 + i);
            f.name = QStringLiteral("好友%1").arg(i);
            list << f;
        }
        return list;
    }

    // Two of the demo friends and a stock picked on the form.
    void fillForm(StockPKCreatePK *form)
    {
        const QStringList ids = friend_index::friendsOf(*accounts, userId).mid(0, 2);
        form->FriendObjsSelectorRightButtonClicked(nullptr, friends(2), QStringLiteral("江南价投;短线小鹿"), ids.join(','));
        StockInformation stock;
        stock.fdm = QStringLiteral("sz000002");
        stock.jc = QStringLiteral("万科A");
        form->keyboardSelectStock(stock, 0);
    }

    static void editDate(StockPKCreatePK *form, QLineEdit *field)
    {
        // The field takes the keyboard first and the form is told afterwards, the order a tap
        // would give. The form then sets the shared picker up for that field.
        ui::SoftKeyboard::shared().becomeFirstResponder(field);
        form->textFieldDidBeginEditing(field);
    }
};

} // namespace

TEST_F(PkCreateFixture, TheFormStartsAtTheNextOpenDateWithTheFirstAward)
{
    StockPKCreatePK *form = openForm();
    ASSERT_TRUE(form);
    // Opening the form asks for the date exactly once. The fixture's clock stands on a Friday, so
    // the answer is the Monday after, and the end date starts on the same day.
    EXPECT_EQ(standin().requestCount(OpenDateOp), 1);
    EXPECT_EQ(standin().lastRequest(OpenDateOp).httpMethod, "GET");
    EXPECT_EQ(form->beginTime(), "2026-03-16");
    EXPECT_EQ(form->beginTimeTextField()->text(), "2026-03-16");
    EXPECT_EQ(form->endTimeTextField()->text(), "2026-03-16");
    EXPECT_EQ(form->awardId(), 1);
    EXPECT_EQ(form->awardLabel()->text(), "一顿饭");
    EXPECT_EQ(form->awardImageView()->property("pictureName").toString(), "stock_PK_award1.png");
    EXPECT_TRUE(form->selectFriendBtn()->isVisibleTo(form));
    // Both date fields share the one date input view.
    EXPECT_EQ(ui::SoftKeyboard::shared().inputView(form->beginTimeTextField()), form->datePicker()->inputView());
    EXPECT_EQ(ui::SoftKeyboard::shared().inputView(form->endTimeTextField()), form->datePicker()->inputView());
}

TEST_F(PkCreateFixture, AnOpenDateThatIsNoDateCountsAsMissingAndSendingAsksAgain)
{
    // A date with slashes, a word, a number and no value at all. The reply says success each time,
    // so the form has to judge the date itself.
    for (const QVariant &bad : {QVariant("2026/03/16"), QVariant("soon"), QVariant(20260316), QVariant()}) {
        QVariantMap reply{{"success", true}};
        // An invalid QVariant stands for a reply without the field.
        if (bad.isValid())
            reply.insert("nextOpenDate", bad);
        standin().setReply(OpenDateOp, reply);
        StockPKCreatePK *form = openForm();
        ASSERT_TRUE(form);
        EXPECT_TRUE(form->beginTime().isEmpty()) << bad.toString().toStdString();
        EXPECT_TRUE(form->beginTimeTextField()->text().isEmpty());
        // Friends and stock are filled in so that neither of their checks stops the sending; what
        // is left is the missing begin date.
        fillForm(form);
        // The count grows over the rounds, so each compares with its own start. Pressing complete
        // must ask for the date once more and create nothing.
        const int asked = standin().requestCount(OpenDateOp);
        form->completePressed();
        ASSERT_TRUE(idle(form));
        EXPECT_EQ(standin().requestCount(OpenDateOp), asked + 1);
        EXPECT_EQ(standin().requestCount(CreateOp), 0);
        nav()->popViewController(false);
        nav()->finishTransition();
    }
}

TEST_F(PkCreateFixture, TwentyFiveFriendsAreAcceptedTwentySixAreNot)
{
    StockPKCreatePK *form = openForm();
    ASSERT_TRUE(form);
    const QList<FriendBaseItem> many = friends(26);
    QStringList names, ids;
    for (const FriendBaseItem &f : many) {
        names << f.name;
        ids << f.userId;
    }
    form->FriendObjsSelectorRightButtonClicked(nullptr, many.mid(0, 25), names.mid(0, 25).join(';'), ids.mid(0, 25).join(','));
    EXPECT_EQ(form->friendTextField()->text(), names.mid(0, 25).join(';'));
    EXPECT_EQ(form->userIds(), ids.mid(0, 25).join(','));
    // One friend too many refuses the whole choice. The form does not cut it to 25 but keeps the
    // names and ids it had before.
    form->FriendObjsSelectorRightButtonClicked(nullptr, many, names.join(';'), ids.join(','));
    EXPECT_EQ(toastText(), "人数超过限制，最多只能25人！");
    EXPECT_EQ(form->userIds(), ids.mid(0, 25).join(','));
    EXPECT_EQ(form->friendTextField()->text(), names.mid(0, 25).join(';'));
}

TEST_F(PkCreateFixture, TheEndDateStaysWithinAYearOfTheBeginAndFollowsALaterBegin)
{
    StockPKCreatePK *form = openForm();
    ASSERT_TRUE(form);
    // The dates are written straight into the fields, which gives the picker a range far from the
    // open date of 2026.
    form->beginTimeTextField()->setText(QStringLiteral("2014-05-10"));
    form->endTimeTextField()->setText(QStringLiteral("2014-06-01"));
    editDate(form, form->endTimeTextField());
    // One picker serves both fields, and this flag tells which of them a picked date is written
    // to.
    EXPECT_FALSE(form->isBeginTime());
    StockPKDatePicker *picker = form->datePicker();
    // For the end date the range runs from the begin to the same day a year later, here 2014-05-10
    // to 2015-05-10, and the picker starts at the date already in the field.
    EXPECT_EQ(picker->minimumDate(), QDate(2014, 5, 10));
    EXPECT_EQ(picker->maximumDate(), QDate(2015, 5, 10));
    EXPECT_EQ(picker->date(), QDate(2014, 6, 1));
    EXPECT_EQ(form->pickerBackgroundView()->y(), -60);
    qmxtest::wait(100);
    qmxtest::screenshot(nav()->window(), QStringLiteral("pk_create_date_picker"));
    struct Case {
        QDate turned;
        const char *shown;
    } cases[] = {{QDate(2015, 6, 1), "2015-05-10"}, {QDate(2015, 5, 10), "2015-05-10"}, {QDate(2014, 5, 1), "2014-05-10"},
                 {QDate(2014, 12, 24), "2014-12-24"}};
    // A date outside the range is pulled to the nearer edge: 2015-06-01 shows as 2015-05-10 and
    // 2014-05-01 as 2014-05-10. The begin field must not move along.
    for (const Case &c : cases) {
        picker->pick(c.turned);
        EXPECT_EQ(form->endTimeTextField()->text(), c.shown);
        EXPECT_EQ(form->beginTimeTextField()->text(), "2014-05-10");
    }
    // The begin moved past the end takes the end along; one before it leaves the end.
    form->endEditing();
    EXPECT_EQ(form->pickerBackgroundView()->y(), 64);
    form->endTimeTextField()->setText(QStringLiteral("2014-06-01"));
    editDate(form, form->beginTimeTextField());
    EXPECT_TRUE(form->isBeginTime());
    // For the begin date the lower limit is the next open date, not anything written in the
    // fields.
    EXPECT_EQ(picker->minimumDate(), QDate(2026, 3, 16));
    picker->setMinimumDate(QDate(2014, 1, 1)); // as if the open date were then
    // The end stands at 2014-06-01, before the new begin, so it is moved to 2014-07-03 as well.
    // The next pick, 2014-06-20, lies before that end and leaves it alone.
    picker->pick(QDate(2014, 7, 3));
    EXPECT_EQ(form->beginTimeTextField()->text(), "2014-07-03");
    EXPECT_EQ(form->endTimeTextField()->text(), "2014-07-03");
    picker->pick(QDate(2014, 6, 20));
    EXPECT_EQ(form->beginTimeTextField()->text(), "2014-06-20");
    EXPECT_EQ(form->endTimeTextField()->text(), "2014-07-03");
    // While a date is edited the award row only ends the editing.
    form->selectAward();
    // Completes any push that selectAward might have started, so the check of the top screen
    // cannot pass merely because a transition was still running.
    nav()->finishTransition();
    EXPECT_EQ(nav()->topViewController(), form);
    EXPECT_FALSE(form->isEditingDate());
    EXPECT_EQ(form->pickerBackgroundView()->y(), 64);
}

TEST_F(PkCreateFixture, SendingChecksFriendsAndStockThenCreatesAContestListedAsAChallenge)
{
    auto *list = push<StockPKIndexViewController>(QStringLiteral("StockPKIndexViewController"));
    ASSERT_TRUE(list);
    ASSERT_TRUE(qmxtest::waitFor([list] { return !list->tableView()->isLoading(); }, 20000));
    list->createPKPressed();
    nav()->finishTransition();
    auto *form = qobject_cast<StockPKCreatePK *>(nav()->topViewController());
    ASSERT_TRUE(form);
    ASSERT_TRUE(idle(form));
    // Friends and stock are both missing here, and the friends are asked for first; the stock is
    // asked for only after they are chosen.
    form->completePressed();
    EXPECT_EQ(toastText(), "请选择好友！");
    const QStringList ids = friend_index::friendsOf(*accounts, userId).mid(0, 2);
    form->FriendObjsSelectorRightButtonClicked(nullptr, friends(2), QStringLiteral("江南价投;短线小鹿"), ids.join(','));
    form->completePressed();
    EXPECT_EQ(toastText(), "请选择出战股！");
    // Both checks stop in the form, before any request is sent.
    EXPECT_EQ(standin().requestCount(CreateOp), 0);
    fillForm(form);
    form->endTimeTextField()->setText(QStringLiteral("2026-04-10"));
    qmxtest::screenshot(nav()->window(), QStringLiteral("pk_create_form"));
    form->completePressed();
    // Success takes the form off the stack, and the same list object it was opened from is on top
    // again.
    ASSERT_TRUE(qmxtest::waitFor([this, list] { return nav()->topViewController() == list; }, 20000));
    nav()->finishTransition();
    const StandinRequest sent = standin().lastRequest(CreateOp);
    QStringList names;
    for (const auto &f : sent.formFields)
        names << f.first;
    // The operation's fields in order, then the common ones.
    EXPECT_EQ(names.mid(0, 7), (QStringList{"method", "userId", "userIds", "fullcode", "beginTime", "endTime", "awardId"}));
    EXPECT_FALSE(names.contains("qunId"));
    // The form puts the user's own id in front of the picked friends.
    EXPECT_EQ(sent.field("userIds"), userId + "," + ids.join(','));
    EXPECT_EQ(sent.field("fullcode"), "sz000002");
    EXPECT_EQ(sent.field("beginTime"), "2026-03-16");
    EXPECT_EQ(sent.field("endTime"), "2026-04-10");
    EXPECT_EQ(sent.field("awardId"), "1");
    // Back on the list, which loads the newest again; the contest is the first challenge.
    ASSERT_TRUE(qmxtest::waitFor([list] { return !list->tableView()->isLoading(); }, 20000));
    EXPECT_EQ(list->dropMenuBtn()->text(), "最新▼");
    // Row 1 of the menu shows the challenges, where the new contest is expected at the top.
    list->menuClicked(nullptr, 1);
    ASSERT_TRUE(qmxtest::waitFor([list] { return !list->tableView()->isLoading(); }, 20000));
    // value(0) gives a default item when the list is empty, so the checks below fail instead of
    // the test crashing.
    const StockPKIndexItem first = list->tableView()->itemList().value(0);
    EXPECT_EQ(first.status, 0);
    EXPECT_EQ(first.times, "2026-03-16至2026-04-10");
    EXPECT_TRUE(first.desc.startsWith("你向")) << first.desc.toStdString();
    EXPECT_TRUE(first.parts.contains("江南价投")) << first.parts.toStdString();
}

TEST_F(PkCreateFixture, ARefusedContestSaysSoAndStays)
{
    StockPKCreatePK *form = openForm();
    ASSERT_TRUE(form);
    fillForm(form);
    struct Case {
        QString endTime;
        QString userIds;
    } cases[] = {
        {QStringLiteral("2027-03-20"), QString()},              // more than 365 days
        {QStringLiteral("2026-03-10"), QString()},              // before the begin
        {QStringLiteral("2026-04-10"), QStringLiteral("99999")}, // not a friend
    };
    for (const Case &c : cases) {
        form->endTimeTextField()->setText(c.endTime);
        if (!c.userIds.isEmpty())
            form->FriendObjsSelectorRightButtonClicked(nullptr, friends(1), QStringLiteral("陌生人"), c.userIds);
        form->completePressed();
        ASSERT_TRUE(idle(form));
        EXPECT_EQ(toastText(), "摆擂台失败!") << c.endTime.toStdString();
        EXPECT_EQ(nav()->topViewController(), form);
        // A refused contest must leave no choice in the cache that a later form would take up.
        EXPECT_FALSE(QMXCache::shareQMXCache().cache().contains(stockpk::Dict));
    }
    // A network failure gets the common failure toast.
    standin().setReply(CreateOp, QByteArray("down"), 503);
    form->completePressed();
    ASSERT_TRUE(idle(form));
    EXPECT_EQ(toastText(), "获取数据失败，网络不给力!");
    EXPECT_FALSE(form->isProgressLoging());
}

TEST_F(PkCreateFixture, AnOwnAwardShowsTheFifthPictureAndIsSentByItsNumber)
{
    StockPKCreatePK *form = openForm();
    ASSERT_TRUE(form);
    // The number may come as text or as an integer. Awards 1 to 4 have pictures of their own, so
    // "3" shows award3; a higher number such as 17 is the user's own award and shows award5.
    struct Case {
        QVariant id;
        QString name;
        const char *picture;
    } cases[] = {{"3", "一杯饮料", "stock_PK_award3.png"}, {17, "请喝奶茶", "stock_PK_award5.png"}, {"17", "请喝奶茶", "stock_PK_award5.png"}};
    for (const Case &c : cases) {
        // Leaves the choice in the cache just as the award list does, then lets the form appear
        // again to take it.
        QMXCache::shareQMXCache().putValueToParamDictionary(stockpk::Dict, c.id, "awardId");
        QMXCache::shareQMXCache().putValueToParamDictionary(stockpk::Dict, c.name, "awardName");
        form->viewWillAppear(false);
        EXPECT_EQ(form->awardImageView()->property("pictureName").toString(), c.picture);
        EXPECT_EQ(form->awardLabel()->text(), c.name);
        // The form removes the choice once it has taken it, so that a later appearance does not
        // apply it again.
        EXPECT_FALSE(QMXCache::shareQMXCache().cache().contains(stockpk::Dict));
    }
    // A later appearance without a choice keeps the award.
    form->viewWillAppear(false);
    EXPECT_EQ(form->awardId(), 17);
    EXPECT_EQ(form->awardLabel()->text(), "请喝奶茶");
    fillForm(form);
    form->completePressed();
    ASSERT_TRUE(idle(form));
    EXPECT_EQ(standin().lastRequest(CreateOp).field("awardId"), "17");
}

TEST_F(PkCreateFixture, TheAwardListSendsOwnWordsOfOneToFourteenCharacters)
{
    auto *awards = push<StockPKAwardList>(QStringLiteral("StockPKAwardList"));
    ASSERT_TRUE(awards);
    ui::TableView *table = awards->tableView();
    // Four fixed awards, then the row where the user writes an own one; that last row is also the
    // taller, 76 against 63.
    ASSERT_EQ(table->numberOfRowsInSection(0), 5);
    for (int row = 0; row < 4; ++row) {
        EXPECT_EQ(awards->heightForRowAtIndexPath(table, ui::IndexPath(0, row)), 63);
        ui::TableViewCell *cell = table->cellForRowAtIndexPath(ui::IndexPath(0, row));
        ASSERT_TRUE(cell);
        EXPECT_EQ(cell->reuseIdentifier(), "StockPKNormalAwardCell");
        auto *name = qobject_cast<QLabel *>(ui::viewWithTag(cell, StockPKAwardList::NameTag));
        ASSERT_TRUE(name);
        EXPECT_EQ(name->text(), StockPKAwardList::awardNames().at(row));
        auto *picture = qobject_cast<QLabel *>(ui::viewWithTag(cell, StockPKAwardList::PictureTag));
        ASSERT_TRUE(picture);
        // Rows count from 0 and pictures from 1, so row 0 shows stock_PK_award1.png.
        EXPECT_EQ(picture->property("pictureName").toString(), QStringLiteral("stock_PK_award%1.png").arg(row + 1));
    }
    EXPECT_EQ(awards->heightForRowAtIndexPath(table, ui::IndexPath(0, 4)), 76);
    ASSERT_TRUE(awards->awardTextField());
    qmxtest::screenshot(nav()->window(), QStringLiteral("pk_award_list"));
    // The lengths stand on both sides of the limits: 0 and 15 characters are refused without a
    // request, 14 is sent.
    struct Case {
        QString text;
        bool sent;
    } cases[] = {{QString(), false}, {QString(15, QChar(0x8336)), false}, {QString(14, QChar(0x8336)), true}};
    for (const Case &c : cases) {
        const int before = standin().requestCount(AwardOp);
        awards->didSelectRowAtIndexPath(table, ui::IndexPath(0, 4));
        // Choosing the own row raises the table to -110 to clear the keyboard. Confirming brings
        // it back to 64 whether the words are sent or refused.
        EXPECT_EQ(awards->tableView()->y(), -110);
        awards->awardTextField()->setText(c.text);
        awards->requestAwardID();
        EXPECT_EQ(awards->tableView()->y(), 64);
        if (!c.sent) {
            EXPECT_EQ(toastText(), "押注不能为空，字数不能超过14个");
            EXPECT_EQ(standin().requestCount(AwardOp), before);
            continue;
        }
        ASSERT_TRUE(qmxtest::waitFor([&] { return !awards->isLoading(); }, 20000));
        EXPECT_EQ(standin().lastRequest(AwardOp).field("desc"), c.text);
    }
    // The stand-in numbers own awards from 5; the choice goes back with its number.
    EXPECT_EQ(QMXCache::shareQMXCache().getValueFromModelDictionary(stockpk::Dict, "awardId").toString(), "5");
    EXPECT_EQ(QMXCache::shareQMXCache().getValueFromModelDictionary(stockpk::Dict, "awardName").toString(), QString(14, QChar(0x8336)));
}

// The own award's field tapped raises the table above the keyboard; the keyboard put away by its
// own Done key (not by a tap on the list) brings the table down again, the four awards in sight and
// nothing left empty below.
TEST_F(PkCreateFixture, TheKeyboardsDoneKeyBringsTheAwardTableDown)
{
    auto *awards = push<StockPKAwardList>(QStringLiteral("StockPKAwardList"));
    ASSERT_TRUE(awards);
    ASSERT_TRUE(awards->awardTextField());
    qmxtest::tap(awards->awardTextField());
    ASSERT_TRUE(qmxtest::waitFor([] { return ui::SoftKeyboard::shared().currentPanel() != nullptr; }));
    ASSERT_TRUE(ui::SoftKeyboard::shared().isFirstResponder(awards->awardTextField()));
    EXPECT_EQ(awards->tableView()->y(), StockPKAwardList::kTableRaisedTop);
    QWidget *keyboard = ui::SoftKeyboard::shared().currentPanel();
    // The key's place is worked out from the panel's size and the kind of pad, so the tap still
    // lands on Done if the keyboard is laid out at another size.
    const QPoint done = ui::SoftKeyboard::plainDoneKey(keyboard->size(), ui::SoftKeyboard::shared().plainPad()).center().toPoint();
    qmxtest::tap(keyboard, done);
    // Losing the keyboard is what must lower the table, so the position is read only after the
    // field has given it up.
    ASSERT_TRUE(qmxtest::waitFor([awards] { return !ui::SoftKeyboard::shared().isFirstResponder(awards->awardTextField()); }));
    EXPECT_EQ(awards->tableView()->y(), StockPKAwardList::kTableTop);
}

// The own award written and confirmed with the keyboard's own Done key, as with the desktop's
// Return: it is sent, and the contest gets it.
TEST_F(PkCreateFixture, TheKeyboardsDoneConfirmsTheOwnAward)
{
    auto *awards = push<StockPKAwardList>(QStringLiteral("StockPKAwardList"));
    ASSERT_TRUE(awards);
    ASSERT_TRUE(awards->awardTextField());
    const int before = standin().requestCount(AwardOp);
    qmxtest::tap(awards->awardTextField());
    ASSERT_TRUE(qmxtest::waitFor([awards] { return ui::SoftKeyboard::shared().isFirstResponder(awards->awardTextField()); }));
    qmxtest::typeText(awards->awardTextField(), QStringLiteral("dinner"));
    QWidget *keyboard = ui::SoftKeyboard::shared().currentPanel();
    ASSERT_NE(keyboard, nullptr);
    qmxtest::tap(keyboard, ui::SoftKeyboard::plainDoneKey(keyboard->size(), ui::SoftKeyboard::shared().plainPad()).center().toPoint());
    // Both conditions are needed: before the request starts, isLoading() is false too, and waiting
    // for that alone could end at once.
    ASSERT_TRUE(qmxtest::waitFor([&] { return standin().requestCount(AwardOp) > before && !awards->isLoading(); }, 20000))
        << "Done chose nothing";
    EXPECT_EQ(standin().lastRequest(AwardOp).field("desc"), QStringLiteral("dinner"));
    EXPECT_EQ(QMXCache::shareQMXCache().getValueFromModelDictionary(stockpk::Dict, "awardName").toString(), QStringLiteral("dinner"));
    EXPECT_FALSE(ui::SoftKeyboard::shared().isFirstResponder(awards->awardTextField()));
}

TEST_F(PkCreateFixture, AFixedAwardGoesBackByItsRowAndARefusalStays)
{
    // The list is opened from the form, so there is a screen to go back to and to take the choice.
    auto *form = openForm();
    ASSERT_TRUE(form);
    form->selectAward();
    nav()->finishTransition();
    auto *awards = qobject_cast<StockPKAwardList *>(nav()->topViewController());
    ASSERT_TRUE(awards);
    // A refusal, and a success without a number, keep the list.
    for (const QVariantMap &reply : {QVariantMap{{"success", false}}, QVariantMap{{"success", true}}}) {
        // The second reply says success but carries no number. Without one the contest could not
        // name its award, so the list treats it as a refusal and stays.
        standin().setReply(AwardOp, reply);
        awards->awardTextField()->setText(QStringLiteral("奶茶"));
        awards->requestAwardID();
        ASSERT_TRUE(qmxtest::waitFor([&] { return !awards->isLoading(); }, 20000));
        EXPECT_EQ(toastText(), "请求失败");
        EXPECT_EQ(nav()->topViewController(), awards);
    }
    awards->didSelectRowAtIndexPath(awards->tableView(), ui::IndexPath(0, 1));
    nav()->finishTransition();
    ASSERT_EQ(nav()->topViewController(), form);
    EXPECT_EQ(form->awardId(), 2);
    EXPECT_EQ(form->awardLabel()->text(), "一场电影");
    EXPECT_EQ(form->awardImageView()->property("pictureName").toString(), "stock_PK_award2.png");
}

TEST_F(PkCreateFixture, InAGroupTheWholeGroupPlaysAndTheGroupIsSent)
{
    // The group has to be in the cache before the form opens, because it decides how the friend
    // field is shown and whether friends can be picked.
    QMXCache::shareQMXCache().putValueToParamDictionary(stockpk::GroupModel, QStringLiteral("q77"), stockpk::GroupIdKey);
    StockPKCreatePK *form = openForm();
    ASSERT_TRUE(form);
    EXPECT_EQ(form->friendTextField()->text(), "本群所有人员");
    EXPECT_FALSE(form->friendTextField()->isEnabled());
    EXPECT_FALSE(form->selectFriendBtn()->isVisibleTo(form));
    StockInformation stock;
    stock.fdm = QStringLiteral("sh600036");
    stock.jc = QStringLiteral("招商银行");
    // Only a stock is picked. In a group, complete does not ask for friends first.
    form->keyboardSelectStock(stock, 0);
    form->completePressed();
    ASSERT_TRUE(qmxtest::waitFor([this] { return standin().requestCount(CreateOp) == 1; }, 20000));
    ASSERT_TRUE(idle(form));
    const StandinRequest sent = standin().lastRequest(CreateOp);
    EXPECT_EQ(sent.field("qunId"), "q77");
    EXPECT_EQ(sent.field("fullcode"), "sh600036");
    // Nobody picked: the players are the user alone, with no trailing separator.
    EXPECT_EQ(sent.field("userIds"), userId);
}
