/*
 * Asks the server for the signed-in user's favourite types and lays them out as a scrolling grid
 * of buttons. Control runs from viewDidLoad through requestFavorites and favoritesFinished to
 * layoutGrid, and a click then goes to fLogoButtonPressed. The parsed list in m_favoritesArr links
 * the two halves: buttons carry a position in it, counted from 1, and the click handler looks the
 * type up again to choose the next screen.
 */
#include "home/MyFavoritesViewController.h"

#include "core/QMXCache.h"
#include "core/QMXUser.h"
#include "home/HomeTitleBar.h"
#include "home/MyFavoritesJsonParser.h"
#include "net/NetWorkManage.h"
#include "net/QMXHttpError.h"
#include "platform/Fonts.h"
#include "platform/Palette.h"
#include "platform/ScrollView.h"
#include "platform/View.h"
#include "toolkit/QMXImageAndDownFile.h"

#include <QLabel>
#include <QPushButton>

namespace {

constexpr QColor kLabelColour(83, 83, 83);

} // namespace

MyFavoritesViewController::MyFavoritesViewController(QWidget *parent) : QMXBaseViewController(parent)
{
    hometitle::prepareScreen(this, Qt::white);
}

void MyFavoritesViewController::viewDidLoad()
{
    QMXBaseViewController::viewDidLoad();
    hometitle::build(this, QStringLiteral("我的收藏"), [this] { backButtonPressed(); });
    // The scroll view has to exist before the request is sent, because layoutGrid puts its widgets
    // into this view's content.
    m_bgScrollView = new ui::ScrollView(this);
    m_bgScrollView->setObjectName(QStringLiteral("bgScrollView"));
    m_bgScrollView->setGeometry(0, ui::metrics::titleBarHeight, ui::metrics::screenWidth, height() - ui::metrics::titleBarHeight);
    requestFavorites();
}

QPoint MyFavoritesViewController::iconOrigin(int index)
{
    // Index 4 is column 1 of row 1, so its origin is (25 + 100, 10 + 105) = (125, 115).
    return QPoint(25 + (index % 3) * 100, 10 + (index / 3) * 105);
}

int MyFavoritesViewController::contentHeight(int count, int viewHeight)
{
    if (count <= 0)
        return viewHeight;
    // Seven types end at index 6, in row 2: y is 220 and the bottom is 315. A view 300 high then
    // gets 315 and scrolls, while one 500 high keeps 500.
    const int bottom = iconOrigin(count - 1).y() + kButtonSize;
    return bottom > viewHeight ? bottom : viewHeight;
}

void MyFavoritesViewController::requestFavorites()
{
    const QMXUser *u = user();
    // Without a user id nothing is sent and no message is shown.
    if (!u || u->userId.isEmpty())
        return;
    showProgressDefaultText();
    // Shared by the error callback and by the case where no request object comes back, so both
    // close the progress display.
    const auto failed = [this] {
        dismissProgress();
        showToastCenter(QStringLiteral("网络异常，请检查网络"));
    };
    const QPointer<QMXHttpRequest> sent = NetWorkManage::shareSingleNetWork()->reqGetMyFavorites(
        this, u->userId, [this](const QVariant &reply) { favoritesFinished(reply); }, [failed](const QMXHttpError &) { failed(); });
    if (!sent)
        failed();
}

void MyFavoritesViewController::favoritesFinished(const QVariant &reply)
{
    dismissProgress();
    // Stored before the layout, since both layoutGrid and the click handler read the types from
    // this member.
    m_favoritesArr = MyFavoritesJsonParser().parserMyFavoritesList(reply);
    if (m_favoritesArr.isEmpty()) {
        showToastCenter(QStringLiteral("你暂没收藏过任何东西"));
        return;
    }
    layoutGrid();
}

void MyFavoritesViewController::layoutGrid()
{
    QWidget *content = m_bgScrollView->contentView();
    for (int i = 0; i < m_favoritesArr.size(); ++i) {
        const MyFavoritesItem &item = m_favoritesArr.at(i);
        const QPoint origin = iconOrigin(i);
        auto *icon = new QMXImageAndDownFile(QRect(origin, QSize(kIconSize, kIconSize)), content);
        icon->setObjectName(QStringLiteral("favoriteIcon%1").arg(i));
        icon->showImageViewWithURL(item.flogo, false);
        icon->show();
        auto *label = new QLabel(content);
        label->setObjectName(QStringLiteral("favoriteName%1").arg(i));
        label->setTextFormat(Qt::PlainText);
        label->setText(item.favName);
        label->setAlignment(Qt::AlignCenter);
        label->setFont(ui::systemFont(16));
        ui::setTextColor(label, kLabelColour);
        // The name is 10 wider than the icon on both sides, 95 in all, which leaves a gap of 5
        // between columns 100 apart. It ends 75 + 20 = 95 below the origin, level with the
        // button's bottom edge.
        label->setGeometry(origin.x() - 10, origin.y() + kIconSize, kIconSize + 20, 20);
        label->show();
        // Created after the icon and the label, the transparent button lies on top of them and
        // receives the clicks on both.
        auto *button = new QPushButton(content);
        button->setObjectName(QStringLiteral("favoriteButton%1").arg(i));
        button->setFlat(true);
        button->setStyleSheet(QStringLiteral("QPushButton{background:transparent;border:none;}"));
        button->setGeometry(QRect(origin, QSize(kButtonSize, kButtonSize)));
        ui::setTag(button, i + 1);
        connect(button, &QPushButton::clicked, this, [this, i] { fLogoButtonPressed(i + 1); });
        button->show();
    }
    m_bgScrollView->setContentSize(QSizeF(ui::metrics::screenWidth, contentHeight(int(m_favoritesArr.size()), m_bgScrollView->height())));
}

void MyFavoritesViewController::fLogoButtonPressed(int tag)
{
    // Tags start at 1, so tag 0 becomes index -1 and is turned away with any tag past the end.
    const int index = tag - 1;
    if (index < 0 || index >= m_favoritesArr.size())
        return;
    const MyFavoritesItem &item = m_favoritesArr.at(index);
    // The type is text; toInt() gives 0 when it is not a number, which leads to the error message
    // in the default case.
    switch (item.ftype.toInt()) {
    case 1:
    case 3:
        // Both values must be stored before the page change, because NPFavoritesViewController
        // takes them out of the dictionary in its viewDidLoad.
        putValueToParamDictionary(FavoritesDict, item.ftype.toInt() == 1 ? QStringLiteral("报纸收藏夹") : QStringLiteral("头条收藏夹"),
                                  QStringLiteral("npFavoritesTitle"));
        putValueToParamDictionary(FavoritesDict, item.ftype, QStringLiteral("npFavoritesFtype"));
        pageToViewControllerForName(QStringLiteral("NPFavoritesViewController"));
        break;
    case 2:
        pageToViewControllerForName(QStringLiteral("FavoritesForZizidoZiduraViewController"));
        break;
    default:
        showToastCenter(QStringLiteral("页面数据出错,请返回尝试一下"));
        break;
    }
}

void MyFavoritesViewController::backButtonPressed()
{
    goBack();
}
