/*
 * Pages through the labels of one paper category and hands a single choice back through the
 * Newspaper model. An appearance picks up the category id and asks for page 1; a reply is appended
 * to m_secondCategoryArray, and showList then builds keys just for the items past curAllCount(). A
 * tapped key and a newly created label both end in choose(), which stores the item and removes the
 * screen. Creating a label closes the same gate that page loading uses, so both of its outcomes
 * have to open it again.
 */
#include "paper/CreateSecondCategory.h"

#include "core/QMXCache.h"

#include "core/QMXScrollView.h"
#include "net/ComponentsNetWorkManage.h"
#include "net/QMXHttpError.h"
#include "paper/NPMJsonParser.h"
#include "paper/PaperTitleBar.h"
#include "platform/Bundle.h"
#include "platform/Fonts.h"
#include "platform/Palette.h"
#include "platform/SoftKeyboard.h"
#include "platform/View.h"
#include "toolkit/QMXFolderOpenView.h"
#include "toolkit/QMXRefreshTableHeaderView.h"

#include <QEvent>
#include <QPainter>
#include <QLineEdit>
#include <QPushButton>

namespace {

const QString kGridSecondItem = QStringLiteral("NPSecondCategoryItem");
constexpr int kGridBottomHeight = 60;
// The keys' title grey (0.435 of white).
constexpr QColor kGridKeyTitle = ui::colors::rgbF(0.435f, 0.435f, 0.435f);

// A key of the grid: its picture stretched under its title. Painted by hand, because a grid of
// hundreds of keys each styled with a picture costs too much to lay out.
class GridKey : public QPushButton {
public:
    // The picture is handed in rather than loaded here, so a whole page of keys shares one pixmap;
    // copying a QPixmap does not copy its pixels.
    GridKey(const QPixmap &picture, QWidget *parent) : QPushButton(parent), m_picture(picture) {}

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.drawPixmap(rect(), m_picture);
        // The base class does not paint, so the darker title is the sole sign that the key is held
        // down.
        p.setPen(isDown() ? kGridKeyTitle.darker(130) : kGridKeyTitle);
        p.setFont(font());
        p.drawText(rect(), Qt::AlignCenter, text());
    }

private:
    QPixmap m_picture;
};

} // namespace

CreateSecondCategory::CreateSecondCategory() = default;

// m_bottomView is a QPointer: if the panel has already been destroyed along with a parent widget
// it reads as null, and the delete does nothing.
CreateSecondCategory::~CreateSecondCategory()
{
    // The panel is the screen's whether or not the folder holds it.
    delete m_bottomView;
}

QPoint CreateSecondCategory::getPointByIndex(int index)
{
    // Two columns 145 apart and rows 65 apart. Item 3 is column 1, row 1, so its origin is (165,
    // 80) and buttonFrame gives (175, 100, 120, 50). With 50-high keys this leaves 15 between
    // rows.
    return QPoint((index % 2) * 145 + 20, (index / 2) * 65 + 15);
}

QRect CreateSecondCategory::buttonFrame(int index)
{
    const QPoint p = getPointByIndex(index);
    return QRect(p.x() + 10, p.y() + 20, 120, 50);
}

void CreateSecondCategory::viewDidLoad()
{
    QMXBaseViewController::viewDidLoad();
    const PaperTitleBar bar = PaperTitleBar::createOnWall(this, ui::colors::white);
    bar.title->setText(TitleText);
    connect(bar.back, &QPushButton::clicked, this, [this] { leftButtonClicked(); });
    QPushButton *add = bar.addRightButton(QStringLiteral("新建"));
    connect(add, &QPushButton::clicked, this, [this] { buttonAddPressed(); });
    createGrid();
    setShowsProgress(true);
    // Stays hidden until a reply leaves at least one label in the array, which
    // reqFindSecondCategoryFinished checks.
    gridView()->hide();
    m_secondCategoryArray.clear();

    // The panel for a new label: its name field (100) and create key (101).
    m_bottomView = new QWidget;
    // The panel is created without a parent and kept hidden; buttonAddPressed passes it to the
    // folder, which puts it on view.
    m_bottomView->setObjectName(QStringLiteral("CreateNewspapersBottom"));
    m_bottomView->setAutoFillBackground(true);
    QPalette pal = m_bottomView->palette();
    pal.setColor(QPalette::Window, ui::colors::pickerSheetToolbar);
    m_bottomView->setPalette(pal);
    m_bottomView->resize(ui::metrics::screenWidth, kGridBottomHeight);
    m_nameField = new QLineEdit(m_bottomView);
    m_nameField->setObjectName(QStringLiteral("nameField"));
    m_nameField->setPlaceholderText(QStringLiteral("输入自定义类型"));
    m_nameField->setFont(ui::systemFont(15));
    m_nameField->setGeometry(15, 13, 200, 34);
    ui::setTag(m_nameField, 100);
    m_createButton = new QPushButton(m_bottomView);
    m_createButton->setObjectName(QStringLiteral("createButton"));
    m_createButton->setFont(ui::systemFont(15));
    m_createButton->setGeometry(225, 13, 80, 34);
    PaperTitleBar::setPictureKey(m_createButton, QStringLiteral("创建"), QStringLiteral("paper_btn_bg2"), ui::colors::white);
    ui::setTag(m_createButton, 101);
    connect(m_createButton, &QPushButton::clicked, this, [this] { bottomButtonClicked(); });
    // Return acts like the create key; a tap on the panel puts the keyboard away.
    connect(m_nameField, &QLineEdit::returnPressed, this, [this] { bottomButtonClicked(); });
    m_nameField->installEventFilter(this);
    m_bottomView->installEventFilter(this);
    m_bottomView->hide();
}

void CreateSecondCategory::viewWillAppear(bool animated)
{
    QMXBaseViewController::viewWillAppear(animated);
    const QVariant id = getValueFromModelDictionary(NewspaperDict, QStringLiteral("CategoryId"));
    if (id.isValid()) {
        // Text that is not a decimal number becomes 0. When the model holds no id, the previous
        // one stays in force.
        m_categoryId = id.toString().toLongLong();
        removeParamFromModelDictionary(NewspaperDict, QStringLiteral("CategoryId"));
    }
    indicator()->startAnimating();
    openGate();
    setPageCount(1);
    requestPage(pageCount());
}

QPointer<QMXHttpRequest> CreateSecondCategory::sendPage(int page)
{
    return ComponentsNetWorkManage::shareSingleNetWork()->reqNewspaperFindSecondCategory(
        this, m_categoryId, page, [this](const QVariant &reply) { reqFindSecondCategoryFinished(reply); },
        [this](const QMXHttpError &) { pageFailed(PageFailedText, true); });
}

// A refused reply and an empty page take the same path: the local page stays empty and pageArrived
// is told that nothing came. Visibility depends on the whole array and not on this page, so
// running out of labels does not hide those already shown.
void CreateSecondCategory::reqFindSecondCategoryFinished(const QVariant &reply)
{
    NPMJsonParser parser;
    QList<NPSecondCategoryItem> page;
    if (parser.parseNewsPaperIsOk(reply))
        parser.parseFindSecondCategory(reply, page);
    if (!page.isEmpty())
        showPage(page);
    pageArrived(!page.isEmpty(), NoMoreText);
    gridView()->setHidden(m_secondCategoryArray.isEmpty());
}

void CreateSecondCategory::showPage(const QList<NPSecondCategoryItem> &page)
{
    // The array has to grow first, because showList finds the new items by comparing its size with
    // curAllCount().
    m_secondCategoryArray.append(page);
    showList();
}

// Lays out just the tail of the array. With 20 keys standing and 10 labels added, the loop runs
// from 20 to 29 and the older keys are left alone. A count of 0 means a fresh start, so the grid
// is cleared first.
void CreateSecondCategory::showList()
{
    QWidget *content = gridView()->contentView();
    if (curAllCount() == 0)
        clearGrid();
    const QPixmap picture = platform::Bundle::image(QStringLiteral("paper_btn_bg5"), QSize(120, 50));
    for (qsizetype i = curAllCount(); i < m_secondCategoryArray.size(); ++i) {
        auto *key = new GridKey(picture, content);
        key->setObjectName(QStringLiteral("secondCategory%1").arg(i));
        key->setFont(ui::systemFont(16));
        key->setGeometry(buttonFrame(int(i)));
        key->setText(m_secondCategoryArray.at(i).secondCategoryName);
        key->setProperty("imageName", QStringLiteral("paper_btn_bg5"));
        // The tag carries the item's index, so item 7 gets 107 and buttonPressed subtracts the
        // base again. This holds because the array is only appended to after viewDidLoad;
        // reordering it would make standing keys choose the wrong label.
        ui::setTag(key, int(i) + ButtonTagBase);
        connect(key, &QPushButton::clicked, this, [this, key] { buttonPressed(key); });
        key->show();
    }
    // A key ends 70 below its grid origin (20 offset plus 50 height), so the value passed on is
    // the lower edge of the last row. With 5 labels the last index is 4, its origin y is 145 and
    // the result is 215.
    const int lastY = m_secondCategoryArray.isEmpty() ? 0 : getPointByIndex(int(m_secondCategoryArray.size() - 1)).y();
    placeIndicator(lastY + 70);
    // Updated last, since the loop above starts from the old count.
    setCurAllCount(m_secondCategoryArray.size());
}

void CreateSecondCategory::buttonPressed(QPushButton *button)
{
    // A null button gives -1, which the range check below drops together with tags outside the
    // array.
    const int index = button ? ui::tag(button) - ButtonTagBase : -1;
    if (index < 0 || index >= m_secondCategoryArray.size())
        return;
    choose(m_secondCategoryArray.at(index));
}

void CreateSecondCategory::choose(const NPSecondCategoryItem &item)
{
    // Stored before the screen is removed, so the item is in place when the founding form appears
    // again and reads it.
    putValueToParamDictionary(NewspaperDict, QVariant::fromValue(item), kGridSecondItem);
    removeFromParent();
}

void CreateSecondCategory::buttonAddPressed()
{
    // m_folder turns null by itself once the folder is destroyed. Further taps are therefore
    // ignored while it is open, and the panel can be opened again afterwards.
    if (m_folder || !m_bottomView)
        return;
    m_folder = QMXFolderOpenView::openFolderAtPoint(FolderPoint, m_bottomView, this, QMXFolderOpenView::Down);
}

void CreateSecondCategory::bottomButtonClicked()
{
    if (m_nameField->text().isEmpty()) {
        showToastCenter(NameMissingText);
        return;
    }
    // A running page or label request makes the key do nothing, without a message.
    if (!bReqFinished())
        return;
    ui::SoftKeyboard::shared().resignFirstResponder(m_nameField);
    showProgressDefaultText();
    // The label request shares the pages' gate.
    closeGate();
    const QPointer<QMXHttpRequest> sent = ComponentsNetWorkManage::shareSingleNetWork()->reqNewspapeCreateSecondCategory(
        this, m_categoryId, m_nameField->text(), [this](const QVariant &reply) { reqCreateSecondCategoryFinished(reply); },
        [this](const QMXHttpError &) { reqCreateSecondCategoryFailed(); });
    // A null request is treated as a failure on the spot, so the progress display goes away and
    // the gate opens even if no callback follows.
    if (!sent)
        reqCreateSecondCategoryFailed();
}

void CreateSecondCategory::reqCreateSecondCategoryFinished(const QVariant &reply)
{
    // Progress and gate are released before the reply is examined, so a refused label leaves the
    // panel usable for another try.
    dismissProgress();
    openGate();
    const std::optional<NPSecondCategoryItem> item = NPMJsonParser().parsetCreateSecondCategory(reply);
    if (!item) {
        showToast(CreateFailedText);
        return;
    }
    showToast(CreatedText);
    choose(*item);
}

void CreateSecondCategory::reqCreateSecondCategoryFailed()
{
    dismissProgress();
    openGate();
    showToast(CreateFailedText);
}

// The press is not swallowed here but passed on to the base filter, so handling the keyboard does
// not by itself keep the click from the line edit.
bool CreateSecondCategory::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress) {
        if (watched == m_nameField) {
            ui::SoftKeyboard::shared().becomeFirstResponder(m_nameField);
        } else if (watched == m_bottomView) {
            ui::SoftKeyboard::shared().resignFirstResponder(m_nameField);
        }
    }
    return PaperPagedGrid::eventFilter(watched, event);
}

void CreateSecondCategory::leftButtonClicked()
{
    // Closes without storing an item, so going back makes no choice.
    removeFromParent();
}
