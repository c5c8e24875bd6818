/*
 * A sheet that slides up over a given view, takes a short text about one rumour and posts it as a
 * reply. showViewInSuperView stores the rumour id and must come before sending, as the request
 * uses that id. Success and failure both end in a toast and a delayed closeView, while a text over
 * the limit keeps the sheet open. m_shown tells whether the sheet is meant to be up, which the
 * animation callbacks check because they run later; m_sending blocks a second post while one is
 * out.
 */
#include "news/GrapevineReason.h"

#include "news/NewsPalette.h"

#include "core/Session.h"
#include "net/ComponentsNetWorkManage.h"
#include "platform/Animation.h"
#include "platform/Fonts.h"
#include "platform/Palette.h"
#include "platform/Window.h"
#include "text/HPGrowingTextView.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

namespace {

// Takes no focus, so pressing a bar button does not pull the keyboard focus out of the text view.
QPushButton *barButton(const QString &title, QWidget *parent)
{
    auto *b = new QPushButton(title, parent);
    b->setFont(ui::systemFont(16));
    b->setFocusPolicy(Qt::NoFocus);
    b->setFlat(true);
    b->setStyleSheet(QStringLiteral("QPushButton{color:%1;background:transparent;border:none;}")
                         .arg(ui::colors::css(ui::colors::textOnDark)));
    return b;
}

} // namespace

// Builds the sheet at full screen size and leaves it hidden until showViewInSuperView.
GrapevineReason::GrapevineReason(QWidget *parent) : QMXBaseView(parent)
{
    setObjectName(QStringLiteral("GrapevineReason"));
    resize(ui::metrics::screenWidth, ui::Window::mainScreenBounds().height());
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, news::colors::rumourPage);
    setPalette(pal);

    auto *bar = new QWidget(this);
    bar->setAutoFillBackground(true);
    QPalette barPal = bar->palette();
    barPal.setColor(QPalette::Window, news::colors::rumourTabBar);
    bar->setPalette(barPal);
    bar->setGeometry(0, 0, ui::metrics::screenWidth, ui::metrics::titleBarHeight);
    auto *caption = new QLabel(QStringLiteral("说说你的理由"), bar);
    caption->setFont(ui::systemFont(18, true));
    caption->setAlignment(Qt::AlignCenter);
    ui::setTextColor(caption, ui::colors::textOnDark);
    // The 70 points kept free on both sides clear the buttons, which are 60 wide and set 6 from
    // the edge. On a width of 320 the caption spans 70 to 250, and the right button 254 to 314.
    caption->setGeometry(70, ui::metrics::statusBarHeight, ui::metrics::screenWidth - 140, ui::metrics::navigationBarHeight);
    m_cancel = barButton(QStringLiteral("取消"), bar);
    m_cancel->setGeometry(6, ui::metrics::statusBarHeight, 60, ui::metrics::navigationBarHeight);
    m_issue = barButton(QStringLiteral("发表"), bar);
    m_issue->setGeometry(ui::metrics::screenWidth - 66, ui::metrics::statusBarHeight, 60, ui::metrics::navigationBarHeight);
    connect(m_cancel, &QPushButton::clicked, this, [this] { closeView(); });
    connect(m_issue, &QPushButton::clicked, this, [this] { issueButtonPressed(); });

    m_reasonTextView = new HPGrowingTextView(QRect(10, ui::metrics::titleBarHeight + 10, ui::metrics::screenWidth - 20, 150), this);
    m_reasonTextView->setObjectName(QStringLiteral("reasonTextView"));
    m_reasonTextView->setPlaceHolder(PlaceHolder);
    m_reasonTextView->setFont(ui::systemFont(16));
    // Equal minimum and maximum line counts keep the growing text view at a fixed height, so the
    // count label placed below it is not overrun.
    m_reasonTextView->setMinNumberOfLines(6);
    m_reasonTextView->setMaxNumberOfLines(6);
    m_reasonTextView->setBackgroundColor(news::colors::rumourCard);
    m_reasonTextView->setBorderColor(news::colors::rumourCardEdge, 1);
    m_reasonTextView->setCornerRadius(4);
    m_countLabel = new QLabel(this);
    m_countLabel->setFont(ui::systemFont(13));
    m_countLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    ui::setTextColor(m_countLabel, news::colors::rumourCount);
    m_countLabel->setGeometry(ui::metrics::screenWidth - 110, ui::metrics::titleBarHeight + 166, 100, 18);
    m_reasonTextView->setTextCountLabel(m_countLabel);
    hide();
}

GrapevineReason::~GrapevineReason() = default;

// Can be called again for another rumour: the sheet moves to the new parent and takes the new id.
// A null parent changes nothing.
void GrapevineReason::showViewInSuperView(QWidget *superView, const QString &gvId)
{
    if (!superView)
        return;
    m_gvId = gvId;
    setParent(superView);
    const QRect full(0, 0, superView->width(), superView->height());
    // Starts one full height below its place: in a parent 480 high the top moves from 480 to 0.
    ui::setFrame(this, full.translated(0, full.height()));
    // Needed on every showing, since Qt hides a widget when its parent is changed.
    show();
    raise();
    m_shown = true;
    QPointer<GrapevineReason> self(this);
    // The keyboard focus waits for the end of the slide, and is skipped if the sheet was closed or
    // destroyed by then.
    ui::animate(kSlideSeconds, [this, full] { ui::setFrame(this, full); }, [self](bool) {
        if (self && self->m_shown)
            self->m_reasonTextView->becomeFirstResponder();
    });
}

void GrapevineReason::issueButtonPressed()
{
    if (m_sending)
        return;
    const QString text = m_reasonTextView->text().trimmed();
    // The trimmed text goes back into the view, so what is counted and sent is also what the user
    // sees.
    m_reasonTextView->setText(text);
    // The limit is checked with the text view's own measure, which need not equal the QString
    // length.
    const qint64 count = HPGrowingTextView::getTextLenthByString(text);
    const auto toast = [this](const QString &t) {
        if (m_delegate.GrapevineReasonShowToast)
            m_delegate.GrapevineReasonShowToast(t);
    };
    if (count > kLimit) {
        toast(TooLongToast);
        return;
    }
    // A blank text sends no request; the sheet shows the same toast as after a post and closes.
    if (count == 0) {
        toast(SentToast);
        closeLater();
        return;
    }
    if (m_delegate.GrapevineReasonShowHud)
        m_delegate.GrapevineReasonShowHud();
    // Set before the request goes out and cleared by both sendFinished and sendFailed, so a new
    // post is possible after either.
    m_sending = true;
    const QPointer<QMXHttpRequest> sent = ComponentsNetWorkManage::shareSingleNetWork()->reqGrapevineReplyComment(
        this, Session::current().userId(), m_gvId, text, QStringLiteral("0"), [this](const QVariant &) { sendFinished(); },
        [this](const QMXHttpError &) { sendFailed(); });
    // No request object means no callback to wait for, so the failure is handled here.
    if (!sent)
        sendFailed();
}

void GrapevineReason::sendFinished()
{
    m_sending = false;
    // Emptied so that the next showing starts without the posted text.
    m_reasonTextView->setText(QString());
    if (m_delegate.GrapevineReasonHideHud)
        m_delegate.GrapevineReasonHideHud();
    if (m_delegate.GrapevineReasonShowToast)
        m_delegate.GrapevineReasonShowToast(SentToast);
    closeLater();
}

// Closes the sheet as success does, but leaves the text in the view.
void GrapevineReason::sendFailed()
{
    m_sending = false;
    if (m_delegate.GrapevineReasonHideHud)
        m_delegate.GrapevineReasonHideHud();
    if (m_delegate.GrapevineReasonShowToast)
        m_delegate.GrapevineReasonShowToast(FailedToast);
    closeLater();
}

void GrapevineReason::closeLater()
{
    // The delay leaves the toast some time before the sheet slides away. With this as context, Qt
    // drops the timer if the sheet is destroyed first.
    QTimer::singleShot(kCloseDelayMs, this, [this] { closeView(); });
}

void GrapevineReason::closeView()
{
    // Makes a second close harmless, for example when cancel was pressed before the delayed close
    // fires.
    if (!m_shown)
        return;
    m_shown = false;
    m_reasonTextView->resignFirstResponder();
    QWidget *parent = parentWidget();
    // Moves down by the parent's height to leave it entirely; without a parent its own height is
    // used.
    const int drop = parent ? parent->height() : height();
    const QRect down = ui::frame(this).translated(0, drop);
    QPointer<GrapevineReason> self(this);
    ui::animate(kSlideSeconds, [this, down] { ui::setFrame(this, down); }, [self](bool) {
        // Hides at the end of the slide, unless the sheet was shown again in the meantime.
        if (self && !self->m_shown)
            self->hide();
    });
}
