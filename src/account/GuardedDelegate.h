#pragma once

#include <QObject>
#include <QPointer>

// A delegate that is not owned: when it is a QObject, it reads as null once that object is
// destroyed, so a late reply never reaches a freed screen.
template <class D>
class GuardedDelegate {
public:
    void set(D *delegate)
    {
        m_delegate = delegate;
        QObject *object = dynamic_cast<QObject *>(delegate);
        m_object = object;
        m_isObject = object != nullptr;
    }
    D *get() const
    {
        if (m_isObject && !m_object)
            return nullptr;
        return m_delegate;
    }

private:
    D *m_delegate = nullptr;
    QPointer<QObject> m_object;
    bool m_isObject = false;
};
