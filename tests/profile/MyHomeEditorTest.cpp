// The own-profile editor against the in-process stand-in: its rows, sheets and pickers, the save
// with and without a new picture, leaving with changes, refusals, failures and bad replies.
#include "account/MyHomeTableView.h"
#include "net/HttpQueue.h"
#include "net/NetWorkManage.h"
#include "net/QMXHttpError.h"
#include "platform/Bundle.h"
#include "platform/Palette.h"
#include "platform/PickerSheet.h"
#include "platform/ProgressHud.h"
#include "platform/SoftKeyboard.h"
#include "platform/TableViewCell.h"
#include "platform/View.h"
#include "toolkit/NewbieHelpView.h"
#include "toolkit/PicScalingFocus.h"
#include "toolkit/QMXHeadView.h"
#include "toolkit/QMXImageAndDownFile.h"

#include "ProfileFixture.h"
#include "support/CameraPhotos.h"

#include <QBuffer>
#include <QLabel>
#include <QLineEdit>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTcpServer>
#include <QTemporaryDir>

using namespace profile_test;

namespace {

const QString kLongVip = QStringLiteral("溪石港认证的资深投资人，专注价值投资与行业研究，长期跟踪消费与医药板块，欢迎交流。");

// Turns an asynchronous request into a blocking one by waiting up to five seconds for it to
// finish. A reply with an error gives an empty array, which then fails a comparison with picture
// bytes. The body is read before returning because the reply belongs to the local manager and
// cannot outlive it.
QByteArray httpGet(const QString &url)
{
    QNetworkAccessManager manager;
    QNetworkReply *reply = manager.get(QNetworkRequest(QUrl(url)));
    qmxtest::waitFor([reply] { return reply->isFinished(); }, 5000);
    const QByteArray body = reply->error() == QNetworkReply::NoError ? reply->readAll() : QByteArray();
    reply->deleteLater();
    return body;
}

// Every field of the demo record filled, as a VIP.
void fillEveryField(StandinAccount &a)
{
    a.name = QStringLiteral("溪石老股民");
    a.sex = QStringLiteral("1");
    a.selfDescription = QStringLiteral("价值投资，长期持有。");
    a.birthday = QStringLiteral("1980-06-18");
    a.address = QStringLiteral("浦东新区");
    a.profession = QStringLiteral("证券;基金;");
    // The codes in this record pair with labels the VIP test expects: stockAge 3 shows 大学生（2-10年）,
    // investmentStyle 3 shows 长线稳健型, purview 2 shows 仅好友可见 and sex 1 shows 男. A change here needs
    // the same change in that test's table.
    a.stockAge = 3;
    a.investmentStyle = QStringLiteral("3");
    a.purview = QStringLiteral("2");
    a.isVip = 1;
    a.vipDes = kLongVip;
}

class MyHomeEditorTest : public ProfileFixture {
protected:
    void SetUp() override
    {
        // The base fixture has to be up before the coach marks are recorded as seen. With them
        // recorded, later openings carry no help view; the one test that wants it deletes the
        // record again.
        ProfileFixture::SetUp();
        coachMarksSeen();
    }

    // The visible cell of a row (scrolled into view first).
    ui::TableViewCell *cell(MyHomeViewController *editor, ui::IndexPath path)
    {
        ui::TableView *tv = editor->tableView();
        // The scroll is not animated, so a very short wait is enough for the row to be in place
        // before its cell is asked for.
        tv->scrollToRowAtIndexPath(path, ui::TableView::ScrollPosition::None, false);
        qmxtest::wait(1);
        return tv->cellForRowAtIndexPath(path);
    }
    // The whole value a plain row shows.
    QString valueOf(MyHomeViewController *editor, ui::IndexPath path)
    {
        ui::TableViewCell *c = cell(editor, path);
        auto *label = c ? qobject_cast<QLabel *>(ui::viewWithTag(c, MyHomeTableView::ValueTag)) : nullptr;
        // A missing cell or label gives a marker text and not an empty string. Several tests
        // expect an empty value, and they would otherwise pass with no label there at all.
        if (!label)
            return QStringLiteral("<no value label>");
        // Checked on every read, so each value a test looks at is also known to be drawn as typed
        // characters and not as rich text.
        EXPECT_EQ(label->textFormat(), Qt::PlainText);
        // The value is taken from the tool tip, not from the label's text, so a comparison does
        // not depend on how much of a long value fits in the row.
        return label->toolTip();
    }
    // Calls the selection handler directly instead of sending a mouse event, so the row need not
    // be scrolled into view first. The settling afterwards lets the sheet or picker it opens
    // appear before the caller looks for it.
    void tapRow(MyHomeViewController *editor, ui::IndexPath path)
    {
        editor->tableView()->didSelectRowAtIndexPath(editor->tableView(), path);
        settle();
    }
    // Returns once the tap has been handled, which can be before any reply arrives. Tests that
    // expect an answer wait for its toast next.
    void tapSave(MyHomeViewController *editor)
    {
        qmxtest::tap(editor->compeleteBtn());
        settle();
    }
    // A save without a picture goes to updateUserInfo and one with a picture goes to update.
    // Adding both counts means that an expected 0 rules out either route.
    int saveRequests() const
    {
        return standin().requestCount(QStringLiteral("updateUserInfo")) + standin().requestCount(QStringLiteral("update"));
    }
    // Waits for the save to end (the button free again).
    bool waitForSaveEnd(MyHomeViewController *editor, int ms = 8000)
    {
        // An enabled button satisfies this at once, even if no save has begun, so the tests wait
        // for the toast of the result first and call this after it.
        return qmxtest::waitFor([&] { return editor->compeleteBtn()->isEnabled(); }, ms);
    }
    // The picture is queued before the sheet is opened, so it is ready when the album button is
    // tapped. The ASSERT macros here leave only this helper: the calling test runs on after a
    // failure, already marked as failed.
    void pickPhoto(MyHomeViewController *editor, const QImage &image)
    {
        queuePhoto(image);
        tapRow(editor, ui::IndexPath(0, 0));
        ASSERT_NE(sheet(), nullptr);
        EXPECT_EQ(sheet()->title(), QStringLiteral("头像"));
        ASSERT_TRUE(tapSheetButton(QStringLiteral("从相册中获取")));
        // The picture is waited for because it need not be in the editor when the tap returns.
        // Callers can rely on headImage being set afterwards.
        ASSERT_TRUE(qmxtest::waitFor([&] { return !editor->headImage().isNull(); }));
    }
    QMXUser fetchMyUserInfo(const QString &userId)
    {
        QVariant answer;
        bool done = false;
        QObject owner;
        NetWorkManage::shareSingleNetWork()->getMyUserInfo(
            &owner, userId, [&](const QVariant &reply) { answer = reply; done = true; },
            [&](const QMXHttpError &) { done = true; });
        EXPECT_TRUE(qmxtest::waitFor([&] { return done; }, 5000));
        // A reply that yields no user becomes a default QMXUser, so the callers' comparisons fail
        // plainly and no empty optional is read.
        return UserParser::parserMyInfoJson(answer.toMap().value(QStringLiteral("user"))).value_or(QMXUser());
    }
};

// Checks the table's shape first, then the three rows with cells of their own (head, VIP, name),
// then the plain rows from a table of expectations, and last the downloaded avatar, which needs
// the head row back in view.
TEST_F(MyHomeEditorTest, AVipUserSeesEveryFieldInItsRow)
{
    QByteArray png;
    {
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        photo(QColor(0, 120, 160), 120, 120).save(&buffer, "PNG");
    }
    MyHomeViewController *editor = openEditor([&](StandinAccount &a) {
        fillEveryField(a);
        m_desk->setAvatar(a.userId, png);
        a.headurl = QStringLiteral("http://127.0.0.1:%1/qmx/user/avatar.do?id=%2").arg(standin().httpPort()).arg(a.userId);
    });
    ASSERT_NE(editor, nullptr);
    ui::TableView *tv = editor->tableView();
    ASSERT_EQ(tv->numberOfSections(), 3);
    // The count includes the VIP row at index 1. For a user who is no VIP that row shrinks to
    // height 0 and keeps its place, so the name stays at index 2 for both kinds of user.
    EXPECT_EQ(tv->numberOfRowsInSection(0), 5);
    EXPECT_EQ(tv->numberOfRowsInSection(1), 5);
    EXPECT_EQ(tv->numberOfRowsInSection(2), 1);
    for (int s = 0; s < 3; ++s)
        EXPECT_DOUBLE_EQ(tv->rectForHeaderInSection(s).height(), 10);
    EXPECT_EQ(tv->separatorColor(), QColor(221, 221, 221));

    // The head row: the avatar in the view tagged 999.
    ui::TableViewCell *head = cell(editor, ui::IndexPath(0, 0));
    ASSERT_NE(head, nullptr);
    EXPECT_EQ(head->reuseIdentifier(), QStringLiteral("MyHomeHeadImageCellIdentifier"));
    EXPECT_DOUBLE_EQ(tv->rectForRowAtIndexPath(ui::IndexPath(0, 0)).height(), 70);
    EXPECT_NE(qobject_cast<QMXHeadView *>(ui::viewWithTag(head, 999)), nullptr);
    // The VIP row: the description in the label tagged 100, the row as tall as the rule says.
    ui::TableViewCell *vip = cell(editor, ui::IndexPath(0, 1));
    ASSERT_NE(vip, nullptr);
    auto *vipLabel = qobject_cast<QLabel *>(ui::viewWithTag(vip, 100));
    ASSERT_NE(vipLabel, nullptr);
    EXPECT_EQ(vipLabel->text(), kLongVip);
    // The expected height comes from the same function the table offers, so this proves that the
    // row follows the rule for this text, not that the rule gives a particular number.
    EXPECT_DOUBLE_EQ(tv->rectForRowAtIndexPath(ui::IndexPath(0, 1)).height(), MyHomeTableView::vipRowHeight(1, kLongVip));
    // The name in the field tagged 521.
    auto *name = qobject_cast<QLineEdit *>(ui::viewWithTag(cell(editor, ui::IndexPath(0, 2)), 521));
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->text(), QStringLiteral("溪石老股民"));

    struct Row {
        ui::IndexPath path;
        QString icon;
        QString title;
        QString value;
    };
    // The sections hold 5 + 5 + 1 = 11 rows. Three of them were checked above, and these eight
    // share one cell kind and one height.
    const Row rows[] = {
        {{0, 3}, QStringLiteral("myHome_ico_row_sex"), QStringLiteral("性别"), QStringLiteral("男")},
        {{0, 4}, QStringLiteral("myHome_ico_row_selfDescription"), QStringLiteral("个性签名"), QStringLiteral("价值投资，长期持有。")},
        {{1, 0}, QStringLiteral("myHome_ico_row_birthday"), QStringLiteral("出生日期"), QStringLiteral("1980-06-18")},
        {{1, 1}, QStringLiteral("myHome_ico_row_address"), QStringLiteral("所在地"), QStringLiteral("浦东新区")},
        {{1, 2}, QStringLiteral("myHome_ico_row_profession"), QStringLiteral("职业"), QStringLiteral("证券;基金;")},
        {{1, 3}, QStringLiteral("myHome_ico_row_stockAge"), QStringLiteral("股龄"), QStringLiteral("大学生（2-10年）")},
        {{1, 4}, QStringLiteral("myHome_ico_row_investmentStyle"), QStringLiteral("投资风格："), QStringLiteral("长线稳健型")},
        {{2, 0}, QStringLiteral("myHome_ico_row_privacySettings"), QStringLiteral("隐私设置"), QStringLiteral("仅好友可见")},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.title.toStdString());
        ui::TableViewCell *c = cell(editor, r.path);
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->reuseIdentifier(), QStringLiteral("MyHomeBaseInfoCellIdentifier"));
        EXPECT_DOUBLE_EQ(tv->rectForRowAtIndexPath(r.path).height(), 50);
        // Asked of the bundle apart from the label, so a picture that is absent from the artwork
        // can be told from a label that was never given its picture.
        EXPECT_TRUE(platform::Bundle::hasImage(r.icon)) << "committed artwork";
        auto *icon = qobject_cast<QLabel *>(ui::viewWithTag(c, 300));
        ASSERT_NE(icon, nullptr);
        EXPECT_FALSE(icon->pixmap().isNull());
        EXPECT_EQ(qobject_cast<QLabel *>(ui::viewWithTag(c, 301))->text(), r.title);
        EXPECT_EQ(valueOf(editor, r.path), r.value);
    }
    // The loop scrolled down to the last section. The table goes back to the top and the head cell
    // is looked up anew, since cells may have changed hands while the rows moved.
    tv->setContentOffset(QPointF(0, 0));
    settle();
    // The head picture comes from the stand-in.
    auto *avatar = qobject_cast<QMXHeadView *>(ui::viewWithTag(cell(editor, ui::IndexPath(0, 0)), 999));
    // A non-null image alone would not do, as a bundled picture could supply one. The empty
    // imageName shows that the picture on display is not a named one, so the wait ends only once
    // the download has taken its place.
    EXPECT_TRUE(qmxtest::waitFor([&] { return avatar->imageView()->imageName().isEmpty() && !avatar->imageView()->image().isNull(); }, 5000));
    qmxtest::screenshot(window(), QStringLiteral("profile_editor_vip"));
}

// The match is on the whole value: null, (null) and NULL become empty, while "Null;" and the
// signature that begins with nullpointer stay, because more text follows the word.
TEST_F(MyHomeEditorTest, ANonVipUserHasNoVipRowAndWordsForNothingAreBlanked)
{
    MyHomeViewController *editor = openEditor([](StandinAccount &a) {
        a.isVip = 0;
        // The description is filled on purpose while isVip is 0, so the height of 0 below shows
        // that the flag decides about the row and not the presence of a text.
        a.vipDes = QStringLiteral("不该显示");
        a.name = QStringLiteral("null");
        a.birthday = QStringLiteral("(null)");
        a.address = QStringLiteral("NULL");
        a.selfDescription = QStringLiteral("nullpointer 不是空");
        a.profession = QStringLiteral("Null;");
    });
    EXPECT_DOUBLE_EQ(editor->tableView()->rectForRowAtIndexPath(ui::IndexPath(0, 1)).height(), 0);
    auto *name = qobject_cast<QLineEdit *>(ui::viewWithTag(cell(editor, ui::IndexPath(0, 2)), 521));
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->text(), QString());
    EXPECT_EQ(valueOf(editor, ui::IndexPath(1, 0)), QString());
    EXPECT_EQ(valueOf(editor, ui::IndexPath(1, 1)), QString());
    EXPECT_EQ(valueOf(editor, ui::IndexPath(0, 4)), QStringLiteral("nullpointer 不是空")) << "only exact words stand for nothing";
    EXPECT_EQ(valueOf(editor, ui::IndexPath(1, 2)), QStringLiteral("Null;"));
    // The working copy is checked as well as the labels: the words must be gone from the data
    // being edited, and not merely hidden on screen.
    const std::shared_ptr<QMXUser> copy = editor->workingUser();
    EXPECT_EQ(copy->name, QString());
    EXPECT_EQ(copy->birthday, QString());
    EXPECT_EQ(copy->address, QString());
    EXPECT_EQ(copy->selfDescription, QStringLiteral("nullpointer 不是空"));
    EXPECT_FALSE(editor->isChanged()) << "blanking is no edit";
}

TEST_F(MyHomeEditorTest, TheCoachMarksShowOnTheFirstOpeningOnly)
{
    // Takes back what SetUp recorded for this one type, so the next opening counts as the first.
    SqlQuery::execute(QStringLiteral("delete from NewbieGuide where NHType=?"),
                      QVariantList{QString::number(NewbieHelpView::ProfileSave)});
    MyHomeViewController *editor = openEditor();
    auto *help = qobject_cast<NewbieHelpView *>(ui::viewWithTag(editor, NewbieHelpView::Tag));
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(help->currentType(), NewbieHelpView::ProfileSave);
    coachMarksSeen();
    auto *again = open<MyHomeViewController>(QStringLiteral("MyHomeViewController"));
    // The tag is searched for inside the new editor only, so the help view still held by the first
    // editor does not count.
    EXPECT_EQ(ui::viewWithTag(again, NewbieHelpView::Tag), nullptr);
}

// Each case makes three visits to the same row: a pick that changes the value, the same pick
// again, and a cancel. The changed flag is cleared before the first two, so whatever it shows
// afterwards was caused by that visit alone.
TEST_F(MyHomeEditorTest, TheSheetsSetTheirFieldAndTheChangedState)
{
    // One pick from one sheet. The field function reads the stored code out of the working copy,
    // value is the code expected there and shown is the label the row displays for it, so both
    // sides of the mapping are tested.
    struct Case {
        const char *what;
        ui::IndexPath row;
        QString title;
        QStringList buttons;
        QString pick;
        std::function<QString(const QMXUser &)> field;
        QString value; // what the copy holds after the pick
        QString shown;
    };
    const auto sex = [](const QMXUser &u) { return u.sex; };
    const auto age = [](const QMXUser &u) { return QString::number(u.stockAge); };
    const auto style = [](const QMXUser &u) { return u.investmentStyle; };
    const auto privacy = [](const QMXUser &u) { return u.purview; };
    const QStringList sexes{QStringLiteral("男"), QStringLiteral("女")};
    // The buttons run from the widest audience to the narrowest while the stored codes run
    // downwards: 任何人可见 is 3, 仅好友可见 is 2 and 仅自己可见 is 1. A button's position is therefore not its
    // code.
    const QStringList privacies{QStringLiteral("任何人可见"), QStringLiteral("仅好友可见"), QStringLiteral("仅自己可见")};
    const Case cases[] = {
        {"sex male", {0, 3}, QStringLiteral("性别"), sexes, QStringLiteral("男"), sex, QStringLiteral("1"), QStringLiteral("男")},
        {"sex female", {0, 3}, QStringLiteral("性别"), sexes, QStringLiteral("女"), sex, QStringLiteral("0"), QStringLiteral("女")},
        {"stock age", {1, 3}, QStringLiteral("请选择您的股龄"), MyHomeTableView::stockAgeArray(),
         QStringLiteral("老股灰（10年以上）"), age, QStringLiteral("4"), QStringLiteral("老股灰（10年以上）")},
        {"investment style", {1, 4}, QStringLiteral("请选择您的投资风格"), MyHomeTableView::investmentStyleArray(),
         QStringLiteral("中线波段型"), style, QStringLiteral("2"), QStringLiteral("中线波段型")},
        {"privacy widest", {2, 0}, QStringLiteral("隐私设置"), privacies, QStringLiteral("任何人可见"), privacy,
         QStringLiteral("3"), QStringLiteral("任何人可见")},
        {"privacy narrowest", {2, 0}, QStringLiteral("隐私设置"), privacies, QStringLiteral("仅自己可见"), privacy,
         QStringLiteral("1"), QStringLiteral("仅自己可见")},
    };
    // Every start value differs from the first pick for its field, or that pick would change
    // nothing: empty before 1 for sex, 2 before 4 for stock age, 1 before 2 for style, 2 before 3
    // for privacy. The cases share this editor and hand their values on, so sex goes empty, 1, 0
    // and privacy 2, 3, 1. Keep this in mind when reordering them.
    MyHomeViewController *editor = openEditor([](StandinAccount &a) {
        a.sex = QString();
        a.stockAge = 2;
        a.investmentStyle = QStringLiteral("1");
        a.purview = QStringLiteral("2");
    });
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        editor->setIsChanged(false);
        tapRow(editor, c.row);
        ui::ActionSheet *s = sheet();
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->title(), c.title);
        QStringList titles;
        // The cancel button is left out by its index and checked on its own below, so the list
        // comparison holds wherever the sheet places it.
        for (int i = 0; i < s->numberOfButtons(); ++i)
            if (i != s->cancelButtonIndex())
                titles << s->buttonTitleAtIndex(i);
        EXPECT_EQ(titles, c.buttons);
        EXPECT_EQ(s->buttonTitleAtIndex(s->cancelButtonIndex()), QStringLiteral("取消"));
        ASSERT_TRUE(tapSheetButton(c.pick));
        EXPECT_EQ(c.field(*editor->workingUser()), c.value);
        EXPECT_TRUE(editor->isChanged());
        EXPECT_EQ(valueOf(editor, c.row), c.shown);
        // The same pick again changes nothing.
        editor->setIsChanged(false);
        tapRow(editor, c.row);
        ASSERT_TRUE(tapSheetButton(c.pick));
        EXPECT_FALSE(editor->isChanged());
        // Cancel does nothing.
        tapRow(editor, c.row);
        ASSERT_TRUE(tapSheetButton(QStringLiteral("取消")));
        EXPECT_EQ(c.field(*editor->workingUser()), c.value);
        EXPECT_FALSE(editor->isChanged());
    }
    // The save button's title tells the changed state.
    editor->setIsChanged(true);
    // The colour is matched at the very start of the style sheet: white when there are changes,
    // grey 188 when there are none. Putting another property before the colour would break both
    // checks.
    EXPECT_TRUE(editor->compeleteBtn()->styleSheet().startsWith(
        QStringLiteral("QPushButton { color: %1;").arg(ui::colors::css(QColor(255, 255, 255)))));
    editor->setIsChanged(false);
    EXPECT_TRUE(editor->compeleteBtn()->styleSheet().startsWith(
        QStringLiteral("QPushButton { color: %1;").arg(ui::colors::css(QColor(188, 188, 188)))));
}

// A code with no label shows as an empty row, yet it must go back to the server unchanged when the
// user saves something else. Stock age 0 is the exception: it is shown and sent as 1.
TEST_F(MyHomeEditorTest, ValuesNoLabelStandsForAreKeptUntilTheUserPicks)
{
    struct Case {
        const char *what;
        qint64 stockAge;
        QString style;
        QString privacy;
        QString ageShown, styleShown, privacyShown;
        QString ageSent, styleSent, privacySent;
    };
    // In the second case 7, 5 and 9 lie past the end of their lists, so the rows are blank and the
    // request still carries 7, 5 and 9. In the third only the stock age is out of range: -3 is
    // blank and sent as -3, while the other two show their labels.
    const Case cases[] = {
        {"stock age 0 becomes 1", 0, QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("小学生（半年以内）"),
         QStringLiteral("短线激进型"), QStringLiteral("仅自己可见"), QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("1")},
        {"values above the lists", 7, QStringLiteral("5"), QStringLiteral("9"), QString(), QString(), QString(),
         QStringLiteral("7"), QStringLiteral("5"), QStringLiteral("9")},
        {"a negative stock age", -3, QStringLiteral("2"), QStringLiteral("3"), QString(), QStringLiteral("中线波段型"),
         QStringLiteral("任何人可见"), QStringLiteral("-3"), QStringLiteral("2"), QStringLiteral("3")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The previous case's delegate is dropped before the next account is prepared, and the
        // editor pointer is taken afresh inside the loop for the same reason.
        m_delegate.reset();
        MyHomeViewController *editor = openEditor([&](StandinAccount &a) {
            a.stockAge = c.stockAge;
            a.investmentStyle = c.style;
            a.purview = c.privacy;
            a.sex = QStringLiteral("1");
        });
        EXPECT_EQ(valueOf(editor, ui::IndexPath(1, 3)), c.ageShown);
        EXPECT_EQ(valueOf(editor, ui::IndexPath(1, 4)), c.styleShown);
        EXPECT_EQ(valueOf(editor, ui::IndexPath(2, 0)), c.privacyShown);
        // An unchanged profile sends nothing, so some other field has to change before there is a
        // request to inspect. Sex was set to 1 above, which makes 女 a real change.
        tapRow(editor, ui::IndexPath(0, 3));
        ASSERT_TRUE(tapSheetButton(QStringLiteral("女")));
        tapSave(editor);
        ASSERT_TRUE(waitForToast(MyHomeViewController::SavedText));
        const StandinRequest sent = standin().lastRequest(QStringLiteral("updateUserInfo"));
        EXPECT_EQ(sent.field(QStringLiteral("stockAge")), c.ageSent);
        EXPECT_EQ(sent.field(QStringLiteral("investmentStyle")), c.styleSent);
        EXPECT_EQ(sent.field(QStringLiteral("purview")), c.privacySent);
    }
}

TEST_F(MyHomeEditorTest, ThePlacePickerStartsAtTheTenthProvinceAndTakesTheSecondCityOfAPick)
{
    MyHomeViewController *editor = openEditor(fillEveryField);
    // The start row 9 and the row 10 turned to later must both exist, and this bound makes sure of
    // it.
    ASSERT_GE(editor->province().size(), 30) << "the bundle's provinces";
    QStringList sorted = editor->province();
    std::sort(sorted.begin(), sorted.end());
    // std::sort compares with QString's own operator, so the expected order is by character code
    // and not by the reading of the names.
    EXPECT_EQ(editor->province(), sorted);

    tapRow(editor, ui::IndexPath(1, 1));
    ui::TwoColumnPickerSheet *picker = editor->myPicker();
    ASSERT_TRUE(picker->isPresented());
    EXPECT_FALSE(editor->myDatePicker()->isShowing());
    EXPECT_TRUE(editor->maskView()->isVisible());
    EXPECT_DOUBLE_EQ(ui::alpha(editor->maskView()), 0.5);
    EXPECT_EQ(editor->maskView()->geometry().top(), ui::metrics::titleBarHeight) << "the mask leaves the title bar";
    EXPECT_EQ(picker->firstWheel()->items(), editor->province());
    // Rows count from 0, so 9 is the tenth province. On opening, the city wheel stands at 0; the
    // second city is chosen only after the province wheel has been turned.
    EXPECT_EQ(picker->selectedFirstRow(), 9);
    EXPECT_EQ(picker->selectedSecondRow(), 0);
    qmxtest::screenshot(window(), QStringLiteral("profile_place_picker"));

    // The user turns to the next province: its second city is selected.
    ui::PickerWheel *first = picker->firstWheel();
    // A tap one row height below the middle of the wheel turns it by one row, here from 9 to 10.
    qmxtest::tap(first, QPoint(first->width() / 2, first->height() / 2 + ui::PickerWheel::RowHeight));
    settle();
    ASSERT_EQ(picker->selectedFirstRow(), 10);
    const QStringList cities = editor->city();
    ASSERT_GE(cities.size(), 2);
    EXPECT_EQ(picker->secondWheel()->items(), cities);
    // Index 1 is the second city. The confirm below must write exactly this one, so the selection
    // the wheel shows and the address that is stored are tied together.
    EXPECT_EQ(picker->selectedSecondRow(), 1);
    qmxtest::tap(picker->confirmButton());
    settle();
    EXPECT_EQ(editor->workingUser()->address, cities.at(1));
    EXPECT_TRUE(editor->isChanged());
    EXPECT_EQ(valueOf(editor, ui::IndexPath(1, 1)), cities.at(1));
    EXPECT_FALSE(picker->isShowing());
    EXPECT_FALSE(editor->maskView()->isVisible());

    // Cancel changes nothing.
    editor->setIsChanged(false);
    tapRow(editor, ui::IndexPath(1, 1));
    // The picker pointer taken before the first opening is still used here: the editor shows the
    // same sheet again on the second visit.
    qmxtest::tap(picker->cancelButton());
    settle();
    EXPECT_EQ(editor->workingUser()->address, cities.at(1));
    EXPECT_FALSE(editor->isChanged());
}

TEST_F(MyHomeEditorTest, AShortPlaceListStartsAtItsLastProvinceAndASingleCityIsTaken)
{
    MyHomeViewController *editor = openEditor();
    // Five entries go in and three come out. The one whose value is a string and the one with an
    // empty city list are dropped, so the wheel has no province without a city to offer.
    editor->setProvinceAndCity({{QStringLiteral("P1"), QStringList{QStringLiteral("独城")}},
                                {QStringLiteral("P2"), QStringList{QStringLiteral("甲城"), QStringLiteral("乙城")}},
                                {QStringLiteral("P3"), QStringList{QStringLiteral("丙城")}},
                                {QStringLiteral("坏的"), QStringLiteral("不是列表")},
                                {QStringLiteral("空的"), QStringList()}});
    EXPECT_EQ(editor->province(), (QStringList{QStringLiteral("P1"), QStringLiteral("P2"), QStringLiteral("P3")}));
    tapRow(editor, ui::IndexPath(1, 1));
    ui::TwoColumnPickerSheet *picker = editor->myPicker();
    // The usual start row 9 does not exist in a list of three, so the wheel falls back to the last
    // one: 3 - 1 = 2.
    EXPECT_EQ(picker->selectedFirstRow(), 2);
    EXPECT_EQ(picker->secondWheel()->items(), QStringList{QStringLiteral("丙城")});
    // Up to the first province, which has one city.
    ui::PickerWheel *first = picker->firstWheel();
    // Two row heights above the middle turns the wheel back by two, from 2 to 0.
    qmxtest::tap(first, QPoint(first->width() / 2, first->height() / 2 - 2 * ui::PickerWheel::RowHeight));
    settle();
    ASSERT_EQ(picker->selectedFirstRow(), 0);
    // P1 has one city, so the second city that a turn normally selects does not exist and the
    // selection stays at 0.
    EXPECT_EQ(picker->selectedSecondRow(), 0);
    qmxtest::tap(picker->confirmButton());
    settle();
    EXPECT_EQ(editor->workingUser()->address, QStringLiteral("独城"));

    // No places at all: the picker shows empty wheels and confirming changes nothing.
    editor->setProvinceAndCity({});
    // The address confirmed just before is kept as the value to compare with, so this part depends
    // on the steps above. With no places, confirming must neither clear the address nor mark a
    // change.
    editor->setIsChanged(false);
    tapRow(editor, ui::IndexPath(1, 1));
    qmxtest::tap(picker->confirmButton());
    settle();
    EXPECT_EQ(editor->workingUser()->address, QStringLiteral("独城"));
    EXPECT_FALSE(editor->isChanged());
}

TEST_F(MyHomeEditorTest, TheDatePickerShowsTheBirthdayOrTodayAndWritesTheChosenDay)
{
    const QDate today = QDate::currentDate();
    // Only the first birthday is a date. The empty one, the word null and a text that cannot be
    // read as a date all make the picker open on the current day.
    const QPair<QString, QDate> cases[] = {{QStringLiteral("1980-06-18"), QDate(1980, 6, 18)},
                                           {QString(), today},
                                           {QStringLiteral("null"), today},
                                           {QStringLiteral("六月"), today}};
    bool shot = false;
    for (const auto &[birthday, shown] : cases) {
        SCOPED_TRACE(birthday.toStdString());
        m_delegate.reset();
        MyHomeViewController *editor = openEditor([&](StandinAccount &a) { a.birthday = birthday; });
        tapRow(editor, ui::IndexPath(1, 0));
        ui::DatePickerSheet *picker = editor->myDatePicker();
        ASSERT_TRUE(picker->isPresented());
        EXPECT_FALSE(editor->myPicker()->isShowing());
        EXPECT_EQ(picker->dateTime().date(), shown);
        EXPECT_LE(picker->maximumDateTime(), QDateTime::currentDateTime()) << "no birthday in the future";
        // Only the first case is captured. Its date is fixed, while the others would show a
        // different day on each run.
        if (!shot) {
            qmxtest::screenshot(window(), QStringLiteral("profile_date_picker"));
            shot = true;
        }
        // A day and a month below 10 show that the written form pads them: 2 January becomes
        // 1985-01-02.
        picker->setDateTime(QDateTime(QDate(1985, 1, 2), QTime(0, 0)));
        qmxtest::tap(picker->confirmButton());
        settle();
        EXPECT_EQ(editor->workingUser()->birthday, QStringLiteral("1985-01-02"));
        EXPECT_TRUE(editor->isChanged());
        EXPECT_EQ(valueOf(editor, ui::IndexPath(1, 0)), QStringLiteral("1985-01-02"));
    }
}

TEST_F(MyHomeEditorTest, ANewNameAndPictureAreSavedAndShownEverywhere)
{
    MyHomeViewController *editor = openEditor();
    // This points at the live signed-in user and is no copy, so after the save the same pointer is
    // read again for the new values. The id is copied out on the next line to compare against.
    const std::shared_ptr<QMXUser> root = LoginBase::getRootLoginUser();
    const QString userId = root->userId;

    // A new name typed and save pressed at once.
    auto *name = editor->tableView()->myNameTextField();
    ASSERT_NE(name, nullptr);
    // Giving the field focus is what starts the editing state: it switches off the swipe back and
    // scrolls the name row up, both of which are checked before any text is set.
    name->setFocus();
    settle();
    EXPECT_FALSE(editor->canDragBack()) << "no swipe-back while the name is edited";
    {
        ui::TableView *tv = editor->tableView();
        const qreal rowTop = tv->rectForRowAtIndexPath(ui::IndexPath(0, 2)).top();
        // The row should reach the top of the table, unless the content ends earlier and the table
        // cannot scroll so far. With a row top of 80 and a largest offset of 60, for instance, the
        // target would be 60.
        const qreal target = qMin(rowTop, tv->maximumContentOffset().y());
        // A target of 0 would be met without any scrolling, so the wait below proves something
        // only if the target is greater.
        ASSERT_GT(target, 0);
        EXPECT_TRUE(qmxtest::waitFor([&] { return qAbs(tv->contentOffset().y() - target) < 0.5; }, 2000))
            << "the name row goes up: " << tv->contentOffset().y();
    }
    name->setText(QStringLiteral("价值老王"));
    pickPhoto(editor, photo(Qt::darkCyan));
    EXPECT_TRUE(editor->workingUser()->maxHeadUrl.isEmpty()) << "a zoom shows the new picture";
    tapSave(editor);
    EXPECT_TRUE(editor->canDragBack());
    ASSERT_TRUE(waitForToast(MyHomeViewController::SavedText));
    ASSERT_TRUE(waitForSaveEnd(editor));

    const StandinRequest sent = standin().lastRequest(QStringLiteral("update"));
    // One save uses one route. With a picture picked, the name travels in the update request too
    // and updateUserInfo must not be called as well.
    EXPECT_EQ(standin().requestCount(QStringLiteral("updateUserInfo")), 0);
    EXPECT_EQ(sent.field(QStringLiteral("type")), QStringLiteral("1"));
    EXPECT_EQ(sent.field(QStringLiteral("name")), QStringLiteral("价值老王"));
    EXPECT_EQ(sent.field(QStringLiteral("userId")), userId);
    ASSERT_EQ(sent.parts.size(), 1);
    EXPECT_TRUE(sent.parts.first().name.endsWith(QLatin1String(".bm")));
    EXPECT_TRUE(sent.parts.first().name.contains(userId)) << "the upload file is named for the user";
    // The format is recognised from the bytes themselves, so the .bm ending of the upload's name
    // plays no part in decoding it.
    const QImage uploaded = QImage::fromData(sent.parts.first().data);
    ASSERT_FALSE(uploaded.isNull());
    // The bound applies to the longer side, so it holds for portrait and landscape pictures alike.
    EXPECT_LE(qMax(uploaded.width(), uploaded.height()), 2 * MyHomeViewController::UploadSide);

    // The signed-in user, the stored row, the menu and the editor take the answer.
    EXPECT_EQ(root->name, QStringLiteral("价值老王"));
    EXPECT_EQ(root->userId, userId);
    EXPECT_TRUE(root->headurl.contains(QLatin1String("user/avatar")));
    EXPECT_FALSE(root->maxHeadUrl.isEmpty());
    // The pick had emptied this address in the working copy. After the save it is filled again
    // from the answer, so a zoom uses the server's picture once more.
    EXPECT_EQ(editor->workingUser()->maxHeadUrl, root->maxHeadUrl);
    EXPECT_TRUE(editor->headImage().isNull());
    EXPECT_FALSE(editor->isChanged());
    EXPECT_FALSE(editor->getProgressHUD() && editor->getProgressHUD()->isVisible());
    const LoginSQLModel::StoredLogin stored = LoginSQLModel::selectStoredLogin();
    EXPECT_EQ(stored.user.name, QStringLiteral("价值老王"));
    EXPECT_EQ(stored.user.headurl, root->headurl);
    // The row's own first-login value must stay 0 although the user stored with it carries 1. The
    // two are separate, and a save that wrote the second over the first would undo the finished
    // steps.
    EXPECT_EQ(stored.storedFirstLogin, 0) << "the first-login steps stay done";
    EXPECT_EQ(stored.user.isFirstLogin, 1);
    // Exactly one change must be reported, so lastUser below is sure to come from this save and
    // from no other.
    ASSERT_EQ(m_home->changes, 1);
    EXPECT_EQ(m_home->lastUser.name, QStringLiteral("价值老王"));
    EXPECT_EQ(m_home->lastUser.headurl, root->headurl);

    // The stand-in keeps the new values and serves the picture back.
    const QMXUser fetched = fetchMyUserInfo(userId);
    EXPECT_EQ(fetched.name, QStringLiteral("价值老王"));
    EXPECT_EQ(fetched.headurl, root->headurl);
    EXPECT_EQ(httpGet(fetched.headurl), sent.parts.first().data);
    EXPECT_EQ(httpGet(fetched.maxHeadUrl), sent.parts.first().data);
    EXPECT_EQ(m_desk->avatar(userId), sent.parts.first().data);

    // Signing in again brings the saved profile.
    const QString digest = root->password;
    Session::current().signOut();
    LoginBase login;
    login.loginByType(QStringLiteral("mb"), AccountStore::DemoAccount, digest, 1);
    ASSERT_TRUE(qmxtest::waitFor([&] { return login.bReqFinished(); }, 5000));
    const std::shared_ptr<QMXUser> again = LoginBase::getRootLoginUser();
    EXPECT_EQ(again->name, QStringLiteral("价值老王"));
    EXPECT_EQ(again->headurl, fetched.headurl);
}

// Needs neither editor nor fixture, so it is a plain TEST. Its files live in a temporary directory
// that goes away, with everything in it, when the test ends.
TEST(ProfileStandin, AFileBackedStandinKeepsProfilesAndPicturesAcrossARestart)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.path() + QStringLiteral("/standin/accounts.json");
    QString userId;
    {
        // The first store, server and desk all live in this inner scope. They are gone before the
        // second set opens the same path, and that stands for the restart.
        auto store = std::make_shared<AccountStore>(path);
        store->addDemoAccounts();
        StandinServer server;
        const std::shared_ptr<ProfileDesk> desk = installProfileRoutes(server, store);
        std::optional<StandinAccount> me = store->accountByLogin(QStringLiteral("mb"), AccountStore::DemoAccount);
        ASSERT_TRUE(me.has_value());
        userId = me->userId;
        me->selfDescription = QStringLiteral("重启后还在");
        // The account was returned by value, so the edit above touched only a copy until it is
        // written back here.
        store->updateAccount(*me);
        desk->setAvatar(userId, QByteArray("picture bytes"));
    }
    // No demo accounts are added this time, so whatever is found below can only have come from the
    // file.
    auto store = std::make_shared<AccountStore>(path);
    StandinServer server;
    const std::shared_ptr<ProfileDesk> desk = installProfileRoutes(server, store);
    EXPECT_EQ(store->account(userId)->selfDescription, QStringLiteral("重启后还在"));
    EXPECT_EQ(desk->avatar(userId), QByteArray("picture bytes"));
    EXPECT_TRUE(desk->avatar(QStringLiteral("../accounts")).isEmpty()) << "ids name no other file";
}

TEST_F(MyHomeEditorTest, NoCameraOrACancelledPickLeavesThePictureAsItWas)
{
    MyHomeViewController *editor = openEditor();
    m_picker->setCameraAvailable(false);
    tapRow(editor, ui::IndexPath(0, 0));
    ASSERT_TRUE(tapSheetButton(QStringLiteral("从相机中获取")));
    // Nothing is expected to happen, so there is no condition to wait for. The pause gives a late
    // result the time to show up before the checks.
    qmxtest::wait(50);
    EXPECT_TRUE(editor->headImage().isNull());
    EXPECT_FALSE(editor->isChanged());
    tapRow(editor, ui::IndexPath(0, 0));
    ASSERT_TRUE(tapSheetButton(QStringLiteral("从相册中获取"))); // nothing queued: the user cancels
    qmxtest::wait(50);
    EXPECT_TRUE(editor->headImage().isNull());
    EXPECT_FALSE(editor->isChanged());
}

// The zoom takes its picture from maxHeadUrl in the working copy, and while it is open the swipe
// back is off. The second half shows that a fresh pick takes the old large address out of use.
TEST_F(MyHomeEditorTest, TheAvatarZoomsToTheLargePictureWithoutSwipeBack)
{
    MyHomeViewController *editor = openEditor([&](StandinAccount &a) {
        a.headurlLarge = QStringLiteral("http://127.0.0.1:%1/qmx/user/avatar.do?id=%2&size=large").arg(standin().httpPort()).arg(a.userId);
    });
    auto *avatar = qobject_cast<QMXHeadView *>(ui::viewWithTag(cell(editor, ui::IndexPath(0, 0)), 999));
    ASSERT_NE(avatar, nullptr);
    PicScalingFocus *focus = editor->tableView()->picScalingFocus();
    focus->focusManager()->focusOnView(avatar);
    settle();
    EXPECT_EQ(focus->picPath(), editor->workingUser()->maxHeadUrl);
    EXPECT_FALSE(editor->canDragBack());
    focus->focusManager()->defocus();
    // Closing the zoom takes a moment, so the return of the swipe back is waited for and not
    // checked straight after the call.
    ASSERT_TRUE(qmxtest::waitFor([&] { return editor->canDragBack(); }, 3000));
    // After a new pick the zoom shows the pick, not the old large picture.
    pickPhoto(editor, photo(Qt::darkGreen));
    focus->focusManager()->focusOnView(avatar);
    settle();
    // The pick cleared maxHeadUrl, so there is no address to load, and that is how the old large
    // picture is kept from appearing.
    EXPECT_TRUE(focus->picPath().isEmpty());
    focus->focusManager()->defocus();
}

// A phone camera's photo is taken as the new picture, read at the size it is used at; a chosen
// file that holds no picture is named and leaves the picture as it was.
TEST_F(MyHomeEditorTest, APhonesPhotoIsTakenAndAFileThatIsNoPictureIsNamed)
{
    const QString camera = qmxtest::writeCameraPhoto();
    const QString note = qmxtest::writeNotAPicture();
    ASSERT_FALSE(camera.isEmpty());
    ASSERT_FALSE(note.isEmpty());
    MyHomeViewController *editor = openEditor();
    // Differs from pickPhoto in that it queues a file and does not wait for a picture, because the
    // second call is expected to bring none. Each caller waits for its own outcome.
    const auto pickFile = [&](const QString &file) {
        m_picker->queueFile(file);
        tapRow(editor, ui::IndexPath(0, 0));
        ASSERT_NE(sheet(), nullptr);
        ASSERT_TRUE(tapSheetButton(QStringLiteral("从相册中获取")));
    };

    pickFile(camera);
    ASSERT_TRUE(qmxtest::waitFor([&] { return !editor->headImage().isNull(); }, 10000));
    // The expected size keeps the photo's four-to-three shape with PickSide as the longer side; a
    // side of 800 would give 800 by 600.
    EXPECT_EQ(editor->headImage().size(), QSize(MyHomeViewController::PickSide, MyHomeViewController::PickSide * 3 / 4));
    EXPECT_TRUE(editor->isChanged());
    // Kept as a value, so the comparison at the end is of picture contents and would notice a
    // replacement as well as a loss.
    const QImage taken = editor->headImage();

    pickFile(note);
    ASSERT_TRUE(waitForToast(platform::kPictureUnreadableText, 10000)) << toastText().toStdString();
    EXPECT_EQ(editor->headImage(), taken);
}

TEST_F(MyHomeEditorTest, SavingWithoutAChangeSendsNothing)
{
    MyHomeViewController *editor = openEditor();
    tapSave(editor);
    EXPECT_EQ(toastText(), MyHomeViewController::NothingChangedText);
    qmxtest::wait(100);
    EXPECT_EQ(saveRequests(), 0);
    // The name typed back to what it was is no change either.
    auto *name = editor->tableView()->myNameTextField();
    name->setFocus();
    // The field is edited here but its text ends up the same, so the decision has to rest on
    // comparing values and not on whether the field was touched.
    name->setText(editor->workingUser()->name);
    tapSave(editor);
    EXPECT_EQ(saveRequests(), 0);
    EXPECT_FALSE(editor->isChanged());
}

TEST_F(MyHomeEditorTest, ANameThatIsNotTwoToFiveChineseCharactersIsRefusedBeforeSending)
{
    // The empty name has a message of its own. The next has one character, under the minimum of
    // two, and the third has six, over the maximum of five. "Tom王" has four, which is within the
    // limits, so it is refused for its letters and not for its length.
    const QPair<QString, QString> cases[] = {{QString(), RAJudgement::UserNameEmptyText},
                                             {QStringLiteral("王"), RAJudgement::UserNameWrongText},
                                             {QStringLiteral("王小明大大哥"), RAJudgement::UserNameWrongText},
                                             {QStringLiteral("Tom王"), RAJudgement::UserNameWrongText}};
    MyHomeViewController *editor = openEditor();
    for (const auto &[typed, message] : cases) {
        SCOPED_TRACE(typed.toStdString());
        auto *name = editor->tableView()->myNameTextField();
        name->setFocus();
        name->setText(typed);
        tapSave(editor);
        EXPECT_EQ(toastText(), message);
        // A refusal must leave the button usable so that the user can correct the name and try
        // again; the next round of this loop depends on it too.
        EXPECT_TRUE(editor->compeleteBtn()->isEnabled());
    }
    // The log is not cleared between the cases, so this single count covers all four refusals.
    qmxtest::wait(100);
    EXPECT_EQ(saveRequests(), 0);
}

TEST_F(MyHomeEditorTest, LeavingWithChangesAsksFirst)
{
    struct Case {
        const char *what;
        bool change;
        QString answer; // empty: no alert expected
        bool leaves;
        int requests;
    };
    // Three ways out: unchanged leaves without a question, 不要 leaves and sends nothing, 好的 sends
    // one save and stays on the editor.
    const Case cases[] = {
        {"unchanged", false, QString(), true, 0},
        {"changed, 不要", true, QStringLiteral("不要"), true, 0},
        {"changed, 好的", true, QStringLiteral("好的"), false, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        m_delegate.reset();
        standin().clearRequestLog();
        MyHomeViewController *editor = openEditor();
        QPointer<MyHomeViewController> guard(editor);
        if (c.change) {
            tapRow(editor, ui::IndexPath(0, 3));
            // Picking the value already held is no change and would bring no alert, so the other
            // sex is chosen whatever the demo record contains.
            ASSERT_TRUE(tapSheetButton(editor->workingUser()->sex == QLatin1String("1") ? QStringLiteral("女")
                                                                                        : QStringLiteral("男")));
        }
        qmxtest::tap(editor->backBtn());
        settle();
        if (!c.answer.isEmpty()) {
            ui::AlertView *a = alert();
            ASSERT_NE(a, nullptr);
            EXPECT_EQ(a->title(), QStringLiteral("温馨提示"));
            EXPECT_EQ(a->message(), QStringLiteral("您的资料已修改，是否要保存？"));
            EXPECT_EQ(a->buttonTitleAtIndex(a->cancelButtonIndex()), QStringLiteral("不要"));
            int index = -1;
            // The button is found by its title, so the test does not depend on the order of the
            // buttons. If no title matches, index stays -1 and the check below stops the test.
            for (int i = 0; i < a->numberOfButtons(); ++i)
                if (a->buttonTitleAtIndex(i) == c.answer)
                    index = i;
            ASSERT_GE(index, 0);
            qmxtest::tap(a->buttonAtIndex(index)); // the alert goes away with the tap
            settle();
        } else {
            EXPECT_EQ(alert(), nullptr);
        }
        if (c.requests > 0) {
            ASSERT_TRUE(waitForToast(MyHomeViewController::SavedText));
        }
        qmxtest::wait(50);
        EXPECT_EQ(topName(), c.leaves ? QStringLiteral("HomeViewController") : QStringLiteral("MyHomeViewController"));
        EXPECT_EQ(saveRequests(), c.requests);
    }
}

TEST_F(MyHomeEditorTest, TheSwipeBackAsksLikeTheBackButton)
{
    MyHomeViewController *editor = openEditor();
    tapRow(editor, ui::IndexPath(0, 3));
    // Relies on the demo record not being 女 already, since picking the held value would leave
    // nothing to ask about.
    ASSERT_TRUE(tapSheetButton(QStringLiteral("女")));
    EXPECT_TRUE(editor->gestureDragBack());
    settle();
    EXPECT_NE(alert(), nullptr);
    EXPECT_EQ(topName(), QStringLiteral("MyHomeViewController"));
}

// A reply with success false is an answer and not a network failure, yet the user's work must
// survive it in the same way. Only the editor may hold the new value; the signed-in user and the
// home page must not change.
TEST_F(MyHomeEditorTest, ARefusedSaveKeepsTheCopyThePictureAndTheChangedState)
{
    struct Case {
        const char *what;
        bool picture;
        QVariantMap reply;
        QString toast;
    };
    // The server's own message is shown when it has one. A missing message and the word null both
    // fall back to 数据错误, so that word never reaches the user.
    const Case cases[] = {
        {"a message", false,
         {{QStringLiteral("success"), false}, {QStringLiteral("message"), QStringLiteral("资料审核中，请稍后再试")}},
         QStringLiteral("资料审核中，请稍后再试")},
        {"no message, with a picture", true, {{QStringLiteral("success"), false}}, QStringLiteral("数据错误")},
        {"the word null", false, {{QStringLiteral("success"), false}, {QStringLiteral("message"), QStringLiteral("null")}},
         QStringLiteral("数据错误")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        m_delegate.reset();
        // The refusal has to be set on the route this save will take, which depends on whether a
        // picture was picked.
        standin().setReply(c.picture ? QStringLiteral("update") : QStringLiteral("updateUserInfo"), c.reply);
        MyHomeViewController *editor = openEditor([](StandinAccount &a) { a.sex = QStringLiteral("1"); });
        // Copied by value on purpose: a second pointer to the signed-in user would show any later
        // change as well and the comparison could not fail.
        const QMXUser before = *LoginBase::getRootLoginUser();
        tapRow(editor, ui::IndexPath(0, 3));
        ASSERT_TRUE(tapSheetButton(QStringLiteral("女")));
        if (c.picture)
            pickPhoto(editor, photo(Qt::darkRed));
        tapSave(editor);
        ASSERT_TRUE(waitForToast(c.toast));
        ASSERT_TRUE(waitForSaveEnd(editor));
        EXPECT_TRUE(editor->isChanged());
        EXPECT_EQ(editor->workingUser()->sex, QStringLiteral("0"));
        // Compares two truths at once: the picked picture is still there in the case that has one,
        // and none has appeared in the cases without.
        EXPECT_EQ(!editor->headImage().isNull(), c.picture);
        EXPECT_EQ(LoginBase::getRootLoginUser()->sex, before.sex) << "the signed-in user is untouched";
        EXPECT_EQ(m_home->changes, 0);
        standin().clearReplies();
    }
}

// Here no usable answer arrives at all. Each case must end with the same toast, a free button, a
// hidden progress view and the edit still in the working copy, ready for another try.
TEST_F(MyHomeEditorTest, TransportFailuresKeepTheChangesForAnotherTry)
{
    enum class Failure { Refused, TimedOut, FileMissing };
    const std::pair<const char *, Failure> cases[] = {
        {"connection refused", Failure::Refused}, {"time-out", Failure::TimedOut}, {"no upload file", Failure::FileMissing}};
    for (const auto &[what, failure] : cases) {
        SCOPED_TRACE(what);
        m_delegate.reset();
        pointBaseUrlsAt(standin().httpPort());
        // Remembered so that it can be put back after the case; the short limit of the time-out
        // case would otherwise stay on the shared queue.
        const int timeout = HttpQueue::shared().timeout();
        MyHomeViewController *editor = openEditor();
        tapRow(editor, ui::IndexPath(1, 3));
        ASSERT_TRUE(tapSheetButton(QStringLiteral("老股灰（10年以上）")));
        if (failure == Failure::Refused) {
            // Listening without naming a port lets the system choose a free one. Closing the
            // server again leaves a port number where nothing answers, and it is put to use only
            // after the editor has opened, so that the save alone meets the refusal.
            QTcpServer closed;
            ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
            const quint16 port = closed.serverPort();
            closed.close();
            pointBaseUrlsAt(port);
            tapSave(editor);
        } else if (failure == Failure::TimedOut) {
            HttpQueue::shared().setTimeout(300);
            // The limit is 300 and the reply is held back by 120000, so the client gives up long
            // before an answer could come.
            standin().setReply(QStringLiteral("updateUserInfo"), QVariantMap{{QStringLiteral("success"), true}}, 200, 120000);
            tapSave(editor);
        } else {
            // sendSave is called directly here, past the button, so the button is disabled by hand
            // first. Without that the later wait for it to be free would succeed at once and prove
            // nothing.
            editor->compeleteBtn()->setEnabled(false);
            editor->sendSave(QStringLiteral("no-such-file.png"), true);
        }
        EXPECT_TRUE(waitForToast(MyHomeViewController::NetworkFailedText, 8000));
        EXPECT_TRUE(waitForSaveEnd(editor));
        EXPECT_FALSE(editor->getProgressHUD() && editor->getProgressHUD()->isVisible());
        EXPECT_TRUE(editor->isChanged());
        EXPECT_EQ(editor->workingUser()->stockAge, 4);
        HttpQueue::shared().setTimeout(timeout);
        standin().clearReplies();
    }
    // Counted over all three cases: the first two carry no picture and so use the other route, and
    // the third must stop at the missing file.
    EXPECT_EQ(standin().requestCount(QStringLiteral("update")), 0) << "nothing goes without its file";
}

// The server reports success, so the save counts as done and the changed state is cleared. The
// user object in the reply is unusable, though, and must not replace the identity or the session
// already held.
TEST_F(MyHomeEditorTest, AReplyWithoutAUsableUserKeepsTheSignedInUser)
{
    // The bodies are raw JSON, so each shape arrives exactly as written. The last one is well
    // formed but names another account, and its id must not be taken over in memory or in the
    // stored row.
    const std::pair<const char *, QByteArray> cases[] = {
        {"null", R"({"success":true,"user":null})"},
        {"a list", R"({"success":true,"user":[1,2,3]})"},
        {"no user", R"({"success":true})"},
        {"no keys", R"({"success":true,"user":{}})"},
        {"another id", R"({"success":true,"user":{"userId":"99999","name":"别人"}})"},
    };
    for (const auto &[what, body] : cases) {
        SCOPED_TRACE(what);
        m_delegate.reset();
        standin().setReply(QStringLiteral("updateUserInfo"), body);
        MyHomeViewController *editor = openEditor([](StandinAccount &a) { a.sex = QStringLiteral("1"); });
        const QMXUser before = *LoginBase::getRootLoginUser();
        tapRow(editor, ui::IndexPath(0, 3));
        ASSERT_TRUE(tapSheetButton(QStringLiteral("女")));
        tapSave(editor);
        ASSERT_TRUE(waitForToast(MyHomeViewController::SavedText));
        const std::shared_ptr<QMXUser> root = LoginBase::getRootLoginUser();
        EXPECT_EQ(root->userId, before.userId);
        EXPECT_EQ(root->sessionId, before.sessionId);
        EXPECT_EQ(LoginSQLModel::selectStoredLogin().user.userId, before.userId);
        EXPECT_FALSE(editor->isChanged());
        standin().clearReplies();
    }
}

TEST_F(MyHomeEditorTest, QuotesMarkupAndEmojiTravelAndShowAsPlainText)
{
    // The last character is given as its four UTF-8 bytes and takes two units in a QString, so any
    // step that cuts or encodes text unit by unit would damage it.
    const QString signature = QStringLiteral("<b>\"买入\" & '持有'</b> <img src=x onerror=alert(1)> ") + QString::fromUtf8("\xF0\x9F\x93\x88");
    const QString profession = QStringLiteral("<i>自由</i>;\"投资\";");
    MyHomeViewController *editor = openEditor([&](StandinAccount &a) {
        a.selfDescription = signature;
        a.profession = profession;
    });
    EXPECT_EQ(valueOf(editor, ui::IndexPath(0, 4)), signature);
    EXPECT_EQ(valueOf(editor, ui::IndexPath(1, 2)), profession);
    tapRow(editor, ui::IndexPath(0, 3));
    ASSERT_TRUE(tapSheetButton(editor->workingUser()->sex == QLatin1String("1") ? QStringLiteral("女") : QStringLiteral("男")));
    tapSave(editor);
    ASSERT_TRUE(waitForToast(MyHomeViewController::SavedText));
    const QString userId = LoginBase::getRootLoginUser()->userId;
    // The store is read directly before the client asks for the same values, so a difference can
    // be placed in the sending half or in the reading half.
    const std::optional<StandinAccount> stored = m_accounts->account(userId);
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->selfDescription, signature);
    EXPECT_EQ(stored->profession, profession);
    const QMXUser fetched = fetchMyUserInfo(userId);
    EXPECT_EQ(fetched.selfDescription, signature);
    EXPECT_EQ(fetched.profession, profession);
}

TEST_F(MyHomeEditorTest, TheStandinRefusesBadNamesAndStrangersAndStoresNothingThen)
{
    MyHomeViewController *editor = openEditor();
    const QString userId = LoginBase::getRootLoginUser()->userId;
    // A copy of the record before any request, so that it stays as it was whatever the requests
    // do.
    const StandinAccount before = *m_accounts->account(userId);
    // A name the client would refuse, sent as another client might.
    struct Case {
        const char *what;
        QString userId;
        QString name;
        bool withSession;
    };
    const Case cases[] = {{"one character", userId, QStringLiteral("王"), true},
                          {"latin letters", userId, QStringLiteral("Tom"), true},
                          {"no session", userId, QStringLiteral("王小明"), false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // This clears the session of the live signed-in user and nothing puts it back, so the case
        // without a session has to stay last in the list.
        if (!c.withSession)
            LoginBase::getRootLoginUser()->sessionId.clear();
        QVariant answer;
        bool done = false;
        QObject owner;
        NetWorkManage::shareSingleNetWork()->reqMyHomeUploadMyInfoNOImage(
            &owner, c.userId, QStringLiteral("3"), c.name, QString(), QString(), QString(), QStringLiteral("1"),
            QStringLiteral("1"), QStringLiteral("改过的签名"), QStringLiteral("1"),
            [&](const QVariant &reply) { answer = reply; done = true; }, [&](const QMXHttpError &) { done = true; });
        ASSERT_TRUE(qmxtest::waitFor([&] { return done; }, 5000));
        EXPECT_FALSE(answer.toMap().value(QStringLiteral("success")).toBool());
        // The message may come under either of two keys; the check fails only if both are empty.
        EXPECT_FALSE(answer.toMap().value(QStringLiteral("message")).toString().isEmpty()
                     && answer.toMap().value(QStringLiteral("errmsg")).toString().isEmpty());
        // The requests all carry a different signature, so one that was stored in spite of the
        // refusal would show up here.
        EXPECT_EQ(m_accounts->account(userId)->selfDescription, before.selfDescription);
    }
    Q_UNUSED(editor)
}

} // namespace
