/*
 * Shows the user's subscribed papers as covers on a stand, from the local store first and from the
 * server when a reload is due. viewDidLoad builds the views and draws the stored page;
 * viewWillAppear then either redraws or calls reload. An accepted reply updates m_tableData and
 * the store: page 1 replaces the list, later pages extend it. m_pageCount, m_bReqFinished and
 * m_bAllOver are shared by loading and scrolling, and decide whether the end of a drag asks for
 * another page. A cover's tap carries an index into m_tableData.
 */
#include "paper/SubscribedNewPaperList.h"

#include "core/QMXBaseTitleView.h"
#include "core/QMXCache.h"
#include "core/QMXScrollView.h"
#include "core/Session.h"
#include "net/ComponentsNetWorkManage.h"
#include "net/QMXHttpError.h"
#include "paper/NPMJsonParser.h"
#include "paper/NewspaperImageCtrl.h"
#include "paper/PaperStand.h"
#include "paper/SubscriptionSQL.h"
#include "platform/Bundle.h"
#include "platform/Fonts.h"
#include "platform/Palette.h"
#include "platform/View.h"
#include "toolkit/QMXDropdownMenu.h"

#include <QIcon>
#include <QLabel>
#include <QPushButton>

namespace {

const QString kSubscribedMsgParams = QStringLiteral("msg_params");
const QString kNeedUpdate = QStringLiteral("needUpdate");
const QString kPaperItem = QStringLiteral("SubscribedNPListItem");

QPushButton *pictureButton(const QString &image, QWidget *parent)
{
    auto *button = new QPushButton(parent);
    const QPixmap pixmap = platform::Bundle::image(image);
    button->setIcon(QIcon(pixmap));
    button->setIconSize(pixmap.deviceIndependentSize().toSize());
    button->setFlat(true);
    button->setStyleSheet(QStringLiteral("QPushButton{background:transparent;border:none;}"
                                         "QPushButton:pressed{background:%1;border-radius:4px;}")
                              .arg(ui::colors::css(ui::colors::pressedOverlayStrong)));
    return button;
}

} // namespace

SubscribedNewPaperList::SubscribedNewPaperList() = default;

// The scroll view is a child widget and is deleted after this body has run, when the screen is no
// longer a complete delegate. It is null if viewDidLoad never ran.
SubscribedNewPaperList::~SubscribedNewPaperList()
{
    if (m_scrollView)
        m_scrollView->setDelegate(nullptr);
}

int SubscribedNewPaperList::boardHeight() { return paperstand::boardHeight(BoardImage); }

// On a 480-point screen 5 papers make 6 slots, two rows and just the three fixed boards; 6 papers
// make 7 slots, and the third row adds 0, H and 2H once more.
QList<int> SubscribedNewPaperList::boardTopsFor(int paperCount, int screenHeight, int boardHeight)
{
    // The wall is covered down to the screen's foot, whatever the shelf holds; the add button
    // takes a slot after the papers.
    return paperstand::boardTops(paperCount + 1, screenHeight > 480 ? 4 : 3, boardHeight);
}

void SubscribedNewPaperList::viewDidLoad()
{
    QMXBaseViewController::viewDidLoad();
    // The layout comes first: showBookList returns at once while there is no scroll view.
    buildLayout();
    m_pageCount = 1;
    m_tableData.clear();
    QList<SubscribedNPListItem> stored;
    SubscriptionSQL().selectSubscriptionSQL(stored, m_pageCount);
    for (const SubscribedNPListItem &paper : stored)
        m_tableData.append(std::make_shared<SubscribedNPListItem>(paper));
    showBookList(m_tableData);
}

void SubscribedNewPaperList::buildLayout()
{
    // A palette rather than a style sheet: a sheet here would restyle every cover on the shelf,
    // which costs a frame's time for a few dozen of them.
    setAutoFillBackground(true);
    QPalette wall = palette();
    wall.setColor(QPalette::Window, ui::colors::titleBarDefault);
    setPalette(wall);
    auto *title = new QMXBaseTitleView(this);
    title->setObjectName(QStringLiteral("titleView"));
    title->setGeometry(0, 0, ui::metrics::screenWidth, ui::metrics::titleBarHeight);

    m_backButton = new QPushButton(QStringLiteral("返回"), title);
    m_backButton->setObjectName(QStringLiteral("backButton"));
    m_backButton->setGeometry(0, ui::metrics::statusBarHeight, 56, ui::metrics::navigationBarHeight);
    m_backButton->setFont(ui::systemFont(15));
    m_backButton->setStyleSheet(QStringLiteral("QPushButton{color:%1;background:transparent;border:none;}"
                                               "QPushButton:pressed{color:%2;}")
                                    .arg(ui::colors::css(ui::colors::textOnDark),
                                         ui::colors::css(ui::colors::textPressedOnDark)));
    connect(m_backButton, &QPushButton::clicked, this, [this] { leftButtonClicked(); });

    auto *caption = new QLabel(QStringLiteral("股票报纸"), title);
    caption->setObjectName(QStringLiteral("caption"));
    caption->setFont(ui::systemFont(18, true));
    ui::setTextColor(caption, ui::colors::textOnDark);
    caption->setAlignment(Qt::AlignCenter);
    caption->setGeometry(70, ui::metrics::statusBarHeight, 180, ui::metrics::navigationBarHeight);

    m_newsstandButton = pictureButton(QStringLiteral("NPM_newsstand_icon.png"), title);
    m_newsstandButton->setObjectName(QStringLiteral("newsstandButton"));
    m_newsstandButton->setToolTip(QStringLiteral("报摊"));
    m_newsstandButton->setGeometry(ui::metrics::screenWidth - 84, ui::metrics::statusBarHeight + 4, 36, 36);
    connect(m_newsstandButton, &QPushButton::clicked, this, [this] { buttonToNewsstand(); });

    m_menuButton = pictureButton(QStringLiteral("newspaper_menu_button"), title);
    m_menuButton->setObjectName(QStringLiteral("menuButton"));
    m_menuButton->setGeometry(ui::metrics::screenWidth - 44, ui::metrics::statusBarHeight + 4, 36, 36);
    connect(m_menuButton, &QPushButton::clicked, this, [this] { rightButtonClicked(m_menuButton); });

    m_scrollView = paperstand::makeStandView(this, ui::metrics::titleBarHeight, phoneRectScreen().height(), this);
}

// Either mark is removed once found, so that it does not cause another load at the next
// appearance. With neither mark the server is not asked and the present list is redrawn.
void SubscribedNewPaperList::viewWillAppear(bool animated)
{
    QMXBaseViewController::viewWillAppear(animated);
    if (getValueFromModelDictionary(kSubscribedMsgParams, kSubscribedMsgParams).isValid()) {
        // A server item opened the shelf: its parameters name nothing the shelf uses.
        removeModelDictionaryFromParamDictionary(kSubscribedMsgParams);
    } else if (getValueFromModelDictionary(NewspaperDict, kNeedUpdate).isValid()) {
        removeParamFromModelDictionary(NewspaperDict, kNeedUpdate);
    } else {
        // Marks cleared while the user was away show at once.
        showBookList(m_tableData);
        return;
    }
    reload();
}

void SubscribedNewPaperList::reload()
{
    m_pageCount = 1;
    // Raised by hand so that requestData does not turn the reload away while an earlier request is
    // out; the mark that asked for it is already gone.
    m_bReqFinished = true;
    requestData(m_pageCount);
}

void SubscribedNewPaperList::requestData(int page)
{
    if (!m_bReqFinished)
        return;
    // The first page loads silently over the stored one; later pages show that they load.
    if (m_pageCount > 1)
        showProgressDefaultText();
    // Lowered before sending, so that a callback running inside the call is not overwritten
    // afterwards.
    m_bReqFinished = false;
    const QPointer<QMXHttpRequest> sent = ComponentsNetWorkManage::shareSingleNetWork()->reqMySubscriptPaperList(
        this, Session::current().userId(), page, [this](const QVariant &reply) { reqMySPageListFinished(reply); },
        [this](const QMXHttpError &) { reqMySPageListFailed(); });
    // Without a request the flag could stay false and block later pages; the failure path raises
    // it again.
    if (!sent)
        reqMySPageListFailed();
}

void SubscribedNewPaperList::reqMySPageListFinished(const QVariant &reply)
{
    dismissProgress();
    m_bReqFinished = true;
    NPMJsonParser parser;
    // A refusal is a failed load, not "no subscriptions": the shelf stays as it is.
    if (reply.typeId() != QMetaType::QVariantMap || !parser.parseNewsPaperIsOk(reply)) {
        showToast(FailedText);
        return;
    }
    QList<SubscribedNPListItem> received;
    parser.parsePaperTypeList(reply, received, NPMJsonParser::MySubscriptions);
    // Cleared once the reply has been accepted, not when the reload starts, so a refusal on page 1
    // leaves the old covers in place.
    if (m_pageCount == 1)
        m_tableData.clear();
    if (!received.isEmpty()) {
        m_bAllOver = false;
        SubscriptionSQL().insertSubscriptionSQL(received);
        for (const SubscribedNPListItem &paper : received)
            m_tableData.append(std::make_shared<SubscribedNPListItem>(paper));
    } else {
        // An empty page marks the end. Empty on page 3, it keeps the papers already listed; empty
        // on page 1, it leaves no papers and the stand is hidden.
        m_bAllOver = true;
    }
    if (!m_tableData.isEmpty()) {
        m_scrollView->show();
        showBookList(m_tableData);
    } else {
        m_scrollView->hide();
    }
}

void SubscribedNewPaperList::reqMySPageListFailed()
{
    m_bReqFinished = true;
    dismissProgress();
    showToast(FailedText);
}

void SubscribedNewPaperList::showBookList(const QList<SubscribedNPListItem::Ptr> &list)
{
    if (!m_scrollView)
        return;
    const int fixed = phoneRectScreen().height() > 480 ? 4 : 3;
    const paperstand::Layout layout{BoardImage, fixed, AddImage};
    // draw deletes the old covers and the old add button, so m_addButton has to be taken anew.
    // buttonPressed looks the reported index up in m_tableData, so the list drawn has to match it.
    m_addButton = paperstand::draw(
        m_scrollView->contentView(), list, layout, [this](int index) { buttonPressed(index); }, [this] { buttonAddPressed(); });
    m_scrollView->setContentSize(QSizeF(ui::metrics::screenWidth, rowsFor(int(list.size())) * boardHeight() + 1));
    m_scrollView->show();
}

void SubscribedNewPaperList::buttonPressed(int index)
{
    if (index < 0 || index >= m_tableData.size())
        return;
    // The shared pointer is copied, so the record lives on for the article screen if a reload
    // clears the list.
    const SubscribedNPListItem::Ptr paper = m_tableData.at(index);
    paper->isUpdate = false;
    SubscriptionSQL().updateSubscriptionSQL(*paper);
    // The mark is changed on the cell in place. A redraw here would delete the cover whose click
    // is still being handled.
    if (auto *cell = qobject_cast<NewspaperImageCtrl *>(ui::viewWithTag(m_scrollView->contentView(), CellTagBase + index)))
        cell->setMarked(false);
    putValueToParamDictionary(NewspaperDict, QVariant::fromValue(paper), kPaperItem);
    pageToViewControllerForName(QStringLiteral("ArticleListInNewspaper"));
}

// Asks for the next page when a drag ends near the foot. On a 480-point screen at offset 300 with
// m_pageCount 2, reach is 480 + 300 + 40 = 820 less LoadMoreSlack, and it has to be at least the
// content height.
void SubscribedNewPaperList::scrollViewDidEndDragging(ui::ScrollView *scrollView, bool willDecelerate)
{
    Q_UNUSED(willDecelerate)
    // The threshold grows by 20 points per page already loaded.
    const qreal reach = phoneRectScreen().height() + scrollView->contentOffset().y() + m_pageCount * 20 - LoadMoreSlack;
    if (reach < scrollView->contentSize().height() || !m_bReqFinished)
        return;
    if (m_bAllOver) {
        showToast(NoMoreText);
        return;
    }
    // No request is out at this point, so requestData will not turn the page away. The count goes
    // up first because a value above 1 shows the progress and makes the reply append.
    ++m_pageCount;
    requestData(m_pageCount);
}

void SubscribedNewPaperList::rightButtonClicked(QWidget *sender)
{
    // Built at the first tap and kept. Pictures and titles pair up by position, and menuClicked
    // takes 0 for the newsstand and 1 for the user's own papers, so the orders have to agree.
    if (!m_operationMenu) {
        m_operationMenu = std::make_unique<QMXDropdownMenu>(ui::TableView::Style::Plain);
        m_operationMenu->setImgTableData({QStringLiteral("NPM_newsstand_icon.png"), QStringLiteral("NPM_mypaper_icon.png")});
        m_operationMenu->setTableData({QStringLiteral("报摊"), QStringLiteral("我创建的报纸")});
        m_operationMenu->setDelegate(this);
        m_operationMenu->setMenuBlackgroud(MenuBackground);
    }
    m_operationMenu->presentPopoverFromView(sender);
}

void SubscribedNewPaperList::menuClicked(QObject *menu, qint64 menuId)
{
    Q_UNUSED(menu)
    if (menuId == 0) {
        pageToViewControllerForName(QStringLiteral("NewsstandController"));
    } else if (menuId == 1) {
        // If this mark is still set when the shelf next appears, viewWillAppear removes it and
        // reloads.
        putValueToParamDictionary(NewspaperDict, QStringLiteral("need"), kNeedUpdate);
        pageToViewControllerForName(QStringLiteral("MyNewspaperList"));
    }
}

void SubscribedNewPaperList::buttonToNewsstand()
{
    pageToViewControllerForName(QStringLiteral("NewsstandController"));
}

void SubscribedNewPaperList::buttonAddPressed()
{
    pageToViewControllerForName(QStringLiteral("NewsstandController"));
}

void SubscribedNewPaperList::leftButtonClicked()
{
    // An empty map is put under NewspaperDict before leaving, in place of values such as the
    // tapped paper.
    putValueToParamDictionaryModel(NewspaperDict, QVariantMap());
    goBack();
}
