/*
 * Builds the phone number screen and sends the user on to the next page. viewDidLoad() makes the
 * widgets and the checker that the handlers use, so it has to run before them. The find key and
 * Return both end in complete(), which lets m_judgeMent decide; the checker talks back through the
 * delegate methods of this class. Pages hand values to one another through FriendHomeDict: this
 * one takes its opening flag from there and leaves the number there.
 */
#include "friends/FriendPhoneController.h"

#include "core/QMXCache.h"
#include "friends/FriendsPalette.h"
#include "friends/FriendsTitleBar.h"
#include "platform/Fonts.h"
#include "platform/Palette.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

FriendPhoneController::FriendPhoneController() = default;
FriendPhoneController::~FriendPhoneController() = default;

void FriendPhoneController::viewDidLoad()
{
    QMXBaseViewController::viewDidLoad();
    const FriendsTitleBar bar = FriendsTitleBar::dress(this, QStringLiteral("找到认识的人"), friends::colors::profileBackground);
    m_leftBtn = bar.back;
    connect(m_leftBtn, &QPushButton::clicked, this, [this] { leftButtonClicked(); });
    QPushButton *skip = bar.addRightButton(QStringLiteral("跳过"));
    // addRightButton() names its key "rightButton"; this screen gives it a name of its own.
    skip->setObjectName(QStringLiteral("skipButton"));
    connect(skip, &QPushButton::clicked, this, [this] { rightButtonClicked(); });

    const int top = ui::metrics::titleBarHeight;
    // A tap beside the field closes the keyboard.
    auto *background = new QPushButton(this);
    background->setObjectName(QStringLiteral("backgroundButton"));
    background->setFlat(true);
    background->setStyleSheet(QStringLiteral("QPushButton{background:transparent;border:none;}"));
    // Made before the label, the field and the find key, so those siblings lie above it and the
    // field and key take their own taps.
    background->setGeometry(0, top, ui::metrics::screenWidth, phoneRectScreen().height() - top);
    connect(background, &QPushButton::clicked, this, [this] { backgroudClicked(); });

    auto *tip = new QLabel(QStringLiteral("填写你的手机号码，看看通讯录里的朋友谁也在玩溪石港"), this);
    tip->setWordWrap(true);
    tip->setFont(ui::systemFont(14));
    ui::setTextColor(tip, friends::colors::profileCaption);
    // Two lines at 14 points.
    tip->setGeometry(15, top + 16, 290, 42);

    m_textFieldAccount = new QLineEdit(this);
    m_textFieldAccount->setObjectName(QStringLiteral("textFieldAccount"));
    m_textFieldAccount->setPlaceholderText(QStringLiteral("请输入手机号码"));
    // The hint steers an on-screen keyboard but validates nothing: other characters can still
    // arrive, so complete() has the text checked.
    m_textFieldAccount->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    m_textFieldAccount->setFont(ui::systemFont(16));
    // Offsets below the bar: the tip fills 16 to 58, this field 66 to 108 and the find key 124 to
    // 168.
    m_textFieldAccount->setGeometry(15, top + 66, 290, 42);
    m_textFieldAccount->setStyleSheet(QStringLiteral("QLineEdit{background:%1;border:1px solid %2;border-radius:5px;padding:0 8px;}")
                                          .arg(ui::colors::css(ui::colors::white),
                                               ui::colors::css(friends::colors::listSeparator)));
    connect(m_textFieldAccount, &QLineEdit::returnPressed, this, [this] { complete(); });

    m_findBtn = new QPushButton(QStringLiteral("查找"), this);
    m_findBtn->setObjectName(QStringLiteral("findBtn"));
    m_findBtn->setFont(ui::systemFont(17, true));
    m_findBtn->setGeometry(15, top + 124, 290, 44);
    // Rounded by 5, clipped.
    m_findBtn->setStyleSheet(QStringLiteral("QPushButton{background:%1;color:%2;border:none;border-radius:5px;}"
                                            "QPushButton:pressed{background:%3;}")
                                 .arg(ui::colors::css(friends::colors::addKey), ui::colors::css(ui::colors::white),
                                      ui::colors::css(friends::colors::addKey.darker(120))));
    connect(m_findBtn, &QPushButton::clicked, this, [this] { findkownButtonClicked(); });

    m_judgeMent = std::make_unique<RAJudgement>();
    // The checker is owned by this object, so it does not outlive the delegate it is given.
    m_judgeMent->setRaDelegate(this);
    m_leftBtn->show();
    setCanDragBack(true);
    // Read as a flag: "yes", "true" or a non-zero number set it.
    const QString from = getValueFromModelDictionary(FriendHomeDict, QStringLiteral("FriendImpressionFrom")).toString().trimmed();
    // Only the first character counts: " yes " is trimmed to "yes" and its 'y' sets the flag,
    // while "no" and "0" leave it false. The empty test comes first because at(0) needs a
    // character.
    m_bFriendImpressionFrom = !from.isEmpty() && QStringLiteral("YyTt123456789").contains(from.at(0));
    // The entry serves one opening; left in place, it would make a later visit look like a first
    // run too.
    removeParamFromModelDictionary(FriendHomeDict, QStringLiteral("FriendImpressionFrom"));
    // The first-run user only goes forward.
    if (m_bFriendImpressionFrom) {
        m_leftBtn->hide();
        setCanDragBack(false);
    }
}

void FriendPhoneController::leftButtonClicked()
{
    removeParamFromModelDictionary(FriendHomeDict, QStringLiteral("FriendImpressionFrom"));
    goBack();
}

void FriendPhoneController::rightButtonClicked()
{
    // Goes to the same page as complete(), but checks nothing and puts no number into the
    // dictionary.
    pageToViewControllerForName(QStringLiteral("FindKnowViewController"));
}

void FriendPhoneController::backgroudClicked()
{
    m_textFieldAccount->clearFocus();
}

void FriendPhoneController::complete()
{
    const QString phone = m_textFieldAccount->text();
    if (!m_judgeMent->judgePhoneNum(phone))
        return;
    // Stored before the page change, so the number is already there when the next page opens.
    putValueToParamDictionary(FriendHomeDict, phone, QStringLiteral("PhoneText"));
    pageToViewControllerForName(QStringLiteral("FindKnowViewController"));
}

void FriendPhoneController::RAShowToast(const QString &text)
{
    if (!text.isEmpty())
        showToastCenter(text);
}
