#pragma once

#include <QObject>
#include <QPointer>

#include <functional>

class QMXBaseSocket;
class RootController;

// Where the quote pages and charts of this library find what the process shares: the quote socket
// (the root controller's, unless a test or a host sets another source; none means "send over HTTP
// at once") and the root controller with the market flags (isRun, repeat). Without a root
// controller the pages keep the running flag to themselves.
namespace stockquote {

using SocketSource = std::function<QMXBaseSocket *()>;
using RootSource = std::function<RootController *()>;

QMXBaseSocket *socket();
RootController *root();
// An empty source puts the default back.
void setSocketSource(SocketSource source);
void setRootSource(RootSource source);

} // namespace stockquote

// A delegate the caller does not own. When the object behind it is a QObject, it is forgotten as
// soon as that object is destroyed, so a freed holder is never called.
template <class T>
class WeakDelegate {
public:
    void set(T *delegate)
    {
        m_delegate = delegate;
        m_object = dynamic_cast<QObject *>(delegate);
        m_isObject = !m_object.isNull();
    }
    T *get() const
    {
        if (m_isObject && !m_object)
            return nullptr;
        return m_delegate;
    }

private:
    T *m_delegate = nullptr;
    QPointer<QObject> m_object;
    bool m_isObject = false;
};
