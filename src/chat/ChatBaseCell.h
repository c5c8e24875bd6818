#pragma once

#include "chat/ChatCellLayout.h"

#include "core/ChinaTime.h"
#include "chat/ChatDetailItem.h"
#include "platform/TableViewCell.h"

#include <QPointer>
#include <QSizeF>
#include <QTimeZone>

#include <functional>

class ChatBaseCell;
class ChatBubbleView;
class MLEmojiLabel;
class QLabel;
class QMXActivityIndicator;
class QMXHeadView;
class QMXImageAndDownFile;
class QPushButton;

// What a conversation row tells the table; an empty function is not called.
struct ChatBaseCellDelegate {
    std::function<void(ChatBaseCell *)> pressed;
    std::function<void(ChatBaseCell *)> longPressed;
    std::function<void(MLEmojiLabel *)> emojiLabelLongPress;
    std::function<void(QPushButton *)> buttonErrorClicked;
    std::function<void(const QString &fullcode)> fullcodeOnClick;
};

// One row of the conversation: every message kind in one cell class, laid out from the row's
// layout (ChatCellLayout, chosen by kind and side) and filled from a ChatDetailItem. The bubble
// (ChatBubbleView) turns taps and long presses into calls to the table; the text label's links
// open a web page (http and https only), report a stock, or report a long press.
//
// The class operations decide a row before it is built: its height (which for a text message
// also lays the text out once and keeps that on the message, so the height must be asked before
// the cell is filled, as the table does), the measuring of texts and the time stamp.
class ChatBaseCell : public ui::TableViewCell {
    Q_OBJECT
public:
    // Tags of the parts, as the layouts name them.
    enum Tag {
        BubbleTag = 99,
        HeadTag = 100,
        TimeTag = 102,
        PictureTag = 103,
        VoiceTag = 104,
        VoiceLengthTag = 105,
        OtherTag = 106,
        TitleTag = 107,
        DescriptionTag = 108,
        TimeLineTag = 109,
        TextTag = 110,
        SpinnerTag = 150,
        FailureTag = 151,
    };
    static inline const QString ExternalLinkText = QStringLiteral("点击到外部链接，阅读全文");

    explicit ChatBaseCell(const QString &layoutName, QWidget *parent = nullptr);
    ~ChatBaseCell() override;

    void setChatItem(const ChatDetailItem &item);
    const ChatDetailItem &chatItem() const { return m_item; }
    ChatDetailItem &chatItem() { return m_item; }
    ChatBubbleView *getChatBubbleView() const { return m_bubble; }
    void unCheck();
    void showCellActivityIndicator(bool show);
    void showCellError(bool show);
    void setCbCellDelegate(QObject *context, ChatBaseCellDelegate delegate);
    const ChatCellLayout &layout() const { return m_layout; }

    QMXHeadView *headImageView() const { return m_head; }
    QLabel *timeLabel() const { return m_timeLabel; }
    QWidget *timeBGIV() const { return m_timeLine; }
    QMXImageAndDownFile *stockImageView() const { return m_picture; }
    QMXImageAndDownFile *voiceImageView() const { return m_voice; }
    MLEmojiLabel *textLabel() const { return m_text; }
    QLabel *titleLabel() const { return m_title; }
    QLabel *descriptionLabel() const { return m_description; }
    QLabel *otherLabel() const { return m_other; }
    QMXActivityIndicator *spinner() const { return m_spinner; }
    QPushButton *failureButton() const { return m_failure; }

    // ---- class operations ----
    // The row height of a message (32-bit, as the table asks it). A text message's laid-out
    // text is kept in its componentsDictionary.
    static float getHeightOfCellByChatDetailItem(ChatDetailItem &item);
    // The size of a text in the system font of that size within the width, at most 20000 high;
    // 0 x 0 for an empty text.
    static QSizeF getPerfectSizeByText(const QString &text, double fontSize, double width);
    // The time stamp of a row: its own time text formatted when a stamp is due after the row
    // above (`prior`; a row's own time for the first row), else the empty text. Times that are
    // not 14 digits get none.
    static QString getTimeString(const QString &prior, const QString &thisTime,
                                 const QTimeZone &zone = ChinaTime::zone());
    static bool isHttpURL(const QString &text);
    // The address of a chat file (picture or voice) by the name a message holds.
    static QString chatFileUrl(const QString &fileName);
    // A picture of w x h fitted into 85 x 85 with its proportions.
    static QSizeF fittedPictureSize(QSizeF size);

    // The laid-out size of a text message's text (width at most 205). Replaceable for tests; the
    // default lays the text out in a label as the cell shows it.
    using TextMeasurer = std::function<QSizeF(const ChatDetailItem &item)>;
    static TextMeasurer setTextMeasurer(TextMeasurer measurer);
    static QSizeF measureText(ChatDetailItem &item);

    // Where a tapped web address goes (an http or https URL); the default presents a page with a
    // web view on the main navigation. Replaceable for tests.
    using WebOpener = std::function<void(const QUrl &url)>;
    static WebOpener setWebOpener(WebOpener opener);
    // The link handling of a text message's label (kind as MLEmojiLabel reports it).
    void handleLink(const QString &link, const QVariantMap &detail);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void fillText();
    void fillPicture();
    void fillVoice();
    void fillCards();
    void pictureDownloaded();
    void placeVoiceBubble();

    const ChatCellLayout &m_layout;
    ChatDetailItem m_item;
    float m_rowHeight = 0;
    QPointer<QObject> m_delegateContext;
    ChatBaseCellDelegate m_delegate;
    ChatBubbleView *m_bubble = nullptr;
    QMXHeadView *m_head = nullptr;
    QLabel *m_timeLabel = nullptr;
    QWidget *m_timeLine = nullptr;
    QMXImageAndDownFile *m_picture = nullptr;
    QMXImageAndDownFile *m_voice = nullptr;
    QLabel *m_voiceLength = nullptr;
    QLabel *m_other = nullptr;
    QLabel *m_title = nullptr;
    QLabel *m_description = nullptr;
    MLEmojiLabel *m_text = nullptr;
    QMXActivityIndicator *m_spinner = nullptr;
    QPushButton *m_failure = nullptr;
};
