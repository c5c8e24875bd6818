/*
 * Builds the pieces that the secondary home screens share: the ground, a dark bar with caption and
 * back button, a button at its right, the table below it and plain labels. prepareScreen() has to
 * come before addTable(), because the table takes its height from the screen's height at that
 * moment. Widgets are created under the parent passed in, whereas data source and delegate are
 * borrowed pointers that detachTable() clears again.
 */
#include "home/HomeTitleBar.h"

#include "core/QMXBaseTitleView.h"
#include "platform/Fonts.h"
#include "platform/Palette.h"
#include "platform/TableView.h"
#include "platform/View.h"
#include "platform/Window.h"

#include <QLabel>
#include <QPushButton>

namespace hometitle {

namespace {

// Position and size are left to the caller. With no border or background drawn, the change of text
// colour is what shows a press.
QPushButton *textButton(QWidget *bar, const QString &text, const QString &objectName)
{
    auto *button = new QPushButton(text, bar);
    button->setObjectName(objectName);
    button->setFont(ui::systemFont(15));
    button->setStyleSheet(QStringLiteral("QPushButton{color:%1;background:transparent;border:none;}"
                                         "QPushButton:pressed{color:%2;}")
                              .arg(ui::colors::css(ui::colors::textOnDark), ui::colors::css(ui::colors::textPressedOnDark)));
    return button;
}

} // namespace

QMXBaseTitleView *build(QWidget *screen, const QString &caption, std::function<void()> back)
{
    auto *title = new QMXBaseTitleView(QMXBaseTitleView::DarkTag, screen);
    title->setObjectName(QStringLiteral("titleBar"));
    title->setGeometry(0, 0, ui::metrics::screenWidth, ui::metrics::titleBarHeight);
    QPushButton *backButton = textButton(title, QStringLiteral("返回"), QStringLiteral("backButton"));
    backButton->setGeometry(0, ui::metrics::statusBarHeight, 56, ui::metrics::navigationBarHeight);
    // With the screen as context object, Qt drops the connection when the screen is destroyed, so
    // `back` is not called for a dead screen.
    QObject::connect(backButton, &QPushButton::clicked, screen, [back = std::move(back)] {
        // Calling an empty std::function would throw, so a bar built without a handler ignores the
        // tap.
        if (back)
            back();
    });
    auto *label = new QLabel(caption, title);
    label->setObjectName(QStringLiteral("caption"));
    label->setFont(ui::systemFont(18, true));
    ui::setTextColor(label, ui::colors::textOnDark);
    label->setAlignment(Qt::AlignCenter);
    // A margin of 70 on both sides keeps the caption centred and clear of the back button, which
    // ends at 56.
    label->setGeometry(70, ui::metrics::statusBarHeight, ui::metrics::screenWidth - 140, ui::metrics::navigationBarHeight);
    return title;
}

QPushButton *rightButton(QMXBaseTitleView *bar, const QString &text, const QString &objectName)
{
    QPushButton *button = textButton(bar, text, objectName);
    button->setGeometry(ui::metrics::screenWidth - 80, ui::metrics::statusBarHeight, 76, ui::metrics::navigationBarHeight);
    return button;
}

void prepareScreen(QWidget *screen, const QColor &background)
{
    screen->resize(ui::metrics::screenWidth, ui::Window::mainScreenBounds().height());
    // A child widget paints its palette's Window colour only with this switched on.
    screen->setAutoFillBackground(true);
    QPalette pal = screen->palette();
    pal.setColor(QPalette::Window, background);
    screen->setPalette(pal);
}

ui::TableView *addTable(QWidget *screen, ui::TableViewDataSource *dataSource, ui::TableViewDelegate *delegate)
{
    auto *table = new ui::TableView(ui::TableView::Style::Plain, screen);
    table->setObjectName(QStringLiteral("tableView"));
    table->setGeometry(0, ui::metrics::titleBarHeight, ui::metrics::screenWidth, screen->height() - ui::metrics::titleBarHeight);
    table->setDataSource(dataSource);
    table->setDelegate(delegate);
    return table;
}

void detachTable(ui::TableView *table)
{
    if (table) {
        table->setDataSource(nullptr);
        table->setDelegate(nullptr);
    }
}

QLabel *plainLabel(QWidget *parent, int tag, int size, const QColor &colour)
{
    auto *label = new QLabel(parent);
    // QLabel's default format guesses, and would render a text that looks like HTML as rich text.
    label->setTextFormat(Qt::PlainText);
    label->setFont(ui::systemFont(size));
    ui::setTextColor(label, colour);
    ui::setTag(label, tag);
    return label;
}

} // namespace hometitle
