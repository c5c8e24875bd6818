#pragma once

// The web view of article bodies. The desktop has no web engine, so this is a rich-text browser
// that shows an HTML text the program hands it, with the rules an article body (outside input)
// needs:
//   - it runs no script and fetches nothing from the network;
//   - pictures are read only from the local files the owner allows (setAllowedPictures): a folder
//     it wrote itself and one fallback picture; any other source ("file:" elsewhere, "data:",
//     http, unknown) shows the fallback picture. A picture file larger than kMaxPictureBytes or
//     kMaxPictureSide on a side is not decoded and shows the fallback too;
//   - it never scrolls itself: the owner makes it as tall as contentHeight();
//   - a click on a link reports the navigation LinkClicked with the link's URL; a click on a
//     picture reports the navigation Other with "imageclick:" and the picture's src (what a page
//     script of the phone made of a picture tap). Nothing is loaded for either.
//   - its edit menu offers paste, copy and select-all only.
// Every loadHTMLString ends in one didFinishLoad call to the delegate. Loading the page it shows
// already, while its picture files are the same, keeps the page and its layout (a screen sets its
// article again with each page of comments): the body is laid out once per width.
#include <QColor>
#include <QHash>
#include <QPixmap>
#include <QTextBrowser>
#include <QUrl>

class BaseWebView;

class BaseWebViewDelegate {
public:
    enum class NavigationType { LinkClicked, Other };
    virtual ~BaseWebViewDelegate() = default;
    // Whether the navigation may load in the view; this view never loads one itself.
    virtual bool webViewShouldStartLoad(BaseWebView *, const QUrl &, NavigationType) { return false; }
    virtual void webViewDidFinishLoad(BaseWebView *) {}
};

class BaseWebView : public QTextBrowser {
    Q_OBJECT
public:
    static constexpr qint64 kMaxPictureBytes = 16 * 1024 * 1024;
    static constexpr int kMaxPictureSide = 4096;
    // Decoded pictures kept between loads of the view.
    static constexpr int kPictureCacheEntries = 64;

    explicit BaseWebView(QWidget *parent = nullptr);
    ~BaseWebView() override;

    void setDelegate(BaseWebViewDelegate *delegate) { m_delegate = delegate; }
    // Local pictures: files inside `folder` and the file `fallback`, which also stands in for
    // every picture that may not or cannot be shown.
    void setAllowedPictures(const QString &folder, const QString &fallback);

    // The view is see-through by default: what lies under it shows between the lines. A page
    // background paints the whole view (the page's own viewport included) in that colour, so that
    // nothing under it, nor anything drawn there before, shows through.
    void setPageBackground(const QColor &colour);

    // Shows `html` (no base URL) and reports the load's end.
    void loadHTMLString(const QString &html);
    // The last HTML handed to loadHTMLString.
    QString htmlString() const { return m_html; }
    // The height of the laid-out page at the view's width.
    int contentHeight();
    // The width the page wants: the view's own.
    int contentWidth() const { return width(); }

    // The picture src under a point of the view, empty when there is none.
    QString pictureSourceAt(const QPoint &pos) const;
    // Reports the navigation a click at `pos` makes (link, picture or nothing); answers whether
    // there was one.
    bool clickAt(const QPoint &pos);

    // The edit menu's actions offered now (see TextEditMenu.h).
    QStringList editMenuActions() const;

    // Whether `path` is a local picture this view may read.
    bool isAllowedPicture(const QString &path) const;
    // Decodes a picture file within the limits; null for anything else.
    static QImage readPicture(const QString &path);
    // The pixel size a picture file declares, within the limits; invalid otherwise.
    static QSize pictureSize(const QString &path);
    static QImage decodePicture(const QByteArray &data);

protected:
    QVariant loadResource(int type, const QUrl &name) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    int pageWidth();
    void setTextWidth(qreal width);

    BaseWebViewDelegate *m_delegate = nullptr;
    QString m_html;
    QString m_folder;
    QString m_fallback;
    QPixmap m_fallbackPixmap;
    QHash<QString, QPixmap> m_pictures;
    // The page shown: the document's revision once it was set, and the version (size and time)
    // of every local picture file it asked for, by path.
    int m_pageRevision = -1;
    QHash<QString, QString> m_pageFiles;
    QPoint m_pressPos;
};
