// The reach check's rule for a key another key lies over (app/ReachCheck.h): a shown key with a
// caption that another key partly covers is out of reach where that key lies, as the introduction's
// 跳过 over its last panel's 查找通讯录好友 on the smaller phone; a key apart from it, a picture laid
// whole over a key as its face, a count's badge on a key's corner, a sliver of an edge under another
// key and a key in a list scrolled out from under another are not.
#include "ReachCheck.h"

#include <QPushButton>
#include <QScrollArea>
#include <QStringList>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>

// A namespace of its own: the screen tests are compiled in batches.
namespace coveredkeytest {

QPushButton *key(QWidget *parent, const QString &caption, const QRect &frame)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(caption.isEmpty() ? QStringLiteral("picture") : caption);
    button->setGeometry(frame);
    return button;
}

struct CoverCase {
    const char *name;
    std::function<void(QWidget *window)> build;
    QStringList covered; // the object names of the keys judged covered
};

const CoverCase kCases[] = {
    {"AKeyLaidOverPartOfAnother",
     [](QWidget *w) {
         key(w, QStringLiteral("查找通讯录好友"), QRect(40, 400, 240, 44));
         key(w, QStringLiteral("跳过"), QRect(230, 390, 80, 34));
     },
     {QStringLiteral("查找通讯录好友")}},
    {"KeysApart",
     [](QWidget *w) {
         key(w, QStringLiteral("查找通讯录好友"), QRect(40, 400, 240, 44));
         key(w, QStringLiteral("跳过"), QRect(230, 20, 80, 34));
     },
     {}},
    {"APictureLaidWholeOverAKeyAsItsFace",
     [](QWidget *w) {
         key(w, QStringLiteral("登录"), QRect(40, 200, 240, 44));
         key(w, QString(), QRect(30, 190, 260, 64));
     },
     {}},
    {"ACountsBadgeOnAKeysCorner",
     [](QWidget *w) {
         key(w, QStringLiteral("☰"), QRect(0, 20, 54, 44));
         key(w, QStringLiteral("14"), QRect(32, 26, 18, 18));
     },
     {}},
    {"ASliverOfAnEdgeUnderAnotherKey",
     [](QWidget *w) {
         key(w, QStringLiteral("1"), QRect(170, 233, 21, 21));
         key(w, QString(), QRect(100, 200, 120, 37));
     },
     {}},
    {"AKeyUnderAnotherThatIsItsOwnPart",
     [](QWidget *w) {
         QPushButton *outer = key(w, QStringLiteral("全部"), QRect(40, 200, 240, 44));
         key(outer, QStringLiteral("清除"), QRect(180, 5, 50, 34));
     },
     {}},
    {"ARowScrolledOutFromUnderAKey",
     [](QWidget *w) {
         auto *list = new QScrollArea(w);
         list->setGeometry(0, 100, 320, 200);
         auto *content = new QWidget;
         content->resize(320, 600);
         key(content, QStringLiteral("第一行"), QRect(0, 250, 320, 44));
         list->setWidget(content);
         key(w, QStringLiteral("发送"), QRect(200, 320, 100, 40));
     },
     {}},
};

class CoveredKey : public ::testing::TestWithParam<CoverCase> {};

TEST_P(CoveredKey, NamesTheKeysAnotherKeyPartlyCovers)
{
    const CoverCase &c = GetParam();
    QWidget window;
    window.resize(320, 480);
    c.build(&window);
    window.show();
    QStringList covered;
    for (const OutOfReach &control : outOfReach(&window)) {
        if (control.why.contains(QStringLiteral("lies over part of it")))
            covered << control.objectName;
        else
            ADD_FAILURE() << "out of reach for another reason: " << control.why.toStdString();
    }
    EXPECT_EQ(covered, c.covered);
}

INSTANTIATE_TEST_SUITE_P(Cases, CoveredKey, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<CoverCase> &info) { return std::string(info.param.name); });

} // namespace coveredkeytest
