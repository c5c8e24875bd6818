#include "community/ZizidoZiduraCreateTalkieViewController.h"

#include "core/CommonUtil.h"
#include "core/QMXBaseParserJson.h"
#include "core/QMXCache.h"
#include "core/Session.h"
#include "core/UIImageSize.h"
#include "core/ZizidoZiduraKeys.h"
#include "net/NetWorkManage.h"
#include "platform/Animation.h"
#include "platform/Fonts.h"
#include "platform/Palette.h"
#include "platform/PhotoPicker.h"
#include "platform/Services.h"
#include "platform/View.h"

#include <QCoreApplication>
#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QThreadPool>
#include <QTimer>

namespace {

constexpr int kTalkieTileAreaHeight = 130;
constexpr int kTalkieTileStartX = 300;
constexpr int kTalkiePanelButtonWidth = 90;
constexpr int kTalkiePanelButtonHeight = 60;
constexpr int kTalkiePanelCancelHeight = 44;
constexpr int kTalkiePanelHeight = kTalkiePanelCancelHeight + 2 * kTalkiePanelButtonHeight + 30;
const QString kTalkieClassName = QStringLiteral("ZizidoZiduraCreateTalkieViewController");
const QString kTalkieShareParamModel = QStringLiteral("ZizidoZiduraShareParam");
const QString kTalkieBackRotationKey = QStringLiteral("ZizidoZiduraShareBackRotation");
const QString kTalkiePriorPriorKey = QStringLiteral("ZizidoZiduraShareGoBackToPriorPriorView");
const QString kTalkieSelectStockPictureKey = QStringLiteral("ZizidoZiduraSelectStockPicture");

// The pictures a value of the parameter cache holds: one picture or a list of them.
QList<QImage> picturesOf(const QVariant &value)
{
    QList<QImage> out;
    if (value.canConvert<QImage>() && value.typeId() == QMetaType::QImage) {
        out << value.value<QImage>();
    } else if (value.typeId() == QMetaType::QVariantList) {
        for (const QVariant &item : value.toList())
            if (item.typeId() == QMetaType::QImage)
                out << item.value<QImage>();
    }
    return out;
}

} // namespace

ZizidoZiduraCreateTalkieViewController::ZizidoZiduraCreateTalkieViewController(QWidget *parent)
    : ZizidoZiduraComposerBase(parent)
{
}

ZizidoZiduraCreateTalkieViewController::~ZizidoZiduraCreateTalkieViewController()
{
    for (ZizidoZiduraAddImageIcon *tile : tiles())
        tile->setDelegate(nullptr);
    // A composer closed some other way than its back key still leaves no files behind; one freed
    // while packing leaves that to the packing's hand-back.
    if (!m_packing && !m_imageNameArray.isEmpty())
        deletePackedFiles(m_imageNameArray);
}

// ---- rules --------------------------------------------------------------------------------------

QString ZizidoZiduraCreateTalkieViewController::lengthRefusal(const QString &trimmed)
{
    return ZizidoZiduraComposerBase::lengthRefusal(trimmed, kMaxLength, TooLong);
}

QPoint ZizidoZiduraCreateTalkieViewController::tileSlot(int index)
{
    return QPoint(20 + ZizidoZiduraAddImageIcon::kWidth * (index % 4), index < 4 ? 5 : 67);
}

ZizidoZiduraCreateTalkieViewController::Packed
ZizidoZiduraCreateTalkieViewController::packPictures(const QList<QImage> &images, const QString &userId)
{
    Packed packed;
    for (const QImage &image : images) {
        const QString name = UIImageSize::createThumbImage(image, userId, image.deviceIndependentSize(), false);
        if (name.isEmpty())
            return packed;
        packed.names << name;
    }
    packed.zipped = !packed.names.isEmpty() && CommonUtil::createZipWithZipName(ZipName, packed.names);
    return packed;
}

void ZizidoZiduraCreateTalkieViewController::deletePackedFiles(const QStringList &names)
{
    QFile::remove(CommonUtil::TTPathForDocumentsResourceEtag(ZipName));
    for (const QString &name : names)
        if (!name.isEmpty())
            QFile::remove(CommonUtil::TTPathForDocumentsResourceEtag(name));
}

// ---- the screen ---------------------------------------------------------------------------------

void ZizidoZiduraCreateTalkieViewController::viewDidLoad()
{
    ZizidoZiduraComposerBase::viewDidLoad();
    setUpEditor(QStringLiteral("发表观点"), 95, 180, 265);
    m_btnAddImage = addToolbarKey(QStringLiteral("btnAddImage"), QStringLiteral("zizidozidura_new_icon_1"),
                                  QStringLiteral("图片"), 10);
    connect(m_btnAddImage, &QPushButton::clicked, this, &ZizidoZiduraCreateTalkieViewController::addImageAction);

    m_addImageView = new QWidget(this);
    m_addImageView->setObjectName(QStringLiteral("addImageView"));

    // The picture-type panel: waits below the screen's edge until the picture key raises it.
    m_pictureView = new QWidget(this);
    m_pictureView->setObjectName(QStringLiteral("pictureView"));
    m_pictureView->setAutoFillBackground(true);
    QPalette palette = m_pictureView->palette();
    palette.setColor(QPalette::Window, QColor(242, 242, 242));
    m_pictureView->setPalette(palette);
    const QString titles[] = {QStringLiteral("大盘分时图"), QStringLiteral("大盘日K线"), QStringLiteral("个股分时图"),
                              QStringLiteral("个股日K线"), QStringLiteral("拍照"),       QStringLiteral("相册")};
    const QString buttonStyle = QStringLiteral(
        "QPushButton{background:white;border:1px solid #d0d0d0;border-radius:6px;color:#333333;}"
        "QPushButton:pressed{background:#e4e4e4;}");
    for (int i = 0; i < 6; ++i) {
        auto *button = new QPushButton(titles[i], m_pictureView);
        const int tag = IndexIntraday + i;
        button->setObjectName(QStringLiteral("pictureType%1").arg(tag));
        ui::setTag(button, tag);
        button->setFont(ui::systemFont(14));
        button->setStyleSheet(buttonStyle);
        button->setGeometry(12 + (i % 3) * (kTalkiePanelButtonWidth + 14), 12 + (i / 3) * (kTalkiePanelButtonHeight + 8),
                            kTalkiePanelButtonWidth, kTalkiePanelButtonHeight);
        connect(button, &QPushButton::clicked, this, [this, tag] { addImageTypeAction(tag); });
    }
    m_btnAddImageCancel = new QPushButton(QStringLiteral("取消"), m_pictureView);
    m_btnAddImageCancel->setObjectName(QStringLiteral("btnAddImageCancel"));
    m_btnAddImageCancel->setFont(ui::systemFont(16));
    m_btnAddImageCancel->setStyleSheet(QStringLiteral("QPushButton{background:white;border:none;border-top:1px solid #d0d0d0;color:#333333;}"));
    m_btnAddImageCancel->setGeometry(0, kTalkiePanelHeight - kTalkiePanelCancelHeight, ui::metrics::screenWidth, kTalkiePanelCancelHeight);
    connect(m_btnAddImageCancel, &QPushButton::clicked, this, &ZizidoZiduraCreateTalkieViewController::addImageCancelAction);
    m_pictureView->hide();
    layoutInputArea();
}

int ZizidoZiduraCreateTalkieViewController::layoutInputArea()
{
    const int textBottom = ZizidoZiduraComposerBase::layoutInputArea();
    m_addImageView->setGeometry(0, textBottom + 5, ui::metrics::screenWidth, kTalkieTileAreaHeight);
    if (!ui::isAnimating(m_pictureView)) {
        const int y = m_pictureView->isVisible() ? height() - kTalkiePanelHeight : height() - kTalkiePanelCancelHeight;
        m_pictureView->setGeometry(0, y, ui::metrics::screenWidth, kTalkiePanelHeight);
    }
    if (m_pictureView->isVisible())
        m_pictureView->raise();
    return textBottom;
}

void ZizidoZiduraCreateTalkieViewController::viewDidAppear(bool animated)
{
    ZizidoZiduraComposerBase::viewDidAppear(animated);
    layoutInputArea();
    textView()->setFocus();
    readParameters();
    applyWaitRule();
}

void ZizidoZiduraCreateTalkieViewController::readParameters()
{
    using namespace zizidozidura;
    if (shareParam(QStringLiteral("ZizidoZiduraIsShare")).toBool()) {
        if (value(kTalkieBackRotationKey).isValid())
            setCanDragBack(false);
        const QString text = shareParam(QStringLiteral("ZizidoZiduraShareText")).toString();
        if (!text.isEmpty())
            setTextQuietly(text);
        m_isShowBackAlertView = shareParam(QStringLiteral("ZizidoZiduraShareShowBackAlertView")).toBool();
        // Pictures beyond the fifth are dropped.
        for (const QImage &image : picturesOf(shareParam(QStringLiteral("ZizidoZiduraShareImageArray"))))
            createImageIconWithImage(image);
        QMXCache::shareQMXCache().removeCacheValueForKey(kTalkieShareParamModel);
    } else {
        const QList<QImage> chart = picturesOf(value(kTalkieSelectStockPictureKey));
        remove(kTalkieSelectStockPictureKey);
        if (!chart.isEmpty())
            createImageIconWithImage(chart.first());
    }
    const QString header = value(HeaderTextKey).toString();
    remove(HeaderTextKey);
    if (!header.isEmpty())
        m_headerText = header;
}

// ---- tiles --------------------------------------------------------------------------------------

QList<ZizidoZiduraAddImageIcon *> ZizidoZiduraCreateTalkieViewController::tiles() const
{
    QList<ZizidoZiduraAddImageIcon *> out;
    if (!m_addImageView)
        return out;
    for (QObject *child : m_addImageView->children()) {
        auto *tile = qobject_cast<ZizidoZiduraAddImageIcon *>(child);
        if (tile && ui::tag(tile) != kRemovedTileTag)
            out << tile;
    }
    std::sort(out.begin(), out.end(), [](QWidget *a, QWidget *b) { return ui::tag(a) < ui::tag(b); });
    return out;
}

void ZizidoZiduraCreateTalkieViewController::createImageIconWithImage(const QImage &image)
{
    if (m_imageArray.size() >= kMaxPictures || image.isNull())
        return;
    const int index = int(m_imageArray.size());
    m_imageArray << image;
    const QPoint slot = tileSlot(index);
    auto *tile = new ZizidoZiduraAddImageIcon(QPoint(kTalkieTileStartX, slot.y()), this, m_addImageView);
    ui::setTag(tile, index);
    tile->setImage(UIImageSize::imageByScalingAndCroppingForSize(
        image, QSize(ZizidoZiduraAddImageIcon::kWidth, ZizidoZiduraAddImageIcon::kHeight)));
    tile->show();
    ui::animate(0.25, [tile, slot] { ui::setFrame(tile, QRect(slot, tile->size())); });
}

void ZizidoZiduraCreateTalkieViewController::zizidoZiduraDeleteImageOnClick(ZizidoZiduraAddImageIcon *icon)
{
    if (!icon || icon->parentWidget() != m_addImageView)
        return;
    const int index = ui::tag(icon);
    icon->hide();
    ui::setTag(icon, kRemovedTileTag);
    if (index >= 0 && index < m_imageArray.size())
        m_imageArray.removeAt(index);
    icon->setDelegate(nullptr);
    icon->deleteLater();
    // Every later tile moves one slot back and takes its new index as tag.
    QList<ZizidoZiduraAddImageIcon *> later;
    for (ZizidoZiduraAddImageIcon *tile : tiles())
        if (ui::tag(tile) > index)
            later << tile;
    ui::animate(0.25, [later] {
        for (ZizidoZiduraAddImageIcon *tile : later) {
            const int next = ui::tag(tile) - 1;
            ui::setTag(tile, next);
            ui::setFrame(tile, QRect(tileSlot(next), tile->size()));
        }
    });
}

// ---- picture sources ----------------------------------------------------------------------------

QPushButton *ZizidoZiduraCreateTalkieViewController::pictureTypeButton(int tag) const
{
    return m_pictureView ? m_pictureView->findChild<QPushButton *>(QStringLiteral("pictureType%1").arg(tag)) : nullptr;
}

void ZizidoZiduraCreateTalkieViewController::setPictureViewShown(bool shown)
{
    const int lift = kTalkiePanelHeight - kTalkiePanelCancelHeight;
    const QRect low(0, height() - kTalkiePanelCancelHeight, ui::metrics::screenWidth, kTalkiePanelHeight);
    if (shown) {
        if (m_pictureView->isVisible())
            return;
        m_pictureView->setGeometry(low);
        m_pictureView->show();
        m_pictureView->raise();
        ui::animate(0.25, [this, low, lift] { ui::setFrame(m_pictureView, low.translated(0, -lift)); });
        return;
    }
    if (!m_pictureView->isVisible())
        return;
    ui::animate(0.25, [this, low] { ui::setFrame(m_pictureView, low); },
                [panel = QPointer<QWidget>(m_pictureView)](bool) {
                    if (panel)
                        panel->hide();
                });
}

void ZizidoZiduraCreateTalkieViewController::addImageAction()
{
    dismissKeyboard();
    setPictureViewShown(true);
}

void ZizidoZiduraCreateTalkieViewController::addImageCancelAction()
{
    textView()->setFocus();
    setPictureViewShown(false);
}

void ZizidoZiduraCreateTalkieViewController::addImageTypeAction(int tag)
{
    if (m_imageArray.size() >= kMaxPictures) {
        showToastCenter(TooManyPictures);
        return;
    }
    if (tag >= IndexIntraday && tag <= StockDaily) {
        using namespace zizidozidura;
        put(QStringLiteral("StockPictureType"), tag);
        put(QStringLiteral("TalkieAndFriendSelectStockBackName"), kTalkieClassName);
        const QString picker = QStringLiteral("ZizidoZiduraSelectStockViewController");
        if (isRotation())
            pagePresentModalViewControllerForName(picker);
        else
            pageToOrBackWithName(picker);
        return;
    }
    if (tag == Camera || tag == Library)
        pickPicture(tag);
}

void ZizidoZiduraCreateTalkieViewController::pickPicture(int tag)
{
    const platform::ImageSource source = tag == Camera ? platform::ImageSource::Camera
                                                       : platform::ImageSource::PhotoLibrary;
    platform::PhotoPicker &picker = platform::Services::photoPicker();
    if (!picker.isSourceTypeAvailable(source)) {
        // The desktop has no camera: say so rather than open a picker that cannot work.
        showToastCenter(source == platform::ImageSource::Camera ? NoCamera : PictureUnreadable);
        return;
    }
    const QPointer<ZizidoZiduraCreateTalkieViewController> self(this);
    picker.pickImage(source, window(), this, [self](const platform::PickResult &result) {
        if (!self || result.status == platform::PickResult::Status::Cancelled)
            return;
        if (!result.picked() || result.image.isNull()) {
            self->showToastCenter(PictureUnreadable);
            return;
        }
        // The tile is made once the picker has gone.
        QTimer::singleShot(0, self, [self, image = result.image] {
            if (self)
                self->createImageIconWithImage(image);
        });
    });
}

// ---- sending ------------------------------------------------------------------------------------

void ZizidoZiduraCreateTalkieViewController::sendAction()
{
    if (sending())
        return;
    if (m_timeLeft != 0) {
        showToastCenter(TooOften);
        return;
    }
    m_httpFinish = false;
    const QString trimmed = textView()->toPlainText().trimmed();
    dismissKeyboard();
    setTextQuietly(trimmed);
    const QString refusal = lengthRefusal(trimmed);
    if (!refusal.isEmpty()) {
        showToastCenter(refusal);
        refocusLater();
        return;
    }
    m_say = m_headerText + trimmed;
    if (!m_imageArray.isEmpty()) {
        processAndCreateZIPWithImageArray();
        return;
    }
    showProgressDefaultText();
    sendPost(m_say, false);
}

void ZizidoZiduraCreateTalkieViewController::processAndCreateZIPWithImageArray()
{
    if (m_imageArray.isEmpty())
        return;
    // What an earlier try left (if anything) goes before new names replace the list.
    deletePackedFiles(m_imageNameArray);
    m_imageNameArray.clear();
    m_packing = true;
    showProgress(QString(), PackingText);
    const QPointer<ZizidoZiduraCreateTalkieViewController> self(this);
    const QList<QImage> images = m_imageArray;
    const QString userId = Session::current().userId();
    QThreadPool::globalInstance()->start([self, images, userId] {
        const Packed packed = packPictures(images, userId);
        // Back on the main thread; the application object outlives any composer.
        QMetaObject::invokeMethod(qApp, [self, packed] {
            if (!self) {
                deletePackedFiles(packed.names);
                return;
            }
            self->packingFinished(packed);
        }, Qt::QueuedConnection);
    });
}

void ZizidoZiduraCreateTalkieViewController::packingFinished(const Packed &packed)
{
    m_packing = false;
    m_imageNameArray = packed.names;
    if (!packed.zipped) {
        // Nothing could be sent: no reply would ever come, so the wait ends here.
        dismissProgress();
        deletePackedFiles(m_imageNameArray);
        m_imageNameArray.clear();
        showToast(SendFailed);
        return;
    }
    sendPost(m_say, true);
}

void ZizidoZiduraCreateTalkieViewController::sendPost(const QString &say, bool withPictures)
{
    NetWorkManage *net = NetWorkManage::shareSingleNetWork();
    const auto finish = [this](const QVariant &reply) { addTalkieTextAndImageFinish(reply); };
    const auto fail = [this](const QMXHttpError &) { addTalkieTextAndImageFalid(); };
    const QString userId = Session::current().userId();
    m_request = withPictures ? net->talkieAddTalkiePlazaTextAndImage(this, userId, say, ZipName, finish, fail)
                             : net->talkieAddTalkiePlazaOnlyText(this, userId, say, finish, fail);
    if (!m_request)
        addTalkieTextAndImageFalid();
}

void ZizidoZiduraCreateTalkieViewController::addTalkieTextAndImageFinish(const QVariant &reply)
{
    if (takePostReply(reply)) {
        zizidozidura::put(zizidozidura::PlazaHomeRefreshKey, true);
        showToast(SendOk);
    } else {
        // A refused post is packed anew on the next try; these files would only linger.
        deletePackedFiles(m_imageNameArray);
        m_imageNameArray.clear();
        showToast(SendFailed);
    }
    showNoticeAlert(reply);
}

void ZizidoZiduraCreateTalkieViewController::addTalkieTextAndImageFalid()
{
    m_request.clear();
    dismissProgress();
    // The text and tiles stay for another try, which packs the pictures anew.
    deletePackedFiles(m_imageNameArray);
    m_imageNameArray.clear();
    showToast(SendFailed);
}

// ---- leaving ------------------------------------------------------------------------------------

void ZizidoZiduraCreateTalkieViewController::backAction()
{
    if (m_leaving || m_packing)
        return;
    stopCountdown();
    deletePackedFiles(m_imageNameArray);
    m_imageNameArray.clear();
    using namespace zizidozidura;
    const bool overLandscape = value(kTalkieBackRotationKey).isValid();
    const auto dismissFromLandscape = [this] {
        if (value(kTalkiePriorPriorKey).isValid()) {
            remove(kTalkiePriorPriorKey);
            dismissModalLandscapeViewController();
            dismissViewController(false);
        } else {
            dismissViewController(true);
        }
    };
    if (m_isShowBackAlertView && m_httpFinish) {
        if (overLandscape && isRotation()) {
            m_leaving = true;
            remove(kTalkieBackRotationKey);
            dismissFromLandscape();
            return;
        }
        m_leaving = true; // the alert's keys leave
        showShareSuccessAlert();
        return;
    }
    m_leaving = true;
    if (overLandscape) {
        remove(kTalkieBackRotationKey);
        if (presentingViewController()) {
            dismissFromLandscape();
            return;
        }
    }
    if (value(kTalkiePriorPriorKey).isValid()) {
        remove(kTalkiePriorPriorKey);
        goBackToPriorPriorView();
        return;
    }
    goBack();
}
