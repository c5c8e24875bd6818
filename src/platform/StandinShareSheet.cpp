/*
 * Builds a fixed-width card out of labels and buttons, lays it out by hand and reports a single
 * yes-or-no choice. The constructor creates the widgets, layoutOverlay() derives the card's height
 * from the wrapped texts, and a click goes through choose(), which stores the answer and starts
 * the dismissal. The callback runs from overlayDismissed(), so a dismissal that no button started
 * reports false, the initial value of m_sent.
 */
#include "platform/StandinShareSheet.h"

#include "platform/Palette.h"

#include <QLabel>
#include <QPushButton>

namespace platform {

namespace {

constexpr int kPadding = 14;
constexpr int kThumb = 60;
constexpr int kButtonHeight = 40;

} // namespace

// StandinSmsSheet builds its labels here too, so a change of font or wrapping alters both cards.
QLabel *StandinShareSheet::sheetLabel(QWidget *parent, const QString &text, int pixelSize, const QColor &colour, bool bold)
{
    auto *l = new QLabel(parent);
    l->setTextFormat(Qt::PlainText); // message texts come from outside
    l->setText(text);
    l->setWordWrap(true);
    QFont f = l->font();
    f.setPixelSize(pixelSize);
    f.setBold(bold);
    l->setFont(f);
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, colour);
    l->setPalette(p);
    return l;
}

StandinShareSheet::StandinShareSheet(const QString &title, const QString &description, const QImage &thumbnail,
                                     const QString &url, int scene, std::function<void(bool)> done)
    : m_done(std::move(done))
{
    setObjectName(QStringLiteral("standinShareSheet"));
    // Siblings stack in the order they are created. The labels and buttons are children of the
    // sheet, not of this card, so the card must come first or it would cover them.
    m_cardView = new QWidget(this);
    m_cardView->setObjectName(QStringLiteral("standinShareCard"));
    m_cardView->setAttribute(Qt::WA_StyledBackground);
    m_cardView->setStyleSheet(QStringLiteral("#standinShareCard{background:white;border-radius:8px;}"));
    // Scene 1 picks the first suffix; every other value gets the second.
    m_heading = sheetLabel(this, Title + (scene == 1 ? QStringLiteral(" · 朋友圈") : QStringLiteral(" · 好友")), 16,
                      ui::colors::black, true);
    m_heading->setAlignment(Qt::AlignCenter);
    m_picture = new QLabel(this);
    m_picture->setAlignment(Qt::AlignCenter);
    m_picture->setStyleSheet(QStringLiteral("QLabel{border:1px solid #e6e6e6;}"));
    // A null image leaves the framed square empty. Otherwise the proportions are kept: 120 x 60
    // becomes 60 x 30.
    if (!thumbnail.isNull())
        m_picture->setPixmap(QPixmap::fromImage(
            thumbnail.scaled(kThumb, kThumb, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    m_title = sheetLabel(this, title, 15, ui::colors::black, true);
    m_description = sheetLabel(this, description, 13, ui::colors::textSecondary);
    m_link = sheetLabel(this, url, 11, ui::colors::textHint);
    // The link stays on one line, shortened in the middle to 280 - 28 = 252 pixels so that both
    // its ends remain readable.
    m_link->setWordWrap(false);
    m_link->setText(m_link->fontMetrics().elidedText(url, Qt::ElideMiddle, CardWidth - 2 * kPadding));
    m_cancel = new QPushButton(CancelTitle, this);
    m_send = new QPushButton(SendTitle, this);
    m_send->setStyleSheet(QStringLiteral("QPushButton{background:%1;color:white;border:none;border-radius:4px;"
                                         "font-size:15px;}")
                              .arg(ui::colors::css(ui::colors::weChatGreen)));
    m_cancel->setStyleSheet(QStringLiteral("QPushButton{background:#eeeeee;color:black;border:none;border-radius:4px;"
                                           "font-size:15px;}"));
    connect(m_send, &QPushButton::clicked, this, [this] { choose(true); });
    connect(m_cancel, &QPushButton::clicked, this, [this] { choose(false); });
}

void StandinShareSheet::choose(bool sent)
{
    // Must be set before dismiss(), because overlayDismissed() reads it.
    m_sent = sent;
    dismiss(true);
}

void StandinShareSheet::overlayDismissed()
{
    // The member is emptied before the call, so a second dismissal cannot answer twice.
    if (auto done = std::exchange(m_done, nullptr))
        done(m_sent);
}

void StandinShareSheet::layoutOverlay()
{
    const int inner = CardWidth - 2 * kPadding;
    const int textWidth = inner - kThumb - 10;
    m_title->setFixedWidth(textWidth);
    m_description->setFixedWidth(textWidth);
    const int titleHeight = m_title->heightForWidth(textWidth);
    // A description taller than 70 pixels is cut off instead of stretching the card.
    const int descHeight = qMin(m_description->heightForWidth(textWidth), 70);
    const int bodyHeight = qMax(kThumb, titleHeight + 4 + descHeight);
    // The sum must match the steps of y below. With a title of 20 and a description of 30, the
    // body is max(60, 54) = 60 and the card 198 high.
    const int height = kPadding + 24 + 10 + bodyHeight + 8 + 16 + 12 + kButtonHeight + kPadding;
    m_card = QRect((width() - CardWidth) / 2, (this->height() - height) / 2, CardWidth, height);
    m_cardView->setGeometry(m_card);
    int y = m_card.top() + kPadding;
    const int x = m_card.left() + kPadding;
    m_heading->setGeometry(x, y, inner, 24);
    y += 34;
    m_picture->setGeometry(x, y, kThumb, kThumb);
    m_title->setGeometry(x + kThumb + 10, y, textWidth, titleHeight);
    m_description->setGeometry(x + kThumb + 10, y + titleHeight + 4, textWidth, descHeight);
    y += bodyHeight + 8;
    m_link->setGeometry(x, y, inner, 16);
    y += 28;
    const int half = (inner - 10) / 2;
    m_cancel->setGeometry(x, y, half, kButtonHeight);
    m_send->setGeometry(x + half + 10, y, half, kButtonHeight);
}


} // namespace platform
