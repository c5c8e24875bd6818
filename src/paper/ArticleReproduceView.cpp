/*
 * Lays out a forwarded article from top to bottom, each part placed by the measured heights of
 * those above it. viewSetData measures the comment and the title and stores both results;
 * aricleContent then places the body from them, and articleReaderView puts the readers' strip
 * under the content. They must run in that order, because each uses what the one before it left.
 * The paper's name at the top moves to the right edge whenever the subscribe key is hidden.
 */
#include "paper/ArticleReproduceView.h"

#include "core/CommonUtil.h"
#include "paper/PaperPalette.h"
#include "platform/Fonts.h"
#include "platform/View.h"
#include "text/RCLabel.h"
#include "toolkit/QMXHeadView.h"

#include <QLabel>
#include <QPushButton>

namespace {

constexpr int kCommentTop = 40;
constexpr int kCommentWidth = 250;
constexpr int kTitleWidth = 280;

QLabel *label(QWidget *parent, int tag, qreal size, const QColor &color)
{
    // Plain text keeps a name or comment that holds markup from being rendered as rich text. The
    // caller must set the geometry.
    auto *l = new QLabel(parent);
    l->setTextFormat(Qt::PlainText);
    l->setFont(ui::systemFont(size));
    ui::setTextColor(l, color);
    ui::setTag(l, tag);
    return l;
}

} // namespace

ArticleReproduceView::ArticleReproduceView(const QRect &frame, QWidget *parent) : ArticleBodyView(frame, parent)
{
    setObjectName(QStringLiteral("articleReproduceView"));
    // The panel lies under everything of the forwarded article.
    auto *panel = new paper::RoundedBox(m_baseView, paper::colors::panel, 4);
    ui::setTag(panel, 108);
    panel->lower();
    auto *forwarder = new QMXHeadView(QRect(10, 10, 40, 40), m_baseView);
    ui::setTag(forwarder, 200);
    label(m_baseView, 201, 15, paper::colors::rowTitle)->setGeometry(58, 12, 150, 20);
    label(m_baseView, 203, 12, paper::colors::rowCaption)->setGeometry(160, 14, 76, 16);
    m_arCommentLbl = label(m_baseView, 202, 16, paper::colors::rowTitle);
    m_arCommentLbl->setWordWrap(true);
    m_arCommentLbl->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_arCommentLbl->setGeometry(58, kCommentTop, kCommentWidth, 20);
    m_subscribeBtn->setGeometry(244, 10, 60, 26);
    // The y of 0 here and for the next two labels is only a start; their real place depends on the
    // comment and the title and is set in viewSetData.
    auto *picture = new QMXHeadView(QRect(20, 0, 32, 32), m_baseView);
    ui::setTag(picture, 101);
    label(m_baseView, 102, 13, paper::colors::rowTitle)->setGeometry(60, 0, 150, 16);
    label(m_baseView, 105, 12, paper::colors::rowCaption)->setGeometry(60, 0, 150, 16);
    auto *mark = new QWidget(m_baseView);
    mark->setAutoFillBackground(true);
    QPalette p = mark->palette();
    p.setColor(QPalette::Window, paper::colors::headline);
    mark->setPalette(p);
    ui::setTag(mark, 103);
    auto *rule = new QWidget(m_baseView);
    rule->setAutoFillBackground(true);
    p.setColor(QPalette::Window, ui::colors::separator);
    rule->setPalette(p);
    ui::setTag(rule, 106);
    m_articleTitle->setFont(ui::systemFont(19, true));
    m_articleContent->setTextAlignment(0);
    m_articleContent->setLineBreakMode(1);
}

void ArticleReproduceView::viewSetData(const ArticleInfo &article, bool isSubscribe)
{
    static_cast<QMXHeadView *>(tagged(200))->showImageViewWithURL(article.headurl, false, true, 0);
    static_cast<QLabel *>(tagged(201))->setText(article.userName);
    static_cast<QLabel *>(tagged(203))->setText(article.paperName);
    m_arCommentLbl->setText(article.sourceArticleView);
    // An empty comment counts as 0 high without being measured.
    const qreal c = article.sourceArticleView.isEmpty()
                        ? 0
                        : CommonUtil::getPerfectSizeByText(article.sourceArticleView, 16, kCommentWidth).height();
    m_arCommentLbl->setGeometry(58, kCommentTop, kCommentWidth, int(std::ceil(c)));
    // A comment 20 high ends at 60 and is raised to 62, which keeps the panel clear of the
    // forwarder's picture, whose bottom is at 50. One 57.3 high is rounded up to 58 and gives 98.
    m_d = std::max<qreal>(kCommentTop + std::ceil(c), MinCommentBottom);
    static_cast<QMXHeadView *>(tagged(101))->showImageViewWithURL(article.headurl, false, true, 0);
    static_cast<QLabel *>(tagged(102))->setText(article.sourcePaperName);
    static_cast<QLabel *>(tagged(105))->setText(article.articleCreateTime);
    m_titleHeight = CommonUtil::getPerfectSizeByText(article.articleTitle, 19, kTitleWidth).height();
    const int d = int(m_d);
    const int t = int(std::ceil(m_titleHeight));
    m_articleTitle->setText(article.articleTitle);
    // With d 62 and a title 23 high, the title starts at y 80 and the source picture at 132.
    m_articleTitle->setGeometry(20, d + 18, kTitleWidth, t);
    tagged(101)->move(20, d + 47 + t);
    tagged(103)->setGeometry(14, d + 45 + t, 3, 36);
    tagged(102)->move(60, d + 46 + t);
    tagged(102)->resize(120, 16);
    tagged(105)->setGeometry(170, d + 47 + t, 138, 16);
    static_cast<QLabel *>(tagged(105))->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    tagged(106)->setGeometry(20, d + 73 + t, kTitleWidth, 1);
    showSubscribe(article, isSubscribe);
    // Must follow showSubscribe, which settles whether the key is shown.
    placePaperName();
}

void ArticleReproduceView::placePaperName()
{
    // isHidden tells whether the key itself was hidden; isVisible would also be false while the
    // page is not yet on screen.
    if (!m_subscribeBtn->isHidden())
        return;
    auto *name = static_cast<QLabel *>(tagged(203));
    name->adjustSize();
    // The width is read after adjustSize, so the text fits exactly and ends 5 points from the
    // right edge: a name 80 wide goes to x 235.
    name->move(320 - name->width() - 5, name->y());
}

void ArticleReproduceView::hideSubscribe()
{
    ArticleBodyView::hideSubscribe();
    placePaperName();
}

void ArticleReproduceView::aricleContent(const QString &content, const QList<ArticleStock> &stocks)
{
    const qreal h = setBody(content, stocks, true);
    const int top = int(m_d + 88 + std::ceil(m_titleHeight) + 5);
    m_articleContent->setFrame(QRect(20, top, kTitleWidth, int(std::ceil(h + 10))));
    // The first height leaves the title out, so the second takes over once the title is taller
    // than about 22. With d 62, a title of 23 and a body of 200, the body's frame runs from 178 to
    // 388, and 398 wins over 397. The + 1 is there because QRect's bottom is the last row inside
    // it.
    const qreal height = std::max(m_d + h + 135, qreal(m_articleContent->geometry().bottom() + 1 + 10));
    setContentHeight(height);
    tagged(108)->setGeometry(10, int(m_d + 5), 300, int(height - m_d));
}

void ArticleReproduceView::articleReaderView(QWidget *strip)
{
    // Before a body has given a height, the strip is placed at 100.
    const qreal h = m_contentHeight > 0 ? m_contentHeight : 100;
    strip->setParent(m_baseView);
    strip->move(0, int(h));
    // setParent hides the strip, so it must be shown again; it now belongs to the base view and is
    // deleted with it.
    strip->show();
    // Content 398 high and a strip of 188 give 636, with 50 left free below. The strip's height is
    // read only here, so this must be called again when it changes.
    const qreal total = h + strip->height() + 50;
    setContentSize(QSizeF(width(), total));
    m_baseView->resize(width(), int(total));
}
