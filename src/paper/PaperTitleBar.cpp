/*
 * Builds the title bar of a screen and styles the keys on it. create makes the bar with its back
 * and title buttons and returns plain pointers; the widgets belong to the screen through Qt's
 * parent chain, so a copied PaperTitleBar refers to the same bar. No tap is connected here, which
 * leaves that to the caller. Right-hand keys are added to the finished bar, and setPictureKey can
 * restyle a key later.
 */
#include "paper/PaperTitleBar.h"

#include "core/QMXBaseTitleView.h"
#include "platform/Bundle.h"
#include "platform/Fonts.h"
#include "platform/Palette.h"

#include <QPushButton>

namespace {

QString barKeyStyle()
{
    return QStringLiteral("QPushButton{color:%1;background:transparent;border:none;}"
                          "QPushButton:pressed{color:%2;}")
        .arg(ui::colors::css(ui::colors::textOnDark), ui::colors::css(ui::colors::textPressedOnDark));
}

} // namespace

PaperTitleBar PaperTitleBar::create(QWidget *screen)
{
    PaperTitleBar t;
    auto *bar = new QMXBaseTitleView(screen);
    bar->setObjectName(QStringLiteral("titleView"));
    bar->setGeometry(0, 0, ui::metrics::screenWidth, ui::metrics::titleBarHeight);
    t.bar = bar;
    t.back = new QPushButton(QStringLiteral("返回"), bar);
    t.back->setObjectName(QStringLiteral("backButton"));
    t.back->setGeometry(0, ui::metrics::statusBarHeight, 56, ui::metrics::navigationBarHeight);
    t.back->setFont(ui::systemFont(15));
    t.back->setStyleSheet(barKeyStyle());
    t.title = new QPushButton(bar);
    t.title->setObjectName(QStringLiteral("titleBtn"));
    t.title->setGeometry(64, ui::metrics::statusBarHeight, 192, ui::metrics::navigationBarHeight);
    t.title->setFont(ui::systemFont(18, true));
    t.title->setStyleSheet(barKeyStyle());
    return t;
}

PaperTitleBar PaperTitleBar::createOnWall(QWidget *screen, const QColor &wall)
{
    // A child widget does not fill its background by itself, so without this the wall colour set
    // in the palette would not be seen.
    screen->setAutoFillBackground(true);
    QPalette pal = screen->palette();
    pal.setColor(QPalette::Window, wall);
    screen->setPalette(pal);
    return create(screen);
}

// Needs a bar from create, since the key becomes its child. Both kinds of right key share an
// object name and nearly the same place, so a bar has room for one of them.
QPushButton *PaperTitleBar::addRightButton(const QString &text) const
{
    auto *key = new QPushButton(text, bar);
    key->setObjectName(QStringLiteral("rightButton"));
    key->setGeometry(ui::metrics::screenWidth - 60, ui::metrics::statusBarHeight, 56, ui::metrics::navigationBarHeight);
    key->setFont(ui::systemFont(15));
    key->setStyleSheet(barKeyStyle());
    return key;
}

QPushButton *PaperTitleBar::addRightPictureButton(const QString &text, const QString &picture) const
{
    auto *key = new QPushButton(bar);
    key->setObjectName(QStringLiteral("rightButton"));
    key->setGeometry(ui::metrics::screenWidth - 64, ui::metrics::statusBarHeight + 7, 56, 30);
    key->setFont(ui::systemFont(14));
    setPictureKey(key, text, picture, ui::colors::white);
    return key;
}

void PaperTitleBar::setPictureKey(QPushButton *key, const QString &text, const QString &picture, const QColor &textColor)
{
    // Rows set their keys on every reuse: a key that already looks so keeps its style.
    if (key->text() == text && key->property("imageName").toString() == picture)
        return;
    key->setText(text);
    key->setProperty("imageName", picture);
    // Without a path the key is transparent and shows its title alone. The three-argument arg
    // below fills its places in one pass, so a percent sign and digit inside the path are not
    // taken for a place.
    const QString path = platform::Bundle::imagePath(picture);
    key->setStyleSheet(QStringLiteral("QPushButton{color:%1;border:none;%2}QPushButton:pressed{color:%3;}")
                           .arg(ui::colors::css(textColor),
                                path.isEmpty() ? QStringLiteral("background:transparent;")
                                               : QStringLiteral("border-image:url(\"%1\") 0 0 0 0 stretch stretch;").arg(path),
                                ui::colors::css(textColor.darker(130))));
}
