#pragma once

// Shows an article body (HTML) and makes its pictures work on the phone: every picture is cached
// on disk (QMXCacheManager's HTML picture cache), a picture not cached yet shows the default
// picture while it downloads, wide pictures are scaled down to fit the screen (x 0.95 while wider
// than 310), and a tap on a picture opens the photo browser at that picture. A tapped link opens
// the modal link browser. After every page load the delegate hears the page's size, so the screen
// around it can make the view as tall as its content (the view never scrolls itself).
//
// How a body is shown (loadHTMLString):
//   1. every picture tag becomes the placeholder "<!--IMG#i-->"; each placeholder i remembers its
//      picture URL (dicImg) and its tag as written (dicTag);
//   2. each placeholder is then filled: a cached picture with its "file tag" (the tag pointing at
//      the cached file, with scaled sizes), a picture still downloading or failed with the
//      default picture (305 x 160 unless the tag gives both sizes);
//   3. the page is shown once every URL has been examined, and again after every completed
//      download, each time with every placeholder as it stands then.
// Only http and https pictures are downloaded, one download per URL at a time. The view reads a
// local file only when it is one of the cached pictures or the default picture; any other source
// keeps the default picture. A downloaded picture larger than BaseWebView's limits counts as
// failed. Freeing the view cancels its downloads.
#include "core/QMXBaseView.h"
#include "news/BaseWebView.h"

#include <QHash>
#include <QImage>
#include <QPointer>
#include <QSizeF>
#include <QString>
#include <QStringList>

class MWPhoto;
class QMXPhotoBrowser;
class QMXImageRequest;
class QTextEdit;

class HtmlTextViewDelegate {
public:
    virtual ~HtmlTextViewDelegate() = default;
    // After every finished or failed page load: the width the page wants and its content height.
    virtual void htmlTextViewReloadContent(const QSizeF &size) = 0;
};

class HtmlTextView : public QMXBaseView, public BaseWebViewDelegate {
    Q_OBJECT
public:
    static constexpr double kFitWidth = 310;
    static constexpr double kScaleStep = 0.95;
    static constexpr int kDefaultWidth = 305;
    static constexpr int kDefaultHeight = 160;
    static inline const QString DefaultImageName = QStringLiteral("hotspot_article_defult_img");

    explicit HtmlTextView(QWidget *parent = nullptr);
    explicit HtmlTextView(const QRect &frame, QWidget *parent = nullptr);
    ~HtmlTextView() override;

    void setHtvDelegate(HtmlTextViewDelegate *delegate) { m_htvDelegate = delegate; }
    BaseWebView *webView() const { return m_webView; }
    // The default picture as a file (written once into the HTML picture folder from the bundle).
    QString defaultImagePath() const { return m_defaultImagePath; }

    // Shows a body through the picture pipeline (see above).
    void loadHTMLString(const QString &html);
    // Shows `html` as it is, without picture handling.
    void setContentToHTMLStr(const QString &html);
    // Sets `html` as the rich text of a text view (the attributed-text path).
    static void setContentToHTMLStr(QTextEdit *view, const QString &html);
    // Cancels every running download.
    void clearQmxDicRequest();

    // ---- the photo browser ----
    int numberOfPhotosInPhotoBrowser() const { return int(m_photos.size()); }
    MWPhoto *photoAtIndex(int index) const;
    // The browser opened by the last picture tap (null before one, or once it closed).
    QMXPhotoBrowser *browser() const;
    // The picture the last tap asked the browser to start at; -1 when the tap named none.
    int browserStartIndex() const { return m_browserStart; }

    // ---- navigation (from the web view) ----
    bool webViewShouldStartLoad(BaseWebView *view, const QUrl &url, NavigationType type) override;
    void webViewDidFinishLoad(BaseWebView *view) override;

    // ---- download events, by request key ----
    void requestDidStartLoad(const QString &key);
    void requestDidFinishLoad(const QString &key, const QByteArray &data);
    void requestDidFailLoad(const QString &key);

    // ---- the pipeline's state ----
    QString htmlStr() const { return m_htmlStr; }
    QString transformHtmlStr() const { return m_transformHtmlStr; }
    QString loadingString() const { return m_loadingString; }
    QString finishString() const { return m_finishString; }
    int sum() const { return m_sum; }
    int count() const { return m_count; }
    const QHash<QString, QString> &dicImg() const { return m_dicImg; }
    const QHash<QString, QString> &dicTag() const { return m_dicTag; }
    // Running downloads: request key -> picture URL.
    const QHash<QString, QString> &runningDownloads() const { return m_running; }

    // ---- the rules, for every caller ----
    static QString placeholder(int index);
    // The scaling rule: x 0.95 while the width is above 310.
    static QSizeF scaled(QSizeF size);
    // The tag of a picture shown from the local file `path` (see the header text); `picture` is the
    // picture's own pixel size, used when the tag gives no size.
    static QString fileTag(const QString &tag, const QString &url, const QString &path, QSizeF picture);
    // Whether a picture URL may be downloaded (http and https).
    static bool isFetchable(const QString &url);

protected:
    void resizeEvent(QResizeEvent *event) override;
    // Sends the download of `url` and answers its key ("%p" of the request); empty when nothing
    // was sent. Events arrive through requestDid...; tests replace the network here.
    virtual QString sendDownload(const QString &url);
    virtual void cancelDownload(const QString &key);

private:
    void initilization();
    QString defaultTag(const QString &tag, const QString &url) const;
    QString composePage() const;
    void showLoadingPage();
    void openLink(const QUrl &url);
    void openPhotoBrowser(const QStringList &parts);

    HtmlTextViewDelegate *m_htvDelegate = nullptr;
    BaseWebView *m_webView = nullptr;
    QString m_defaultImagePath;
    QList<QPointer<MWPhoto>> m_photos; // owned by the browser
    int m_browserStart = -1;
    QPointer<QMXPhotoBrowser> m_browser;
    QString m_htmlStr;
    QString m_transformHtmlStr;
    QHash<QString, QString> m_dicImg;
    QHash<QString, QString> m_dicTag;
    // What each placeholder shows now.
    QHash<QString, QString> m_slots;
    QHash<QString, QString> m_running;
    QHash<QString, QPointer<QMXImageRequest>> m_requests;
    QString m_finishString;
    QString m_loadingString;
    int m_sum = 0;
    int m_count = 0;
};
