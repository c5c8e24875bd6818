/*
 * Runs a screenshot share in two halves. start checks the chat picker and opens an editor with
 * this object as its delegate; the editor's send then arrives in QMXPaintNeedSend, which redraws
 * the picture and hands it to the picker. m_screenImage holds the raw screenshot after the first
 * half and the redrawn picture after the second.
 */
#include "share/ScreenshotToChat.h"

#include "core/QMXBaseViewController.h"
#include "text/QMXPaintView.h"
#include "toolkit/ChatPickerService.h"

#include <QLoggingCategory>
#include <QPainter>

ScreenshotToChat *ScreenshotToChat::of(QMXBaseViewController *host)
{
    if (!host)
        return nullptr;
    if (auto *existing = host->findChild<ScreenshotToChat *>(QString(), Qt::FindDirectChildrenOnly))
        return existing;
    return new ScreenshotToChat(host);
}

ScreenshotToChat::ScreenshotToChat(QMXBaseViewController *host) : QObject(host), m_host(host) {}

bool ScreenshotToChat::start(const QImage &screenshot)
{
    ChatPickerService *chats = ChatPickerService::shared();
    if (!m_host || !chats || !chats->takesPictures()) {
        qInfo("share: no chat picker takes pictures; the private-chat share is not offered");
        return false;
    }
    m_screenImage = screenshot;
    // A dismissed editor is freed, so each share has one of its own.
    auto *editor = new QMXPaintController;
    m_editor = editor;
    editor->setDelegate(this);
    m_host->pagePresentModalViewController(editor);
    if (editor->paintView())
        editor->paintView()->cleanPaint();
    editor->setImageContentMode(PaintImageView::ContentMode::AspectFit);
    editor->setFinalImage(screenshot);
    return true;
}

bool ScreenshotToChat::QMXPaintNeedSend(const QByteArray &jpeg)
{
    ChatPickerService *chats = ChatPickerService::shared();
    // Checked again because the host or the picker may have gone while the user was drawing.
    if (!m_host || !chats)
        return false;
    const QImage edited = QImage::fromData(jpeg);
    // The picture at the size of the host's view, as the chat shows screenshots.
    QImage fitted(m_host->size(), QImage::Format_RGB32);
    // A new QImage has undefined pixels, so it is filled before anything is drawn on it. The
    // drawing below stretches the edited picture over the whole rectangle without keeping its
    // proportions.
    fitted.fill(Qt::white);
    {
        QPainter painter(&fitted);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(fitted.rect(), edited);
    }
    m_screenImage = fitted;
    chats->openPickerWithPicture(m_host, fitted);
    return false;
}
