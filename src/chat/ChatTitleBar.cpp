/*
 * Builds the dark bar at the top of a chat screen and hands back plain pointers to its widgets.
 * create must run first, because addRightKey and addTitleSpinner parent what they make to its bar,
 * and the spinner also copies the caption's geometry. The struct deletes nothing: the labels and
 * keys die with the bar, so copies of it are cheap but must not be used after that.
 */
#include "chat/ChatTitleBar.h"

#include "core/QMXBaseTitleView.h"
#include "platform/Fonts.h"
#include "platform/Palette.h"
#include "platform/View.h"
#include "platform/Window.h"
#include "toolkit/QMXRefreshTableHeaderView.h"

#include <QLabel>
#include <QPushButton>

namespace {

QString titleKeyStyle()
{
    return QStringLiteral("QPushButton{color:%1;background:transparent;border:none;}"
                          "QPushButton:pressed{color:%2;}")
        .arg(ui::colors::css(ui::colors::textOnDark), ui::colors::css(ui::colors::textPressedOnDark));
}

} // namespace

ChatTitleBar ChatTitleBar::create(QWidget *screen, const QString &caption)
{
    ChatTitleBar t;
    t.bar = new QMXBaseTitleView(QMXBaseTitleView::DarkTag, screen);
    t.bar->setObjectName(QStringLiteral("titleBar"));
    t.bar->setGeometry(0, 0, ui::metrics::screenWidth, ui::metrics::titleBarHeight);
    t.back = new QPushButton(QStringLiteral("返回"), t.bar);
    t.back->setObjectName(QStringLiteral("backButton"));
    t.back->setFont(ui::systemFont(15));
    t.back->setStyleSheet(titleKeyStyle());
    t.back->setGeometry(0, ui::metrics::statusBarHeight, 56, ui::metrics::navigationBarHeight);
    t.title = new QLabel(caption, t.bar);
    t.title->setObjectName(QStringLiteral("titleLabel"));
    // A caption such as "<b>A</b>" is shown literally; by default QLabel would detect it as rich
    // text and format it.
    t.title->setTextFormat(Qt::PlainText);
    t.title->setFont(ui::systemFont(18, true));
    ui::setTextColor(t.title, ui::colors::textOnDark);
    t.title->setAlignment(Qt::AlignCenter);
    // Insets of 60 on both sides keep the caption centred on the bar and leave 4 between it and
    // each 56 wide key.
    t.title->setGeometry(60, ui::metrics::statusBarHeight, ui::metrics::screenWidth - 120, ui::metrics::navigationBarHeight);
    return t;
}

ChatTitleBar ChatTitleBar::createOnWhiteScreen(QWidget *screen, const QString &caption)
{
    screen->resize(ui::metrics::screenWidth, ui::Window::mainScreenBounds().height());
    // Without this a child widget does not paint its palette's Window colour, and the white set
    // below would not show.
    screen->setAutoFillBackground(true);
    QPalette pal = screen->palette();
    pal.setColor(QPalette::Window, ui::colors::white);
    screen->setPalette(pal);
    return create(screen, caption);
}

// Qt keeps a child added to an already visible parent hidden until show() is called, so a key
// added late needs that call.
QPushButton *ChatTitleBar::addRightKey(const QString &text, const QString &objectName) const
{
    auto *key = new QPushButton(text, bar);
    key->setObjectName(objectName);
    key->setFont(ui::systemFont(15));
    key->setStyleSheet(titleKeyStyle());
    key->setGeometry(ui::metrics::screenWidth - 56, ui::metrics::statusBarHeight, 56, ui::metrics::navigationBarHeight);
    return key;
}

ChatTitleBar::Spinner ChatTitleBar::addTitleSpinner(int spinnerTag) const
{
    Spinner s;
    s.view = new QWidget(bar);
    s.view->setObjectName(QStringLiteral("titleView"));
    // Copied once: moving the caption later does not move the spinner.
    s.view->setGeometry(title->geometry());
    s.indicator = new QMXActivityIndicator(s.view);
    ui::setTag(s.indicator, spinnerTag);
    s.indicator->setColor(ui::colors::white);
    s.indicator->setGeometry((s.view->width() - 20) / 2, (s.view->height() - 20) / 2, 20, 20);
    // An explicit hide keeps the view hidden when the bar is shown; the caller shows it and hides
    // the caption itself.
    s.view->hide();
    return s;
}
