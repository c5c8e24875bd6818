#include "quiz/RuzevodovirPlayerView.h"

#include "quiz/QuizImageView.h"
#include "quiz/QuizPalette.h"
#include "quiz/RuzevodovirOptionMarkView.h"

#include "platform/Fonts.h"
#include "toolkit/QMXHeadView.h"

#include <QFontMetrics>
#include <QLabel>
#include <QPainter>

#include <algorithm>

namespace {

// The 2-point rim over an avatar's edge, painted (a style sheet on every avatar costs much more).
class AvatarRim : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setPen(QPen(quiz::colors::playerRim, 2));
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(rect()).adjusted(1, 1, -1, -1));
    }
};

} // namespace

RuzevodovirPlayerView::RuzevodovirPlayerView(const QRect &frame, QWidget *parent) : QMXBaseView(frame, parent)
{
}

RuzevodovirPlayerView::~RuzevodovirPlayerView()
{
    // Later, not now: whoever frees the strip may be freeing its siblings from a list that holds
    // the band too.
    if (m_band) {
        m_band->hide();
        m_band->deleteLater();
    }
}

QWidget *RuzevodovirPlayerView::nameHost()
{
    QWidget *parent = parentWidget();
    if (m_band && m_band->parentWidget() != parent) {
        m_band->hide();
        m_band->deleteLater();
        m_band.clear();
    }
    if (!parent)
        return this;
    if (!m_band) {
        m_band = new QWidget(parent);
        m_band->setObjectName(QStringLiteral("playerNames"));
        m_band->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_band->setAttribute(Qt::WA_NoSystemBackground);
    }
    return m_band;
}

void RuzevodovirPlayerView::placeBand()
{
    if (!m_band)
        return;
    m_band->setGeometry(x(), y(), width(), std::max(height(), m_namesBottom));
    m_band->setVisible(isVisibleTo(parentWidget()) && !m_names.isEmpty());
    m_band->raise();
}

void RuzevodovirPlayerView::moveEvent(QMoveEvent *event)
{
    QMXBaseView::moveEvent(event);
    placeBand();
}

void RuzevodovirPlayerView::resizeEvent(QResizeEvent *event)
{
    QMXBaseView::resizeEvent(event);
    placeBand();
}

void RuzevodovirPlayerView::showEvent(QShowEvent *event)
{
    QMXBaseView::showEvent(event);
    placeBand();
}

void RuzevodovirPlayerView::hideEvent(QHideEvent *event)
{
    QMXBaseView::hideEvent(event);
    if (m_band && !isVisibleTo(parentWidget()))
        m_band->hide();
}

bool RuzevodovirPlayerView::event(QEvent *event)
{
    const bool handled = QMXBaseView::event(event);
    if (event->type() == QEvent::ParentChange && !m_names.isEmpty())
        setPlayersArray(m_playersArray); // the names move to the new parent's band
    return handled;
}

QString RuzevodovirPlayerView::stateIcon(int state)
{
    // A player's result shows as a question's does in the marks.
    return RuzevodovirOptionMarkView::iconForState(state);
}

void RuzevodovirPlayerView::setPlayersArray(const RuzevodovirUserList &players)
{
    m_playersArray = players;
    qDeleteAll(m_names);
    m_names.clear();
    qDeleteAll(findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly));
    QWidget *names = nameHost();
    m_namesBottom = 0;
    for (qsizetype i = 0; i < players.size(); ++i) {
        const RuzevodovirUser &player = players.at(i);
        const QRect avatarFrame(8 + int(i % 5) * 55, 20 + int(i / 5) * 65, 45, 45);
        auto *avatar = new QMXHeadView(avatarFrame, this);
        avatar->showImageViewWithURL(player.headurl, m_canGoFriendPage, player.userId, false, player.userLevel);
        avatar->show();
        auto *rim = new AvatarRim(this);
        rim->setGeometry(avatarFrame);
        rim->setAttribute(Qt::WA_TransparentForMouseEvents);
        rim->show();
        auto *name = new QLabel(player.name, names);
        name->setGeometry(avatarFrame.x() - 7, avatarFrame.bottom() + 1 + 2, 58, 21);
        name->setAlignment(Qt::AlignCenter);
        // 14 points where the name fits under its avatar, smaller down to 10 (then cut with "…"). The
        // labels are wider than the avatars' pitch and overlap their neighbours: a name keeps within
        // the pitch less a gap, so that two neighbours' names never read as one.
        const int fit = std::min(name->width(), NameFitWidth);
        double size = 14;
        while (size > 10 && QFontMetrics(ui::systemFont(size)).horizontalAdvance(player.name) > fit)
            size -= 1;
        name->setFont(ui::systemFont(size));
        name->setText(QFontMetrics(name->font()).elidedText(player.name, Qt::ElideRight, fit));
        ui::setTextColor(name, quiz::colors::text);
        name->show();
        m_names << name;
        m_namesBottom = std::max(m_namesBottom, name->geometry().bottom() + 1);
        const QString icon = stateIcon(player.state);
        if (!icon.isEmpty()) {
            auto *state = new QuizImageView(this);
            state->setGeometry(avatarFrame.right() + 1 - 18, avatarFrame.bottom() + 1 - 18, 18, 18);
            state->setImage(icon);
            state->setObjectName(QStringLiteral("playerState%1").arg(i));
            state->show();
        }
    }
    placeBand();
}
