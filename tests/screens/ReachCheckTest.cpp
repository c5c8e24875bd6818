// The reach check's judge (app/ReachCheck.h) on small widget trees in a window of the smaller phone:
// a key below the window, one a scroll area can bring into sight, one its scroll area is too short
// to reach, a hidden one, and the cases that tell "outside the window" from "cut by a parent" and a
// screen laid over another. Each names the keys it expects out of reach, so a rule made looser (or
// stricter) fails one of them.
#include "ReachCheck.h"
#include "platform/ScrollView.h"
#include "platform/ViewController.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStringList>
#include <QTemporaryDir>
#include <QToolBar>
#include <QWidget>

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

QPushButton *key(QWidget *parent, const QString &name, const QRect &frame)
{
    auto *button = new QPushButton(name, parent);
    button->setObjectName(name);
    button->setGeometry(frame);
    return button;
}

// A scroll view at `frame` whose content is `content` points high (and wide).
ui::ScrollView *scrollView(QWidget *parent, const QRect &frame, QSize content)
{
    auto *view = new ui::ScrollView(parent);
    view->setGeometry(frame);
    view->setContentSize(QSizeF(content));
    return view;
}

struct ReachCase {
    const char *name;
    QSize window;
    std::function<void(QWidget *window)> build;
    QStringList outOfReach; // the object names the judge must name, in the tree's order
    QStringList whollyOutside = {}; // those of them of which nothing is in the window
};

const ReachCase kCases[] = {
    {"AKeyBelowTheWindow", {320, 480},
     [](QWidget *w) {
         key(w, QStringLiteral("send"), QRect(260, 500, 50, 30));
         key(w, QStringLiteral("inSight"), QRect(10, 440, 50, 30));
     },
     {QStringLiteral("send")}, {QStringLiteral("send")}},
    // Two points of it below the bottom edge: a key cut is a key out of reach.
    {"AKeyPartlyBelowTheWindow", {320, 480}, [](QWidget *w) { key(w, QStringLiteral("send"), QRect(260, 452, 50, 30)); },
     {QStringLiteral("send")}},
    {"AKeyPastTheRightEdgeOfATurnedWindow", {480, 320},
     [](QWidget *w) { key(w, QStringLiteral("start"), QRect(470, 140, 80, 40)); }, {QStringLiteral("start")}},
    // The list scrolls 400 points: the key's row comes up into the list's sight.
    {"AKeyAScrollAreaBringsIntoSight", {320, 480},
     [](QWidget *w) {
         ui::ScrollView *list = scrollView(w, QRect(0, 64, 320, 300), QSize(320, 700));
         key(list->contentView(), QStringLiteral("more"), QRect(10, 460, 100, 40));
     },
     {}},
    // The list scrolls 60 points only: the key stays 120 points below the list's bottom edge.
    {"AKeyItsScrollAreaIsTooShortToReach", {320, 480},
     [](QWidget *w) {
         ui::ScrollView *list = scrollView(w, QRect(0, 64, 320, 300), QSize(320, 360));
         key(list->contentView(), QStringLiteral("more"), QRect(10, 440, 100, 40));
     },
     {QStringLiteral("more")}, {QStringLiteral("more")}},
    // A list built for the taller phone reaches below the window: its last row is in the list's
    // sight, but not in the window's, until the list scrolls it up (here it can, by 200 points).
    {"ARowOfAListTallerThanTheWindowThatScrollsFarEnough", {320, 480},
     [](QWidget *w) {
         ui::ScrollView *list = scrollView(w, QRect(0, 64, 320, 504), QSize(320, 704));
         key(list->contentView(), QStringLiteral("last"), QRect(10, 420, 100, 40));
     },
     {}},
    // The same list without room to scroll: the row never leaves the part below the window.
    {"ARowOfAListTallerThanTheWindowThatCannotScroll", {320, 480},
     [](QWidget *w) {
         ui::ScrollView *list = scrollView(w, QRect(0, 64, 320, 504), QSize(320, 504));
         key(list->contentView(), QStringLiteral("last"), QRect(10, 440, 100, 40));
     },
     {QStringLiteral("last")}, {QStringLiteral("last")}},
    // A list whose scrolling is off is no scroll area to a finger.
    {"AKeyInAListThatMayNotScroll", {320, 480},
     [](QWidget *w) {
         ui::ScrollView *list = scrollView(w, QRect(0, 64, 320, 300), QSize(320, 700));
         key(list->contentView(), QStringLiteral("more"), QRect(10, 460, 100, 40));
         list->setScrollEnabled(false);
     },
     {QStringLiteral("more")}, {QStringLiteral("more")}},
    // A list as tall as its rows laid in a page that scrolls: the list itself cannot move its
    // last row, 340 points below the window, but the page can, by 484 points. Each area up the
    // tree adds its own range; the innermost one's alone is not the reach.
    {"ARowOfAListAsTallAsItsRowsInAScrollingPage", {320, 480},
     [](QWidget *w) {
         ui::ScrollView *page = scrollView(w, QRect(0, 64, 320, 416), QSize(320, 900));
         ui::ScrollView *list = scrollView(page->contentView(), QRect(0, 300, 320, 500), QSize(320, 500));
         key(list->contentView(), QStringLiteral("last"), QRect(10, 440, 100, 40));
     },
     {}},
    // The same page with its scrolling off: no area moves the row.
    {"ARowOfAListAsTallAsItsRowsInAPageThatMayNotScroll", {320, 480},
     [](QWidget *w) {
         ui::ScrollView *page = scrollView(w, QRect(0, 64, 320, 416), QSize(320, 900));
         ui::ScrollView *list = scrollView(page->contentView(), QRect(0, 300, 320, 500), QSize(320, 500));
         key(list->contentView(), QStringLiteral("last"), QRect(10, 440, 100, 40));
         page->setScrollEnabled(false);
     },
     {QStringLiteral("last")}, {QStringLiteral("last")}},
    // A list that scrolls 100 points in a page that scrolls 200: its last row ends 300 points
    // below the page's sight, and each area's moves count on top of the other's to bring it in.
    {"ARowThatTheListAndItsPageReachOnlyTogether", {320, 480},
     [](QWidget *w) {
         ui::ScrollView *page = scrollView(w, QRect(0, 64, 320, 416), QSize(320, 616));
         ui::ScrollView *list = scrollView(page->contentView(), QRect(0, 116, 320, 500), QSize(320, 600));
         key(list->contentView(), QStringLiteral("last"), QRect(10, 560, 100, 40));
     },
     {}},
    // Qt's own scroll area, moved by its scroll bars.
    {"AKeyInQtsScrollArea", {320, 480},
     [](QWidget *w) {
         auto *area = new QScrollArea(w);
         area->setGeometry(0, 64, 320, 300);
         auto *content = new QWidget;
         content->resize(300, 700);
         key(content, QStringLiteral("tag"), QRect(10, 460, 100, 40));
         area->setWidget(content);
     },
     {}},
    {"AHiddenKeyBelowTheWindow", {320, 480},
     [](QWidget *w) { key(w, QStringLiteral("hidden"), QRect(10, 500, 100, 40))->hide(); }, {}},
    // Fields are judged as keys are; the key inside the panel that is out of reach is not named again.
    {"AnInputBarBelowTheWindow", {320, 480},
     [](QWidget *w) {
         auto *bar = new QToolBar(w);
         bar->setObjectName(QStringLiteral("inputBar"));
         bar->setGeometry(0, 524, 320, 44);
         auto *field = new QLineEdit(w);
         field->setObjectName(QStringLiteral("field"));
         field->setGeometry(10, 530, 200, 32);
         key(bar, QStringLiteral("sendInBar"), QRect(260, 6, 50, 32));
     },
     {QStringLiteral("inputBar"), QStringLiteral("field")}, {QStringLiteral("inputBar"), QStringLiteral("field")}},
    // A tab strip wider than its scroll area is in reach when it can fill the area.
    {"ATabStripWiderThanItsScrollArea", {320, 480},
     [](QWidget *w) {
         ui::ScrollView *strip = scrollView(w, QRect(0, 64, 320, 40), QSize(640, 40));
         auto *bar = new QToolBar(strip->contentView());
         bar->setObjectName(QStringLiteral("tabs"));
         bar->setGeometry(0, 0, 640, 40);
     },
     {}},
    {"ATabStripWiderThanTheWindow", {320, 480},
     [](QWidget *w) {
         auto *bar = new QToolBar(w);
         bar->setObjectName(QStringLiteral("tabs"));
         bar->setGeometry(0, 64, 640, 40);
     },
     {QStringLiteral("tabs")}},
    // Inside the window, a key its panel cuts is not outside the window: that is no reach fault.
    {"AKeyCutByItsPanelInsideTheWindow", {320, 480},
     [](QWidget *w) {
         auto *panel = new QWidget(w);
         panel->setGeometry(0, 100, 320, 100);
         key(panel, QStringLiteral("cut"), QRect(10, 80, 100, 40));
     },
     {}},
    // Panels wholly outside the window (a face panel below it, a page of a pager right of it) are
    // named as such: on the phone a screen is laid out for they are kept out of sight until they
    // slide in, on a smaller one the screen tests ask whether the taller one shows them.
    {"PanelsWhollyOutsideTheWindow", {320, 480},
     [](QWidget *w) {
         auto *faces = new QWidget(w);
         faces->setGeometry(0, 480, 320, 216);
         key(faces, QStringLiteral("face"), QRect(20, 20, 36, 34));
         auto *page = new QWidget(w);
         page->setGeometry(320, 64, 320, 416);
         key(page, QStringLiteral("nextPage"), QRect(10, 10, 100, 40));
         key(w, QStringLiteral("partly"), QRect(300, 10, 40, 40));
     },
     {QStringLiteral("face"), QStringLiteral("nextPage"), QStringLiteral("partly")},
     {QStringLiteral("face"), QStringLiteral("nextPage")}},
    // A screen laid over the whole window hides the one under it, which may reach below the
    // window (the upright screens under a landscape one); the screen in front is judged.
    {"AScreenUnderAScreenLaidOverIt", {480, 320},
     [](QWidget *w) {
         auto *under = new ui::ViewController(w);
         under->setGeometry(0, 0, 320, 568);
         key(under, QStringLiteral("underneath"), QRect(10, 500, 100, 40));
         auto *front = new ui::ViewController(w);
         front->setGeometry(w->rect());
         key(front, QStringLiteral("inFront"), QRect(420, 10, 100, 40));
     },
     {QStringLiteral("inFront")}},
};

void PrintTo(const ReachCase &c, std::ostream *os) { *os << c.name; }

class ReachCheck : public ::testing::TestWithParam<ReachCase> {};

TEST_P(ReachCheck, NamesTheControlsOutsideTheWindowThatNoScrollBringsIntoSight)
{
    const ReachCase &c = GetParam();
    auto window = std::make_unique<QWidget>();
    window->setFixedSize(c.window);
    c.build(window.get());
    window->show();
    QApplication::processEvents();

    std::vector<std::string> named;
    std::vector<std::string> wholly;
    for (const OutOfReach &control : outOfReach(window.get())) {
        named.push_back(control.objectName.toStdString());
        if (control.whollyOutside)
            wholly.push_back(control.objectName.toStdString());
        EXPECT_FALSE(control.why.isEmpty()) << control.objectName.toStdString();
    }
    const auto strings = [](const QStringList &list) {
        std::vector<std::string> out;
        for (const QString &s : list)
            out.push_back(s.toStdString());
        return out;
    };
    EXPECT_EQ(named, strings(c.outOfReach));
    EXPECT_EQ(wholly, strings(c.whollyOutside));
}

INSTANTIATE_TEST_SUITE_P(Trees, ReachCheck, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<ReachCase> &info) { return std::string(info.param.name); });

// The same tree built in windows of both phones gives each control the same path, and two
// unnamed keys of one parent different ones: the smaller phone's run is compared by them.
TEST(ReachCheckPath, IsTheSameOnEitherPhoneAndTellsSiblingsApart)
{
    const auto build = [](QSize size) {
        auto window = std::make_unique<QWidget>();
        window->setFixedSize(size);
        auto *panel = new QWidget(window.get());
        panel->setObjectName(QStringLiteral("panel"));
        panel->setGeometry(0, size.height(), 320, 100);
        new QPushButton(QStringLiteral("甲"), panel);
        (new QPushButton(QStringLiteral("乙"), panel))->move(100, 0);
        window->show();
        QApplication::processEvents();
        QStringList paths;
        for (const OutOfReach &control : outOfReach(window.get()))
            paths << control.path;
        return paths;
    };
    const QStringList taller = build({320, 568});
    ASSERT_EQ(taller.size(), 2);
    EXPECT_EQ(taller, build({320, 480}));
    EXPECT_EQ(taller.at(0).toStdString(), "QWidget#panel/QPushButton[0]");
    EXPECT_EQ(taller.at(1).toStdString(), "QWidget#panel/QPushButton[1]");
}

// What the program writes for the screen tests: the window's size and each control out of reach,
// with where it lies and why, named by its caption; a field by its hint, never by what it holds.
TEST(ReachCheckFile, ListsTheWindowAndEachControlOutOfReach)
{
    auto window = std::make_unique<QWidget>();
    window->setFixedSize(320, 480);
    key(window.get(), QStringLiteral("发送"), QRect(260, 500, 50, 30));
    auto *password = new QLineEdit(window.get());
    password->setPlaceholderText(QStringLiteral("密码"));
    password->setText(QStringLiteral("qmx123456"));
    password->setEchoMode(QLineEdit::Password);
    password->setGeometry(10, 470, 200, 30);
    window->show();
    QApplication::processEvents();

    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QString error;
    ASSERT_TRUE(saveOutOfReach(outOfReach(window.get()), window->size(), folder.path(), &error)) << error.toStdString();
    QFile file(folder.filePath(QStringLiteral("reach.json")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray written = file.readAll();
    EXPECT_FALSE(written.contains("qmx123456"));
    const QJsonObject root = QJsonDocument::fromJson(written).object();
    EXPECT_EQ(root.value(QStringLiteral("windowWidth")).toInt(), 320);
    EXPECT_EQ(root.value(QStringLiteral("windowHeight")).toInt(), 480);
    const QJsonArray list = root.value(QStringLiteral("outOfReach")).toArray();
    ASSERT_EQ(list.size(), 2);
    const QJsonObject send = list.at(0).toObject();
    EXPECT_EQ(send.value(QStringLiteral("kind")).toString(), QStringLiteral("key"));
    EXPECT_EQ(send.value(QStringLiteral("text")).toString(), QStringLiteral("发送"));
    EXPECT_EQ(send.value(QStringLiteral("y")).toInt(), 500);
    EXPECT_EQ(send.value(QStringLiteral("height")).toInt(), 30);
    EXPECT_TRUE(send.value(QStringLiteral("why")).toString().startsWith(QStringLiteral("50 points below the window")))
        << send.value(QStringLiteral("why")).toString().toStdString();
    const QJsonObject field = list.at(1).toObject();
    EXPECT_EQ(field.value(QStringLiteral("kind")).toString(), QStringLiteral("field"));
    EXPECT_EQ(field.value(QStringLiteral("text")).toString(), QStringLiteral("密码"));
}

} // namespace
