/*
 * Lays out the fixed frame around a set of quote pages and keeps its bottom keys in step with the
 * page on show. build makes the widgets as children of the screen and returns plain pointers to
 * them. A bottom key is known by its tag, which build hands to the caller's action and
 * bottomButton turns back into a list position. A click never lights a key by itself: the screen
 * calls selectBottomButton once it knows the page, for instance from pageForOffset.
 */
#include "stock/QuotePagerChrome.h"

#include "core/QMXBaseTitleView.h"
#include "market/StockKeyboard.h"
#include "platform/StateKeys.h"
#include "platform/Animation.h"
#include "platform/Fonts.h"
#include "platform/Palette.h"
#include "platform/ScrollView.h"
#include "platform/View.h"
#include "platform/Window.h"
#include "stock/StockScreenColors.h"
#include "toolkit/WBShareButton.h"

#include <QList>
#include <QPointer>
#include <QPushButton>

#include <algorithm>
#include <cmath>

namespace quotepager {

// The checked rule stands after the pressed one because, with equal weight, the later rule of a Qt
// style sheet wins: a lit key held down stays white instead of taking the pressed colour.
QString barButtonStyle()
{
    return QStringLiteral("QPushButton{color:%1;background:transparent;border:none;}"
                          "QPushButton:pressed{color:%2;}"
                          "QPushButton:checked{color:%1;background:%3;}")
        .arg(ui::colors::css(ui::colors::white), ui::colors::css(stockcolors::barText),
             ui::colors::css(stockcolors::barSelected));
}

// The title widget owns the button, and the frame is in the title's own coordinates. A caller may
// still change the font afterwards, as build does for btnTitle.
QPushButton *titleButton(QWidget *title, const QString &name, const QString &text, const QRect &frame)
{
    auto *button = new QPushButton(text, title);
    button->setObjectName(name);
    button->setGeometry(frame);
    button->setFont(ui::systemFont(15));
    button->setFlat(true);
    button->setStyleSheet(barButtonStyle());
    return button;
}

// An offset of 0 gives floor(-0.5) + 1 = 0, 159 still gives 0, 160 gives 1 and 480 gives 2. floor
// matters: a plain cast would cut -0.5 to 0 and report page 1 at rest. The result is not clamped,
// so an offset below -160 gives a negative page.
int pageForOffset(qreal x)
{
    return int(std::floor((x - kPageWidth / 2.0) / kPageWidth)) + 1;
}

// 109 is kTitleBarHeight plus kBottomBarHeight (64 + 45), so title, page and bottom bar fill the
// longer side exactly: 568 leaves 459 for the page. Change it together with those two constants.
// Taking the longer side gives the same height whichever way the screen is turned.
int pageHeightForScreen(const QSize &screen)
{
    return std::max(screen.width(), screen.height()) - 109;
}

Chrome build(QWidget *screen, ui::ScrollViewDelegate *pagerDelegate, const QString &shareText,
             const QStringList &bottomNames, const std::function<void(int tag)> &bottomAction)
{
    Chrome chrome;
    auto *title = new QMXBaseTitleView(QMXBaseTitleView::DarkTag, screen);
    title->setGeometry(0, 0, screen->width(), kTitleBarHeight);
    chrome.title = title;
    // The keys start below the status bar, while the title's background reaches up behind it.
    // Their columns join without gaps: 0-50, 50-84, 84-236, 236-270 and 270-320, which is one
    // kPageWidth.
    const int top = ui::metrics::statusBarHeight;
    const int barHeight = kTitleBarHeight - top;
    chrome.btnBack = titleButton(title, QStringLiteral("btnBack"), QStringLiteral("返回"),
                                 QRect(0, top, 50, barHeight));
    chrome.btnLast = titleButton(title, QStringLiteral("btnLast"), QStringLiteral("◀"),
                                 QRect(50, top, 34, barHeight));
    chrome.btnTitle = titleButton(title, QStringLiteral("btnTitle"), QString(), QRect(84, top, 152, barHeight));
    chrome.btnTitle->setFont(ui::systemFont(17, true));
    chrome.btnNext = titleButton(title, QStringLiteral("btnNext"), QStringLiteral("▶"),
                                 QRect(236, top, 34, barHeight));
    chrome.shareBtn = new WBShareButton(title);
    chrome.shareBtn->setObjectName(QStringLiteral("shareBtn"));
    chrome.shareBtn->setText(shareText);
    chrome.shareBtn->setGeometry(270, top, 50, barHeight);
    chrome.shareBtn->setFont(ui::systemFont(15));
    chrome.shareBtn->setFlat(true);
    chrome.shareBtn->setStyleSheet(barButtonStyle());

    // Measured from the main screen, not from the widget passed in, whose height plays no part in
    // the layout. The bottom bar below is placed with the same value, so it meets the pager's
    // lower edge.
    const int pageHeight = pageHeightForScreen(ui::Window::mainScreenBounds().size());
    auto *pager = new ui::ScrollView(screen);
    pager->setObjectName(QStringLiteral("svPage"));
    pager->setGeometry(0, kTitleBarHeight, kPageWidth, pageHeight);
    pager->setPagingEnabled(true);
    pager->setBounces(false);
    pager->setShowsHorizontalScrollIndicator(false);
    pager->setShowsVerticalScrollIndicator(false);
    pager->setBackgroundColor(ui::colors::black);
    pager->setDelegate(pagerDelegate);
    chrome.svPage = pager;

    auto *bottom = new QWidget(screen);
    bottom->setObjectName(QStringLiteral("bottomBar"));
    bottom->setGeometry(0, kTitleBarHeight + pageHeight, screen->width(), kBottomBarHeight);
    bottom->setAutoFillBackground(true);
    QPalette bottomColours = bottom->palette();
    bottomColours.setColor(QPalette::Window, stockcolors::bar);
    bottom->setPalette(bottomColours);
    const int count = int(bottomNames.size());
    // Whole points: five names on a width of 320 give 64 each, and a remainder stays empty at the
    // right. The test for 0 avoids a division by zero when no names are given.
    const int buttonWidth = count > 0 ? screen->width() / count : 0;
    for (int i = 0; i < count; ++i) {
        auto *button = new QPushButton(bottomNames.at(i), bottom);
        const int tag = kBottomButtonTag + i;
        button->setObjectName(QStringLiteral("bottomButton%1").arg(tag));
        ui::setTag(button, tag);
        button->setCheckable(i != count - 1);
        // The page keys switch the page in place; the keyboard key opens the keyboard.
        if (button->isCheckable())
            ui::markStateKey(button);
        button->setGeometry(i * buttonWidth, 0, buttonWidth, kBottomBarHeight);
        button->setFont(ui::systemFont(14));
        button->setFlat(true);
        button->setStyleSheet(barButtonStyle());
        // The check state follows the shown page only, never a click by itself.
        QObject::connect(button, &QPushButton::clicked, screen, [button, tag, bottomAction] {
            // Qt has already flipped a checkable button when clicked arrives, so flipping it again
            // restores the state from before the click. setChecked does not emit clicked, so this
            // does not call itself. The lambda holds its own copy of bottomAction, since the
            // reference passed to build may be gone by the time of a click.
            if (button->isCheckable())
                button->setChecked(!button->isChecked());
            bottomAction(tag);
        });
        chrome.bottomButtons << button;
    }
    return chrome;
}

QPushButton *bottomButton(const QList<QPushButton *> &buttons, int tag)
{
    // With five buttons, 121 to 125 give positions 0 to 4; 120 or 126 falls outside and gives
    // null, so callers have to test the result.
    const int at = tag - kBottomButtonTag;
    return at >= 0 && at < buttons.size() ? buttons.at(at) : nullptr;
}

void selectBottomButton(const QList<QPushButton *> &buttons, int index)
{
    // Every other page key goes dark, whichever page was lit before: the screen may have been away
    // (turned to landscape) while another page was chosen.
    QList<QPointer<QPushButton>> others;
    // An index without a button leaves chosen null, and then all page keys go dark. The same
    // happens for the keyboard's index, as a button that is not checkable ignores setChecked.
    for (QPushButton *b : buttons)
        if (b && b->isCheckable() && b != bottomButton(buttons, index + kBottomButtonTag))
            others << b;
    QPointer<QPushButton> chosen = bottomButton(buttons, index + kBottomButtonTag);
    // The block holds guarded pointers, which turn null when a button is destroyed, so it may run
    // after the screen has gone.
    ui::animate(kButtonSelectSeconds, [others, chosen] {
        for (const QPointer<QPushButton> &b : others)
            if (b)
                b->setChecked(false);
        if (chosen)
            chosen->setChecked(true);
    });
}

void showKeyboard(QPointer<StockKeyboard> &keyboard, KeyboardSelectDelegate *delegate)
{
    // The caller keeps the guarded pointer, so a keyboard destroyed in the meantime reads as null
    // and is made anew. A living one keeps the delegate from its creation; just the match mode is
    // set again before it is shown.
    if (!keyboard) {
        keyboard = StockKeyboard::createStockKeyboardWithMatchMode(5);
        keyboard->setDelegate(delegate);
        keyboard->setIsSpeakSkip(true);
        keyboard->setIsClickOkDimiss(true);
    } else {
        keyboard->setKeyboardMatchMode(5);
    }
    keyboard->showKeyboard();
}

} // namespace quotepager
