/*
 * Builds the page of a stock order, keeps its quote panel current and takes the order from the two
 * fields to the server's answer. The constructor lays out the widgets under object names,
 * viewDidLoad fills in the stock, and viewDidAppear asks for a quote; detailHttpFinish passes the
 * reply to showQuotationData, which finds the labels again by those names. Key presses and focus
 * changes of the fields come through eventFilter, while the soft keyboard's notifications resize
 * the scroll area around the resting frame in m_svRect. An order runs through confirmOrder, the
 * side's sendOrder and then orderFinish or httpBaseFalid. What differs between buying and selling
 * is chosen by m_side or left to the virtual hooks.
 */
#include "investor/InvestorOrderScreen.h"

#include "core/CommonUtil.h"
#include "core/QMXBaseParserJson.h"
#include "core/RootController.h"
#include "investor/InvestorCache.h"
#include "investor/InvestorGameParams.h"
#include "investor/InvestorOrderReply.h"
#include "investor/InvestorPalette.h"
#include "investor/InvestorTitleBar.h"
#include "net/NetWorkManage.h"
#include "platform/Animation.h"
#include "platform/Fonts.h"
#include "platform/NotificationCenter.h"
#include "platform/ScrollView.h"
#include "platform/SoftKeyboard.h"
#include "platform/Window.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// The page is laid out in fixed coordinates. The figures start at 44 + 10 * 21 + 62 = 316 and the
// content ends at 316 + 5 * 24 + 16 = 452. The order key ends at 290, so a taller form or book row
// has to be checked against kFiguresTop.
constexpr int kWidth = 320;
constexpr int kBookLeft = 168;
constexpr int kBookTop = 44;
constexpr int kBookRow = 21;
constexpr int kFiguresTop = kBookTop + 10 * kBookRow + 62; // below the order key
constexpr int kFigureRow = 24;
constexpr int kContentHeight = kFiguresTop + 5 * kFigureRow + 16;

// The object name matters beyond styling: panelLabel looks labels up by it. Plain text format
// keeps a stock name or figure from being read as markup.
QLabel *label(QWidget *parent, const QString &name, const QRect &frame, double size, const QColor &colour,
              Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter, bool bold = false)
{
    auto *l = new QLabel(parent);
    l->setObjectName(name);
    l->setGeometry(frame);
    l->setFont(ui::systemFont(size, bold));
    l->setAlignment(align);
    l->setTextFormat(Qt::PlainText);
    ui::setTextColor(l, colour);
    return l;
}

QLineEdit *field(QWidget *parent, const QString &name, const QRect &frame, const QString &placeholder)
{
    auto *f = new QLineEdit(parent);
    f->setObjectName(name);
    f->setGeometry(frame);
    f->setFont(ui::systemFont(15));
    f->setPlaceholderText(placeholder);
    f->setStyleSheet(QStringLiteral("QLineEdit{color:%1;background:white;border:1px solid %2;border-radius:4px;padding:0 6px;}")
                         .arg(ui::colors::css(investor::colors::rowTitle), ui::colors::css(investor::colors::flat)));
    return f;
}

QPushButton *key(QWidget *parent, const QString &name, const QRect &frame, const QString &title, const QColor &fill)
{
    auto *b = new QPushButton(title, parent);
    b->setObjectName(name);
    b->setGeometry(frame);
    b->setFont(ui::systemFont(15, true));
    b->setCursor(Qt::PointingHandCursor);
    b->setStyleSheet(QStringLiteral("QPushButton{background:%1;color:white;border:none;border-radius:4px;}"
                                    "QPushButton:pressed{background:%2;}"
                                    "QPushButton:disabled{background:%3;}")
                         .arg(ui::colors::css(fill), ui::colors::css(fill.darker(120)),
                              ui::colors::css(investor::colors::flat)));
    return b;
}

// A whole number of lots, kept inside int so that a wild size cannot overflow the sums.
int lotsOf(double shares)
{
    // Truncation drops an odd remainder towards zero: 1250 shares give 12 lots, -250 give -2.
    const double lots = std::trunc(shares / 100.0);
    // Only NaN differs from itself. It would pass through clamp unchanged, and converting it to
    // int is undefined.
    if (!(lots == lots))
        return 0;
    // Infinities end at the bounds too, so the conversion to int stays defined.
    return int(std::clamp(lots, -1e8, 1e8));
}

qint64 toInt64(double value)
{
    // NaN becomes 0, for the same reason as in lotsOf.
    if (!(value == value))
        return 0;
    // The bound lies just under the largest qint64, about 9.223e18, so that the conversion cannot
    // leave the range.
    return qint64(std::clamp(value, -9.2e18, 9.2e18));
}

// The price field's text as it may stand: digits and one point with at most two decimals.
const QRegularExpression &priceShape()
{
    // Unfinished input must match as well, or it could not be typed: the empty text, "." and "12."
    // pass, "12.345" and "1.2.3" do not. The expression is built once and shared by the validator
    // and the keystroke filter.
    static const QRegularExpression shape(QStringLiteral("^[0-9]*(\\.[0-9]{0,2})?$"));
    return shape;
}

} // namespace

// Only m_side is consulted during construction. The side's virtual functions cannot be reached
// yet, because the derived part does not exist at this point.
InvestorOrderScreen::InvestorOrderScreen(Side side, QWidget *parent) : QMXBaseViewController(parent), m_side(side)
{
    buildViews();
}

InvestorOrderScreen::~InvestorOrderScreen()
{
    closeTimer();
    // The touch view is a child widget and is deleted later, by the base destructor, so it must
    // not keep a pointer to a delegate that is already gone.
    m_touchView->setDelegate(nullptr);
    // The observers' callbacks capture a bare this, so they have to go before the object does.
    if (m_observing)
        platform::NotificationCenter::defaultCenter().removeObserver(this);
}

InvestorCache &InvestorOrderScreen::investorCache() const
{
    return InvestorCache::getInvestorCache();
}

// Creates the widgets once, with the fixed texts only. Stock, prices and figures come later, from
// viewDidLoad and the quotes.
void InvestorOrderScreen::buildViews()
{
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, investor::colors::page);
    setPalette(pal);
    const bool buy = m_side == Side::Buy;
    const InvestorTitleBar bar = InvestorTitleBar::create(this, buy ? QStringLiteral("买入股票") : QStringLiteral("卖出股票"));
    connect(bar.back, &QPushButton::clicked, this, [this] { backAction(); });

    m_svShow = new ui::ScrollView(this);
    m_svShow->setObjectName(QStringLiteral("svShow"));
    m_svShow->setGeometry(0, ui::metrics::titleBarHeight, kWidth, ui::Window::mainScreenBounds().height() - ui::metrics::titleBarHeight);
    // The form, the book and the figures all sit on this view, so that a press beside the fields
    // can reach investorTouchesBegan and put the keyboard away.
    m_touchView = new InvestorTouchView(m_svShow->contentView());
    m_touchView->setObjectName(QStringLiteral("touchView"));
    m_touchView->setGeometry(0, 0, kWidth, kContentHeight);
    QWidget *c = m_touchView;

    m_lbStockTitle = label(c, QStringLiteral("lbStockTitle"), QRect(12, 8, 200, 26), 16, investor::colors::rowTitle,
                           Qt::AlignLeft | Qt::AlignVCenter, true);
    m_lbPrice = label(c, QStringLiteral("lbPrice"), QRect(210, 8, 98, 26), 20, investor::colors::flat,
                      Qt::AlignRight | Qt::AlignVCenter, true);

    // The order form on the left.
    m_lbInfo = label(c, buy ? QStringLiteral("lbCash") : QStringLiteral("lbInfo"), QRect(12, kBookTop, 150, 38), 12,
                     investor::colors::rowCaption);
    m_lbInfo->setWordWrap(true);
    // The sell side keeps the label, hidden, so infoLabel() is never null and the form below has
    // the same place on both sides.
    m_lbInfo->setVisible(buy);
    const int formTop = kBookTop + 40;
    label(c, QStringLiteral("lbPriceCaption"), QRect(12, formTop, 40, 34), 14, investor::colors::rowTitle)
        ->setText(QStringLiteral("价格"));
    m_tfPrice = field(c, QStringLiteral("tfPrice"), QRect(52, formTop, 106, 34), QStringLiteral("委托价格"));
    label(c, QStringLiteral("lbNumberCaption"), QRect(12, formTop + 44, 40, 34), 14, investor::colors::rowTitle)
        ->setText(QStringLiteral("数量"));
    m_tfStockNumber = field(c, QStringLiteral("tfStockNumber"), QRect(52, formTop + 44, 106, 34), QStringLiteral("股数"));
    m_lbMax = label(c, buy ? QStringLiteral("lbMaxBuyNum") : QStringLiteral("lbMaxSellNum"),
                    QRect(12, formTop + 84, 150, 34), 12, investor::colors::rowCaption);
    m_lbMax->setWordWrap(true);
    auto *shareTime = key(c, QStringLiteral("btnShareTime"), QRect(12, formTop + 124, 70, 32), QStringLiteral("分时图"),
                          investor::colors::tabOn);
    auto *kline = key(c, QStringLiteral("btnKline"), QRect(88, formTop + 124, 70, 32), QStringLiteral("K线图"),
                      investor::colors::tabOn);
    m_btnOrder = key(c, buy ? QStringLiteral("btnBuy") : QStringLiteral("btnSell"), QRect(12, formTop + 166, 146, 40),
                     buy ? QStringLiteral("买入") : QStringLiteral("卖出"), buy ? investor::colors::rise : investor::colors::fall);
    connect(shareTime, &QPushButton::clicked, this, [this] { showShareTimeAction(); });
    connect(kline, &QPushButton::clicked, this, [this] { showKlineAction(); });
    connect(m_btnOrder, &QPushButton::clicked, this, [this] { confirmOrder(); });

    // The phone's number pads offer nothing else.
    m_tfStockNumber->setInputMethodHints(Qt::ImhDigitsOnly);
    m_tfPrice->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    // The validator matches the whole text, so the pattern needs no anchors. A minus sign, a point
    // or a thirteenth digit is refused.
    m_tfStockNumber->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,12}")), m_tfStockNumber));
    // This also covers changes that do not arrive as printable keys, such as pasting, which
    // eventFilter lets by.
    m_tfPrice->setValidator(new QRegularExpressionValidator(priceShape(), m_tfPrice));
    // The filter sees each event before the field does, which is what allows a key press to be
    // refused.
    for (QLineEdit *f : {m_tfPrice, m_tfStockNumber})
        f->installEventFilter(this);
    // Ending the price field first recomputes what depends on the price. hideKeyboardView then
    // gives the scroll area its height back.
    connect(m_tfPrice, &QLineEdit::returnPressed, this, [this] {
        textFieldDoneEditing(m_tfPrice);
        hideKeyboardView();
    });
    connect(m_tfStockNumber, &QLineEdit::returnPressed, this, [this] { hideKeyboardView(); });

    // The five-level book on the right: asks 5 to 1 above bids 1 to 5.
    const QStringList askNames{QStringLiteral("卖五"), QStringLiteral("卖四"), QStringLiteral("卖三"),
                               QStringLiteral("卖二"), QStringLiteral("卖一")};
    const QStringList bidNames{QStringLiteral("买一"), QStringLiteral("买二"), QStringLiteral("买三"),
                               QStringLiteral("买四"), QStringLiteral("买五")};
    auto *book = new QWidget(c);
    book->setObjectName(QStringLiteral("bookView"));
    book->setGeometry(kBookLeft - 6, kBookTop - 4, kWidth - kBookLeft, 10 * kBookRow + 8);
    book->setAutoFillBackground(true);
    QPalette bookPal = book->palette();
    bookPal.setColor(QPalette::Window, ui::colors::white);
    book->setPalette(bookPal);
    // Presses on the book, its labels included, fall through to the touch view underneath, so they
    // also end the editing. The figures view below does the same.
    book->setAttribute(Qt::WA_TransparentForMouseEvents);
    for (int row = 0; row < 10; ++row) {
        const bool ask = row < 5;
        // Rows 0 to 4 give levels 5 to 1, rows 5 to 9 give levels 1 to 5, so the two best prices
        // meet in the middle.
        const int level = ask ? 5 - row : row - 4;
        const int y = 4 + row * kBookRow;
        label(book, QStringLiteral("lbLevel%1").arg(row), QRect(6, y, 34, kBookRow), 13, investor::colors::rowCaption)
            ->setText(ask ? askNames.at(row) : bidNames.at(row - 5));
        const QString n = QString::number(level);
        // The names end in the level, as in "lbSjw5" or "lbBjw1", and must agree with the table in
        // showQuotationData.
        label(book, (ask ? QStringLiteral("lbSjw") : QStringLiteral("lbBjw")) + n, QRect(40, y, 60, kBookRow), 13,
              investor::colors::flat, Qt::AlignRight | Qt::AlignVCenter);
        label(book, (ask ? QStringLiteral("lbSsl") : QStringLiteral("lbBsl")) + n, QRect(100, y, 50, kBookRow), 13,
              investor::colors::rowTitle, Qt::AlignRight | Qt::AlignVCenter);
    }
    auto *line = new QWidget(book);
    line->setGeometry(6, 4 + 5 * kBookRow, book->width() - 12, 1);
    line->setAutoFillBackground(true);
    QPalette linePal = line->palette();
    linePal.setColor(QPalette::Window, investor::colors::flat);
    line->setPalette(linePal);

    // The day's figures below, two columns.
    struct Figure {
        const char *caption;
        const char *name;
    };
    // Read in pairs, left then right column. The names are looked up again in showQuotationData,
    // so renaming one here means renaming it there.
    const Figure figures[] = {{"最高", "lbZgcj"}, {"最低", "lbZdcj"}, {"今开", "lbJrkp"}, {"昨收", "lbZrsp"},
                              {"委比", "lbWb"},   {"委差", "lbWc"},   {"成交量", "lbZs"}, {"成交额", "lbJe"},
                              {"外盘", "lbWp"},   {"内盘", "lbNp"}};
    auto *day = new QWidget(c);
    day->setObjectName(QStringLiteral("figuresView"));
    day->setGeometry(6, kFiguresTop - 6, kWidth - 12, 5 * kFigureRow + 12);
    day->setAutoFillBackground(true);
    day->setPalette(bookPal);
    day->setAttribute(Qt::WA_TransparentForMouseEvents);
    for (int i = 0; i < 10; ++i) {
        // Even entries go left, odd ones right, two to a row: entry 3 lands at x = 160, y = 30.
        const int x = (i % 2) * 154 + 6;
        const int y = 6 + (i / 2) * kFigureRow;
        label(day, QStringLiteral("lbCaption%1").arg(i), QRect(x, y, 50, kFigureRow), 13, investor::colors::rowCaption)
            ->setText(QString::fromUtf8(figures[i].caption));
        label(day, QString::fromLatin1(figures[i].name), QRect(x + 50, y, 90, kFigureRow), 13, investor::colors::rowTitle,
              Qt::AlignRight | Qt::AlignVCenter);
    }
}

// Searches the whole tree below the touch view and returns null for an unknown name.
// showQuotationData uses the result unchecked, so each name it asks for must exist in buildViews.
QLabel *InvestorOrderScreen::panelLabel(const QString &name) const
{
    return m_touchView->findChild<QLabel *>(name);
}

void InvestorOrderScreen::viewDidLoad()
{
    QMXBaseViewController::viewDidLoad();
    // The members are the screen's own copies. Requests and replies go by m_fullcode, even after
    // backAction has emptied the dictionary.
    m_fullcode = investorgame::text(investorgame::Fullcode);
    m_stockName = investorgame::text(investorgame::StockName);
    m_dm = investorgame::text(investorgame::Dm);
    m_lbStockTitle->setText((m_side == Side::Buy ? QStringLiteral("买入:%1 %2") : QStringLiteral("卖出:%1 %2"))
                                .arg(m_stockName, m_dm));
    m_touchView->setDelegate(this);
    // Lets the first quote fill in the price field.
    m_isSetPrice = false;
    observeKeyboard();
}

void InvestorOrderScreen::observeKeyboard()
{
    // A second registration would run each keyboard callback twice.
    if (m_observing)
        return;
    platform::NotificationCenter::defaultCenter().addObserver(
        this, ui::SoftKeyboard::WillShowNotification, [this](const platform::Notification &n) {
            keyboardWillShow(n.userInfo.value(ui::SoftKeyboard::FrameEndUserInfoKey).toRect(),
                             n.userInfo.value(ui::SoftKeyboard::AnimationDurationUserInfoKey).toDouble());
        });
    // The pad's Done, Esc or another screen's field take the pad away without a touch on this
    // screen: the scroll area gets back the room the pad took, or all below the pad's old edge
    // (the order key with it) stays blank.
    platform::NotificationCenter::defaultCenter().addObserver(
        this, ui::SoftKeyboard::WillHideNotification, [this](const platform::Notification &n) {
            keyboardWillHide(n.userInfo.value(ui::SoftKeyboard::AnimationDurationUserInfoKey).toDouble());
        });
    m_observing = true;
}

void InvestorOrderScreen::viewDidAppear(bool animated)
{
    QMXBaseViewController::viewDidAppear(animated);
    if (!m_isShow || m_side == Side::Sell) {
        // This is the frame the keyboard code shrinks from and returns to. Until it is recorded
        // m_svRect is invalid, and showKeyboardView and restoreScrollArea do nothing. The buy side
        // records it on its first appearance only, the sell side on each one.
        m_svRect = m_svShow->geometry();
        m_svShow->setContentSize(QSizeF(m_touchView->size()));
        m_isShow = true;
    }
    // Runs before the request, so that a side calling setPriceFilled(false) here has the coming
    // quote fill the price in again.
    willAskForQuote();
    showProgressDefaultText();
    sendHttp();
    startTimer();
}

void InvestorOrderScreen::viewWillDisappear(bool animated)
{
    QMXBaseViewController::viewWillDisappear(animated);
    // A reply still on its way may arrive after this. It updates the panel but does not start the
    // timer again; only viewDidAppear does that here.
    closeTimer();
}

void InvestorOrderScreen::httpBaseFalid()
{
    QMXBaseViewController::httpBaseFalid();
    // Failed orders arrive here through sendWith with the key still disabled by confirmOrder.
    // Without this line the user could not try again.
    m_btnOrder->setEnabled(true);
}

// ---- the quote ----------------------------------------------------------------------------------

void InvestorOrderScreen::sendHttp()
{
    // The pointer turns null when the screen is deleted, so a late reply or failure is dropped
    // instead of reaching a dead object.
    QPointer<InvestorOrderScreen> self(this);
    NetWorkManage::shareSingleNetWork()->getParamsFullcodesAndDetailCode(
        this, m_fullcode, [self](const QVariant &r) { if (self) self->detailHttpFinish(r); },
        [self](const QMXHttpError &) { if (self) self->httpBaseFalid(); });
}


void InvestorOrderScreen::detailHttpFinish(const QVariant &reply)
{
    const QVariantMap json = reply.toMap();
    // The reply is keyed by the full code, with the traded volumes and "isRun" beside the stock's
    // entry rather than inside it.
    const QVariant entry = json.value(m_fullcode);
    // Without a usable entry the panel keeps its last figures, while the market state below is
    // still taken over.
    if (!m_fullcode.isEmpty() && entry.typeId() == QMetaType::QVariantMap) {
        const StockDomain quote = m_quoteParser.parser(entry);
        showQuotationData(quote, QMXBaseParserJson::longlongParser(json, QStringLiteral("sellVolumes")),
                          QMXBaseParserJson::longlongParser(json, QStringLiteral("buyVolumes")));
    }
    const bool running = QMXBaseParserJson::boolParser(json, QStringLiteral("isRun"));
    if (RootController *root = getRootController())
        root->setIsRun(running);
    // Nothing in the reply handling restarts the timer, so once stopped, polling resumes only at
    // the next appearance.
    if (!running)
        closeTimer();
    // Also without a quote for the stock, so that the display never stays up.
    dismissProgress();
}

// NaN is neither above nor below 0 and so comes out grey.
QColor InvestorOrderScreen::getRateColor(double value)
{
    return investor::colors::rateColor(value);
}

void InvestorOrderScreen::showQuotationData(const StockDomain &q, qint64 sellVolume, qint64 buyVolume)
{
    // Done once, because a quote arriving every few seconds would otherwise overwrite the price
    // being typed. The hook gets the unrounded price, while the field shows two decimals.
    if (!m_isSetPrice) {
        const double price = preFillPrice(q);
        m_tfPrice->setText(QString::asprintf("%.2f", price));
        priceChanged(price);
        m_isSetPrice = true;
    }
    m_lbPrice->setText(QString::asprintf("%.2f", q.zjcj));
    // Colours follow the distance to zrsp, the figure captioned 昨收: 10.50 against 10.20 is red,
    // 10.00 is green.
    ui::setTextColor(m_lbPrice, getRateColor(q.zjcj - q.zrsp));

    struct Level {
        const char *priceName;
        const char *sizeName;
        double price;
        double size;
    };
    // The order counts: the loop takes the first five entries as asks and the rest as bids when it
    // adds up the sizes.
    const Level levels[] = {{"lbSjw5", "lbSsl5", q.sjw5, q.ssl5}, {"lbSjw4", "lbSsl4", q.sjw4, q.ssl4},
                            {"lbSjw3", "lbSsl3", q.sjw3, q.ssl3}, {"lbSjw2", "lbSsl2", q.sjw2, q.ssl2},
                            {"lbSjw1", "lbSsl1", q.sjw1, q.ssl1}, {"lbBjw1", "lbBsl1", q.bjw1, q.bsl1},
                            {"lbBjw2", "lbBsl2", q.bjw2, q.bsl2}, {"lbBjw3", "lbBsl3", q.bjw3, q.bsl3},
                            {"lbBjw4", "lbBsl4", q.bjw4, q.bsl4}, {"lbBjw5", "lbBsl5", q.bjw5, q.bsl5}};
    qint64 bids = 0;
    qint64 asks = 0;
    for (int i = 0; i < 10; ++i) {
        const Level &l = levels[i];
        QLabel *price = panelLabel(QString::fromLatin1(l.priceName));
        QLabel *size = panelLabel(QString::fromLatin1(l.sizeName));
        (i < 5 ? asks : bids) += lotsOf(l.size);
        // A level without a price is blanked, so that one that has emptied does not go on showing
        // the previous quote. Its size has already entered the sum above, whatever the price.
        if (l.price != 0) {
            price->setText(QString::asprintf("%.2f", l.price));
            ui::setTextColor(price, getRateColor(l.price - q.zrsp));
            size->setText(QString::number(lotsOf(l.size)));
        } else {
            price->setText(QString());
            size->setText(QString());
        }
    }

    const auto dayPrice = [&](const char *name, double value, bool onlyAboveZero) {
        QLabel *l = panelLabel(QString::fromLatin1(name));
        // Written as a negation so that NaN is blanked as well as 0 and negative values.
        if (onlyAboveZero && !(value > 0)) {
            l->setText(QString());
            return;
        }
        l->setText(QString::asprintf("%.2f", value));
        ui::setTextColor(l, getRateColor(value - q.zrsp));
    };
    dayPrice("lbZgcj", q.zgcj, true);
    dayPrice("lbZdcj", q.zdcj, true);
    // Unlike the high and the low, this one is shown even at 0.
    dayPrice("lbJrkp", q.jrkp, false);
    panelLabel(QStringLiteral("lbZrsp"))->setText(QString::asprintf("%.2f", q.zrsp));

    // Counted in lots over all five levels. With 300 lots bid and 100 asked the difference is 200
    // and the ratio 200 / 400 * 100 = 50.00%; with an empty book the ratio is set to 0 rather than
    // divided by zero.
    const qint64 difference = bids - asks;
    QLabel *wc = panelLabel(QStringLiteral("lbWc"));
    wc->setText(QString::number(difference));
    ui::setTextColor(wc, getRateColor(double(difference)));
    // In single precision, as the ratio has always been shown.
    const float ratio = bids + asks != 0 ? float(difference) / float(bids + asks) * 100.0f : 0.0f;
    QLabel *wb = panelLabel(QStringLiteral("lbWb"));
    wb->setText(QString::asprintf("%.2f%%", double(ratio)));
    ui::setTextColor(wb, getRateColor(double(ratio)));

    // The parsed quote holds doubles, so they are brought into range before being formatted as
    // whole numbers.
    panelLabel(QStringLiteral("lbZs"))->setText(CommonUtil::formatVolume(toInt64(q.cjsl)));
    panelLabel(QStringLiteral("lbJe"))->setText(CommonUtil::formatDateForLong(toInt64(q.cjje)));
    // Whole hundreds, the remainder dropped: 12345 shows as 123.
    panelLabel(QStringLiteral("lbWp"))->setText(QString::number(buyVolume / 100));
    panelLabel(QStringLiteral("lbNp"))->setText(QString::number(sellVolume / 100));
    dismissProgress();
}

// ---- input --------------------------------------------------------------------------------------

bool InvestorOrderScreen::shouldChangeCharacters(QLineEdit *f, int position, int removed, const QString &replacement)
{
    if (f != m_tfPrice)
        return true;
    const QString text = f->text();
    const qsizetype point = text.indexOf(QLatin1Char('.'));
    m_isHasRadixPoint = point >= 0;
    // An empty replacement is a deletion, which is always allowed.
    if (replacement.isEmpty())
        return true;
    const QChar first = replacement.at(0);
    bool allowed = false;
    // A return ends the input rather than adding to it, so it is not judged as text.
    if (first == QLatin1Char('\n') || first == QLatin1Char('\r'))
        return true;
    // A second point is refused. A digit must be ASCII, and with a point present it must stand no
    // more than two places after it: in "12.34" the point is at 2, so position 4 passes (4 - 2 =
    // 2) and position 5 does not.
    if (first == QLatin1Char('.'))
        allowed = !m_isHasRadixPoint;
    else if (first.isDigit() && first.unicode() < 128)
        allowed = !m_isHasRadixPoint || position - point < 3;
    if (!allowed)
        return false;
    // The position rule alone lets a digit inserted just after the point, or a point inserted
    // before three digits, make three decimals: the text as it would be must keep to two.
    QString result = text;
    // Typing 5 at position 3 of "12.34" passes the rule above but would give "12.534"; a point at
    // position 1 of "1234" would give "1.234". Both fail here.
    result.replace(position, removed, replacement);
    return priceShape().match(result).hasMatch();
}

bool InvestorOrderScreen::isEditing(QLineEdit *f) const
{
    // The keyboard's first responder and the Qt focus are separate states, and either one counts
    // as editing.
    return ui::SoftKeyboard::shared().isFirstResponder(f) || f->hasFocus();
}

bool InvestorOrderScreen::eventFilter(QObject *watched, QEvent *event)
{
    auto *f = qobject_cast<QLineEdit *>(watched);
    if (!f)
        return QMXBaseViewController::eventFilter(watched, event);
    if (event->type() == QEvent::FocusIn) {
        // Focus gained by mouse or Tab has to bring the keyboard's responder along; the check
        // avoids claiming it again when the field already holds it.
        if (!ui::SoftKeyboard::shared().isFirstResponder(f))
            ui::SoftKeyboard::shared().becomeFirstResponder(f);
        // Takes effect at once if the keyboard's frame is known already. Otherwise it returns
        // without doing anything and keyboardWillShow does the resizing.
        showKeyboardView();
    } else if (event->type() == QEvent::FocusOut && f == m_tfPrice) {
        // Covers the ways of leaving the field that do not pass through textFieldDoneEditing, such
        // as moving on to the quantity.
        priceChanged(QMXBaseParserJson::scanDouble(m_tfPrice->text()));
    } else if (event->type() == QEvent::KeyPress && f == m_tfPrice) {
        auto *key = static_cast<QKeyEvent *>(event);
        const QString typed = key->text();
        // Backspace, arrows and shortcuts carry no printable text and go straight on to the field.
        if (!typed.isEmpty() && typed.at(0).isPrint()) {
            // Typing replaces a selection, so the change starts where the selection does: with
            // ".34" selected in "12.34", position is 2 and removed is 3.
            const int position = f->hasSelectedText() ? f->selectionStart() : f->cursorPosition();
            const int removed = f->hasSelectedText() ? int(f->selectedText().size()) : 0;
            // Returning true swallows the key, so the field never sees it.
            if (!shouldChangeCharacters(f, position, removed, typed))
                return true;
        }
    }
    return QMXBaseViewController::eventFilter(watched, event);
}

void InvestorOrderScreen::textFieldDoneEditing(QLineEdit *f)
{
    if (f == m_tfPrice)
        priceChanged(QMXBaseParserJson::scanDouble(m_tfPrice->text()));
    // If the field did not hold the keyboard, its Qt focus is dropped instead. For the price field
    // that raises a FocusOut, which calls priceChanged again with the same price, so that hook has
    // to bear repetition.
    if (!ui::SoftKeyboard::shared().resignFirstResponder(f))
        f->clearFocus();
}

void InvestorOrderScreen::keyboardWillShow(const QRect &endFrameInWindow, double duration)
{
    // Kept because showKeyboardView and restoreScrollArea can also run without a notification to
    // tell them the duration.
    m_keyboardAnimationDuration = duration;
    // The notification gives window coordinates; they are mapped into this screen's own.
    m_keyboardRect = QRect(mapFrom(window(), endFrameInWindow.topLeft()), endFrameInWindow.size());
    showKeyboardView();
}

void InvestorOrderScreen::showKeyboardView()
{
    if (m_keyboardRect.isEmpty() || !m_svRect.isValid())
        return;
    // Measured from the resting frame, not the current one, so repeated calls do not shrink the
    // area further. With a resting height of 400 and a keyboard of 216, 184 remain; the top edge
    // stays put.
    const QRect target(m_svRect.x(), m_svRect.y(), m_svRect.width(), m_svRect.height() - m_keyboardRect.height());
    ui::animate(m_keyboardAnimationDuration, [this, target] { ui::setFrame(m_svShow, target); });
}

void InvestorOrderScreen::hideKeyboardView()
{
    // Each field is ended only if it is being edited, so the price is not recomputed on every
    // touch of the page.
    if (isEditing(m_tfPrice))
        textFieldDoneEditing(m_tfPrice);
    if (isEditing(m_tfStockNumber))
        textFieldDoneEditing(m_tfStockNumber);
    // Runs even when neither field was being edited. Setting the resting frame again changes
    // nothing.
    restoreScrollArea();
}

void InvestorOrderScreen::keyboardWillHide(double duration)
{
    m_keyboardAnimationDuration = duration;
    // Forgetting the frame keeps the next FocusIn from making room for a keyboard that is no
    // longer there.
    m_keyboardRect = QRect();
    restoreScrollArea();
}

void InvestorOrderScreen::restoreScrollArea()
{
    if (!m_svRect.isValid())
        return;
    // "ResizeForKeyboard": the scroll area back to its resting frame.
    const QRect rest = m_svRect;
    ui::animate(m_keyboardAnimationDuration, [this, rest] { ui::setFrame(m_svShow, rest); });
}

void InvestorOrderScreen::investorTouchesBegan(QMouseEvent *)
{
    hideKeyboardView();
}

// ---- actions ------------------------------------------------------------------------------------

void InvestorOrderScreen::showShareTimeAction()
{
    // Both chart keys open the same page and differ only in this flag, which is therefore written
    // before the page change.
    investorgame::putFlag(investorgame::IsShowKline, false);
    pageToOrBackWithName(QStringLiteral("InvestorShowQuotationPicture"));
}

void InvestorOrderScreen::showKlineAction()
{
    investorgame::putFlag(investorgame::IsShowKline, true);
    pageToOrBackWithName(QStringLiteral("InvestorShowQuotationPicture"));
}

void InvestorOrderScreen::backAction()
{
    // The stock's entries are cleared before leaving, so they do not linger in the shared
    // dictionary for the next page.
    investorgame::remove(investorgame::Fullcode);
    investorgame::remove(investorgame::StockName);
    investorgame::remove(investorgame::Dm);
    goBack();
}

void InvestorOrderScreen::confirmOrder()
{
    // Read once, so the texts that were checked are exactly the ones that are sent.
    const QString price = m_tfPrice->text();
    const QString quantity = m_tfStockNumber->text();
    // checkOrder has already told the user why, and the key and fields stay as they are for a
    // correction.
    if (!checkOrder(price, quantity))
        return;
    showProgressDefaultText();
    // Disabled before the request goes out: done afterwards, it could undo the enabling by an
    // answer handled at once. orderFinish and httpBaseFalid turn the key on again.
    m_btnOrder->setEnabled(false);
    sendOrder(price, quantity);
}

void InvestorOrderScreen::orderFinish(const QVariant &reply)
{
    // A reply that is not a map becomes an empty one and so does not count as a success.
    const QVariantMap json = reply.toMap();
    const QString message = investororder::message(json);
    dismissProgress();
    m_btnOrder->setEnabled(true);
    if (QMXBaseParserJson::boolParser(json, QStringLiteral("success")))
        orderSucceeded(json);
    // The alert gets backAction as its callback whether the order was accepted or refused.
    // orderSucceeded has run by then, so it still finds the stock's entries that backAction
    // removes.
    investororder::showAlert(this, alertTitle(), message, [this] { backAction(); });
}
