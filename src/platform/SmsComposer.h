#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

namespace platform {

enum class SmsResult { Cancelled, Sent, Failed, NotAvailable };

// The text-message composer: the user sees the message prefilled and sends or cancels it.
class SmsComposer : public QObject {
    Q_OBJECT
public:
    using Callback = std::function<void(SmsResult)>;

    using QObject::QObject;

    virtual bool canSendText() const = 0;
    // Shows the composer over `parent`. The callback runs later on the main thread, once, unless
    // `context` (when given) has been destroyed by then.
    virtual void present(const QStringList &recipients, const QString &body, QWidget *parent,
                         const QObject *context, Callback callback) = 0;
};

// The desktop cannot send text messages: canSendText() is false and present() answers
// NotAvailable.
class DesktopSmsComposer : public SmsComposer {
    Q_OBJECT
public:
    using SmsComposer::SmsComposer;
    bool canSendText() const override { return false; }
    void present(const QStringList &recipients, const QString &body, QWidget *parent, const QObject *context,
                 Callback callback) override;
};

// Scripted for tests: records each message and answers the scripted result.
class TestSmsComposer : public SmsComposer {
    Q_OBJECT
public:
    struct Message {
        QStringList recipients;
        QString body;
    };

    using SmsComposer::SmsComposer;
    bool canSendText() const override { return m_canSend; }
    void present(const QStringList &recipients, const QString &body, QWidget *parent, const QObject *context,
                 Callback callback) override;

    void setCanSendText(bool can) { m_canSend = can; }
    void setResult(SmsResult result) { m_result = result; }
    QList<Message> messages() const { return m_messages; }

private:
    bool m_canSend = true;
    SmsResult m_result = SmsResult::Sent;
    QList<Message> m_messages;
};

} // namespace platform
