/*
 * Collects a new contest's friends, stock, dates and award and sends them to the server. Loading
 * the screen requests the next open date, which fills both date fields; until it has arrived, the
 * send key only requests it again. Friends and stock come back through delegate calls that set a
 * visible text and a separate value for sending, while the award comes back through the shared
 * parameter dictionary, read on each appearance. Both date fields share one picker, and
 * m_isBeginTime decides which of them a change belongs to.
 */
#include "pk/StockPKCreatePK.h"

#include "pk/PkPalette.h"
#include "pk/PkScreenChrome.h"
#include "pk/StockPKDatePicker.h"
#include "pk/StockPKIndexViewController.h"

#include "core/QMXBaseParserJson.h"
#include "core/Session.h"
#include "market/StockInformation.h"
#include "market/StockKeyboard.h"
#include "net/ComponentsNetWorkManage.h"
#include "net/NetWorkManage.h"
#include "platform/Animation.h"
#include "platform/Fonts.h"
#include "platform/Palette.h"
#include "platform/SoftKeyboard.h"
#include "platform/View.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

constexpr int kRowHeight = 50;
constexpr int kFieldLeft = 92;
constexpr int kFieldWidth = 190;
const QString kAwardIdKey = QStringLiteral("awardId");
const QString kAwardNameKey = QStringLiteral("awardName");

// The disabled state repeats the normal colour, so the friend field stays readable when a group
// contest disables it.
QString fieldStyle()
{
    return QStringLiteral("QLineEdit{color:%1;background:%2;border:1px solid %3;border-radius:4px;padding:0 6px;}"
                          "QLineEdit:disabled{color:%1;}")
        .arg(ui::colors::css(pk::colors::formField), ui::colors::css(pk::colors::card),
             ui::colors::css(pk::colors::hairline));
}

} // namespace

StockPKCreatePK::StockPKCreatePK(QWidget *parent) : QMXBaseViewController(parent)
{
    const StockArticleTitleBar bar = pkchrome::setUp(this, QStringLiteral("摆擂台"));
    connect(bar.back, &QPushButton::clicked, this, [this] { gobackPressed(); });

    // The form: a card of rows under the title bar, moved up while a date is edited.
    m_pickerBackgroundView = new QWidget(this);
    m_pickerBackgroundView->setObjectName(QStringLiteral("pickerBackgroundView"));
    m_pickerBackgroundView->setGeometry(0, kFormTop, ui::metrics::screenWidth, 360);
    // Keeps the form beneath the title bar, so that it slides under the bar when it is raised.
    m_pickerBackgroundView->lower();
    m_friendTextField = formRow(QStringLiteral("邀请好友"), 10, QStringLiteral("请选择好友"), QStringLiteral("friendTextField"));
    // Narrower than the other fields to make room for the plus button: the field ends at 92 + 150
    // = 242, and the button runs from 246 to 282, where the other fields end.
    m_friendTextField->setGeometry(kFieldLeft, 16, kFieldWidth - 40, 36);
    m_selectFriendBtn = new QPushButton(QStringLiteral("＋"), m_pickerBackgroundView);
    m_selectFriendBtn->setObjectName(QStringLiteral("selectFriendBtn"));
    m_selectFriendBtn->setGeometry(kFieldLeft + kFieldWidth - 36, 16, 36, 36);
    m_selectFriendBtn->setFocusPolicy(Qt::NoFocus);
    m_selectFriendBtn->setFont(ui::systemFont(18, true));
    m_selectFriendBtn->setStyleSheet(QStringLiteral("QPushButton{color:%1;background:%2;border:none;border-radius:4px;}")
                                         .arg(ui::colors::css(ui::colors::white), ui::colors::css(pk::colors::fighting)));
    connect(m_selectFriendBtn, &QPushButton::clicked, this, [this] { selectFriend(); });
    m_stockTextField = formRow(QStringLiteral("出战股"), 10 + kRowHeight, QStringLiteral("请选择出战股"), QStringLiteral("stockTextField"));
    m_beginTimeTextField = formRow(QStringLiteral("开始时间"), 10 + 2 * kRowHeight, QString(), QStringLiteral("beginTimeTextField"));
    // The tags 1 and 2 tell textFieldDidBeginEditing and the toolbar which of the two date fields
    // is being edited.
    ui::setTag(m_beginTimeTextField, 1);
    m_endTimeTextField = formRow(QStringLiteral("结束时间"), 10 + 3 * kRowHeight, QString(), QStringLiteral("endTimeTextField"));
    ui::setTag(m_endTimeTextField, 2);
    // These two are filled by their own pickers and must not take focus; a tap reaches them as a
    // mouse release in eventFilter. The date fields keep their focus, since gaining it is what
    // starts their editing.
    for (QLineEdit *f : {m_friendTextField, m_stockTextField})
        f->setFocusPolicy(Qt::NoFocus);

    // The award row: its picture and name; a tap opens the award list.
    auto *awardTitle = new QLabel(QStringLiteral("奖品"), m_pickerBackgroundView);
    awardTitle->setGeometry(16, 10 + 4 * kRowHeight, 70, 56);
    awardTitle->setFont(ui::systemFont(15));
    ui::setTextColor(awardTitle, pk::colors::formLabel);
    // Picture 1 and the name below show the same default award that viewDidLoad puts into
    // m_awardId; all three have to agree.
    m_awardImageView = pkchrome::pictureView(m_pickerBackgroundView, awardPicture(1),
                                             QRect(kFieldLeft, 14 + 4 * kRowHeight, 46, 46));
    m_awardImageView->setObjectName(QStringLiteral("awardImageView"));
    m_awardLabel = new QLabel(QStringLiteral("一顿饭"), m_pickerBackgroundView);
    m_awardLabel->setObjectName(QStringLiteral("awardLabel"));
    m_awardLabel->setTextFormat(Qt::PlainText);
    m_awardLabel->setGeometry(kFieldLeft + 54, 14 + 4 * kRowHeight, 160, 46);
    m_awardLabel->setFont(ui::systemFont(15));
    ui::setTextColor(m_awardLabel, pk::colors::formField);
    // An invisible button over the picture and the name, created after them so that it lies on top
    // and takes taps on either.
    m_awardBtn = new QPushButton(m_pickerBackgroundView);
    m_awardBtn->setObjectName(QStringLiteral("awardButton"));
    m_awardBtn->setGeometry(kFieldLeft, 10 + 4 * kRowHeight, ui::metrics::screenWidth - kFieldLeft - 10, 56);
    m_awardBtn->setFlat(true);
    m_awardBtn->setFocusPolicy(Qt::NoFocus);
    m_awardBtn->setStyleSheet(QStringLiteral("QPushButton{background:transparent;border:none;}"));
    connect(m_awardBtn, &QPushButton::clicked, this, [this] { selectAward(); });
    auto *arrow = new QLabel(QStringLiteral("›"), m_pickerBackgroundView);
    arrow->setGeometry(ui::metrics::screenWidth - 34, 10 + 4 * kRowHeight, 20, 56);
    arrow->setFont(ui::systemFont(24));
    ui::setTextColor(arrow, pk::colors::rowMeta);
    // The arrow is created after the button and lies above it, so without this it would swallow
    // taps on the row's right end.
    arrow->setAttribute(Qt::WA_TransparentForMouseEvents);

    m_completeBtn = new QPushButton(QStringLiteral("摆擂台"), m_pickerBackgroundView);
    m_completeBtn->setObjectName(QStringLiteral("completeBtn"));
    // The top is 20 + 250 + 20 = 290 and the bottom 334, inside the card's height of 360.
    m_completeBtn->setGeometry(20, 20 + 5 * kRowHeight + 20, ui::metrics::screenWidth - 40, 44);
    m_completeBtn->setFocusPolicy(Qt::NoFocus);
    m_completeBtn->setFont(ui::systemFont(17, true));
    m_completeBtn->setStyleSheet(QStringLiteral("QPushButton{color:%1;background:%2;border:none;border-radius:5px;}"
                                                "QPushButton:pressed{background:%3;}")
                                     .arg(ui::colors::css(ui::colors::white), ui::colors::css(pk::colors::sendKey),
                                          ui::colors::css(pk::colors::sendKeyPressed)));
    connect(m_completeBtn, &QPushButton::clicked, this, [this] { completePressed(); });
    // The date fields get their filter only in viewDidLoad, because handling their focus needs the
    // picker and the toolbar made there.
    m_friendTextField->installEventFilter(this);
    m_stockTextField->installEventFilter(this);
    m_pickerBackgroundView->installEventFilter(this);
}

StockPKCreatePK::~StockPKCreatePK()
{
    // The selector, the keyboard and the toolbar hold this screen as their delegate, so each is
    // detached in case it outlives the screen. All three may be null, since they are made after
    // construction.
    if (m_friendSelector)
        m_friendSelector->setSelectorDelegate(nullptr);
    if (m_keyboard)
        m_keyboard->setDelegate(nullptr);
    // The soft keyboard is shared and would otherwise keep the input view of a date picker that
    // goes away with this screen.
    for (QLineEdit *f : {m_beginTimeTextField, m_endTimeTextField})
        ui::SoftKeyboard::shared().setInputView(f, nullptr);
    if (m_toolbar)
        m_toolbar->setTfDelegate(nullptr);
}

// Builds a label and its field as children of the form, so both move with it. The field is
// read-only: its text comes from a picker or the server, not from typing.
QLineEdit *StockPKCreatePK::formRow(const QString &label, int top, const QString &placeholder, const QString &name)
{
    auto *title = new QLabel(label, m_pickerBackgroundView);
    title->setGeometry(16, top, 70, kRowHeight);
    title->setFont(ui::systemFont(15));
    ui::setTextColor(title, pk::colors::formLabel);
    auto *field = new QLineEdit(m_pickerBackgroundView);
    field->setObjectName(name);
    field->setGeometry(kFieldLeft, top + 6, kFieldWidth, 36);
    field->setFont(ui::systemFont(15));
    field->setReadOnly(true);
    field->setPlaceholderText(placeholder);
    field->setStyleSheet(fieldStyle());
    return field;
}

QString StockPKCreatePK::awardPicture(qint64 awardId)
{
    // Only awards 1 to 4 have a picture of their own. A number the server gave to a user's own
    // award, such as 37, shows picture 5, and so does 0.
    return QStringLiteral("stock_PK_award%1.png").arg(awardId >= 1 && awardId <= 4 ? awardId : 5);
}

QDate StockPKCreatePK::openDateFrom(const QString &text)
{
    // Exactly a "yyyy-MM-dd" date; anything else counts as missing.
    if (text.size() != 10)
        return {};
    return QDate::fromString(text, StockPKDatePicker::DateFormat);
}

void StockPKCreatePK::viewDidLoad()
{
    QMXBaseViewController::viewDidLoad();
    m_awardId = 1;
    // In a group contest the friends are not picked. The fixed text also gets the form past the
    // check for an empty friend field in completePressed, while m_userIds stays as it was.
    if (!stockpk::groupId().isEmpty()) {
        m_selectFriendBtn->hide();
        m_friendTextField->setText(GroupFriendsText);
        m_friendTextField->setEnabled(false);
    }
    m_toolbar = new TextFieldToolBar(this, 2);
    m_toolbar->setObjectName(QStringLiteral("textFieldToolBar"));
    m_toolbar->resize(ui::metrics::screenWidth, ui::metrics::toolbarHeight);
    // The picker is built on the toolbar, so the toolbar has to exist first, and both must be
    // ready before a date field can report its focus.
    m_datePicker = std::make_unique<StockPKDatePicker>(m_toolbar);
    m_datePicker->setChangeCallback([this](const QDate &date) { datePickerValueChanged(date); });
    for (QLineEdit *f : {m_beginTimeTextField, m_endTimeTextField}) {
        ui::SoftKeyboard::shared().setInputView(f, m_datePicker->inputView());
        f->installEventFilter(this);
    }
    // An empty m_beginTime means that the server's date has not arrived; completePressed tests for
    // it.
    m_beginTime.clear();
    requestBeginTime();
}

void StockPKCreatePK::viewWillAppear(bool animated)
{
    QMXBaseViewController::viewWillAppear(animated);
    // Without a choice waiting in the dictionary, as on the first appearance or after going back
    // without choosing, the form keeps the award it shows.
    const QVariant award = getValueFromModelDictionary(stockpk::Dict, kAwardIdKey);
    if (!award.isValid())
        return;
    m_awardId = QMXBaseParserJson::longLongValue(award);
    pkchrome::setPicture(m_awardImageView, awardPicture(m_awardId));
    m_awardLabel->setText(getValueFromModelDictionary(stockpk::Dict, kAwardNameKey).toString());
    // Emptied only after both values are read. Left in place, the old choice would be applied
    // again on the next appearance, or turn up in the next contest's form.
    removeModelDictionaryFromParamDictionary(stockpk::Dict);
}

void StockPKCreatePK::requestBeginTime()
{
    showProgressDefaultText();
    // m_requests counts the requests that are out: it is raised before the call and lowered on
    // success, on failure and when no request was made.
    ++m_requests;
    const QPointer<QMXHttpRequest> sent = NetWorkManage::shareSingleNetWork()->reqStockPKBeginTime(
        this,
        [this](const QVariant &reply) {
            --m_requests;
            dismissProgress();
            const QDate open = openDateFrom(QMXBaseParserJson::stringParser(reply, QStringLiteral("nextOpenDate")));
            // An unusable date leaves m_beginTime empty, so the next press of the send key asks
            // for it again.
            if (!open.isValid())
                return;
            // m_beginTime keeps the server's date as the earliest allowed begin; a date the user
            // picks later changes only the text field. The end starts out on the same day.
            m_beginTime = open.toString(StockPKDatePicker::DateFormat);
            m_beginTimeTextField->setText(m_beginTime);
            m_endTimeTextField->setText(m_beginTime);
        },
        [this](const QMXHttpError &) {
            // A failure shows no message here. The date fields stay as they are, and the send key
            // serves as the retry.
            --m_requests;
            dismissProgress();
        });
    if (!sent) {
        --m_requests;
        dismissProgress();
    }
}

// ---- picking ----

void StockPKCreatePK::selectFriend()
{
    // Ends a date's editing first, so the form is back in place when the selector closes.
    endEditing();
    if (!m_friendSelector) {
        m_friendSelector = new FriendObjsSelector;
        m_friendSelector->setSelectorDelegate(this);
    }
    pagePresentModalViewController(m_friendSelector);
}

void StockPKCreatePK::FriendObjsSelectorRightButtonClicked(QAbstractButton *, const QList<FriendBaseItem> &friendlist,
                                                           const QString &nameStr, const QString &userIdsStr)
{
    // Too many friends changes nothing: the names and ids of an earlier choice stay in the form.
    if (friendlist.size() > kMaxFriends) {
        showToastCenter(QStringLiteral("人数超过限制，最多只能25人！"));
        return;
    }
    // The names are only for display and the ids are what is sent, so the two are replaced
    // together.
    m_friendTextField->setText(nameStr);
    m_userIds = userIdsStr;
}

void StockPKCreatePK::selectStock()
{
    endEditing();
    // The stock keyboard is made at its first use and kept for later ones; the destructor takes
    // this screen off as its delegate.
    if (!m_keyboard) {
        m_keyboard = StockKeyboard::createStockKeyboard();
        m_keyboard->setDelegate(this);
        m_keyboard->setIsClickOkDimiss(true);
    }
    m_keyboard->showKeyboard();
}

void StockPKCreatePK::keyboardSelectStock(const StockInformation &info, int)
{
    // The full code is what the request carries; the field shows the stock's name and serves for
    // the empty check before sending.
    m_fullcode = info.fdm;
    m_stockTextField->setText(info.jc);
}

void StockPKCreatePK::selectAward()
{
    // During a date's editing the first tap on the award row only closes the picker; the next one
    // opens the award list.
    if (isEditingDate()) {
        endEditing();
        return;
    }
    pageToViewControllerForName(AwardListScreen);
}

// ---- dates ----

bool StockPKCreatePK::isEditingDate() const
{
    const ui::SoftKeyboard &keys = ui::SoftKeyboard::shared();
    return keys.isFirstResponder(m_beginTimeTextField) || keys.isFirstResponder(m_endTimeTextField);
}

void StockPKCreatePK::textFieldDidBeginEditing(QLineEdit *field)
{
    // Set before the picker is touched, because datePickerValueChanged uses it to choose the field
    // that a change is written to.
    m_isBeginTime = ui::tag(field) == 1;
    const QDate begin = QDate::fromString(m_beginTimeTextField->text(), StockPKDatePicker::DateFormat);
    const QDate end = QDate::fromString(m_endTimeTextField->text(), StockPKDatePicker::DateFormat);
    if (m_isBeginTime) {
        // The latest begin is left as an earlier end date's editing set it.
        m_datePicker->setMinimumDate(QDate::fromString(m_beginTime, StockPKDatePicker::DateFormat));
        m_datePicker->setDate(begin);
    } else {
        // The end may run from the begin date to kEndDaysAfterBegin days after it. Without a valid
        // begin an invalid date is passed for both limits. The limits are set before the date, so
        // that it meets the range of this field and not that of the other one.
        m_datePicker->setMinimumDate(begin);
        m_datePicker->setMaximumDate(begin.isValid() ? begin.addDays(kEndDaysAfterBegin) : QDate());
        m_datePicker->setDate(end);
    }
    // Lifts the form while the picker is open; endEditing brings it back down.
    ui::animate(0.3, [this] {
        ui::setFrame(m_pickerBackgroundView, QRect(0, kFormRaisedTop, m_pickerBackgroundView->width(), m_pickerBackgroundView->height()));
    });
    m_toolbar->checkBarButton(ui::tag(field));
}

void StockPKCreatePK::datePickerValueChanged(const QDate &date)
{
    const QString text = date.toString(StockPKDatePicker::DateFormat);
    if (!m_isBeginTime) {
        m_endTimeTextField->setText(text);
        return;
    }
    m_beginTimeTextField->setText(text);
    const QDate end = QDate::fromString(m_endTimeTextField->text(), StockPKDatePicker::DateFormat);
    // Keeps the end from falling before the begin. With the end three days after the old begin,
    // moving the begin two days later leaves the end alone, while moving it five days later pulls
    // the end to the new begin.
    if (!end.isValid() || date > end)
        m_endTimeTextField->setText(text);
}

void StockPKCreatePK::endEditing()
{
    // Both fields are released without asking which was being edited, so callers may use this at
    // any time; with no editing under way, the form just animates to the place it already has.
    for (QLineEdit *f : {m_beginTimeTextField, m_endTimeTextField}) {
        ui::SoftKeyboard::shared().resignFirstResponder(f);
        f->clearFocus();
    }
    ui::animate(0.25, [this] {
        ui::setFrame(m_pickerBackgroundView, QRect(0, kFormTop, m_pickerBackgroundView->width(), m_pickerBackgroundView->height()));
    });
}

void StockPKCreatePK::backgroundViewTouch() { endEditing(); }

QWidget *StockPKCreatePK::textFieldsView() { return m_pickerBackgroundView; }

// Nothing to do for the toolbar here, since textFieldDidBeginEditing and endEditing move the form
// themselves.
void StockPKCreatePK::TFAnimateView(quint64) {}

void StockPKCreatePK::TFDonePressed() { endEditing(); }

bool StockPKCreatePK::eventFilter(QObject *watched, QEvent *event)
{
    // Focus starts the editing of a date, by tap or by any other way of moving the focus. The
    // remaining controls are handled by mouse release, because they take no focus.
    if (event->type() == QEvent::FocusIn && (watched == m_beginTimeTextField || watched == m_endTimeTextField)) {
        auto *field = static_cast<QLineEdit *>(watched);
        if (!ui::SoftKeyboard::shared().isFirstResponder(field))
            ui::SoftKeyboard::shared().becomeFirstResponder(field);
        textFieldDidBeginEditing(field);
    } else if (event->type() == QEvent::MouseButtonRelease) {
        // An event filter sees mouse events even for a disabled widget, so without this test a tap
        // in a group contest would open the friend selector.
        if (watched == m_friendTextField && m_friendTextField->isEnabled())
            selectFriend();
        else if (watched == m_stockTextField)
            selectStock();
        else if (watched == m_pickerBackgroundView)
            backgroundViewTouch();
    }
    return QMXBaseViewController::eventFilter(watched, event);
}

// ---- sending ----

void StockPKCreatePK::completePressed()
{
    endEditing();
    // The checks stop at the first thing missing. When the date is missing, this press only
    // requests it, and the user has to press again once it has arrived.
    if (m_beginTime.isEmpty()) {
        requestBeginTime();
        return;
    }
    if (m_friendTextField->text().isEmpty()) {
        showToastCenter(QStringLiteral("请选择好友！"));
        return;
    }
    if (m_stockTextField->text().isEmpty()) {
        showToastCenter(QStringLiteral("请选择出战股！"));
        return;
    }
    sendContest();
}

void StockPKCreatePK::sendContest()
{
    showProgressDefaultTextSetProgressRange(1);
    ++m_requests;
    // The dates are taken from the visible fields, which hold the user's picks, while m_beginTime
    // still holds the server's date. Friends, stock and award go as ids and codes, not as the
    // names shown.
    const QPointer<QMXHttpRequest> sent = ComponentsNetWorkManage::shareSingleNetWork()->reqStockPKCreatePK(
        this, Session::current().userId(), m_userIds, m_fullcode, m_beginTimeTextField->text(),
        m_endTimeTextField->text(), QVariant(m_awardId), stockpk::groupId(),
        [this](const QVariant &reply) {
            --m_requests;
            dismissProgress();
            if (QMXBaseParserJson::boolParser(reply, QStringLiteral("success"))) {
                // Put into the dictionary before going back, so that the screen underneath finds
                // it when it appears.
                putValueToParamDictionary(stockpk::Dict, QStringLiteral("1"), stockpk::RefreshKey);
                goBack();
            } else {
                // A refusal keeps the form and its entries, so the user can change something and
                // send again.
                showToastCenter(QStringLiteral("摆擂台失败!"));
            }
        },
        [this](const QMXHttpError &) {
            --m_requests;
            httpBaseFalid();
        });
    if (!sent) {
        --m_requests;
        httpBaseFalid();
    }
}

void StockPKCreatePK::gobackPressed()
{
    // Releases the shared keyboard from the date fields before the screen is left.
    endEditing();
    goBack();
}
