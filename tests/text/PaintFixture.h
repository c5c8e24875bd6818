#pragma once

// The picture editor's canvas in a phone-sized host, with the bundle's pictures and animations
// off, and small helpers to reach its panels' buttons.
#include "TextFixtures.h"

#include "platform/Animation.h"
#include "platform/Bundle.h"
#include "platform/View.h"
#include "support/WidgetHelpers.h"
#include "text/QMXPaintView.h"

#include <QAbstractButton>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include <memory>

namespace painttest {

inline QImage solidPicture(QSize size, QColor colour)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

class PaintFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        texttest::initBundle();
        ui::setAnimationsEnabled(false);
        host = std::make_unique<QWidget>();
        host->resize(320, 568);
        canvas = new QMXPaintView(QRect(0, 64, 320, 460), host.get());
        canvas->setImage(solidPicture(QSize(320, 480), QColor(30, 90, 160)));
        host->show();
    }
    void TearDown() override
    {
        host.reset();
        ui::setAnimationsEnabled(true);
    }

    // Builds the panels in the host and waits for the tool bar to arrive (the brush is chosen then).
    void openPanels()
    {
        QSignalSpy arrived(canvas, &QMXPaintView::toolBarArrived);
        canvas->setSuperView(host.get());
        ASSERT_TRUE(qmxtest::waitFor([&] { return arrived.count() > 0; }, 3000));
    }

    QAbstractButton *button(QWidget *panel, int tag) const
    {
        return qobject_cast<QAbstractButton *>(ui::viewWithTag(panel, tag));
    }

    // Lets deferred completions (hidden panels) run.
    static void settle() { qmxtest::wait(30); }

    std::unique_ptr<QWidget> host;
    QMXPaintView *canvas = nullptr;
};

} // namespace painttest
