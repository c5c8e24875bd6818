// The share composers' toolbar: each button's command, the vote switch's two pictures, and the
// hidden picture and vote buttons.
#include "platform/Bundle.h"
#include "share/ShareResources.h"
#include "share/WBToolView.h"
#include "support/WidgetHelpers.h"

#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

#include <vector>

namespace {

// Records the commands a toolbar sends, in order, so a test can compare the whole history after a
// press. One test taps the real buttons and checks that history beside the vote and face flags.
// The other checks the drawn vote state and how the layout moves as buttons are hidden and shown.
struct Commands : WBToolViewDelegate {
    std::vector<int> types;
    void WBTVBtnPressedByType(int type) override { types.push_back(type); }
};

TEST(WBToolViewTest, EachButtonSendsItsCommand)
{
    WBToolView bar;
    Commands commands;
    bar.setWbtvDelegate(&commands);
    EXPECT_FALSE(bar.isVote());
    EXPECT_FALSE(bar.isFace());
    // All rows run on one bar, so each list also holds the earlier commands: switching the vote on
    // sends 1 and switching it off sends 0, giving {1, 0}. The face button sends 3 both times and
    // only its flag turns back.
    const struct {
        QPushButton *button;
        std::vector<int> types;
        bool vote;
        bool face;
    } cases[] = {
        {bar.voteBtn(), {1}, true, false},   {bar.voteBtn(), {1, 0}, false, false},
        {bar.atBtn(), {1, 0, 2}, false, false}, {bar.faceBtn(), {1, 0, 2, 3}, false, true},
        {bar.faceBtn(), {1, 0, 2, 3, 3}, false, false}, {bar.imageBtn(), {1, 0, 2, 3, 3, 4}, false, false},
    };
    for (const auto &c : cases) {
        qmxtest::tap(c.button);
        EXPECT_EQ(commands.types, c.types);
        EXPECT_EQ(bar.isVote(), c.vote);
        EXPECT_EQ(bar.isFace(), c.face);
    }
    bar.buttonPressed(105); // no such button
    EXPECT_EQ(commands.types.size(), 6u);
    // Without a delegate the switch still flips.
    bar.setWbtvDelegate(nullptr);
    bar.buttonPressed(WBToolView::VoteTag);
    EXPECT_TRUE(bar.isVote());
}

TEST(WBToolViewTest, TheVoteSwitchShowsItsStateAndHiddenButtonsCloseTheGap)
{
    initShareResources();
    for (const char *name : {"sina_dot_check_icon.png", "blue_uncheck.png", "wb_tool_at", "wb_tool_face", "wb_tool_image"})
        EXPECT_TRUE(platform::Bundle::hasImage(QString::fromLatin1(name))) << name << " is drawn";
    WBToolView bar;
    const QImage off = bar.voteBtn()->icon().pixmap(18, 18).toImage();
    bar.setIsVote(true);
    EXPECT_NE(bar.voteBtn()->icon().pixmap(18, 18).toImage(), off);
    bar.show();
    qmxtest::screenshot(&bar, QStringLiteral("share_toolbar"));

    // Taken before hiding, since the remaining buttons move one place along: at takes the face
    // slot and face takes the image slot.
    const QRect face = bar.faceBtn()->geometry();
    const QRect image = bar.imageBtn()->geometry();
    bar.hideImageSelectBtn();
    EXPECT_TRUE(bar.imageBtn()->isHidden());
    EXPECT_EQ(bar.atBtn()->geometry(), face);
    EXPECT_EQ(bar.faceBtn()->geometry(), image);
    bar.hideImageSelectBtn(); // once is enough
    // A repeated call must not shift the at button a second step.
    EXPECT_EQ(bar.atBtn()->geometry(), face);

    bar.hideVoteBtn(true);
    EXPECT_TRUE(bar.voteBtn()->isHidden());
    EXPECT_TRUE(bar.voteLabel()->isHidden());
    bar.hideVoteBtn(false);
    EXPECT_FALSE(bar.voteBtn()->isHidden());
    EXPECT_FALSE(bar.voteLabel()->isHidden());
}

} // namespace
