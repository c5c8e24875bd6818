#include "vote/EveryPeopleHeadView.h"

#include "vote/StockPickPalette.h"

#include "platform/Fonts.h"
#include "toolkit/QMXHeadView.h"

#include <QLabel>

EveryPeopleHeadView::EveryPeopleHeadView(const RoraduroComponent &voter, qreal x, qreal y, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("everyPeopleHeadView"));
    setGeometry(qRound(x), qRound(y), kSize, kSize);
    // 12.5 points in: the avatar is centred over the name.
    m_headImage = new QMXHeadView(QRect(12, 0, 35, 35), this);
    m_headImage->move(12, 0);
    m_headImage->showImageViewWithURL(voter.headUrl, true, voter.userId, false, voter.userLevel);
    m_friendName = new QLabel(voter.name, this);
    m_friendName->setTextFormat(Qt::PlainText);
    m_friendName->setGeometry(0, 35, kSize, 25);
    m_friendName->setFont(ui::systemFont(14, true));
    m_friendName->setAlignment(Qt::AlignCenter);
    ui::setTextColor(m_friendName, stockpick::colors::voterName);
    m_friendName->setAttribute(Qt::WA_TranslucentBackground);
}
