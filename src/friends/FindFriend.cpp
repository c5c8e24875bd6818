/*
 * Builds the keyword form and hands a checked keyword to the results screen. The search button and
 * the keyboard's return key both end in GoToFindResult, which either shows a toast and stays here
 * or stores the text in the parameter cache and opens "FindResult". The two screens share no
 * pointer: the model name and the key "keyWord" are their whole contract, so both sides must
 * change together.
 */
#include "friends/FindFriend.h"

#include "friends/FriendsPalette.h"
#include "friends/FriendsTitleBar.h"
#include "platform/Fonts.h"
#include "platform/Palette.h"
#include "platform/SoftKeyboard.h"

#include <QLineEdit>
#include <QPushButton>

FindFriend::FindFriend() = default;

void FindFriend::viewDidLoad()
{
    QMXBaseViewController::viewDidLoad();
    setCanDragBack(true);
    const FriendsTitleBar bar = FriendsTitleBar::dress(this, QStringLiteral("查找好友"), friends::colors::profileBackground);
    connect(bar.back, &QPushButton::clicked, this, [this] { goBack(); });
    // A tap beside the field closes the keyboard.
    auto *background = new QPushButton(this);
    // Created before the field and the search button, so those later siblings lie above it and
    // still receive their own clicks.
    background->setObjectName(QStringLiteral("backgroundButton"));
    background->setFlat(true);
    background->setStyleSheet(QStringLiteral("QPushButton{background:transparent;border:none;}"));
    const int top = ui::metrics::titleBarHeight;
    background->setGeometry(0, top, ui::metrics::screenWidth, phoneRectScreen().height() - top);
    connect(background, &QPushButton::clicked, this, [this] { m_searchTextField->clearFocus(); });

    m_searchTextField = new QLineEdit(this);
    m_searchTextField->setObjectName(QStringLiteral("searchTextField"));
    m_searchTextField->setPlaceholderText(QStringLiteral("输入昵称或用户号"));
    m_searchTextField->setFont(ui::systemFont(16));
    m_searchTextField->setGeometry(10, top + 20, 225, 40);
    m_searchTextField->setStyleSheet(QStringLiteral("QLineEdit{background:%1;border:1px solid %2;border-radius:5px;padding:0 8px;}")
                                         .arg(ui::colors::css(ui::colors::white), ui::colors::css(friends::colors::listSeparator)));
    // The keyboard's own key searches, as the 搜索 button beside the field does.
    ui::SoftKeyboard::setReturnKey(m_searchTextField, ui::SoftKeyboard::ReturnKey::Search);
    connect(m_searchTextField, &QLineEdit::returnPressed, this, [this] { GoToFindResult(); });
    auto *search = new QPushButton(QStringLiteral("搜索"), this);
    search->setObjectName(QStringLiteral("searchButton"));
    search->setFont(ui::systemFont(16, true));
    search->setGeometry(245, top + 20, 65, 40);
    search->setStyleSheet(QStringLiteral("QPushButton{background:%1;color:%2;border:none;border-radius:5px;}"
                                         "QPushButton:pressed{background:%3;}")
                              .arg(ui::colors::css(friends::colors::addKey), ui::colors::css(ui::colors::white),
                                   ui::colors::css(friends::colors::addKey.darker(120))));
    connect(search, &QPushButton::clicked, this, [this] { GoToFindResult(); });
}

void FindFriend::viewDidAppear(bool animated)
{
    QMXBaseViewController::viewDidAppear(animated);
    // The focus is set here and not in viewDidLoad, so the field takes it again whenever the
    // screen appears.
    m_searchTextField->setFocus();
}

void FindFriend::GoToFindResult()
{
    // The focus goes before the checks, so a rejected keyword also leaves the field without it and
    // the user has to tap the field again.
    m_searchTextField->clearFocus();
    // The keyword goes as typed: spaces count.
    const QString text = m_searchTextField->text();
    if (text.isEmpty()) {
        showToastCenter(EmptyText);
        return;
    }
    // Counts code points, not UTF-16 units: a single emoji outside the basic plane has a QString
    // size of 2 but a UCS-4 size of 1, and is still too short.
    if (text.toUcs4().size() == 1) {
        showToastCenter(ShortText);
        return;
    }
    // Stored before the page opens, because the results screen reads the keyword while it loads.
    putValueToParamDictionary(FindFriendDict, text, QStringLiteral("keyWord"));
    pageToViewControllerForName(QStringLiteral("FindResult"));
}
