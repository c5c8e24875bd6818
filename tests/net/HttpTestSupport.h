#pragma once

// A stand-in on free ports (its test routes on), a sender and two kinds of owners for the HTTP
// layer's loopback tests.
#include "QtPrinters.h"
#include "core/QMXRequestOwner.h"
#include "net/HttpBase.h"
#include "net/HttpQueue.h"
#include "support/StandinFixture.h"
#include "support/mock/RecordingOwner.h"

#include <QList>
#include <QObject>
#include <QVariant>

#include <gtest/gtest.h>

#include <memory>

namespace qmxtest {

// An owner that keeps a request dictionary, like screens, views and base objects.
class BookkeepingObject : public QObject, public QMXRequestOwner {};
using Owner = RecordingOwner<BookkeepingObject>;
// Any other QObject (the root controller, helpers).
using PlainOwner = RecordingOwner<QObject>;

class HttpLoopback : public StandinFixture {
protected:
    // The HTTP layer's tests ask the routes under /test/ for large, slow and odd answers.
    void prepareStandin(StandinServer &server) override { server.setTestRoutes(true); }

    void SetUp() override
    {
        StandinFixture::SetUp();
        m_base = QStringLiteral("http://127.0.0.1:%1").arg(standin().httpPort());
        // The pacing delay has a test of its own; the others go without it.
        sendWithoutDelay();
    }
    void TearDown() override
    {
        HttpQueue &q = HttpQueue::shared();
        q.setTimeout(HttpQueue::kTimeoutMs);
        q.setSizeLimit(HttpQueue::kSizeLimit);
        q.setMaxConcurrentLoads(HttpQueue::kMaxConcurrentLoads);
        q.setHostRetries(HttpQueue::kHostRetries);
        StandinFixture::TearDown();
    }

    QString url(const QString &path) const { return m_base + path; }

    HttpBase m_http;
    QString m_base;
};

} // namespace qmxtest
