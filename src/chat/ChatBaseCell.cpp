/*
 * Builds, fills and measures one conversation row. The constructor makes the parts once from the
 * named layout; setChatItem then copies a message in, computes the row height and hands over to
 * the fill method for its content type, which fits the bubble to the content. A text's extraction
 * is kept in the message's componentsDictionary, so height and display work from the same result.
 * Cached picture bytes likewise decide both height and geometry, and a picture that arrives later
 * makes the table reload the row. Taps, long presses and stock links leave through m_delegate, as
 * long as its context object lives.
 */
#include "chat/ChatBaseCell.h"

#include "chat/ChatBubbleView.h"
#include "chat/ChatWebPage.h"
#include "core/CommonUtil.h"
#include "core/QMXAppDelegate.h"
#include "core/QMXCacheManager.h"
#include "core/VeDateUtil.h"
#include "market/KeyboardDB.h"
#include "platform/Bundle.h"
#include "platform/Fonts.h"
#include "platform/NavigationController.h"
#include "chat/ChatPalette.h"
#include "platform/TableView.h"
#include "platform/View.h"
#include "text/MLEmojiLabel.h"
#include "toolkit/QMXHeadView.h"
#include "toolkit/QMXImageAndDownFile.h"
#include "toolkit/QMXRefreshTableHeaderView.h"

#include <QDateTime>
#include <QEvent>
#include <QImageReader>
#include <QBuffer>
#include <QLabel>
#include <QPushButton>
#include <QUrl>

#include <algorithm>
#include <cmath>

// Lets componentsOf keep the extracted text in a QVariant; the declaration has to stand before the
// first fromValue or value call for this type.
Q_DECLARE_METATYPE(MLEmojiLabelDictionary)

namespace {

const QString kComponentsKey = QStringLiteral("MLEmojiLabelDictionary");

// Created on first use. While the function is empty, measureText lays the text out itself;
// setTextMeasurer swaps in a replacement for the whole process.
ChatBaseCell::TextMeasurer &textMeasurer()
{
    static ChatBaseCell::TextMeasurer measurer;
    return measurer;
}

ChatBaseCell::WebOpener &webOpener()
{
    static ChatBaseCell::WebOpener opener;
    return opener;
}

// The one label the heights are measured in, as a text message's label shows its text.
MLEmojiLabel &measuringLabel()
{
    // Made on the first measurement, because a widget needs the application object to exist. It is
    // never deleted, so no widget is destroyed during static teardown, when the application may be
    // gone.
    static MLEmojiLabel *label = [] {
        auto *l = new MLEmojiLabel;
        l->setFont(ui::systemFont(ChatCellLayout::TextFontSize));
        return l;
    }();
    return *label;
}

QColor linkColour(bool isMine)
{
    return isMine ? chat::colors::ownLink : chat::colors::otherLink;
}

// The stored layout of a text message, extracted with the switches of a chat text (web
// addresses, digit runs, e-mail addresses, plain @names and stock mentions are links).
std::optional<MLEmojiLabelDictionary> componentsOf(ChatDetailItem &item)
{
    // A stored extraction wins over the content: if the text of a message changes, this entry has
    // to be removed, or the old text is still measured and shown.
    const QVariant stored = item.componentsDictionary.value(kComponentsKey);
    if (stored.canConvert<MLEmojiLabelDictionary>())
        return stored.value<MLEmojiLabelDictionary>();
    MLEmojiLabel &label = measuringLabel();
    label.setCommonLinkColor(linkColour(item.isMine));
    std::optional<MLEmojiLabelDictionary> dict = label.extractEmojiText(
        item.content, ui::systemFont(ChatCellLayout::TextFontSize), true, true, true, true, false, true, false);
    // A failed extraction is not stored, so the next call tries again.
    if (dict)
        item.componentsDictionary.insert(kComponentsKey, QVariant::fromValue(*dict));
    return dict;
}

// The size of a cached picture, read from its header; nothing when there is none or it is no
// picture.
std::optional<QSize> cachedPictureSize(const QString &url)
{
    const QByteArray data = QMXCacheManager::dataForURL(url);
    if (data.isEmpty())
        return std::nullopt;
    QBuffer buffer;
    buffer.setData(data);
    QImageReader reader(&buffer);
    // Reading the size does not decode the pixels, which keeps height requests cheap. A format
    // that cannot report its size gives an invalid one and is handled like a picture that is not
    // cached.
    const QSize size = reader.size();
    if (!size.isValid() || size.isEmpty())
        return std::nullopt;
    return size;
}

void fillColour(QWidget *view, const QColor &colour)
{
    // A plain child widget does not paint its palette's Window colour unless auto-fill is on.
    view->setAutoFillBackground(true);
    QPalette pal = view->palette();
    pal.setColor(QPalette::Window, colour);
    view->setPalette(pal);
}

QLabel *plainLabel(QWidget *parent, int tag, int fontSize, const QColor &colour)
{
    auto *label = new QLabel(parent);
    // Message texts come from other users, so markup in them is shown as typed instead of being
    // detected as rich text by QLabel.
    label->setTextFormat(Qt::PlainText);
    label->setFont(ui::systemFont(fontSize));
    ui::setTextColor(label, colour);
    ui::setTag(label, tag);
    return label;
}

// A missing key, a null and a value with no text form (a nested map, say) give the empty string; a
// number comes back as its digits.
QString dictText(const QVariantMap &dict, const QString &key)
{
    const QVariant v = dict.value(key);
    return (v.isNull() || !v.canConvert<QString>()) ? QString() : v.toString();
}

} // namespace

// m_layout is a reference, not a copy: the layout it names must outlive the cell, and the cell
// keeps the same layout whatever message is put into it.
ChatBaseCell::ChatBaseCell(const QString &layoutName, QWidget *parent)
    : ui::TableViewCell(layoutName, parent), m_layout(ChatCellLayout::named(layoutName))
{
    setSelectionStyle(SelectionStyle::None);
    setSeparatorVisible(false);
    setBackgroundColor(chat::colors::background);
    QWidget *content = contentView();
    const ChatCellLayout &l = m_layout;

    m_timeLine = new QWidget(content);
    fillColour(m_timeLine, chat::colors::timeLine);
    ui::setTag(m_timeLine, TimeLineTag);
    m_timeLabel = plainLabel(content, TimeTag, 11, chat::colors::timeText);
    m_timeLabel->setAlignment(Qt::AlignCenter);
    fillColour(m_timeLabel, chat::colors::timeBackground);
    m_timeLabel->setGeometry(l.time);

    // A layout without a face still gets a head view, at a default size and hidden, so the other
    // methods need no null checks. The spinner and failure button get default sizes in the same
    // way.
    m_head = new QMXHeadView(l.head.isEmpty() ? QRect(0, 0, 40, 40) : l.head, content);
    ui::setTag(m_head, HeadTag);
    m_head->setVisible(!l.head.isEmpty());

    m_bubble = new ChatBubbleView(content);
    ui::setTag(m_bubble, BubbleTag);
    m_bubble->setGeometry(l.bubble);

    m_picture = new QMXImageAndDownFile(l.picture.isEmpty() ? QRect() : l.picture, m_bubble);
    ui::setTag(m_picture, PictureTag);
    // The picture covers much of the bubble; letting the mouse through means a tap on it still
    // presses the bubble's button.
    m_picture->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_picture->setVisible(!l.picture.isEmpty());

    // The voice view is a sibling of the bubble, not a child like the picture and the texts, and
    // is created after it so that it is drawn on top.
    m_voice = new QMXImageAndDownFile(l.voice, content);
    ui::setTag(m_voice, VoiceTag);
    // Taps go through to the bubble behind it.
    m_voice->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_voice->setVisible(!l.voice.isEmpty());
    // The bubble has no size of its own for a voice message: eventFilter watches this view and
    // makes the bubble follow when it moves or resizes.
    m_voice->installEventFilter(this);
    m_voiceLength = plainLabel(content, QMXImageAndDownFile::LengthLabelTag, 12, chat::colors::timeText);
    m_voiceLength->setProperty("tag", QMXImageAndDownFile::LengthLabelTag);
    m_voiceLength->setGeometry(l.voiceLength);
    m_voiceLength->setVisible(!l.voiceLength.isEmpty());

    m_other = plainLabel(m_bubble, OtherTag, 14, chat::colors::cardDescription);
    m_other->setAlignment(Qt::AlignCenter);
    m_other->setGeometry(l.other);
    m_other->setVisible(!l.other.isEmpty());
    m_title = plainLabel(m_bubble, TitleTag, ChatCellLayout::CardFontSize, chat::colors::text);
    m_title->setWordWrap(true);
    m_title->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_title->setGeometry(l.title);
    m_title->setVisible(!l.title.isEmpty());
    m_description = plainLabel(m_bubble, DescriptionTag, ChatCellLayout::CardFontSize, chat::colors::cardDescription);
    m_description->setWordWrap(true);
    m_description->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_description->setGeometry(l.description);
    m_description->setVisible(!l.description.isEmpty());

    m_text = new MLEmojiLabel(m_bubble);
    ui::setTag(m_text, TextTag);
    m_text->setFont(ui::systemFont(ChatCellLayout::TextFontSize));
    m_text->setGeometry(l.text);
    m_text->setVisible(!l.text.isEmpty());
    m_text->setEmojiDelegate(this, MLEmojiLabelDelegate{[this](MLEmojiLabel *, const QString &link, const QVariantMap &detail) {
        handleLink(link, detail);
    }});

    m_spinner = new QMXActivityIndicator(content);
    ui::setTag(m_spinner, SpinnerTag);
    m_spinner->setGeometry(l.spinner.isEmpty() ? QRect(0, 0, 20, 20) : l.spinner);
    m_spinner->hide();
    m_failure = new QPushButton(content);
    m_failure->setObjectName(QStringLiteral("sendFailedButton"));
    ui::setTag(m_failure, FailureTag);
    m_failure->setFlat(true);
    m_failure->setIcon(QIcon(platform::Bundle::image(QStringLiteral("chat_send_failed"), QSize(24, 24))));
    m_failure->setIconSize(QSize(24, 24));
    m_failure->setStyleSheet(QStringLiteral("QPushButton{border:none;background:transparent;}"));
    m_failure->setGeometry(l.failure.isEmpty() ? QRect(0, 0, 24, 24) : l.failure);
    m_failure->hide();
    connect(m_failure, &QPushButton::clicked, this, [this] {
        if (m_delegateContext && m_delegate.buttonErrorClicked)
            m_delegate.buttonErrorClicked(m_failure);
    });
}

ChatBaseCell::~ChatBaseCell() = default;

// The context is held in a QPointer and turns null when that object is destroyed, which silences
// the delegate's functions. Passing a null context therefore switches them off too, even if they
// are set.
void ChatBaseCell::setCbCellDelegate(QObject *context, ChatBaseCellDelegate delegate)
{
    m_delegateContext = context;
    m_delegate = std::move(delegate);
}

// ---- filling ----

void ChatBaseCell::setChatItem(const ChatDetailItem &item)
{
    // The cell works on its own copy. The extraction made by the height call below lands in this
    // copy, so a caller who wants to reuse it must have asked the height on its own item first.
    m_item = item;
    const ChatCellLayout &l = m_layout;
    // Must come before the fill methods: fillPicture and fillCards place the bubble from
    // m_rowHeight, and fillText picks up the extraction stored here.
    m_rowHeight = getHeightOfCellByChatDetailItem(m_item);
    // Text, voice and pictures get a bubble pointing to their sender; cards and unknown kinds use
    // the middle one.
    int side = ChatBubbleView::Middle;
    if (m_item.contentType == ChatDetailItem::Text || m_item.contentType == ChatDetailItem::Voice
        || m_item.contentType == ChatDetailItem::Picture)
        side = m_item.isMine ? ChatBubbleView::Right : ChatBubbleView::Left;
    ChatBubbleViewDelegate bubbleDelegate;
    // The delegate is looked up when the press happens, so setCbCellDelegate may be called before
    // or after the cell is filled.
    bubbleDelegate.handlePressed = [this] {
        if (m_delegateContext && m_delegate.pressed)
            m_delegate.pressed(this);
    };
    bubbleDelegate.handleLongPressed = [this] {
        if (m_delegateContext && m_delegate.longPressed)
            m_delegate.longPressed(this);
    };
    m_bubble->setBubbleDelegate(std::move(bubbleDelegate), side);
    // Back to the layout's rectangle first, since a reused cell still has the size of its previous
    // message and the unknown kinds do not set one themselves.
    m_bubble->setGeometry(l.bubble);

    // A layout both sides share (a card) shows the face beside another user's message only.
    const bool face = !l.head.isEmpty() && !(l.side == ChatBubbleView::Middle && m_item.isMine);
    m_head->setVisible(face);
    if (face)
        m_head->showImageViewWithURL(m_item.headurl, true, m_item.userId, true, m_item.userLevel);

    // The stamp: its label over the middle of a thin line; no line without a stamp.
    m_timeLabel->setText(m_item.timeFormat);
    // Label and line share the centre x = 160: 120 + 80 / 2 for the label, 80 + 160 / 2 for the
    // line, which sticks out 40 on both sides.
    m_timeLabel->setGeometry(120, l.time.y(), 80, l.time.height());
    m_timeLabel->setVisible(!m_item.timeFormat.isEmpty());
    m_timeLine->setVisible(!m_item.timeFormat.isEmpty());
    m_timeLine->setGeometry(80, l.time.y() + l.time.height() / 2, 160, 1);

    // The fill methods move the spinner sideways for the user's own messages and keep its y, so it
    // has to start from the layout's place again.
    m_spinner->setGeometry(l.spinner.isEmpty() ? QRect(0, 0, 20, 20) : l.spinner);
    switch (m_item.contentType) {
    case ChatDetailItem::Other:
        m_other->setText(m_item.title);
        break;
    case ChatDetailItem::Voice:
        fillVoice();
        break;
    case ChatDetailItem::Picture:
        fillPicture();
        break;
    case ChatDetailItem::Text:
        fillText();
        break;
    case ChatDetailItem::Paper:
    case ChatDetailItem::IndexShare:
    case ChatDetailItem::F10Details:
    case ChatDetailItem::News:
    case ChatDetailItem::MsgStock:
        fillCards();
        break;
    default:
        // A kind the parser never makes: the unknown-kind row with whatever title it has.
        m_other->setText(m_item.title);
        break;
    }
}

void ChatBaseCell::fillText()
{
    std::optional<MLEmojiLabelDictionary> dict = componentsOf(m_item);
    m_text->setCommonLinkColor(linkColour(m_item.isMine));
    m_text->setTextColor(m_item.isMine ? chat::colors::ownText : chat::colors::text);
    m_text->setEmojiTextWithDictionary(dict);
    const QSizeF measured = measureText(m_item);
    // Rounded up so that the label is not narrower than the measured text, which could wrap its
    // last word. A text of 100.2 x 17.5 gives w = 101 and h = 18, hence a label of 101 x 20 in a
    // bubble of 134 x 38.
    const int w = int(std::ceil(measured.width()));
    const int h = int(std::ceil(measured.height()));
    const QRect bubble = m_layout.bubble;
    if (m_item.isMine) {
        m_text->setGeometry(10, 10, w, h + 2);
        // The right edge stays fixed and the bubble grows to the left. Of the 33 spare pixels, 10
        // are left of the text and 23 right of it; in another user's bubble the split is 18 and
        // 15.
        m_bubble->setGeometry(ChatCellLayout::OwnBubbleRight - (w + 33), bubble.y(), w + 33, h + 20);
        // Keeps the spinner 40 to the left of the bubble's edge, so it has to follow the bubble's
        // setGeometry.
        m_spinner->move(m_bubble->x() - 40, m_spinner->y());
    } else {
        m_text->setGeometry(18, 10, w, h + 2);
        m_bubble->setGeometry(bubble.x(), bubble.y(), w + 33, h + 20);
    }
}

void ChatBaseCell::fillPicture()
{
    const QString url = chatFileUrl(m_item.content);
    // Taken before loading starts and captured by value. Without it, a callback for a picture that
    // was already cached could reload the row, which fills it again and calls back again, without
    // end.
    const bool hadData = !QMXCacheManager::dataForURL(url).isNull();
    m_picture->setProperty("chatPictureCached", hadData);
    m_picture->setQmxDelegate(this, QMXImageAndDownFileDelegate{{}, {}, [this, hadData](const QByteArray &, const QString &) {
                                                                   // A picture already there when
                                                                   // the row was built needs no
                                                                   // second pass.
                                                                   if (!hadData)
                                                                       pictureDownloaded();
                                                               },
                                                               {}});
    // A 200 x 100 picture fits as 85 x 42.5, so the bubble is 125 x 67.5. The row is then 112.5
    // high, and the user's own bubble starts at 112.5 - 67.5 - 5 = 40.
    if (const std::optional<QSize> size = cachedPictureSize(url)) {
        const QSizeF fit = fittedPictureSize(QSizeF(*size));
        const qreal cw = fit.width() + 40;
        const qreal ch = fit.height() + 25;
        if (m_item.isMine)
            m_bubble->setGeometry(QRectF(ui::metrics::screenWidth - cw - 5, m_rowHeight - ch - 5, cw, ch).toRect());
        else
            m_bubble->setGeometry(QRectF(m_layout.bubble.x(), m_layout.bubble.y(), cw, ch).toRect());
        // The 40 spare pixels across are split 17 and 23, with the wider part on the side the
        // bubble points to.
        m_picture->setGeometry(QRectF(m_item.isMine ? 17 : 23, 12.5, fit.width(), fit.height()).toRect());
    } else {
        // Until the picture's size is known, a fixed bubble stands in, with about the same
        // margins; pictureDownloaded replaces it by reloading the row.
        m_bubble->setGeometry(m_item.isMine ? ChatCellLayout::OwnUncachedPicture : ChatCellLayout::OtherUncachedPicture);
        m_picture->setGeometry(m_item.isMine ? 17 : 23, 12, m_bubble->width() - 40, m_bubble->height() - 25);
    }
    if (m_item.isMine)
        m_spinner->move(m_bubble->x() - 40, m_spinner->y());
    // Comes last, so that a callback made during this call already finds the delegate and the
    // geometry in place.
    m_picture->showImageViewWithURL(url);
}

void ChatBaseCell::pictureDownloaded()
{
    // The table holds the cell inside its viewport: reload the row while the table still has it,
    // so that its height and bubble follow the real picture.
    QWidget *w = parentWidget();
    // The table is searched for at the time of the callback, since the cell may have been taken
    // out of it while the picture was loading; then there is nothing to reload.
    while (w && !qobject_cast<ui::TableView *>(w))
        w = w->parentWidget();
    auto *table = qobject_cast<ui::TableView *>(w);
    if (!table)
        return;
    // A cell that no longer stands for a row has no valid path, and the download changes nothing
    // on screen.
    const ui::IndexPath path = table->indexPathForCell(this);
    if (!path.isValid())
        return;
    // A conversation read at its end stays at its end as the row grows.
    const qreal visible = table->viewportSize().height();
    // Has to be worked out before the reload changes the content height. With offset 600, a
    // visible height of 400 and content of 1000, the list is at its end; if the row adds 60, the
    // offset becomes 660. One pixel of slack absorbs rounding.
    const bool atEnd = table->contentOffset().y() + visible >= table->contentSize().height() - 1;
    // The reload may refill this cell or put another in its place, so the steps after it use the
    // table and local values, not the cell's members.
    table->reloadRows({path}, ui::TableView::RowAnimation::Fade);
    // The row's height follows the picture: the table asks every height again.
    table->beginUpdates();
    table->endUpdates();
    if (atEnd)
        table->setContentOffset(QPointF(table->contentOffset().x(), std::max<qreal>(0, table->contentSize().height() - visible)));
}

void ChatBaseCell::fillVoice()
{
    m_voice->setIsPlaying(m_item.isPlaying);
    m_voice->setQmxDelegate(this, QMXImageAndDownFileDelegate{[] {}, [] {}, {}, {}});
    m_voice->setGeometry(m_layout.voice);
    m_voiceLength->setGeometry(m_layout.voiceLength);
    // Runs after the geometry is set, so that a size the voice view gives itself while loading is
    // not overwritten by the layout's.
    m_voice->downloadVoiceFile(m_item.content, chatFileUrl(m_item.content), m_item.isMine);
    // The event filter alone is not enough: setting an unchanged geometry sends no event, and a
    // hidden widget gets its events later, while setChatItem has just put the bubble back to the
    // layout's rectangle.
    placeVoiceBubble();
    if (m_item.isMine)
        m_spinner->move(m_voice->x() - 40, m_spinner->y());
}

// The check on the kind matters because the event filter can call this while the cell shows
// another message. Voice view and bubble have the same parent, so the geometry is copied without
// conversion.
void ChatBaseCell::placeVoiceBubble()
{
    if (m_item.contentType == ChatDetailItem::Voice && !m_layout.voice.isEmpty())
        m_bubble->setGeometry(m_voice->geometry());
}

void ChatBaseCell::fillCards()
{
    const QVariantMap &dict = m_item.dict;
    const QString title = dictText(dict, QStringLiteral("title"));
    m_title->setText(title);
    if (m_item.contentType == ChatDetailItem::MsgStock) {
        const QSizeF t = getPerfectSizeByText(title, ChatCellLayout::CardFontSize, ChatCellLayout::StockTitleWidth);
        m_title->setGeometry(m_layout.title.x(), m_layout.title.y(), ChatCellLayout::StockTitleWidth,
                             int(std::ceil(t.height())));
        // Both spellings of the key are accepted. If msgTime is present it is used, even when its
        // value is empty.
        const QString time = dict.contains(QStringLiteral("msgTime")) ? dictText(dict, QStringLiteral("msgTime"))
                                                                       : dictText(dict, QStringLiteral("msgtime"));
        const QString fullcode = dictText(dict, QStringLiteral("fullcode"));
        // The chart starts 10 below the title's real height, so a title that wraps onto more lines
        // pushes it down.
        m_picture->setGeometry(m_layout.picture.x(), m_title->y() + m_title->height() + 10, m_layout.picture.width(),
                               m_layout.picture.height());
        m_picture->setQmxDelegate(this, {});
        // A chart needs both the stock and the time. Hiding the view otherwise keeps a reused cell
        // from showing the previous message's chart.
        if (!time.isEmpty() && !fullcode.isEmpty()) {
            m_picture->show();
            m_picture->showMsgKlineImage(fullcode, time);
        } else {
            m_picture->hide();
        }
    } else {
        const QSizeF t = getPerfectSizeByText(title, ChatCellLayout::CardFontSize, ChatCellLayout::CardTitleWidth);
        m_title->setGeometry(m_layout.title.x(), m_layout.title.y(), ChatCellLayout::CardTitleWidth, int(std::ceil(t.height())));
        const QString desc = dictText(dict, QStringLiteral("desc"));
        // A description holding a web address is replaced by the fixed link text. The height
        // calculation makes the same test, and the two must stay in step.
        const bool external = isHttpURL(desc);
        const QString shown = external ? ExternalLinkText : desc;
        m_description->setText(shown);
        const QSizeF d = getPerfectSizeByText(shown, ChatCellLayout::CardFontSize, ChatCellLayout::CardTitleWidth);
        m_description->setGeometry(m_layout.description.x(), m_title->y() + m_title->height() + (external ? 2 : 5),
                                   ChatCellLayout::CardTitleWidth, int(std::ceil(d.height())));
    }
    // The card grows with its texts, within the row; the user's own ends where their bubbles end.
    const int x = m_item.isMine ? ChatCellLayout::OwnBubbleRight - m_layout.bubble.width() : m_layout.bubble.x();
    // Fills the row down to one pixel above its end, but is not made smaller than the layout's
    // bubble. For a bubble at y = 30 in a row of 150.6, the height is 150 - 30 - 1 = 119.
    m_bubble->setGeometry(x, m_layout.bubble.y(), m_layout.bubble.width(),
                          std::max(int(m_rowHeight) - m_layout.bubble.y() - 1, m_layout.bubble.height()));
}

void ChatBaseCell::unCheck()
{
    m_bubble->unCheckBubbleView();
}

// setChatItem does not change whether the spinner or the failure button is visible, so a reused
// cell keeps the old state until this and showCellError are called.
void ChatBaseCell::showCellActivityIndicator(bool show)
{
    m_spinner->setVisible(show);
    if (show)
        m_spinner->startAnimating();
    else
        m_spinner->stopAnimating();
}

void ChatBaseCell::showCellError(bool show)
{
    m_failure->setVisible(show);
    // The button takes the spinner's place, 5 higher, so call this after setChatItem, which moves
    // the spinner.
    m_failure->move(m_spinner->x(), m_spinner->y() - 5);
    if (show)
        m_failure->raise();
}

bool ChatBaseCell::eventFilter(QObject *watched, QEvent *event)
{
    // The event is only observed; it still goes on to the base class.
    if (watched == m_voice && (event->type() == QEvent::Move || event->type() == QEvent::Resize))
        placeVoiceBubble();
    return ui::TableViewCell::eventFilter(watched, event);
}

// ---- links ----

void ChatBaseCell::handleLink(const QString &link, const QVariantMap &detail)
{
    const int kind = detail.value(QStringLiteral("ClickLinkType")).toInt();
    switch (kind) {
    case MLEmojiLabel::Url: {
        // Only web pages open: a text without a scheme is read as an http address; any other
        // scheme does nothing.
        QString address = link.trimmed();
        if (!address.contains(QLatin1String("://")))
            address.prepend(QStringLiteral("http://"));
        // Strict parsing makes a malformed address invalid instead of repairing it, and the host
        // test below turns away a bare scheme.
        const QUrl url(address, QUrl::StrictMode);
        const QString scheme = url.scheme().toLower();
        if (!url.isValid() || url.host().isEmpty() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
            return;
        if (webOpener())
            webOpener()(url);
        else
            ChatWebPage::present(url);
        return;
    }
    case MLEmojiLabel::PhoneNumber: {
        // A run of digits may be a stock number. Runs of 6 to 12 digits are looked up and the rest
        // are ignored, so 12345 does nothing; a number without a matching stock does nothing
        // either.
        const QString digits = detail.value(QStringLiteral("ClickDetail"), link).toString();
        if (digits.size() < 6 || digits.size() > 12)
            return;
        KeyboardDB *db = KeyboardDB::createDateBase();
        if (!db)
            return;
        const std::optional<StockInformation> stock = db->queryStockWithInfo(digits, 1);
        if (stock && !stock->fdm.isEmpty() && m_delegateContext && m_delegate.fullcodeOnClick)
            m_delegate.fullcodeOnClick(stock->fdm);
        return;
    }
    case MLEmojiLabel::Fullcode: {
        const QString code = detail.value(QStringLiteral("ClickDetail")).toString();
        if (m_delegateContext && m_delegate.fullcodeOnClick)
            m_delegate.fullcodeOnClick(code);
        return;
    }
    case MLEmojiLabel::LongPress:
        if (m_delegateContext && m_delegate.emojiLabelLongPress)
            m_delegate.emojiLabelLongPress(m_text);
        return;
    default:
        return;
    }
}

// ---- class operations ----

float ChatBaseCell::getHeightOfCellByChatDetailItem(ChatDetailItem &item)
{
    // Chosen from the message, not from a cell, because the table asks for heights before a cell
    // exists.
    const ChatCellLayout &l = ChatCellLayout::named(ChatCellLayout::nameFor(item.contentType, item.isMine));
    switch (item.contentType) {
    case ChatDetailItem::Other:
    case ChatDetailItem::Voice:
        return float(l.height);
    case ChatDetailItem::Picture:
        // The added 70 matches fillPicture: 40 above the user's own bubble, 25 inside it around
        // the picture and 5 below.
        if (const std::optional<QSize> size = cachedPictureSize(chatFileUrl(item.content)))
            return float(fittedPictureSize(QSizeF(*size)).height() + 70);
        return float(l.height);
    case ChatDetailItem::Text: {
        // Called for what it stores, not for its result: a replaced text measurer returns without
        // extracting, and the message would be left without its layout.
        componentsOf(item);
        const qreal h = measureText(item).height();
        // A text 18 high needs 18 + 49 + 8 = 75 in the user's own row and 77 in another's, unless
        // the layout's height is larger.
        return float(std::max(h + 49 + (item.isMine ? 8 : 10), l.height));
    }
    case ChatDetailItem::Paper:
    case ChatDetailItem::IndexShare:
    case ChatDetailItem::F10Details:
    case ChatDetailItem::News: {
        const qreal t = getPerfectSizeByText(dictText(item.dict, QStringLiteral("title")), ChatCellLayout::CardFontSize,
                                             ChatCellLayout::CardTitleWidth)
                            .height();
        const QString desc = dictText(item.dict, QStringLiteral("desc"));
        // The link text stands in for the description, so its height is a fixed part of the 50 and
        // the address itself is not measured.
        if (isHttpURL(desc))
            return float(std::max(t + 50, l.height));
        const qreal d = getPerfectSizeByText(desc, ChatCellLayout::CardFontSize, ChatCellLayout::CardTitleWidth).height();
        // With a title of 20 and a description of 60 the row is 120 high. Widths and font size
        // must match those in fillCards, or the texts would not fit the row.
        return float(std::max(t + d + 40, l.height));
    }
    case ChatDetailItem::MsgStock: {
        const qreal t = getPerfectSizeByText(dictText(item.dict, QStringLiteral("title")), ChatCellLayout::CardFontSize,
                                             ChatCellLayout::StockTitleWidth)
                            .height();
        // The 108 leaves room for the chart whether or not it can be shown.
        return float(std::max(t + 108, l.height));
    }
    case 8:
        return 0;
    default:
        return float(l.height);
    }
}

QSizeF ChatBaseCell::getPerfectSizeByText(const QString &text, double fontSize, double width)
{
    // An empty text takes no room at all, where a layout could still report the height of one
    // line.
    if (text.isEmpty())
        return {0, 0};
    // Laid out within a height of 20000 at most, however long the text.
    const QSizeF size = CommonUtil::getPerfectSizeByText(text, fontSize, width);
    return {size.width(), std::min(size.height(), 20000.0)};
}

QString ChatBaseCell::getTimeString(const QString &prior, const QString &thisTime, const QTimeZone &zone)
{
    // Read by hand: the whole list is stamped after every change, and a general date parser goes
    // through the system's local time for each row.
    const auto parse = [&zone](const QString &text) {
        // The length test also keeps the fixed positions read below within the text.
        if (text.size() != 14)
            return QDateTime();
        for (const QChar c : text)
            if (c.unicode() < u'0' || c.unicode() > u'9')
                return QDateTime();
        const auto number = [&text](int from, int length) {
            int n = 0;
            for (int i = from; i < from + length; ++i)
                n = n * 10 + (text.at(i).unicode() - u'0');
            return n;
        };
        // Four digits of year, then two each for month, day, hour, minute and second. A month of
        // 13 or an hour of 25 makes the value invalid, and the row gets no stamp.
        const QDate date(number(0, 4), number(4, 2), number(6, 2));
        const QTime time(number(8, 2), number(10, 2), number(12, 2));
        if (!date.isValid() || !time.isValid())
            return QDateTime();
        return QDateTime(date, time, zone);
    };
    const QDateTime current = parse(thisTime);
    if (!current.isValid())
        return {};
    // The first row passes its own time as the prior one; equal texts skip the gap test, so it
    // gets its stamp.
    if (prior != thisTime) {
        // A gap of exactly 1728 seconds gives no stamp, 1729 does. A row dated before the one
        // above, or one whose prior time cannot be read, gets none.
        const QDateTime before = parse(prior);
        // More than 0.02 day (28.8 minutes) after the row above.
        if (!before.isValid() || before.msecsTo(current) <= 1728 * 1000)
            return {};
    }
    return VeDateUtil::dateFormatter(thisTime);
}

// Looks for the prefix in the whole text, not just at its start, and in lower case.
bool ChatBaseCell::isHttpURL(const QString &text)
{
    return text.contains(QLatin1String("http://"));
}

QString ChatBaseCell::chatFileUrl(const QString &fileName)
{
    return QMXCacheManager::chatFileURL(fileName);
}

QSizeF ChatBaseCell::fittedPictureSize(QSizeF size)
{
    // The longer side becomes the limit: 200 x 100 gives 85 x 42.5, and 10 x 10 is enlarged to 85
    // x 85. An empty size gives the full square, which also avoids dividing by zero.
    const qreal fit = ChatCellLayout::PictureFit;
    if (size.width() <= 0 || size.height() <= 0)
        return {fit, fit};
    if (size.height() > size.width())
        return {fit * size.width() / size.height(), fit};
    return {fit, fit * size.height() / size.width()};
}

// Hands back the previous measurer, so a test can restore it afterwards.
ChatBaseCell::TextMeasurer ChatBaseCell::setTextMeasurer(TextMeasurer measurer)
{
    return std::exchange(textMeasurer(), std::move(measurer));
}

QSizeF ChatBaseCell::measureText(ChatDetailItem &item)
{
    if (textMeasurer())
        return textMeasurer()(item);
    std::optional<MLEmojiLabelDictionary> dict = componentsOf(item);
    // The label is shared by the measurements, so it must be given this message's text before it
    // is asked for a size. Being a widget, it ties measuring to the GUI thread.
    MLEmojiLabel &label = measuringLabel();
    label.setEmojiTextWithDictionary(dict);
    const QSize fit = label.sizeThatFits(QSize(ChatCellLayout::TextWidth, 3500));
    return QSizeF(std::min(fit.width(), ChatCellLayout::TextWidth), fit.height());
}

ChatBaseCell::WebOpener ChatBaseCell::setWebOpener(WebOpener opener)
{
    return std::exchange(webOpener(), std::move(opener));
}
