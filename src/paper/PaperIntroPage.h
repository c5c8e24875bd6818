#pragma once

// The page of a paper's introduction, the reader's and the owner's alike: in a white scroll view
// under the title bar the cover (10, 12, 80, 100), the name in bold beside it, three caption
// lines under the name, then the introduction 300 wide and the numbered titles of the articles
// 20 points below it. Texts from the server are shown as plain text.
#include <QChar>
#include <QStringList>

class QColor;
class QLabel;
class QMXImageAndDownFile;
class QMXScrollView;
class QRect;
class QWidget;

struct PaperIntroPage {
    static constexpr int TextWidth = 300;

    QMXScrollView *scrollView = nullptr;
    QMXImageAndDownFile *cover = nullptr;
    QLabel *name = nullptr;
    QLabel *lines[3] = {nullptr, nullptr, nullptr};
    QLabel *introduction = nullptr;
    QLabel *titles = nullptr;

    // The scroll view at `frame` in `screen`. `names`: the object names of the cover, the name,
    // the three lines, the introduction and the titles; the third line is `thirdLineWidth` wide;
    // the introduction starts at `introTop`.
    static PaperIntroPage create(QWidget *screen, const QRect &frame, const QStringList &names, int thirdLineWidth,
                                 int introTop);
    static QLabel *label(QWidget *parent, const QString &name, int size, const QColor &colour);

    // The introduction, as high as its text at 300 points.
    void showIntroduction(const QString &text) const;
    // The numbered titles ("%d<separator>%@\n" each) 20 points below the introduction; the content
    // height follows both.
    void showTitles(const QStringList &list, QChar separator) const;
};
