#pragma once

// The frame shared by the paged quote screens (a stock's screen, the index screen): a dark title
// bar with back, previous, title, next and a share key; a horizontal pager of 320-point pages
// between it and a bottom bar of five buttons (four pages and the keyboard) on the screen's dark
// bar colour. The screens keep their own state; this builds the widgets and holds the few rules
// both follow.
#include <QList>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QStringList>

#include <functional>

class KeyboardSelectDelegate;
class QPushButton;
class QSize;
class QWidget;
class StockKeyboard;
class WBShareButton;

namespace ui {
class ScrollView;
class ScrollViewDelegate;
} // namespace ui

namespace quotepager {

constexpr int kPageWidth = 320;
constexpr int kTitleBarHeight = 64;
constexpr int kBottomBarHeight = 45;
constexpr int kBottomButtonTag = 121; // the pages from 121, the keyboard last
constexpr double kButtonSelectSeconds = 0.35;

struct Chrome {
    QWidget *title = nullptr;
    QPushButton *btnBack = nullptr;
    QPushButton *btnLast = nullptr;
    QPushButton *btnTitle = nullptr;
    QPushButton *btnNext = nullptr;
    WBShareButton *shareBtn = nullptr;
    ui::ScrollView *svPage = nullptr;
    QList<QPushButton *> bottomButtons;
};

// The white-on-dark style of every bar button; a checked bottom button gets the selected colour.
QString barButtonStyle();
// A title-bar button in the bar style (font 15).
QPushButton *titleButton(QWidget *title, const QString &name, const QString &text, const QRect &frame);
// The page under the finger for a content offset: the one whose middle is nearest.
int pageForOffset(qreal x);
// A page's height for a screen: its longer side less 109 points.
int pageHeightForScreen(const QSize &screen);

// Builds the title bar, the pager (its delegate given) and the bottom bar with `bottomNames`; the
// last bottom button is the keyboard and is not checkable. A click hands its tag to `bottomAction`;
// the check state follows the shown page only.
Chrome build(QWidget *screen, ui::ScrollViewDelegate *pagerDelegate, const QString &shareText,
             const QStringList &bottomNames, const std::function<void(int tag)> &bottomAction);

// The bottom button with a tag, or none.
QPushButton *bottomButton(const QList<QPushButton *> &buttons, int tag);
// Lights `index`'s page button and no other.
void selectBottomButton(const QList<QPushButton *> &buttons, int index);
// Shows the stock keyboard of match mode 5 (voice skip, closed on pick), made once for the screen.
void showKeyboard(QPointer<StockKeyboard> &keyboard, KeyboardSelectDelegate *delegate);

} // namespace quotepager
