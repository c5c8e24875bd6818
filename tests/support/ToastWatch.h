#pragma once

// Every toast the program shows while the watch lives, in order. A toast is on screen for a second
// and a half; a handler that runs long on a loaded machine (database writes after a reply) can
// take that long, and the toast has come and gone before a test looking at the screen sees it. The
// watch hears each toast as it is shown.
#include "platform/Toast.h"

#include <QCoreApplication>
#include <QEvent>
#include <QStringList>

namespace qmxtest {

class ToastWatch : public QObject {
public:
    ToastWatch() { QCoreApplication::instance()->installEventFilter(this); }
    ~ToastWatch() override { QCoreApplication::instance()->removeEventFilter(this); }
    ToastWatch(const ToastWatch &) = delete;
    ToastWatch &operator=(const ToastWatch &) = delete;

    const QStringList &shown() const { return m_shown; }
    bool seen(const QString &text) const { return m_shown.contains(text); }
    void clear() { m_shown.clear(); }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show) {
            if (auto *toast = qobject_cast<ui::Toast *>(watched))
                m_shown.append(toast->text());
        }
        return false;
    }

private:
    QStringList m_shown;
};

} // namespace qmxtest
