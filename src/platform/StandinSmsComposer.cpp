/*
 * Shows a message card and turns its choice into a log entry and an SmsResult. present() wraps the
 * caller's callback in a lambda and hands it to the sheet; the sheet's buttons set m_sent and
 * dismiss, and overlayDismissed() then runs the lambda once. The log comes first, and the caller's
 * answer goes through callLater().
 */
#include "platform/StandinSmsComposer.h"

#include "platform/Palette.h"
#include "platform/Services.h"
#include "platform/StandinShareSheet.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>

namespace platform {

namespace {

constexpr int kSmsPadding = 14;
constexpr int kSmsButtonHeight = 40;

} // namespace

void StandinSmsComposer::present(const QStringList &recipients, const QString &body, QWidget *parent,
                                 const QObject *context, Callback callback)
{
    QPointer<const QObject> guard(context);
    // A null guard alone cannot tell "no context was given" from "the context has been destroyed",
    // so the first case is remembered here.
    const bool guarded = context != nullptr;
    // A local copy makes the lambda capture the log itself. Naming m_log inside it would capture
    // this, and the sheet may outlive the composer.
    Log log = m_log;
    auto *sheet = new StandinSmsSheet(recipients, body, [=](bool sent) {
        // A sent message is logged even if the context has gone by now; only the callback is
        // withheld in that case.
        if (sent && log)
            log(recipients, body);
        callLater(nullptr, [=] {
            // Tested inside the deferred call, since the context may go after the choice is made.
            if (guarded && !guard)
                return;
            if (callback)
                callback(sent ? SmsResult::Sent : SmsResult::Cancelled);
        });
    });
    sheet->presentOver(parent ? parent->window() : nullptr);
}

StandinSmsSheet::StandinSmsSheet(const QStringList &recipients, const QString &body, std::function<void(bool)> done,
                                 QWidget *host)
    : ui::OverlayLayer(host), m_done(std::move(done))
{
    setObjectName(QStringLiteral("standinSmsSheet"));
    // Created before the labels and buttons, its siblings, so that it lies beneath them.
    m_cardView = new QWidget(this);
    m_cardView->setObjectName(QStringLiteral("standinSmsCard"));
    m_cardView->setAttribute(Qt::WA_StyledBackground);
    m_cardView->setStyleSheet(QStringLiteral("#standinSmsCard{background:white;border-radius:8px;}"));
    m_heading = StandinShareSheet::sheetLabel(this, Title, 16, ui::colors::black, true);
    m_heading->setAlignment(Qt::AlignCenter);
    m_recipients = StandinShareSheet::sheetLabel(this, QStringLiteral("收件人：") + (recipients.isEmpty() ? QStringLiteral("（无）") : recipients.join(QStringLiteral("，"))),
                         13, ui::colors::textSecondary);
    m_body = StandinShareSheet::sheetLabel(this, body, 14, ui::colors::black);
    m_body->setTextInteractionFlags(Qt::NoTextInteraction);
    m_cancel = new QPushButton(QStringLiteral("取消"), this);
    m_cancel->setObjectName(QStringLiteral("cancelButton"));
    m_send = new QPushButton(QStringLiteral("发送"), this);
    m_send->setObjectName(QStringLiteral("sendButton"));
    m_send->setStyleSheet(QStringLiteral("QPushButton{background:%1;color:white;border:none;border-radius:4px;font-size:15px;}")
                              .arg(ui::colors::css(ui::colors::actionBlue)));
    m_cancel->setStyleSheet(QStringLiteral("QPushButton{background:#eeeeee;color:black;border:none;border-radius:4px;"
                                           "font-size:15px;}"));
    // Both handlers store the choice before dismissing, because overlayDismissed() passes m_sent
    // on.
    connect(m_send, &QPushButton::clicked, this, [this] {
        m_sent = true;
        dismiss(true);
    });
    connect(m_cancel, &QPushButton::clicked, this, [this] {
        m_sent = false;
        dismiss(true);
    });
}

void StandinSmsSheet::overlayDismissed()
{
    // Taking the callback out first limits it to one call, however often the overlay reports its
    // dismissal.
    if (auto done = std::exchange(m_done, nullptr))
        done(m_sent);
}

void StandinSmsSheet::layoutOverlay()
{
    const int inner = CardWidth - 2 * kSmsPadding;
    m_recipients->setFixedWidth(inner);
    m_body->setFixedWidth(inner);
    const int recipientsHeight = m_recipients->heightForWidth(inner);
    // A longer body is clipped at 220 pixels, which bounds the card's height.
    const int bodyHeight = qMin(m_body->heightForWidth(inner), 220);
    // Each term has its step of y below. Recipients of 18 and a body of 40 give a card 182 high.
    const int height = kSmsPadding + 24 + 10 + recipientsHeight + 8 + bodyHeight + 14 + kSmsButtonHeight + kSmsPadding;
    m_card = QRect((width() - CardWidth) / 2, (this->height() - height) / 2, CardWidth, height);
    m_cardView->setGeometry(m_card);
    int y = m_card.top() + kSmsPadding;
    const int x = m_card.left() + kSmsPadding;
    m_heading->setGeometry(x, y, inner, 24);
    y += 34;
    m_recipients->setGeometry(x, y, inner, recipientsHeight);
    y += recipientsHeight + 8;
    m_body->setGeometry(x, y, inner, bodyHeight);
    y += bodyHeight + 14;
    // Of the 252 inner pixels, 10 are the gap and each button gets 121.
    const int half = (inner - 10) / 2;
    m_cancel->setGeometry(x, y, half, kSmsButtonHeight);
    m_send->setGeometry(x + half + 10, y, half, kSmsButtonHeight);
}

} // namespace platform
