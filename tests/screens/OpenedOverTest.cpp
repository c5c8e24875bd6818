// The judge of what a key opens over a screen (app/OpenedOver.h) on small widget trees in a window
// of the smaller phone: a menu its popover holds, one taken out of its popover (the panel shows
// empty, the rows lie under it and stay behind once it closes), one whose panel lies outside the
// window, a keyboard whose Done leaves the screen as it was and one after whose Done part of the
// screen is blank, a list the screen scrolls to bring its field up and leaves scrolled, a field
// under a title bar whose confirm refuses, a toast gone by the close, and a page over the whole
// screen left by its own 取消. Each is opened by a finger's tap on its key and closed as a user
// closes it.
#include "OpenedOver.h"
#include "ScreenContrast.h"

#include "platform/Palette.h"
#include "platform/ScrollView.h"
#include "platform/SoftKeyboard.h"
#include "platform/Toast.h"
#include "toolkit/QMXPopover.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QWindow>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

// A namespace of its own: the screen tests are compiled in batches.
namespace openedovertest {

// Lets the event loop run until `done`, for at most 10 s (a hang, not a measure of time).
bool waitFor(const std::function<bool()> &done)
{
    const QDeadlineTimer deadline(10000);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

// Something the screen shows: grey stripes, detail in every tile.
class Stripes : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        for (int y = 0; y < height(); y += 6)
            p.fillRect(0, y, width(), 3, QColor(90, 90, 90));
    }
};

// The rows of a menu.
QWidget *menuRows()
{
    auto *rows = new QWidget;
    rows->setAutoFillBackground(true);
    auto *layout = new QVBoxLayout(rows);
    for (const char *title : {"涨幅排名", "跌幅排名", "成交量排名"})
        layout->addWidget(new QLabel(QString::fromUtf8(title)));
    return rows;
}

// The rows of a menu that each fill their own background and together cover the whole menu, as
// the drop-down menu's do: the menu has no region of its own left, and shows through its rows.
QWidget *coveringMenuRows()
{
    auto *rows = new QWidget;
    auto *layout = new QVBoxLayout(rows);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (const char *title : {"涨幅排名", "跌幅排名", "成交量排名"}) {
        auto *row = new QLabel(QString::fromUtf8(title));
        row->setAutoFillBackground(true);
        row->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        layout->addWidget(row);
    }
    return rows;
}

struct Screen {
    std::unique_ptr<QWidget> window = screentest::whiteWindow();
    QPushButton *title = nullptr;
    Stripes *stripes = nullptr;

    Screen()
    {
        window->resize(320, 480);
        title = new QPushButton(QStringLiteral("沪深A股排名▼"), window.get());
        title->setGeometry(90, 10, 140, 34);
        stripes = new Stripes(window.get());
        stripes->setGeometry(0, 60, 320, 160);
        window->show();
    }
};

void tap(QWidget *key)
{
    QWidget *window = key->window();
    const QPoint at = key->mapTo(window, key->rect().center());
    QMouseEvent press(QEvent::MouseButtonPress, at, window->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, at, window->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QCoreApplication::sendEvent(window->windowHandle(), &press);
    QCoreApplication::sendEvent(window->windowHandle(), &release);
}

// Opens what `key` opens as the walk does, then closes it as a user does, and gives the faults
// of both.
struct Walked {
    bool opened = false;
    QStringList openFaults;
    bool closed = false;
    QStringList closeFaults;
};

Walked walk(QWidget *window, QWidget *key, const std::function<bool()> &isOpen)
{
    Walked walked;
    const std::optional<OpenedOver::Kind> kind = OpenedOver::kindOf(key);
    if (!kind) {
        ADD_FAILURE() << "the key opens nothing the walk knows";
        return walked;
    }
    OpenedOver opened(*kind, key);
    opened.takeBefore(window);
    tap(key);
    if (!waitFor(isOpen))
        return walked;
    walked.opened = opened.findOpened(window);
    walked.openFaults = opened.openFaults();
    if (!walked.opened)
        return walked;
    for (int step = 0; step < 3 && !walked.closed; ++step) {
        if (!opened.closeStep(window))
            break;
        // Closed once it has gone out of sight (a fade, a slide down).
        walked.closed = waitFor([&] { return !isOpen() && opened.findClosed(window); });
    }
    walked.closeFaults = opened.closeFaults();
    return walked;
}

bool anyContains(const QStringList &faults, const QString &part)
{
    return std::any_of(faults.cbegin(), faults.cend(), [&part](const QString &f) { return f.contains(part); });
}

struct MenuCase {
    const char *name;
    // Makes the popover of the menu for `screen`.
    std::function<QMXPopover *(Screen &screen)> build;
    // What the screen does once the popover shows (nothing when empty).
    std::function<void(Screen &screen, QMXPopover *popover)> afterPresent;
    QStringList openFaults;  // a part of each fault the judge must find, in no order
    QStringList closeFaults;
};

const MenuCase kMenuCases[] = {
    {"AMenuItsPopoverHolds",
     [](Screen &) {
         auto *popover = new QMXPopover(menuRows());
         popover->setContentSize(QSize(160, 190));
         return popover;
     },
     {},
     {},
     {}},
    {"AMenuWhoseRowsCoverIt",
     [](Screen &) {
         auto *popover = new QMXPopover(coveringMenuRows());
         popover->setContentSize(QSize(160, 190));
         return popover;
     },
     {},
     {},
     {}},
    {"AMenuTakenOutOfItsPopover",
     [](Screen &) {
         auto *popover = new QMXPopover(menuRows());
         popover->setContentSize(QSize(160, 190));
         return popover;
     },
     // The screen takes the rows as its own, out of the popover, while it shows.
     [](Screen &screen, QMXPopover *popover) {
         QWidget *rows = popover->contentView();
         const QRect at(rows->mapTo(screen.window.get(), QPoint(0, 0)), rows->size());
         rows->setParent(screen.window.get(), Qt::Widget);
         rows->setGeometry(at);
         rows->show();
     },
     {QStringLiteral("is not its own"), QStringLiteral("lies under the popover's panel")},
     {QStringLiteral("is left on the screen after a tap outside it")}},
    {"AMenuWhoseRowsRunPastItsPanel",
     [](Screen &) {
         auto *popover = new QMXPopover(menuRows());
         popover->setContentSize(QSize(160, 100));
         return popover;
     },
     // The screen grows the rows past the panel it asked for: the last ones lie below the panel,
     // on the dimmed screen, yet inside the window.
     [](Screen &screen, QMXPopover *popover) {
         QWidget *rows = popover->contentView();
         rows->setFixedHeight(300);
         QCoreApplication::sendPostedEvents();
         const QRect at(rows->mapTo(screen.window.get(), QPoint(0, 0)), rows->size());
         EXPECT_TRUE(screen.window->rect().contains(at)) << "the rows lie inside the window";
     },
     {QStringLiteral("is drawn outside its panel")},
     {}},
    {"AMenuWhosePanelLiesOutsideTheWindow",
     [](Screen &) {
         auto *popover = new QMXPopover(menuRows());
         popover->setContentSize(QSize(160, 700));
         return popover;
     },
     {},
     {QStringLiteral("lies outside the window")},
     {}},
};

class MenuJudge : public ::testing::TestWithParam<MenuCase> {};

TEST_P(MenuJudge, FindsWhatIsWrongWithTheMenuOpenAndClosed)
{
    const MenuCase &c = GetParam();
    Screen screen;
    std::unique_ptr<QMXPopover> popover(c.build(screen));
    // The menu is its maker's, as a screen keeps its own: the popover lets it go when it goes.
    const std::unique_ptr<QWidget> menu(popover->contentView());
    QObject::connect(screen.title, &QPushButton::clicked, popover.get(), [&screen, &popover, &c] {
        popover->presentPopoverFromView(screen.title);
        if (c.afterPresent)
            c.afterPresent(screen, popover.get());
    });
    const Walked walked = walk(screen.window.get(), screen.title, [&popover] { return popover->isShowing(); });
    ASSERT_TRUE(walked.opened);
    EXPECT_TRUE(walked.closed) << "a tap outside the menu did not close it";
    for (const QString &part : c.openFaults)
        EXPECT_TRUE(anyContains(walked.openFaults, part)) << "no open fault with \"" << part.toStdString() << "\" in:\n"
                                                          << walked.openFaults.join('\n').toStdString();
    for (const QString &part : c.closeFaults)
        EXPECT_TRUE(anyContains(walked.closeFaults, part)) << "no close fault with \"" << part.toStdString() << "\" in:\n"
                                                           << walked.closeFaults.join('\n').toStdString();
    if (c.openFaults.isEmpty()) {
        EXPECT_TRUE(walked.openFaults.isEmpty()) << walked.openFaults.join('\n').toStdString();
    }
    if (c.closeFaults.isEmpty()) {
        EXPECT_TRUE(walked.closeFaults.isEmpty()) << walked.closeFaults.join('\n').toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, MenuJudge, ::testing::ValuesIn(kMenuCases),
                         [](const ::testing::TestParamInfo<MenuCase> &info) { return std::string(info.param.name); });

// A field that raises the keyboard when tapped, as the form screens' fields do.
class KeyboardField : public QLineEdit {
public:
    using QLineEdit::QLineEdit;

    // What the screen does once the field has the keyboard (nothing when empty).
    std::function<void()> onTapped;

protected:
    void mousePressEvent(QMouseEvent *event) override
    {
        QLineEdit::mousePressEvent(event);
        ui::SoftKeyboard::shared().becomeFirstResponder(this);
        if (onTapped)
            onTapped();
    }
};

struct PadCase {
    const char *name;
    bool blanksOnDone; // the screen hides what lay under the pad once it goes down
    bool blankFound;
};

const PadCase kPadCases[] = {{"APadWhoseDoneLeavesTheScreenAsItWas", false, false},
                             {"APadWhoseDoneLeavesTheScreenBlank", true, true}};

class PadJudge : public ::testing::TestWithParam<PadCase> {};

TEST_P(PadJudge, FindsAScreenLeftBlankOnceThePadIsDone)
{
    const PadCase &c = GetParam();
    Screen screen;
    auto *field = new KeyboardField(screen.window.get());
    field->setPlaceholderText(QStringLiteral("买入数量"));
    field->setInputMethodHints(Qt::ImhDigitsOnly);
    field->setGeometry(20, 240, 280, 34);
    auto *lower = new Stripes(screen.window.get());
    lower->setGeometry(0, 290, 320, 190);
    field->show();
    lower->show();
    QObject::connect(&ui::SoftKeyboard::shared(), &ui::SoftKeyboard::editingEnded, lower, [&c, lower] {
        if (c.blanksOnDone)
            lower->hide();
    });
    ui::SoftKeyboard &keyboard = ui::SoftKeyboard::shared();
    // Open once the pad has slid up whole into the window.
    QWidget *window = screen.window.get();
    const Walked walked = walk(window, field, [&keyboard, field, window] {
        QWidget *panel = keyboard.isFirstResponder(field) ? keyboard.currentPanel() : nullptr;
        return panel && panel->isVisible()
               && window->rect().contains(QRect(panel->mapTo(window, QPoint(0, 0)), panel->size()));
    });
    ASSERT_TRUE(walked.opened);
    EXPECT_TRUE(walked.openFaults.isEmpty()) << walked.openFaults.join('\n').toStdString();
    // The pad's own Done key put it away.
    EXPECT_TRUE(walked.closed);
    EXPECT_FALSE(keyboard.isFirstResponder(field));
    EXPECT_EQ(anyContains(walked.closeFaults, QStringLiteral("is blank where it showed something before")), c.blankFound)
        << walked.closeFaults.join('\n').toStdString();
    if (!c.blankFound) {
        EXPECT_TRUE(walked.closeFaults.isEmpty()) << walked.closeFaults.join('\n').toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, PadJudge, ::testing::ValuesIn(kPadCases),
                         [](const ::testing::TestParamInfo<PadCase> &info) { return std::string(info.param.name); });

// Sound screens whose keyboard a user puts away with its own Done: the walk must find nothing.
struct KeyboardCase {
    const char *name;
    // The field lies in a list that scrolls it up when it is tapped and stays scrolled (within its
    // range) once the keyboard is down: the rows that scrolled into sight are the list's.
    bool inScrollingList;
    // The title bar holds the screen's own 确定, which refuses (an empty text): it confirms the
    // screen, it does not put the keyboard away.
    bool refusingConfirm;
};

const KeyboardCase kKeyboardCases[] = {{"AListThatScrollsItsFieldUpAndStaysScrolled", true, false},
                                       {"AFieldUnderATitleBarConfirmThatRefuses", false, true}};

class KeyboardJudge : public ::testing::TestWithParam<KeyboardCase> {};

TEST_P(KeyboardJudge, FindsNothingWrongWithASoundScreen)
{
    const KeyboardCase &c = GetParam();
    std::unique_ptr<QWidget> window = screentest::whiteWindow();
    window->resize(320, 480);
    const int top = ui::metrics::titleBarHeight;
    KeyboardField *field = nullptr;
    if (c.inScrollingList) {
        auto *list = new ui::ScrollView(window.get());
        list->setGeometry(0, top, 320, 480 - top);
        list->setContentSize(QSizeF(320, 600));
        QWidget *content = list->contentView();
        for (int row = 0; row < 12; ++row) {
            auto *label = new QLabel(QStringLiteral("第%1行").arg(row + 1), content);
            label->setGeometry(15, row * 50 + 15, 120, 20);
        }
        field = new KeyboardField(content);
        field->setGeometry(140, 60, 160, 30);
        // Editing scrolls the field's row to the top, as far as the list goes.
        field->onTapped = [list] { list->setContentOffset(list->maximumContentOffset()); };
    } else {
        field = new KeyboardField(window.get());
        field->setGeometry(20, top + 20, 280, 34);
    }
    field->setPlaceholderText(QStringLiteral("输入内容..."));
    if (c.refusingConfirm) {
        auto *confirm = new QPushButton(QStringLiteral("确定"), window.get());
        confirm->setGeometry(260, ui::metrics::statusBarHeight, 60, 44);
    }
    window->show();
    ui::SoftKeyboard &keyboard = ui::SoftKeyboard::shared();
    QWidget *shown = window.get();
    const Walked walked = walk(shown, field, [&keyboard, field, shown] {
        QWidget *panel = keyboard.isFirstResponder(field) ? keyboard.currentPanel() : nullptr;
        return panel && panel->isVisible() && shown->rect().contains(QRect(panel->mapTo(shown, QPoint(0, 0)), panel->size()));
    });
    ASSERT_TRUE(walked.opened);
    EXPECT_TRUE(walked.openFaults.isEmpty()) << walked.openFaults.join('\n').toStdString();
    EXPECT_TRUE(walked.closed) << "the keyboard's own Done did not put it away";
    EXPECT_FALSE(keyboard.isFirstResponder(field));
    EXPECT_TRUE(walked.closeFaults.isEmpty()) << walked.closeFaults.join('\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Cases, KeyboardJudge, ::testing::ValuesIn(kKeyboardCases),
                         [](const ::testing::TestParamInfo<KeyboardCase> &info) { return std::string(info.param.name); });

// A toast that shows as the key is tapped and is gone by the time the menu closes: what it covered
// is compared with nothing, and where it stood, empty again, is no part of the screen left blank.
TEST(OpenedOverPassing, AToastGoneByTheCloseLeavesNothingBlank)
{
    Screen screen;
    auto popover = std::make_unique<QMXPopover>(menuRows());
    const std::unique_ptr<QWidget> menu(popover->contentView());
    popover->setContentSize(QSize(160, 190));
    QPointer<ui::Toast> toast = ui::Toast::show(screen.window.get(), QStringLiteral("正在加载投票，请稍候"),
                                                ui::Toast::Position::Bottom, 60000);
    ASSERT_TRUE(toast);
    ASSERT_TRUE(waitFor([&toast] { return toast && toast->isVisible(); }));
    QObject::connect(screen.title, &QPushButton::clicked, popover.get(), [&screen, &popover, &toast] {
        popover->presentPopoverFromView(screen.title);
        if (toast)
            toast->dismiss(false);
    });
    const Walked walked = walk(screen.window.get(), screen.title, [&popover] { return popover->isShowing(); });
    ASSERT_TRUE(walked.opened);
    EXPECT_TRUE(walked.openFaults.isEmpty()) << walked.openFaults.join('\n').toStdString();
    EXPECT_TRUE(walked.closed);
    EXPECT_TRUE(walked.closeFaults.isEmpty()) << walked.closeFaults.join('\n').toStdString();
}

// A key beside an input bar's field that opens a page over the whole screen (a friend picker): the
// page hides the key, so a user leaves the page by its own 取消, as the walk does, and the screen
// reads as before.
TEST(OpenedOverPage, APageOverTheScreenIsLeftByItsOwnCancelKey)
{
    Screen screen;
    QWidget *window = screen.window.get();
    auto *bar = new QWidget(window);
    bar->setGeometry(0, 430, 320, 44);
    auto *field = new QLineEdit(bar);
    field->setGeometry(50, 5, 260, 34);
    auto *guest = new QPushButton(bar);
    guest->setGeometry(5, 5, 40, 34);
    bar->show();
    // The page: a title bar with its cancel key over a list, which together cover it whole.
    auto *page = new QWidget(window);
    page->setGeometry(window->rect());
    auto *title = new QWidget(page);
    title->setAutoFillBackground(true);
    title->setGeometry(0, 0, 320, 44);
    auto *cancel = new QPushButton(QStringLiteral("取消"), title);
    cancel->setGeometry(5, 5, 60, 34);
    auto *list = new Stripes(page);
    list->setAutoFillBackground(true);
    list->setGeometry(0, 44, 320, 436);
    page->hide();
    QObject::connect(guest, &QPushButton::clicked, page, [page] {
        page->show();
        page->raise();
    });
    QObject::connect(cancel, &QPushButton::clicked, page, &QWidget::hide);
    const Walked walked = walk(window, guest, [page] { return page->isVisible(); });
    ASSERT_TRUE(walked.opened);
    EXPECT_TRUE(walked.closed) << "the page stayed over the screen";
    EXPECT_FALSE(page->isVisible());
    EXPECT_TRUE(walked.closeFaults.isEmpty()) << walked.closeFaults.join('\n').toStdString();
}

// Which keys the walk takes for ones that open something, and which it leaves alone.
TEST(OpenedOverKinds, TellsMenuKeysPanelKeysAndFieldsFromOtherKeys)
{
    QWidget window;
    auto *bar = new QWidget(&window);
    auto *plus = new QPushButton(bar);          // a picture key beside the input bar's field
    auto *field = new QLineEdit(bar);
    auto *readOnly = new QLineEdit(&window);
    readOnly->setReadOnly(true);
    auto *share = new QPushButton(QStringLiteral("分享"), &window);
    auto *title = new QPushButton(QStringLiteral("我的自选 ▾"), &window);
    auto *plain = new QPushButton(QStringLiteral("确定"), &window);
    auto *lonePicture = new QPushButton(&window); // a picture key with no field beside it
    window.show();
    EXPECT_EQ(OpenedOver::kindOf(title), OpenedOver::Kind::Menu);
    EXPECT_EQ(OpenedOver::kindOf(share), OpenedOver::Kind::Menu);
    EXPECT_EQ(OpenedOver::kindOf(plus), OpenedOver::Kind::Panel);
    EXPECT_EQ(OpenedOver::kindOf(field), OpenedOver::Kind::Field);
    EXPECT_FALSE(OpenedOver::kindOf(readOnly));
    EXPECT_FALSE(OpenedOver::kindOf(plain));
    EXPECT_FALSE(OpenedOver::kindOf(lonePicture));
}

// The blank finder on pictures: a patch that lost its detail is found, one that changed what it
// shows is not, nor one too small to be a part of the screen.
TEST(OpenedOverBlank, FindsThePatchThatShowedSomethingAndIsFlatNow)
{
    QImage before(320, 480, QImage::Format_RGB32);
    before.fill(Qt::white);
    {
        QPainter p(&before);
        for (int y = 0; y < 480; y += 6)
            p.fillRect(0, y, 320, 3, QColor(90, 90, 90));
    }
    QImage blanked = before;
    QPainter(&blanked).fillRect(0, 320, 320, 160, Qt::white);
    EXPECT_EQ(OpenedOver::blankedPatch(before, blanked, 12), QRect(0, 320, 320, 160));
    QImage changed = before;
    {
        QPainter p(&changed);
        p.fillRect(0, 320, 320, 160, Qt::white);
        for (int y = 320; y < 480; y += 10)
            p.fillRect(0, y, 320, 2, QColor(40, 40, 200));
    }
    EXPECT_TRUE(OpenedOver::blankedPatch(before, changed, 12).isNull());
    QImage speck = before;
    QPainter(&speck).fillRect(32, 32, 32, 32, Qt::white);
    EXPECT_TRUE(OpenedOver::blankedPatch(before, speck, 12).isNull());
}

// A toast that showed before the key was tapped is covered in the picture before; once it has
// gone, the place it covered is compared covered alike, so its covering's edges are no detail
// that the screen lost.
TEST(OpenedOverBlank, APassingToastCoveredBeforeIsNoBlankOnceItHasGone)
{
    QImage screen(320, 480, QImage::Format_RGB32);
    screen.fill(QColor(245, 242, 238));
    const QRect toast(103, 265, 114, 36);
    QImage before = screen;
    QPainter(&before).fillRect(toast, Qt::black);
    EXPECT_FALSE(OpenedOver::blankedPatch(before, screen, 12).isNull()) << "the covering's edges look like detail";
    EXPECT_TRUE(OpenedOver::blankedPatch(before, OpenedOver::maskedAlike(screen, {toast}), 12).isNull());
}

} // namespace openedovertest
