#include "news/BaseWebView.h"

#include "news/TextEditMenu.h"

#include "platform/ChineseFont.h"
#include "platform/Fonts.h"
#include "platform/Palette.h"
#include "platform/View.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QContextMenuEvent>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QMouseEvent>
#include <QPalette>
#include <QPixmap>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextImageFormat>

#include <cmath>

namespace {

// A press and its release count as a tap while they are this close.
constexpr int kTapSlop = 8;

QString canonical(const QString &path)
{
    const QString c = QFileInfo(path).canonicalFilePath();
    return c.isEmpty() ? QString() : c;
}

// A local file's version as far as a page cares: missing, or its size and time of change.
QString fileVersion(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return QStringLiteral("-");
    return QString::number(info.size()) + QLatin1Char('|') + QString::number(info.lastModified().toMSecsSinceEpoch());
}

QImage readFrom(QImageReader &reader)
{
    reader.setAllocationLimit(int(BaseWebView::kMaxPictureBytes / (1024 * 1024)) * 4);
    const QSize size = reader.size();
    if (!size.isValid() || size.width() > BaseWebView::kMaxPictureSide || size.height() > BaseWebView::kMaxPictureSide)
        return QImage();
    QImage image;
    if (!reader.read(&image))
        return QImage();
    return image;
}

} // namespace

BaseWebView::BaseWebView(QWidget *parent) : QTextBrowser(parent)
{
    setOpenLinks(false);
    setOpenExternalLinks(false);
    setReadOnly(true);
    // A shown page is never edited: no undo history to build at each load.
    document()->setUndoRedoEnabled(false);
    // Links are found by the view itself (clickAt): the browser's own activation would load them.
    setTextInteractionFlags(Qt::TextSelectableByMouse);
    setFrameShape(QFrame::NoFrame);
    // Pages are Chinese: set in a Chinese face rather than in the program's face with a fallback
    // face looked up for each character.
    setFont(ui::chineseFont(16));
    ui::setTextColor(this, ui::colors::textPrimary);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
    setAttribute(Qt::WA_TranslucentBackground);
    setContextMenuPolicy(Qt::DefaultContextMenu);
}

BaseWebView::~BaseWebView() = default;

void BaseWebView::setPageBackground(const QColor &colour)
{
    // A see-through widget paints no background of its own: one that also claimed to fill would
    // leave stale pixels under its text, as nothing beneath it is painted either.
    setAttribute(Qt::WA_TranslucentBackground, false);
    setAttribute(Qt::WA_NoSystemBackground, false);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, colour);
    pal.setColor(QPalette::Base, colour);
    setPalette(pal);
    setAutoFillBackground(true);
    // The text is painted on the viewport, over the Base role.
    viewport()->setPalette(pal);
    viewport()->setAutoFillBackground(true);
}

void BaseWebView::setAllowedPictures(const QString &folder, const QString &fallback)
{
    m_folder = folder;
    m_fallback = fallback;
    m_fallbackPixmap = fallback.isEmpty() ? QPixmap() : QPixmap::fromImage(readPicture(fallback));
}

void BaseWebView::loadHTMLString(const QString &html)
{
    if (!m_html.isNull() && html == m_html && document()->revision() == m_pageRevision) {
        bool same = true;
        for (auto it = m_pageFiles.constBegin(); same && it != m_pageFiles.constEnd(); ++it)
            same = fileVersion(it.key()) == it.value();
        if (same) {
            // The same page with the same pictures: it stays as it is, laid out; as after a
            // load, nothing in it is selected.
            if (textCursor().hasSelection()) {
                QTextCursor cursor = textCursor();
                cursor.clearSelection();
                setTextCursor(cursor);
            }
            if (m_delegate)
                m_delegate->webViewDidFinishLoad(this);
            return;
        }
    }
    m_html = html;
    m_pageFiles.clear();
    // A new page: pictures are read again (a downloaded one may have replaced a file).
    document()->clear();
    // Each picture stands in a block of its own, as a browser shows a wide picture: rich text
    // would otherwise set it into the line of the text before it.
    // Laid out at the view's width from the start, also before the view was first shown.
    setTextWidth(pageWidth());
    static const QRegularExpression picture(QStringLiteral("(<img\\b[^>]*>)"), QRegularExpression::CaseInsensitiveOption);
    setHtml(QString(html).replace(picture, QStringLiteral("<div>\\1</div>")));
    m_pageRevision = document()->revision();
    // The page is laid out whole now, once: its owner asks for its height at once, and a later
    // load of the same page finds it laid out.
    contentHeight();
    if (m_delegate)
        m_delegate->webViewDidFinishLoad(this);
}

int BaseWebView::pageWidth()
{
    // The page fills the view (no frame, no scroll bars). A view not shown yet has not laid its
    // viewport out yet: it is, now (setting the margins lays the viewport out at once), so that
    // the page and the text browser's own layout agree on the width and the page is not laid out
    // at a stale one.
    const QMargins margins = viewportMargins();
    if (viewport()->width() != contentsRect().width() - margins.left() - margins.right())
        setViewportMargins(margins);
    return viewport()->width();
}

void BaseWebView::setTextWidth(qreal width)
{
    // Setting a document's width lays it all out again, even at the width it has: only a new
    // width is set (the owner sizes the view to the page, which changes only its height).
    if (document()->textWidth() != width)
        document()->setTextWidth(width);
}

int BaseWebView::contentHeight()
{
    setTextWidth(pageWidth());
    return int(std::ceil(document()->size().height()));
}

bool BaseWebView::isAllowedPicture(const QString &path) const
{
    const QString file = canonical(path);
    if (file.isEmpty())
        return false;
    if (!m_fallback.isEmpty() && file == canonical(m_fallback))
        return true;
    const QString folder = m_folder.isEmpty() ? QString() : canonical(m_folder);
    return !folder.isEmpty() && file.startsWith(folder + QLatin1Char('/'));
}

QImage BaseWebView::readPicture(const QString &path)
{
    const QFileInfo info(path);
    if (!info.isFile() || info.size() > kMaxPictureBytes)
        return QImage();
    QImageReader reader(path);
    return readFrom(reader);
}

QSize BaseWebView::pictureSize(const QString &path)
{
    const QFileInfo info(path);
    if (!info.isFile() || info.size() > kMaxPictureBytes)
        return QSize();
    QImageReader reader(path);
    const QSize size = reader.size();
    if (!size.isValid() || size.width() > kMaxPictureSide || size.height() > kMaxPictureSide)
        return QSize();
    return size;
}

QImage BaseWebView::decodePicture(const QByteArray &data)
{
    if (data.isEmpty() || data.size() > kMaxPictureBytes)
        return QImage();
    QByteArray copy = data;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    return readFrom(reader);
}

QVariant BaseWebView::loadResource(int type, const QUrl &name)
{
    if (type != QTextDocument::ImageResource)
        return QVariant(); // no style sheets, frames or pages
    if (name.isLocalFile()) {
        const QString path = name.toLocalFile();
        m_pageFiles.insert(path, fileVersion(path));
        if (isAllowedPicture(path)) {
            // Pictures are decoded once per file version: a page is shown again after every
            // download, with the same pictures.
            const QFileInfo info(path);
            const QString key = info.canonicalFilePath() + QLatin1Char('|') + QString::number(info.size())
                                + QLatin1Char('|') + QString::number(info.lastModified().toMSecsSinceEpoch());
            if (const auto hit = m_pictures.constFind(key); hit != m_pictures.constEnd())
                return *hit;
            const QImage image = readPicture(path);
            // A pixmap: the page's layout asks for every picture's size again and again, and a
            // picture given as an image would be converted each time.
            if (!image.isNull()) {
                if (m_pictures.size() >= kPictureCacheEntries)
                    m_pictures.clear();
                const QPixmap pixmap = QPixmap::fromImage(image);
                m_pictures.insert(key, pixmap);
                return pixmap;
            }
        }
    }
    return m_fallbackPixmap.isNull() ? QVariant() : QVariant(m_fallbackPixmap);
}

QString BaseWebView::pictureSourceAt(const QPoint &pos) const
{
    const QPoint docPos = pos + QPoint(horizontalScrollBar()->value(), verticalScrollBar()->value());
    const int at = document()->documentLayout()->hitTest(docPos, Qt::ExactHit);
    if (at < 0)
        return QString();
    // The character at `at` and the one before it: a picture is one character wide.
    for (int p : {at, at + 1}) {
        if (p <= 0 || p > document()->characterCount())
            continue;
        QTextCursor c(document());
        c.setPosition(p - 1);
        c.setPosition(p, QTextCursor::KeepAnchor);
        const QTextCharFormat f = c.charFormat();
        if (f.isImageFormat()) {
            const QTextImageFormat image = f.toImageFormat();
            // Only when the point lies on the picture's own box.
            const QRectF box = document()->documentLayout()->blockBoundingRect(c.block());
            if (box.contains(docPos))
                return image.name();
        }
    }
    return QString();
}

bool BaseWebView::clickAt(const QPoint &pos)
{
    const QString anchor = anchorAt(pos);
    if (!anchor.isEmpty()) {
        if (m_delegate)
            m_delegate->webViewShouldStartLoad(this, QUrl(anchor), BaseWebViewDelegate::NavigationType::LinkClicked);
        return true;
    }
    const QString src = pictureSourceAt(pos);
    if (!src.isEmpty()) {
        // What the phone's page script made of a picture tap: "imageclick:" and the src.
        if (m_delegate)
            m_delegate->webViewShouldStartLoad(this, QUrl(QStringLiteral("imageclick:") + src),
                                               BaseWebViewDelegate::NavigationType::Other);
        return true;
    }
    return false;
}

QStringList BaseWebView::editMenuActions() const { return texteditmenu::actions(this); }

void BaseWebView::mousePressEvent(QMouseEvent *event)
{
    m_pressPos = event->position().toPoint();
    QTextEdit::mousePressEvent(event);
}

void BaseWebView::mouseReleaseEvent(QMouseEvent *event)
{
    QTextEdit::mouseReleaseEvent(event);
    const QPoint pos = event->position().toPoint();
    if (event->button() == Qt::LeftButton && (pos - m_pressPos).manhattanLength() <= kTapSlop
        && !textCursor().hasSelection())
        clickAt(pos);
}

void BaseWebView::wheelEvent(QWheelEvent *event)
{
    // The page never scrolls itself: the screen around it does.
    event->ignore();
}

void BaseWebView::contextMenuEvent(QContextMenuEvent *event)
{
    texteditmenu::show(this, event->pos());
    event->accept();
}

void BaseWebView::resizeEvent(QResizeEvent *event)
{
    QTextBrowser::resizeEvent(event);
    setTextWidth(pageWidth());
}
