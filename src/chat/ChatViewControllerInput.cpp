// The conversation screen's lower half: the input bar, its modes and the keyboard, and the sends.
#include "chat/ChatViewController.h"

#include "chat/ChatBaseCell.h"
#include "chat/ChatDetailItem.h"
#include "chat/ChatPalette.h"
#include "chat/ChatSQLModel.h"
#include "chat/ChatSender.h"
#include "chat/ChatTableView.h"
#include "chat/FaceAndStockView.h"
#include "core/QMXBaseParserJson.h"
#include "core/QMXCache.h"
#include "core/QMXCacheManager.h"
#include "core/QMXUser.h"
#include "core/RootController.h"
#include "core/UIImageSize.h"
#include "core/CommonUtil.h"
#include "platform/ActionSheet.h"
#include "platform/Animation.h"
#include "platform/Bundle.h"
#include "platform/EditMenu.h"
#include "platform/Gestures.h"
#include "platform/NotificationCenter.h"
#include "platform/PhotoPicker.h"
#include "platform/Services.h"
#include "platform/SoftKeyboard.h"
#include "text/HPGrowingTextView.h"
#include "text/HPTextViewInternal.h"
#include "voice/ChatRecorderView.h"
#include "voice/ChatVoiceRecorderVC.h"
#include "voice/VoiceConverter.h"

#include <QDateTime>
#include <QFile>
#include <QPushButton>

#include <cmath>

namespace {

// The two icon keys share this top. They are 34 high in a bar of 44, which leaves 5 above and 5
// below; willChangeHeight keeps the lower margin when the bar grows.
constexpr int kTextTop = 5;      // the input's top inside the bar
constexpr int kSendWidth = 44;

QString keyStyle()
{
    return QStringLiteral("QPushButton{border:none;background:transparent;}");
}

} // namespace

// ---- set-up ----

void ChatViewController::setUpInputBar()
{
    const int screenHeight = height();
    // The resting place of a one-line bar. m_defautlBottomRect doesn't change afterwards and is
    // where voice mode puts the bar; m_currentBottomRect follows the text bar as it moves and
    // grows.
    m_defautlBottomRect = QRect(0, screenHeight - BarHeight, ui::metrics::screenWidth, BarHeight);
    m_currentBottomRect = m_defautlBottomRect;

    m_bottomBar = new QWidget(this);
    m_bottomBar->setObjectName(QStringLiteral("bottomBar"));
    m_bottomBar->setGeometry(m_defautlBottomRect);
    m_bottomBar->setAutoFillBackground(true);
    QPalette pal = m_bottomBar->palette();
    pal.setColor(QPalette::Window, chat::colors::inputBar);
    m_bottomBar->setPalette(pal);

    m_voiceOrTextBtn = new QPushButton(m_bottomBar);
    m_voiceOrTextBtn->setObjectName(QStringLiteral("voiceOrTextBtn"));
    m_voiceOrTextBtn->setGeometry(4, kTextTop, 34, 34);
    m_voiceOrTextBtn->setIconSize(QSize(34, 34));
    m_voiceOrTextBtn->setIcon(QIcon(platform::Bundle::image(QStringLiteral("sendmsgandface_btn_record"), QSize(34, 34))));
    m_voiceOrTextBtn->setStyleSheet(keyStyle());
    connect(m_voiceOrTextBtn, &QPushButton::clicked, this, [this] { voiceOrTextBtnPressed(); });

    m_expandBtn = new QPushButton(m_bottomBar);
    m_expandBtn->setObjectName(QStringLiteral("expandBtn"));
    m_expandBtn->setGeometry(46, kTextTop, 34, 34);
    m_expandBtn->setIconSize(QSize(34, 34));
    m_expandBtn->setIcon(QIcon(platform::Bundle::image(QStringLiteral("sendmsgandface_btn_add"), QSize(34, 34))));
    m_expandBtn->setStyleSheet(keyStyle());
    connect(m_expandBtn, &QPushButton::clicked, this, [this] { expandBtnPressed(); });

    // The input takes what the keys leave. On a screen 320 wide it gets 320 - 88 - 44 - 10 = 178
    // and ends at 266, five before the send key at 271.
    m_textView = new HPGrowingTextView(QRect(88, kTextTop, ui::metrics::screenWidth - 88 - kSendWidth - 10, 34), m_bottomBar);
    m_textView->setObjectName(QStringLiteral("chatTextView"));
    m_textView->setMinNumberOfLines(1);
    m_textView->setMaxNumberOfLines(4);
    m_textView->setMaxTextLimitCount(-1);
    m_textView->setTextCountLabel(nullptr);
    m_textView->setBorderColor(chat::colors::inputBorder, 0.7f);
    m_textView->setCornerRadius(3.5f);
    QFont inputFont = m_textView->font();
    inputFont.setPixelSize(15);
    m_textView->setFont(inputFont);
    HPGrowingTextViewDelegate td;
    td.growingTextViewShouldBeginEditing = [](HPGrowingTextView *) { return true; };
    // Starting to type ends the other two modes. The flags are cleared here because
    // closeInputWithDuration places the bar by them, and the bar's real frame is taken as the
    // starting point for keyboardWillShow.
    td.growingTextViewDidBeginEditing = [this](HPGrowingTextView *) {
        m_isFaceAndStockPressed = false;
        m_isRecordSelected = false;
        showTextMode();
        m_currentBottomRect = ui::frame(m_bottomBar);
    };
    // The caret is remembered when editing ends, because opening the panel takes the focus away
    // and FSAddFaceToTextField needs to know where the face goes.
    td.growingTextViewDidEndEditing = [this](HPGrowingTextView *view) { m_textViewLoc = view->selectedRange().first; };
    td.growingTextViewDidChange = [this](HPGrowingTextView *) { textDidChange(); };
    td.willChangeHeight = [this](HPGrowingTextView *, float h) { willChangeHeight(h); };
    m_textView->setDelegate(std::move(td));

    m_sendBtn = new QPushButton(SendTitle, m_bottomBar);
    m_sendBtn->setObjectName(QStringLiteral("sendBtn"));
    m_sendBtn->setCheckable(true);
    m_sendBtn->setGeometry(ui::metrics::screenWidth - kSendWidth - 5, kTextTop + 2, kSendWidth, 30);
    // Selected (the input holds text): the blue key with a white title.
    m_sendBtn->setStyleSheet(QStringLiteral("QPushButton{border:0.7px solid %1;border-radius:3.5px;background:%2;color:%3;font-size:14px;}"
                                            "QPushButton:checked{background:%4;color:%5;}")
                                 .arg(ui::colors::css(chat::colors::inputBorder), ui::colors::css(ui::colors::white),
                                      ui::colors::css(chat::colors::sendTitle), ui::colors::css(chat::colors::sendSelected),
                                      ui::colors::css(ui::colors::white)));
    // A checkable button flips its own state on each click. That flip is undone here before the
    // send, which also covers a click on an empty input, where sendBtnPressed returns without
    // touching the key.
    connect(m_sendBtn, &QPushButton::clicked, this, [this] {
        // The key's look follows the text, not the click.
        m_sendBtn->setChecked(!m_textView->text().isEmpty());
        sendBtnPressed();
    });

    // The panel waits just below the screen.
    m_faceView = new FaceAndStockView(this);
    m_faceView->setGeometry(0, screenHeight, ui::metrics::screenWidth, PanelHeight);
    FaceAndStockViewDelegate fd;
    fd.FSAddFaceToTextField = [this](const QString &face) { FSAddFaceToTextField(face); };
    fd.FSSelectStockPicture = [this](int tag) { FSSelectStockPicture(tag); };
    m_faceView->setFsDelegate(std::move(fd));
    m_faceView->setTheFaceView();
}

// Called once from viewDidLoad; the destructor removes all of these by the same observer. Both
// send notifications end in chatSendOutcome, where the flag tells a request that failed from one
// that was answered, and an answer can still report a failure.
void ChatViewController::observeInput()
{
    auto &center = platform::NotificationCenter::defaultCenter();
    center.addObserver(this, ui::SoftKeyboard::WillShowNotification,
                       [this](const platform::Notification &n) { keyboardWillShow(n); });
    center.addObserver(this, ui::SoftKeyboard::WillHideNotification,
                       [this](const platform::Notification &n) { keyboardWillHide(n); });
    center.addObserver(this, RootBackgroundChatFinished,
                       [this](const platform::Notification &n) { chatSendOutcome(n.userInfo, false); });
    center.addObserver(this, RootBackgroundChatFailed,
                       [this](const platform::Notification &n) { chatSendOutcome(n.userInfo, true); });
}

int ChatViewController::tableRestTop() const
{
    return ui::metrics::titleBarHeight;
}

// ---- modes ----

void ChatViewController::showTextMode()
{
    if (m_recordBtn)
        m_recordBtn->hide();
    m_textView->show();
    m_sendBtn->show();
}

// Switches between voice and text. The flags are set before the focus is given up and the bar is
// closed, because closeInputWithDuration reads them: m_isRecordSelected sends the bar to its
// resting place and m_isFaceAndStockPressed, now false, lets the panel go down.
void ChatViewController::voiceOrTextBtnPressed()
{
    if (!m_isRecordSelected) {
        m_voiceOrTextBtn->setIcon(
            QIcon(platform::Bundle::image(QStringLiteral("sendmsgandface__btn_record_select"), QSize(34, 34))));
        m_isRecordSelected = true;
        if (!m_recordBtn) {
            m_recordBtn = new QPushButton(RecordTitle, m_bottomBar);
            m_recordBtn->setObjectName(QStringLiteral("recordBtn"));
            m_recordBtn->setGeometry(RecordButtonFrame);
            // Gives the new key its idle look. It has to follow the assignment of m_recordBtn,
            // which recordPressed styles without a null check.
            recordPressed(false);
            auto *press = new ui::LongPressGestureRecognizer(m_recordBtn);
            press->setMinimumPressDuration(0.2);
            press->addTo(m_recordBtn);
            // Cancelled and Failed count as an end too; otherwise an interrupted press would leave
            // the key looking held down. Other states, such as a moving finger, change nothing.
            press->setTarget([this](ui::GestureRecognizer &g) {
                if (g.state() == ui::GestureRecognizer::State::Began)
                    recordPressed(true);
                else if (g.state() == ui::GestureRecognizer::State::Ended
                         || g.state() == ui::GestureRecognizer::State::Cancelled
                         || g.state() == ui::GestureRecognizer::State::Failed)
                    recordPressed(false);
            });
        }
        m_currentBottomRect = ui::frame(m_bottomBar);
        m_recordBtn->show();
        m_textView->hide();
        m_sendBtn->hide();
        m_isFaceAndStockPressed = false;
        m_textView->resignFirstResponder();
        // Closes explicitly as well, since with the keyboard already down, for example when the
        // panel was open, giving up the focus need not bring a hide notification.
        closeInputWithDuration(0.3);
        return;
    }
    m_voiceOrTextBtn->setIcon(QIcon(platform::Bundle::image(QStringLiteral("sendmsgandface_btn_record"), QSize(34, 34))));
    m_isRecordSelected = false;
    m_isFaceAndStockPressed = false;
    showTextMode();
    m_textView->becomeFirstResponder();
}

// The recorder is made at the first press and reused; it is a child of this screen and reports
// through VoiceRecorderBaseVCRecordFinish. The end of a press changes only the key's look here.
// m_recordBtn must exist, which holds because the gesture belongs to that key.
void ChatViewController::recordPressed(bool began)
{
    if (began) {
        if (!m_voiceRecorderVC) {
            m_voiceRecorderVC = new ChatVoiceRecorderVC(this);
            m_voiceRecorderVC->setVrbDelegate(this);
        }
        m_voiceRecorderVC->beginRecordByChatTopicId(m_chatTopicId);
    }
    const QString picture = began ? QStringLiteral("chat_unrecord_btn_new") : QStringLiteral("chat_record_btn_new");
    m_recordBtn->setStyleSheet(QStringLiteral("QPushButton{border:none;border-image:url(\"%1\");color:%2;font-size:15px;}")
                                   .arg(platform::Bundle::imagePath(picture), ui::colors::css(chat::colors::recordTitle)));
}

void ChatViewController::expandBtnPressed()
{
    m_faceView->showFace();
    m_isRecordSelected = false;
    showTextMode();
    m_voiceOrTextBtn->setIcon(QIcon(platform::Bundle::image(QStringLiteral("sendmsgandface_btn_record"), QSize(34, 34))));
    // Must be set before the focus is given up: hiding the keyboard runs closeInputWithDuration,
    // which would otherwise drop the bar to the bottom and the panel off the screen while this
    // method is raising them.
    m_isFaceAndStockPressed = true;
    if (m_currentBottomRect.height() < BarHeight)
        m_currentBottomRect.setHeight(BarHeight);
    m_textView->resignFirstResponder();
    const int screenHeight = height();
    // The bar keeps its grown height above the panel. On a screen 568 high with a bar of 80, the
    // panel's top is 568 - 216 = 352 and the bar's top is 272.
    const int barHeight = m_currentBottomRect.height();
    m_faceView->raise();
    ui::animate(0.25, [this, screenHeight, barHeight] {
        ui::setFrame(m_faceView, QRect(0, screenHeight - PanelHeight, ui::metrics::screenWidth, PanelHeight));
        ui::setFrame(m_bottomBar, QRect(0, screenHeight - PanelHeight - barHeight, ui::metrics::screenWidth, barHeight));
        replaceTable();
    });
    m_currentBottomRect = QRect(0, screenHeight - PanelHeight - barHeight, ui::metrics::screenWidth, barHeight);
}

// Also called when the table is touched or dragged and before the members screen opens. With the
// panel up, the input has already lost the focus, so clearing the flag is enough to let the panel
// go; otherwise the keyboard is sent away. The null check covers a call before the input exists.
void ChatViewController::backgroundTouch()
{
    ui::EditMenu::hide();
    if (!m_textView)
        return;
    if (m_isFaceAndStockPressed)
        m_isFaceAndStockPressed = false;
    else
        m_textView->resignFirstResponder();
    closeInputWithDuration(0.3);
}

// ---- layout ----

void ChatViewController::keyboardWillShow(const platform::Notification &notification)
{
    // Only for this screen's own input while it is shown.
    if (!isVisible() || !m_textView->isFirstResponder())
        return;
    const QRect end = notification.userInfo.value(ui::SoftKeyboard::FrameEndUserInfoKey).toRect();
    // The keyboard reports its frame in window coordinates, while the bar and panel are placed in
    // this widget's, hence the mapping.
    m_keyboardRec = QRect(mapFrom(window(), end.topLeft()), end.size());
    m_keyboardDuration = notification.userInfo.value(ui::SoftKeyboard::AnimationDurationUserInfoKey).toDouble();
    const int barHeight = std::max(m_currentBottomRect.height(), BarHeight);
    // The bar sits right on the keyboard: with the keyboard's top at 264 and a bar of 44, the
    // bar's top is 220. The panel is moved behind the keyboard at the same top, so a panel that
    // was open gives way to it.
    const QRect bar(0, m_keyboardRec.top() - barHeight, ui::metrics::screenWidth, barHeight);
    m_currentBottomRect = bar;
    ui::animate(0.3, [this, bar] {
        ui::setFrame(m_bottomBar, bar);
        replaceTable();
        ui::setFrame(m_faceView, QRect(0, m_keyboardRec.top(), ui::metrics::screenWidth, PanelHeight));
    });
}

// Clears the stored keyboard frame and leaves the placing to closeInputWithDuration, which picks
// it by mode: the bar goes to the bottom, or stays above the panel if the panel key caused the
// hiding.
void ChatViewController::keyboardWillHide(const platform::Notification &notification)
{
    if (!isVisible())
        return;
    m_keyboardDuration = notification.userInfo.value(ui::SoftKeyboard::AnimationDurationUserInfoKey).toDouble();
    m_keyboardRec = QRect();
    closeInputWithDuration(0.3);
}

// The text view reports its new height and the bar takes over the growth. With a minimum height of
// 34, a text 70 high gives 44 + 70 - 34 = 80; the result never falls below BarHeight.
void ChatViewController::willChangeHeight(float textHeight)
{
    // The bar grows upward: its bottom stays.
    const QRect now = ui::frame(m_bottomBar);
    const int barHeight = std::max(BarHeight + int(std::lround(textHeight)) - m_textView->minHeight(), BarHeight);
    const QRect grown(0, now.bottom() + 1 - barHeight, ui::metrics::screenWidth, barHeight);
    m_currentBottomRect = grown;
    ui::setFrame(m_bottomBar, grown);
    // Keeps the keys at the bar's lower end. At 44 the offsets give 7 and 5, the same places as in
    // setUpInputBar; at 80 they give 43 and 41, so the space below each key stays the same.
    const int sendTop = barHeight - 37;
    m_sendBtn->setGeometry(m_sendBtn->x(), sendTop, m_sendBtn->width(), m_sendBtn->height());
    m_voiceOrTextBtn->move(m_voiceOrTextBtn->x(), barHeight - 39);
    m_expandBtn->move(m_expandBtn->x(), barHeight - 39);
    ui::animate(0.1, [this] { replaceTable(); });
}

// Places bar and panel for the current mode, with the keyboard out of account. Callers must set
// m_isFaceAndStockPressed and m_isRecordSelected first. The panel flag is tested first; the
// methods that set one flag clear the other, so both are not set together.
void ChatViewController::closeInputWithDuration(double seconds)
{
    const int screenHeight = height();
    const QRect below(0, screenHeight, ui::metrics::screenWidth, PanelHeight);
    const int barHeight = m_isRecordSelected ? BarHeight : std::max(m_currentBottomRect.height(), BarHeight);
    QRect bar;
    QRect panel = below;
    if (m_isFaceAndStockPressed) {
        // The panel stays up (it was opened while the keyboard was up).
        bar = QRect(0, screenHeight - PanelHeight - barHeight, ui::metrics::screenWidth, barHeight);
        panel = QRect(0, screenHeight - PanelHeight, ui::metrics::screenWidth, PanelHeight);
    } else if (m_isRecordSelected) {
        bar = m_defautlBottomRect;
    } else {
        bar = QRect(0, screenHeight - barHeight, ui::metrics::screenWidth, barHeight);
    }
    // Voice mode uses the resting frame but leaves m_currentBottomRect alone, so expandBtnPressed
    // can still use the height the text bar had.
    if (!m_isRecordSelected)
        m_currentBottomRect = bar;
    ui::animate(seconds, [this, bar, panel] {
        ui::setFrame(m_bottomBar, bar);
        ui::setFrame(m_faceView, panel);
        replaceTable();
    });
}

// Called inside the animations after the bar has its new frame, because the bar's top is read from
// the widget itself. Calling it before the bar is moved would place the table for the old
// position.
void ChatViewController::replaceTable()
{
    // The table keeps its height; it moves up only as far as its rows need to stay in view above
    // the bar: the last row shown meets the bar's top. Rows shorter than the table end above its
    // bottom, so the table's own bottom on the bar would lift them under the title bar and leave
    // the room above the bar blank.
    const QRect table = ui::frame(m_table);
    const int barTop = ui::frame(m_bottomBar).top();
    const int restTop = tableRestTop();
    const int visible = barTop - restTop;
    // The lower end of the rows measured from the table's top, with the scrolling taken off: 1000
    // of content scrolled by 600 ends at 400. It is capped by the table's height, since rows
    // further down are outside the table anyway.
    const qreal rowsBottom = m_table->contentSize().height() - m_table->contentOffset().y();
    const int shown = std::min(table.height(), int(std::ceil(rowsBottom)));
    // Example with the bar's top at 300 and a rest top of 64, so 236 is visible: rows reaching 400
    // put the table's top at 300 - 400 = -100, while 200 of content fits and the table stays at
    // 64.
    const int top = m_table->contentSize().height() > visible && shown > visible ? barTop - shown : restTop;
    ui::setFrame(m_table, QRect(table.x(), std::min(top, restTop), table.width(), table.height()));
    // A table that has moved up reaches under the title bar, so the bars and the panel are raised
    // to stay in front of it.
    m_titleBar->raise();
    m_bottomBar->raise();
    m_faceView->raise();
}

// ---- text and faces ----

void ChatViewController::textDidChange()
{
    m_sendBtn->setChecked(!m_textView->text().isEmpty());
}

// Inserts at the remembered caret and moves it past the face, so several faces in a row keep their
// order: "ab" with the caret at 1 and a face "[x]" becomes "a[x]b" with the caret at 4. A location
// outside the text puts the face at the end instead.
void ChatViewController::FSAddFaceToTextField(const QString &faceText)
{
    const QString text = m_textView->text();
    if (m_textViewLoc >= 0 && m_textViewLoc <= text.size()) {
        m_textView->setText(text.left(m_textViewLoc) + faceText + text.mid(m_textViewLoc));
        m_textViewLoc += faceText.size();
    } else {
        m_textView->setText(text + faceText);
    }
}

void ChatViewController::FSSelectStockPicture(int tag)
{
    // Cleared before closing, or closeInputWithDuration would keep the panel up behind the picker
    // or the next screen.
    m_isFaceAndStockPressed = false;
    closeInputWithDuration(0.3);
    if (tag == FaceAndStockView::CameraTag || tag == FaceAndStockView::AlbumTag) {
        const platform::ImageSource source =
            tag == FaceAndStockView::CameraTag ? platform::ImageSource::Camera : platform::ImageSource::PhotoLibrary;
        // The picker answers later, perhaps after this screen has been closed; the guarded pointer
        // is then null and the answer is dropped. A cancelled pick ends without a message, while a
        // failed one shows a toast.
        const QPointer<ChatViewController> self(this);
        platform::Services::photoPicker().pickImage(
            source, window(), this,
            [self](const platform::PickResult &result) {
                if (!self || result.status == platform::PickResult::Status::Cancelled)
                    return;
                if (!result.picked() || result.image.isNull()) {
                    // A file that holds no picture was never read, let alone uploaded.
                    self->showToastCenter(result.unreadable() ? platform::kPictureUnreadableText : PictureFailedText);
                    return;
                }
                self->imagePickerDidFinishPickingImage(result.image);
            },
            UIImageSize::kUploadReadSide);
        return;
    }
    // The remaining tags go on to the stock screen as text, together with the topic.
    // viewWillAppear reads "chatTopicId" as well: if it is still set when this screen comes back,
    // the topic is loaded again.
    putValueToParamDictionary(ChatDict, QString::number(tag), QStringLiteral("StockPictureType"));
    putValueToParamDictionary(ChatDict, m_chatTopicId, QStringLiteral("chatTopicId"));
    pageToViewControllerForName(QStringLiteral("ChatStockController"));
}

// ---- sending ----

QString ChatViewController::timeBeforeRow(qsizetype row) const
{
    // The nearest message above that the server has stamped; rows still sending have no time.
    const QList<ChatDetailItem> &list = m_table->chatDetailList();
    for (qsizetype i = std::min(row, list.size()) - 1; i >= 0; --i)
        if (!list.at(i).time.isEmpty())
            return list.at(i).time;
    return QString();
}

// Finds a row by the id it was given at sending. Rows with a record id don't match, so a late or
// repeated outcome can't turn a message the server already holds back into a failed one. An empty
// id is refused because it would match rows that have no local id.
qsizetype ChatViewController::rowOfLocalId(const QString &localId) const
{
    if (localId.isEmpty())
        return -1;
    const QList<ChatDetailItem> &list = m_table->chatDetailList();
    for (qsizetype i = 0; i < list.size(); ++i)
        if (list.at(i).localId == localId && list.at(i).recordId.isEmpty())
            return i;
    return -1;
}

// Copies the item's state to the cell that shows it. A row without a cell gives null and is
// skipped; its state remains in the item. Call it after reloadData, so that the cell in use is the
// one updated. The row must be within the list.
void ChatViewController::showRowState(qsizetype row)
{
    const ChatDetailItem &item = m_table->chatDetailList().at(row);
    if (auto *cell = qobject_cast<ChatBaseCell *>(m_table->cellForRowAtIndexPath(ui::IndexPath(0, int(row))))) {
        cell->showCellActivityIndicator(item.isUploading);
        cell->showCellError(item.isUploadFailed);
    }
}

// The common path for text, pictures and voice. The caller sets contentType and content; the
// sender, the state and the local id are filled in here. The row is stored and shown before the
// request starts, so its outcome finds a row to update.
void ChatViewController::sendLocal(ChatDetailItem item)
{
    const QMXUser *me = user();
    item.isMine = true;
    item.isUploading = true;
    item.isUploadFailed = false;
    item.chatTopicId = m_chatTopicId;
    item.userId = me ? me->userId : QString();
    item.userName = me ? me->name : QString();
    item.headurl = me ? me->headurl : QString();
    // The counter separates two sends in the same millisecond, such as 5000-1 and 5000-2. The
    // clock separates this screen's ids from those of another, whose counter starts at zero again.
    item.localId = QStringLiteral("%1-%2").arg(QDateTime::currentMSecsSinceEpoch()).arg(++m_localCounter);
    // Kept with the conversation until the server has it: a send that fails is still there when
    // the conversation is opened again, or after a restart, to be sent again.
    if (me && !me->userId.isEmpty())
        ChatSQLModel::insertUnsentChatDetailItem(me->userId, item);
    // A reference to the table's own list, so appending changes what the table shows at the next
    // reload. The request's time is taken before the new row is added.
    QList<ChatDetailItem> &list = m_table->chatDetailList();
    const QString dateTime = timeBeforeRow(list.size());
    list.append(item);
    m_table->reloadData();
    const int row = int(list.size()) - 1;
    m_table->scrollToRowAtIndexPath(ui::IndexPath(0, row), ui::TableView::ScrollPosition::Bottom, true);
    replaceTable();
    showRowState(row);
    // The row's local id goes along with the request and comes back in the notification, which is
    // how chatSendOutcome finds the row.
    send(item, dateTime);
}

// Starts the request for a new row or a resend; it doesn't touch the row's state. For files,
// content is the file name, and the kind of upload is named "img" or "voice". Other content types
// start no request.
void ChatViewController::send(const ChatDetailItem &item, const QString &dateTime)
{
    const QMXUser *me = user();
    const QString userId = me ? me->userId : QString();
    RootController *root = getRootController();
    switch (item.contentType) {
    case ChatDetailItem::Text:
        ChatSender::sendText(root, userId, m_chatTopicId, item.content, dateTime, item.localId);
        return;
    case ChatDetailItem::Picture:
        ChatSender::uploadFile(root, userId, QStringLiteral("img"), m_chatTopicId, dateTime, item.content, item.localId);
        return;
    case ChatDetailItem::Voice:
        ChatSender::uploadFile(root, userId, QStringLiteral("voice"), m_chatTopicId, dateTime, item.content,
                               item.localId);
        return;
    default:
        return;
    }
}

void ChatViewController::sendBtnPressed()
{
    const QString text = m_textView->text();
    if (text.isEmpty())
        return;
    // Sent and shown as typed.
    m_chatSendText = text;
    // The input is emptied before sending, so the bar can shrink before sendLocal places the table
    // above it. The text itself travels in the item.
    m_textView->setText(QString());
    m_sendBtn->setChecked(false);
    ChatDetailItem item;
    item.contentType = ChatDetailItem::Text;
    item.content = text;
    sendLocal(item);
}

// Writes the picture to a file and sends that file by name; an empty name means the file could not
// be made, so no row is added. If the file can't be read back, only the cache copy is skipped and
// the row is still sent.
void ChatViewController::imagePickerDidFinishPickingImage(const QImage &image)
{
    const QMXUser *me = user();
    const QString fileName = UIImageSize::createThumbImage(image, me ? me->userId : QString(), QSizeF(image.size()), false);
    if (fileName.isEmpty()) {
        showToastCenter(PictureFailedText);
        return;
    }
    // The sender's own row shows the picture from the chat cache, without a download.
    QFile file(CommonUtil::programPath() + QLatin1Char('/') + fileName);
    if (file.open(QIODevice::ReadOnly))
        QMXCacheManager::storeDataForChat(file.readAll(), fileName);
    ChatDetailItem item;
    item.contentType = ChatDetailItem::Picture;
    item.content = fileName;
    sendLocal(item);
}

// Converts the recording from WAV to AMR, where a result other than 0 is a failure. The converted
// file is read back, and an empty one is refused too, so neither case leaves a row in the
// conversation.
void ChatViewController::VoiceRecorderBaseVCRecordFinish(const QString &filePath, const QString &fileName)
{
    if (VoiceConverter::wavToAmr(filePath) != 0) {
        showToastCenter(BadVoiceText);
        return;
    }
    QString amrPath = filePath;
    amrPath.replace(QStringLiteral("wav"), QStringLiteral("amr"));
    QFile amr(amrPath);
    const QByteArray data = amr.open(QIODevice::ReadOnly) ? amr.readAll() : QByteArray();
    if (data.isEmpty()) {
        showToastCenter(BadVoiceText);
        return;
    }
    // The name arrives without an extension: "abc" is cached and sent as "abc.amr". Cache and row
    // must use the same name, since chatSendOutcome looks the data up by the row's content.
    const QString name = fileName + QStringLiteral(".amr");
    QMXCacheManager::storeDataForChat(data, name);
    ChatDetailItem item;
    item.contentType = ChatDetailItem::Voice;
    item.content = name;
    sendLocal(item);
}

// Settles one row in one of three ways: the request failed, the server accepted the message, or it
// answered without success. Outcomes for another topic are dropped first, because this screen may
// have changed conversation while the request was running.
void ChatViewController::chatSendOutcome(const QVariantMap &info, bool requestFailed)
{
    if (info.value(ChatSender::TopicIdKey).toString() != m_chatTopicId || m_chatTopicId.isEmpty())
        return;
    const QString localId = info.value(ChatSender::LocalIdKey).toString();
    const qsizetype row = rowOfLocalId(localId);
    if (row < 0)
        return;
    // A reference into the table's list, valid only while the list isn't changed. It is therefore
    // not used again after insertChatDetailListByJsonDict below.
    ChatDetailItem &item = m_table->chatDetailList()[row];
    const int kind = item.contentType;
    if (kind != ChatDetailItem::Text && kind != ChatDetailItem::Picture && kind != ChatDetailItem::Voice)
        return;
    const bool isFile = kind != ChatDetailItem::Text;
    // The request itself failed. The state is set before the reload and shown on the cell after
    // it, and a toast names the kind of message that failed.
    if (requestFailed) {
        item.isUploading = false;
        item.isUploadFailed = true;
        if (kind == ChatDetailItem::Text) {
            showToastCenter(SendFailedText);
            m_textView->setText(QString());
        } else {
            showToastCenter(kind == ChatDetailItem::Picture ? PictureFailedText : VoiceFailedText);
        }
        m_table->reloadData();
        showRowState(row);
        return;
    }
    if (QMXBaseParserJson::boolParser(info, QStringLiteral("success"))) {
        if (isFile) {
            // The server keeps an upload under its name and ".bm"; the data is here already.
            const QByteArray data = QMXCacheManager::dataForFileNameChat(item.content);
            item.content += QStringLiteral(".bm");
            if (!data.isEmpty())
                QMXCacheManager::storeDataForChat(data, item.content);
        }
        item.isUploading = false;
        item.isUploadFailed = false;
        // Hands the reply to the table along with the local id. When the table reports false, the
        // rows are reloaded here, so that the cleared sending state still becomes visible.
        if (!m_table->insertChatDetailListByJsonDict(info, localId)) {
            m_table->reloadData();
        }
        return;
    }
    // The server answered, but without success. The row gets its failure mark and can be sent
    // again; unlike a failed request, this shows no toast.
    item.isUploading = false;
    item.isUploadFailed = true;
    m_table->reloadData();
    showRowState(row);
}

// The button is nested somewhere inside its cell, so the search climbs through the parents until
// it meets one; a button outside any cell does nothing.
void ChatViewController::CTCellButtonErrorClicked(QPushButton *button)
{
    ChatBaseCell *cell = nullptr;
    for (QWidget *w = button; w && !cell; w = w->parentWidget())
        cell = qobject_cast<ChatBaseCell *>(w);
    if (!cell)
        return;
    // The local id is kept rather than the row number or the cell: while the sheet is open, rows
    // may be added or reloaded, and the id still finds the right message or none.
    const QString localId = cell->chatItem().localId;
    auto *sheet = new ui::ActionSheet(ResendSheetTitle, ResendCancelTitle, QString(), {ResendTitle}, window());
    sheet->setObjectName(QStringLiteral("resendSheet"));
    const QPointer<ChatViewController> self(this);
    sheet->setChosenCallback([self, localId](ui::ActionSheet &, const QString &key) {
        if (self && key == ResendTitle)
            self->resendRowWithLocalId(localId);
    });
    sheet->show();
}

// Reuses the row and its local id, so the new outcome lands on the same row. Clearing the failed
// state first makes a second call return false while the message is being sent, which prevents a
// double send. The request's time is looked up again, as rows above may have been stamped since.
bool ChatViewController::resendRowWithLocalId(const QString &localId)
{
    const qsizetype row = rowOfLocalId(localId);
    if (row < 0)
        return false;
    ChatDetailItem &item = m_table->chatDetailList()[row];
    if (!item.isUploadFailed)
        return false;
    item.isUploadFailed = false;
    item.isUploading = true;
    showRowState(row);
    send(item, timeBeforeRow(row));
    return true;
}
