/*
 * Shows an index or stock chart, lets the user pick another, and sends a capture of it to a chat
 * topic. viewDidLoad takes the topic and picture type from ChatDict and buildChart makes the
 * matching page; later picks arrive in keyboardSelectStock, which refreshes that page or swaps the
 * intraday ones. The edit key captures the chart for the paint controller, whose send request
 * comes back through QMXPaintNeedSend and ends in uploadEnded. The chart rectangle is shared by
 * the pages and the capture, so the two cover the same area.
 */
#include "chat/ChatStockController.h"

#include "chat/ChatPictureUpload.h"
#include "chat/ChatTitleBar.h"
#include "core/QMXCache.h"
#include "market/StockInformation.h"
#include "market/StockKeyboard.h"
#include "platform/Fonts.h"
#include "platform/Palette.h"
#include "platform/Window.h"
#include "stock/IndexShareTimePage.h"
#include "stock/KLinePage.h"
#include "stock/ShareTimePage.h"

#include <QLineEdit>
#include <QPainter>
#include <QPushButton>

namespace {

int screenHeight()
{
    return ui::Window::mainScreenBounds().height();
}

} // namespace

ChatStockController::ChatStockController() = default;

// The pointer clears itself when the keyboard is destroyed elsewhere. A keyboard that still has a
// presenter or a parent is left to them.
ChatStockController::~ChatStockController()
{
    // The keyboard is presented from the navigation, not a child of this screen.
    if (m_keyboard && !m_keyboard->presentingViewController() && !m_keyboard->parent())
        m_keyboard->deleteLater();
}

QRect ChatStockController::chartArea(int screenHeight)
{
    // viewDidLoad sets the members behind chartRect from the same two constants, so a change to
    // this formula has to be made there too.
    return QRect(0, LineOriginY, ui::metrics::screenWidth, screenHeight - LineHeightLess);
}

QRect ChatStockController::chartRect() const
{
    // Usable once viewDidLoad has run: until then the height member is 0 and the rectangle is
    // empty.
    return QRect(0, int(m_lineOriginY), ui::metrics::screenWidth, int(m_lineSizeHeight));
}

void ChatStockController::viewDidLoad()
{
    QMXBaseViewController::viewDidLoad();
    const int height = screenHeight();
    resize(ui::metrics::screenWidth, height);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, ui::colors::white);
    setPalette(pal);
    // Set before buildChart, which places the pages by chartRect.
    m_lineOriginY = LineOriginY;
    m_lineSizeHeight = float(height - LineHeightLess);

    const ChatTitleBar bar = ChatTitleBar::create(this, QStringLiteral("股票图片"));
    m_back = bar.back;
    m_edit = bar.addRightKey(QStringLiteral("编辑"), QStringLiteral("editButton"));
    connect(m_back, &QPushButton::clicked, this, [this] { leftButtonClicked(); });
    connect(m_edit, &QPushButton::clicked, this, [this] { rightButtonClicked(); });

    // The row between the title bar and the chart: what is shown, and the key to choose.
    const int top = ui::metrics::titleBarHeight + 5;
    m_textField = new QLineEdit(this);
    m_textField->setObjectName(QStringLiteral("textField"));
    // Read only, so its text comes from code alone: from the default index or from a pick.
    // rightButtonClicked relies on that and takes an empty field to mean that no stock has been
    // chosen.
    m_textField->setReadOnly(true);
    m_textField->setPlaceholderText(QStringLiteral("股票名称或代码"));
    m_textField->setFont(ui::systemFont(15));
    m_textField->setGeometry(10, top, 210, 31);
    m_chioceButton = new QPushButton(QStringLiteral("选择股票"), this);
    m_chioceButton->setObjectName(QStringLiteral("chioceButton"));
    m_chioceButton->setFont(ui::systemFont(15));
    m_chioceButton->setStyleSheet(QStringLiteral("QPushButton{color:%1;background:%2;border:none;border-radius:5px;}"
                                                 "QPushButton:pressed{background:%3;}")
                                      .arg(ui::colors::css(ui::colors::white), ui::colors::css(ui::colors::quoteUpStrong),
                                           ui::colors::css(ui::colors::quoteUpStrongPressed)));
    m_chioceButton->setGeometry(230, top, 80, 31);
    connect(m_chioceButton, &QPushButton::clicked, this, [this] { selectStockButtonClicked(); });

    const QVariant topic = getValueFromModelDictionary(ChatDict, QStringLiteral("chatTopicId"));
    if (topic.isValid()) {
        // The topic lives on in the member, and uploadEnded puts it back into ChatDict only after
        // a successful send.
        m_chatTopicId = topic.toString();
        removeParamFromModelDictionary(ChatDict, QStringLiteral("chatTopicId"));
    }
    // Text that is not a number converts to 0, which is no PictureType, so buildChart then creates
    // no page.
    m_stockPictureType = getValueFromModelDictionary(ChatDict, QStringLiteral("StockPictureType")).toString().toInt();
    buildChart();
    // The pages are created after the button and would lie above it in the stacking order.
    m_chioceButton->raise();
}

// The index types load the default index at once and name it in the field. The stock types show a
// page without a code and leave the field empty until the keyboard delivers a pick.
void ChatStockController::buildChart()
{
    const QRect area = chartRect();
    switch (m_stockPictureType) {
    case IndexTime:
        m_indexTimePage = IndexShareTimePage::createForPaint(area, this, this);
        m_indexTimePage->setDontStartTimer(true);
        m_indexTimePage->show();
        m_indexTimePage->beganToRefresh(DefaultIndexCode);
        m_textField->setText(DefaultIndexText);
        break;
    case IndexKLine:
        m_kLinePage = KLinePage::createForPaint(area, this, this);
        m_kLinePage->show();
        m_kLinePage->beganToRefresh(DefaultIndexCode);
        m_textField->setText(DefaultIndexText);
        break;
    case StockTime:
        m_timePage = ShareTimePage::createForPaint(area, this, this);
        m_timePage->setDontStartTimer(true);
        m_timePage->show();
        break;
    case StockKLine:
        m_kLinePage = KLinePage::createForPaint(area, this, this);
        m_kLinePage->show();
        break;
    default:
        break;
    }
}

void ChatStockController::viewDidAppear(bool animated)
{
    QMXBaseViewController::viewDidAppear(animated);
    // The stock types begin with the choice of the stock, once the screen is in view.
    if (!m_keyboardShownOnce && (m_stockPictureType == StockTime || m_stockPictureType == StockKLine)) {
        // Remembered so that the screen does not open the keyboard again when it reappears, for
        // instance after the editor closes.
        m_keyboardShownOnce = true;
        m_textField->setFocus();
        selectStockButtonClicked();
    }
}

void ChatStockController::leftButtonClicked()
{
    // Without the topic the conversation shows what it has and asks for nothing.
    removeParamFromModelDictionary(ChatDict, QStringLiteral("chatTopicId"));
    goBack();
}

void ChatStockController::selectStockButtonClicked()
{
    // Created on first use and again if the earlier keyboard has been destroyed, since the guarded
    // pointer is then null.
    if (!m_keyboard) {
        m_keyboard = StockKeyboard::createStockKeyboard();
        m_keyboard->setDelegate(this);
        m_keyboard->setKeyboardMatchMode(0);
        m_keyboard->setIsClickOkDimiss(true);
    }
    m_keyboard->showKeyboard();
}

void ChatStockController::showIndexTime(const QString &code)
{
    // Only one of the two intraday pages is kept. deleteLater leaves the old page alive until the
    // event loop runs, so its timer is closed now and the pointer cleared by hand; otherwise the
    // page would still look current.
    if (m_timePage) {
        m_timePage->closeTimer();
        m_timePage->deleteLater();
        m_timePage = nullptr;
    }
    if (!m_indexTimePage) {
        m_indexTimePage = IndexShareTimePage::createForPaint(chartRect(), this, this);
        m_indexTimePage->show();
    }
    m_indexTimePage->beganToRefresh(code);
}

void ChatStockController::showStockTime(const QString &code)
{
    // The mirror of showIndexTime: the index page goes before the stock page is created or reused.
    if (m_indexTimePage) {
        m_indexTimePage->closeTimer();
        m_indexTimePage->deleteLater();
        m_indexTimePage = nullptr;
    }
    if (!m_timePage) {
        m_timePage = ShareTimePage::createForPaint(chartRect(), this, this);
        m_timePage->show();
    }
    m_timePage->beganToRefresh(code);
}

void ChatStockController::keyboardSelectStock(const StockInformation &info, int)
{
    // IndexCodes holds lower-case codes, so "SH000001" has to become "sh000001" to match. It then
    // gets the index page and just its name in the field, while "sh600000" is not in the list and
    // gets the stock page with name and code.
    const QString code = info.fdm.toLower();
    if (code.isEmpty())
        return;
    const QString named = QStringLiteral("%1 %2").arg(info.jc, info.fdm);
    switch (m_stockPictureType) {
    case IndexTime:
    case StockTime:
        if (IndexCodes.contains(code)) {
            showIndexTime(code);
            m_textField->setText(info.jc);
        } else {
            showStockTime(code);
            m_textField->setText(named);
        }
        break;
    case IndexKLine:
    case StockKLine:
        // One K-line page serves indexes and stocks alike, so a pick refreshes it and nothing is
        // swapped.
        if (m_kLinePage)
            m_kLinePage->beganToRefresh(code);
        m_textField->setText(named);
        break;
    default:
        return;
    }
    // A page created for this pick would otherwise cover the button.
    m_chioceButton->raise();
}

void ChatStockController::quotationHttpStart(int) { showProgressDefaultText(); }

// Success and failure both end the progress that quotationHttpStart shows; the error text is not
// displayed here.
void ChatStockController::quotationHttpFinish(int) { dismissProgress(); }

void ChatStockController::quotationHttpFaild(int, const QString &) { dismissProgress(); }

QImage ChatStockController::captureChart()
{
    // The image is as large as the widget in points and has ratio 1, so chartRect can cut it
    // without scaling on a dense display too.
    QImage whole(size(), QImage::Format_ARGB32_Premultiplied);
    whole.setDevicePixelRatio(1);
    whole.fill(palette().color(QPalette::Window));
    render(&whole);
    return whole.copy(chartRect());
}

void ChatStockController::rightButtonClicked()
{
    if (m_textField->text().isEmpty()) {
        showToastWithGravity(ChooseStockText, QMXToastGravityBottom, ChooseToastMs);
        return;
    }
    // Taken before the editor is presented. The editor is created once and kept, so each later
    // edit replaces its picture.
    const QImage picture = captureChart();
    if (!m_paintController) {
        m_paintController = new QMXPaintController;
        m_paintController->setDelegate(this);
    }
    presentViewController(m_paintController, true);
    m_paintController->setFinalImage(picture);
    m_paintController->setImageContentMode(PaintImageView::ContentMode::Top);
}

bool ChatStockController::QMXPaintNeedSend(const QByteArray &jpeg)
{
    m_uploading = true;
    // The size passed is that of the chart area in points, the same measures the capture was cut
    // to.
    chatpicture::upload(this, jpeg, QSizeF(ui::metrics::screenWidth, m_lineSizeHeight), m_chatTopicId,
                        [this](bool sent) { uploadEnded(sent); });
    return true;
}

void ChatStockController::uploadEnded(bool sent)
{
    m_uploading = false;
    if (!sent) {
        // The message goes to the editor while it is presented, as it covers this screen;
        // otherwise it is shown here. Neither the topic nor the drawing is touched, so the send
        // can be tried again.
        if (m_paintController && m_paintController->presentingViewController())
            m_paintController->notSent(chatpicture::NotSentText);
        else
            showToastCenter(chatpicture::NotSentText);
        return;
    }
    // Put back before the conversation is shown, which looks for the topic in ChatDict.
    putValueToParamDictionary(ChatDict, m_chatTopicId, QStringLiteral("chatTopicId"));
    if (m_paintController)
        m_paintController->finish();
    pageToOrBackWithName(QStringLiteral("ChatViewController"));
}
