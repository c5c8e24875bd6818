/*
 * Lets the reader pick one stock and passes it on to the list of papers about it. The screen lays
 * out a hint, a read-only field and a key; the first appearance and the key both lead to
 * showKeyboard, which creates the stock keyboard when needed and makes this screen its delegate.
 * The keyboard answers through keyboardSelectStock, which wraps the pick with stockItem, stores it
 * in the Newspaper dictionary and opens NPSecondaryCategory.
 */
#include "paper/NPPersonalStock.h"

#include "core/QMXCache.h"
#include "market/StockInformation.h"
#include "market/StockKeyboard.h"
#include "paper/PaperCategories.h"
#include "paper/PaperTitleBar.h"
#include "platform/Fonts.h"
#include "platform/Palette.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

NPPersonalStock::NPPersonalStock() = default;

NPPersonalStock::~NPPersonalStock()
{
    // The pointer is null when the keyboard was never opened or is already destroyed. A keyboard
    // that is still alive must forget this screen, or a later pick would call a deleted delegate.
    if (m_keyboard)
        m_keyboard->setDelegate(nullptr);
}

StockKeyboard *NPPersonalStock::keyboard() const { return m_keyboard.data(); }

NPSecondCategoryItem NPPersonalStock::stockItem(const StockInformation &stock)
{
    NPSecondCategoryItem item;
    // The next screen shows categoryName as its title and searches by secondCategoryName, so the
    // short name goes here and the full code there.
    item.categoryName = QStringLiteral("关于%1的搜索结果").arg(stock.jc);
    item.categoryId = QString::number(paper::StockCategoryId);
    item.secondCategoryName = stock.fdm;
    return item;
}

void NPPersonalStock::viewDidLoad()
{
    QMXBaseViewController::viewDidLoad();
    const PaperTitleBar bar = PaperTitleBar::createOnWall(this, ui::colors::white);
    bar.title->setText(QStringLiteral("个股"));
    connect(bar.back, &QPushButton::clicked, this, [this] { leftButtonClicked(); });

    const int top = ui::metrics::titleBarHeight;
    auto *hint = new QLabel(QStringLiteral("选择一只股票，查看关于它的报纸"), this);
    hint->setObjectName(QStringLiteral("hintLabel"));
    hint->setFont(ui::systemFont(14));
    ui::setTextColor(hint, ui::colors::textSecondary);
    hint->setGeometry(15, top + 16, 290, 20);
    m_selectStockTextField = new QLineEdit(this);
    m_selectStockTextField->setObjectName(QStringLiteral("selectStockTextField"));
    // Typing is blocked, so the text changes only when a pick arrives.
    m_selectStockTextField->setReadOnly(true);
    m_selectStockTextField->setPlaceholderText(QStringLiteral("股票名称"));
    m_selectStockTextField->setFont(ui::systemFont(16));
    m_selectStockTextField->setGeometry(15, top + 46, 200, 36);
    m_selectStockBtn = new QPushButton(QStringLiteral("选择股票"), this);
    m_selectStockBtn->setObjectName(QStringLiteral("selectStockBtn"));
    m_selectStockBtn->setFont(ui::systemFont(15));
    m_selectStockBtn->setStyleSheet(QStringLiteral("QPushButton{color:%1;background:%2;border:none;border-radius:5px;}"
                                                   "QPushButton:pressed{background:%3;}")
                                        .arg(ui::colors::css(ui::colors::white), ui::colors::css(ui::colors::quoteUpStrong),
                                             ui::colors::css(ui::colors::quoteUpStrongPressed)));
    // The field spans x 15 to 215 and the key 225 to 305, which leaves a gap of 10 and ends level
    // with the hint (15 + 290).
    m_selectStockBtn->setGeometry(225, top + 46, 80, 36);
    connect(m_selectStockBtn, &QPushButton::clicked, this, [this] { selectStockPressed(); });
}

void NPPersonalStock::viewDidAppear(bool animated)
{
    QMXBaseViewController::viewDidAppear(animated);
    // The keyboard comes up by itself once, when the screen has first come into view.
    if (!m_keyboardShownOnce) {
        m_keyboardShownOnce = true;
        showKeyboard();
    }
}

void NPPersonalStock::showKeyboard()
{
    // One keyboard is kept and set up once; if it has been destroyed, the QPointer reads null and
    // a new one is made.
    if (!m_keyboard) {
        m_keyboard = StockKeyboard::createStockKeyboard();
        m_keyboard->setDelegate(this);
        m_keyboard->setKeyboardMatchMode(KeyboardMatchMode);
        m_keyboard->setIsClickOkDimiss(true);
    }
    m_keyboard->showKeyboard();
}

void NPPersonalStock::selectStockPressed() { showKeyboard(); }

void NPPersonalStock::keyboardSelectStock(const StockInformation &info, int)
{
    m_selectStockTextField->setText(info.jc);
    // Stored before the page opens, because the list takes the value when it appears. The record
    // must come first in the array.
    putValueToParamDictionary(NewspaperDict, QVariantList{QVariant::fromValue(stockItem(info)), QStringLiteral("NPPersonalStock")},
                              QStringLiteral("CategoryArray"));
    pageToViewControllerForName(QStringLiteral("NPSecondaryCategory"));
}

void NPPersonalStock::leftButtonClicked() { goBack(); }
