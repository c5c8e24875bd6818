#pragma once

#include <QList>
#include <QObject>
#include <QUrl>

namespace platform {

// Hands a link to the system: the browser for web pages, the mail program for mailto and so on.
class UrlOpener : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    virtual bool canOpenUrl(const QUrl &url) const = 0;
    // Answers whether the system took the link.
    virtual bool openUrl(const QUrl &url) = 0;
};

// Opens links through the desktop's own handlers.
class DesktopUrlOpener : public UrlOpener {
    Q_OBJECT
public:
    using UrlOpener::UrlOpener;
    bool canOpenUrl(const QUrl &url) const override;
    bool openUrl(const QUrl &url) override;
};

// For tests: records every link it is given and answers the scripted result.
class TestUrlOpener : public UrlOpener {
    Q_OBJECT
public:
    using UrlOpener::UrlOpener;
    bool canOpenUrl(const QUrl &url) const override { return url.isValid() && m_result; }
    bool openUrl(const QUrl &url) override
    {
        m_opened.append(url);
        emit opened(url);
        return m_result;
    }

    void setResult(bool opens) { m_result = opens; }
    QList<QUrl> opened() const { return m_opened; }
    void clear() { m_opened.clear(); }

signals:
    void opened(const QUrl &url);

private:
    bool m_result = true;
    QList<QUrl> m_opened;
};

} // namespace platform
