/*
 * Drives the owner's article screen for one paper: viewDidLoad builds the bar and the list, and
 * viewWillAppear decides whether there is anything to load. The paper comes in through the
 * Newspaper dictionary and stays in m_myPaperListItem, which the title, the reload and the menu
 * actions all read. A memory warning drops rows and menu but not the paper, so the next appearance
 * can load the same one again.
 */
#include "paper/MyNewspaperContext.h"

#include "core/QMXCache.h"

#include "paper/MyNewspaperList.h"
#include "paper/PaperPalette.h"
#include "paper/PaperTitleBar.h"
#include "toolkit/QMXDropdownMenu.h"

#include <QPushButton>

namespace {

const QString kContextPaperItem = QStringLiteral("MyPaperListItem");

} // namespace

MyNewspaperContext::MyNewspaperContext() : PaperArticlesScreen(NPArticleRows::Rule::Owner) {}

// Defined here, where QMXDropdownMenu is complete; the header only forward-declares it, and the
// unique_ptr needs the full type to delete it.
MyNewspaperContext::~MyNewspaperContext() = default;

void MyNewspaperContext::viewDidLoad()
{
    QMXBaseViewController::viewDidLoad();
    const PaperTitleBar bar = PaperTitleBar::createOnWall(this, paper::colors::forwardedPage);
    m_labelTitel = bar.title;
    m_labelTitel->setObjectName(QStringLiteral("labelTitel"));
    m_rightBtn = bar.addRightPictureButton(MyNewspaperList::OperateText, MyNewspaperList::OperatePicture);
    connect(bar.back, &QPushButton::clicked, this, [this] { leftButtonClicked(); });
    connect(m_rightBtn, &QPushButton::clicked, this, [this] { rightButtonClicked(); });
    createList(paper::colors::forwardedPage);
}

void MyNewspaperContext::viewWillAppear(bool animated)
{
    QMXBaseViewController::viewWillAppear(animated);
    const QVariant held = getValueFromModelDictionary(NewspaperDict, kContextPaperItem);
    if (held.isValid()) {
        // Taken out before the type check, so a value of the wrong type is not met again on the
        // next appearance.
        removeParamFromModelDictionary(NewspaperDict, kContextPaperItem);
        if (!held.canConvert<MyPaperListItem>())
            return;
        m_myPaperListItem = held.value<MyPaperListItem>();
    } else if (m_bMemoryWarning) {
        m_bMemoryWarning = false;
    } else {
        return;
    }
    // Reached with no paper when a memory warning came before one was handed over; there is then
    // no id to load.
    if (!m_myPaperListItem)
        return;
    m_labelTitel->setText(m_myPaperListItem->paperName);
    setPaperId(m_myPaperListItem->paperId);
    reload();
}

void MyNewspaperContext::didReceiveMemoryWarning()
{
    m_bMemoryWarning = true;
    dropRows();
    // rightButtonClicked builds the menu again when it finds the pointer empty.
    m_operationMenu.reset();
    refreshTableView()->reloadData();
}

void MyNewspaperContext::listIsEmpty()
{
    refreshTableView()->hide();
}

void MyNewspaperContext::leftButtonClicked()
{
    goBack();
}

void MyNewspaperContext::rightButtonClicked()
{
    if (!m_operationMenu) {
        m_operationMenu = std::make_unique<QMXDropdownMenu>(ui::TableView::Style::Plain);
        m_operationMenu->setImgTableData({QStringLiteral("NPM_createArticle_icon.png"), QStringLiteral("NPM_editable_icon.png"),
                                          QStringLiteral("NPM_briefIntrod_icon.png")});
        m_operationMenu->setTableData({QStringLiteral("发表文章"), QStringLiteral("编辑报纸"), QStringLiteral("报纸简介")});
        m_operationMenu->setDelegate(this);
        m_operationMenu->setMenuBlackgroud(MenuBackground);
        // Room for the icons' margin, so the titles are not cut.
        m_operationMenu->setMenuContentSize(m_operationMenu->menuSize() + QSize(16, 0));
    }
    m_operationMenu->presentPopoverFromView(m_rightBtn);
}

void MyNewspaperContext::menuClicked(QObject *, qint64 menuId)
{
    if (!m_myPaperListItem)
        return;
    // The ids are positions in the list given to setTableData: 0 writes an article, 1 edits the
    // paper, 2 shows its introduction. The composer gets only the paper id, the other two the
    // whole record.
    if (menuId == 0) {
        putValueToParamDictionary(NewspaperDict, m_myPaperListItem->paperId, QStringLiteral("paperId"));
        pageToViewControllerForName(QStringLiteral("CreateArticles"));
    } else if (menuId == 1 || menuId == 2) {
        putValueToParamDictionary(NewspaperDict, QVariant::fromValue(*m_myPaperListItem), kContextPaperItem);
        pageToViewControllerForName(menuId == 1 ? QStringLiteral("MyNewspaperSetting") : QStringLiteral("MyNewspaperIntro"));
    }
}
