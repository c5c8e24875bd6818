#pragma once

#include "platform/OverlayLayer.h"
#include "platform/SmsComposer.h"

#include <functional>

class QLabel;
class QPushButton;

namespace platform {

// The demo run's text-message composer: a card "短信（演示）" with the recipients, the body and the
// buttons "取消" and "发送". Nothing leaves the machine: a sent message goes to the log callback
// (the program logs it beside the stand-in's requests) and answers Sent; "取消" answers Cancelled.
class StandinSmsComposer : public SmsComposer {
    Q_OBJECT
public:
    using Log = std::function<void(const QStringList &recipients, const QString &body)>;

    explicit StandinSmsComposer(Log log, QObject *parent = nullptr) : SmsComposer(parent), m_log(std::move(log)) {}
    bool canSendText() const override { return true; }
    void present(const QStringList &recipients, const QString &body, QWidget *parent, const QObject *context,
                 Callback callback) override;

private:
    Log m_log;
};

// The card of StandinSmsComposer; the choice goes to the callback (true: sent) once it has gone.
class StandinSmsSheet : public ui::OverlayLayer {
    Q_OBJECT
public:
    static inline const QString Title = QStringLiteral("短信（演示）");
    static constexpr int CardWidth = 280;

    StandinSmsSheet(const QStringList &recipients, const QString &body, std::function<void(bool sent)> done,
                    QWidget *host = nullptr);
    QPushButton *sendButton() const { return m_send; }
    QPushButton *cancelButton() const { return m_cancel; }

protected:
    QRect contentRect() const override { return m_card; }
    void layoutOverlay() override;
    void overlayDismissed() override;

private:
    std::function<void(bool)> m_done;
    bool m_sent = false;
    QRect m_card;
    QWidget *m_cardView = nullptr;
    QLabel *m_heading = nullptr;
    QLabel *m_recipients = nullptr;
    QLabel *m_body = nullptr;
    QPushButton *m_cancel = nullptr;
    QPushButton *m_send = nullptr;
};

} // namespace platform
