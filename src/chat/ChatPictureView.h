#pragma once

#include "core/QMXBaseView.h"
#include "core/QMXBaseViewController.h"
#include "text/QMXPaintController.h"
#include "toolkit/MWPhoto.h"
#include "toolkit/QMXPhotoBrowser.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>


// The photo browser over all pictures of one chat topic, oldest first, with the edit entry of its
// action sheet: the picture on show goes into the picture editor, and what the user drew is sent
// into the topic as a new picture.
//
// The conversation makes one for each tapped picture (it is the view's parent; the view itself is
// never shown). The pages come once, on the first showPicView(), from the topic's stored picture
// messages; each loads from the file cache or, never downloaded, from its chat file address only
// when it comes near the page on show, so a topic of hundreds of pictures opens at once. The
// browser covers the conversation's window; the editor is presented by the screen that was on top
// of the root navigation when the view was made (fatherCtr).
//
// The view owns the upload, so it ends with the conversation. A picture counts as sent only when
// the reply says "success": then the editor closes, the browser empties and closes, and the
// conversation gets the topic id back under ChatDict "chatTopicId" and reloads it. Anything else
// keeps the editor open with the drawing and tells the user "上传图片失败". A reply that comes
// after the user left the browser only closes what is still presented (sent), or tells the user
// (not sent); the new picture shows with the conversation's next fetch.
class ChatPictureView : public QMXBaseView, public QMXPaintDelegate {
    Q_OBJECT
public:
    explicit ChatPictureView(QWidget *parent = nullptr);
    ~ChatPictureView() override;

    // Opens the browser at `url` (the chat file address of the tapped picture; the first page
    // when it is none of the topic's).
    void showPicView(const QString &url, const QString &caption, const QString &topicId);

    QString chatTopicId() const { return m_chatTopicId; }
    QMXPhotoBrowser *browser() const { return m_browser; }
    QMXBaseViewController *fatherCtr() const { return m_fatherCtr; }
    QMXPaintController *paintController() const { return m_paintController; }
    QString currentPhotoURL() const { return m_currentPhotoURL; }
    int numberOfPhotos() const { return int(m_photos.size()); }
    // The page registered under a chat file address, or null.
    MWPhoto *photoForURL(const QString &url) const { return m_dic.value(url); }
    bool isUploading() const { return m_uploading; }

    // The browser's edit entry: the picture on show into the editor. Nothing while that page has
    // no picture of its own yet.
    void editCurrentPhoto();
    bool QMXPaintNeedSend(const QByteArray &jpeg) override;

    // What the edited picture is drawn at before it is sent.
    static constexpr QSize SendSize{320, 367};

private:
    void buildPages(const QString &caption);
    void uploadEnded(bool sent);
    void browserDismissed();

    QString m_chatTopicId;
    QList<QPointer<MWPhoto>> m_photos;
    QHash<QString, QPointer<MWPhoto>> m_dic;
    QPointer<QMXPhotoBrowser> m_browser;
    QPointer<QMXBaseViewController> m_fatherCtr;
    QPointer<QMXPaintController> m_paintController;
    QString m_currentPhotoURL;
    bool m_uploading = false;
};
