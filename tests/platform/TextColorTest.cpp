// ui::setTextColor() colours a label's text wherever the label lies: on a plain panel, and inside
// a button (a card or a stock line that can be tapped), where a label draws in the button's text
// role rather than the window's. Read from the drawn pixels, not from the palette.
#include "platform/Fonts.h"
#include "support/Pixels.h"

#include <QApplication>
#include <QFont>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace textcolor {

struct Holder {
    const char *name;
    bool button;
};

TEST(SetTextColor, ColoursTheDrawnTextOfALabelOnAPanelAndInsideAButton)
{
    const QColor red(200, 20, 20);
    for (const Holder &holder : {Holder{"on a panel", false}, Holder{"inside a button", true}}) {
        SCOPED_TRACE(holder.name);
        auto window = std::make_unique<QWidget>();
        window->resize(240, 100);
        QWidget *ground = holder.button ? new QPushButton(window.get()) : new QWidget(window.get());
        ground->setGeometry(window->rect());
        auto *label = new QLabel(QStringLiteral("涨停 10.00"), ground);
        QFont font = label->font();
        font.setPixelSize(40);
        font.setBold(true);
        label->setFont(font);
        label->setGeometry(10, 20, 220, 60);
        ui::setTextColor(label, red);
        window->show();
        QApplication::processEvents();

        const QImage picture = label->grab().toImage();
        // The inside of the strokes of a 40-pixel bold text is hundreds of pixels of its colour.
        EXPECT_GT(qmxtest::countNear(picture, picture.rect(), red, 30), 100);
    }
}

} // namespace textcolor
