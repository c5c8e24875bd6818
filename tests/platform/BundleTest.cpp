#include "platform/Bundle.h"

#include <QImage>

#include <gtest/gtest.h>

using platform::Bundle;

// The test bundle: dot.png (4x4 red), images/dot.png (9x9), retina@2x.png (8x6),
// photo.jpg (5x3), images/nested.png (3x7), seed.txt, sounds/tick.mp3.

TEST(Bundle, ImageTriesTheNamesInOrder)
{
    struct Case {
        const char *name;
        const char *path;
        QSize pixels;
        qreal ratio;
    } cases[] = {
        {"dot", ":/bundle/dot.png", {4, 4}, 1.0},          // name.png, the top folder before images/
        {"dot.png", ":/bundle/dot.png", {4, 4}, 1.0},      // the name as it is
        {"retina", ":/bundle/retina@2x.png", {8, 6}, 2.0}, // only the @2x picture exists
        {"retina@2x", ":/bundle/retina@2x.png", {8, 6}, 2.0},
        {"retina.png", ":/bundle/retina@2x.png", {8, 6}, 2.0}, // named with its extension
        {"photo", ":/bundle/photo.jpg", {5, 3}, 1.0},
        {"nested", ":/bundle/images/nested.png", {3, 7}, 1.0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Bundle::imagePath(c.name), c.path);
        EXPECT_TRUE(Bundle::hasImage(c.name));
        const QPixmap pm = Bundle::image(c.name);
        EXPECT_EQ(pm.size(), c.pixels);
        EXPECT_DOUBLE_EQ(pm.devicePixelRatio(), c.ratio);
    }
    EXPECT_EQ(Bundle::image("dot").toImage().pixelColor(1, 1), QColor(255, 0, 0));
}

TEST(Bundle, MissingPictureIsANeutralPlaceholderOfTheRequestedSize)
{
    struct Case {
        const char *name;
        QSize requested;
        QSize expected;
    } cases[] = {
        {"no_such_picture", {}, {44, 44}},
        {"no_such_picture", {120, 30}, {120, 30}},
        {"", {10, 10}, {10, 10}},
        {"seed.txt", {}, {44, 44}},      // a bundle file that is not a picture
        {"../dot", {}, {44, 44}},        // nothing outside the bundle's folders
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.requested.width()));
        EXPECT_FALSE(Bundle::hasImage(c.name));
        const QPixmap pm = Bundle::image(c.name, c.requested);
        ASSERT_FALSE(pm.isNull());
        EXPECT_EQ(pm.size(), c.expected);
        const QImage img = pm.toImage();
        const QColor inside = img.pixelColor(img.width() / 2, img.height() / 2);
        const QColor border = img.pixelColor(0, 0);
        EXPECT_EQ(inside.red(), inside.green());
        EXPECT_GT(inside.lightness(), 200); // light grey
        EXPECT_LT(border.lightness(), inside.lightness());
    }
}

// A picture decoded ahead on its own thread is the picture image() would have decoded itself:
// same pixels, same pixel ratio; a name without a picture still gets the placeholder.
TEST(Bundle, PreloadedPicturesEqualThoseDecodedOnDemand)
{
    const QStringList names{"dot", "retina", "photo", "nested", "no_such_picture"};
    QList<QImage> expected;
    QList<qreal> ratios;
    Bundle::clearCache();
    for (const QString &name : names) {
        const QPixmap pm = Bundle::image(name);
        expected << pm.toImage().convertToFormat(QImage::Format_ARGB32);
        ratios << pm.devicePixelRatio();
    }
    Bundle::clearCache();
    Bundle::preload(names);
    Bundle::preload(names); // asked twice: decoded once
    for (int i = 0; i < names.size(); ++i) {
        SCOPED_TRACE(names.at(i).toStdString());
        const QPixmap pm = Bundle::image(names.at(i));
        EXPECT_EQ(pm.toImage().convertToFormat(QImage::Format_ARGB32), expected.at(i));
        EXPECT_DOUBLE_EQ(pm.devicePixelRatio(), ratios.at(i));
        EXPECT_EQ(Bundle::image(names.at(i)).cacheKey(), pm.cacheKey());
    }
    // Forgetting the cache (more resources registered) keeps the decodes under way.
    Bundle::clearCache();
    Bundle::preload(names);
    Bundle::clearCache();
    EXPECT_EQ(Bundle::image("retina").toImage().convertToFormat(QImage::Format_ARGB32), expected.at(1));
}

TEST(Bundle, ImagesAreCachedByNameAndSize)
{
    const QPixmap a = Bundle::image("absent", {20, 20});
    const QPixmap b = Bundle::image("absent", {20, 20});
    const QPixmap c = Bundle::image("absent", {30, 20});
    EXPECT_EQ(a.cacheKey(), b.cacheKey());
    EXPECT_NE(a.cacheKey(), c.cacheKey());
    EXPECT_EQ(Bundle::image("dot").cacheKey(), Bundle::image("dot").cacheKey());
}

TEST(Bundle, PathDataAndExists)
{
    struct Case {
        const char *name;
        const char *type;
        const char *path;
    } cases[] = {
        {"seed", "txt", ":/bundle/seed.txt"},
        {"seed.txt", "", ":/bundle/seed.txt"},
        {"tick", "mp3", ":/bundle/sounds/tick.mp3"}, // found in a sub-folder
        {"seed", "", ""},                            // no file without the extension
        {"missing", "mp3", ""},
        {"", "txt", ""},
        {"../testdata/contacts", "vcf", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.name) + "." + c.type);
        EXPECT_EQ(Bundle::path(c.name, c.type), c.path);
        EXPECT_EQ(Bundle::exists(c.name, c.type), QString(c.path).size() > 0);
        EXPECT_EQ(Bundle::data(c.name, c.type).isEmpty(), QString(c.path).isEmpty());
    }
    EXPECT_EQ(Bundle::data("seed", "txt"), "seed data\n");
    EXPECT_EQ(Bundle::searchFolders().mid(0, 2), QStringList({":/bundle", ":/bundle/images"}));
}
