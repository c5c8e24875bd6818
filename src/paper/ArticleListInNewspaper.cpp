/*
 * Builds the bar and the list, then settles which paper to show and asks for its first rows. The
 * paper comes from a JSON parameter or, when there is none, from a held record, and either way it
 * ends as the base class's paper id, which the later steps rely on. The input is read last in
 * viewDidLoad because it writes the paper's name into the title key and may start the request at
 * once. The paging itself is left to the base class, which is given the reader's row rule.
 */
#include "paper/ArticleListInNewspaper.h"

#include "core/CommonUtil.h"
#include "core/QMXCache.h"
#include "paper/NPArticleListCells.h"
#include "paper/PaperPalette.h"
#include "paper/PaperTitleBar.h"
#include "platform/Palette.h"

#include <QPushButton>

namespace {

const QString kListMsgParams = QStringLiteral("msg_params");
const QString kListPaperItem = QStringLiteral("SubscribedNPListItem");

} // namespace

ArticleListInNewspaper::ArticleListInNewspaper() : PaperArticlesScreen(NPArticleRows::Rule::Reader) {}

ArticleListInNewspaper::~ArticleListInNewspaper() = default;

void ArticleListInNewspaper::viewDidLoad()
{
    QMXBaseViewController::viewDidLoad();
    setCanDragBack(true);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, paper::colors::listBackground);
    setPalette(pal);

    const PaperTitleBar bar = PaperTitleBar::create(this);
    m_titleBtn = bar.title;
    m_rightBtn = bar.addRightButton(QStringLiteral("简介"));
    connect(bar.back, &QPushButton::clicked, this, [this] { leftButtonClicked(); });
    connect(m_titleBtn, &QPushButton::clicked, this, [this] { titleButtonClicked(); });
    connect(m_rightBtn, &QPushButton::clicked, this, [this] { rightButtonClicked(); });

    createList(paper::colors::listBackground);
    readInput();
}

void ArticleListInNewspaper::readInput()
{
    const QVariant params = getValueFromModelDictionary(kListMsgParams, kListMsgParams);
    if (params.isValid()) {
        const QVariant decoded = CommonUtil::jsonValue(params.toString());
        // The model goes before the type checks below, so their early returns cannot leave it
        // behind to be read by a later screen.
        removeModelDictionaryFromParamDictionary(kListMsgParams);
        if (decoded.typeId() != QMetaType::QVariantMap)
            return;
        const QVariantMap map = decoded.toMap();
        const QVariant id = map.value(QStringLiteral("paperId"));
        // The paper id comes as a number; a text or anything else names no paper.
        const bool isNumber = id.typeId() == QMetaType::Double || id.typeId() == QMetaType::LongLong
                              || id.typeId() == QMetaType::Int || id.typeId() == QMetaType::ULongLong;
        if (!isNumber)
            return;
        // Going through a whole number keeps the digits: 1234567 held as a double gives "1234567"
        // here, where QString::number on the double would give "1.23457e+06".
        setPaperId(QString::number(id.toLongLong()));
        const QVariant name = map.value(QStringLiteral("paperName"));
        m_paperName = name.typeId() == QMetaType::QString ? name.toString() : QString();
        m_titleBtn->setText(m_paperName);
    } else {
        const QVariant held = getValueFromModelDictionary(NewspaperDict, kListPaperItem);
        // The second test matters because a null pointer still converts; without it an empty entry
        // would replace the record already held.
        if (held.canConvert<SubscribedNPListItem::Ptr>() && held.value<SubscribedNPListItem::Ptr>()) {
            m_subscribedNPListItem = held.value<SubscribedNPListItem::Ptr>();
            removeParamFromModelDictionary(NewspaperDict, kListPaperItem);
        }
        if (!m_subscribedNPListItem)
            return;
        setPaperId(m_subscribedNPListItem->paperId);
        m_titleBtn->setText(m_subscribedNPListItem->paperName);
    }
    // Reached only with a paper id set; each input that names no paper has returned above.
    reload();
}

void ArticleListInNewspaper::listIsEmpty()
{
    showToastCenter(EmptyText);
    refreshTableView()->hide();
}

void ArticleListInNewspaper::titleButtonClicked()
{
    ui::TableView *table = refreshTableView()->tableView();
    // Only the vertical offset goes to 0; the horizontal one is kept as it is.
    table->setContentOffset(QPointF(table->contentOffset().x(), 0), true);
}

void ArticleListInNewspaper::rightButtonClicked()
{
    // The introduction needs the paper's id, so the key does nothing without one, nor while a
    // request is running.
    if (!bReqFinished() || paperId().isEmpty())
        return;
    putValueToParamDictionary(NewspaperDict, paperId(), QStringLiteral("paperId"));
    putValueToParamDictionary(NewspaperDict, QStringLiteral("tempValue"), QStringLiteral("papertoHere"));
    pageToViewControllerForName(QStringLiteral("NPBriefIntrodContent"));
}

void ArticleListInNewspaper::leftButtonClicked()
{
    goBack();
}
