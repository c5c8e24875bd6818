/*
 * Shows an article inside the composer's view by sliding this widget between the superview's
 * bottom edge and its top. Presenting sizes and fills it first and then animates it up; removing
 * animates it down and hides it at the end. One flag, set when it is presented and cleared when it
 * starts to leave, keeps the two animations from undoing each other. The keys only tell the
 * delegate, so closing the preview is the delegate's decision.
 */
#include "paper/ArticlePreviewController.h"

#include "paper/ArticleView.h"
#include "paper/PaperPalette.h"
#include "paper/PaperTitleBar.h"
#include "platform/Animation.h"
#include "platform/Palette.h"

#include <QPointer>
#include <QPushButton>

ArticlePreviewController::ArticlePreviewController(QWidget *parent) : ui::ViewController(parent)
{
    setObjectName(QStringLiteral("ArticlePreviewController"));
    const PaperTitleBar bar = PaperTitleBar::createOnWall(this, paper::colors::panel);
    bar.title->setText(QStringLiteral("预览"));
    m_leftBtn = bar.back;
    m_rightBtn = bar.addRightButton(QStringLiteral("发表"));
    connect(m_leftBtn, &QPushButton::clicked, this, [this] { leftButtonClicked(); });
    connect(m_rightBtn, &QPushButton::clicked, this, [this] { rightButtonClicked(); });
    m_articleView = new ArticleView(ArticleFrame, this);
    m_articleView->hide();
    hide();
}

ArticlePreviewController::~ArticlePreviewController() = default;

void ArticlePreviewController::fill()
{
    m_articleView->show();
    m_articleView->viewSetData(m_articleInfo, true);
    // A record without a stock list passes an empty one.
    m_articleView->articleContentLabelText(m_articleInfo.articleContent, m_articleInfo.stockList.value_or(QList<ArticleStock>()));
}

void ArticlePreviewController::presentWithSuperview(QWidget *superview)
{
    if (!superview)
        return;
    if (parentWidget() != superview)
        setParent(superview);
    resize(superview->size());
    fill();
    // The slide starts just below the visible area: in a superview 480 high it runs from y 480 to
    // 0. show() is needed each time, since both setParent and an earlier removal leave the widget
    // hidden.
    move(0, superview->height());
    show();
    raise();
    m_presented = true;
    ui::animate(SlideSeconds, [this] { ui::setFrame(this, QRect(QPoint(0, 0), size())); });
}

void ArticlePreviewController::removeFromSuperviewWithAnimation()
{
    if (!m_presented)
        return;
    // Cleared before the slide starts, so a second call returns at once and the end of the slide
    // can tell whether the preview was presented again meanwhile.
    m_presented = false;
    const int bottom = parentWidget() ? parentWidget()->height() : height();
    ui::animate(SlideSeconds, [this, bottom] { ui::setFrame(this, QRect(QPoint(0, bottom), size())); },
                [self = QPointer<ArticlePreviewController>(this)](bool) {
                    // The preview may be destroyed or presented again before the slide ends; in
                    // either case it must not be hidden here.
                    if (self && !self->m_presented)
                        self->hide();
                });
}

void ArticlePreviewController::leftButtonClicked()
{
    if (m_delegate)
        m_delegate->ArticleReviewLeftButtonClicked(m_leftBtn);
}

void ArticlePreviewController::rightButtonClicked()
{
    if (m_delegate)
        m_delegate->ArticleReviewRightButtonClicked(m_rightBtn);
}
