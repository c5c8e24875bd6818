#pragma once

// A stand-in on free ports (its test routes on), a sender and two kinds of owners for the HTTP
// layer's loopback tests.
#include "QtPrinters.h"
#include "core/QMXRequestOwner.h"
#include "net/HttpBase.h"
#include "net/HttpQueue.h"
#include "platform/Keychain.h"
#include "server/StandinServer.h"

#include <QList>
#include <QObject>
#include <QVariant>

#include <gtest/gtest.h>

#include <memory>

namespace qmxtest {

// Records what it is called back with.
template <class Base>
class RecordingOwner : public Base {
public:
    QList<QVariant> finishes;
    QList<QMXHttpError> fails;
    void onDone(const QVariant &reply) { finishes << reply; }
    void onFail(const QMXHttpError &error) { fails << error; }
    int calls() const { return int(finishes.size() + fails.size()); }
};

// An owner that keeps a request dictionary, like screens, views and base objects.
class BookkeepingObject : public QObject, public QMXRequestOwner {};
using Owner = RecordingOwner<BookkeepingObject>;
// Any other QObject (the root controller, helpers).
using PlainOwner = RecordingOwner<QObject>;

class HttpLoopback : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_previousKeychain = platform::Keychain::setInstance(std::make_unique<platform::MemoryKeychain>());
        // The HTTP layer's tests ask the routes under /test/ for large, slow and odd answers.
        m_server.setTestRoutes(true);
        ASSERT_TRUE(m_server.start()) << m_server.errorString().toStdString();
        m_base = QStringLiteral("http://127.0.0.1:%1").arg(m_server.httpPort());
        // The pacing delay has a test of its own; the others go without it.
        HttpQueue::shared().setSendDelay(0);
    }
    void TearDown() override
    {
        HttpQueue &q = HttpQueue::shared();
        q.setSendDelay(HttpQueue::kSendDelayMs);
        q.setTimeout(HttpQueue::kTimeoutMs);
        q.setSizeLimit(HttpQueue::kSizeLimit);
        q.setMaxConcurrentLoads(HttpQueue::kMaxConcurrentLoads);
        q.setHostRetries(HttpQueue::kHostRetries);
        m_server.stop();
        platform::Keychain::setInstance(std::move(m_previousKeychain));
    }

    QString url(const QString &path) const { return m_base + path; }

    StandinServer m_server;
    HttpBase m_http;
    QString m_base;

private:
    std::unique_ptr<platform::Keychain> m_previousKeychain;
};

} // namespace qmxtest
