/*
 * Lays out and drives the two rumour composers. The base constructor places the text box, friend
 * field and send button on one panel that slides up while the user types, and the subclasses add
 * their own rows to that panel. A press of send checks the choices and the text, copies what the
 * request needs and passes sendRequest a closure that starts it. sendRequest locks the screen,
 * then routes the outcome either to the subclass's success step or to one failure path that
 * unlocks it with the text kept. The friend picker and the stock keyboard are made on demand and
 * report back through delegates, which the destructors clear.
 */
#include "news/GrapevineComposer.h"

#include "news/GrapevineIndex.h"
#include "news/NewsPalette.h"
#include "news/NewsScreenChrome.h"

#include "core/CommonUtil.h"
#include "core/QMXBaseParserJson.h"
#include "core/Session.h"
#include "market/StockInformation.h"
#include "net/ComponentsNetWorkManage.h"
#include "platform/Animation.h"
#include "platform/Bundle.h"
#include "platform/Fonts.h"
#include "platform/Palette.h"
#include "text/HPGrowingTextView.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>

namespace {

// The panel rises by this much while the text box has the focus, at the speed below.
constexpr int kPanelLift = 100;
constexpr double kPanelSeconds = 0.25;

QLabel *rowTitle(const QString &text, QWidget *parent, const QRect &frame)
{
    auto *l = new QLabel(text, parent);
    l->setFont(ui::systemFont(15));
    l->setGeometry(frame);
    return l;
}

QLineEdit *readOnlyField(QWidget *parent, const QRect &frame, const QString &placeholder)
{
    auto *f = new QLineEdit(parent);
    f->setReadOnly(true);
    f->setFocusPolicy(Qt::NoFocus);
    f->setFont(ui::systemFont(14));
    f->setPlaceholderText(placeholder);
    f->setGeometry(frame);
    return f;
}

// The disabled colour matters here: sendRequest disables the send button, and the style sheet then
// shows it as off without further code.
QPushButton *smallButton(const QString &title, QWidget *parent, const QRect &frame)
{
    auto *b = new QPushButton(title, parent);
    b->setFocusPolicy(Qt::NoFocus);
    b->setFont(ui::systemFont(14));
    b->setGeometry(frame);
    b->setStyleSheet(QStringLiteral("QPushButton{color:white;background:%1;border-radius:4px;}"
                                    "QPushButton:disabled{background:%2;}")
                         .arg(ui::colors::css(news::colors::rumourKey), ui::colors::css(news::colors::rumourVoteOff)));
    return b;
}

// An id from a server message: a number or a text of digits; anything else counts as absent.
QString messageUserId(const QVariant &value)
{
    // At most 18 digits, so a matching id fits a 64-bit integer. A sign, a decimal point or a
    // letter makes the text count as absent.
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,18}$"));
    // A double is turned into whole-number text first, because its own text form could carry an
    // exponent: 1234.0 becomes "1234". Other types go through their text, trimmed, so " 1234 "
    // passes as well, while "12a" and "0" give an empty id.
    const QString text = value.typeId() == QMetaType::Double ? QString::number(qint64(value.toDouble())) : value.toString().trimmed();
    return digits.match(text).hasMatch() && text != QLatin1String("0") ? text : QString();
}

} // namespace

// ---- the base ----

GrapevineComposer::GrapevineComposer(const QString &caption, const QString &placeHolder, QWidget *parent)
    : QMXBaseViewController(parent), m_placeHolder(placeHolder)
{
    const StockArticleTitleBar bar = newschrome::setUp(this, caption);
    m_gobackBtn = bar.back;
    m_gobackBtn->setObjectName(QStringLiteral("gobackBtn"));
    connect(m_gobackBtn, &QPushButton::clicked, this, [this] { goBack(); });
    QPalette pal = palette();
    pal.setColor(QPalette::Window, news::colors::rumourPage);
    setPalette(pal);
    m_panel = new QWidget(this);
    m_panel->setGeometry(0, ui::metrics::titleBarHeight, ui::metrics::screenWidth, height() - ui::metrics::titleBarHeight);
    // Lowest among its siblings, so that the lifted panel passes beneath the screen's other
    // children instead of over them.
    m_panel->lower();
    m_textView = new HPGrowingTextView(QRect(10, 10, ui::metrics::screenWidth - 20, 130), m_panel);
    m_textView->setObjectName(QStringLiteral("textView"));
    m_textView->setPlaceHolder(placeHolder);
    m_textView->setFont(ui::systemFont(16));
    // Equal minimum and maximum keep the box at five lines. The rows under it stand at fixed
    // positions (the count at 144, the friends at 176) and would be covered by a box that grew.
    m_textView->setMinNumberOfLines(5);
    m_textView->setMaxNumberOfLines(5);
    m_textView->setBackgroundColor(news::colors::rumourCard);
    m_textView->setBorderColor(news::colors::rumourCardEdge, 1);
    m_textView->setCornerRadius(4);
    m_textNumLabel = new QLabel(m_panel);
    m_textNumLabel->setFont(ui::systemFont(13));
    m_textNumLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    ui::setTextColor(m_textNumLabel, news::colors::rumourCount);
    m_textNumLabel->setGeometry(ui::metrics::screenWidth - 110, 144, 100, 18);
    // This class writes no text into the label itself; it leaves the count to the text view.
    m_textView->setTextCountLabel(m_textNumLabel);
    HPGrowingTextViewDelegate d;
    // Both handlers set an absolute position, not an offset, so a repeated begin or end event
    // cannot move the panel further: the top is the bar height minus 100 while typing and the bar
    // height otherwise.
    d.growingTextViewDidBeginEditing = [this](HPGrowingTextView *) {
        ui::animate(kPanelSeconds, [this] {
            ui::setFrame(m_panel, QRect(0, ui::metrics::titleBarHeight - kPanelLift, ui::metrics::screenWidth, m_panel->height()));
        });
    };
    d.growingTextViewDidEndEditing = [this](HPGrowingTextView *) {
        ui::animate(kPanelSeconds, [this] {
            ui::setFrame(m_panel, QRect(0, ui::metrics::titleBarHeight, ui::metrics::screenWidth, m_panel->height()));
        });
    };
    m_textView->setDelegate(std::move(d));
    // "None chosen" is a placeholder and not text, so text() stays empty until a friend is set.
    // The issue composer's send check relies on that.
    m_friendField = readOnlyField(m_panel, QRect(100, 176, 150, 30), QStringLiteral("未选择好友"));
    m_friendField->setObjectName(QStringLiteral("friednTextField"));
    m_friendButton = smallButton(QStringLiteral("选择"), m_panel, QRect(258, 176, 52, 30));
    // The lambda calls a virtual method at click time, when the subclass is complete, so the issue
    // composer's override runs although the connection is made in the base constructor.
    connect(m_friendButton, &QPushButton::clicked, this, [this] { selectFriendPressed(); });
    m_sendBtn = smallButton(SendTitle, m_panel, QRect(10, 300, ui::metrics::screenWidth - 20, 40));
    m_sendBtn->setObjectName(QStringLiteral("sendBtn"));
    connect(m_sendBtn, &QPushButton::clicked, this, [this] { sendBtnPressed(); });
}

GrapevineComposer::~GrapevineComposer()
{
    // The picker may still exist when the composer goes, and clearing its delegate keeps it from
    // calling into a destroyed object. If the picker went first, the QPointer is null and nothing
    // is done.
    if (m_selectFriendController)
        m_selectFriendController->setSelectorDelegate(nullptr);
}

// Leaves an existing picker alone, which is what preserves its ticks between openings. Once a
// picker has been deleted the QPointer reads null, and the next call makes a new one and connects
// it again.
void GrapevineComposer::makePicker()
{
    if (m_selectFriendController)
        return;
    m_selectFriendController = new FriendObjsSelector;
    m_selectFriendController->setSelectorDelegate(this);
}

void GrapevineComposer::selectFriendPressed()
{
    // Ends the editing first, so the panel is on its way back down when the picker covers the
    // screen.
    m_textView->resignFirstResponder();
    makePicker();
    pagePresentModalViewController(m_selectFriendController);
}

// Names for the field and ids for the request are replaced together, so the two describe the same
// choice. Confirming with nobody ticked empties both, and the send checks then ask for a friend
// again.
void GrapevineComposer::FriendObjsSelectorRightButtonClicked(QAbstractButton *, const QList<FriendBaseItem> &,
                                                             const QString &nameStr, const QString &userIdsStr)
{
    m_friendField->setText(nameStr);
    m_userIds = userIdsStr;
}

qint64 GrapevineComposer::trimmedCount(const QString &tooLong)
{
    const QString text = m_textView->text().trimmed();
    // Written back before counting, so that what the user sees, what is counted and what the
    // caller later reads from the text view are the same text.
    m_textView->setText(text);
    const qint64 count = HPGrowingTextView::getTextLenthByString(text);
    // The limit itself is allowed: 140 passes and 141 is refused. The answer -1 differs from 0,
    // which stands for an empty text and is judged by isEmptyText.
    if (count > kLimit) {
        showToastCenter(tooLong);
        return -1;
    }
    return count;
}

// Expects the count from trimmedCount, after which the view holds the trimmed text. A text equal
// to the placeholder also counts as empty, so the hint sentence cannot be sent as a message.
bool GrapevineComposer::isEmptyText(qint64 count) const
{
    return count == 0 || m_textView->text() == m_placeHolder;
}

// Shows the progress and disables the button before calling `send`, then waits for one of the two
// callbacks. After success the button is still disabled: `done` has to enable it or leave the
// screen.
void GrapevineComposer::sendRequest(const std::function<QPointer<QMXHttpRequest>(Finish, Fail)> &send,
                                    std::function<void()> done, const QString &failedToast)
{
    showProgressDefaultText();
    m_sending = true;
    m_sendBtn->setEnabled(false);
    // The one way back to an editable screen, shared by a refusal, a transport error and a request
    // that did not start. The toast text is captured by value because the parameter is gone when a
    // reply arrives. Resetting the title also undoes a progress title the caller may have set.
    const Fail failed = [this, failedToast] {
        m_sending = false;
        dismissProgress();
        m_sendBtn->setEnabled(true);
        m_sendBtn->setText(SendTitle);
        showToastCenter(failedToast);
    };
    // A reply without a "success" key is accepted; {"success": false} is not. The closure owns its
    // copies of `done` and `failed`, as it runs after this method has returned.
    const Finish finish = [this, done = std::move(done), failed](const QVariant &reply) {
        // A refusal is a failure: the text stays for another try.
        if (QMXBaseParserJson::jsonHasKey(reply, QStringLiteral("success"))
            && !QMXBaseParserJson::boolParser(reply, QStringLiteral("success"))) {
            failed();
            return;
        }
        m_sending = false;
        dismissProgress();
        done();
    };
    // A null pointer is treated as a request that did not start. Failing at once takes the
    // progress down and frees the button, where waiting for a callback could leave the screen
    // locked.
    if (!send(finish, failed))
        failed();
}

// ---- the issue composer ----

GrapevineIssueMessage::GrapevineIssueMessage(QWidget *parent)
    : GrapevineComposer(QStringLiteral("发布小道"), QStringLiteral("最近有什么新消息？"), parent)
{
    // The two boxes get no title; showCheck gives them their picture at the end of the
    // constructor.
    m_friendCheck = smallButton(QString(), m_panel, QRect(10, 180, 22, 22));
    m_friendCheck->setObjectName(QStringLiteral("sendFriendBtn"));
    rowTitle(QStringLiteral("发给好友"), m_panel, QRect(38, 176, 62, 30));
    m_marketCheck = smallButton(QString(), m_panel, QRect(10, 218, 22, 22));
    m_marketCheck->setObjectName(QStringLiteral("sendMarketBtn"));
    rowTitle(QStringLiteral("发到小道市场（匿名）"), m_panel, QRect(38, 214, 200, 30));
    rowTitle(QStringLiteral("股票"), m_panel, QRect(38, 252, 62, 30));
    m_stockField = readOnlyField(m_panel, QRect(100, 252, 150, 30), QStringLiteral("未选择股票"));
    m_stockField->setObjectName(QStringLiteral("stockTextField"));
    auto *stockButton = smallButton(QStringLiteral("选股"), m_panel, QRect(258, 252, 52, 30));
    connect(m_friendCheck, &QPushButton::clicked, this, [this] { sendFriendCheckBtnPressed(); });
    connect(m_marketCheck, &QPushButton::clicked, this, [this] { sendMarketCheckBtnPressed(); });
    connect(stockButton, &QPushButton::clicked, this, [this] { selectStockPressed(); });
    m_sendBtn->move(10, 300);
    // Matches the initial values of m_toFriends and m_toMarket, which viewDidLoad sets again
    // without redrawing the boxes.
    showCheck(m_friendCheck, true);
    showCheck(m_marketCheck, true);
}

GrapevineIssueMessage::~GrapevineIssueMessage()
{
    // As with the picker, the keyboard may still exist at this point and must not report a stock
    // to a destroyed composer.
    if (m_keyboard)
        m_keyboard->setDelegate(nullptr);
}

// Starts with both targets on and no friend, then takes over a friend handed in by a message, if
// there is one.
void GrapevineIssueMessage::viewDidLoad()
{
    GrapevineComposer::viewDidLoad();
    m_toFriends = true;
    m_toMarket = true;
    m_userIds.clear();
    const QVariant params = getValueFromModelDictionary(QStringLiteral("msg_params"), QStringLiteral("msg_params"));
    if (params.isValid()) {
        const QVariantMap m = CommonUtil::jsonValue(params.toString()).toMap();
        const QString id = messageUserId(m.value(QStringLiteral("userId")));
        // The name is shown only along with a valid id, so the field cannot name a friend whom the
        // request would leave out.
        if (!id.isEmpty()) {
            // The id is kept twice: m_userIds goes into the request even if the picker is never
            // opened, and m_userIds4MSG waits for the first opening of the picker to tick that
            // friend there.
            m_userIds = id;
            m_userIds4MSG = id;
            m_friendField->setText(m.value(QStringLiteral("userName")).toString());
        }
        // Removed even when the id was refused, so the next composer does not pick up an old
        // preset.
        removeModelDictionaryFromParamDictionary(QStringLiteral("msg_params"));
    }
}

void GrapevineIssueMessage::showCheck(QPushButton *box, bool on)
{
    const QString name = on ? QStringLiteral("blue_check") : QStringLiteral("blue_uncheck");
    box->setProperty("pictureName", name);
    box->setIcon(QIcon(platform::Bundle::image(name, QSize(22, 22))));
    box->setIconSize(QSize(22, 22));
    // Replaces the filled style from smallButton, leaving just the check picture visible.
    box->setStyleSheet(QStringLiteral("QPushButton{background:transparent;border:none;}"));
}

// Flips the flag and leaves the chosen friends alone. They are left out when sending, so ticking
// the box again brings the same choice back.
void GrapevineIssueMessage::sendFriendCheckBtnPressed()
{
    m_toFriends = !m_toFriends;
    showCheck(m_friendCheck, m_toFriends);
    m_textView->resignFirstResponder();
}

void GrapevineIssueMessage::sendMarketCheckBtnPressed()
{
    m_toMarket = !m_toMarket;
    showCheck(m_marketCheck, m_toMarket);
}

void GrapevineIssueMessage::selectFriendPressed()
{
    if (!m_toFriends && !m_selectFriendController)
        return;
    makePicker();
    if (!m_userIds4MSG.isEmpty()) {
        // The picker's include list would offer that friend alone: he is ticked instead.
        m_selectFriendController->presetTicks(m_userIds4MSG);
        // Used once. Ticking the friend at each opening would bring him back after the user had
        // unticked him.
        m_userIds4MSG.clear();
    }
    pagePresentModalViewController(m_selectFriendController);
}

void GrapevineIssueMessage::selectStockPressed()
{
    // The text box gives up its keyboard before the stock keyboard appears, so the two do not
    // compete for the lower part of the screen.
    m_textView->resignFirstResponder();
    if (!m_keyboard) {
        m_keyboard = StockKeyboard::createStockKeyboard();
        m_keyboard->setDelegate(this);
        m_keyboard->setIsClickOkDimiss(true);
    }
    m_keyboard->showKeyboard();
}

// A stock without a name is ignored and the earlier choice stays. Otherwise name, code and field
// change together; the send check looks at the field, while the request uses the other two.
void GrapevineIssueMessage::keyboardSelectStock(const StockInformation &info, int)
{
    if (info.jc.isEmpty())
        return;
    m_stockName = info.jc;
    m_fullcode = info.fdm;
    m_stockField->setText(info.jc);
}

std::pair<QString, QString> GrapevineIssueMessage::namedAndType(bool toFriends, bool toMarket)
{
    // Has to come first, since the single tests below would match too: with both targets on, the
    // friends test would answer isNamed "0" for a rumour that also goes to the market.
    if (toFriends && toMarket)
        return {QStringLiteral("1"), QStringLiteral("1")};
    if (toFriends)
        return {QStringLiteral("0"), QStringLiteral("2")};
    if (toMarket)
        return {QStringLiteral("1"), QStringLiteral("3")};
    return {};
}

void GrapevineIssueMessage::sendBtnPressed()
{
    // The disabled button stops clicks, and this stops a direct call while a request is under way.
    if (m_sending)
        return;
    m_textView->resignFirstResponder();
    if (m_toFriends && m_friendField->text().isEmpty()) {
        showToastCenter(QStringLiteral("请选择好友!"));
        return;
    }
    // Keeps namedAndType from being asked for no target, for which it has just empty texts.
    if (!m_toFriends && !m_toMarket) {
        showToastCenter(QStringLiteral("请至少选择一项，发给好友或者小道市场!"));
        return;
    }
    const qint64 count = trimmedCount(QStringLiteral("字数超出限制!"));
    // trimmedCount has already shown its toast, so a negative count ends the attempt silently.
    if (count < 0)
        return;
    if (m_stockField->text().isEmpty()) {
        showToastCenter(QStringLiteral("请选择股票!"));
        return;
    }
    if (isEmptyText(count)) {
        showToastCenter(QStringLiteral("请输入文字!"));
        return;
    }
    // Set after the last check, so a refused attempt leaves the title as it was. From here on,
    // sendRequest's failure path restores it.
    m_sendBtn->setText(QStringLiteral("正在发布..."));
    // Plain copies rather than a structured binding: the lambda below captures them.
    const std::pair<QString, QString> namedType = namedAndType(m_toFriends, m_toMarket);
    const QString isNamed = namedType.first;
    const QString type = namedType.second;
    // With friends unticked, neither ids nor names are sent, although the field may still show the
    // earlier choice.
    const QString ids = m_toFriends ? m_userIds : QString();
    const QString names = m_toFriends ? m_friendField->text() : QString();
    const QString text = m_textView->text();
    sendRequest(
        [this, ids, isNamed, type, names, text](const Finish &finish, const Fail &fail) {
            // sendRequest runs this closure before it returns, so the stock read through `this` is
            // the one just checked. The two small lambdas adapt the callbacks and drop the error's
            // details.
            return ComponentsNetWorkManage::shareSingleNetWork()->reqIssueGrapevine(
                this, Session::current().userId(), ids, isNamed, m_stockName, m_fullcode, text, names, type,
                [finish](const QVariant &reply) { finish(reply); }, [fail](const QMXHttpError &) { fail(); });
        },
        [this] {
            showToastCenter(QStringLiteral("发布成功!"));
            // The toast stays readable for a second while the send button is still disabled, so
            // the same rumour is not posted twice. Bound to this screen, the timer does nothing if
            // the screen is destroyed first.
            QTimer::singleShot(1000, this, [this] {
                m_sendBtn->setEnabled(true);
                m_sendBtn->setText(SendTitle);
                // Stored before going back, so the refresh mark is in place when the earlier
                // screen returns.
                putValueToParamDictionary(GrapevineIndex::GrapevineDict, QStringLiteral("1"), GrapevineIndex::RefreshKey);
                goBack();
            });
        },
        QStringLiteral("网速不给力,请检查网络!"));
}

// ---- the inquire composer ----

GrapevineInquireMessage::GrapevineInquireMessage(QWidget *parent)
    : GrapevineComposer(QStringLiteral("向好友打听"), QStringLiteral("最近有没有什么消息？"), parent)
{
    rowTitle(QStringLiteral("问好友"), m_panel, QRect(38, 176, 62, 30));
    // There is no stock row here, so the button moves up from 300 to 230, just under the friend
    // row that ends at 206.
    m_sendBtn->move(10, 230);
}

void GrapevineInquireMessage::sendBtnPressed()
{
    if (m_sending)
        return;
    m_textView->resignFirstResponder();
    // Tests the ids rather than the field, because the ids are what the request sends.
    if (m_userIds.isEmpty()) {
        showToastCenter(QStringLiteral("请选择好友"));
        return;
    }
    const qint64 count = trimmedCount(QStringLiteral("字数超过限制"));
    if (count < 0)
        return;
    if (isEmptyText(count)) {
        showToastCenter(QStringLiteral("请输入文字"));
        return;
    }
    const QString ids = m_userIds;
    const QString text = m_textView->text();
    sendRequest(
        [this, ids, text](const Finish &finish, const Fail &fail) {
            return ComponentsNetWorkManage::shareSingleNetWork()->reqInquireGrapevine(
                this, Session::current().userId(), ids, text, [finish](const QVariant &reply) { finish(reply); },
                [fail](const QMXHttpError &) { fail(); });
        },
        [this] {
            showToastCenter(QStringLiteral("发送成功"));
            // The screen leaves by itself in a second, and a press of back in that time would
            // leave twice. The send button is still disabled from sendRequest and is not enabled
            // again.
            m_gobackBtn->setEnabled(false);
            QTimer::singleShot(1000, this, [this] { goBack(); });
        },
        QStringLiteral("网速不给力，请检查网络!"));
}
