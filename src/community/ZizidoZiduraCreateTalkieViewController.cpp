/*
 * Composes a post of text with up to kMaxPictures pictures and sends it. Pictures reach
 * createImageIconWithImage from a shared item, the stock picture screen, the camera or the
 * library. sendAction checks the wait and the text; with pictures it has them packed on a pool
 * thread, and packingFinished carries on with sendPost on the main thread, where the request's
 * callbacks end the attempt. m_imageArray follows the order of the tiles, m_imageNameArray lists
 * packed files still to be deleted, and m_packing holds the screen open in between.
 */
#include "community/ZizidoZiduraCreateTalkieViewController.h"

#include "core/CommonUtil.h"
#include "core/QMXBaseParserJson.h"
#include "core/QMXCache.h"
#include "core/Session.h"
#include "core/UIImageSize.h"
#include "core/ZizidoZiduraKeys.h"
#include "toolkit/ComposerPictures.h"
#include "net/NetWorkManage.h"
#include "platform/Animation.h"
#include "platform/Fonts.h"
#include "platform/Palette.h"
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
const QString kTalkieClassName = QStringLiteral("ZizidoZiduraCreateTalkieViewController");
// Must equal the model name the base's shareParam reads, since readParameters removes the shared
// item under this one.
const QString kTalkieShareParamModel = QStringLiteral("ZizidoZiduraShareParam");
const QString kTalkieBackRotationKey = QStringLiteral("ZizidoZiduraShareBackRotation");
const QString kTalkiePriorPriorKey = QStringLiteral("ZizidoZiduraShareGoBackToPriorPriorView");
const QString kTalkieSelectStockPictureKey = QStringLiteral("ZizidoZiduraSelectStockPicture");

} // namespace

ZizidoZiduraCreateTalkieViewController::ZizidoZiduraCreateTalkieViewController(QWidget *parent)
    : ZizidoZiduraComposerBase(parent)
{
}

ZizidoZiduraCreateTalkieViewController::~ZizidoZiduraCreateTalkieViewController()
{
    // The tiles are child widgets, destroyed only after this body has run, so they must not keep a
    // delegate that is already being torn down.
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

// Four tiles to a row: index 3 lies at x = 20 + 3 * kWidth, y = 5, and index 4 wraps to x = 20, y
// = 67.
QPoint ZizidoZiduraCreateTalkieViewController::tileSlot(int index)
{
    return QPoint(20 + ZizidoZiduraAddImageIcon::kWidth * (index % 4), index < 4 ? 5 : 67);
}

// Works on its arguments alone, because it runs on a pool thread while the composer may be
// changing or already gone.
ZizidoZiduraCreateTalkieViewController::Packed
ZizidoZiduraCreateTalkieViewController::packPictures(const QList<QImage> &images, const QString &userId)
{
    return composerpictures::pack(images, userId);
}

void ZizidoZiduraCreateTalkieViewController::deletePackedFiles(const QStringList &names)
{
    composerpictures::deletePacked(names);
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
    m_pictureView = new composerpictures::PictureSourcePanel(this);
    m_btnAddImageCancel = m_pictureView->cancelButton();
    connect(m_pictureView, &composerpictures::PictureSourcePanel::sourceChosen, this,
            &ZizidoZiduraCreateTalkieViewController::addImageTypeAction);
    connect(m_pictureView, &composerpictures::PictureSourcePanel::cancelled, this,
            &ZizidoZiduraCreateTalkieViewController::addImageCancelAction);
    // Comes last, since this class's override places m_addImageView and m_pictureView, which are
    // null until created above.
    layoutInputArea();
}

// As a virtual it also runs when the base lays out again for the face picker or dismissKeyboard,
// so the tile area and panel are placed along with the text view.
int ZizidoZiduraCreateTalkieViewController::layoutInputArea()
{
    const int textBottom = ZizidoZiduraComposerBase::layoutInputArea();
    m_addImageView->setGeometry(0, textBottom + 5, ui::metrics::screenWidth, kTalkieTileAreaHeight);
    m_pictureView->place();
    return textBottom;
}

// Runs on each appearance, also on return from the stock picture screen: readParameters then
// fetches the chosen picture, and applyWaitRule restarts the countdown that viewWillDisappear
// stopped.
void ZizidoZiduraCreateTalkieViewController::viewDidAppear(bool animated)
{
    ZizidoZiduraComposerBase::viewDidAppear(animated);
    layoutInputArea();
    textView()->setFocus();
    readParameters();
    applyWaitRule();
}

// Takes over what other screens left in the shared stores. The shared item, chart and header are
// removed once read, so coming back here does not add the same picture twice. The back rotation
// key is only looked at and stays for backAction.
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
        for (const QImage &image : composerpictures::picturesOf(shareParam(QStringLiteral("ZizidoZiduraShareImageArray"))))
            createImageIconWithImage(image);
        QMXCache::shareQMXCache().removeCacheValueForKey(kTalkieShareParamModel);
    } else {
        const QList<QImage> chart = composerpictures::picturesOf(value(kTalkieSelectStockPictureKey));
        remove(kTalkieSelectStockPictureKey);
        if (!chart.isEmpty())
            createImageIconWithImage(chart.first());
    }
    const QString header = value(HeaderTextKey).toString();
    remove(HeaderTextKey);
    // An empty header does not wipe one taken on an earlier appearance.
    if (!header.isEmpty())
        m_headerText = header;
}

// ---- tiles --------------------------------------------------------------------------------------

QList<ZizidoZiduraAddImageIcon *> ZizidoZiduraCreateTalkieViewController::tiles() const
{
    return composerpictures::tilesIn(m_addImageView);
}

void ZizidoZiduraCreateTalkieViewController::createImageIconWithImage(const QImage &image)
{
    if (m_imageArray.size() >= kMaxPictures || image.isNull())
        return;
    // Taken before the append, so the new tile's index equals its picture's place in m_imageArray.
    const int index = int(m_imageArray.size());
    m_imageArray << image;
    composerpictures::addTile(m_addImageView, this, image, index, tileSlot(index), kTalkieTileStartX);
}

// removeTile answers the tile's index, and the picture at that place goes too. Were the two out of
// step, the post would carry other pictures than the tiles show. An index out of range changes
// nothing.
void ZizidoZiduraCreateTalkieViewController::zizidoZiduraDeleteImageOnClick(ZizidoZiduraAddImageIcon *icon)
{
    const int index = composerpictures::removeTile(m_addImageView, icon, &ZizidoZiduraCreateTalkieViewController::tileSlot);
    if (index >= 0 && index < m_imageArray.size())
        m_imageArray.removeAt(index);
}

// ---- picture sources ----------------------------------------------------------------------------

QPushButton *ZizidoZiduraCreateTalkieViewController::pictureTypeButton(int tag) const
{
    return m_pictureView ? m_pictureView->button(tag) : nullptr;
}

void ZizidoZiduraCreateTalkieViewController::setPictureViewShown(bool shown)
{
    m_pictureView->setShown(shown);
}

void ZizidoZiduraCreateTalkieViewController::addImageAction()
{
    // The keyboard and the face picker take up the bottom of the screen too, so they go before the
    // panel rises.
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
    // A source taken closes the panel, whatever the source brings back: left open it would sit
    // over the composer and take the next tap meant for the text.
    setPictureViewShown(false);
    // A range test, so the stock picture types must stay together in the enum between these two.
    // Their picture does not arrive through a callback: readParameters picks it up under
    // kTalkieSelectStockPictureKey when this screen appears again.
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
    composerpictures::pickPicture(this, tag == Camera, [this](const QImage &image) { createImageIconWithImage(image); });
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
    // The header goes in front after the length check, so it does not count towards the limit.
    // m_say keeps the checked text for packingFinished to send later.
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
    // List and user id are copied on the main thread, so a tile deleted during packing does not
    // change what the worker packs.
    const QList<QImage> images = m_imageArray;
    const QString userId = Session::current().userId();
    QThreadPool::globalInstance()->start([self, images, userId] {
        // self is carried along but not tested on the pool thread: the composer could be destroyed
        // there between test and use. The test waits for the main thread, where widgets are
        // destroyed.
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
    // The names are taken over even when zipping failed, so that the cleanup below can delete
    // whatever files were written.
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
    // Without a request object the attempt ends as a failure at once, so the progress display does
    // not stay up.
    if (!m_request)
        addTalkieTextAndImageFalid();
}

void ZizidoZiduraCreateTalkieViewController::addTalkieTextAndImageFinish(const QVariant &reply)
{
    // After a success the packed files are left to backAction, which takePostReply has scheduled.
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
    // Leaving can be asked for twice, by the back key and by takePostReply's timer; the first call
    // wins. During packing it is refused, as the worker's files are not yet listed in
    // m_imageNameArray.
    if (m_leaving || m_packing)
        return;
    stopCountdown();
    deletePackedFiles(m_imageNameArray);
    m_imageNameArray.clear();
    using namespace zizidozidura;
    const bool overLandscape = value(kTalkieBackRotationKey).isValid();
    // With kTalkiePriorPriorKey set, two dismissals follow each other, the second without
    // animation; otherwise a single animated one is enough.
    const auto dismissFromLandscape = [this] {
        if (value(kTalkiePriorPriorKey).isValid()) {
            remove(kTalkiePriorPriorKey);
            dismissModalLandscapeViewController();
            dismissViewController(false);
        } else {
            dismissViewController(true);
        }
    };
    // Taken after a successful shared post. While the alert is up, m_leaving blocks further calls.
    // Its callback clears m_leaving and m_isShowBackAlertView, so the backAction called from its
    // first key goes past this block and really leaves.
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
        // A composer that was not presented modally has nothing to dismiss, so it takes the
        // ordinary ways back below, although the rotation key was set.
        if (presentingViewController()) {
            dismissFromLandscape();
            return;
        }
    }
    // The key is used up here, so that the next composer to close does not take this route as
    // well.
    if (value(kTalkiePriorPriorKey).isValid()) {
        remove(kTalkiePriorPriorKey);
        goBackToPriorPriorView();
        return;
    }
    goBack();
}
