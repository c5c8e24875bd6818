/*
 * Lays out the shared widgets of an article page and handles its text, subscribe key, copy menu
 * and dragging. A derived view calls setBody, places things by the height it returns, then reports
 * the total through setContentHeight. The view is its own scroll delegate, so dragging switches
 * the body label's mouse input off and on again.
 */
#include "paper/ArticleBodyView.h"

#include "paper/PaperPalette.h"
#include "platform/EditMenu.h"
#include "platform/Fonts.h"
#include "platform/Gestures.h"
#include "platform/View.h"
#include "text/QMXCommentString.h"
#include "text/RCLabel.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHash>
#include <QLabel>
#include <QPushButton>

ArticleBodyView::ArticleBodyView(const QRect &frame, QWidget *parent) : QMXScrollView(frame, parent)
{
    setShowsHorizontalScrollIndicator(false);
    setAlwaysBounceVertical(true);
    setDelegate(this);
    m_baseView = new QWidget(contentView());
    m_baseView->setObjectName(QStringLiteral("baseView"));
    m_baseView->setGeometry(0, 0, frame.width(), frame.height());
    m_articleTitle = new QLabel(m_baseView);
    // Plain text keeps characters such as angle brackets in a title visible instead of letting the
    // label read them as markup.
    m_articleTitle->setTextFormat(Qt::PlainText);
    m_articleTitle->setWordWrap(true);
    m_articleTitle->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_articleTitle->setFont(ui::systemFont(19, true));
    ui::setTextColor(m_articleTitle, paper::colors::bodyTitle);
    ui::setTag(m_articleTitle, 100);
    m_subscribeBtn = new QPushButton(QStringLiteral("订阅"), m_baseView);
    m_subscribeBtn->setObjectName(QStringLiteral("subscribeBtn"));
    m_subscribeBtn->setFont(ui::systemFont(14));
    m_subscribeBtn->setStyleSheet(QStringLiteral("QPushButton{color:%1;background:%2;border-radius:4px;}"
                                                 "QPushButton:pressed{background:%3;}"
                                                 "QPushButton:disabled{background:%4;}")
                                      .arg(ui::colors::css(ui::colors::white), ui::colors::css(ui::colors::actionBlue),
                                           ui::colors::css(ui::colors::actionBluePressed),
                                           ui::colors::css(ui::colors::textSecondary)));
    ui::setTag(m_subscribeBtn, 104);
    // The delegate is looked up at the click, not here, because setADelegate can only be called
    // after construction.
    connect(m_subscribeBtn, &QPushButton::clicked, this, [this] {
        if (m_delegate)
            m_delegate->paperSubscribeClicked(m_subscribeBtn);
    });
    m_articleContent = new RCLabel(m_baseView);
    m_articleContent->setObjectName(QStringLiteral("articleContent"));
    m_articleContent->setTextColor(paper::colors::bodyText);
    m_articleContent->setLabelFont(ui::systemFont(18));
    m_articleContent->setBackgroundColor(ui::colors::clear);
    ui::setTag(m_articleContent, 107);
    auto *press = new ui::LongPressGestureRecognizer(m_articleContent);
    press->addTo(m_articleContent);
    // Only the Began state opens the menu, so one press asks for it once. The point is the body's
    // centre in base view coordinates, the system showCopyMenu expects.
    press->setTarget([this](ui::GestureRecognizer &g) {
        if (g.state() == ui::GestureRecognizer::State::Began)
            showCopyMenu(m_articleContent->geometry().center());
    });
}

QWidget *ArticleBodyView::tagged(int tag) const
{
    return ui::viewWithTag(m_baseView, tag);
}

// Inserting into a hash replaces an earlier entry, so two stocks with the same jc leave one link,
// holding the second one's json.
QString ArticleBodyView::bodyMarkup(const QString &content, const QList<ArticleStock> &stocks)
{
    QHash<QString, QString> links;
    for (const ArticleStock &s : stocks) {
        // A name the body does not hold would have nowhere to link.
        if (s.jc.isEmpty() || !content.contains(s.jc))
            continue;
        links.insert(s.jc, s.json);
    }
    return QMXCommentString::spliceAllStringForHtmlWithString(content, links);
}

qreal ArticleBodyView::setBody(const QString &content, const QList<ArticleStock> &stocks, bool links)
{
    // The text is kept before any markup is added, which is what copyContent later relies on.
    m_text = content;
    const QString markup = bodyMarkup(content, links ? stocks : QList<ArticleStock>());
    m_articleContent->setComponentsAndPlainText(RCLabel::extractTextStyle(markup));
    // The height is measured at the body's width.
    m_articleContent->setFrame(QRect(BodyLeft, m_articleContent->y(), BodyWidth, m_articleContent->height()));
    return m_articleContent->optimumSize().height();
}

// An empty viewer id is left out of the comparison; otherwise it would match an article whose
// userId is empty too and hide the key.
void ArticleBodyView::showSubscribe(const ArticleInfo &article, bool isSubscribe)
{
    // A reader is never offered his own paper.
    const bool hidden = isSubscribe || (!m_viewerId.isEmpty() && article.userId == m_viewerId);
    m_subscribeBtn->setHidden(hidden);
}

void ArticleBodyView::hideSubscribe()
{
    m_subscribeBtn->hide();
}

void ArticleBodyView::setContentHeight(qreal height)
{
    m_contentHeight = height;
    setContentSize(QSizeF(width(), height));
    m_baseView->setGeometry(0, 0, width(), int(std::ceil(height)));
}

void ArticleBodyView::showCopyMenu(QPoint at)
{
    // A second request while a menu is open is dropped, so the open one stays where it is.
    if (ui::EditMenu::current())
        return;
    ui::EditMenu::showAt(m_articleContent, m_articleContent->mapFrom(m_baseView, at),
                         {{CopyTitle, [this] { copyContent(); }}});
}

void ArticleBodyView::copyContent()
{
    QGuiApplication::clipboard()->setText(m_text);
}

// While the finger drags, the label lets mouse events through, so a drag that starts on a stock
// link does not end as a tap on it.
void ArticleBodyView::scrollViewWillBeginDragging(ui::ScrollView *)
{
    ui::EditMenu::hide();
    m_articleContent->setAttribute(Qt::WA_TransparentForMouseEvents, true);
}

void ArticleBodyView::scrollViewDidEndDragging(ui::ScrollView *, bool willDecelerate)
{
    // When the view will glide on, the label stays deaf to the mouse until
    // scrollViewDidEndDecelerating; without a glide this is the place that turns it on again.
    if (!willDecelerate)
        m_articleContent->setAttribute(Qt::WA_TransparentForMouseEvents, false);
}

void ArticleBodyView::scrollViewDidEndDecelerating(ui::ScrollView *)
{
    m_articleContent->setAttribute(Qt::WA_TransparentForMouseEvents, false);
}
