/*
 * Builds the composer's toolbar and turns button taps into type numbers for the delegate. Every
 * button's click goes to buttonPressed with its tag, so a tap and a direct call take the same
 * path, and the vote and face flags change there before the delegate hears of it. The three
 * right-hand buttons keep base frames for the phone-width bar, and placeButtons derives their real
 * positions from these on each resize.
 */
#include "share/WBToolView.h"

#include "platform/Bundle.h"
#include "platform/Fonts.h"
#include "platform/Palette.h"
#include "platform/View.h"
#include "share/ShareResources.h"

#include <QLabel>
#include <QPushButton>

WBToolView::WBToolView(QWidget *parent) : QWidget(parent)
{
    initShareResources();
    resize(ui::metrics::screenWidth, Height);
    setAttribute(Qt::WA_StyledBackground);
    setObjectName(QStringLiteral("wbToolView"));
    setStyleSheet(QStringLiteral("#wbToolView{background:#f4f4f4;border-top:1px solid #d8d8d8;}"));
    m_voteBtn = iconButton(VoteTag, QString(), QRect(12, 13, 18, 18));
    m_voteLabel = new QLabel(QStringLiteral("投票"), this);
    m_voteLabel->setGeometry(36, 0, 60, Height);
    m_voteLabel->setFont(ui::systemFont(15));
    ui::setTextColor(m_voteLabel, ui::colors::textSubdued);
    m_atFrame = QRect(196, 7, 30, 30);
    m_faceFrame = QRect(236, 7, 30, 30);
    m_imageFrame = QRect(276, 7, 30, 30);
    m_atBtn = iconButton(AtTag, QStringLiteral("wb_tool_at"), m_atFrame);
    m_faceBtn = iconButton(FaceTag, QStringLiteral("wb_tool_face"), m_faceFrame);
    m_imageBtn = iconButton(ImageTag, QStringLiteral("wb_tool_image"), m_imageFrame);
    setIsVote(false);
}

QPushButton *WBToolView::iconButton(int tag, const QString &picture, const QRect &frame)
{
    auto *button = new QPushButton(this);
    button->setGeometry(frame);
    button->setFlat(true);
    button->setStyleSheet(QStringLiteral("QPushButton{border:none;background:transparent;}"));
    button->setIconSize(frame.size());
    if (!picture.isEmpty())
        button->setIcon(platform::Bundle::image(picture, frame.size()));
    ui::setTag(button, tag);
    connect(button, &QPushButton::clicked, this, [this, tag] { buttonPressed(tag); });
    return button;
}

// Changes the flag and the icon only. The delegate is told by buttonPressed alone, so a vote state
// can be set from code without a callback.
void WBToolView::setIsVote(bool vote)
{
    m_isVote = vote;
    m_voteBtn->setIcon(platform::Bundle::image(vote ? QStringLiteral("sina_dot_check_icon.png")
                                                    : QStringLiteral("blue_uncheck.png"),
                                               m_voteBtn->size()));
}

void WBToolView::buttonPressed(int tag)
{
    int type = -1;
    switch (tag) {
    case VoteTag:
        // Off before: now on (1); on before: now off (0).
        type = m_isVote ? 0 : 1;
        // Flipped before the delegate call, so isVote already agrees with the type sent: from off,
        // the type is 1 and isVote is true.
        setIsVote(!m_isVote);
        break;
    case AtTag: type = 2; break;
    case FaceTag:
        m_isFace = !m_isFace;
        type = 3;
        break;
    case ImageTag: type = 4; break;
    default: return;
    }
    if (m_delegate)
        m_delegate->WBTVBtnPressedByType(type);
}

void WBToolView::hideImageSelectBtn()
{
    // A second call would copy the frames again and put mention and faces both on the picture's
    // place.
    if (m_imageBtn->isHidden())
        return;
    m_imageBtn->hide();
    m_atFrame = m_faceFrame;
    m_faceFrame = m_imageFrame;
    placeButtons();
}

void WBToolView::placeButtons()
{
    // A bar 160 wider than the screen metric moves mention from x 196 to 356; a narrower one keeps
    // the base frames.
    const int shift = qMax(0, width() - ui::metrics::screenWidth);
    m_atBtn->setGeometry(m_atFrame.translated(shift, 0));
    m_faceBtn->setGeometry(m_faceFrame.translated(shift, 0));
    m_imageBtn->setGeometry(m_imageFrame.translated(shift, 0));
}

void WBToolView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeButtons();
}

void WBToolView::hideVoteBtn(bool hide)
{
    m_voteBtn->setHidden(hide);
    m_voteLabel->setHidden(hide);
}
