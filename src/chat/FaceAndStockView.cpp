/*
 * Builds a two-tab panel: a paged grid of face buttons lying over a pane of picture buttons.
 * setTheFaceView turns a face table into a sorted list of codes with a button for each; a tap
 * carries the code to faceSelected, which looks up the face's text and hands it to the delegate. A
 * picture button sends its tag out through selectStockPicture. The grid and the page dots follow
 * each other through scrollViewDidScroll and facePageControlValueChanged. The constructor leaves
 * the grid empty, so setTheFaceView has to run before any face can appear.
 */
#include "chat/FaceAndStockView.h"

#include "chat/ChatPalette.h"
#include "platform/Bundle.h"
#include "platform/PageControl.h"
#include "platform/PhotoPicker.h"
#include "platform/Services.h"
#include "platform/View.h"

#include <QLabel>
#include <QPainter>
#include <QPushButton>

#include <algorithm>

namespace {

// The pictures of the pane's buttons, in tag order.
const QStringList kPanePictures = {QStringLiteral("chat_panel_index_time"), QStringLiteral("chat_panel_index_kline"),
                                   QStringLiteral("chat_panel_stock_time"), QStringLiteral("chat_panel_stock_kline"),
                                   QStringLiteral("chat_panel_camera"),     QStringLiteral("chat_panel_album")};

// Path and colour go in through one two-argument arg() call, so a percent sequence inside the path
// is not mistaken for the second placeholder.
QString tabStyle(const QString &picture, const QColor &title)
{
    return QStringLiteral("QPushButton{border:none;border-image:url(\"%1\");color:%2;font-size:14px;}")
        .arg(platform::Bundle::imagePath(picture), ui::colors::css(title));
}

} // namespace

FaceAndStockView::FaceAndStockView(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("faceAndStockView"));
    resize(PageWidth, Height);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, chat::colors::panelBackground);
    setPalette(pal);

    // The picture pane lies under the face pane, which hides to show it.
    m_buttonPane = new QWidget(this);
    m_buttonPane->setObjectName(QStringLiteral("buttonPane"));
    m_buttonPane->setGeometry(0, 0, PageWidth, Height - TabHeight);
    buildButtonPane();

    m_faceView = new QWidget(this);
    m_faceView->setObjectName(QStringLiteral("faceView"));
    m_faceView->setGeometry(0, 0, PageWidth, Height - TabHeight);
    // Both panes fill the same rectangle and this one, created later, stacks on top. Without its
    // own filled background the picture buttons would show through between the faces.
    m_faceView->setAutoFillBackground(true);
    m_faceView->setPalette(pal);
    m_faceScrollView = new ui::ScrollView(m_faceView);
    m_faceScrollView->setObjectName(QStringLiteral("faceScrollView"));
    m_faceScrollView->setGeometry(0, 6, PageWidth, GridHeight);
    m_faceScrollView->setPagingEnabled(true);
    m_faceScrollView->setShowsHorizontalScrollIndicator(false);
    m_faceScrollView->setShowsVerticalScrollIndicator(false);
    m_faceScrollView->setDelegate(this);
    m_pageControl = new ui::PageControl(m_faceView);
    m_pageControl->setObjectName(QStringLiteral("facePageControl"));
    // The dots take what is left between the grid and the tabs: 216 - 36 - 6 - 146 = 28 points.
    m_pageControl->setGeometry(0, 6 + GridHeight, PageWidth, Height - TabHeight - 6 - GridHeight);
    m_pageControl->setPageIndicatorTintColor(chat::colors::pageDot);
    m_pageControl->setCurrentPageIndicatorTintColor(chat::colors::pageDotCurrent);
    connect(m_pageControl, &ui::PageControl::valueChanged, this, [this](int page) { facePageControlValueChanged(page); });

    m_faceBtn = new QPushButton(TabTitleFaces, this);
    m_faceBtn->setObjectName(QStringLiteral("faceBtn"));
    m_faceBtn->setGeometry(0, Height - TabHeight, PageWidth / 2, TabHeight);
    connect(m_faceBtn, &QPushButton::clicked, this, [this] { faceBtnPressed(); });
    m_stockBtn = new QPushButton(TabTitlePictures, this);
    m_stockBtn->setObjectName(QStringLiteral("stockBtn"));
    m_stockBtn->setGeometry(PageWidth / 2, Height - TabHeight, PageWidth / 2, TabHeight);
    connect(m_stockBtn, &QPushButton::clicked, this, [this] { stockBtnPressed(); });
    styleTabs(true);
}

FaceAndStockView::~FaceAndStockView()
{
    // Child widgets are deleted in the QWidget destructor, after this class's part is gone.
    // Clearing the delegate first keeps a late scroll from calling into a half-destroyed panel.
    m_faceScrollView->setDelegate(nullptr);
}

void FaceAndStockView::buildButtonPane()
{
    // Two rows of three: the charts first, then camera and album.
    constexpr int icon = 54;
    // One index drives the pictures, the titles and the tags, so kPanePictures, ButtonTitles and
    // ButtonTag must keep the same order. For i = 4 the tag is 1005, column 1, row 1, and the icon
    // sits at x = 131, y = 98.
    for (int i = 0; i < kPanePictures.size(); ++i) {
        const int tag = IndexTimeTag + i;
        const int column = i % 3;
        const int row = i / 3;
        const int x = 31 + column * 100;
        const int y = 14 + row * 84;
        auto *button = new QPushButton(m_buttonPane);
        button->setObjectName(QStringLiteral("paneButton%1").arg(tag));
        ui::setTag(button, tag);
        button->setGeometry(x, y, icon, icon);
        button->setIcon(QIcon(platform::Bundle::image(kPanePictures.at(i), QSize(icon, icon))));
        button->setIconSize(QSize(icon, icon));
        button->setStyleSheet(QStringLiteral("QPushButton{border:none;background:transparent;}"));
        connect(button, &QPushButton::clicked, this, [this, tag] { selectStockPicture(tag); });
        auto *title = new QLabel(ButtonTitles.at(i), m_buttonPane);
        title->setObjectName(QStringLiteral("paneTitle%1").arg(tag));
        title->setAlignment(Qt::AlignCenter);
        // The title is 20 points wider than the icon on each side, which keeps it centred; at 94
        // points it still fits the column step of 100.
        title->setGeometry(x - 20, y + icon + 2, icon + 40, 18);
        QFont font = title->font();
        font.setPixelSize(12);
        title->setFont(font);
        QPalette tp = title->palette();
        tp.setColor(QPalette::WindowText, chat::colors::tabTitle);
        title->setPalette(tp);
        m_paneButtons << button;
        // The desktop has no camera: its button would only fail.
        if (tag == CameraTag && !platform::Services::photoPicker().isSourceTypeAvailable(platform::ImageSource::Camera)) {
            // Button and title are hidden together but stay in place, so the album does not move
            // up and paneButton still finds the camera's tag.
            button->hide();
            title->hide();
        }
    }
}

QPushButton *FaceAndStockView::paneButton(int tag) const
{
    for (QPushButton *button : m_paneButtons)
        if (ui::tag(button) == tag)
            return button;
    return nullptr;
}

QRect FaceAndStockView::faceFrame(int i)
{
    // Because 18 is a multiple of 6, i % 6 is the column on every page. Face 20 is on page 1,
    // column 2, row 0: x = 2 * 50 + 320 + 20 = 440, y = 14.
    return QRect((i % 6) * 50 + (i / FacesPerPage) * PageWidth + 20, ((i % FacesPerPage) / 6) * 50 + 14, 36, 34);
}

void FaceAndStockView::setTheFaceView()
{
    setTheFaceView(FaceTable::shared());
}

void FaceAndStockView::setTheFaceView(const FaceTable &table)
{
    // The buttons of an earlier table go first, so a second call replaces the grid instead of
    // stacking another on it.
    qDeleteAll(m_faceButtons);
    m_faceButtons.clear();
    m_faceDict = table.entries();
    m_faceAry = m_faceDict.values();
    // The hash yields its values in no fixed order. Comparing them as numbers puts "9" before
    // "10", which a text sort would not.
    std::stable_sort(m_faceAry.begin(), m_faceAry.end(),
                     [](const QString &a, const QString &b) { return a.toLongLong() < b.toLongLong(); });
    const int count = int(m_faceAry.size());
    // Rounds up: 19 faces give (19 + 17) / 18 = 2 pages, 18 give one, and an empty table gives
    // none.
    m_pageCount = qulonglong((count + FacesPerPage - 1) / FacesPerPage);
    m_pageControl->setNumberOfPages(int(m_pageCount));
    m_faceScrollView->setContentSize(QSizeF(double(m_pageCount) * PageWidth, GridHeight));
    QWidget *content = m_faceScrollView->contentView();
    for (int i = 0; i < count; ++i) {
        const int code = int(m_faceAry.at(i).toLongLong());
        auto *button = new QPushButton(content);
        button->setObjectName(FaceTable::pictureName(m_faceAry.at(i)));
        ui::setTag(button, code);
        button->setGeometry(faceFrame(i));
        button->setIcon(QIcon(platform::Bundle::image(FaceTable::pictureName(m_faceAry.at(i)), QSize(30, 30))));
        button->setIconSize(QSize(30, 30));
        button->setStyleSheet(QStringLiteral("QPushButton{border:none;background:transparent;}"));
        // A child added to a parent that is already visible stays hidden until it is shown.
        button->show();
        connect(button, &QPushButton::clicked, this, [this, code] { faceSelected(code); });
        m_faceButtons << button;
    }
}

void FaceAndStockView::showFace()
{
    m_pageControl->setCurrentPage(0);
    m_faceScrollView->setContentOffset(QPointF(0, 0), false);
    m_faceView->show();
    styleTabs(true);
}

void FaceAndStockView::faceBtnPressed()
{
    // isHidden looks at the face pane's own state, even while the whole panel is off screen.
    // Pressing the tab with the faces already showing keeps the current page; coming from the
    // pictures starts again at the first.
    if (m_faceView->isHidden())
        showFace();
    styleTabs(true);
}

void FaceAndStockView::stockBtnPressed()
{
    m_faceView->hide();
    styleTabs(false);
}

void FaceAndStockView::styleTabs(bool facesShown)
{
    // The chosen tab's light blue picture leaves a white title at 2:1: both titles are dark, the
    // picture tells the chosen tab.
    m_faceBtn->setStyleSheet(tabStyle(facesShown ? QStringLiteral("chat_left_btn_check") : QStringLiteral("chat_left_btn_uncheck"),
                                      chat::colors::tabTitle));
    m_stockBtn->setStyleSheet(tabStyle(facesShown ? QStringLiteral("chat_right_btn_uncheck") : QStringLiteral("chat_right_btn_check"),
                                       chat::colors::tabTitle));
}

void FaceAndStockView::faceSelected(int code)
{
    // Codes are compared as text, so a table entry must be in plain decimal form: 7 matches "7"
    // but not "007".
    const QString text = QString::number(code);
    // Of names sharing a code, the first in text order, so the choice does not vary by run.
    QString name;
    for (auto it = m_faceDict.cbegin(); it != m_faceDict.cend(); ++it)
        if (it.value() == text && (name.isEmpty() || it.key() < name))
            name = it.key();
    // A code that no name carries leaves the name empty, and nothing is reported.
    if (!name.isEmpty() && m_delegate.FSAddFaceToTextField)
        m_delegate.FSAddFaceToTextField(name);
}

void FaceAndStockView::selectStockPicture(int tag)
{
    // Calling an empty std::function throws, so the callback is tested first; that is what makes
    // it optional.
    if (m_delegate.FSSelectStockPicture)
        m_delegate.FSSelectStockPicture(tag);
}

void FaceAndStockView::facePageControlValueChanged(int page)
{
    m_faceScrollView->setContentOffset(QPointF(double(page) * PageWidth, 0), true);
}

// Page 2 rests at offset 640, and 640 / 300 rounds down to 2; on the way there its dot lights up
// at 600.
void FaceAndStockView::scrollViewDidScroll(ui::ScrollView *scrollView)
{
    // 300, not the page's 320: the dot moves on a little before the page has fully arrived.
    m_pageControl->setCurrentPage(int(std::floor(scrollView->contentOffset().x() / 300.0)));
}
