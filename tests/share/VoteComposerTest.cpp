// The vote composer: the option table's bounds and toasts, completion and its check, both choice
// kinds, back with and without an earlier vote, an earlier vote read back, and the keyboard moves.
#include "ShareFixture.h"

#include "platform/SoftKeyboard.h"
#include "platform/TableViewCell.h"
#include "platform/Palette.h"
#include "platform/View.h"
#include "server/WeiboPostStandin.h"
#include "share/LooseNotation.h"
#include "share/ShareToWeiboOrWeixin.h"
#include "share/WBVoteViewController.h"
#include "text/HPGrowingTextView.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace share_test {

// Opens the vote composer on top of a key's page, edits it through its table, question field and
// buttons, and checks what it shows and what it writes to the share dictionary. The dictionary
// works in both directions: open() can put an earlier vote there before the composer is made, and
// completing or going back leaves the outcome there for the tests to read. It sits in the shared
// QMXCache, so TearDown empties it, or one test's vote would be the next one's earlier vote. A
// composer that has closed is recognised by its QPointer turning null.
class VoteComposerTest : public ShareFixture {
protected:
    void SetUp() override
    {
        ShareFixture::SetUp();
        signInAccount(AccountStore::DemoAccount);
    }
    void TearDown() override
    {
        QMXCache::shareQMXCache().setCache({});
        ShareFixture::TearDown();
    }
    // Returns a QPointer because the navigation deletes the composer when it leaves; a plain
    // pointer would be left dangling. An empty dict writes nothing and also clears nothing, so a
    // caller that needs a fresh start empties the cache first.
    QPointer<WBVoteViewController> open(const QVariantMap &dict = {})
    {
        // The earlier vote has to be stored before the composer is made, which reads it back for
        // editing.
        if (!dict.isEmpty())
            QMXCache::shareQMXCache().putValueToParamDictionaryModel(ShareToWeiboOrWeixin::SinaShareDict, dict);
        // The host lies under the composer and gives it a page to return to.
        pushHost(2);
        auto *vote = new WBVoteViewController;
        nav()->pushViewController(vote, false);
        // EXPECT and not ASSERT, since GoogleTest's ASSERT macros return without a value and do
        // not compile in a function that returns one.
        EXPECT_TRUE(qmxtest::waitFor([vote] { return vote->isVisible(); }, 5000));
        qmxtest::waitForAnimations(m_delegate->window(), 3000);
        nav()->finishTransition();
        return vote;
    }
    static QString picture(QPushButton *button) { return button->icon().isNull() ? QString() : QStringLiteral("set"); }
};

TEST_F(VoteComposerTest, StartsWithTwoEmptyOptionsInMultipleChoice)
{
    QPointer<WBVoteViewController> vote = open();
    EXPECT_TRUE(vote->isMultipleChoice());
    EXPECT_EQ(vote->tableView()->voteTextArray(), (QStringList{QString(), QString()}));
    // Two options and the add row make three.
    EXPECT_EQ(vote->tableView()->numberOfRowsInSection(vote->tableView(), 0), 3);
    // -1 means that no row is being edited.
    EXPECT_EQ(vote->tableView()->currentRow(), -1);
    EXPECT_EQ(vote->questionView()->placeHolder(), QStringLiteral("请输入问题..."));
    EXPECT_FALSE(vote->completeButton()->isEnabled());
    // A question is enough to enable the key even though both options are still empty; the options
    // are checked when it is tapped. The placeholder's own words count as no question.
    vote->questionView()->setText(QStringLiteral("明天涨吗？"));
    EXPECT_TRUE(vote->completeButton()->isEnabled());
    vote->questionView()->setText(QStringLiteral("请输入问题..."));
    EXPECT_FALSE(vote->completeButton()->isEnabled());
    // The rows: letters and tags.
    ui::TableViewCell *second = vote->tableView()->ui::TableView::cellForRowAtIndexPath(ui::IndexPath(0, 1));
    ASSERT_NE(second, nullptr);
    // In an option row tag 101 is the text field, 102 the letter and 103 the delete key.
    EXPECT_EQ(qobject_cast<QLabel *>(ui::viewWithTag(second, 102))->text(), QStringLiteral("B."));
    EXPECT_NE(qobject_cast<QLineEdit *>(ui::viewWithTag(second, 101)), nullptr);
    EXPECT_NE(qobject_cast<QPushButton *>(ui::viewWithTag(second, 103)), nullptr);
    ui::TableViewCell *add = vote->tableView()->ui::TableView::cellForRowAtIndexPath(ui::IndexPath(0, 2));
    ASSERT_NE(add, nullptr);
    EXPECT_EQ(add->reuseIdentifier(), QStringLiteral("WBVoteTextAddCell"));
}

TEST_F(VoteComposerTest, AddAndDeleteWithinTheirBounds)
{
    QPointer<WBVoteViewController> vote = open();
    WBVoteTextTableView *table = vote->tableView();
    // The option count stays between 2 and 10. The rows test the last step allowed and the first
    // one refused at both ends; a refused step leaves the count as it was and shows a toast.
    const struct {
        const char *what;
        int start;
        bool add;
        int after;
        const char *toast; // nullptr: none
    } cases[] = {
        {"the tenth", 9, true, 10, nullptr},
        {"an eleventh", 10, true, 10, "最多只能添加10项！"},
        {"the third", 2, true, 3, nullptr},
        {"delete at two", 2, false, 2, "最少保留2项！"},
        {"delete at three", 3, false, 2, nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QStringList start;
        for (int i = 0; i < c.start; ++i)
            start << QStringLiteral("选项%1").arg(i + 1);
        table->setVoteTextArray(start);
        // Toasts left from the previous case are removed, or their text would be taken for this
        // case's.
        for (QWidget *w : QApplication::allWidgets())
            if (auto *t = qobject_cast<ui::Toast *>(w))
                t->dismiss(false);
        // deleteLater only takes effect when the event loop gets to it, so the pending deletions
        // are carried out now and the toasts are gone before the step.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (c.add) {
            table->addOption();
        } else {
            table->deleteOption(1);
        }
        EXPECT_EQ(table->voteTextArray().size(), c.after);
        // When no toast is expected "-" is looked up instead, a text that no toast here shows, so
        // both sides of the comparison are false.
        EXPECT_EQ(toastTexts().contains(QString::fromUtf8(c.toast ? c.toast : "-")), c.toast != nullptr)
            << toastTexts().join('|').toStdString();
        // Only "delete at three" gets here. Index 1 is the second option, so the first and third
        // must remain in order.
        if (!c.add && c.toast == nullptr) {
            EXPECT_EQ(table->voteTextArray(), (QStringList{QStringLiteral("选项1"), QStringLiteral("选项3")}));
        }
    }
    // The add row's key and a row's delete key do the same.
    table->setVoteTextArray({QStringLiteral("a"), QStringLiteral("b")});
    ui::TableViewCell *add = table->ui::TableView::cellForRowAtIndexPath(ui::IndexPath(0, 2));
    // In the add row tag 101 is the add key, not a text field as in an option row.
    qmxtest::tap(qobject_cast<QPushButton *>(ui::viewWithTag(add, 101)));
    EXPECT_EQ(table->voteTextArray().size(), 3);
    // The added row has to settle before the first row's cell is fetched and tapped.
    qmxtest::waitForAnimations(m_delegate->window(), 3000);
    ui::TableViewCell *first = table->ui::TableView::cellForRowAtIndexPath(ui::IndexPath(0, 0));
    qmxtest::tap(qobject_cast<QPushButton *>(ui::viewWithTag(first, 103)));
    // a and b became a, b and an empty option; deleting row 0 leaves b and the empty one.
    EXPECT_EQ(table->voteTextArray(), (QStringList{QStringLiteral("b"), QString()}));
}

TEST_F(VoteComposerTest, TypingStoresIntoTheEditedOptionAndTheKeyboardMovesTheTable)
{
    QPointer<WBVoteViewController> vote = open();
    WBVoteTextTableView *table = vote->tableView();
    table->beginEditingRow(1);
    EXPECT_EQ(table->currentRow(), 1);
    qmxtest::waitForAnimations(m_delegate->window(), 3000);
    // Upright, the page and its bar start under the status bar.
    EXPECT_EQ(vote->barBottom(), ui::metrics::statusBarHeight + 44);
    // At rest the page stands at 44 below the status bar, as checked further down, so editing
    // lifts it by 150: 44 - (-106). The table has to be shorter than its resting height at the
    // same time.
    EXPECT_EQ(vote->backgroundView()->y(), -106 + ui::metrics::statusBarHeight);
    EXPECT_LT(table->height(), vote->height() - 150 - 44 - 20);
    QLineEdit *field = table->fieldForRow(1);
    ASSERT_NE(field, nullptr);
    qmxtest::typeText(field, QStringLiteral("down"));
    EXPECT_EQ(table->voteTextArray().at(1), QStringLiteral("down"));
    table->endEditingRow(1);
    // Ending the edit resets the row, and the page and the table must return to their exact
    // resting values.
    EXPECT_EQ(table->currentRow(), -1);
    qmxtest::waitForAnimations(m_delegate->window(), 3000);
    EXPECT_EQ(vote->backgroundView()->y(), 44 + ui::metrics::statusBarHeight);
    EXPECT_EQ(table->height(), vote->height() - 150 - 44 - 20);
}

// An option tapped raises the page above the keyboard; the keyboard put away by its own Done key
// (the field loses its focus before the keyboard says it goes down) brings the page and the table
// back to where they stood, nothing left empty under them.
TEST_F(VoteComposerTest, TheKeyboardsDoneKeyBringsThePageDown)
{
    QPointer<WBVoteViewController> vote = open();
    WBVoteTextTableView *table = vote->tableView();
    // Taken before the tap, so the end of the test compares with where things really stood and not
    // with computed numbers.
    const QRect page = vote->backgroundView()->geometry();
    const int tableHeight = table->height();
    QLineEdit *field = table->fieldForRow(1);
    ASSERT_NE(field, nullptr);
    qmxtest::tap(field);
    ASSERT_TRUE(qmxtest::waitFor([field] { return ui::SoftKeyboard::shared().isFirstResponder(field); }, 5000));
    qmxtest::waitForAnimations(m_delegate->window(), 3000);
    // An ASSERT, because the check that the page came back would mean nothing if it had never been
    // raised.
    ASSERT_EQ(vote->backgroundView()->y(), vote->raisedBackgroundY());
    QWidget *keyboard = ui::SoftKeyboard::shared().currentPanel();
    ASSERT_NE(keyboard, nullptr);
    // The Done key is part of the panel's drawing and not a widget, so the tap goes to the centre
    // of its rectangle, worked out from the panel's size and the pad in use.
    qmxtest::tap(keyboard, ui::SoftKeyboard::plainDoneKey(keyboard->size(), ui::SoftKeyboard::shared().plainPad()).center().toPoint());
    ASSERT_TRUE(qmxtest::waitFor([field] { return !ui::SoftKeyboard::shared().isFirstResponder(field); }, 5000));
    qmxtest::waitForAnimations(m_delegate->window(), 3000);
    EXPECT_EQ(table->currentRow(), -1);
    EXPECT_EQ(vote->backgroundView()->geometry(), page);
    EXPECT_EQ(table->height(), tableHeight);
}

TEST_F(VoteComposerTest, CompleteChecksEveryOptionAndWritesTheVote)
{
    QPointer<WBVoteViewController> vote = open();
    vote->questionView()->setText(QStringLiteral("明天怎么走？"));
    // The gap is at index 1, and the toast counts from one: item 2.
    vote->tableView()->setVoteTextArray({QStringLiteral("涨"), QString(), QStringLiteral("平")});
    qmxtest::tap(vote->completeButton());
    EXPECT_TRUE(toastTexts().contains(QStringLiteral("请输入第2项")));
    // The QPointer is still set, so the refused composer stays open, and nothing has been written
    // to the dictionary.
    EXPECT_TRUE(vote);
    EXPECT_FALSE(shareDictionary().contains("voteOption"));
    EXPECT_EQ(vote->tableView()->voteTextArray().size(), 3);
    qmxtest::waitForAnimations(m_delegate->window(), 3000);
    vote->tableView()->setVoteTextArray({QStringLiteral("涨停"), QStringLiteral("跌停"), QStringLiteral("横盘")});
    qmxtest::screenshot(m_delegate->window(), QStringLiteral("share_vote_composer"));

    // Single choice is written as "1" and multiple choice as "2", both as strings.
    const struct {
        bool multiple;
        const char *type;
    } kinds[] = {{false, "1"}, {true, "2"}};
    for (const auto &k : kinds) {
        SCOPED_TRACE(k.type);
        QMXCache::shareQMXCache().setCache({}); // no earlier vote
        vote = open();
        // Multiple choice is the starting state, so only the single kind needs a tap.
        if (!k.multiple)
            qmxtest::tap(vote->singleButton());
        EXPECT_EQ(vote->isMultipleChoice(), k.multiple);
        vote->questionView()->setText(QStringLiteral("选哪个？"));
        vote->tableView()->setVoteTextArray({QStringLiteral("A股"), QStringLiteral("港股")});
        qmxtest::tap(vote->completeButton());
        // The pointer turns null when the composer has been popped and deleted; the dictionary is
        // read after that.
        ASSERT_TRUE(qmxtest::waitFor([&] { return !vote; }, 3000));
        const QVariantMap dict = shareDictionary();
        // The notation is not strict JSON: the key is bare and the text stands in single quotes.
        // The same options also go in as a plain list, which the composer can read back.
        EXPECT_EQ(dict.value("voteOption").toString(), QStringLiteral("[{content:'A股'},{content:'港股'}]"));
        EXPECT_EQ(dict.value("voteOptionArray").toStringList(), (QStringList{QStringLiteral("A股"), QStringLiteral("港股")}));
        EXPECT_EQ(dict.value("voteType").toString(), QString::fromLatin1(k.type));
        EXPECT_EQ(dict.value("voteTitle").toString(), QStringLiteral("选哪个？"));
        EXPECT_EQ(dict.value("isVote").toString(), QStringLiteral("1"));
    }
}

TEST_F(VoteComposerTest, OptionsWithQuotesBackslashesAndEmojiAreEscaped)
{
    QPointer<WBVoteViewController> vote = open();
    // The third option would, unescaped, close its own quote and begin another entry, giving five
    // options for four. The last one holds a character outside the basic plane, which takes two
    // UTF-16 units in a QString.
    const QStringList options{QStringLiteral("it's"), QStringLiteral("a\\b"), QStringLiteral("'},{content:'x"),
                              QStringLiteral("牛🐂")};
    vote->questionView()->setText(QStringLiteral("hostile?"));
    vote->tableView()->setVoteTextArray(options);
    qmxtest::tap(vote->completeButton());
    ASSERT_TRUE(qmxtest::waitFor([&] { return !vote; }, 3000));
    // The text is parsed back with the server's reader and compared with the input, so the test
    // does not depend on how the escapes are spelled.
    EXPECT_EQ(WeiboPostStandin::notationContents(shareDictionary().value("voteOption").toString()), options);
}

TEST_F(VoteComposerTest, BackKeepsAnEarlierVoteAndDropsAnEditedOne)
{
    const struct {
        const char *what;
        // An invalid QVariant leaves the key out altogether, which must end like an explicit "0";
        // only "1" survives going back.
        QVariant isVote; // before
        const char *after;
    } cases[] = {{"fresh", QVariant(), "0"}, {"off", QStringLiteral("0"), "0"}, {"earlier vote", QStringLiteral("1"), "1"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QVariantMap dict{{"voteTitle", QStringLiteral("原来的问题")},
                         {"voteType", "1"},
                         {"voteOptionArray", QVariantList{QStringLiteral("甲"), QStringLiteral("乙"), QStringLiteral("丙")}},
                         {"voteOption", LooseNotation::voteOptions({QStringLiteral("甲"), QStringLiteral("乙"), QStringLiteral("丙")})}};
        if (c.isVote.isValid())
            dict.insert("isVote", c.isVote);
        // Emptied first, so an isVote written by the previous case cannot leak into the one that
        // has none.
        QMXCache::shareQMXCache().setCache({});
        QPointer<WBVoteViewController> vote = open(dict);
        // An earlier vote is read back for editing.
        EXPECT_FALSE(vote->isMultipleChoice());
        EXPECT_EQ(vote->questionView()->text(), QStringLiteral("原来的问题"));
        EXPECT_EQ(vote->tableView()->voteTextArray(), (QStringList{QStringLiteral("甲"), QStringLiteral("乙"), QStringLiteral("丙")}));
        vote->questionView()->setText(QStringLiteral("改过的问题"));
        // One option is below the minimum of two, but going back drops the edits without checking
        // them.
        vote->tableView()->setVoteTextArray({QStringLiteral("新")});
        qmxtest::tap(vote->backButton());
        ASSERT_TRUE(qmxtest::waitFor([&] { return !vote; }, 3000));
        const QVariantMap after = shareDictionary();
        EXPECT_EQ(after.value("isVote").toString(), QString::fromLatin1(c.after));
        // The stored question and its three options must be untouched whatever isVote was; only
        // the flag tells whether the vote counts.
        EXPECT_EQ(after.value("voteTitle").toString(), QStringLiteral("原来的问题"));
        EXPECT_EQ(after.value("voteOptionArray").toList().size(), 3);
    }
}

} // namespace share_test
