#pragma once

// The article body view with the network replaced: downloads are recorded, and the test finishes
// or fails them by URL.
#include "news/HtmlTextView.h"

#include "core/QMXCacheManager.h"

#include <QBuffer>
#include <QImage>

namespace newstest {

class FakeHtmlTextView : public HtmlTextView, public HtmlTextViewDelegate {
public:
    explicit FakeHtmlTextView(QWidget *parent = nullptr) : HtmlTextView(QRect(0, 0, 320, 400), parent)
    {
        setHtvDelegate(this);
    }

    QStringList sent;      // URLs, in order
    QStringList cancelled; // keys
    QList<QSizeF> reported;
    bool refuse = false;   // sendDownload answers "nothing sent"

    void htmlTextViewReloadContent(const QSizeF &size) override { reported.append(size); }

    // The key of the running download of `url`.
    QString keyOf(const QString &url) const { return runningDownloads().key(url); }
    void finish(const QString &url, const QByteArray &data) { requestDidFinishLoad(keyOf(url), data); }
    void fail(const QString &url) { requestDidFailLoad(keyOf(url)); }

    static QByteArray png(int w, int h, QColor colour = QColor(200, 60, 40))
    {
        QImage img(w, h, QImage::Format_RGB32);
        img.fill(colour);
        QByteArray out;
        QBuffer buffer(&out);
        buffer.open(QIODevice::WriteOnly);
        img.save(&buffer, "PNG");
        return out;
    }
    // Puts a picture of that size into the HTML picture cache under `url`.
    static QString cache(const QString &url, int w, int h)
    {
        QImage img(w, h, QImage::Format_RGB32);
        img.fill(QColor(30, 120, 200));
        QMXCacheManager::storeHtmlImage(img, url);
        return QMXCacheManager::cacheHtmlPathForURL(url);
    }

protected:
    QString sendDownload(const QString &url) override
    {
        if (refuse)
            return QString();
        sent.append(url);
        return QStringLiteral("req%1").arg(sent.size());
    }
    void cancelDownload(const QString &key) override { cancelled.append(key); }
};

} // namespace newstest
