/*
 * Shows an issue's pictures as a two-column grid, fetched page by page, and lets the m_bGuest side
 * add or edit one. Replies append to or replace m_tableData, and the grid is then rebuilt whole
 * from it; a picture's download starts only when its tile comes near the visible area. A tap is
 * turned back into an index through the cell's tag and opens the browser or the photo picker. A
 * picked or edited image goes through the paint editor, is written as a thumbnail and then
 * uploaded. Page loads and uploads share the flag m_bReqFinished, and each end of a request must
 * set it again.
 */
#include "talk/StockTalkPictureIndex.h"

#include "core/QMXCache.h"
#include "core/Session.h"
#include "core/UIImageSize.h"
#include "paper/PaperTitleBar.h"
#include "platform/Fonts.h"
#include "platform/Palette.h"
#include "platform/PhotoPicker.h"
#include "platform/Services.h"
#include "platform/View.h"
#include "talk/TalkPalette.h"
#include "platform/Window.h"
#include "talk/StockTalkJsonParser.h"
#include "talk/StockTalkRoomRequests.h"
#include "toolkit/MWPhoto.h"
#include "toolkit/QMXImageAndDownFile.h"
#include "toolkit/QMXPhotoBrowser.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>

#include <cmath>
#include <functional>

namespace {

// The address of a tile's picture until it is started.
const char *const PendingPicture = "pendingPicture";

// A picture's tile: a dark rounded square under the picture and its caption, and the tap on it.
// Painted here rather than by style sheets and a separate key: a grid holds hundreds of them.
class PictureTile : public QWidget {
public:
    using QWidget::QWidget;
    // A plain callback, because the class has no Q_OBJECT and so cannot declare a signal. It may
    // be unset, and calling an empty std::function throws, hence the test before the call.
    std::function<void()> onTap;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(58, 58, 58));
        p.drawRoundedRect(QRectF(rect()), 4, 4);
    }
    // QWidget ignores a press by default, which would pass it to the parent. Accepting it makes
    // this tile the one that receives the matching release.
    void mousePressEvent(QMouseEvent *event) override { event->accept(); }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        // The release arrives here even when the pointer has left the tile, so the position is
        // tested: dragging off before letting go cancels the tap.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && onTap)
            onTap();
    }
};

// Holds a view's repaints while it lives.
class UpdatesHeld {
public:
    // The earlier state is kept so that holds can nest: an inner one finds updates already off and
    // leaves them off when it ends.
    explicit UpdatesHeld(QWidget *view) : m_view(view), m_was(view->updatesEnabled()) { view->setUpdatesEnabled(false); }
    ~UpdatesHeld()
    {
        if (m_view && m_was)
            m_view->setUpdatesEnabled(true);
    }
    // A copy would turn the repaints on again when it died, while the first holder still needs
    // them off.
    UpdatesHeld(const UpdatesHeld &) = delete;
    UpdatesHeld &operator=(const UpdatesHeld &) = delete;

private:
    // Becomes null if the view is destroyed during the hold, so the destructor does not touch a
    // dead widget.
    QPointer<QWidget> m_view;
    bool m_was;
};

const QColor kPictureCaptionGrey(200, 200, 200);

// Rounds up to whole rows of two: 4 cells give 5 / 2 = 2 rows, 5 cells give 3, and 0 cells give 0.
int rowsFor(int cells) { return (cells + 1) / 2; }

} // namespace

StockTalkPictureIndex::StockTalkPictureIndex() = default;

StockTalkPictureIndex::~StockTalkPictureIndex()
{
    if (m_browser)
        delete m_browser.data();
    // The scroll view calls the screen back while it goes: it goes first.
    delete m_scrollView;
}

void StockTalkPictureIndex::viewDidLoad()
{
    const PaperTitleBar bar = PaperTitleBar::create(this);
    ui::setTag(bar.title, TitleTag);
    bar.title->setText(QStringLiteral("节目图片"));
    ui::setTag(bar.back, StockTalkBaseVC::ButtonTag);
    connect(bar.back, &QPushButton::clicked, this, [this] { leftButtonClicked(); });
    const int top = ui::metrics::titleBarHeight;
    const int height = ui::Window::mainScreenBounds().height() - top;

    m_tipLabel = new QLabel(HintText, this);
    m_tipLabel->setObjectName(QStringLiteral("tipLabel"));
    m_tipLabel->setAlignment(Qt::AlignCenter);
    m_tipLabel->setFont(ui::systemFont(15));
    m_tipLabel->setStyleSheet(QStringLiteral("QLabel { color: %1; }").arg(ui::colors::css(talk::colors::caption)));
    m_tipLabel->setGeometry(0, top + 150, ui::metrics::screenWidth, 30);

    m_scrollView = new ui::ScrollView(this);
    m_scrollView->setObjectName(QStringLiteral("scrollView"));
    m_scrollView->setGeometry(0, top, ui::metrics::screenWidth, height);
    m_scrollView->setDelegate(this);
    connect(m_scrollView, &ui::ScrollView::didScroll, this, [this] { loadVisiblePictures(); });
    StockTalkBaseVC::viewDidLoad();

    m_tableData.clear();
    // The parameters are read once and then removed, so they do not linger in the shared
    // dictionary for a later screen. Without an issueId no page is requested, and the starting
    // state below is what stays on screen.
    const QVariant id = getValueFromModelDictionary(StockTalkDict, QStringLiteral("issueId"));
    if (id.isValid())
        m_issueId = id.toString();
    removeParamFromModelDictionary(StockTalkDict, QStringLiteral("issueId"));
    // Only the text "1" sets the flag; a missing value leaves it false. It decides the layout, the
    // tag numbering and whether editing is offered, so it must not change while a grid is up.
    m_bGuest = getValueFromModelDictionary(StockTalkDict, QStringLiteral("isComment")).toString() == QLatin1String("1");
    removeParamFromModelDictionary(StockTalkDict, QStringLiteral("isComment"));
    m_bReqFinished = true;
    // Until the first page says otherwise: a speaker sees the add cell, a listener the hint.
    m_tipLabel->show();
    if (m_bGuest)
        showAddButton();
    else
        m_scrollView->hide();
    if (!m_issueId.isEmpty())
        requestData(NewestTime, QStringLiteral("0"));
}

// ---- pages ----------------------------------------------------------------------------------------

void StockTalkPictureIndex::requestData(const QString &updateTime, const QString &attachId)
{
    // A call made during another request is dropped, not queued.
    if (!m_bReqFinished)
        return;
    m_bReqFinished = false;
    showProgressDefaultText();
    // The flag and the progress are set before sending, so a send that returns false can be undone
    // by the same pageFailed that handles a later failure.
    if (!StockTalkRoomRequests::shared().send(this, StockTalkRoomRequests::GetAttach, {m_issueId, updateTime, attachId},
                                              [this](const QVariant &reply) { pageFinished(reply); },
                                              [this] { pageFailed(); }))
        pageFailed();
}

void StockTalkPictureIndex::pageFinished(const QVariant &reply)
{
    dismissProgress();
    m_bReqFinished = true;
    QMXBaseParserJson parser(reply);
    // A refused page is dropped without a message. The list and the cursor stay as they were, so
    // the next request asks for the same page again.
    if (!parser.boolParser(QStringLiteral("success")))
        return;
    const QList<StockTalkAttachItem> page =
        StockTalkJsonParser().parserAttachJson(parser.jsonDic().value(QStringLiteral("attachList")));
    if (!page.isEmpty()) {
        m_bAllOver = false;
        // A page is added to the end, and the grid is then rebuilt from the whole list, since tags
        // and positions follow from an item's index.
        m_tableData += page;
        if (m_bGuest)
            showList(m_tableData);
        else
            showOtherPeopleList(m_tableData);
        takeCursor();
        // A short page is the last one. When the total is an exact multiple of PageSize, the end
        // is only known after one more request returns an empty page.
        if (page.size() < PageSize)
            m_bAllOver = true;
    } else {
        m_bAllOver = true;
    }
    m_scrollView->setVisible(!m_tableData.isEmpty());
    m_tipLabel->setVisible(m_tableData.isEmpty());
    // The line that set the visibility has just hidden the scroll view for an empty list;
    // showAddButton shows it again, so the add cell and the hint are visible together.
    if (m_tableData.isEmpty() && m_bGuest)
        showAddButton();
}

void StockTalkPictureIndex::pageFailed()
{
    dismissProgress();
    m_bReqFinished = true;
    showToast(FailedText);
}

void StockTalkPictureIndex::takeCursor()
{
    // An empty list leaves the earlier cursor in place.
    if (m_tableData.isEmpty())
        return;
    m_theUpdateTime = m_tableData.last().updateTime;
    m_theAttachId = m_tableData.last().attachId;
}

void StockTalkPictureIndex::scrollViewDidEndDragging(ui::ScrollView *scrollView, bool)
{
    const int count = int(m_tableData.size());
    // A list shorter than one page is taken as complete: the drag neither asks for more nor says
    // that the end is reached.
    if (count < PageSize)
        return;
    const double pages = std::ceil(count / double(PageSize)) * PageSize;
    const double screen = ui::Window::mainScreenBounds().height();
    if (pages + scrollView->contentOffset().y() + screen - 100 < scrollView->contentSize().height())
        return;
    if (!m_bReqFinished)
        return;
    if (m_bAllOver)
        showToast(AllOverText);
    else
        requestData(m_theUpdateTime, m_theAttachId);
}

// ---- the grid -------------------------------------------------------------------------------------

void StockTalkPictureIndex::clearGrid()
{
    // Only direct children are listed, because deleting a cell also deletes the image and caption
    // inside it, and a recursive list would then hold dead pointers. The deletion is immediate, so
    // this must not run from inside an event handler of one of the cells.
    for (QWidget *child : m_scrollView->contentView()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        delete child;
}

void StockTalkPictureIndex::loadVisiblePictures()
{
    if (!m_scrollView)
        return;
    const int top = int(m_scrollView->contentOffset().y());
    const int height = m_scrollView->height();
    // Covers one view height above and one below the visible part. With an offset of 1000 and a
    // height of 600 it runs from 400 to 2200.
    const QRect near(0, top - height, m_scrollView->width(), 3 * height);
    for (QWidget *cell : m_scrollView->contentView()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        // The add cell holds no image and is passed over here.
        auto *image = qobject_cast<QMXImageAndDownFile *>(ui::viewWithTag(cell, ImageTag));
        if (!image || !cell->geometry().intersects(near))
            continue;
        const QString address = image->property(PendingPicture).toString();
        // Empty when the picture was already started, or when its item has no address.
        if (address.isEmpty())
            continue;
        // Cleared before the start, so further scrolling does not start the same picture again.
        image->setProperty(PendingPicture, QVariant());
        image->showImageViewWithURL(address, false);
    }
}

// Null when the grid has no such cell. The pointer is good only until the next rebuild, which
// deletes every cell.
QWidget *StockTalkPictureIndex::cellWithTag(int tag) const
{
    for (QWidget *child : m_scrollView->contentView()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        if (ui::tag(child) == tag)
            return child;
    return nullptr;
}

// The position k and the tag are separate: k places the cell in the grid, while the tag leads
// buttonPressed back to the item.
QWidget *StockTalkPictureIndex::makePictureCell(int k, int tag, const StockTalkAttachItem &item)
{
    auto *cell = new PictureTile(m_scrollView->contentView());
    ui::setTag(cell, tag);
    cell->setObjectName(QStringLiteral("pictureCell%1").arg(tag));
    cell->setGeometry(QRect(cellOrigin(k), QSize(CellWidth, CellHeight)));
    auto *image = new QMXImageAndDownFile(cell);
    ui::setTag(image, ImageTag);
    image->setGeometry(4, 4, CellWidth - 8, CellHeight - 30);
    // The address is only stored here; loadVisiblePictures starts it once the cell is near the
    // view.
    image->setProperty(PendingPicture, item.content);
    auto *caption = new QLabel(CaptionFormat.arg(item.floor), cell);
    ui::setTag(caption, CaptionTag);
    // The image ends at CellHeight - 26, which leaves a gap of 2 above the caption.
    caption->setGeometry(0, CellHeight - 24, CellWidth, 20);
    caption->setAlignment(Qt::AlignCenter);
    caption->setFont(ui::systemFont(13));
    ui::setTextColor(caption, kPictureCaptionGrey);
    // The tile takes the taps: the picture and the caption let them through.
    image->setAttribute(Qt::WA_TransparentForMouseEvents);
    caption->setAttribute(Qt::WA_TransparentForMouseEvents);
    // The tag is captured rather than the item, so the tap looks the picture up in m_tableData as
    // it stands at that moment.
    cell->onTap = [this, tag] { buttonPressed(tag); };
    // A child added to a parent that is already visible stays hidden until it is shown.
    cell->show();
    return cell;
}

QWidget *StockTalkPictureIndex::makeAddCell(int k)
{
    auto *cell = new QWidget(m_scrollView->contentView());
    ui::setTag(cell, AddCellTag);
    cell->setObjectName(QStringLiteral("addCell"));
    cell->setGeometry(QRect(cellOrigin(k), QSize(CellWidth, CellHeight)));
    auto *button = new QPushButton(QStringLiteral("＋\n添加图片"), cell);
    ui::setTag(button, ButtonTag);
    button->setGeometry(0, 0, CellWidth, CellHeight);
    button->setFont(ui::systemFont(15));
    button->setStyleSheet(QStringLiteral("QPushButton { color: rgb(200,200,200); background: rgb(58,58,58);"
                                         " border: 2px dashed rgb(120,120,120); }"));
    connect(button, &QPushButton::clicked, this, [this] { buttonPressed(AddCellTag); });
    cell->show();
    return cell;
}

void StockTalkPictureIndex::showList(const QList<StockTalkAttachItem> &list)
{
    // The grid is rebuilt whole: one repaint at the end rather than one per tile that comes or goes.
    const UpdatesHeld held(m_scrollView->contentView());
    clearGrid();
    makeAddCell(0);
    for (int i = 0; i < list.size(); ++i)
        makePictureCell(i + 1, AddCellTag + 1 + i, list.at(i));
    // The add cell counts as one: 3 pictures make 4 cells, so 2 rows and a height of 280.
    m_scrollView->setContentSize(QSizeF(ui::metrics::screenWidth, rowsFor(int(list.size()) + 1) * 140));
    m_scrollView->show();
    // A rebuild need not move the scroll offset, so didScroll cannot be relied on to start the new
    // tiles. They all carry their address afresh, including pictures shown before.
    loadVisiblePictures();
}

void StockTalkPictureIndex::showOtherPeopleList(const QList<StockTalkAttachItem> &list)
{
    // The grid is rebuilt whole: one repaint at the end rather than one per tile that comes or goes.
    const UpdatesHeld held(m_scrollView->contentView());
    clearGrid();
    // With no add cell, tags start at AddCellTag itself, one lower than in showList; buttonPressed
    // makes up for the difference.
    for (int i = 0; i < list.size(); ++i)
        makePictureCell(i, AddCellTag + i, list.at(i));
    m_scrollView->setContentSize(QSizeF(ui::metrics::screenWidth, list.isEmpty() ? 280 : rowsFor(int(list.size())) * 140));
    m_scrollView->setVisible(!list.isEmpty());
    loadVisiblePictures();
}

void StockTalkPictureIndex::showAddButton()
{
    clearGrid();
    makeAddCell(0);
    m_scrollView->setContentSize(QSizeF(ui::metrics::screenWidth, 120));
    m_scrollView->show();
}

// ---- a tap ----------------------------------------------------------------------------------------

void StockTalkPictureIndex::buttonPressed(int tag)
{
    if (tag < AddCellTag + 1 && m_bGuest) {
        addPicButtonClicked();
        return;
    }
    // Reverses the numbering of the two grids. The third picture has tag AddCellTag + 3 in the
    // m_bGuest grid and AddCellTag + 2 in the other, and both give index 2.
    const int index = m_bGuest ? tag - AddCellTag - 1 : tag - AddCellTag;
    if (index < 0 || index >= m_tableData.size())
        return;
    const StockTalkAttachItem &item = m_tableData.at(index);
    if (m_browser)
        delete m_browser.data();
    // A picture the cache does not hold yet loads from its address.
    MWPhoto *photo = MWPhoto::photoForAddress(item.content);
    photo->setCaption(CaptionFormat.arg(item.floor));
    photo->setTag(0);
    m_browser = new QMXPhotoBrowser({photo});
    m_browser->setObjectName(QStringLiteral("pictureBrowser"));
    m_browser->setDisplayActionButton(true);
    m_browser->setDisplayEditButton(m_bGuest);
    connect(m_browser, &QMXPhotoBrowser::editRequested, this, [this] { editButtonPressed(); });
    connect(m_browser, &QMXPhotoBrowser::dismissed, this, [this] { backButtonPressed(); });
    QWidget *host = window();
    if (auto *win = qobject_cast<ui::Window *>(host))
        host = win->contentView();
    m_browser->showInWindow(host, 0);
}

void StockTalkPictureIndex::addPicButtonClicked()
{
    // The picked image is passed as both original and edited, with its full rectangle as the crop.
    // The size tests in imagePickerDidFinish then hold, and only the shape decides: 600 x 800
    // fills, while 800 x 600 or a square fits.
    platform::Services::photoPicker().pickImage(platform::ImageSource::PhotoLibrary, window(), this,
                                                [this](const platform::PickResult &result) {
                                                    if (result.picked())
                                                        imagePickerDidFinish(result.image, result.image,
                                                                             result.image.rect());
                                                });
}

void StockTalkPictureIndex::imagePickerDidFinish(const QImage &original, const QImage &edited, const QRect &crop)
{
    // A portrait picture at least as large as its crop fills the canvas; anything else fits.
    const bool fill = original.width() >= crop.width() && original.height() >= crop.height() &&
                      original.height() > original.width();
    presentEditor(edited, fill);
}

void StockTalkPictureIndex::presentEditor(const QImage &image, bool fill)
{
    // An editor still held is used again, with its delegate already set; endEditor drops it.
    if (!m_paintController) {
        m_paintController = new QMXPaintController;
        m_paintController->setDelegate(this);
    }
    presentViewController(m_paintController, true);
    m_paintController->setImageContentMode(fill ? PaintImageView::ContentMode::AspectFill
                                                : PaintImageView::ContentMode::AspectFit);
    m_paintController->setFinalImage(image);
}

void StockTalkPictureIndex::editButtonPressed()
{
    if (!m_browser || !m_bGuest)
        return;
    const MWPhoto *photo = m_browser->photoAtIndex(m_browser->currentPageIndex());
    // Taken before the browser is dismissed. QImage shares its pixels by reference count, so this
    // copy outlives the browser.
    const QImage image = photo ? photo->underlyingImage() : QImage();
    // The browser goes without its own close report: the editor takes over.
    QMXPhotoBrowser *browser = m_browser;
    m_browser = nullptr;
    // Were the connection kept, the dismissal could run backButtonPressed, which ends the editor.
    disconnect(browser, nullptr, this, nullptr);
    browser->dismiss();
    // The picture had no image to give, so the browser closes and no editor opens.
    if (image.isNull())
        return;
    presentEditor(image, true);
}

void StockTalkPictureIndex::backButtonPressed()
{
    // The browser frees itself once closed.
    m_browser = nullptr;
    endEditor();
}

bool StockTalkPictureIndex::QMXPaintNeedSend(const QByteArray &jpeg)
{
    const QImage image = QImage::fromData(jpeg, "JPEG");
    const QString name = UIImageSize::createThumbImage(image, Session::current().userId(), QSizeF(320, 320));
    // An empty name means the thumbnail could not be made. Nothing is sent then, and the editor is
    // told and stays open.
    if (!name.isEmpty()) {
        // An upload is never held back by a page load.
        m_bReqFinished = true;
        requestDataUpLoadPic(name);
    } else if (m_paintController) {
        m_paintController->notSent(UploadFailedText);
    }
    return true;
}

void StockTalkPictureIndex::requestDataUpLoadPic(const QString &fileName)
{
    // The same gate as for pages: while an upload runs, requestData returns at once.
    if (!m_bReqFinished)
        return;
    m_bReqFinished = false;
    showProgressDefaultText();
    if (!StockTalkRoomRequests::shared().send(
            this, StockTalkRoomRequests::SendContent,
            {m_issueId, Session::current().userId(), 0, QStringLiteral("img"), fileName, m_bGuest},
            [this](const QVariant &reply) { uploadFinished(reply); }, [this] { uploadFailed(); }))
        uploadFailed();
}

void StockTalkPictureIndex::uploadFinished(const QVariant &reply)
{
    dismissProgress();
    m_bReqFinished = true;
    QMXBaseParserJson parser(reply);
    if (parser.boolParser(QStringLiteral("success"))) {
        showToast(UploadedText);
        // The reply's list replaces the table instead of extending it, so the cursor has to be
        // taken again from its last item.
        m_tableData = StockTalkJsonParser().parserAttachJson(parser.jsonDic().value(QStringLiteral("attachList")));
        // The layout with the add cell is right without a test, since both ways into the editor,
        // the add cell and the edit button, require m_bGuest.
        showList(m_tableData);
        m_tipLabel->setVisible(m_tableData.isEmpty());
        takeCursor();
    } else {
        showToast(UploadRefusedFormat.arg(parser.stringParser(QStringLiteral("msg"))));
    }
    // Runs after a refusal as well as a success, and before endEditor, which clears the pointer.
    if (m_paintController)
        m_paintController->finish();
    endEditor();
}

void StockTalkPictureIndex::uploadFailed()
{
    dismissProgress();
    m_bReqFinished = true;
    showToast(UploadFailedText);
    if (m_paintController)
        m_paintController->finish();
    endEditor();
}

void StockTalkPictureIndex::endEditor()
{
    // The editor is freed by its dismissal; one never presented goes now.
    if (m_paintController && !m_paintController->presentingViewController())
        delete m_paintController.data();
    m_paintController = nullptr;
}

void StockTalkPictureIndex::leftButtonClicked() { goBack(); }
