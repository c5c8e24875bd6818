// Every text of every screen reads against what it is painted on: a contrast of at least 4.5:1
// (the least that readers with weak sight are promised for ordinary text). The screen smoke test
// (ScreenSmokeTest.cpp) opens each registered screen with --text-pictures: the program hands every
// label, button and field text on screen over with two pictures of its place, as shown and without
// that text, and measureScreenTexts() measures the contrast on their pixels: the text's own colour
// against the colour under it. This file holds that measurement and the cases that check it.
//
// Disabled texts are listed but not held to it: a control that cannot be used is exempt, as the
// readability guidelines exempt inactive controls. Placeholders are held to it like any text: they
// tell what belongs into a field. While an alert, an action sheet, a popover or a coach mark covers
// the screen, or a toast or a progress display lies over a part of it, what lies under it is not
// to be read until it goes: those texts are counted apart, and the overlay's own texts are
// measured. A text of which less than half shows (a column title scrolled mostly out of its strip)
// is counted apart too: it is read once scrolled in.
#include "ScreenContrast.h"
#include "ShownTexts.h"
#include "platform/OverlayLayer.h"
#include "platform/ProgressHud.h"
#include "platform/Toast.h"
#include "support/Contrast.h"

#include <QDir>
#include <QFile>
#include <QFrame>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace {

using screentest::kLeastContrast;
using screentest::whiteWindow;

// ---- the measurement itself, on windows made here ------------------------------------------

QLabel *labelOn(QWidget *parent, const QString &text, const QColor &colour, int pixelSize)
{
    auto *label = new QLabel(text, parent);
    QFont font = label->font();
    font.setPixelSize(pixelSize);
    label->setFont(font);
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, colour);
    label->setPalette(pal);
    label->setGeometry(10, 10, 200, 40);
    return label;
}

// A dark blue disc painted by the parent, as a mark's picture lies under its number.
class Disc : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(20, 40, 110));
        p.drawEllipse(rect());
    }
};

struct MeasureCase {
    const char *name;
    std::function<void(QWidget *window)> build;
    QColor text;       // what the measurement finds
    QColor background;
    int slack = 0;     // how far (in each of red, green and blue) the found text colour may lie from it
};

class TextMeasure : public ::testing::TestWithParam<MeasureCase> {};

TEST_P(TextMeasure, FindsTheTextsColourAndWhatItLiesOn)
{
    const MeasureCase &c = GetParam();
    auto window = whiteWindow();
    c.build(window.get());
    window->show();
    const std::vector<ShownText> texts = shownTexts(window.get());
    ASSERT_EQ(texts.size(), 1u);
    const qmxtest::TextOnBackground m = qmxtest::measureText(texts[0].shown, texts[0].withoutText);
    ASSERT_GT(m.ink, 20);
    EXPECT_TRUE(std::abs(m.text.red() - c.text.red()) <= c.slack && std::abs(m.text.green() - c.text.green()) <= c.slack
                && std::abs(m.text.blue() - c.text.blue()) <= c.slack)
        << m.text.name().toStdString() << " for " << c.text.name().toStdString();
    EXPECT_EQ(m.background.name(), c.background.name());
    EXPECT_GT(m.backgroundShare, 0.9);
    EXPECT_NEAR(m.contrast, qmxtest::contrastRatio(c.text, c.background), c.slack == 0 ? 0.01 : 0.05);
}

const MeasureCase kMeasureCases[] = {
    {"BlackOnWhite", [](QWidget *w) { labelOn(w, QStringLiteral("上证指数 3051.20"), Qt::black, 15); }, Qt::black,
     Qt::white},
    // Small grey text: its thin strokes still cover whole pixels somewhere.
    {"SmallGreyOnWhite", [](QWidget *w) { labelOn(w, QStringLiteral("职业 投资顾问"), QColor(0x88, 0x88, 0x88), 10); },
     QColor(0x88, 0x88, 0x88), Qt::white},
    // A tag: white on its own grey plate with rounded corners, on a white window.
    {"WhiteOnItsOwnGreyPlate",
     [](QWidget *w) {
         QLabel *tag = labelOn(w, QStringLiteral("价值投资"), Qt::white, 13);
         tag->setAlignment(Qt::AlignCenter);
         tag->setStyleSheet(QStringLiteral("QLabel { background: #c6c6c6; border-radius: 8px; color: white; }"));
     },
     Qt::white, QColor(0xc6, 0xc6, 0xc6)},
    // A number on a disc its parent paints, the disc smaller than the label.
    {"NumberOnAPaintedDisc",
     [](QWidget *w) {
         auto *disc = new Disc(w);
         disc->setGeometry(10, 10, 40, 40);
         QLabel *number = labelOn(disc, QStringLiteral("3"), Qt::black, 20);
         number->setGeometry(0, 0, 40, 40);
         number->setAlignment(Qt::AlignCenter);
     },
     Qt::black, QColor(20, 40, 110)},
    {"ButtonOnItsColour",
     [](QWidget *w) {
         auto *button = new QPushButton(QStringLiteral("确定"), w);
         button->setGeometry(10, 10, 120, 40);
         button->setStyleSheet(QStringLiteral("QPushButton { background: #0096e6; color: white; border: none; }"));
     },
     Qt::white, QColor(0x00, 0x96, 0xe6)},
    {"Placeholder",
     [](QWidget *w) {
         auto *field = new QLineEdit(w);
         field->setGeometry(10, 10, 200, 36);
         field->setPlaceholderText(QStringLiteral("请输入手机号"));
         field->setStyleSheet(QStringLiteral("QLineEdit { background: white; border: none; }"));
         QPalette pal = field->palette();
         pal.setColor(QPalette::PlaceholderText, QColor(0x76, 0x76, 0x76));
         field->setPalette(pal);
     },
     QColor(0x76, 0x76, 0x76), Qt::white},
    // Small digits whose curves cover hardly a whole pixel twice in one colour (a pie's percentage
    // in its slice's colour, darkened to read on the page's grey): found within a shade of it, not
    // as the faint blend at the edge of its strokes (1.6:1).
    {"ThinDigitsOnGrey",
     [](QWidget *w) {
         QPalette pal = w->palette();
         pal.setColor(QPalette::Window, QColor(0xf0, 0xf0, 0xf0));
         w->setPalette(pal);
         QLabel *label = labelOn(w, QStringLiteral("8.93%"), QColor(0xbf, 0x00, 0xbf), 12);
         label->setGeometry(5, 10, 60, 16);
         label->setAlignment(Qt::AlignRight);
     },
     QColor(0xbf, 0x00, 0xbf), QColor(0xf0, 0xf0, 0xf0), 4},
};

INSTANTIATE_TEST_SUITE_P(Cases, TextMeasure, ::testing::ValuesIn(kMeasureCases),
                         [](const ::testing::TestParamInfo<MeasureCase> &info) { return std::string(info.param.name); });

// What is not on screen is not handed over: a hidden label, one under an opaque panel, one
// scrolled out of its parent; a label without text neither. The widgets keep their texts.
TEST(ShownTexts, LeavesOutWhatIsNotOnScreenAndPutsTheTextsBack)
{
    auto window = whiteWindow();
    QLabel *shown = labelOn(window.get(), QStringLiteral("看得见"), Qt::black, 14);
    QLabel *hidden = labelOn(window.get(), QStringLiteral("藏起来"), Qt::black, 14);
    hidden->hide();
    QLabel *covered = labelOn(window.get(), QStringLiteral("盖住了"), Qt::black, 14);
    covered->move(10, 60);
    auto *panel = new QFrame(window.get());
    panel->setGeometry(0, 55, 320, 60);
    panel->setAutoFillBackground(true);
    auto *clip = new QWidget(window.get());
    clip->setGeometry(250, 10, 60, 40);
    QLabel *outside = labelOn(clip, QStringLiteral("出界"), Qt::black, 14);
    outside->move(100, 0);
    labelOn(window.get(), QString(), Qt::black, 14)->move(220, 10);
    window->show();

    const std::vector<ShownText> texts = shownTexts(window.get());
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, QStringLiteral("看得见"));
    EXPECT_EQ(texts[0].kind, QStringLiteral("label"));
    EXPECT_EQ(texts[0].className, QStringLiteral("QLabel"));
    EXPECT_EQ(texts[0].rect, QRect(10, 10, 200, 40));
    EXPECT_EQ(texts[0].widgetSize, QSize(200, 40));
    EXPECT_GT(qmxtest::measureText(texts[0].shown, texts[0].withoutText).ink, 20);
    EXPECT_EQ(shown->text(), QStringLiteral("看得见"));
    EXPECT_EQ(covered->text(), QStringLiteral("盖住了"));
}

// A field's typed text and a disabled button: the field shows its text again, with its hint kept.
TEST(ShownTexts, HandsOverFieldTextsAndDisabledButtons)
{
    auto window = whiteWindow();
    auto *field = new QLineEdit(window.get());
    field->setGeometry(10, 10, 200, 36);
    field->setPlaceholderText(QStringLiteral("请输入手机号"));
    field->setText(QStringLiteral("13800138000"));
    auto *button = new QPushButton(QStringLiteral("发送"), window.get());
    button->setGeometry(10, 60, 100, 36);
    button->setEnabled(false);
    window->show();

    const std::vector<ShownText> texts = shownTexts(window.get());
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].kind, QStringLiteral("field"));
    EXPECT_EQ(texts[0].text, QStringLiteral("13800138000"));
    EXPECT_TRUE(texts[0].enabled);
    EXPECT_EQ(texts[1].kind, QStringLiteral("button"));
    EXPECT_FALSE(texts[1].enabled);
    EXPECT_EQ(field->text(), QStringLiteral("13800138000"));
    EXPECT_EQ(field->placeholderText(), QStringLiteral("请输入手机号"));
    EXPECT_EQ(button->text(), QStringLiteral("发送"));
}

// A text under an overlay that covers the window is told apart from the overlay's own.
TEST(ShownTexts, TellsTextsUnderAnOverlayFromItsOwn)
{
    auto window = whiteWindow();
    labelOn(window.get(), QStringLiteral("底下的字"), Qt::black, 14);
    window->show();
    auto *overlay = new ui::OverlayLayer(window.get());
    overlay->setGeometry(window->rect());
    QLabel *own = labelOn(overlay, QStringLiteral("提示"), Qt::black, 14);
    own->move(10, 60);
    overlay->show();
    overlay->raise();

    const std::vector<ShownText> texts = shownTexts(window.get());
    ASSERT_EQ(texts.size(), 2u);
    for (const ShownText &text : texts)
        EXPECT_EQ(text.underOverlay, text.text == QStringLiteral("底下的字")) << text.text.toStdString();
}

// A toast's box and a progress display darken the texts they lie over for a moment (a toast lets
// touches through, so it is never the widget on top): those texts are under them, as under an
// alert, and read once they go; a text beside them is measured.
struct PassingOverlayCase {
    const char *name;
    // Shows the overlay over `view`, a panel in the window's upper part; answers it.
    std::function<QWidget *(QWidget *view)> show;
};

class PassingOverlay : public ::testing::TestWithParam<PassingOverlayCase> {};

TEST_P(PassingOverlay, TextsUnderItAreUnderAnOverlay)
{
    auto window = whiteWindow();
    window->resize(320, 200);
    auto *view = new QWidget(window.get());
    view->setGeometry(0, 0, 320, 140);
    QLabel *under = labelOn(view, QStringLiteral("12-17 08:00"), Qt::black, 12);
    QLabel *beside = labelOn(window.get(), QStringLiteral("旁边的字"), Qt::black, 12);
    beside->setGeometry(10, 160, 200, 30);
    window->show();
    const QWidget *overlay = GetParam().show(view);
    ASSERT_NE(overlay, nullptr);
    const QRect over(overlay->mapTo(window.get(), QPoint(0, 0)), overlay->size());
    under->setGeometry(over.left() - view->x(), over.center().y() - 7, 210, 14);
    ASSERT_TRUE(over.intersects(under->geometry()));
    ASSERT_FALSE(over.intersects(beside->geometry()));

    const std::vector<ShownText> texts = shownTexts(window.get());
    ASSERT_GE(texts.size(), 2u);
    for (const ShownText &text : texts) {
        if (text.text == QStringLiteral("12-17 08:00") || text.text == QStringLiteral("旁边的字")) {
            EXPECT_EQ(text.underOverlay, text.text == QStringLiteral("12-17 08:00")) << text.text.toStdString();
        }
    }
}

const PassingOverlayCase kPassingOverlays[] = {
    {"Toast",
     [](QWidget *view) -> QWidget * {
         return ui::Toast::show(view, QStringLiteral("参数错误,请重试..."), ui::Toast::Position::Center);
     }},
    {"ProgressDisplay", [](QWidget *view) -> QWidget * { return ui::ProgressHud::showHud(view, false); }},
};

INSTANTIATE_TEST_SUITE_P(Cases, PassingOverlay, ::testing::ValuesIn(kPassingOverlays),
                         [](const ::testing::TestParamInfo<PassingOverlayCase> &info) { return std::string(info.param.name); });

// A text in sight that is not drawn (its widget does not paint, as a row whose updates stayed off)
// is a fault of the screen; one drawn in white on white too; a drawn one reads.
TEST(ShownTexts, ATextListedAsShownThatLeavesItsPlaceAsBehindItIsAFault)
{
    auto window = whiteWindow();
    labelOn(window.get(), QStringLiteral("看得见"), Qt::black, 14);
    QLabel *unpainted = labelOn(window.get(), QStringLiteral("江南价投基金"), Qt::black, 14);
    unpainted->move(10, 50);
    unpainted->setUpdatesEnabled(false);
    QLabel *white = labelOn(window.get(), QStringLiteral("白字"), Qt::white, 14);
    white->move(220, 10);
    white->resize(80, 40);
    window->show();

    const std::vector<ShownText> texts = shownTexts(window.get());
    ASSERT_EQ(texts.size(), 3u);
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QString error;
    ASSERT_TRUE(saveShownTexts(texts, folder.path(), &error)) << error.toStdString();
    const screentest::ContrastReport report = screentest::measureScreenTexts(QStringLiteral("Case"), folder.path());
    ASSERT_TRUE(report.error.isEmpty()) << report.error.toStdString();
    EXPECT_EQ(report.measured, 1);
    ASSERT_EQ(report.faults.size(), 2) << report.faults.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(report.faults.at(0).contains(QStringLiteral("江南价投基金")));
    EXPECT_TRUE(report.faults.at(0).contains(QStringLiteral("not drawn")));
    EXPECT_TRUE(report.faults.at(1).contains(QStringLiteral("白字")));
}

// ---- every screen ---------------------------------------------------------------------------

// Texts a screen shows that are not measured against the colour under them, each with its reason.
struct Excluded {
    const char *screen; // class name of the screen, or "" for every screen
    const char *widget; // class name of the widget showing the text
    const char *reason;
};
const std::vector<Excluded> kExcluded = {};

const Excluded *exclusionFor(const QString &screen, const QString &widgetClass)
{
    for (const Excluded &e : kExcluded) {
        if ((*e.screen == '\0' || screen == QLatin1String(e.screen)) && widgetClass == QLatin1String(e.widget))
            return &e;
    }
    return nullptr;
}

} // namespace

namespace screentest {

ContrastReport measureScreenTexts(const QString &screen, const QString &folder)
{
    ContrastReport report;
    QFile listFile(QDir(folder).filePath(QStringLiteral("texts.json")));
    if (!listFile.open(QIODevice::ReadOnly)) {
        report.error = QStringLiteral("no texts.json from %1").arg(screen);
        return report;
    }
    const QJsonArray list = QJsonDocument::fromJson(listFile.readAll()).array();
    const QDir pictures(folder);
    for (const QJsonValue &value : list) {
        const QJsonObject entry = value.toObject();
        const QString widgetClass = entry.value(QStringLiteral("class")).toString();
        const QString text = entry.value(QStringLiteral("text")).toString();
        const QImage shown(pictures.filePath(entry.value(QStringLiteral("shown")).toString()));
        const QImage without(pictures.filePath(entry.value(QStringLiteral("without")).toString()));
        if (shown.isNull() || without.isNull()) {
            report.error = QStringLiteral("the pictures of \"%1\" are missing").arg(text);
            return report;
        }
        const qmxtest::TextOnBackground m = qmxtest::measureText(shown, without);
        const bool underOverlay = entry.value(QStringLiteral("underOverlay")).toBool();
        const double shownArea = entry.value(QStringLiteral("width")).toDouble() * entry.value(QStringLiteral("height")).toDouble();
        const double wholeArea =
            entry.value(QStringLiteral("widgetWidth")).toDouble() * entry.value(QStringLiteral("widgetHeight")).toDouble();
        const bool cutOff = shownArea < 0.5 * wholeArea;
        if (m.ink == 0) {
            // Under an overlay or another widget, or mostly out of sight: what shows of it may
            // hold none of its strokes. A text in sight that leaves its place the colour of what lies behind it is
            // one the list calls shown and the user does not see.
            if (underOverlay || cutOff || entry.value(QStringLiteral("covered")).toBool()) {
                ++report.notDrawn;
                continue;
            }
            report.faults << QStringLiteral("  %1 %2%3 \"%4\" at (%5,%6 %7x%8): listed as shown, not drawn")
                                 .arg(entry.value(QStringLiteral("kind")).toString(), widgetClass,
                                      entry.value(QStringLiteral("name")).toString().isEmpty()
                                          ? QString()
                                          : QStringLiteral(" ") + entry.value(QStringLiteral("name")).toString(),
                                      text.left(40))
                                 .arg(entry.value(QStringLiteral("x")).toInt())
                                 .arg(entry.value(QStringLiteral("y")).toInt())
                                 .arg(entry.value(QStringLiteral("width")).toInt())
                                 .arg(entry.value(QStringLiteral("height")).toInt());
            continue;
        }
        if (!entry.value(QStringLiteral("enabled")).toBool()) {
            ++report.disabled;
            continue;
        }
        if (underOverlay) {
            ++report.covered;
            continue;
        }
        if (cutOff) {
            ++report.cutOff;
            continue;
        }
        if (exclusionFor(screen, widgetClass)) {
            ++report.excluded;
            continue;
        }
        ++report.measured;
        if (m.contrast >= kLeastContrast)
            continue;
        report.faults << QStringLiteral("  %1 %2%3 \"%4\" at (%5,%6 %7x%8): text %9 on %10%11, %12:1")
                      .arg(entry.value(QStringLiteral("kind")).toString(), widgetClass,
                           entry.value(QStringLiteral("name")).toString().isEmpty()
                               ? QString()
                               : QStringLiteral(" ") + entry.value(QStringLiteral("name")).toString(),
                           text.left(40))
                      .arg(entry.value(QStringLiteral("x")).toInt())
                      .arg(entry.value(QStringLiteral("y")).toInt())
                      .arg(entry.value(QStringLiteral("width")).toInt())
                      .arg(entry.value(QStringLiteral("height")).toInt())
                      .arg(m.text.name(), m.background.name(),
                           m.backgroundShare < 0.6
                               ? QStringLiteral(" (a varied background: %1 % of the text on it)")
                                     .arg(qRound(m.backgroundShare * 100))
                               : QString())
                      .arg(m.contrast, 0, 'f', 2);
    }
    report.summary = QStringLiteral("%1: %2 texts measured, %3 not drawn (covered or out of sight), %4 disabled, "
                                    "%5 under an overlay, %6 mostly cut off, %7 excluded, %8 faults (below %9:1 or not drawn)")
                         .arg(screen)
                         .arg(report.measured)
                         .arg(report.notDrawn)
                         .arg(report.disabled)
                         .arg(report.covered)
                         .arg(report.cutOff)
                         .arg(report.excluded)
                         .arg(report.faults.size())
                         .arg(kLeastContrast);
    return report;
}

} // namespace screentest
