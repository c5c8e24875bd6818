/*
 * Builds a title bar, a row of checkable menu buttons and an F10Page under them, and receives that
 * page's reports. viewDidLoad() takes the stock code and the starting number from the parameter
 * cache; viewWillAppear() then opens that number through showSubPage(), the same path a menu click
 * takes. Load reports coming back from the page drive the progress display and the failure notice.
 * A tapped article has its parameters put in the cache before the article screen opens.
 */
#include "stock/F10PageViewController.h"

#include "core/QMXBaseTitleView.h"
#include "platform/Fonts.h"
#include "platform/Palette.h"
#include "platform/StateKeys.h"
#include "platform/Window.h"
#include "stock/F10Page.h"

#include <QLabel>
#include <QPushButton>

namespace {

constexpr int kMenuHeight = 49;

} // namespace

F10PageViewController::F10PageViewController(QWidget *parent) : QMXBaseViewController(parent)
{
    resize(ui::metrics::screenWidth, ui::Window::mainScreenBounds().height());
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, ui::colors::f10Background);
    setPalette(pal);

    auto *title = new QMXBaseTitleView(QMXBaseTitleView::DarkTag, this);
    title->setGeometry(0, 0, ui::metrics::screenWidth, ui::metrics::titleBarHeight);
    auto *caption = new QLabel(title);
    caption->setObjectName(QStringLiteral("titleCaption"));
    caption->setFont(ui::systemFont(18, true));
    caption->setAlignment(Qt::AlignCenter);
    QPalette captionPalette = caption->palette();
    captionPalette.setColor(QPalette::WindowText, ui::colors::textOnDark);
    caption->setPalette(captionPalette);
    caption->setGeometry(70, ui::metrics::statusBarHeight, 180, ui::metrics::navigationBarHeight);
    m_titleCaption = caption;
    auto *back = new QPushButton(QStringLiteral("返回"), title);
    back->setObjectName(QStringLiteral("backButton"));
    back->setGeometry(0, ui::metrics::statusBarHeight, 64, ui::metrics::navigationBarHeight);
    back->setFont(ui::systemFont(16));
    back->setFlat(true);
    back->setStyleSheet(QStringLiteral("QPushButton{color:%1;background:transparent;border:none;}"
                                       "QPushButton:pressed{color:%2;}")
                            .arg(ui::colors::css(ui::colors::textOnDark), ui::colors::css(ui::colors::textPressedOnDark)));
    connect(back, &QPushButton::clicked, this, [this] { goBack(); });

    // The sub-page menu: eight entries across the width.
    auto *menu = new QWidget(this);
    menu->setObjectName(QStringLiteral("f10Menu"));
    menu->setGeometry(0, ui::metrics::titleBarHeight, ui::metrics::screenWidth, kMenuHeight);
    menu->setAutoFillBackground(true);
    QPalette menuPalette = menu->palette();
    menuPalette.setColor(QPalette::Window, ui::colors::gridTitleBackground);
    menu->setPalette(menuPalette);
    const QStringList titles = F10Page::menuTitles();
    // Integer division: the pixels left over stay empty at the right edge. A width of 320 shared
    // by nine titles gives 35 each and leaves 5.
    const int entryWidth = ui::metrics::screenWidth / int(titles.size());
    for (int i = 0; i < titles.size(); ++i) {
        // simplified() trims the ends and folds inner runs to one space, then remove() drops that
        // one: "  新 闻  " becomes "新闻".
        auto *entry = new QPushButton(titles.at(i).simplified().remove(QLatin1Char(' ')), menu);
        entry->setObjectName(QStringLiteral("f10Menu%1").arg(i));
        // A click flips a checkable button before clicked() arrives, so tapping the current entry
        // would clear its mark; showSubPage() sets every entry's state again.
        entry->setCheckable(true);
        ui::markStateKey(entry);
        entry->setGeometry(i * entryWidth, 0, entryWidth, kMenuHeight);
        entry->setFont(ui::systemFont(14));
        entry->setStyleSheet(QStringLiteral("QPushButton{color:%1;background:transparent;border:none;}"
                                            "QPushButton:checked{color:%2;border-bottom:2px solid %2;}")
                                 .arg(ui::colors::css(ui::colors::gridTitleText), ui::colors::css(ui::colors::accent)));
        connect(entry, &QPushButton::clicked, this, [this, i] { showSubPage(i); });
        m_menu << entry;
    }

    // The page starts where the menu ends and takes the rest of the height: a 568-point screen
    // leaves it 568 - 113 = 455.
    const int top = ui::metrics::titleBarHeight + kMenuHeight; // 113
    // `this` is passed twice: first as the delegate that gets the reports, then as the parent that
    // owns the page.
    m_page = new F10Page(QRect(0, top, ui::metrics::screenWidth, height() - top), this, this);
}

F10PageViewController::~F10PageViewController()
{
    // The page is a child widget, destroyed by the QWidget destructor when the delegate part of
    // this object is already gone, so its reports must stop here.
    if (m_page)
        m_page->clearAllDelegate();
}

void F10PageViewController::viewDidLoad()
{
    QMXBaseViewController::viewDidLoad();
    readParameters();
}

void F10PageViewController::viewWillAppear(bool animated)
{
    QMXBaseViewController::viewWillAppear(animated);
    // This also runs on each return to the screen; F10Page drops the call when number and code are
    // unchanged, so coming back from an article starts no load.
    showSubPage(m_number);
}

void F10PageViewController::viewWillDisappear(bool animated)
{
    QMXBaseViewController::viewWillDisappear(animated);
    // A sub-page may still be loading; its progress display must not stay up once this screen is
    // left.
    dismissProgress();
}

void F10PageViewController::readParameters()
{
    QString model = QStringLiteral("QuotationStock");
    // Opened by name with the screen's own parameters, they stand for the stock screen's.
    const QString own = QString::fromLatin1(metaObject()->className());
    // The name comes from the runtime meta-object, so a subclass with its own Q_OBJECT looks under
    // its own name. An empty dictionary leaves the stock screen's model in force.
    if (!getModelDictionary(own).toMap().isEmpty())
        model = own;
    const QString code = getValueFromModelDictionary(model, QStringLiteral("fullcode")).toString();
    if (!code.isEmpty())
        m_fullcode = code;
    bool ok = false;
    // Going through a string accepts an index stored as text or as a number. A missing value
    // leaves ok false and "9" is out of range; in both cases m_number keeps its former value.
    const int index = getValueFromModelDictionary(model, QStringLiteral("quotationStockF10Index")).toString().toInt(&ok);
    if (ok && index >= 0 && index < F10Page::kSubPages)
        m_number = index;
    loadTitle();
}

void F10PageViewController::loadTitle()
{
    if (auto *caption = qobject_cast<QLabel *>(m_titleCaption))
        caption->setText(m_fullcode.isEmpty() ? QStringLiteral("公司资料") : QStringLiteral("公司资料 %1").arg(m_fullcode));
}

void F10PageViewController::showSubPage(int number)
{
    if (number < 0 || number >= F10Page::kSubPages)
        return;
    m_number = number;
    for (int i = 0; i < m_menu.size(); ++i)
        m_menu.at(i)->setChecked(i == number);
    m_page->changeF10Number(number, m_fullcode);
}

void F10PageViewController::quotationHttpStart(int) { showProgressDefaultTextSetProgressRange(4); }

void F10PageViewController::quotationHttpFinish(int) { dismissProgress(); }

void F10PageViewController::quotationHttpFaild(int, const QString &) { httpBaseFalid(); }

void F10PageViewController::quotationTableViewCellOnClick(const QVariantMap &params, int)
{
    putValueToParamDictionaryModel(QStringLiteral("f10StockNews"), params);
    pageToViewControllerForName(QStringLiteral("F10DetailsViewController"));
}
