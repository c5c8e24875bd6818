/*
 * Lays out a paper's introduction page and fits its two texts of varying length. create builds the
 * widgets, both texts at height 0, and returns a struct of plain pointers, so copies of it refer
 * to the same widgets. showIntroduction has to come before showTitles, because the titles'
 * position and the content height are worked out from the introduction's current frame. A new
 * introduction shown alone moves neither of them.
 */
#include "paper/PaperIntroPage.h"

#include "core/QMXScrollView.h"
#include "paper/NPBriefIntrodContent.h"
#include "platform/Fonts.h"
#include "platform/Palette.h"
#include "toolkit/QMXImageAndDownFile.h"

#include <QLabel>

QLabel *PaperIntroPage::label(QWidget *parent, const QString &name, int size, const QColor &colour)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    // Server texts are shown as they are, never read as markup.
    label->setTextFormat(Qt::PlainText);
    label->setFont(ui::systemFont(size));
    ui::setTextColor(label, colour);
    return label;
}

PaperIntroPage PaperIntroPage::create(QWidget *screen, const QRect &frame, const QStringList &names, int thirdLineWidth,
                                      int introTop)
{
    PaperIntroPage page;
    page.scrollView = new QMXScrollView(screen);
    page.scrollView->setObjectName(QStringLiteral("scrollView"));
    page.scrollView->setGeometry(frame);
    page.scrollView->setBackgroundColor(ui::colors::white);
    page.scrollView->setAlwaysBounceVertical(true);
    QWidget *content = page.scrollView->contentView();
    page.cover = new QMXImageAndDownFile(QRect(10, 12, 80, 100), content);
    // value() gives an empty string past the end of the list, so a short list of names only leaves
    // the later widgets unnamed.
    page.cover->setObjectName(names.value(0));
    page.name = label(content, names.value(1), 18, ui::colors::textPrimary);
    page.name->setFont(ui::systemFont(18, true));
    page.name->setGeometry(100, 12, 210, 24);
    // The lines start at y 40, 60 and 80, and the last ends at 98, above the cover's lower edge at
    // 112.
    for (int i = 0; i < 3; ++i) {
        page.lines[i] = label(content, names.value(2 + i), 13, ui::colors::textSecondary);
        page.lines[i]->setGeometry(100, 40 + i * 20, i == 2 ? thirdLineWidth : 210, 18);
    }
    page.introduction = label(content, names.value(5), 15, ui::colors::textSubdued);
    page.introduction->setWordWrap(true);
    page.introduction->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    page.introduction->setGeometry(10, introTop, TextWidth, 0);
    page.titles = label(content, names.value(6), 15, ui::colors::textPrimary);
    page.titles->setWordWrap(true);
    page.titles->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    page.titles->setGeometry(10, introTop + 20, TextWidth, 0);
    return page;
}

void PaperIntroPage::showIntroduction(const QString &text) const
{
    introduction->setText(text);
    // An empty text takes no height at all. heightForWidth can answer -1, which qMax below turns
    // into 0.
    const int height = text.isEmpty() ? 0 : introduction->heightForWidth(TextWidth);
    introduction->setGeometry(introduction->x(), introduction->y(), TextWidth, qMax(0, height));
}

void PaperIntroPage::showTitles(const QStringList &list, QChar separator) const
{
    titles->setText(NPBriefIntrodContent::titlesText(list, separator));
    const int height = list.isEmpty() ? 0 : titles->heightForWidth(TextWidth);
    // QRect's bottom() is y + height - 1, hence the + 1. An introduction at y 130 and 60 high has
    // bottom 189, which puts the titles at 210.
    titles->setGeometry(10, introduction->geometry().bottom() + 1 + 20, TextWidth, qMax(0, height));
    // The titles end at the introduction's y + 20 + both heights, so 200 leaves 180 less that y
    // below them: 50 points for a y of 130.
    scrollView->setContentSize(QSizeF(ui::metrics::screenWidth, height + introduction->height() + 200));
}
