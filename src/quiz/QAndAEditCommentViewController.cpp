/*
 * Builds the comment page, slides it up over a given view and down again, and checks the text
 * before passing it on. Opening fills the text field and attaches the page to the view; closing
 * detaches it without destroying it. Both raise m_opening, by which the end of an opening slide
 * can tell whether it is still the current one.
 */
#include "quiz/QAndAEditCommentViewController.h"

#include "quiz/QuizChrome.h"

#include "platform/Animation.h"
#include "platform/Fonts.h"
#include "platform/Palette.h"
#include "platform/SoftKeyboard.h"
#include "text/HPGrowingTextView.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>

QAndAEditCommentViewController::QAndAEditCommentViewController(QWidget *parent) : QMXBaseViewController(parent)
{
    setObjectName(QStringLiteral("commentEditController"));
}

QAndAEditCommentViewController::~QAndAEditCommentViewController() = default;

QString QAndAEditCommentViewController::replyPrefix(const QString &name)
{
    return name.isEmpty() ? QString() : QStringLiteral("回复@%1:").arg(name);
}

void QAndAEditCommentViewController::viewDidLoad()
{
    QMXBaseViewController::viewDidLoad();
    const StockArticleTitleBar bar = quizchrome::setUp(this, Title);
    m_backBtn = bar.back;
    connect(bar.back, &QPushButton::clicked, this, [this] { gobackPressed(); });
    m_sendBtn = bar.addRightButton(QStringLiteral("发送"));
    m_sendBtn->setObjectName(QStringLiteral("sendBtn"));
    connect(m_sendBtn, &QPushButton::clicked, this, [this] { sendBtnPressed(); });
    const int top = ui::metrics::titleBarHeight;
    m_myTextView = HPGrowingTextView::fromLayout(QRect(10, top + 10, 300, 136), this);
    m_myTextView->setObjectName(QStringLiteral("myTextView"));
    m_myTextView->setFont(ui::systemFont(16));
    m_myTextView->setBackgroundColor(ui::colors::white);
    m_myTextView->setCornerRadius(6);
    m_textNumLabel = new QLabel(this);
    m_textNumLabel->setObjectName(QStringLiteral("textNumLabel"));
    m_textNumLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_textNumLabel->setFont(ui::systemFont(13));
    // The label's right edge, 170 + 140 = 310, lines up with that of the text field's layout, 10 +
    // 300.
    m_textNumLabel->setGeometry(170, m_myTextView->geometry().bottom() + 4, 140, 18);
    m_myTextView->setTextCountLabel(m_textNumLabel);
    m_myTextView->setMaxTextLimitCount(MaxCount);
}

void QAndAEditCommentViewController::presentWithSuperView(QWidget *view)
{
    if (!view)
        return;
    // The text field used next exists only once viewDidLoad has run.
    loadViewIfNeeded();
    // Unsent text wins over the prefix. It is not cleared here, so leaving with the back key keeps
    // it for another opening.
    const bool kept = !m_unsentText.isEmpty();
    m_myTextView->setText(kept ? m_unsentText : replyPrefix(m_preText));
    // Changing the parent hides a widget in Qt, hence show() below. The page starts one full
    // height down: in a view 480 high it slides from y 480 to 0.
    setParent(view);
    ui::setFrame(this, QRect(0, view->height(), view->width(), view->height()));
    show();
    raise();
    m_myTextView->becomeFirstResponder();
    const quint64 opening = ++m_opening;
    const QRect target(0, 0, view->width(), view->height());
    QPointer<QAndAEditCommentViewController> self(this);
    ui::animate(OpenSeconds, [this, target] { ui::setFrame(this, target); },
                [self, opening, kept](bool) {
                    // The prefix again, as the opening's typing may have run before the slide ended.
                    if (self && self->m_opening == opening && !kept && !self->m_preText.isEmpty())
                        self->m_myTextView->setText(replyPrefix(self->m_preText));
                });
}

void QAndAEditCommentViewController::removeFromSuperViewWithAnimation()
{
    QWidget *view = parentWidget();
    if (!view)
        return;
    // Outdates an opening slide still under way, so that its end does not write the prefix into a
    // closing page.
    ++m_opening;
    m_myTextView->resignFirstResponder();
    const QRect target(0, view->height(), view->width(), view->height());
    QPointer<QAndAEditCommentViewController> self(this);
    ui::animate(CloseSeconds, [this, target] { ui::setFrame(this, target); },
                [self](bool) {
                    // Still closing (not opened again meanwhile): out of the view tree, kept for
                    // the next comment.
                    if (self && self->parentWidget() && ui::frame(self).y() > 0) {
                        // Once detached, the page is no longer destroyed along with the view it
                        // covered.
                        self->hide();
                        self->setParent(nullptr);
                    }
                });
}

void QAndAEditCommentViewController::sendBtnPressed()
{
    const QString text = m_myTextView->text();
    // With letters counting half, 280 of them make 140 and pass, while 281 round up to 141 and are
    // refused.
    const qint64 count = HPGrowingTextView::getTextLenthByString(text);
    if (count == 0) {
        showToastCenter(EmptyToast);
        return;
    }
    if (count > MaxCount) {
        showToastCenter(TooLongToast);
        return;
    }
    // Cleared before the delegate runs: if sending fails at once, the delegate stores the text
    // again through keepUnsentText, and clearing afterwards would lose it.
    m_unsentText.clear();
    removeFromSuperViewWithAnimation();
    if (m_qaecDelegate.QAEditComment)
        m_qaecDelegate.QAEditComment(text);
}
