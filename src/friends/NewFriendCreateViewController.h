#pragma once

#include "text/TextComposerBase.h"
#include "toolkit/ComposerPictures.h"
#include "toolkit/ZizidoZiduraAddImageIcon.h"

#include <QImage>
#include <QList>
#include <QPoint>
#include <QPointer>
#include <QStringList>

class QMXHttpRequest;
class QPushButton;
class QWidget;

// The screen on which the user writes a new post for the friends' feed: up to 5000 counted
// characters with faces and stock mentions, and up to five pictures from a stock chart, the camera
// or the photo library. Text alone goes as a "text" post; with pictures the pictures are written
// as files, packed into one zip on a worker thread and uploaded as an "img" post. Opened by name
// from the feed's "发布动态" and by the sharing screens, which may hand it a text and pictures.
//
// A post that fails (refused, no network, a pack that could not be written, a file gone before
// the upload) keeps the text and the pictures for another try and leaves no packed file behind.
// After a post the feed is marked for a refresh and the composer leaves half a second later, or
// first asks where to go when the sharing screen wanted that.
class NewFriendCreateViewController : public TextComposerBase, public ZizidoZiduraAddImageIconDelegate {
    Q_OBJECT
public:
    static constexpr qint64 kMaxLength = 5000;
    static constexpr int kMaxPictures = 5;
    static constexpr int kTileStartX = 300;
    static inline const QString ClassName = QStringLiteral("NewFriendCreateViewController");
    static inline const QString Placeholder = QStringLiteral("输入您的观点......");
    static inline const QString EmptyText = QStringLiteral("请输入发表的内容......");
    static inline const QString TooLong = QStringLiteral("输入发表的内容超过限制字数,请减少输入内容......");
    static inline const QString SendOk = QStringLiteral("发表观点成功......");
    static inline const QString SendFailed = QStringLiteral("发表观点失败......");
    static inline const QString TooManyPictures = QStringLiteral("最多只能添加五张图片......");
    static inline const QString PackingText = QStringLiteral("图片处理,上传中,请稍等......");

    explicit NewFriendCreateViewController(QWidget *parent = nullptr);
    ~NewFriendCreateViewController() override;

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;

    // Where the tile of picture i rests: four to a row.
    static QPoint tileSlot(int index);

    // ---- actions ----
    void sendAction() override;
    void backAction() override;
    void addImageAction();
    void addImageCancelAction();
    void addImageTypeAction(int tag);
    // Appends a picture with its tile (nothing when five are present or the picture is null).
    void createImageIconWithImage(const QImage &image);
    void zizidoZiduraDeleteImageOnClick(ZizidoZiduraAddImageIcon *icon) override;

    // ---- replies ----
    void addTalkieOnlyTextFinish(const QVariant &reply);
    void addTalkieOnlyTextFalid();
    void addTalkieTextAndImageFinish(const QVariant &reply);
    void addTalkieTextAndImageFalid();

    bool packing() const { return m_packing; }
    bool sending() const { return m_packing || !m_request.isNull(); }
    QList<QImage> imageArray() const { return m_imageArray; }
    QStringList imageNameArray() const { return m_imageNameArray; }
    QWidget *addImageView() const { return m_addImageView; }
    composerpictures::PictureSourcePanel *pictureView() const { return m_pictureView; }
    QPushButton *btnAddImage() const { return m_btnAddImage; }
    QPushButton *btnStock() const { return m_btnStock; }
    // The tiles, by index.
    QList<ZizidoZiduraAddImageIcon *> tiles() const;

protected:
    void layoutAccessory() override;

private:
    void readParameters();
    void processAndCreateZIPWithImageArray();
    void packingFinished(const composerpictures::Packed &packed);
    // What every failed send ends in: the wait ends, the files go, the text and pictures stay.
    void sendFailed(bool networkFailure);
    void postSucceeded(const QVariant &reply);

    QPushButton *m_btnAddImage = nullptr;
    QPushButton *m_btnStock = nullptr;
    QWidget *m_addImageView = nullptr;
    composerpictures::PictureSourcePanel *m_pictureView = nullptr;
    QList<QImage> m_imageArray;
    QStringList m_imageNameArray;
    QPointer<QMXHttpRequest> m_request;
    bool m_packing = false;
};
