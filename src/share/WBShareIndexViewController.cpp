/*
 * Composes a share and sends it to Weibo or WeChat. The share dictionary is the state common to
 * this screen, the vote screen and the picture step: readOnce() takes the fixed settings at
 * loading, viewWillAppear() picks up what another screen changed, and viewWillDisappear() puts the
 * text back. Sending is a chain: the app's own post first, then for Weibo a short link and the
 * status, for WeChat a hand-over whose answer arrives as a notification. An invitation skips the
 * own post. Failures and answers pass through sendFinished(), which makes the screen usable again.
 */
#include "share/WBShareIndexViewController.h"

#include "core/QMXAppDelegate.h"
#include "core/QMXUser.h"
#include "core/Session.h"
#include "friends/CappedPictureView.h"
#include "share/ComposerChrome.h"
#include "net/NetWorkManage.h"
#include "platform/AlertView.h"
#include "platform/Animation.h"
#include "platform/Fonts.h"
#include "platform/NotificationCenter.h"
#include "platform/Palette.h"
#include "platform/SoftKeyboard.h"
#include "platform/View.h"
#include "share/LooseNotation.h"
#include "share/ShareSendChain.h"
#include "share/ShareToWeiboOrWeixin.h"
#include "text/HPGrowingTextView.h"

#include <QLabel>
#include <QPushButton>
#include <QTimer>

namespace {

constexpr int Margin = 10;
// Fixed top of the drawing hint; unlike the thumbnail it does not move with the toolbar.
constexpr int TipY = 157;

const QString Dict = ShareToWeiboOrWeixin::SinaShareDict;

// Values of other types give a null image, so callers need a single isNull() test for both a
// missing and an unusable picture.
QImage imageOf(const QVariant &value)
{
    if (value.typeId() == QMetaType::QImage)
        return value.value<QImage>();
    if (value.typeId() == QMetaType::QPixmap)
        return value.value<QPixmap>().toImage();
    return {};
}

// Does not convert: a number stored under a text key reads as empty, not as its digits.
QString textOf(const QVariant &value)
{
    return value.typeId() == QMetaType::QString ? value.toString() : QString();
}

} // namespace

WBShareIndexViewController::WBShareIndexViewController(QWidget *parent) : QMXBaseViewController(parent)
{
    setCanDragBack(false);
    m_chain = new ShareSendChain(this);
}

WBShareIndexViewController::~WBShareIndexViewController()
{
    // The observer callbacks hold this screen's plain pointer, so they must be gone before it is.
    platform::NotificationCenter::defaultCenter().removeObserver(this);
    // The share lives as long as its composer.
    removeModelDictionaryFromParamDictionary(Dict);
}

// ---- rules ------------------------------------------------------------------------------------------

int WBShareIndexViewController::shareTypeOf(const QVariant &value)
{
    // A type counts when it was stored as a number. Text such as "5", or no value, gives 0.
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
        return int(value.toLongLong());
    default:
        return 0;
    }
}

bool WBShareIndexViewController::isOn(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::UnknownType:
        return false;
    case QMetaType::Bool:
        return value.toBool();
    case QMetaType::QString: {
        const QString text = value.toString().trimmed();
        // Text is on unless it is blank, "0" or "false" after trimming. The comparison is exact,
        // so "False" counts as on.
        return !text.isEmpty() && text != QLatin1String("0") && text != QLatin1String("false");
    }
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
        return value.toDouble() != 0;
    default:
        // Other kinds of value, such as a list or a map, are on by being there.
        return !value.isNull();
    }
}

qint64 WBShareIndexViewController::textLimit(int shareType, bool weChat, bool invitation)
{
    // These two carry no link suffix, so the whole 140 is left for the text.
    if (weChat || invitation)
        return 140;
    // The short link is not known while the user types, so the suffix is measured with an empty
    // one. shortLinkDone() measures again with the real link and can still refuse the text.
    return 130 - HPGrowingTextView::getTextLenthByString(linkSuffix(shareType, QString()));
}

QString WBShareIndexViewController::linkSuffix(int shareType, const QString &link)
{
    // The listed types put the link after a "details" label; the others put it before the note
    // naming the app. textLimit() and shortLinkDone() both measure this suffix, so a change of
    // wording here also changes how much the user may type.
    switch (shareType) {
    case 2:
    case 3:
    case 9:
    case 11:
    case 12:
    case 13:
    case 14:
    case 15:
    case 16:
        return QStringLiteral(" 详情:") + link;
    default:
        return QStringLiteral(" %1 (分享自@溪石港金融社交 )").arg(link);
    }
}

QString WBShareIndexViewController::contentText(const QString &pictureFile, const QString &referenced)
{
    // The picture comes before the referenced item. With neither, the result is an empty string
    // and not an empty list in the notation.
    QStringList items;
    if (!pictureFile.isEmpty())
        items << LooseNotation::pictureItem(pictureFile);
    if (!referenced.isEmpty())
        items << referenced;
    return items.isEmpty() ? QString() : LooseNotation::list(items);
}

std::optional<QString> WBShareIndexViewController::shortLinkOf(const QVariant &reply)
{
    const QVariant urls = reply.toMap().value(QStringLiteral("urls"));
    // Just the first entry is read, as one link is sent for shortening. A missing, empty or
    // differently typed list counts as no link.
    if (urls.typeId() != QMetaType::QVariantList || urls.toList().isEmpty())
        return std::nullopt;
    const QVariantMap first = urls.toList().constFirst().toMap();
    const QVariant result = first.value(QStringLiteral("result"));
    // The success flag is accepted as a boolean or as the text "true"; a non-blank url_short is
    // needed as well, and is returned trimmed.
    const bool ok = (result.typeId() == QMetaType::Bool && result.toBool())
                    || (result.typeId() == QMetaType::QString && result.toString() == QLatin1String("true"));
    const QVariant shortUrl = first.value(QStringLiteral("url_short"));
    if (!ok || shortUrl.typeId() != QMetaType::QString || shortUrl.toString().trimmed().isEmpty())
        return std::nullopt;
    return shortUrl.toString().trimmed();
}

QVariant WBShareIndexViewController::shareValue(const QString &key) const
{
    return getValueFromModelDictionary(Dict, key);
}

// ---- loading ----------------------------------------------------------------------------------------

void WBShareIndexViewController::viewDidLoad()
{
    QMXBaseViewController::viewDidLoad();
    const QRect screen = phoneRectScreen();
    m_width = screen.width();
    m_layoutHeight = screen.height();
    resize(m_width, m_layoutHeight);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, ui::colors::white);
    setPalette(pal);

    // Upright, the page starts under the status bar.
    m_barBottom = composerchrome::barTop(m_width, m_layoutHeight) + TitleBarHeight;
    m_background = new CappedPictureView(QStringLiteral("sina_weibo_keyboard_bg.png"), 0, 0, this);
    m_background->setGeometry(0, m_barBottom, m_width, m_layoutHeight - m_barBottom);
    m_background->lower();

    const composerchrome::TitleBar bar = composerchrome::makeTitleBar(this, m_width, QStringLiteral("分享到新浪微博"),
                                                                      QStringLiteral("返回"), QStringLiteral("发送"),
                                                                      m_barBottom - TitleBarHeight);
    m_titleLabel = bar.title;
    m_backBtn = bar.left;
    m_sendBtn = bar.right;
    // Off until there is text; the change callback below and viewWillAppear() switch it.
    m_sendBtn->setEnabled(false);
    connect(m_backBtn, &QPushButton::clicked, this, &WBShareIndexViewController::backAction);
    connect(m_sendBtn, &QPushButton::clicked, this, &WBShareIndexViewController::sendAction);

    const int textTop = m_barBottom + Margin;
    m_textView = HPGrowingTextView::fromLayout(QRect(Margin, textTop, m_width - 2 * Margin, 120), this);
    m_textView->setFont(ui::systemFont(15));
    m_textView->setBorderColor(ui::colors::separator, 0);
    auto *count = new QLabel(this);
    count->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    count->setFont(ui::systemFont(13, true));
    m_textView->setTextCountLabel(count);
    HPGrowingTextViewDelegate textDelegate;
    textDelegate.growingTextViewDidChange = [this](HPGrowingTextView *view) {
        m_sendBtn->setEnabled(!view->text().isEmpty());
    };
    textDelegate.growingTextViewDidEndEditing = [this](HPGrowingTextView *view) {
        // Remembers the caret as editing ends, because faces are picked while the text view is not
        // being edited. WBFVAddFaceToTextField() inserts there.
        m_caret = view->selectedRange().first;
        if (m_votePanel) {
            // With the keyboard going, the vote panel comes before the faces, which lie in the
            // same place. Choosing the face button reverses this.
            m_votePanel->raise();
            m_facePanel->stackUnder(m_votePanel);
        }
    };
    m_textView->setDelegate(std::move(textDelegate));

    m_thumbnail = new QPushButton(this);
    m_thumbnail->setObjectName(QStringLiteral("thumbnail"));
    m_thumbnail->setFlat(true);
    m_thumbnail->setIconSize(QSize(ThumbnailSide - 4, ThumbnailSide - 4));
    m_thumbnail->setStyleSheet(QStringLiteral("QPushButton{border:1px solid %1;background:%2;}")
                                   .arg(ui::colors::css(ui::colors::separator), ui::colors::css(ui::colors::white)));
    m_thumbnail->hide();
    connect(m_thumbnail, &QPushButton::clicked, this, &WBShareIndexViewController::thumbnailTapped);
    m_deleteBtn = new QPushButton(QStringLiteral("×"), this);
    m_deleteBtn->setObjectName(QStringLiteral("deleteImage"));
    m_deleteBtn->setFont(ui::systemFont(14, true));
    m_deleteBtn->setStyleSheet(QStringLiteral("QPushButton{border:none;border-radius:10px;background:%1;color:white;}")
                                   .arg(ui::colors::css(ui::colors::destructive)));
    m_deleteBtn->hide();
    connect(m_deleteBtn, &QPushButton::clicked, this, &WBShareIndexViewController::deleteImageAction);

    // Made after the background and before the toolbar, so that it starts out between them.
    // initialization() is what creates the face buttons.
    m_facePanel = new WBFaceView(this);
    m_facePanel->setGeometry(0, m_layoutHeight - PanelHeight, m_width, PanelHeight);
    m_facePanel->setWbfvDelegate(this);
    m_facePanel->initialization();
    m_toolView = new WBToolView(this);
    // A provisional height on the screen; the keyboard handlers move the toolbar from here through
    // placeAround().
    m_toolView->setGeometry(0, m_layoutHeight / 2, m_width, WBToolView::Height);
    m_toolView->setWbtvDelegate(this);
    m_toolView->hideImageSelectBtn();

    platform::NotificationCenter &center = platform::NotificationCenter::defaultCenter();
    center.addObserver(this, ui::SoftKeyboard::WillShowNotification, [this](const platform::Notification &n) {
        keyboardWillShow(n.userInfo.value(ui::SoftKeyboard::FrameEndUserInfoKey).toRect(),
                         n.userInfo.value(ui::SoftKeyboard::AnimationDurationUserInfoKey).toDouble());
    });
    center.addObserver(this, ui::SoftKeyboard::WillHideNotification, [this](const platform::Notification &n) {
        keyboardWillHide(n.userInfo.value(ui::SoftKeyboard::AnimationDurationUserInfoKey).toDouble());
    });
    // Closes a WeChat send, which ownPostDone() leaves open when WeChat accepts the message.
    center.addObserver(this, WeixinResp, [this](const platform::Notification &n) {
        // A sign-in answer carries "Resp"; a message's answer its code under "data".
        if (n.userInfo.contains(QStringLiteral("data")))
            shareToWeixinFinish(n.userInfo.value(QStringLiteral("data")).toInt());
    });

    // Has to follow the making of the views, since it hides toolbar buttons, sets the title and
    // the text limit, and may create the hint that placeAround() then positions.
    readOnce();
    placeAround(m_toolView->y());
}

void WBShareIndexViewController::readOnce()
{
    // Read and then removed: from here on m_shareType is the one record of the type for this
    // screen.
    m_shareType = shareTypeOf(shareValue(QStringLiteral("btnType")));
    removeParamFromModelDictionary(Dict, QStringLiteral("btnType"));
    // For these two keys being present is enough; a stored "0" would switch them on as well.
    m_reference = shareValue(QStringLiteral("isReference")).isValid();
    m_invitation = shareValue(QStringLiteral("isFindFriend")).isValid();
    const QVariant weChat = shareValue(QStringLiteral("isShareToWeixin"));
    m_weChat = weChat.typeId() == QMetaType::Bool ? weChat.toBool() : isOn(weChat);
    const QVariant session = shareValue(QStringLiteral("isShareToSession"));
    m_session = session.typeId() == QMetaType::Bool ? session.toBool() : isOn(session);

    if (!imageOf(shareValue(QStringLiteral("ScreenImage"))).isNull()) {
        // A hint that the picture can be drawn on: fades in, then out.
        m_tipBubble = new QLabel(this);
        m_tipBubble->setObjectName(QStringLiteral("tipBubble"));
        m_tipBubble->resize(150, 34);
        auto *back = new CappedPictureView(QStringLiteral("stock_PK_bubble.png"), 15, 15, m_tipBubble);
        back->setGeometry(0, 0, 150, 34);
        auto *text = new QLabel(QStringLiteral("点一下图片，可以涂鸦"), m_tipBubble);
        text->setGeometry(8, 0, 138, 34);
        text->setAlignment(Qt::AlignCenter);
        text->setFont(ui::systemFont(13));
        ui::setTextColor(text, ui::colors::white);
        ui::setAlpha(m_tipBubble, 0.0);
        // The fades take 1.5 and then 2.5 seconds, and the screen may be closed meanwhile. The
        // guarded pointer lets the completion steps notice that the bubble is gone.
        QPointer<QLabel> tip(m_tipBubble);
        ui::animate(1.5, [tip] { ui::setAlpha(tip, 1.0); }, [tip](bool) {
            if (tip)
                ui::animate(2.5, [tip] { ui::setAlpha(tip, 0.0); }, [tip](bool) {
                    if (tip)
                        tip->hide();
                });
        });
    }

    // This type cannot carry a vote; viewWillAppear() also ignores a stored one for it.
    if (m_shareType == 19)
        m_toolView->hideVoteBtn(true);
    // Faces and mentions are not offered for WeChat. keyboardWillShow() makes the same test,
    // otherwise it would bring the hidden face panel back.
    if (m_weChat) {
        m_textView->setMaxTextLimitCount(textLimit(m_shareType, true, m_invitation));
        m_titleLabel->setText(m_session ? QStringLiteral("转发给微信好友") : QStringLiteral("转发到微信朋友圈"));
        m_toolView->faceBtn()->hide();
        m_toolView->atBtn()->hide();
        m_background->hide();
        m_facePanel->hide();
    } else {
        m_textView->setMaxTextLimitCount(textLimit(m_shareType, false, m_invitation));
        const std::shared_ptr<QMXUser> me = Session::current().user();
        // Refreshes the server's record of the Weibo binding; nothing here waits for it. A user
        // without a Weibo identity has nothing to refresh.
        if (me && !me->wbUid.isEmpty() && !me->wbToken.isEmpty())
            NetWorkManage::shareSingleNetWork()->reqSinaLogin(
                this, me->wbUid, me->wbToken, QStringLiteral("sina"), [](const QVariant &) {},
                [](const QMXHttpError &) {});
    }
    // sendInvitation() passes on text alone, so the picture and vote controls would have no
    // effect.
    if (m_invitation) {
        m_toolView->hideImageSelectBtn();
        m_toolView->hideVoteBtn(true);
    }
}

void WBShareIndexViewController::viewWillAppear(bool animated)
{
    QMXBaseViewController::viewWillAppear(animated);
    // Runs at loading and again on each return from the vote or picture screen, so the dictionary
    // overrides what is displayed. Without a dictionary the vote, the picture and the text stay as
    // they are.
    if (getModelDictionary(Dict).isValid()) {
        const QVariant vote = shareValue(QStringLiteral("isVote"));
        if (vote.isValid()) {
            // Even a vote stored as on is shown as off for an invitation or type 19, which cannot
            // send one.
            const bool on = isOn(vote) && !m_invitation && m_shareType != 19;
            m_toolView->setIsVote(on);
            if (on)
                buildVotePanel();
            else
                removeVotePanel();
        } else {
            removeVotePanel();
        }
        m_deleteBtn->setVisible(false);
        m_picture = imageOf(shareValue(QStringLiteral("ScreenImage")));
        showThumbnail();
        const QVariant desc = shareValue(QStringLiteral("DescText"));
        // The text is taken over once and its key removed, so a later appearance without a new
        // "DescText" does not overwrite what was typed. viewWillDisappear() stores the text again
        // for the way back.
        if (desc.isValid()) {
            m_textView->setText(textOf(desc));
            removeParamFromModelDictionary(Dict, QStringLiteral("DescText"));
        }
    }
    // The "sending" mark keeps the button off when the screen reappears in the middle of a send;
    // otherwise the same share could be sent twice.
    m_sendBtn->setEnabled(!m_textView->text().isEmpty() && !m_textView->property("sending").toBool());
    m_textView->becomeFirstResponder();
}

void WBShareIndexViewController::viewWillDisappear(bool animated)
{
    QMXBaseViewController::viewWillDisappear(animated);
    // When leaving, backAction() has already dropped the share dictionary, and writing now would
    // put a value into a finished share.
    if (!m_leaving)
        putValueToParamDictionary(Dict, m_textView->text(), QStringLiteral("DescText"));
}

void WBShareIndexViewController::showThumbnail()
{
    if (m_picture.isNull()) {
        m_thumbnail->hide();
        m_deleteBtn->hide();
    } else {
        // Fitted into a square of twice ThumbnailSide with its proportions kept; the button's icon
        // size brings it down to the displayed size.
        m_thumbnail->setIcon(QIcon(QPixmap::fromImage(m_picture.scaled(QSize(ThumbnailSide, ThumbnailSide) * 2,
                                                                         Qt::KeepAspectRatio, Qt::SmoothTransformation))));
        m_thumbnail->show();
        // A screenshot of the shared screen stays with the share.
        m_deleteBtn->setVisible(!shareValue(QStringLiteral("isScreenShot")).isValid());
    }
    // The text view's height depends on whether the thumbnail is there, so the layout is done
    // again at the toolbar's current position.
    placeAround(m_toolView->y());
}

void WBShareIndexViewController::placeAround(int toolTop)
{
    // Places the views upwards from the toolbar's top: thumbnail, counter, then the text view,
    // which takes what is left below the title bar. The keyboard handlers call this within an
    // animation, and the picture handlers with the present toolbar position.
    ui::setFrame(m_toolView, QRect(0, toolTop, m_width, WBToolView::Height));
    const int textTop = m_barBottom + Margin;
    // isHidden() and not isVisible(): the latter is false for every child while the screen itself
    // is not yet shown, as at loading.
    const bool picture = !m_thumbnail->isHidden();
    const int thumbTop = toolTop - ThumbnailSide - 6;
    ui::setFrame(m_thumbnail, QRect(Margin, thumbTop, ThumbnailSide, ThumbnailSide));
    m_deleteBtn->setGeometry(Margin + ThumbnailSide - 12, thumbTop - 8, 20, 20);
    m_deleteBtn->raise();
    // The last 20 are the counter's row. With a picture the text therefore ends 26 above the
    // thumbnail, without one 20 above the toolbar.
    const int textBottom = (picture ? thumbTop - 6 : toolTop) - 20;
    // On a low screen the height stays at 40, even if the text view then reaches over what lies
    // below it.
    m_textView->setFrame(QRect(Margin, textTop, m_width - 2 * Margin, qMax(40, textBottom - textTop)));
    if (QLabel *count = m_textView->textCountLabel())
        count->setGeometry(m_width - Margin - 100, textBottom, 100, 20);
    if (m_tipBubble)
        m_tipBubble->move(Margin + ThumbnailSide + 10, TipY);
}

// ---- the vote panel ---------------------------------------------------------------------------------

void WBShareIndexViewController::buildVotePanel()
{
    // The panel is kept between calls, while its contents are built anew from the dictionary, so
    // an edited vote is shown without removing the panel first.
    if (!m_votePanel) {
        m_votePanel = new CappedPictureView(QStringLiteral("sina_weibo_keyboard_bg.png"), 0, 0, this);
        m_votePanel->setObjectName(QStringLiteral("votePanel"));
        m_votePanel->setGeometry(0, m_layoutHeight - PanelHeight, m_width, PanelHeight);
    }
    m_facePanel->hide();
    // The former scroll view goes before a new one gets the same tag; its labels are its
    // descendants and go with it.
    delete ui::viewWithTag(m_votePanel, VotePanelScrollTag);
    auto *scroll = new WBTouchScrollView(m_votePanel);
    ui::setTag(scroll, VotePanelScrollTag);
    scroll->setGeometry(0, 0, m_width, PanelHeight);
    scroll->setWbDelegate(this);
    QWidget *content = scroll->contentView();
    auto *question = new QLabel(QStringLiteral("问题：%1").arg(textOf(shareValue(QStringLiteral("voteTitle")))), content);
    question->setObjectName(QStringLiteral("voteQuestion"));
    question->setFont(ui::systemFont(18));
    question->setWordWrap(true);
    ui::setTextColor(question, ui::colors::textPrimary);
    // Needs the font and word wrap set above: the height is computed from both, and without word
    // wrap a label reports none for a width.
    question->setGeometry(20, 20, 280, question->heightForWidth(280));
    // QRect::bottom() is one less than top plus height. A question 22 high ends at 41, so 1 is
    // added and the options start 10 further down, at 52.
    int y = question->geometry().bottom() + 1 + 10;
    const QVariantList options = shareValue(QStringLiteral("voteOptionArray")).toList();
    for (int i = 0; i < options.size(); ++i) {
        // Counts on from A: the third option, i = 2, gets "C.".
        auto *letter = new QLabel(QStringLiteral("%1.").arg(QChar(u'A' + i)), content);
        letter->setFont(ui::systemFont(15));
        ui::setTextColor(letter, ui::colors::textSecondary);
        auto *option = new QLabel(textOf(options.at(i)), content);
        option->setObjectName(QStringLiteral("voteOption"));
        option->setFont(ui::systemFont(15));
        option->setWordWrap(true);
        ui::setTextColor(option, ui::colors::textPrimary);
        // At least as high as its letter label. Options 20 and 38 high put the next rows 30 and
        // then 48 further down.
        const int height = qMax(20, option->heightForWidth(220));
        letter->setGeometry(40, y, 24, 20);
        option->setGeometry(64, y, 220, height);
        y += height + 10;
    }
    // A short vote still fills the panel; a longer one makes the content higher and so scrollable.
    content->resize(m_width, qMax(PanelHeight, y + 10));
    scroll->setContentSize(QSizeF(m_width, qMax(PanelHeight, y + 10)));
    scroll->show();
    m_votePanel->show();
    // Order matters: the vote panel goes over the other views and the toolbar over it, so that its
    // buttons stay reachable.
    m_votePanel->raise();
    m_toolView->raise();
}

void WBShareIndexViewController::removeVotePanel()
{
    delete m_votePanel;
    // Other methods test this pointer to learn whether a vote is displayed, so it must not outlive
    // the panel.
    m_votePanel = nullptr;
}

void WBShareIndexViewController::WBTouchScrollViewDidTouch()
{
    // Touching the vote preview opens the vote screen, as toolbar button 1 does.
    m_textView->resignFirstResponder();
    pageToViewControllerForName(QStringLiteral("WBVoteViewController"));
}

// ---- toolbar, faces, mentions, picture --------------------------------------------------------------

void WBShareIndexViewController::WBTVBtnPressedByType(int type)
{
    switch (type) {
    case 0:
        // An explicit "0" replaces the old value, so that viewWillAppear() reads the vote as off.
        // The options are dropped with it, while the title key is left alone.
        putValueToParamDictionary(Dict, QStringLiteral("0"), QStringLiteral("isVote"));
        m_toolView->setIsVote(false);
        removeVotePanel();
        removeParamFromModelDictionary(Dict, QStringLiteral("voteOptionArray"));
        break;
    case 1:
        m_textView->resignFirstResponder();
        pageToViewControllerForName(QStringLiteral("WBVoteViewController"));
        break;
    case 2:
        m_textView->resignFirstResponder();
        // Made at the first use and kept for later ones, so the delegate is set once.
        if (!m_atFriends) {
            m_atFriends = std::make_unique<AtFriendsViewController>();
            m_atFriends->setDelegate(this);
        }
        m_atFriends->presentWithSuperView(this);
        break;
    case 3:
        m_facePanel->show();
        m_facePanel->raise();
        // Ending the editing can run the callback that raises the vote panel over the faces. That
        // is why the vote panel is put back under the face panel after this call and not before
        // it, with the toolbar raised last.
        m_textView->resignFirstResponder();
        if (m_votePanel)
            m_votePanel->stackUnder(m_facePanel);
        m_toolView->raise();
        break;
    default:
        break;
    }
}

void WBShareIndexViewController::WBFVAddFaceToTextField(const QString &text)
{
    const QString current = m_textView->text();
    // Inserts at the remembered caret and moves it past the face: "[x]" at caret 1 of "ab" gives
    // "a[x]b" and caret 4, so the next face follows this one. A caret beyond the present text,
    // which may have become shorter, means appending.
    if (m_caret >= 0 && m_caret <= current.size()) {
        m_textView->setText(current.left(m_caret) + text + current.mid(m_caret));
        m_caret += int(text.size());
    } else {
        m_textView->setText(current + text);
    }
}

void WBShareIndexViewController::didSelectedOneLine(const QString &text)
{
    // A chosen mention goes to the end of the text, wherever the caret was.
    m_textView->setText(m_textView->text() + text);
}

void WBShareIndexViewController::thumbnailTapped()
{
    if (m_picture.isNull())
        return;
    // The picture step works on the dictionary's picture; on return viewWillAppear() takes the
    // result from the same key.
    putValueToParamDictionary(Dict, m_picture, QStringLiteral("ScreenImage"));
    pageToViewControllerForName(ShareToWeiboOrWeixin::EditImageScreen);
}

void WBShareIndexViewController::deleteImageAction()
{
    auto *alert = new ui::AlertView(QStringLiteral("提示"), QStringLiteral("删除图片？"), QStringLiteral("取消"),
                                    {QStringLiteral("是的")});
    alert->setObjectName(QStringLiteral("deleteImageAlert"));
    // The alert may outlast this screen, so the callback checks that it still exists.
    QPointer<WBShareIndexViewController> self(this);
    alert->setClickedCallback([self](ui::AlertView &, int index) {
        // Index 1 is the confirming button; the cancel button changes nothing.
        if (!self || index != 1)
            return;
        self->m_picture = QImage();
        self->m_thumbnail->setIcon(QIcon());
        self->m_thumbnail->hide();
        self->m_deleteBtn->hide();
        // Without this, the next viewWillAppear() would bring the deleted picture back from the
        // dictionary.
        self->removeParamFromModelDictionary(Dict, QStringLiteral("ScreenImage"));
        self->placeAround(self->m_toolView->y());
    });
    alert->show();
}

// ---- keyboard ---------------------------------------------------------------------------------------

void WBShareIndexViewController::keyboardWillShow(const QRect &frameEnd, double duration)
{
    // Shown without being raised: the face panel takes the keyboard's place at the bottom and
    // becomes visible once the keyboard leaves.
    if (!m_weChat)
        m_facePanel->show();
    if (m_votePanel)
        m_votePanel->stackUnder(m_toolView);
    // The keyboard's frame is in window coordinates and the toolbar's in this screen's, so it is
    // converted; with no window the value is used as it is.
    const int keyboardTop = window() ? mapFrom(window(), frameEnd.topLeft()).y() : frameEnd.top();
    // The toolbar sits directly on the keyboard. The lower of the two values keeps it on the page
    // when the keyboard's top lies below the page's bottom.
    const int toolTop = qMin(keyboardTop, m_layoutHeight) - WBToolView::Height;
    ui::animate(duration, [this, toolTop] { placeAround(toolTop); });
}

void WBShareIndexViewController::keyboardWillHide(double duration)
{
    if (m_votePanel) {
        m_votePanel->raise();
        m_toolView->raise();
    }
    // The toolbar does not drop to the bottom edge but rests on the area that the face or vote
    // panel fills.
    const int toolTop = m_layoutHeight - PanelHeight - WBToolView::Height;
    ui::animate(duration, [this, toolTop] { placeAround(toolTop); });
}

// ---- sending ----------------------------------------------------------------------------------------

void WBShareIndexViewController::sendAction()
{
    m_textView->resignFirstResponder();
    // Checked here as well as while typing, because the limit can be lowered after a send, as
    // shortLinkDone() does, while the text stays.
    const qint64 count = m_textView->count();
    if (count < 1 || count > m_textView->maxTextLimitCount()) {
        showToastCenter(QStringLiteral("字数不符合要求"));
        return;
    }
    if (m_invitation) {
        sendInvitation();
        return;
    }
    // A post that could never reach WeChat is not made; the alert says why.
    if (m_weChat && !ShareToWeiboOrWeixin::checkWXCanShare())
        return;
    const std::shared_ptr<QMXUser> me = Session::current().user();
    if (!me)
        return;
    // Fixes the text for the whole chain: the later WeChat and Weibo steps use this copy, so
    // typing during the send cannot make them differ from the own post.
    m_sentText = m_textView->text();
    ShareSendChain::OwnPost post;
    post.userId = me->userId;
    post.text = m_sentText;
    post.picture = m_picture;
    // Gives the picture a height of 480 and the width that keeps its proportions: 640 x 960
    // becomes 320 x 480. The lower bound of 1 rules out a division by zero.
    if (!m_picture.isNull())
        post.pictureSize = QSizeF(480.0 * m_picture.width() / qMax(1, m_picture.height()), 480);
    const QString referenced = m_reference ? textOf(shareValue(QStringLiteral("cType3"))) : QString();
    // Passed as a function because the picture's file name is not known here; the referenced text
    // is captured by value and so outlasts this method.
    post.content = [referenced](const QString &fileName) { return contentText(fileName, referenced); };
    // The button's visibility counts too: it is hidden for type 19 and for invitations, and a vote
    // must not go out with those.
    if (m_toolView->isVote() && !m_toolView->voteBtn()->isHidden()) {
        // A vote goes as its own kind even with nothing else to carry (an empty content).
        post.vote = ShareSendChain::Vote{textOf(shareValue(QStringLiteral("voteTitle"))),
                                         textOf(shareValue(QStringLiteral("voteType"))),
                                         textOf(shareValue(QStringLiteral("voteOption")))};
    }
    showProgressDefaultText();
    m_sendBtn->setEnabled(false);
    // Tells viewWillAppear() that a send is running; sendFinished() takes the mark away on success
    // and failure alike.
    m_textView->setProperty("sending", true);
    QPointer<WBShareIndexViewController> self(this);
    m_chain->postOwn(
        post,
        [self](const QString &id, const QString &fileName) {
            if (self)
                self->ownPostDone(id, fileName);
        },
        [self](ShareSendChain::Failure failure) {
            // A network failure gets its own wording, the other failures a general "could not
            // publish".
            if (self)
                self->sendFailed(failure == ShareSendChain::Failure::Network ? NetworkFailedText
                                                                             : QStringLiteral("发表失败"));
        });
}

void WBShareIndexViewController::sendInvitation()
{
    const std::shared_ptr<QMXUser> me = Session::current().user();
    showProgressDefaultText();
    // Sets the same state as sendAction(), so that sendFinished() can undo it for both ways of
    // sending.
    m_sendBtn->setEnabled(false);
    m_textView->setProperty("sending", true);
    QPointer<WBShareIndexViewController> self(this);
    NetWorkManage::shareSingleNetWork()->findFriendAtSinaFriend(
        this, me ? me->wbToken : QString(), m_textView->text(),
        [self](const QVariant &reply) {
            // From here an invitation shares its ending with an ordinary Weibo status.
            if (self)
                self->weiboReplied(ShareSendChain::isStatusCreated(reply));
        },
        [self](const QMXHttpError &) {
            if (self)
                self->sendFailed(NetworkFailedText);
        });
}

void WBShareIndexViewController::ownPostDone(const QString &id, const QString &fileName)
{
    // Type 19 brings its own address in the dictionary; for the other types the link leads to the
    // post just made, hence the need for its id.
    const QString link = m_shareType == 19 ? textOf(shareValue(QStringLiteral("ShareUrl")))
                                           : ShareSendChain::linkForPost(id);
    if (m_weChat) {
        // The progress display ends at the hand-over, but the send button stays off until WeChat's
        // answer reaches shareToWeixinFinish().
        dismissProgress();
        if (!ShareSendChain::sendWeChat(textOf(shareValue(QStringLiteral("WeiXinNewsTitle"))), m_sentText,
                                        textOf(shareValue(QStringLiteral("WeiXinNewsImasgeName"))), link, m_session))
            // WeChat took nothing, so no answer will come.
            sendFinished();
        return;
    }
    const std::shared_ptr<QMXUser> me = Session::current().user();
    QPointer<WBShareIndexViewController> self(this);
    // The link is shortened before the status is put together, since its length counts towards the
    // Weibo limit.
    NetWorkManage::shareSingleNetWork()->urlToShort(
        this, me ? me->wbToken : QString(), link,
        [self, fileName](const QVariant &reply) {
            if (self)
                self->shortLinkDone(reply, fileName);
        },
        [self](const QMXHttpError &) {
            if (self)
                self->sendFailed(NetworkFailedText);
        });
}

void WBShareIndexViewController::shortLinkDone(const QVariant &reply, const QString &fileName)
{
    const std::optional<QString> shortLink = shortLinkOf(reply);
    if (!shortLink) {
        sendFailed(NetworkFailedText);
        return;
    }
    const QString suffix = linkSuffix(m_shareType, *shortLink);
    const QString status = m_sentText + suffix;
    // This is the first point where the full length is known, because textLimit() measured the
    // suffix without its link.
    if (HPGrowingTextView::getTextLenthByString(status) > WeiboStatusLimit) {
        sendFailed(QStringLiteral("字数超过限制"));
        // Lowers the limit by the real suffix, so that the next attempt is stopped while typing.
        // With a limit of 140 and a suffix of 30, for example, 110 would remain for the text.
        m_textView->setMaxTextLimitCount(WeiboStatusLimit - HPGrowingTextView::getTextLenthByString(suffix));
        return;
    }
    const std::shared_ptr<QMXUser> me = Session::current().user();
    QPointer<WBShareIndexViewController> self(this);
    m_chain->sendWeiboStatus(
        me ? me->wbToken : QString(), status, fileName,
        [self](bool created) {
            if (self)
                self->weiboReplied(created);
        },
        [self] {
            if (self)
                self->sendFailed(NetworkFailedText);
        });
}

void WBShareIndexViewController::weiboReplied(bool created)
{
    if (!created) {
        sendFailed(QStringLiteral("微博分享失败..."));
        return;
    }
    // Must come before leaveLater(): it switches the send button on again, and leaveLater() then
    // switches it off for the wait.
    sendFinished();
    m_chain->outwardSucceeded();
    showToastCenter(QStringLiteral("微博分享成功！^_^"));
    leaveLater();
}

void WBShareIndexViewController::leaveLater()
{
    // Both buttons are off while the success message is displayed, so that the share can neither
    // be sent again nor be left by hand before the timer does it.
    m_sendBtn->setEnabled(false);
    m_backBtn->setEnabled(false);
    // The timer belongs to the screen: nothing fires once it is gone.
    QTimer::singleShot(int(LeaveDelaySeconds * 1000), this, [this] {
        m_backBtn->setEnabled(true);
        backAction();
    });
}

void WBShareIndexViewController::sendFailed(const QString &toast)
{
    sendFinished();
    showToastCenter(toast);
}

void WBShareIndexViewController::sendFinished()
{
    m_textView->setProperty("sending", false);
    // The text is kept after a failure, so the user can send again at once; with an empty text the
    // button stays off.
    m_sendBtn->setEnabled(!m_textView->text().isEmpty());
    dismissProgress();
}

void WBShareIndexViewController::shareToWeixinFinish(int code)
{
    // Done for whatever code WeChat answers, since the send is over either way; 0 is the one that
    // counts as success.
    sendFinished();
    if (code == 0)
        m_chain->outwardSucceeded();
    QPointer<WBShareIndexViewController> self(this);
    // Going back is handed over as a callback, guarded because the screen may be gone by the time
    // it is called.
    composerchrome::showWeChatAnswer(code, [self] {
        if (self)
            self->backAction();
    });
}

// ---- going back -------------------------------------------------------------------------------------

void WBShareIndexViewController::backAction()
{
    // Going back can be asked for by the button, the timer and the WeChat answer; once the
    // two-screen return has begun, further calls are ignored.
    if (m_leaving)
        return;
    removeParamFromModelDictionary(Dict, QStringLiteral("isFindFriend"));
    m_textView->resignFirstResponder();
    // The flag's presence tells that the share came through the picture step, where the screenshot
    // is stored, so two screens have to go and not one.
    if (shareValue(QStringLiteral("isScreenShot")).isValid()) {
        // The picture step under this screen goes too: back to the screen that was shared.
        m_leaving = true;
        removeModelDictionaryFromParamDictionary(Dict);
        goBackToPriorPriorView();
        return;
    }
    // m_leaving stays false on this path, so viewWillDisappear() still stores the text; the
    // dictionary goes when the screen is destroyed.
    goBack();
}
