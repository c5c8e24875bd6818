#pragma once

#include "net/QMXHttpError.h"

#include <QObject>
#include <QPointer>
#include <QVariant>

#include <functional>

// The callback record of one request: whom to call back and with what. The owner is held weakly,
// so a destroyed owner is never called. An empty callback stands for an owner that does not answer
// it. Once `finish` is set nothing of this record is delivered any more; owners set it (with the
// owner and the callbacks cleared) before they cancel their requests.
class QMXHttpBaseDelegate {
public:
    using Finish = std::function<void(const QVariant &reply)>;
    using Fail = std::function<void(const QMXHttpError &error)>;

    QMXHttpBaseDelegate(QObject *delegate, Finish httpFinish, Fail httpFaild)
        : m_delegate(delegate), m_httpFinish(std::move(httpFinish)), m_httpFaild(std::move(httpFaild))
    {
    }

    QObject *delegate() const { return m_delegate.data(); }
    void setDelegate(QObject *delegate) { m_delegate = delegate; }

    const Finish &httpFinish() const { return m_httpFinish; }
    void setHttpFinish(Finish finish) { m_httpFinish = std::move(finish); }
    const Fail &httpFaild() const { return m_httpFaild; }
    void setHttpFaild(Fail fail) { m_httpFaild = std::move(fail); }

    bool isFinish() const { return m_finish; }
    void setFinish(bool finish) { m_finish = finish; }

private:
    QPointer<QObject> m_delegate;
    Finish m_httpFinish;
    Fail m_httpFaild;
    bool m_finish = false;
};
