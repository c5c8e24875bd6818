// Writing a rumour: 股市传闻 → 发布 → 发布小道, a tap in the text box and some typing. The composer's
// panel rises for the keyboard and comes down again however the keyboard goes away, so the text box
// never stays hidden under the title bar.
#include "GameRoads.h"

#include "news/GrapevineComposer.h"
#include "news/GrapevineIndex.h"
#include "platform/Palette.h"
#include "platform/SoftKeyboard.h"
#include "text/HPGrowingTextView.h"
#include "text/HPTextViewInternal.h"
#include "toolkit/QMXDropdownMenu.h"

#include <QPointer>
#include <QTest>

#include <functional>

namespace {

using namespace roads;

class RumourComposerRoadsTest : public GameRoadFixture {
protected:
    // From the home screen's menu to the issue composer, as a finger goes.
    GrapevineIssueMessage *openIssueComposer()
    {
        if (!homeWithMenuItem(QStringLiteral("股市传闻")))
            return nullptr;
        auto *index = waitForTop<GrapevineIndex>(QStringLiteral("GrapevineIndex"));
        EXPECT_NE(index, nullptr) << "on " << topName().toStdString();
        if (!index || !waitPastWelcome(index))
            return nullptr;
        qmxtest::tap(index->operateButton());
        ui::TableViewCell *row = nullptr;
        const bool shown = qmxtest::waitFor(
            [&] {
                QMXDropdownMenu *menu = index->operateMenu();
                row = menu ? menu->tableView()->cellForRowAtIndexPath(ui::IndexPath(0, 0)) : nullptr;
                return row && row->isVisible();
            },
            kScreenMs);
        EXPECT_TRUE(shown) << "no 发布 menu";
        if (!shown)
            return nullptr;
        qmxtest::waitForAnimations(window(), kScreenMs);
        qmxtest::tap(row);
        return waitForTop<GrapevineIssueMessage>(QStringLiteral("GrapevineIssueMessage"));
    }

    // The text box's top in the window.
    int textBoxTop(GrapevineComposer *composer) const
    {
        return composer->textView()->mapTo(window(), QPoint(0, 0)).y();
    }
};

TEST_F(RumourComposerRoadsTest, TheTextBoxComesBackFromUnderTheTitleBarHoweverTheKeyboardGoes)
{
    GrapevineIssueMessage *composer = openIssueComposer();
    ASSERT_NE(composer, nullptr) << "on " << topName().toStdString();
    const int restingTop = textBoxTop(composer);
    ASSERT_GE(restingTop, ui::metrics::titleBarHeight);
    ui::SoftKeyboard &keyboard = ui::SoftKeyboard::shared();

    const struct {
        const char *way;
        std::function<void()> putAway;
    } ways[] = {
        {"the keyboard's Done key",
         [&] {
             QWidget *panel = keyboard.currentPanel();
             ASSERT_NE(panel, nullptr);
             // "Done" stands at the right end of the bottom row.
             qmxtest::tap(panel, QPoint(panel->width() - 30, panel->height() - 25));
         }},
        {"Esc on the text", [&] { QTest::keyClick(composer->textView()->internalTextView(), Qt::Key_Escape); }},
        {"选择, then the friend picker cancelled",
         [&] {
             QWidget *choose = qmxtest::findByText(composer, QStringLiteral("选择"));
             ASSERT_NE(choose, nullptr);
             qmxtest::tap(choose);
             FriendObjsSelector *picker = qmxtest::presentedPicker(composer);
             ASSERT_NE(picker, nullptr);
             qmxtest::tap(qmxtest::pickerKey(picker, QStringLiteral("取消")));
             ASSERT_TRUE(qmxtest::pickerClosed(composer));
         }},
    };
    QString typed;
    for (const auto &w : ways) {
        SCOPED_TRACE(w.way);
        qmxtest::tap(composer->textView());
        ASSERT_TRUE(qmxtest::waitFor([&] { return composer->textView()->isFirstResponder(); }, kScreenMs));
        qmxtest::waitForAnimations(composer, kScreenMs);
        // Lifted for the keyboard, as it should be while typing.
        EXPECT_LT(textBoxTop(composer), restingTop);
        qmxtest::typeText(composer->textView()->internalTextView(), QStringLiteral("ok"));
        typed += QStringLiteral("ok");

        w.putAway();
        ASSERT_FALSE(::testing::Test::HasFatalFailure());
        ASSERT_TRUE(qmxtest::waitFor([&] { return keyboard.firstResponder() == nullptr; }, kScreenMs));
        qmxtest::waitForAnimations(window(), kScreenMs);
        EXPECT_FALSE(composer->textView()->isFirstResponder());
        EXPECT_EQ(textBoxTop(composer), restingTop) << "the text box stays lifted";
        EXPECT_GE(textBoxTop(composer), ui::metrics::titleBarHeight);
        EXPECT_EQ(composer->textView()->text(), typed);
    }
    EXPECT_FALSE(qmxtest::screenshot(window(), QStringLiteral("road_rumour_composer_after_done")).isEmpty());
}

} // namespace
