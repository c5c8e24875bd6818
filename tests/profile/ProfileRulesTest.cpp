// The rules of the profile editor and the profession picker that need no screen: what a value
// shows, how tall the VIP row is, where the place and date pickers start, how profession tokens
// are found, and how characters are counted.
#include "account/MyHomeModel.h"
#include "account/MyHomeTableView.h"
#include "account/MyHomeViewController.h"
#include "account/SelectVocationTableView.h"
#include "core/CommonUtil.h"

#include <gtest/gtest.h>

// Runs static helpers of the profile table, the profile editor and the profession list, and one
// free counting function, against tables of inputs and expected results. A test builds its table,
// loops over it and uses EXPECT inside the loop, so one failing row doesn't hide the rows after
// it. The tests share no state and can run in any order. The VIP row test is the one that takes
// its expected values from a measurement instead of fixed numbers, because text height depends on
// the font in use.
TEST(ProfileLabels, ValuesInsideTheListsShowTheirLabelAndOthersShowNothingOrTheFirst)
{
    struct Case {
        const char *what;
        QString value;
        QString style;   // investment style label
        QString privacy; // privacy label
    };
    // The two ends differ: a number above 3 gives no label, while anything below 1 or unreadable
    // as a number falls back to the first. 99999999999 does not fit in 32 bits, so reading it with
    // a plain int conversion would yield 0 and wrongly show the first label.
    const Case cases[] = {
        {"1", QStringLiteral("1"), QStringLiteral("短线激进型"), QStringLiteral("仅自己可见")},
        {"2", QStringLiteral("2"), QStringLiteral("中线波段型"), QStringLiteral("仅好友可见")},
        {"3", QStringLiteral("3"), QStringLiteral("长线稳健型"), QStringLiteral("任何人可见")},
        {"above the list", QStringLiteral("4"), QString(), QString()},
        {"far above", QStringLiteral("99999999999"), QString(), QString()},
        {"zero", QStringLiteral("0"), QStringLiteral("短线激进型"), QStringLiteral("仅自己可见")},
        {"negative", QStringLiteral("-2"), QStringLiteral("短线激进型"), QStringLiteral("仅自己可见")},
        {"empty", QString(), QStringLiteral("短线激进型"), QStringLiteral("仅自己可见")},
        {"no number", QStringLiteral("稳健型"), QStringLiteral("短线激进型"), QStringLiteral("仅自己可见")},
    };
    for (const Case &c : cases) {
        // Both checks below compare plain labels, so without this trace a failure would not tell
        // which row it came from.
        SCOPED_TRACE(c.what);
        EXPECT_EQ(MyHomeTableView::investmentStyleLabel(c.value), c.style);
        EXPECT_EQ(MyHomeTableView::purviewLabel(c.value), c.privacy);
    }

    // Unlike the text values above, a number below the list gets no label here, so there is no
    // fallback to the first entry.
    const QPair<qint64, QString> ages[] = {
        {1, QStringLiteral("小学生（半年以内）")}, {2, QStringLiteral("中学生（半年-2年）")},
        {3, QStringLiteral("大学生（2-10年）")},   {4, QStringLiteral("老股灰（10年以上）")},
        {5, QString()},                          {-1, QString()},
        {0, QString()}, // the list turns 0 into 1 before it asks
    };
    for (const auto &[age, label] : ages)
        EXPECT_EQ(MyHomeTableView::stockAgeLabel(age), label) << age;

    // The match is on the exact text. An empty value must stay blank and not pass for "0", or a
    // user who never chose would be shown with a sex.
    const QPair<QString, QString> sexes[] = {{QStringLiteral("1"), QStringLiteral("男")},
                                             {QStringLiteral("0"), QStringLiteral("女")},
                                             {QString(), QString()},
                                             {QStringLiteral("2"), QString()},
                                             {QStringLiteral("男"), QString()}};
    for (const auto &[sex, label] : sexes)
        EXPECT_EQ(MyHomeTableView::sexLabel(sex), label) << sex.toStdString();
}

TEST(ProfileLabels, TheVipRowShowsOnlyForVipUsersAndGrowsWithItsText)
{
    const QString shortText = QStringLiteral("认证用户");
    const QString longText = QStringLiteral("溪石港认证的资深投资人，专注价值投资与行业研究，长期跟踪消费与医药板块，欢迎交流。");
    // Measured with the same size and width for all three texts, so the expected heights follow
    // the font of the machine that runs the test.
    const qreal emptyHeight = CommonUtil::getPerfectSizeByText(QString(), 16, 180).height();
    const qreal shortHeight = CommonUtil::getPerfectSizeByText(shortText, 16, 180).height();
    const qreal longHeight = CommonUtil::getPerfectSizeByText(longText, 16, 180).height();
    // Which side of the 21-point rule each text falls on.
    ASSERT_LT(emptyHeight, 21);
    ASSERT_GE(shortHeight, 21) << "one line at 16 points";
    // At least two lines, less one point for rounding. If the text did not wrap, the long row
    // below would prove nothing beyond the one-line row.
    ASSERT_GT(longHeight, 2 * shortHeight - 1) << "the long text wraps";
    struct Case {
        const char *what;
        qint64 level;
        QString text;
        qreal height;
    };
    // A text under 21 points high gives the fixed 50, a taller one its own height plus 29. The two
    // branches meet at the limit, as 21 + 29 = 50. Level 2 hides the row even though it has a
    // text.
    const Case cases[] = {
        {"level 0", 0, longText, 0},
        {"level 2", 2, shortText, 0},
        {"VIP, empty", 1, QString(), 50},
        {"VIP, one line", 1, shortText, shortHeight + 29},
        {"VIP, long", 1, longText, longHeight + 29},
    };
    for (const Case &c : cases)
        EXPECT_DOUBLE_EQ(MyHomeTableView::vipRowHeight(c.level, c.text), c.height) << c.what;
}

TEST(ProfilePickers, ThePlacePickerStartsAtTheTenthProvinceOrTheLastAndTakesTheSecondCity)
{
    // The index is the smaller of 9 and count - 1: 5 provinces give 4, 34 give 9, and an empty
    // list gives -1 for no choice.
    const QPair<int, int> provinces[] = {{0, -1}, {1, 0}, {5, 4}, {9, 8}, {10, 9}, {34, 9}};
    for (const auto &[count, index] : provinces)
        EXPECT_EQ(MyHomeViewController::defaultProvinceIndex(count), index) << count;
    // The same clamp with 1 as the wish: 16 cities give 1, a single city gives 0, none gives -1.
    const QPair<int, int> cities[] = {{0, -1}, {1, 0}, {2, 1}, {16, 1}};
    for (const auto &[count, index] : cities)
        EXPECT_EQ(MyHomeViewController::cityIndexAfterProvincePick(count), index) << count;
}

TEST(ProfilePickers, TheDatePickerShowsTheBirthdayOrToday)
{
    // Passed in as an argument, so the fallback rows don't depend on the clock.
    const QDate today(2026, 12, 13);
    // 1990-02-30 has the right form but is no real day, so it falls back like a wrong form does.
    // 2000-02-29 is real, as 2000 is a leap year.
    const QPair<QString, QDate> cases[] = {
        {QStringLiteral("1990-05-17"), QDate(1990, 5, 17)},
        {QStringLiteral("2000-02-29"), QDate(2000, 2, 29)},
        {QString(), today},
        {QStringLiteral("null"), today},
        {QStringLiteral("NULL"), today},
        {QStringLiteral("1990-02-30"), today},
        {QStringLiteral("17/05/1990"), today},
        {QStringLiteral("生日"), today},
    };
    for (const auto &[text, date] : cases)
        EXPECT_EQ(MyHomeViewController::birthdayPickerDate(text, today), date) << text.toStdString();
}

TEST(ProfessionTokens, OnlyWholeTokensCount)
{
    struct Case {
        QString text;
        QString name;
        qsizetype index;
    };
    // A token starts at the beginning or right after a ";" and ends with its own ";". Indexes
    // count UTF-16 units: in "投资银行;银行;" the match at 2 is inside another token, so the search has
    // to go on to 5.
    const Case cases[] = {
        {QStringLiteral("银行;"), QStringLiteral("银行"), 0},
        {QStringLiteral("证券;银行;"), QStringLiteral("银行"), 3},
        {QStringLiteral("投资银行;"), QStringLiteral("银行"), -1}, // the end of another token
        {QStringLiteral("投资银行;银行;"), QStringLiteral("银行"), 5},
        {QStringLiteral("银行"), QStringLiteral("银行"), -1},      // no ";"
        {QStringLiteral("我在银行;"), QStringLiteral("银行"), -1},  // typed text before it
        {QString(), QStringLiteral("银行"), -1},
        {QStringLiteral(";"), QString(), -1},
    };
    for (const Case &c : cases)
        EXPECT_EQ(SelectVocationTableView::tokenIndex(c.text, c.name), c.index)
            << c.text.toStdString() << " / " << c.name.toStdString();
}

TEST(ProfessionTokens, TicksPutTheNewestFirstAndUnticksTakeTheFirstOccurrence)
{
    struct Case {
        const char *what;
        QString text;
        QString name;
        bool ticked;
        QString after;
    };
    // The ";" travels with its token, both in and out, so typed text never fuses with a name. In
    // "AB;B;" the token B stands at 3, and taking out its two units leaves "AB;".
    const Case cases[] = {
        {"a new tick goes first", QStringLiteral("B;A;"), QStringLiteral("C"), true, QStringLiteral("C;B;A;")},
        {"a tick beside typed text", QStringLiteral("自由撰稿"), QStringLiteral("A"), true, QStringLiteral("A;自由撰稿")},
        {"a tick of a token already there keeps it", QStringLiteral("B;A;"), QStringLiteral("A"), true,
         QStringLiteral("B;A;")},
        {"an untick takes it out", QStringLiteral("C;B;A;"), QStringLiteral("B"), false, QStringLiteral("C;A;")},
        {"only the first occurrence", QStringLiteral("B;x;B;"), QStringLiteral("B"), false, QStringLiteral("x;B;")},
        {"not out of another token", QStringLiteral("AB;B;"), QStringLiteral("B"), false, QStringLiteral("AB;")},
        {"nothing to take", QStringLiteral("AB;"), QStringLiteral("B"), false, QStringLiteral("AB;")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(SelectVocationTableView::textAfterTick(c.text, c.name, c.ticked), c.after) << c.what;
}

TEST(ProfileTexts, CharactersAreCountedAsTheUserSeesThem)
{
    // The last row holds five UTF-16 units, one for the character and two for each emoji, yet
    // counts as 3.
    const QPair<QString, int> cases[] = {
        {QString(), 0},
        {QStringLiteral("abc"), 3},
        {QStringLiteral("价值投资"), 4},
        {QString::fromUtf8("\xF0\x9F\x93\x88"), 1},                 // one emoji, two UTF-16 units
        {QString::fromUtf8("涨\xF0\x9F\x93\x88\xF0\x9F\x9A\x80"), 3},
    };
    for (const auto &[text, count] : cases)
        EXPECT_EQ(myhome::visibleLength(text), count) << text.toStdString();
}
