// Every picture the sources ask the bundle for by name is in the bundle the program registers. The
// names are read from the sources: literals handed straight to the picture calls, and the named
// picture constants ("...Image", "...Picture", "...Icon", "...Logo") the classes declare for them.
#include "ProgramScreens.h"
#include "bundle/BundleData.h"
#include "platform/Bundle.h"
#include "share/ShareResources.h"
#include "toolkit/ToolkitResources.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QStringList>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace {

struct PictureUse {
    QString name;
    QString where; // "file:line"
};

// A name as the code gives it to the bundle: a file name or a name without extension, no
// placeholders to fill, no spaces, no words of a text.
bool looksLikePictureName(const QString &text)
{
    static const QRegularExpression form(QStringLiteral("^[A-Za-z0-9_][A-Za-z0-9_.@/-]*$"));
    return form.match(text).hasMatch();
}

// The picture names `source` asks for, each with its line; `file` names the source in the result.
std::vector<PictureUse> pictureNamesIn(const QString &source, const QString &file)
{
    static const QList<QRegularExpression> rules{
        // A literal handed straight to a picture call.
        QRegularExpression(QStringLiteral(
            R"re((?:Bundle::image|Bundle::hasImage|Bundle::imagePath|bundleImage|stretchableImageWithLeftCap|)re"
            R"re(setImageNamed|imageNamed|setImage|setPlaceholder)\(\s*QStringLiteral\("([^"]*)"\))re")),
        // The picture a remote picture view shows until its own arrives.
        QRegularExpression(QStringLiteral(R"re(showImageViewWithURL\(\s*\w+\s*,\s*QStringLiteral\("([^"]*)"\))re")),
        // A class's named picture constant.
        QRegularExpression(QStringLiteral(
            R"re(static\s+inline\s+const\s+QString\s+\w*(?:Image|Picture|Icon|Logo|ImageName)\s*=\s*)re"
            R"re(QStringLiteral\("([^"]*)"\))re")),
    };
    std::vector<PictureUse> uses;
    for (const QRegularExpression &rule : rules) {
        auto it = rule.globalMatch(source);
        while (it.hasNext()) {
            const QRegularExpressionMatch m = it.next();
            const QString name = m.captured(1);
            if (!looksLikePictureName(name))
                continue;
            const int line = int(source.left(m.capturedStart()).count(QLatin1Char('\n'))) + 1;
            uses.push_back({name, QStringLiteral("%1:%2").arg(file).arg(line)});
        }
    }
    return uses;
}

std::vector<PictureUse> pictureNamesInSources()
{
    std::vector<PictureUse> uses;
    const QString root = QStringLiteral(QMX_SOURCE_ROOT);
    QDirIterator it(root + QStringLiteral("/src"), {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            continue;
        const std::vector<PictureUse> found
            = pictureNamesIn(QString::fromUtf8(f.readAll()), QDir(root).relativeFilePath(path));
        uses.insert(uses.end(), found.begin(), found.end());
    }
    return uses;
}

struct ScanCase {
    const char *source;
    std::vector<std::string> names;
};

TEST(BundlePictures, TheScanFindsTheNamesHandedToThePictureCalls)
{
    const std::vector<ScanCase> cases{
        {R"(label->setPixmap(platform::Bundle::image(QStringLiteral("cell_bg"), QSize(4, 4)));)", {"cell_bg"}},
        {R"(if (platform::Bundle::hasImage(QStringLiteral("a.png")) && Bundle::imagePath(QStringLiteral("b"))))",
         {"a.png", "b"}},
        {R"(CommonUtil::stretchableImageWithLeftCap(QStringLiteral("bubble.png"), 10, 10);)", {"bubble.png"}},
        {R"(view->setImageNamed(QStringLiteral("stock_icon")); key->setImage(QStringLiteral("key_bg"));)",
         {"stock_icon", "key_bg"}},
        {R"(showImageViewWithURL(url, QStringLiteral("Placeholder"));)", {"Placeholder"}},
        {R"(static inline const QString LoadingImage = QStringLiteral("qmx_loading_img.png");)",
         {"qmx_loading_img.png"}},
        {R"(static inline const QString TapPicture = QStringLiteral("NH_Gesture_Tap");)", {"NH_Gesture_Tap"}},
        // Not pictures: texts, keys and names to be filled in.
        {R"(static inline const QString TooManyPictures = QStringLiteral("最多只能添加五张图片");)", {}},
        {R"(static inline const QString ImageKey = QStringLiteral("KA_DEFINE_WEIBOSHOWIMAGE");)", {}},
        {R"(label->setText(QStringLiteral("cell_bg"));)", {}},
        {R"(Bundle::image(QStringLiteral("frame_%1").arg(i));)", {}},
    };
    for (const ScanCase &c : cases) {
        std::vector<std::string> found;
        for (const PictureUse &use : pictureNamesIn(QString::fromUtf8(c.source), QStringLiteral("x.cpp")))
            found.push_back(use.name.toStdString());
        std::sort(found.begin(), found.end());
        std::vector<std::string> expected = c.names;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(found, expected) << c.source;
    }
}

TEST(BundlePictures, EveryPictureTheSourcesNameIsInTheProgramsBundle)
{
    // The bundle as the program has it once its screens are registered, with the pictures the
    // shared views register when they are first made.
    qmxInitBundleData();
    registerProgramScreens();
    initToolkitResources();
    initShareResources();
    platform::Bundle::clearCache();

    const std::vector<PictureUse> uses = pictureNamesInSources();
    ASSERT_FALSE(uses.empty()) << "no picture names found under " << QMX_SOURCE_ROOT << "/src";
    std::map<QString, QStringList> missing;
    for (const PictureUse &use : uses) {
        if (!platform::Bundle::hasImage(use.name))
            missing[use.name].append(use.where);
    }
    QStringList report;
    for (const auto &[name, places] : missing)
        report.append(QStringLiteral("%1 (%2)").arg(name, places.join(QStringLiteral(", "))));
    EXPECT_TRUE(missing.empty()) << "pictures the bundle lacks:\n" << report.join(QLatin1Char('\n')).toStdString();
}

} // namespace
