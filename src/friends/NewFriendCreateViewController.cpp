#include "friends/NewFriendCreateViewController.h"

#include "core/QMXBaseParserJson.h"
#include "core/QMXCache.h"
#include "core/Session.h"
#include "core/ShareCard.h"
#include "friends/FriendsTitleBar.h"
#include "net/NetWorkManage.h"
#include "platform/Animation.h"
#include "platform/Palette.h"
#include "platform/View.h"
#include "text/HPGrowingTextView.h"
#include "text/HPTextViewInternal.h"
#include "toolkit/ZizidoZiduraAddImageIcon.h"

#include <QCoreApplication>
#include <QPushButton>
#include <QScrollBar>
#include <QThreadPool>
#include <QTimer>

#include <algorithm>


namespace {

constexpr int kCreateTextTop = ui::metrics::titleBarHeight + 8;
constexpr int kCreateTextHeight = 96;
constexpr int kCreateTileAreaHeight = 140;
const QString kCreateBackRotationKey = QStringLiteral("ZizidoZiduraShareBackRotation");
const QString kCreatePriorPriorKey = QStringLiteral("ZizidoZiduraShareGoBackToPriorPriorView");
const QString kCreateSelectStockPictureKey = QStringLiteral("ZizidoZiduraSelectStockPicture");

} // namespace

NewFriendCreateViewController::NewFriendCreateViewController(QWidget *parent) : TextComposerBase(parent) {}

NewFriendCreateViewController::~NewFriendCreateViewController()
{
    for (ZizidoZiduraAddImageIcon *tile : tiles())
        tile->setDelegate(nullptr);
    // A composer closed some other way than its back key still leaves no files behind; one freed
    // while packing leaves that to the packing's hand-back.
    if (!m_packing && !m_imageNameArray.isEmpty())
        composerpictures::deletePacked(m_imageNameArray);
}

QPoint NewFriendCreateViewController::tileSlot(int index)
{
    return QPoint(20 + ZizidoZiduraAddImageIcon::kWidth * (index % 4), index < 4 ? 14 : 76);
}

// ---- the screen ---------------------------------------------------------------------------------

void NewFriendCreateViewController::viewDidLoad()
{
    TextComposerBase::viewDidLoad();
    setCanDragBack(true);
    FriendsTitleBar bar = FriendsTitleBar::dress(this, QStringLiteral("发布动态"), ui::colors::white);
    connect(bar.back, &QPushButton::clicked, this, &NewFriendCreateViewController::backAction);
    QPushButton *send = bar.addRightButton(QStringLiteral("发表"));
    send->setObjectName(QStringLiteral("btnSend"));
    setSendButton(send);
    connect(send, &QPushButton::clicked, this, &NewFriendCreateViewController::sendAction);

    // The first row of pictures stays clear of the keyboard's bar: on a short phone the field takes
    // fewer lines.
    const int textHeight = std::min(kCreateTextHeight,
                                    fieldHeight(kCreateTextTop, 6 + tileSlot(0).y() + ZizidoZiduraAddImageIcon::kHeight + 4));
    setUpEditor(QRect(10, kCreateTextTop, ui::metrics::screenWidth - 20, textHeight), kMaxLength, Placeholder, false);

    m_btnAddImage = addAccessoryKey(QStringLiteral("btnAddImage"), QStringLiteral("zizidozidura_new_icon_1"), QString(),
                                    QStringLiteral("图片"), 10);
    connect(m_btnAddImage, &QPushButton::clicked, this, &NewFriendCreateViewController::addImageAction);
    m_btnStock = addAccessoryKey(QStringLiteral("btnStock"), QStringLiteral("zizidozidura_new_icon_2"), QString(),
                                 QStringLiteral("股票"), 138);
    connect(m_btnStock, &QPushButton::clicked, this, [this] { insertStockAction(isRotation()); });
    QPushButton *face = addAccessoryKey(QStringLiteral("btnFace"), QStringLiteral("zizidozidura_new_icon_4"),
                                        QStringLiteral("zizidozidura_new_icon_5"), QStringLiteral("表情"), 266);
    connect(face, &QPushButton::clicked, this, &NewFriendCreateViewController::hideFaceView);

    m_addImageView = new QWidget(this);
    m_addImageView->setObjectName(QStringLiteral("addImageView"));
    m_addImageView->setGeometry(0, textView()->geometry().bottom() + 6, ui::metrics::screenWidth,
                                kCreateTileAreaHeight);

    m_pictureView = new composerpictures::PictureSourcePanel(this);
    connect(m_pictureView, &composerpictures::PictureSourcePanel::sourceChosen, this,
            &NewFriendCreateViewController::addImageTypeAction);
    connect(m_pictureView, &composerpictures::PictureSourcePanel::cancelled, this,
            &NewFriendCreateViewController::addImageCancelAction);
    layoutAccessory();
}

void NewFriendCreateViewController::layoutAccessory()
{
    TextComposerBase::layoutAccessory();
    if (m_pictureView)
        m_pictureView->place();
}

void NewFriendCreateViewController::viewDidAppear(bool animated)
{
    TextComposerBase::viewDidAppear(animated);
    readParameters();
}

void NewFriendCreateViewController::readParameters()
{
    using namespace zizidozidura;
    QMXCache &cache = QMXCache::shareQMXCache();
    const auto shareParam = [&cache](const QString &key) {
        return cache.getValueFromModelDictionary(ShareParamModel, key);
    };
    if (shareParam(QStringLiteral("ZizidoZiduraIsShare")).toBool()) {
        if (value(kCreateBackRotationKey).toBool())
            setCanDragBack(false);
        textView()->becomeFirstResponder();
        textView()->setText(shareParam(QStringLiteral("ZizidoZiduraShareText")).toString());
        // A shared text longer than the field opens at its first line, the caret before it.
        textView()->setSelectedRange(0, 0);
        textView()->internalTextView()->verticalScrollBar()->setValue(0);
        m_isShowBackAlertView = shareParam(ShareShowBackAlertViewKey).toBool();
        // Pictures beyond the fifth are dropped.
        for (const QImage &image : composerpictures::picturesOf(shareParam(QStringLiteral("ZizidoZiduraShareImageArray"))))
            createImageIconWithImage(image);
        cache.removeCacheValueForKey(ShareParamModel);
        return;
    }
    const QList<QImage> chart = composerpictures::picturesOf(value(kCreateSelectStockPictureKey));
    remove(kCreateSelectStockPictureKey);
    if (!chart.isEmpty())
        createImageIconWithImage(chart.first());
}

// ---- tiles --------------------------------------------------------------------------------------

QList<ZizidoZiduraAddImageIcon *> NewFriendCreateViewController::tiles() const
{
    return composerpictures::tilesIn(m_addImageView);
}

void NewFriendCreateViewController::createImageIconWithImage(const QImage &image)
{
    if (m_imageArray.size() >= kMaxPictures || image.isNull())
        return;
    const int index = int(m_imageArray.size());
    m_imageArray << image;
    composerpictures::addTile(m_addImageView, this, image, index, tileSlot(index), kTileStartX);
}

void NewFriendCreateViewController::zizidoZiduraDeleteImageOnClick(ZizidoZiduraAddImageIcon *icon)
{
    const int index = composerpictures::removeTile(m_addImageView, icon, &NewFriendCreateViewController::tileSlot);
    if (index >= 0 && index < m_imageArray.size())
        m_imageArray.removeAt(index);
}

// ---- picture sources ----------------------------------------------------------------------------

void NewFriendCreateViewController::addImageAction()
{
    hideFaceAndKeyboard();
    m_pictureView->setShown(true);
}

void NewFriendCreateViewController::addImageCancelAction()
{
    textView()->becomeFirstResponder();
    m_pictureView->setShown(false);
}

void NewFriendCreateViewController::addImageTypeAction(int tag)
{
    using namespace composerpictures;
    if (m_imageArray.size() >= kMaxPictures) {
        showToastCenter(TooManyPictures);
        return;
    }
    // A source taken closes the panel, whatever the source brings back: left open it would sit
    // over the composer and take the next tap meant for the text.
    m_pictureView->setShown(false);
    if (tag >= IndexIntraday && tag <= StockDaily) {
        zizidozidura::put(QStringLiteral("StockPictureType"), tag);
        zizidozidura::put(QStringLiteral("TalkieAndFriendSelectStockBackName"), ClassName);
        const QString picker = QStringLiteral("ZizidoZiduraSelectStockViewController");
        if (isRotation())
            pagePresentModalViewControllerForName(picker);
        else
            pageToOrBackWithName(picker);
        return;
    }
    if (tag == Camera || tag == Library)
        pickPicture(this, tag == Camera, [this](const QImage &image) { createImageIconWithImage(image); });
}

// ---- sending ------------------------------------------------------------------------------------

void NewFriendCreateViewController::sendAction()
{
    if (sending())
        return;
    btnSend()->setEnabled(false);
    const QString typed = textView()->text();
    m_posted = false;
    textView()->setText(typed.trimmed());
    hideFaceAndKeyboard();
    const qint64 length = textView()->count();
    if (length == 0 && m_imageArray.isEmpty()) {
        textView()->setText(typed);
        btnSend()->setEnabled(true);
        showToastCenter(EmptyText);
        return;
    }
    if (length > kMaxLength) {
        btnSend()->setEnabled(true);
        showToastCenter(TooLong);
        return;
    }
    if (!m_imageArray.isEmpty()) {
        processAndCreateZIPWithImageArray();
        return;
    }
    showProgressDefaultText();
    m_request = NetWorkManage::shareSingleNetWork()->newFriendAddTalkieOnlyText(
        this, Session::current().userId(), textView()->text(),
        [this](const QVariant &reply) { addTalkieOnlyTextFinish(reply); },
        [this](const QMXHttpError &) { addTalkieOnlyTextFalid(); });
    if (!m_request)
        addTalkieOnlyTextFalid();
}

void NewFriendCreateViewController::processAndCreateZIPWithImageArray()
{
    if (m_imageArray.isEmpty())
        return;
    // What an earlier try left (if anything) goes before new names replace the list.
    composerpictures::deletePacked(m_imageNameArray);
    m_imageNameArray.clear();
    m_packing = true;
    showProgress(QString(), PackingText);
    const QPointer<NewFriendCreateViewController> self(this);
    const QList<QImage> images = m_imageArray;
    const QString userId = Session::current().userId();
    QThreadPool::globalInstance()->start([self, images, userId] {
        const composerpictures::Packed packed = composerpictures::pack(images, userId);
        // Back on the main thread; the application object outlives any composer.
        QMetaObject::invokeMethod(qApp, [self, packed] {
            if (!self) {
                composerpictures::deletePacked(packed.names);
                return;
            }
            self->packingFinished(packed);
        }, Qt::QueuedConnection);
    });
}

void NewFriendCreateViewController::packingFinished(const composerpictures::Packed &packed)
{
    m_packing = false;
    m_imageNameArray = packed.names;
    if (!packed.zipped) {
        // Nothing can be sent, so no reply would ever come: it ends as a failed upload here.
        sendFailed(false);
        return;
    }
    m_request = NetWorkManage::shareSingleNetWork()->newFriendAddTalkieTextAndImage(
        this, Session::current().userId(), textView()->text(), composerpictures::ZipName,
        [this](const QVariant &reply) { addTalkieTextAndImageFinish(reply); },
        [this](const QMXHttpError &) { addTalkieTextAndImageFalid(); });
    if (!m_request)
        addTalkieTextAndImageFalid();
}

void NewFriendCreateViewController::postSucceeded(const QVariant &reply)
{
    Q_UNUSED(reply)
    m_request.clear();
    dismissProgress();
    m_posted = true;
    markFeedForRefresh();
    showToastCenter(SendOk);
    QTimer::singleShot(500, this, &NewFriendCreateViewController::backAction);
}

void NewFriendCreateViewController::sendFailed(bool networkFailure)
{
    m_request.clear();
    if (networkFailure)
        httpBaseFalid();
    else
        dismissProgress();
    // A refused or failed post is packed anew on the next try; these files would only linger.
    composerpictures::deletePacked(m_imageNameArray);
    m_imageNameArray.clear();
    btnSend()->setEnabled(true);
    showToastCenter(SendFailed);
}

void NewFriendCreateViewController::addTalkieOnlyTextFinish(const QVariant &reply)
{
    if (QMXBaseParserJson::boolParser(reply, QStringLiteral("success")))
        postSucceeded(reply);
    else
        sendFailed(false);
}

void NewFriendCreateViewController::addTalkieOnlyTextFalid() { sendFailed(true); }

void NewFriendCreateViewController::addTalkieTextAndImageFinish(const QVariant &reply)
{
    if (QMXBaseParserJson::boolParser(reply, QStringLiteral("success")))
        postSucceeded(reply);
    else
        sendFailed(false);
}

void NewFriendCreateViewController::addTalkieTextAndImageFalid() { sendFailed(true); }

// ---- leaving ------------------------------------------------------------------------------------

void NewFriendCreateViewController::backAction()
{
    composerpictures::deletePacked(m_imageNameArray);
    m_imageNameArray.clear();
    if (m_isShowBackAlertView && m_posted) {
        showAfterPostAlert();
        return;
    }
    using namespace zizidozidura;
    if (value(kCreateBackRotationKey).toBool()) {
        // Opened over a landscape screen: this composer was presented, and closes that way.
        remove(kCreateBackRotationKey);
        if (value(kCreatePriorPriorKey).toBool()) {
            remove(kCreatePriorPriorKey);
            dismissModalLandscapeViewController();
            dismissViewController(false);
        } else {
            dismissViewController(true);
        }
        return;
    }
    if (value(kCreatePriorPriorKey).toBool()) {
        remove(kCreatePriorPriorKey);
        goBackToPriorPriorView();
    } else {
        goBack();
    }
}
