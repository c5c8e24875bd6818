/*
 * Places an article page by fixed coordinates and stacks header, body and a strip of readers from
 * top to bottom. The header frames are constants for a title of no height; viewSetData measures
 * the title and shifts them. articleContentLabelText then hangs the body under the shifted rule,
 * so it has to run after viewSetData, and articleReaderView comes last because it starts from the
 * content height.
 */
#include "paper/ArticleView.h"

#include "core/CommonUtil.h"
#include "paper/PaperPalette.h"
#include "platform/Fonts.h"
#include "platform/View.h"
#include "text/RCLabel.h"
#include "toolkit/QMXHeadView.h"

#include <QLabel>
#include <QPushButton>

#include <algorithm>
#include <cmath>

namespace {

// The header as the layout draws it for an empty title; viewSetData moves it down by T.
const QRect kPicture(20, 26, 40, 40);
const QRect kPaperName(68, 28, 160, 18);
const QRect kTime(68, 48, 160, 16);
const QRect kSubscribe(240, 33, 60, 26);
const QRect kRule(20, 74, 280, 1);
const QRect kRuleShade(20, 75, 280, 1);

QLabel *headerLabel(QWidget *parent, int tag, qreal size, const QColor &color)
{
    auto *label = new QLabel(parent);
    // Plain text, so a paper name containing markup shows as written.
    label->setTextFormat(Qt::PlainText);
    label->setFont(ui::systemFont(size));
    ui::setTextColor(label, color);
    ui::setTag(label, tag);
    return label;
}

QWidget *rule(QWidget *parent, int tag, const QColor &color)
{
    auto *line = new QWidget(parent);
    // A plain child widget paints no background of its own; without this flag the Window colour
    // would not show.
    line->setAutoFillBackground(true);
    QPalette p = line->palette();
    p.setColor(QPalette::Window, color);
    line->setPalette(p);
    ui::setTag(line, tag);
    return line;
}

} // namespace

ArticleView::ArticleView(const QRect &frame, QWidget *parent) : ArticleBodyView(frame, parent)
{
    setObjectName(QStringLiteral("articleView"));
    auto *picture = new QMXHeadView(kPicture, m_baseView);
    // The tags are how the later methods find these parts again. viewSetData casts without a
    // check, so 101 must stay a QMXHeadView and 102 and 105 must stay labels.
    ui::setTag(picture, 101);
    headerLabel(m_baseView, 102, 14, paper::colors::rowTitle)->setGeometry(kPaperName);
    headerLabel(m_baseView, 105, 12, paper::colors::rowCaption)->setGeometry(kTime);
    rule(m_baseView, 103, ui::colors::separator)->setGeometry(kRule);
    rule(m_baseView, 106, ui::colors::white)->setGeometry(kRuleShade);
    m_subscribeBtn->setGeometry(kSubscribe);
    m_articleContent->setTextAlignment(3);
    m_articleContent->setLineBreakMode(0);
}

void ArticleView::viewSetData(const ArticleInfo &article, bool isSubscribe)
{
    static_cast<QMXHeadView *>(tagged(101))->showImageViewWithURL(article.headurl, false, true, 0);
    static_cast<QLabel *>(tagged(102))->setText(article.paperName);
    static_cast<QLabel *>(tagged(105))->setText(article.articleCreateTime);
    m_titleHeight = CommonUtil::getPerfectSizeByText(article.articleTitle, 19, TitleWidth).height();
    m_articleTitle->setText(article.articleTitle);
    m_articleTitle->setGeometry(20, 20, TitleWidth, int(std::ceil(m_titleHeight)));
    // Rounded up like the title's own frame, so the header stays clear of its last line: a
    // measured 22.4 gives 23 and moves the picture from y 26 to 49.
    const int t = int(std::ceil(m_titleHeight));
    tagged(101)->setGeometry(kPicture.translated(0, t));
    tagged(103)->setGeometry(kRule.translated(0, t));
    tagged(102)->setGeometry(kPaperName.translated(0, t));
    m_subscribeBtn->setGeometry(kSubscribe.translated(0, t));
    tagged(105)->setGeometry(kTime.translated(0, t));
    tagged(106)->setGeometry(kRuleShade.translated(0, t));
    showSubscribe(article, isSubscribe);
}

void ArticleView::articleContentLabelText(const QString &content, const QList<ArticleStock> &stocks)
{
    const qreal h = setBody(content, stocks, stocks.size() < MaxLinkedStocks);
    // QRect::bottom() is the last row inside the rectangle, hence the + 1. With a title height of
    // 23 the lower rule lies at 98, and the body starts at 98 + 1 + 5 = 104.
    const int top = tagged(106)->geometry().bottom() + 1 + 5;
    // The frame is set before the content height, which reads it back. For h = 200 and top = 104
    // the body ends at 314, so 335 beats 324; with top = 127 the frame wins with 347.
    m_articleContent->setFrame(QRect(20, top, TitleWidth, int(std::ceil(h + 10))));
    // A title of several lines pushes the body further than the 135 points the layout keeps.
    setContentHeight(std::max(h + 135, qreal(m_articleContent->geometry().bottom() + 1 + 10)));
}

void ArticleView::articleReaderView(QWidget *strip)
{
    // Without a body the strip starts at 200: a strip of 100 gives the minimum of 420, one of 300
    // gives 550.
    const qreal h = m_contentHeight > 0 ? m_contentHeight : 200;
    // Reparenting hides a widget, so show() has to follow.
    strip->setParent(m_baseView);
    strip->move(0, int(h));
    strip->show();
    // Without a body (a feed article) the page keeps at least 420 points, and grows with the strip
    // so that the last row of readers can still be scrolled up above the bottom keys.
    const qreal total = m_contentHeight > 0 ? m_contentHeight + strip->height() + 50
                                            : std::max(qreal(420), h + strip->height() + 50);
    setContentSize(QSizeF(width(), total));
    // Children are clipped to their parent, so the base view must reach past the end of the strip.
    m_baseView->resize(width(), int(std::max(total, h + strip->height())));
}
