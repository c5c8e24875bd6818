/*
 * Shows one chart, lets the user pick another stock for it and leaves a picture of it for the
 * composer. viewDidLoad() reads the type and the way back from the parameter cache and builds the
 * first chart page; keyboard picks reach keyboardSelectStock(), which routes them by that type to
 * one of the show functions. The done key passes the result of cropChart() to the picture editor,
 * whose answer arrives in QMXPaintNeedSend(), where the picture is stored and the screen is left.
 * Chart pages, keyboard and editor sit in QPointers, which turn null when the object dies, so the
 * next use builds a new one.
 */
#include "community/ZizidoZiduraSelectStockViewController.h"

#include "community/CommunityTitleBar.h"
#include "core/ZizidoZiduraKeys.h"
#include "market/StockInformation.h"
#include "market/StockKeyboard.h"
#include "platform/Fonts.h"
#include "platform/Palette.h"
#include "stock/IndexShareTimePage.h"
#include "stock/KLinePage.h"
#include "stock/ShareTimePage.h"

#include <QBuffer>
#include <QImageReader>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTimer>

namespace {

// The title bar (64) and the stock line (25) above the chart, and the status bar's 20 points.
constexpr int kPickerChartTop = 89 + 20;
// The cache keys are handled differently: the type is read and later removed here, the back name
// is only read, and the picture is only written.
const QString kPickerTypeKey = QStringLiteral("StockPictureType");
const QString kPickerBackNameKey = QStringLiteral("TalkieAndFriendSelectStockBackName");
const QString kPickerPictureKey = QStringLiteral("ZizidoZiduraSelectStockPicture");

} // namespace

ZizidoZiduraSelectStockViewController::ZizidoZiduraSelectStockViewController(QWidget *parent)
    : QMXBaseViewController(parent)
{
}

ZizidoZiduraSelectStockViewController::~ZizidoZiduraSelectStockViewController()
{
    // The keyboard and the editor are given no parent here and may outlive this screen, so they
    // must not keep it as their delegate.
    if (m_keyboard)
        m_keyboard->setDelegate(nullptr);
    if (m_paint)
        m_paint->setDelegate(nullptr);
    // Covers the exits that do not pass through leftButtonClicked(), such as the return after a
    // finished picture.
    zizidozidura::remove(kPickerTypeKey);
}

QRect ZizidoZiduraSelectStockViewController::chartArea(int screenHeight)
{
    // A screen 568 tall gives y = 109 and a height of 459; one shorter than 109 gives height 0
    // instead of a negative one.
    return QRect(0, kPickerChartTop, ui::metrics::screenWidth, qMax(0, screenHeight - kPickerChartTop));
}

bool ZizidoZiduraSelectStockViewController::isMainIndex(const QString &fullcode)
{
    static const QStringList indexes{QStringLiteral("sh000001"), QStringLiteral("sz399001"),
                                     QStringLiteral("sz399005"), QStringLiteral("sz399006")};
    return indexes.contains(fullcode.toLower());
}

// Uses the values stored once by viewDidLoad(), so every chart page and the crop share the same
// rectangle; before that its height is 0.
QRect ZizidoZiduraSelectStockViewController::chartFrame() const { return QRect(0, m_lineOriginY, ui::metrics::screenWidth, m_lineSizeHeight); }

StockKeyboard *ZizidoZiduraSelectStockViewController::stockKeyboard() const { return m_keyboard.data(); }

void ZizidoZiduraSelectStockViewController::viewDidLoad()
{
    QMXBaseViewController::viewDidLoad();
    community::setScreenBackground(this, ui::colors::white);
    CommunityTitleBar bar = CommunityTitleBar::create(this, QStringLiteral("选择行情图"));
    bar.back->setText(QStringLiteral("取消"));
    connect(bar.back, &QPushButton::clicked, this, &ZizidoZiduraSelectStockViewController::leftButtonClicked);
    QPushButton *done = bar.addRightButton(QStringLiteral("完成"));
    done->setObjectName(QStringLiteral("doneButton"));
    connect(done, &QPushButton::clicked, this, &ZizidoZiduraSelectStockViewController::rightButtonClicked);

    using namespace zizidozidura;
    m_backName = value(kPickerBackNameKey).toString();
    qint64 type = 0;
    readInteger(kPickerTypeKey, &type);
    m_stockPictureType = int(type);
    const QRect area = chartArea(height());
    m_lineOriginY = area.y();
    m_lineSizeHeight = area.height();

    // The line that names the shown stock, with the key that picks another.
    m_textField = new QLineEdit(this);
    m_textField->setObjectName(QStringLiteral("textField"));
    m_textField->setReadOnly(true);
    m_textField->setFont(ui::systemFont(15));
    m_textField->setPlaceholderText(ChooseStock);
    m_textField->setGeometry(10, ui::metrics::titleBarHeight + 5, 220, 36);
    m_chioceButton = new QPushButton(QStringLiteral("选择股票"), this);
    m_chioceButton->setObjectName(QStringLiteral("chioceButton"));
    m_chioceButton->setFont(ui::systemFont(15));
    m_chioceButton->setStyleSheet(QStringLiteral(
        "QPushButton{background:#286edc;color:white;border:none;border-radius:4px;}QPushButton:pressed{background:#1e5ab4;}"));
    m_chioceButton->setGeometry(240, ui::metrics::titleBarHeight + 5, 70, 36);
    connect(m_chioceButton, &QPushButton::clicked, this, &ZizidoZiduraSelectStockViewController::selectStockButtonClicked);

    // The index types load the composite index and fill the text line, so done works at once. The
    // stock types leave the line empty, which makes rightButtonClicked() refuse until a stock is
    // picked. A type outside 1001 to 1004 shows no chart.
    switch (m_stockPictureType) {
    case IndexIntraday:
        showIndexIntraday(CompositeCode);
        m_textField->setText(CompositeText);
        break;
    case IndexDaily:
        showKLine(CompositeCode);
        m_textField->setText(CompositeText);
        break;
    case StockIntraday:
        m_stockPage = ShareTimePage::createForPaint(chartFrame(), this, this);
        m_stockPage->setDontStartTimer(true);
        m_stockPage->closeTimer();
        m_stockPage->show();
        m_keyboardOnAppear = true;
        break;
    case StockDaily:
        m_kLinePage = KLinePage::createForPaint(chartFrame(), this, this);
        m_kLinePage->show();
        m_keyboardOnAppear = true;
        break;
    default:
        break;
    }
    // Chart pages created after the key would stack above it, so it is raised again here and after
    // each pick.
    m_chioceButton->raise();
}

void ZizidoZiduraSelectStockViewController::viewDidAppear(bool animated)
{
    QMXBaseViewController::viewDidAppear(animated);
    // The stock types start with the keyboard: there is nothing to show before a pick.
    if (m_keyboardOnAppear) {
        // Cleared before the keyboard opens, so that coming back to this screen, for example from
        // the editor, does not open it again.
        m_keyboardOnAppear = false;
        m_textField->setFocus();
        selectStockButtonClicked();
    }
}

void ZizidoZiduraSelectStockViewController::showIndexIntraday(const QString &code)
{
    if (!m_indexPage) {
        m_indexPage = IndexShareTimePage::createForPaint(chartFrame(), this, this);
        m_indexPage->setDontStartTimer(true);
        m_indexPage->show();
    }
    // The two intraday pages share one frame, so the other one goes. Deleting it nulls its
    // QPointer, and a later pick of that kind builds a fresh page.
    if (m_stockPage) {
        m_stockPage->closeTimer();
        delete m_stockPage.data();
    }
    m_indexPage->beganToRefresh(code);
    // Closed after the load has begun, so that no timer keeps changing the chart that is to be cut
    // out.
    m_indexPage->closeTimer();
}

void ZizidoZiduraSelectStockViewController::showStockIntraday(const QString &code)
{
    if (!m_stockPage) {
        m_stockPage = ShareTimePage::createForPaint(chartFrame(), this, this);
        m_stockPage->setDontStartTimer(true);
        m_stockPage->show();
    }
    if (m_indexPage) {
        m_indexPage->closeTimer();
        delete m_indexPage.data();
    }
    m_stockPage->beganToRefresh(code);
    m_stockPage->closeTimer();
}

void ZizidoZiduraSelectStockViewController::showKLine(const QString &code)
{
    // One K-line page serves indexes and stocks alike, so nothing has to be swapped here.
    if (!m_kLinePage) {
        m_kLinePage = KLinePage::createForPaint(chartFrame(), this, this);
        m_kLinePage->show();
    }
    m_kLinePage->beganToRefresh(code);
}

void ZizidoZiduraSelectStockViewController::selectStockButtonClicked()
{
    if (!m_keyboard) {
        m_keyboard = StockKeyboard::createStockKeyboardWithMatchMode(0);
        m_keyboard->setIsClickOkDimiss(true);
        m_keyboard->setDelegate(this);
    }
    m_keyboard->showKeyboard();
}

void ZizidoZiduraSelectStockViewController::keyboardSelectStock(const StockInformation &info, int position)
{
    Q_UNUSED(position)
    const QString code = info.fdm.toLower();
    // A pick without a code leaves both the chart and the text line as they were.
    if (code.isEmpty())
        return;
    const QString named = QStringLiteral("%1 %2").arg(info.jc, code);
    // The type stays as the composer set it; only the page follows the pick. With either intraday
    // type, sz399001 opens the index page and shows just the name, while a code outside the four
    // indexes opens the stock page and shows name and code. The daily types show both for every
    // pick.
    if (m_stockPictureType == IndexIntraday || m_stockPictureType == StockIntraday) {
        if (isMainIndex(code)) {
            m_textField->setText(info.jc);
            showIndexIntraday(code);
        } else {
            m_textField->setText(named);
            showStockIntraday(code);
        }
    } else if (m_stockPictureType == IndexDaily || m_stockPictureType == StockDaily) {
        m_textField->setText(named);
        showKLine(code);
    }
    m_chioceButton->raise();
}

void ZizidoZiduraSelectStockViewController::quotationHttpStart(int) { showProgressDefaultText(); }

void ZizidoZiduraSelectStockViewController::quotationHttpFinish(int) { dismissProgress(); }

// A chart that cannot load only ends the wait: what is shown may still be cut out.
void ZizidoZiduraSelectStockViewController::quotationHttpFaild(int, const QString &) { dismissProgress(); }

QImage ZizidoZiduraSelectStockViewController::cropChart()
{
    // The screen as it looks, at scale 1, then the chart area out of it.
    QImage screen(size(), QImage::Format_RGB32);
    // A new QImage holds uninitialised pixels, so whatever render() leaves unpainted would
    // otherwise be garbage.
    screen.fill(Qt::white);
    render(&screen);
    // The intersection keeps the cut inside the screen; copy() would fill any part beyond the
    // image with zero pixels.
    return screen.copy(chartFrame().intersected(QRect(QPoint(0, 0), size())));
}

void ZizidoZiduraSelectStockViewController::rightButtonClicked()
{
    // The text line doubles as the sign that a stock has been chosen: it is filled only together
    // with a chart load.
    if (m_textField->text().isEmpty()) {
        showToast(ChooseStock);
        return;
    }
    const QImage chart = cropChart();
    if (!m_paint) {
        m_paint = new QMXPaintController;
        m_paint->setDelegate(this);
    }
    pagePresentViewController(m_paint);
    m_paint->setFinalImage(chart);
    m_paint->setImageContentMode(PaintImageView::ContentMode::Top);
}

bool ZizidoZiduraSelectStockViewController::QMXPaintNeedSend(const QByteArray &jpeg)
{
    const QImage picture = QImage::fromData(jpeg);
    // Data that does not decode is not stored, yet the screen still closes as after a good
    // picture.
    if (!picture.isNull())
        zizidozidura::put(kPickerPictureKey, picture);
    if (!m_paint) {
        dismissViewController(true);
        return true;
    }
    m_paint->finish();
    if (isRotation()) {
        // This path leaves as the cancel key does and ignores the back name. Having this screen as
        // context drops the delayed call if the screen is destroyed within the 300 ms.
        QTimer::singleShot(300, this, &ZizidoZiduraSelectStockViewController::leftButtonClicked);
        return true;
    }
    // Only a class the composers open is a place to return to.
    if (m_backName == QLatin1String("ZizidoZiduraCreateTalkieViewController")
        || m_backName == QLatin1String("NewFriendCreateViewController"))
        pageToOrBackWithName(m_backName);
    else
        goBack();
    return true;
}

void ZizidoZiduraSelectStockViewController::leftButtonClicked()
{
    zizidozidura::remove(kPickerTypeKey);
    // A presented screen has to be dismissed; one that was not presented goes back through the
    // page history.
    if (presentingViewController())
        dismissViewController(true);
    else
        goBack();
}
