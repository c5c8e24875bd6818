#pragma once

#include "community/ZizidoZiduraComposerBase.h"
#include "toolkit/ComposerPictures.h"
#include "toolkit/ZizidoZiduraAddImageIcon.h"

#include <QImage>
#include <QList>
#include <QPoint>
#include <QPointer>
#include <QStringList>

class QPushButton;
class QWidget;

// The screen on which the user writes a new community post: text with faces, stock mentions and
// topics (the editor of ZizidoZiduraComposerBase) and up to five pictures, from a stock chart, the
// camera or the photo library. Without pictures it is sent as a "text" post; with pictures as an
// "img" post whose pictures, each re-encoded to about 128,000 bytes, travel as one zip archive.
// Opened by name from the plaza's write button; from the stock screen, which first puts a stock
// mention under the header-text key (that mention goes in front of the post unseen and
// uncounted); and from the sharing helper, which prefills text and pictures.
//
// Packing runs on a worker thread; it creates no widget, and a composer freed meanwhile drops the
// result and deletes its files. Leaving deletes the archive and the picture files.
class ZizidoZiduraCreateTalkieViewController : public ZizidoZiduraComposerBase,
                                               public ZizidoZiduraAddImageIconDelegate {
    Q_OBJECT
public:
    static constexpr int kMaxLength = 5000;
    static constexpr int kMaxPictures = 5;
    // The type panel's buttons: the four charts, the camera and the photo library.
    enum PictureType { IndexIntraday = 1001, IndexDaily = 1002, StockIntraday = 1003, StockDaily = 1004,
                       Camera = 1005, Library = 1006 };
    // The tag a tile carries while it is being removed.
    static constexpr int kRemovedTileTag = composerpictures::kRemovedTileTag;
    static inline const QString ZipName = QStringLiteral("zizidoZiduraImage.zip");
    static inline const QString TooLong = QStringLiteral("输入发表的内容超过限制字数,请减少输入内容......");
    static inline const QString SendOk = QStringLiteral("发表观点成功......");
    static inline const QString SendFailed = QStringLiteral("发表观点失败......");
    static inline const QString TooManyPictures = QStringLiteral("最多只能添加五张图片......");
    static inline const QString PackingText = QStringLiteral("图片处理,上传中,请稍等......");
    static inline const QString NoCamera = QStringLiteral("无法使用相机");
    static inline const QString PictureUnreadable = QStringLiteral("无法读取这张图片");

    explicit ZizidoZiduraCreateTalkieViewController(QWidget *parent = nullptr);
    ~ZizidoZiduraCreateTalkieViewController() override;

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;

    // ---- rules, without a screen ----
    // The message that refuses `trimmed` (counted without the header), "" when it may be sent.
    static QString lengthRefusal(const QString &trimmed);
    // Where the tile of picture i (0-based) rests: four to a row.
    static QPoint tileSlot(int index);
    // What packing left behind: the picture files (names in the program folder, in order) and
    // whether the archive was written.
    using Packed = composerpictures::Packed;
    // Re-encodes each picture for upload and packs them into ZipName. Uses no widget: runs on a
    // worker thread. Pictures that cannot be encoded make the packing fail (zipped false).
    static Packed packPictures(const QList<QImage> &images, const QString &userId);
    // Removes the archive and the named picture files from the program folder.
    static void deletePackedFiles(const QStringList &names);

    // ---- actions ----
    void sendAction() override;
    void backAction() override;
    void addImageAction();
    void addImageCancelAction();
    void addImageTypeAction(int tag);
    // Appends a picture with its tile (nothing when five are present or the picture is null).
    void createImageIconWithImage(const QImage &image);
    void zizidoZiduraDeleteImageOnClick(ZizidoZiduraAddImageIcon *icon) override;
    void addTalkieTextAndImageFinish(const QVariant &reply);
    void addTalkieTextAndImageFalid();

    QString headerText() const { return m_headerText; }
    bool sending() const { return m_packing || !m_request.isNull(); }
    bool packing() const { return m_packing; }
    QList<QImage> imageArray() const { return m_imageArray; }
    QStringList imageNameArray() const { return m_imageNameArray; }
    QPushButton *btnAddImage() const { return m_btnAddImage; }
    QWidget *addImageView() const { return m_addImageView; }
    QWidget *pictureView() const { return m_pictureView; }
    QPushButton *btnAddImageCancel() const { return m_btnAddImageCancel; }
    QPushButton *pictureTypeButton(int tag) const;
    // The tiles in the tile area, by index.
    QList<ZizidoZiduraAddImageIcon *> tiles() const;

protected:
    int layoutInputArea() override;

private:
    void readParameters();
    void processAndCreateZIPWithImageArray();
    void packingFinished(const Packed &packed);
    void sendPost(const QString &say, bool withPictures);
    void pickPicture(int tag);
    void setPictureViewShown(bool shown);

    QPushButton *m_btnAddImage = nullptr;
    QWidget *m_addImageView = nullptr;
    composerpictures::PictureSourcePanel *m_pictureView = nullptr;
    QPushButton *m_btnAddImageCancel = nullptr;
    QList<QImage> m_imageArray;
    QStringList m_imageNameArray;
    QString m_headerText;
    QString m_say;
    bool m_packing = false;
};
