/*
 * Shows a topic's stored pictures in a browser, hands the current one to the paint editor and
 * uploads the result. showPicView() builds the pages and opens the browser, whose signals lead to
 * editCurrentPhoto() and browserDismissed(). The editor delivers its JPEG to QMXPaintNeedSend(),
 * and uploadEnded() then acts on whichever of browser and editor still exists. The screens are
 * held in QPointers, so each is tested for null before use.
 */
#include "chat/ChatPictureView.h"

#include "chat/ChatPictureUpload.h"
#include "chat/ChatSQLModel.h"
#include "core/QMXAppDelegate.h"
#include "core/QMXBaseViewController.h"
#include "core/QMXCache.h"
#include "core/QMXCacheManager.h"
#include "core/QMXRootNavigationController.h"
#include "core/Session.h"
#include "platform/Toast.h"
#include "platform/Window.h"
#include "toolkit/MWPhoto.h"
#include "toolkit/QMXPhotoBrowser.h"

ChatPictureView::ChatPictureView(QWidget *parent) : QMXBaseView(parent)
{
    hide();
    if (QMXAppDelegate *delegate = QMXAppDelegate::instance())
        if (QMXRootNavigationController *navigation = delegate->navigation())
            m_fatherCtr = qobject_cast<QMXBaseViewController *>(navigation->topViewController());
}

ChatPictureView::~ChatPictureView()
{
    // The browser is shown inside the window's content rather than in this view, so it has to be
    // disposed of explicitly.
    if (m_browser)
        m_browser->deleteLater();
}

void ChatPictureView::buildPages(const QString &caption)
{
    const QList<ChatDetailItem> pictures =
        ChatSQLModel::selectChatDetailListByPicture(Session::current().userId(), m_chatTopicId);
    m_photos.reserve(pictures.size());
    for (const ChatDetailItem &picture : pictures) {
        const QString address = QMXCacheManager::chatFileURL(picture.content);
        // Loaded (from the cache, else by download) only when the browser comes near the page.
        MWPhoto *photo = MWPhoto::photoWithFilePath(address, this);
        photo->setCaption(caption);
        // The tag is the page number, taken before the photo is appended: the first gets 0, the
        // second 1. showPicView() reads it to choose the opening page.
        photo->setTag(quint64(m_photos.size()));
        m_photos << photo;
        // If two messages share an address, the later photo replaces the earlier in the hash, so
        // the browser opens at the later page.
        m_dic.insert(address, photo);
    }
}

void ChatPictureView::showPicView(const QString &url, const QString &caption, const QString &topicId)
{
    if (m_browser)
        return;
    // The pages and the topic id are taken only while the list is empty; later calls reuse them
    // and just change the opening page.
    if (m_photos.isEmpty()) {
        m_chatTopicId = topicId;
        buildPages(caption);
    }
    m_currentPhotoURL = url;
    QList<MWPhoto *> photos;
    for (const QPointer<MWPhoto> &photo : std::as_const(m_photos))
        if (photo)
            photos << photo.data();
    if (photos.isEmpty()) {
        // A picture whose message is not stored (yet): the browser shows that one alone.
        MWPhoto *photo = MWPhoto::photoWithFilePath(url, this);
        photo->setCaption(caption);
        m_photos << photo;
        m_dic.insert(url, photo);
        photos << photo;
    }
    const MWPhoto *opened = m_dic.value(url);
    // An address that is not in the hash opens page 0.
    const int index = opened ? int(opened->tag()) : 0;

    m_browser = new QMXPhotoBrowser(photos);
    m_browser->setObjectName(QStringLiteral("chatPhotoBrowser"));
    m_browser->setDisplayActionButton(true);
    m_browser->setDisplayEditButton(true);
    connect(m_browser, &QMXPhotoBrowser::editRequested, this, [this] { editCurrentPhoto(); });
    connect(m_browser, &QMXPhotoBrowser::dismissed, this, [this] { browserDismissed(); });
    // Inside the window's content, so the editor presented over the conversation covers it too.
    QWidget *host = m_fatherCtr ? m_fatherCtr->window() : window();
    if (auto *win = qobject_cast<ui::Window *>(host))
        host = win->contentView();
    m_browser->showInWindow(host, index);
}

void ChatPictureView::editCurrentPhoto()
{
    if (!m_browser || !m_fatherCtr)
        return;
    const MWPhoto *photo = m_browser->photoAtIndex(m_browser->currentPageIndex());
    // A page whose image has not loaded, or that shows a placeholder, has nothing to edit.
    if (!photo || photo->underlyingImage().isNull() || !photo->placeholderName().isEmpty())
        return;
    // The editor is kept for further edits until browserDismissed() lets go of it.
    if (!m_paintController) {
        m_paintController = new QMXPaintController;
        m_paintController->setDelegate(this);
    }
    m_fatherCtr->presentViewController(m_paintController, true);
    m_paintController->setFinalImage(photo->underlyingImage());
}

bool ChatPictureView::QMXPaintNeedSend(const QByteArray &jpeg)
{
    // Set before the upload starts; uploadEnded() clears it for either outcome.
    m_uploading = true;
    chatpicture::upload(this, jpeg, QSizeF(SendSize), m_chatTopicId, [this](bool sent) { uploadEnded(sent); });
    return true;
}

void ChatPictureView::uploadEnded(bool sent)
{
    m_uploading = false;
    // browserDismissed() nulls m_browser, so null here means that the browser was closed while the
    // upload ran.
    if (!m_browser) {
        // The user left the browser before the reply.
        if (sent) {
            if (m_fatherCtr && m_fatherCtr->presentedViewController())
                m_fatherCtr->dismissViewController(true);
        } else {
            if (m_fatherCtr)
                m_fatherCtr->showToastCenter(chatpicture::NotSentText);
        }
        return;
    }
    if (!sent) {
        // The editor shows the failure itself while it exists; otherwise the message appears over
        // the browser.
        if (m_paintController)
            m_paintController->notSent(chatpicture::NotSentText);
        else
            ui::Toast::show(m_browser, chatpicture::NotSentText, ui::Toast::Position::Center);
        return;
    }
    // The conversation reloads the topic when the editor's dismissal shows it again.
    if (m_fatherCtr)
        m_fatherCtr->putValueToParamDictionary(ChatDict, m_chatTopicId, QStringLiteral("chatTopicId"));
    if (m_paintController)
        m_paintController->finish();
    // Emptied so that the next showPicView() reads the topic's pictures from the store again.
    m_photos.clear();
    m_dic.clear();
    m_browser->dismiss();
    if (m_fatherCtr)
        m_fatherCtr->pageToOrBackWithName(QStringLiteral("ChatViewController"));
}

void ChatPictureView::browserDismissed()
{
    // Nulling this lets showPicView() open a new browser.
    m_browser = nullptr;
    // Leaving the browser lets the editor go; a send still running answers the view alone.
    if (m_paintController && !m_paintController->presentingViewController())
        delete m_paintController.data();
    m_paintController = nullptr;
}
