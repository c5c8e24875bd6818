// Every label and button text of every screen fits its box: a price that loses its last digit reads
// as another price, a name cut at both ends as another name, a summary whose last line is cut ends
// mid-sentence. The screen smoke test (ScreenSmokeTest.cpp) and the screens opened with a caller's
// record (RecordScreenContrastTest.cpp) check it on the list their --text-pictures run wrote, in
// which the program measured each text in its widget's font against the room the widget gives it
// (ShownTexts.h). This file holds the texts the screens cut on purpose, and the cases that show the
// measurement sees a cut on windows made here.
#include "ScreenTextFit.h"
#include "ShownTexts.h"
#include "platform/Fonts.h"
#include "toolkit/ElidedLabel.h"

#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <iostream>
#include <memory>
#include <vector>

namespace {

// Texts a screen cuts as its design asks, each with its reason.
const std::vector<qmxtest::CutAllowed> kCutsAllowed = {
    // A notice's title in the public arena's list: its height is the text's at 124 points wide + 6,
    // at most 34, so a title of two lines or more loses the bottom of its second line.
    {"KLinearenaPublicMainVC", "placardTitle", "the notice row's title is at most 34 points high"},
};

struct FitCase {
    const char *name;
    std::function<void(QWidget *window)> build;
    bool fits;
};

QLabel *label(QWidget *parent, const QString &text, const QRect &box, int pixelSize, bool bold = false)
{
    auto *l = new QLabel(text, parent);
    l->setFont(ui::systemFont(pixelSize, bold));
    l->setGeometry(box);
    return l;
}

QLabel *wrapped(QWidget *parent, const QRect &box)
{
    QLabel *l = label(parent, QStringLiteral("沪指今日高开低走，成交量较昨日放大两成，权重股集体回调，题材股轮动加快，"
                                             "两市超过三千只个股下跌。"),
                      box, 16);
    l->setWordWrap(true);
    l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return l;
}

void inviteButton(QWidget *parent, int width)
{
    auto *b = new QPushButton(QStringLiteral("立即邀请"), parent);
    b->setFont(ui::systemFont(15));
    b->setGeometry(10, 10, width, 30);
}

const FitCase kFitCases[] = {
    // The largest price an index or a stock shows, bold, in a box a few points too narrow.
    {"PriceLosesItsLastDigit", [](QWidget *w) { label(w, QStringLiteral("12345.67"), QRect(6, 2, 76, 22), 20, true); }, false},
    {"PriceThatFits", [](QWidget *w) { label(w, QStringLiteral("12345.67"), QRect(6, 2, 120, 26), 20, true); }, true},
    {"NameCutAtBothEnds",
     [](QWidget *w) { label(w, QStringLiteral("老股民李叔"), QRect(2, 52, 40, 16), 12)->setAlignment(Qt::AlignCenter); }, false},
    // One line in a box lower than its line spacing: no stroke is cut.
    {"OneLineInALowBox", [](QWidget *w) { label(w, QStringLiteral("今天 16:11"), QRect(15, 6, 200, 16), 12); }, true},
    // Four lines of text in the height of two.
    {"WrappedTextLosesItsLastLines", [](QWidget *w) { wrapped(w, QRect(10, 10, 200, 40)); }, false},
    {"WrappedTextThatFits", [](QWidget *w) { wrapped(w, QRect(10, 10, 200, 110)); }, true},
    {"RichTextTooWide",
     [](QWidget *w) {
         label(w, QStringLiteral("<font color=\"#c00\">溪石老股民</font>基金的持有人"), QRect(10, 10, 100, 24), 16)
             ->setTextFormat(Qt::RichText);
     },
     false},
    {"RichTextThatFits",
     [](QWidget *w) {
         label(w, QStringLiteral("<font color=\"#c00\">溪石老股民</font>基金的持有人"), QRect(10, 10, 280, 24), 16)
             ->setTextFormat(Qt::RichText);
     },
     true},
    // A label that ends a long text in "…" itself, on one line and on as many lines as it holds.
    {"ElidedByItsLabel",
     [](QWidget *w) {
         auto *l = new ElidedLabel(w);
         l->setFont(ui::systemFont(16));
         l->setText(QStringLiteral("溪石老股民基金的持有人与他们的收益"));
         l->setGeometry(10, 10, 100, 24);
         auto *lines = new ElidedLabel(w);
         lines->setFont(ui::systemFont(13));
         lines->setWordWrap(true);
         lines->setText(QStringLiteral("沪指今日高开低走，成交量较昨日放大两成，权重股集体回调，题材股轮动加快。"));
         lines->setGeometry(10, 40, 120, 40);
     },
     true},
    {"ButtonTooNarrow", [](QWidget *w) { inviteButton(w, 40); }, false},
    {"ButtonThatFits", [](QWidget *w) { inviteButton(w, 120); }, true},
};

class TextFit : public ::testing::TestWithParam<FitCase> {};

TEST_P(TextFit, ATextCutAtItsBoxIsAFault)
{
    const FitCase &c = GetParam();
    QWidget window;
    window.resize(320, 120);
    c.build(&window);
    window.show();
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QString error;
    ASSERT_TRUE(saveShownTexts(shownTexts(&window), folder.path(), &error)) << error.toStdString();
    const qmxtest::TextFitReport report = qmxtest::measureTextFit(QStringLiteral("Case"), folder.path(), {});
    ASSERT_TRUE(report.error.isEmpty()) << report.error.toStdString();
    EXPECT_GE(report.measured, 1);
    EXPECT_EQ(report.faults.isEmpty(), c.fits) << report.faults.join(QLatin1Char('\n')).toStdString();
    EXPECT_LE(report.faults.size(), 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, TextFit, ::testing::ValuesIn(kFitCases),
                         [](const ::testing::TestParamInfo<FitCase> &info) { return std::string(info.param.name); });

// A cut a screen's design asks for is listed with its reason and passes on that screen only.
TEST(TextFitAllowList, PassesAListedCutOnItsScreenOnly)
{
    QWidget window;
    window.resize(320, 120);
    label(&window, QStringLiteral("12345.67"), QRect(6, 2, 40, 22), 20, true)->setObjectName(QStringLiteral("lbCut"));
    window.show();
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QString error;
    ASSERT_TRUE(saveShownTexts(shownTexts(&window), folder.path(), &error)) << error.toStdString();
    const std::vector<qmxtest::CutAllowed> allowed = {{"Listed", "lbCut", "a case"}};
    const qmxtest::TextFitReport listed = qmxtest::measureTextFit(QStringLiteral("Listed"), folder.path(), allowed);
    EXPECT_TRUE(listed.faults.isEmpty());
    EXPECT_EQ(listed.allowed, 1);
    const qmxtest::TextFitReport other = qmxtest::measureTextFit(QStringLiteral("Other"), folder.path(), allowed);
    EXPECT_EQ(other.faults.size(), 1);
}

// The judge's limit: a text may stand out of its box by one pixel (the last stroke's smoothing),
// never by two, across for a text on one line and down for a wrapped one.
TEST(TextFitJudge, ATextMayStandOutOfItsBoxByOnePixelAndNoMore)
{
    const struct {
        const char *label;
        bool wraps;
        int neededWidth, neededHeight; // in a 100 x 20 box
        bool fits;
    } cases[] = {
        {"one line as wide as its box", false, 100, 20, true},
        {"one line a pixel wider", false, 101, 20, true},
        {"one line two pixels wider", false, 102, 20, false},
        {"one line taller than its box", false, 100, 26, true}, // the line spacing holds no stroke
        {"wrapped, as high as its box", true, 100, 20, true},
        {"wrapped, a pixel higher", true, 100, 21, true},
        {"wrapped, two pixels higher", true, 100, 22, false},
        {"wrapped, wider than its box", true, 130, 20, true}, // its lines break at the box's width
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        const QJsonObject entry{{"roomWidth", 100}, {"roomHeight", 20}, {"neededWidth", c.neededWidth},
                                {"neededHeight", c.neededHeight}, {"wraps", c.wraps}};
        EXPECT_EQ(qmxtest::textFitFault(entry).isEmpty(), c.fits) << qmxtest::textFitFault(entry).toStdString();
    }
}

} // namespace

namespace screentest {

qmxtest::TextFitReport measureScreenTextFit(const QString &screen, const QString &folder)
{
    return qmxtest::measureTextFit(screen, folder, kCutsAllowed);
}

void expectTextsFit(const QString &screen, const QString &folder, const QString &said)
{
    const qmxtest::TextFitReport fit = measureScreenTextFit(screen, folder);
    ASSERT_TRUE(fit.error.isEmpty()) << fit.error.toStdString();
    std::cout << "[ text fit ] " << fit.summary.toStdString() << std::endl;
    EXPECT_TRUE(fit.faults.isEmpty()) << screen.toStdString() << ": " << fit.faults.size() << " text(s) cut at their box\n"
                                      << fit.faults.join(QLatin1Char('\n')).toStdString() << "\n"
                                      << said.toStdString();
}

} // namespace screentest
