#pragma once

// The picture panel of a composer that posts pictures (the friends' feed's, the community's),
// walked with taps as a user walks it: the picture key, a source, whatever the source brings back,
// then a tap on the text. Each way a source can end closes the panel: left open it lies over the
// composer's keys and takes taps meant for the text.
#include "support/ToastWatch.h"
#include "support/WidgetHelpers.h"

#include "platform/NavigationController.h"
#include "platform/PhotoPicker.h"
#include "platform/Toast.h"
#include "platform/ViewController.h"
#include "toolkit/ComposerPictures.h"

#include <QColor>
#include <QImage>
#include <QPushButton>
#include <QString>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

namespace qmxtest {

// `composer` shows `panel`, raised by `pictureKey`; `text` is the widget that takes the typing;
// `tiles` counts the composer's pictures. The photos come from `photos`, which the test installed.
inline void walkPictureSources(ui::ViewController *composer, QPushButton *pictureKey, QWidget *panel, QWidget *text,
                               platform::TestPhotoPicker *photos, const std::function<int()> &tiles)
{
    ASSERT_TRUE(composer && pictureKey && panel && text && photos);
    platform::PickResult picked;
    picked.status = platform::PickResult::Status::Picked;
    picked.image = QImage(640, 480, QImage::Format_RGB32);
    picked.image.fill(QColor(40, 110, 170));
    platform::PickResult unreadable;
    unreadable.status = platform::PickResult::Status::Failed;
    const struct {
        const char *label;
        int source;
        std::optional<platform::PickResult> result; // what the picker answers (none for the camera)
        int added;
        QString toast;
    } cases[] = {
        {"a photo picked", composerpictures::Library, picked, 1, QString()},
        {"the picker cancelled", composerpictures::Library, platform::PickResult{}, 0, QString()},
        {"a file that is no picture", composerpictures::Library, unreadable, 0, composerpictures::PictureUnreadable},
        {"the camera the desktop lacks", composerpictures::Camera, std::nullopt, 0, composerpictures::NoCamera},
    };
    QWidget *window = composer->window();
    ui::NavigationController *nav = composer->navigationController();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        const int before = tiles();
        const qsizetype asked = photos->requests().size();
        ToastWatch toasts;
        tap(pictureKey);
        ASSERT_TRUE(waitFor([panel] { return panel->isVisible(); })) << "the picture key shows no panel";
        // Everything that slides has come to rest (the keyboard the last tap on the text raised
        // goes down as the panel comes up), as a finger waits for it.
        waitForAnimations(window);
        if (c.result)
            photos->queueResult(*c.result);
        auto *source = panel->findChild<QPushButton *>(QStringLiteral("pictureType%1").arg(c.source));
        ASSERT_NE(source, nullptr);
        tap(source);
        if (c.result) {
            EXPECT_TRUE(waitFor([&] { return photos->requests().size() == asked + 1; })) << "no picker opened";
        }
        if (c.added) {
            EXPECT_TRUE(waitFor([&] { return tiles() == before + c.added; })) << "no tile for the photo";
        }
        if (!c.toast.isEmpty()) {
            EXPECT_TRUE(waitFor([&] { return toasts.seen(c.toast); })) << toasts.shown().join(' ').toStdString();
        }
        // Whatever the picker answered has been handled, and the panel has slid away.
        wait(100);
        waitForAnimations(composer);
        EXPECT_EQ(tiles(), before + c.added);
        EXPECT_FALSE(panel->isVisible()) << "the panel stays open";

        // The next tap meant for the text reaches it.
        const QPoint centre = text->mapTo(window, text->rect().center());
        QWidget *under = window->childAt(centre);
        EXPECT_TRUE(under == text || text->isAncestorOf(under))
            << "a tap on the text lands on " << (under ? under->metaObject()->className() : "nothing") << " "
            << (under ? under->objectName().toStdString() : std::string());
        tap(text);
        EXPECT_EQ(nav->topViewController(), composer) << "the tap opened another screen";
        QWidget *focus = window->focusWidget();
        EXPECT_TRUE(focus == text || text->isAncestorOf(focus))
            << "the focus is on " << (focus ? focus->metaObject()->className() : "nothing");
        if (ui::Toast *toast = ui::Toast::current(window))
            toast->dismiss(false);
    }
}

} // namespace qmxtest
