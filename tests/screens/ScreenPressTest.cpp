// What --press finds to press: a text in sight, and not on a key that may not be pressed yet.
#include "ScreenPress.h"

#include <QLabel>
#include <QPushButton>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

TEST(ScreenPress, ATextOnAGreyedKeyWaitsUntilTheKeyMayBePressed)
{
    auto window = std::make_unique<QWidget>();
    window->resize(320, 568);
    // A start key whose caption is a label that lets touches through to it, as a game's pop-up has.
    auto *key = new QPushButton(window.get());
    key->setGeometry(100, 200, 120, 40);
    key->setEnabled(false);
    auto *caption = new QLabel(QStringLiteral("开始答题"), key);
    caption->setGeometry(key->rect());
    caption->setAttribute(Qt::WA_TransparentForMouseEvents);
    // A key that shows its own text, and a caption in a plain cell that is itself disabled.
    auto *quit = new QPushButton(QStringLiteral("退出"), window.get());
    quit->setGeometry(250, 20, 50, 30);
    quit->setEnabled(false);
    auto *cell = new QWidget(window.get());
    cell->setGeometry(0, 300, 320, 44);
    auto *row = new QLabel(QStringLiteral("好友"), cell);
    row->setGeometry(cell->rect());
    row->setEnabled(false);
    window->show();

    struct Case {
        QString text;
        QWidget *whileGreyed;
        QString why;
    };
    const Case cases[] = {
        {QStringLiteral("开始答题"), nullptr, QStringLiteral("it is on a QPushButton that may not be pressed yet")},
        {QStringLiteral("退出"), nullptr, QStringLiteral("it is on a QPushButton that may not be pressed yet")},
        // Not a key: the press goes on to the cell, as a finger's would.
        {QStringLiteral("好友"), row, QStringLiteral("it is in sight now")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(widgetShowingText(window.get(), c.text), c.whileGreyed);
        EXPECT_EQ(whyNotInSight(window.get(), c.text).toStdString(), c.why.toStdString());
    }

    key->setEnabled(true);
    quit->setEnabled(true);
    EXPECT_EQ(widgetShowingText(window.get(), QStringLiteral("开始答题")), caption);
    EXPECT_EQ(widgetShowingText(window.get(), QStringLiteral("退出")), quit);
    EXPECT_EQ(whyNotInSight(window.get(), QStringLiteral("开始答题")).toStdString(), "it is in sight now");
}

} // namespace
