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

QString RuzevodovirPlayerView::stateIcon(int state)
{
    // A player's result shows as a question's does in the marks.
    return RuzevodovirOptionMarkView::iconForState(state);
}

void RuzevodovirPlayerView::setPlayersArray(const RuzevodovirUserList &players)
{
    m_playersArray = players;
    qDeleteAll(findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly));
    // The names hang below the avatars; the strip grows to show them rather than cut them off.
    int bottom = height();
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
        auto *name = new QLabel(player.name, this);
        name->setGeometry(avatarFrame.x() - 7, avatarFrame.bottom() + 1 + 2, 58, 21);
        name->setAlignment(Qt::AlignCenter);
        // 14 points where the name fits under its avatar, smaller down to 10 (then cut with "…"), so
        // that neighbours' names do not run into each other.
        double size = 14;
        while (size > 10 && QFontMetrics(ui::systemFont(size)).horizontalAdvance(player.name) > name->width())
            size -= 1;
        name->setFont(ui::systemFont(size));
        name->setText(QFontMetrics(name->font()).elidedText(player.name, Qt::ElideRight, name->width()));
        quiz::setTextColour(name, quiz::colors::text);
        name->show();
        bottom = std::max(bottom, name->geometry().bottom() + 1);
        const QString icon = stateIcon(player.state);
        if (!icon.isEmpty()) {
            auto *state = new QuizImageView(this);
            state->setGeometry(avatarFrame.right() + 1 - 18, avatarFrame.bottom() + 1 - 18, 18, 18);
            state->setImage(icon);
            state->setObjectName(QStringLiteral("playerState%1").arg(i));
            state->show();
        }
    }
    resize(width(), bottom);
}
