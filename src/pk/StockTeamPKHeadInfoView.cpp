/*
 * Builds the player card with its sliding carrier and runs their opening, loading and closing. The
 * constructor prepares the dark ground and the carrier without a parent; showTopView adopts both,
 * and gaining a parent is what starts the carrier's slide. setInfo fills in what is already known
 * and asks for the rest, with m_bReqFinished keeping requests apart. removeView starts two
 * animations, the ground's fade and the carrier's slide, and at their ends the card and the
 * carrier each free themselves.
 */
#include "pk/StockTeamPKHeadInfoView.h"

#include "pk/PkPalette.h"
#include "pk/StockTeamPKBaseVC.h"
#include "pk/StockTeamPKJsonParser.h"

#include "net/ComponentsNetWorkManage.h"
#include "net/QMXHttpError.h"
#include "platform/Animation.h"
#include "platform/Fonts.h"
#include "platform/Gestures.h"
#include "platform/View.h"
#include "toolkit/QMXHeadView.h"
#include "toolkit/QMXRefreshTableHeaderView.h"

#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

namespace {

// The card's panel: rounded, dark, with a thin light edge.
class CardPanel : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(pk::colors::teamPanelLine);
        p.setBrush(pk::colors::teamPanel);
        // The half-pixel inset centres the one-pixel outline on whole pixels; on the bare
        // rectangle half of the line would fall outside the widget and be cut off.
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    }
};

QLabel *cardLabel(QWidget *parent, int tag, const QRect &frame, int size, const QColor &colour, bool bold = false)
{
    auto *l = new QLabel(parent);
    // Names come from outside, and plain text keeps one with markup characters from being read as
    // rich text.
    l->setTextFormat(Qt::PlainText);
    l->setGeometry(frame);
    l->setFont(ui::systemFont(size, bold));
    ui::setTextColor(l, colour);
    ui::setTag(l, tag);
    return l;
}

} // namespace

// ---- the carrier ----

TopInfoView::TopInfoView(QWidget *view, QWidget *parent) : QWidget(parent), m_content(view)
{
    setGeometry(0, 0, view->width(), view->height());
    // The carrier becomes the content's owner. Changing a widget's parent hides it, so it has to
    // be shown again.
    view->setParent(this);
    view->move(0, 0);
    view->show();
}

// The parent check leaves out the same event when the carrier is detached, where there is no view
// to slide into.
bool TopInfoView::event(QEvent *event)
{
    // Added to a view: slide in from above its resting place.
    if (event->type() == QEvent::ParentChange && parentWidget())
        slideIn();
    return QWidget::event(event);
}

void TopInfoView::slideIn()
{
    ui::setAlpha(this, 1);
    // Only y comes from m_restY; x and size are the current ones. In a card 568 high the carrier,
    // 190 high, rests at 283 - 190 = 93 and so starts from -97.
    const QRect rest(x(), m_restY, width(), height());
    ui::setFrame(this, rest.translated(0, -height()));
    ui::animate(SlideSeconds, [this, rest] { ui::setFrame(this, rest); });
}

void TopInfoView::removeView()
{
    const QRect away = ui::frame(this).translated(0, -height());
    // The card owns the carrier and may be destroyed before the slide ends; the QPointer then
    // keeps the completion from touching a freed object.
    QPointer<TopInfoView> self(this);
    ui::animate(
        SlideSeconds,
        [this, away] {
            ui::setFrame(this, away);
            ui::setAlpha(this, 0.3);
        },
        [self](bool) {
            if (self)
                self->deleteLater();
        });
}

// ---- the card ----

StockTeamPKHeadInfoView::StockTeamPKHeadInfoView(const QRect &frame, QWidget *parent) : QMXBaseView(frame, parent)
{
    setObjectName(QStringLiteral("StockTeamPKHeadInfoView"));
    m_baseView = new CardPanel;
    // Sized before the carrier is built, because TopInfoView copies the content's width and height
    // once, in its constructor.
    m_baseView->resize(ContentWidth, ContentHeight);
    m_avatar = new QMXHeadView(QRect(18, 20, 64, 64), m_baseView);
    ui::setTag(m_avatar, AvatarTag);
    m_name = cardLabel(m_baseView, NameTag, QRect(96, 24, 150, 24), 17, pk::colors::teamZero, true);
    m_level = cardLabel(m_baseView, LevelTag, QRect(96, 52, 80, 20), 13, pk::colors::teamAccent, true);
    m_win = cardLabel(m_baseView, WinTag, QRect(18, 100, 80, 22), 15, pk::colors::teamRise);
    m_lost = cardLabel(m_baseView, LostTag, QRect(100, 100, 80, 22), 15, pk::colors::teamFall);
    m_points = cardLabel(m_baseView, PointsTag, QRect(180, 100, 96, 22), 15, pk::colors::teamLevel3);
    auto *rateTitle = cardLabel(m_baseView, 0, QRect(18, 136, 110, 24), 15, pk::colors::teamMeta);
    rateTitle->setText(QStringLiteral("平均收益率"));
    m_rate = cardLabel(m_baseView, RateTag, QRect(120, 132, 140, 30), 22, pk::colors::teamZero, true);
    m_spinner = new QMXActivityIndicator(m_baseView);
    m_spinner->setGeometry(ContentWidth / 2 - 12, ContentHeight - 30, 24, 24);
    ui::setTag(m_spinner, SpinnerTag);
    m_close = new QPushButton(QStringLiteral("×"), m_baseView);
    m_close->setGeometry(ContentWidth - 40, 4, 36, 36);
    m_close->setFlat(true);
    m_close->setFont(ui::systemFont(24));
    m_close->setStyleSheet(QStringLiteral("QPushButton { color: rgb(150,170,186); border: none; background: transparent; }"));
    ui::setTag(m_close, CloseTag);
    connect(m_close, &QPushButton::clicked, this, [this] { removeView(); });

    m_topView = new TopInfoView(m_baseView);
    m_topView->setObjectName(QStringLiteral("topView"));
    m_topView->hide();
    const QPoint centre = rect().center();
    // Of this position only x lasts, for example 159 - 140 = 19 in a card 320 wide; slideIn
    // replaces y.
    m_topView->move(centre.x() - m_topView->width() / 2, centre.y() - m_topView->height() / 2);
    // Puts the carrier's lower edge at the middle of the card, so it rests in the upper half.
    m_topView->setRestY(centre.y() - m_topView->height());
    m_topView->setParent(nullptr);

    m_mask = new QWidget;
    m_mask->setObjectName(QStringLiteral("mask"));
    // Without this the black palette colour would not be painted on a plain child widget.
    m_mask->setAutoFillBackground(true);
    QPalette pal = m_mask->palette();
    pal.setColor(QPalette::Window, Qt::black);
    m_mask->setPalette(pal);
    m_mask->setGeometry(0, 0, width(), height() + 64);
    auto *tap = new ui::TapGestureRecognizer(m_mask);
    tap->setTarget([this](ui::GestureRecognizer &) { handleTapGesture(); });
    tap->addTo(m_mask);
}

StockTeamPKHeadInfoView::~StockTeamPKHeadInfoView()
{
    // Not yet shown: the parts have no parent.
    if (m_mask && !m_mask->parent())
        delete m_mask;
    // The carrier may already have freed itself after sliding up, and the QPointer is then null.
    // Once shown, both parts are children and go with the card.
    if (m_topView && !m_topView->parent())
        delete m_topView;
}

void StockTeamPKHeadInfoView::showTopView()
{
    // The ground is added first and the carrier raised after it, so the content stays undimmed and
    // its close key can be reached.
    m_mask->setParent(this);
    m_mask->show();
    // Starts from fully transparent, so the fade to MaskAlpha has something to run from.
    ui::setAlpha(m_mask, 0);
    ui::animate(0.4, [this] { ui::setAlpha(m_mask, MaskAlpha); });
    if (m_topView) {
        // This sends the ParentChange event that starts slideIn, so the rest position must be set
        // by now.
        m_topView->setParent(this);
        m_topView->show();
        m_topView->raise();
    }
}

void StockTeamPKHeadInfoView::setInfo(const QString &userId, const QString &name, const QString &headUrl)
{
    m_avatar->showImageViewWithURL(headUrl, false, userId, true, 0);
    StockTeamPKBaseVC::setLabelName(m_name, name, 0);
    // Lifts the guard, so the request for this player is sent even if an earlier one is still
    // marked as running.
    m_bReqFinished = true;
    requestUserInfo(userId);
}

void StockTeamPKHeadInfoView::requestUserInfo(const QString &userId)
{
    if (!m_bReqFinished)
        return;
    // Flag and spinner are set before sending, because a request that cannot be sent goes straight
    // to requestUserInfoFailed, which resets both.
    m_bReqFinished = false;
    m_spinner->startAnimating();
    const QPointer<QMXHttpRequest> sent = ComponentsNetWorkManage::shareSingleNetWork()->reqVsGameUserInfo(
        this, userId, [this](const QVariant &reply) { requestUserInfoFinished(reply); },
        [this](const QMXHttpError &) { requestUserInfoFailed(); });
    if (!sent)
        requestUserInfoFailed();
}

void StockTeamPKHeadInfoView::requestUserInfoFinished(const QVariant &reply)
{
    // Reset before the reply is read, so an unusable one also ends the request and a new one can
    // be made.
    m_bReqFinished = true;
    m_spinner->stopAnimating();
    StockTeamPKJsonParser parser;
    const std::optional<VsGameUser> user = parser.parserVsGameUser(reply.toMap().value(QStringLiteral("user")));
    // Without a user in the reply, the labels keep what setInfo gave them.
    if (!user)
        return;
    // Two levels are in use: userLevel goes to the picture, while cl colours the name and gives
    // the level text.
    m_avatar->showImageViewWithURL(user->headurl, false, user->userId, true, user->userLevel);
    StockTeamPKBaseVC::setLabelName(m_name, user->name, user->cl);
    m_win->setText(QStringLiteral("胜:%1").arg(user->win));
    m_lost->setText(QStringLiteral("负:%1").arg(user->lost));
    StockTeamPKBaseVC::setLabelValue(m_rate, user->rate);
    m_points->setText(QStringLiteral("积分:%1").arg(user->myPoint));
    m_level->setText(StockTeamPKBaseVC::levelText(user->cl));
}

void StockTeamPKHeadInfoView::requestUserInfoFailed()
{
    m_bReqFinished = true;
    m_spinner->stopAnimating();
}

void StockTeamPKHeadInfoView::handleTapGesture()
{
    removeView();
}

void StockTeamPKHeadInfoView::removeView()
{
    // A second tap during the fade would otherwise start both animations again.
    if (m_closing)
        return;
    m_closing = true;
    QPointer<StockTeamPKHeadInfoView> self(this);
    // At 0.45 s the fade outlasts the carrier's 0.4 s slide, so the card, its parent, is not freed
    // while the carrier is still moving.
    ui::animate(0.45, [this] { ui::setAlpha(m_mask, 0); },
                [self](bool) {
                    if (self)
                        self->deleteLater();
                });
    if (m_topView)
        m_topView->removeView();
}
