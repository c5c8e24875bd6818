/*
 * Drives a check box and a drop-down list with taps and direct calls, then checks their geometry,
 * pictures and delegate notices. List data goes into the combo box, which lays out a table below
 * its field. The table asks the recorder to fill its rows, and a tapped row comes back through the
 * recorder while the list closes. The combo tests share one window holding the control and a later
 * sibling that overlaps the open list, so hit tests and pixel counts show which of the two is on
 * top.
 */
#include "toolkit/QMXCheckBox.h"
#include "toolkit/QMXComboxList.h"

#include "platform/Animation.h"
#include "platform/TableViewCell.h"
#include "support/PhoneWindow.h"
#include "support/Pixels.h"
#include "support/WidgetHelpers.h"

#include <QAbstractButton>
#include <QImage>
#include <QLabel>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// Reads the flag inside the callback, so a box that told its delegate before flipping would leave
// the old values here.
class CheckBoxRecorder : public QMXCheckBoxDelegate {
public:
    QList<bool> states; // bChecked as each notice found it
    void checkBoxControlClicked(QMXCheckBox *box) override { states << box->bChecked(); }
};

TEST(CheckBox, TouchesFlipTheBoxAndItsPictureAndTellTheDelegateEachTime)
{
    QWidget window;
    window.resize(320, 100);
    auto *box = new QMXCheckBox(QRect(10, 10, 200, 24), &window);
    CheckBoxRecorder recorder;
    box->setDelegate(&recorder);
    window.show();

    EXPECT_FALSE(box->bChecked());
    EXPECT_EQ(box->checkboxIcon()->geometry(), QRect(0, 0, 24, 24));
    // The caption takes what the square icon leaves: it starts at x 24 and is 200 - 24 = 176 wide.
    // It sits 3 down, so 24 - 3 = 21 high.
    EXPECT_EQ(box->textLabel()->geometry(), QRect(24, 3, 176, 21));
    EXPECT_EQ(box->textLabel()->font().pixelSize(), 14);
    // Copies of a QPixmap share one cache key, so equal keys prove the same picture without
    // comparing pixels.
    EXPECT_EQ(box->checkboxIcon()->pixmap().cacheKey(), box->uncheckedImg().cacheKey());
    // Without this check the picture tests could pass on a box whose two pictures are the same.
    EXPECT_NE(box->checkedImg().cacheKey(), box->uncheckedImg().cacheKey());

    box->textLabel()->setText(QStringLiteral("同意发布"));
    qmxtest::tap(box->textLabel()); // the caption is part of the box
    EXPECT_TRUE(box->bChecked());
    EXPECT_EQ(box->checkboxIcon()->pixmap().cacheKey(), box->checkedImg().cacheKey());

    qmxtest::tap(box->checkboxIcon());
    EXPECT_FALSE(box->bChecked());
    EXPECT_EQ(box->checkboxIcon()->pixmap().cacheKey(), box->uncheckedImg().cacheKey());
    EXPECT_EQ(recorder.states, (QList<bool>{true, false}));
}

TEST(CheckBox, StoringTheFlagLeavesThePictureAlone)
{
    QMXCheckBox box(QRect(0, 0, 120, 24));
    // The setter stores the flag and does not swap the picture as a touch does, so code that
    // presets a box still shows the unchecked picture.
    box.setBChecked(true);
    EXPECT_TRUE(box.bChecked());
    EXPECT_EQ(box.checkboxIcon()->pixmap().cacheKey(), box.uncheckedImg().cacheKey());
}

// ---- combo box ----------------------------------------------------------------------------------

class ComboRecorder : public ComboxListDelegate {
public:
    // Lets a test see whether a call made the table ask for its rows again.
    int cellRequests = 0;
    QList<int> chosen;
    void comboxTableViewForRowAtIndexPath(ui::TableViewCell *cell, const QVariantList &data,
                                          const ui::IndexPath &indexPath) override
    {
        ++cellRequests;
        cell->textLabel()->setText(data.at(indexPath.row).toString());
    }
    void comboxTableViewDidSelectRowAtIndexPath(ui::TableView *, const QVariantList &data,
                                                const ui::IndexPath &indexPath) override
    {
        // Ties this recorder to lists of three: a test that chooses a row from a list of another
        // length fails here.
        EXPECT_EQ(data.size(), 3);
        chosen << indexPath.row;
    }
};

// Builds a new list on each call, so two calls with one count give equal but separate lists. A
// count of 0 gives an empty list.
QVariantList items(int count)
{
    QVariantList list;
    for (int i = 0; i < count; ++i)
        list << QStringLiteral("选项%1").arg(i + 1);
    return list;
}

class Combo : public ::testing::Test {
protected:
    void SetUp() override
    {
        window.resize(320, 400);
        // Qt stacks later siblings higher, so the combo box starts out under the view created next
        // and has to come forward when it opens.
        combo = new QMXComboxList(QRect(20, 40, 200, 30), &window);
        // A view placed after the combo box, which the open list must cover.
        below = new QWidget(&window);
        // Covers y 80 to 179. The closed control ends at y 69 and stays clear of it, while an open
        // list starts at y 70 and overlaps it.
        below->setGeometry(20, 80, 200, 100);
        combo->setDelegate(&recorder);
        window.show();
    }

    // Declared first, so it is in force before the window is built and until after it is
    // destroyed. The tests can then check geometry straight after a tap.
    qmxtest::AnimationsOff animationsOff;
    QWidget window;
    QMXComboxList *combo = nullptr;
    QWidget *below = nullptr;
    ComboRecorder recorder;
};

TEST_F(Combo, FieldAndButtonShareTheWidth)
{
    // The button is 1.2 times as wide as the control is high, and the field gets the rest: for 200
    // by 30 that is 36 for the button and 200 - 36 = 164 for the field.
    struct Case {
        QSize size;
        QRect field, button;
    } cases[] = {
        {{200, 30}, {0, 0, 164, 30}, {164, 0, 36, 30}},
        {{150, 25}, {0, 0, 120, 25}, {120, 0, 30, 25}},
        {{300, 40}, {0, 0, 252, 40}, {252, 0, 48, 40}},
    };
    for (const Case &c : cases) {
        QMXComboxList box(QRect(QPoint(5, 5), c.size));
        EXPECT_EQ(box.comboxImageView()->geometry(), c.field) << c.size.width();
        EXPECT_EQ(box.handleButton()->geometry(), c.button) << c.size.width();
        EXPECT_EQ(box.handleButton()->text(), QStringLiteral("▼"));
        EXPECT_EQ(box.textLabel()->text(), QStringLiteral("请选择"));
        EXPECT_EQ(box.textLabel()->parentWidget(), box.comboxImageView());
        EXPECT_EQ(box.textLabel()->geometry(), QRect(4, 2, c.field.width() - 4, c.size.height() - 6));
        // -1 stands for no choice yet; a chosen row counts from 0.
        EXPECT_EQ(box.selectedIndex(), -1);
        EXPECT_EQ(box.listItemHeight(), 35);
        // A new box has no list views yet, so this getter can return null. Once setListData has
        // run, the views exist but stay hidden until the list is opened.
        EXPECT_EQ(box.listImageView(), nullptr);
    }
}

TEST_F(Combo, TheListOpensBelowTheFieldBetween60And200High)
{
    // The list is as high as its rows at 35 each, held between 60 and 200: 3 rows give 105, 1 row
    // gives 35 and is raised to 60, 6 rows give 210 and are cut to 200. The content height is not
    // held, so 10 rows keep 350 and scroll.
    struct Case {
        int count;
        int listHeight;
        qreal contentHeight;
    } cases[] = {
        {3, 105, 105}, {1, 60, 35}, {10, 200, 350}, {5, 175, 175}, {6, 200, 210}, {0, 60, 0},
    };
    for (const Case &c : cases) {
        QWidget host;
        host.resize(320, 400);
        QMXComboxList box(QRect(20, 40, 200, 30), &host);
        host.show();
        box.setListData(items(c.count));
        box.handleButtonClicked();
        ASSERT_TRUE(box.isListOpen()) << c.count;
        EXPECT_EQ(box.listImageView()->geometry(), QRect(0, 30, 200, c.listHeight)) << c.count;
        // The table shares the top of the picture behind it but is 6 shorter, which leaves the
        // picture's lower edge showing.
        EXPECT_EQ(box.tableView()->geometry(), QRect(0, 30, 200, c.listHeight - 6)) << c.count;
        EXPECT_EQ(box.tableView()->contentSize(), QSizeF(200, c.contentHeight)) << c.count;
        EXPECT_EQ(box.tableView()->numberOfRowsInSection(0), c.count);
        // The control reaches down over the list while it is open.
        EXPECT_EQ(box.geometry(), QRect(20, 40, 200, 30 + c.listHeight)) << c.count;
    }
}

TEST_F(Combo, TheOpenListIsTouchableAndAChoiceClosesIt)
{
    combo->setListData(items(3));
    EXPECT_EQ(combo->listImageView()->isVisible(), false);
    EXPECT_EQ(combo->height(), 30);

    qmxtest::tap(combo->handleButton());
    ASSERT_TRUE(combo->isListOpen());
    EXPECT_TRUE(combo->tableView()->isVisible());
    // 30 for the field and 3 rows of 35. Qt clips and hit-tests a child by its parent's rectangle,
    // so without this growth the list could be neither seen nor touched.
    EXPECT_EQ(combo->height(), 135);
    // Above the views placed after it: a touch on the list goes to the list.
    QWidget *hit = window.childAt(QPoint(100, 120));
    // The point lies in both the open control (y 40 to 174) and the later view (y 80 to 179), so
    // the stacking order alone decides. childAt returns the deepest child, hence the ancestor
    // check.
    ASSERT_NE(hit, nullptr);
    EXPECT_TRUE(combo->isAncestorOf(hit));
    EXPECT_EQ(recorder.cellRequests, 3);

    ui::TableViewCell *second = combo->tableView()->cellForRowAtIndexPath(ui::IndexPath(0, 1));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->textLabel()->text(), QStringLiteral("选项2"));
    EXPECT_EQ(second->height(), 35);
    qmxtest::tap(second);

    EXPECT_EQ(recorder.chosen, QList<int>{1});
    EXPECT_EQ(combo->selectedIndex(), 1);
    EXPECT_FALSE(combo->isListOpen());
    EXPECT_FALSE(combo->tableView()->isVisible());
    // The choice is kept in selectedIndex and the table's own selection is cleared.
    EXPECT_TRUE(combo->tableView()->indexPathsForSelectedRows().isEmpty());
    // Closed, the control is the field again and leaves the view below it to its touches.
    EXPECT_EQ(combo->geometry(), QRect(20, 40, 200, 30));
    EXPECT_EQ(window.childAt(QPoint(100, 120)), below);
    // The field's text is the owner's.
    EXPECT_EQ(combo->textLabel()->text(), QStringLiteral("请选择"));
}

TEST_F(Combo, TheButtonClosesTheListAgain)
{
    combo->setListData(items(10));
    qmxtest::tap(combo->handleButton());
    EXPECT_EQ(combo->height(), 230);
    qmxtest::tap(combo->handleButton());
    EXPECT_FALSE(combo->isListOpen());
    EXPECT_EQ(combo->height(), 30);
    EXPECT_EQ(window.childAt(QPoint(100, 120)), below);
    // Opening again must give 230 once more: the height is worked out from the field, not added to
    // what an earlier opening left.
    qmxtest::tap(combo->handleButton());
    EXPECT_EQ(combo->height(), 230);
    EXPECT_EQ(combo->listImageView()->geometry(), QRect(0, 30, 200, 200));
}

TEST_F(Combo, AChangedListWhileOpenResizesTheControl)
{
    combo->setListData(items(2));
    combo->handleButtonClicked();
    EXPECT_EQ(combo->height(), 30 + 70);
    // New data lays out an open list at once, without closing it: 4 rows of 35 are 140, up from
    // 70.
    combo->setListData(items(4));
    EXPECT_EQ(combo->listImageView()->geometry(), QRect(0, 30, 200, 140));
    EXPECT_EQ(combo->height(), 30 + 140);
    combo->setListItemHeight(20);
    EXPECT_EQ(combo->listImageView()->geometry(), QRect(0, 30, 200, 80));
    EXPECT_EQ(combo->tableView()->contentSize().height(), 80);
    EXPECT_EQ(combo->height(), 30 + 80);
}

TEST_F(Combo, TheSameListOrRowHeightAgainChangesNothing)
{
    const QVariantList list = items(3);
    combo->setListData(list);
    combo->handleButtonClicked();
    const int asked = recorder.cellRequests;
    // Moved aside by hand: a layout would put it back.
    combo->tableView()->setGeometry(0, 30, 50, 50);

    combo->setListData(list);
    // The lists are compared by value, so a rebuilt list with equal items counts as no change.
    combo->setListData(items(3)); // equal items
    combo->setListItemHeight(35);
    EXPECT_EQ(combo->tableView()->geometry(), QRect(0, 30, 50, 50));
    EXPECT_EQ(recorder.cellRequests, asked);

    combo->setListItemHeight(30);
    // 3 rows of 30 are 90, less 6 for the table. This real change undoes the hand-made geometry,
    // which proves the calls above did skip the layout.
    EXPECT_EQ(combo->tableView()->geometry(), QRect(0, 30, 200, 84));
}

TEST_F(Combo, AnEmptyListShowsNoRowsAndAsksNothing)
{
    combo->setListItemHeight(40); // lays out with no items
    qmxtest::tap(combo->handleButton());
    ASSERT_TRUE(combo->isListOpen());
    // Gives a delayed layout time to run, so a late request for a cell would still be counted.
    qmxtest::wait(30);
    EXPECT_EQ(combo->tableView()->numberOfRowsInSection(0), 0);
    EXPECT_TRUE(combo->tableView()->visibleCells().isEmpty());
    EXPECT_EQ(recorder.cellRequests, 0);
    EXPECT_EQ(combo->listImageView()->height(), 60);
}

TEST_F(Combo, Screenshot)
{
    QPalette pal = window.palette();
    pal.setColor(QPalette::Window, Qt::white);
    window.setPalette(pal);
    window.setAutoFillBackground(true);
    combo->setListData({QStringLiteral("上证指数"), QStringLiteral("深证成指"), QStringLiteral("创业板指"),
                        QStringLiteral("沪深300")});
    combo->textLabel()->setText(QStringLiteral("深证成指"));
    // The view after the combo box, in a colour the control never uses, reaching below the list.
    below->setGeometry(20, 80, 200, 200);
    QPalette red = below->palette();
    red.setColor(QPalette::Window, Qt::red);
    below->setPalette(red);
    below->setAutoFillBackground(true);
    qmxtest::tap(combo->handleButton());
    ASSERT_EQ(combo->geometry(), QRect(20, 40, 200, 30 + 140));
    const QString path = qmxtest::screenshot(&window, QStringLiteral("combo_box_open"));
    // Reads the saved file back, so the counts below work on what was written; a null image means
    // that saving or loading failed.
    const QImage shot(path);
    ASSERT_FALSE(shot.isNull());

    // The list spans y 70 to 209, with row n starting at 70 + 35 * n. The regions counted below
    // stay a few pixels inside these edges, so borders do not disturb the counts.
    const auto count = [&shot](const QRect &region, const std::function<bool(const QColor &)> &rule) {
        return qmxtest::countPixels(shot, region, rule);
    };
    const auto isRed = [](const QColor &c) { return c.red() > 200 && c.green() < 60 && c.blue() < 60; };
    const auto isDark = [](const QColor &c) { return c.lightness() < 110; };
    // The open list covers the view placed after it, all the way down.
    EXPECT_EQ(count(QRect(24, 80, 192, 128), isRed), 0) << "the list lies under a later view";
    // Below the list that view shows again.
    EXPECT_EQ(count(QRect(30, 215, 180, 60), isRed), 180 * 60);
    // Its four rows show their texts: dark strokes in each row's band.
    for (int row = 0; row < 4; ++row)
        EXPECT_GT(count(QRect(24, 70 + row * 35 + 5, 150, 25), isDark), 20) << "row " << row;
    // The field shows its text.
    EXPECT_GT(count(QRect(24, 44, 150, 22), isDark), 20);
}

} // namespace
