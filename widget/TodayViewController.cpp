/*
 * Shows quotes for a code list kept in a settings file and opens the application when a row is
 * tapped. A change of the file leads to getUserFullcodesAndSendHttp, which starts a request when
 * the list, the quote base or the recorded start has changed. The reply passes through
 * replyFinished and createStockDataWithJson into m_stockArray, from which reloadData builds the
 * rows anew. The timer, a show or an activation of the window can repeat the request for the same
 * list. Only the reply held in m_reply counts. Links go through openLink to m_opener, which the
 * constructor points at startApp.
 */
#include "TodayViewController.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QMouseEvent>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPainter>
#include <QProcess>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QTimeZone>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

const QColor kWidgetBackground(38, 38, 40);
const QColor kWidgetSeparator(70, 70, 72);
const QColor kWidgetText(255, 255, 255);
const QColor kWidgetHint(200, 200, 200);

QString cssColor(const QColor &c)
{
    return QStringLiteral("rgb(%1,%2,%3)").arg(c.red()).arg(c.green()).arg(c.blue());
}

QLabel *rowLabel(QWidget *parent, const QString &name, int pixels, const QColor &color, Qt::Alignment align)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    // Stock names come from the server; as plain text, a name with "<" in it is not read as
    // markup.
    label->setTextFormat(Qt::PlainText);
    QFont font = label->font();
    font.setPixelSize(pixels);
    label->setFont(font);
    label->setAlignment(align | Qt::AlignVCenter);
    label->setStyleSheet(QStringLiteral("color:%1;background:transparent;").arg(cssColor(color)));
    // The label lets the mouse through, so a press on the text reaches the WidgetRow under it.
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

// One 35-high row: it reports a tap (press and release inside) and draws its separator.
class WidgetRow : public QWidget {
public:
    WidgetRow(QWidget *parent, std::function<void()> tapped) : QWidget(parent), m_tapped(std::move(tapped))
    {
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void mousePressEvent(QMouseEvent *event) override
    {
        m_pressed = event->button() == Qt::LeftButton;
        event->accept();
    }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        const bool tap = m_pressed && rect().contains(event->position().toPoint());
        m_pressed = false;
        event->accept();
        // The call waits for the event loop because didSelectRow can end in reloadData, which
        // deletes this very row. The timer holds its own copy of the function and has the parent
        // as context, so it does not depend on the row and is dropped if the parent goes first.
        if (tap && m_tapped)
            QTimer::singleShot(0, parentWidget(), m_tapped); // the rows are rebuilt by the tap
    }
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), kWidgetBackground);
        p.fillRect(QRect(10, height() - 1, width() - 10, 1), kWidgetSeparator);
    }

private:
    std::function<void()> m_tapped;
    bool m_pressed = false;
};

} // namespace

QString TodayViewController::defaultSuitePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QStringLiteral("/QMXquillmarsh/group.QMXTodayWidget.ini");
}

QString TodayViewController::defaultAppPath()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/QMXquillmarsh");
}

TodayViewController::TodayViewController(const Options &options, QWidget *parent)
    : QWidget(parent), m_options(options), m_quoteBase(QString::fromLatin1(kDefaultQuoteBase))
{
    setWindowFlags(Qt::Window | Qt::WindowStaysOnTopHint);
    setWindowTitle(QStringLiteral("QMXquillmarsh"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, kWidgetBackground);
    setPalette(pal);
    m_opener = [this](const QString &link) { return startApp(link); };
    // An atomic replace (a new file renamed over the old) drops the file from the watch: the
    // folder's change brings it back.
    connect(&m_watcher, &QFileSystemWatcher::fileChanged, this, &TodayViewController::suiteChanged);
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this, &TodayViewController::suiteChanged);
    // An interval of 0 would fire on each pass of the event loop, so 1 ms is the lowest. The timer
    // is started in showEvent, not here.
    m_refreshTimer.setInterval(std::max(1, m_options.refreshIntervalMs));
    connect(&m_refreshTimer, &QTimer::timeout, this, &TodayViewController::refreshTick);
    // Watching starts before the first read, so a write that falls between the two still raises an
    // event.
    watchSuite();
    reloadData();
    getUserFullcodesAndSendHttp();
}

TodayViewController::~TodayViewController()
{
    // abort() emits finished at once; abortRequest disconnects the reply first, so replyFinished
    // does not run on an object that is being destroyed.
    abortRequest();
}

// ---- fresh prices while the widget is open --------------------------------------------------------

bool TodayViewController::event(QEvent *event)
{
    // Losing the focus only leaves a mark; the next activation turns it into a request.
    if (event->type() == QEvent::WindowDeactivate) {
        m_awaySinceRequest = true;
    } else if (event->type() == QEvent::WindowActivate && m_awaySinceRequest) {
        m_awaySinceRequest = false;
        refreshQuotes();
    }
    return QWidget::event(event);
}

void TodayViewController::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_refreshTimer.start();
    if (m_awaySinceRequest) {
        // Cleared before asking: sendHttpForStockWithFullcodes sets the flag again when the window
        // is visible but not yet active, and clearing it afterwards would lose that.
        m_awaySinceRequest = false;
        refreshQuotes();
    }
}

void TodayViewController::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // Nobody sees the rows: nothing to keep fresh until the widget shows again.
    m_refreshTimer.stop();
    m_awaySinceRequest = true;
}

// Asks again whatever the trading hours, unlike refreshTick, and also while a failure row is
// shown. A request already on its way is left to finish rather than restarted.
void TodayViewController::refreshQuotes()
{
    if (!m_fullcodes || m_fullcodes->isEmpty() || isRequestRunning())
        return;
    // A failure row stays until the reply: the click that raised the widget may be meant for it.
    sendHttpForStockWithFullcodes(*m_fullcodes);
}

void TodayViewController::refreshTick()
{
    // A failure row waits for its tap (or for the widget to be raised); a running request is fresh.
    if (!m_fullcodes || m_fullcodes->isEmpty() || m_isHttpError || isRequestRunning())
        return;
    const QDateTime china = chinaNow();
    bool ask = false;
    // Without a usable flag from the server the clock decides; with one, the server's word goes
    // before the clock.
    if (!m_serverSaysOpen.has_value()) {
        ask = isTradingTime(china);
    } else if (*m_serverSaysOpen) {
        ask = true;
    } else {
        // Closed by the server's word: asked again once a session has begun since that word.
        const QDateTime start = sessionStart(china);
        // A closed reply at 11:45 keeps the ticks quiet over midday, when no session runs. At
        // 13:00 the session start is later than 11:45, so the tick asks; if the reply at 13:01
        // still says closed, the ticks stay quiet for the rest of the afternoon.
        ask = start.isValid() && (!m_lastReplyChina.isValid() || m_lastReplyChina < start);
    }
    if (ask)
        sendHttpForStockWithFullcodes(*m_fullcodes);
}

// Gives the wall clock of UTC+8 with the zone dropped, so 01:30 UTC becomes a plain 09:30.
// sessionStart builds its results in the same plain form, which is what makes the two comparable
// in refreshTick.
QDateTime TodayViewController::chinaNow() const
{
    const QDateTime now = m_options.clock ? m_options.clock() : QDateTime::currentDateTimeUtc();
    const QDateTime china = now.toTimeZone(QTimeZone(8 * 3600));
    return QDateTime(china.date(), china.time());
}

bool TodayViewController::isTradingTime(const QDateTime &chinaTime)
{
    return sessionStart(chinaTime).isValid();
}

// Returns the start of the session that contains the given time, or an invalid value outside both.
// The ends count as inside: 11:30:00 gives 09:30, while 11:30:01 and a Saturday give nothing.
QDateTime TodayViewController::sessionStart(const QDateTime &chinaTime)
{
    const QDate day = chinaTime.date();
    if (!day.isValid() || day.dayOfWeek() > 5)
        return {};
    const QTime t = chinaTime.time();
    if (t >= QTime(9, 30) && t <= QTime(11, 30))
        return QDateTime(day, QTime(9, 30));
    if (t >= QTime(13, 0) && t <= QTime(15, 0))
        return QDateTime(day, QTime(13, 0));
    return {};
}

// Reads the flag as a bool, a number or a text, so true, 1 and " TRUE " all mean open. Anything
// else, such as "yes" or a missing key, is nothing rather than false, and refreshTick then goes by
// the clock.
std::optional<bool> TodayViewController::runFlag(const QJsonValue &value)
{
    if (value.isBool())
        return value.toBool();
    if (value.isDouble())
        return value.toDouble() != 0.0;
    if (value.isString()) {
        const QString text = value.toString().trimmed().toLower();
        if (text == QLatin1String("true") || text == QLatin1String("1"))
            return true;
        if (text == QLatin1String("false") || text == QLatin1String("0"))
            return false;
    }
    return std::nullopt;
}

void TodayViewController::watchSuite()
{
    const QString file = m_options.suitePath;
    const QString dir = QFileInfo(file).absolutePath();
    // The folder has to exist before it can be watched. As long as the file is missing, the
    // folder's watch is what reports its creation.
    QDir().mkpath(dir);
    if (!m_watcher.directories().contains(dir))
        m_watcher.addPath(dir);
    if (QFileInfo::exists(file) && !m_watcher.files().contains(file))
        m_watcher.addPath(file);
}

void TodayViewController::suiteChanged()
{
    // A writer produces several events (lock file, temporary file, rename): read once they settle.
    if (m_checkPending)
        return;
    m_checkPending = true;
    QTimer::singleShot(20, this, [this] {
        // The flag falls before the read, so a write that arrives from here on schedules another
        // check. Events at 0, 5 and 12 ms share one read at about 20 ms, as later events do not
        // restart the timer.
        m_checkPending = false;
        watchSuite();
        getUserFullcodesAndSendHttp();
    });
}

// ---- the code list -----------------------------------------------------------------------------

void TodayViewController::getUserFullcodesAndSendHttp()
{
    QSettings suite(m_options.suitePath, QSettings::IniFormat);
    // sync() takes in what other processes have written to the file.
    suite.sync();
    const QVariant value = suite.value(QLatin1String(kUserFullcodes));
    QString base = suite.value(QLatin1String(kQuoteBaseKey)).toString().trimmed();
    if (base.isEmpty() || !QUrl(base, QUrl::StrictMode).isValid())
        base = QString::fromLatin1(kDefaultQuoteBase);
    // Compared before m_quoteBase is overwritten, as startChanged is before m_appStart; both
    // decide further down whether an unchanged list is asked for again.
    const bool baseChanged = base != m_quoteBase;
    m_quoteBase = base;
    // A new start of the application (its stand-in answering again) is worth a request too.
    AppStart start;
    start.program = suite.value(QLatin1String(kAppProgramKey)).toString();
    start.arguments = suite.value(QLatin1String(kAppArgumentsKey)).toStringList();
    start.environment = suite.value(QLatin1String(kAppEnvironmentKey)).toStringList();
    const QString serves = suite.value(QLatin1String(kQuoteServedByAppKey)).toString().trimmed().toLower();
    start.servesQuotes = serves == QLatin1String("true") || serves == QLatin1String("1");
    start.startedAt = suite.value(QLatin1String(kAppStartedAtKey)).toLongLong();
    const bool startChanged = start.startedAt != m_appStart.startedAt;
    m_appStart = start;

    // A missing key is kept as nullopt and a stored empty list as an empty text. Both show the
    // no-stock row, and both return before a request is made.
    if (!value.isValid()) {
        clearCodes(std::nullopt);
        return;
    }
    // Another writer may have stored a list: it counts as its items joined by ",".
    const QString text = value.typeId() == QMetaType::QStringList || value.typeId() == QMetaType::QVariantList
        ? value.toStringList().join(QLatin1Char(','))
        : value.toString();
    if (text.isEmpty()) {
        // Writes to other keys wake the widget too; a list that was already empty is not cleared
        // and rebuilt again.
        if (m_fullcodes != text)
            clearCodes(text);
        return;
    }
    if (m_fullcodes == text && !baseChanged && !startChanged)
        return; // any write to the suite wakes the widget: only a change costs a request
    // The rows on view and m_stockArray stay those of the old list until the reply, so a tap in
    // between still opens the stock that is shown.
    m_fullcodes = text;
    m_fullcodeArray = text.split(QLatin1Char(','));
    sendHttpForStockWithFullcodes(text);
}

void TodayViewController::clearCodes(const std::optional<QString> &value)
{
    abortRequest(); // a late reply must not bring back rows of a list that is gone
    m_fullcodes = value;
    m_fullcodeArray.clear();
    m_stockArray.clear();
    reloadData();
}

// ---- quotes ------------------------------------------------------------------------------------

QUrl TodayViewController::quoteUrl(const QString &base, const QString &codes)
{
    QUrl url(base);
    // The comma stays as the separator and other reserved characters are encoded, so a code cannot
    // add a parameter: "a&b,c" becomes fullcodes=a%26b,c. setQuery replaces a query that the base
    // may have had.
    url.setQuery(QStringLiteral("fullcodes=") + QString::fromLatin1(QUrl::toPercentEncoding(codes, ",")),
                 QUrl::StrictMode);
    return url;
}

void TodayViewController::sendHttpForStockWithFullcodes(const QString &codes)
{
    // The older request goes first, because both would fill the same m_data.
    abortRequest();
    // The widget shows five stocks: a longer list (no writer of the application makes one) is
    // asked for its first five.
    QStringList pieces;
    for (const QString &code : codes.split(QLatin1Char(','), Qt::SkipEmptyParts))
        pieces << code;
    // Empty pieces do not count towards the limit. With a limit of five, "1,2,3,4,5,6" is asked as
    // "1,2,3,4,5," with a closing comma, while a list within the limit is sent exactly as stored.
    const QString asked = pieces.size() > kMaxStocks ? pieces.mid(0, kMaxStocks).join(QLatin1Char(',')) + QLatin1Char(',')
                                                     : codes;
    QNetworkRequest request(quoteUrl(m_quoteBase, asked));
    request.setTransferTimeout(m_options.timeoutMs);
    m_data.clear();
    m_replyTooLarge = false;
    // Asked while the user looks at another window: raising the widget asks again.
    m_awaySinceRequest = isVisible() && !isActiveWindow();
    QNetworkReply *reply = m_network.get(request);
    m_reply = reply;
    connect(reply, &QNetworkReply::readyRead, this, [this, reply] {
        if (reply != m_reply)
            return;
        // The size is tested before reading, so m_data does not grow past the limit here. m_reply
        // must stay set: abort() leads straight into replyFinished, which ignores a reply that is
        // not the current one.
        if (m_data.size() + reply->bytesAvailable() > kMaxReplyBytes) {
            m_replyTooLarge = true;
            reply->abort(); // finished follows, as a failure
            return;
        }
        m_data += reply->readAll();
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply] { replyFinished(reply); });
}

void TodayViewController::abortRequest()
{
    // m_reply is cleared and the signals are cut before abort(), which emits finished at once;
    // otherwise replyFinished would show a failure row for a request dropped on purpose. With the
    // signals cut, the reply must be released here.
    QNetworkReply *reply = m_reply;
    m_reply = nullptr;
    if (!reply)
        return;
    reply->disconnect(this);
    reply->abort();
    reply->deleteLater();
}

void TodayViewController::replyFinished(QNetworkReply *reply)
{
    reply->deleteLater();
    if (reply != m_reply)
        return; // an older request that was replaced
    m_reply = nullptr;
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // A status of 0 means that the reply carried no HTTP status, and then only the error counts.
    // Otherwise the hundreds decide: 204 / 100 is 2 and passes, 304 / 100 is 3 and fails.
    const bool failed = m_replyTooLarge || reply->error() != QNetworkReply::NoError || (status != 0 && status / 100 != 2);
    if (failed) {
        m_data.clear();
        // m_stockArray is left alone on a failure, because didSelectRow shows those rows again
        // while it retries.
        m_isHttpError = true;
        // Nobody listens where the program's own stand-in was: the program is not running.
        m_appNotRunning = m_appStart.servesQuotes && reply->error() == QNetworkReply::ConnectionRefusedError;
        reloadData();
        return;
    }
    // Bytes that readyRead has not delivered are taken here, so the limit has to be tested once
    // more.
    m_data += reply->readAll();
    if (m_data.size() > kMaxReplyBytes) {
        m_data.clear();
        m_isHttpError = true;
        reloadData();
        return;
    }
    // Emptied before parsing, so an unreadable reply leaves no rows instead of old prices.
    m_stockArray.clear();
    m_isHttpError = false;
    m_appNotRunning = false;
    // Set for successful replies only; refreshTick compares it with the session start.
    m_lastReplyChina = chinaNow();
    createStockDataWithJson(std::exchange(m_data, QByteArray()));
    reloadData();
}

void TodayViewController::createStockDataWithJson(const QByteArray &data)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(data, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject()) {
        // Forgets an earlier open or closed flag, so that the ticks go by the clock again.
        m_serverSaysOpen.reset();
        return; // no rows and no failure row
    }
    const QJsonObject quotes = doc.object();
    m_serverSaysOpen = runFlag(quotes.value(QStringLiteral("isRun")));
    // The stored list gives the order of the rows, not the reply. A code without an object in the
    // reply is skipped, so the list "a,b,c" with no "b" gives two rows, and a row's index need not
    // match its code's index.
    for (const QString &code : std::as_const(m_fullcodeArray)) {
        if (m_stockArray.size() >= kMaxStocks)
            break;
        if (code.isEmpty())
            continue;
        if (const auto stock = StockWidgetEntity::allocAndParser(quotes.value(code)))
            m_stockArray.append(*stock);
    }
}

// ---- rows --------------------------------------------------------------------------------------

int TodayViewController::numberOfRows() const
{
    // The single row is the message row. With codes and no failure the count may be 0, as while
    // the first reply is awaited.
    if (!m_fullcodes || m_fullcodes->isEmpty() || m_isHttpError)
        return 1;
    return int(m_stockArray.size());
}

QWidget *TodayViewController::cellAt(int row) const
{
    return row >= 0 && row < m_cells.size() ? m_cells.at(row) : nullptr;
}

QString TodayViewController::badgeTitle(const StockWidgetEntity &stock)
{
    if (stock.cjsl == 0)
        return QStringLiteral("----");
    // A rate of 1.234 reads "1.23%" and a negative one brings its own sign; a rise gets no plus.
    return QString::asprintf("%.2f%%", double(stock.rate));
}

QColor TodayViewController::badgeColor(const StockWidgetEntity &stock)
{
    // Volume is tested first, as in badgeTitle, so a row with dashes has this colour whatever its
    // rate. After that the unrounded rate decides: 0.004 reads "0.00%" but has the rise colour.
    if (stock.cjsl == 0)
        return kFallColor;
    if (stock.rate > 0)
        return kRiseColor;
    if (stock.rate < 0)
        return kFallColor;
    return kFlatColor;
}

void TodayViewController::reloadData()
{
    // The rows are deleted at once, not later, which is why WidgetRow puts off its tap. Pointers
    // from cellAt do not outlive this call.
    qDeleteAll(m_cells);
    m_cells.clear();
    const int count = numberOfRows();
    // The last separator line is left out of the height; the lower bound turns the -1 of an empty
    // list into 0.
    m_preferredHeight = std::max(0, count * kRowHeight - 1);
    const bool noCodes = !m_fullcodes || m_fullcodes->isEmpty();
    for (int row = 0; row < count; ++row) {
        // The row keeps its index, not its stock, so didSelectRow looks the stock up at the time
        // of the tap.
        auto *cell = new WidgetRow(this, [this, row] { didSelectRow(row); });
        cell->setGeometry(0, row * kRowHeight, kWidth, kRowHeight);
        if (noCodes || m_isHttpError) {
            cell->setObjectName(QStringLiteral("StockWidgetNOStockCell"));
            QLabel *message = rowLabel(cell, QStringLiteral("message"), 14, kWidgetHint, Qt::AlignHCenter);
            message->setText(QString::fromUtf8(noCodes ? kNoStockText
                                                       : m_appNotRunning ? kAppNotRunningText : kFailureText));
            message->setGeometry(10, 0, kWidth - 20, kRowHeight);
        } else {
            // In this branch the count came from m_stockArray.size(), so the index is in range.
            const StockWidgetEntity &stock = m_stockArray.at(row);
            cell->setObjectName(QStringLiteral("StockWidgetCell"));
            QLabel *name = rowLabel(cell, QStringLiteral("stockName"), 15, kWidgetText, Qt::AlignLeft);
            name->setText(stock.stockName);
            name->setGeometry(15, 0, 120, kRowHeight);
            QLabel *price = rowLabel(cell, QStringLiteral("price"), 15, kWidgetText, Qt::AlignRight);
            price->setText(QString::asprintf("%.2f", double(stock.zjcj)));
            price->setGeometry(135, 0, 80, kRowHeight);
            auto *badge = new QPushButton(cell);
            badge->setObjectName(QStringLiteral("rateBadge"));
            // The button serves only as a drawn badge: mouse and focus pass it by, and a click on
            // it counts as a tap on the row.
            badge->setAttribute(Qt::WA_TransparentForMouseEvents);
            badge->setFocusPolicy(Qt::NoFocus);
            badge->setGeometry(230, 6, 78, kRowHeight - 12);
            badge->setText(badgeTitle(stock));
            const QColor fill = badgeColor(stock);
            const QColor text = fill == kFlatColor ? QColor(90, 90, 90) : kWidgetText;
            badge->setStyleSheet(QStringLiteral("QPushButton{background:%1;color:%2;border:1px solid transparent;"
                                                "border-radius:3.5px;font-size:14px;}")
                                     .arg(cssColor(fill), cssColor(text)));
        }
        // Qt does not show children by itself when they are added to a window that is already
        // visible.
        cell->show();
        m_cells.append(cell);
    }
    // The window is at least one row high, also while the first reply is awaited.
    resize(kWidth, std::max(1, count) * kRowHeight);
    // Emitted last, when the cells, the preferred height and the window size agree with each
    // other.
    emit reloaded();
}

void TodayViewController::didSelectRow(int row)
{
    // Cells can be older than the data. If codes arrive while the no-stock row is shown, the count
    // is 0 until the reply, and a tap on that row ends here.
    if (row < 0 || row >= numberOfRows())
        return;
    // The tests follow the order in which reloadData picks its message, so a tap does what the
    // shown row stands for: without codes, an earlier failure does not matter.
    if (!m_fullcodes || m_fullcodes->isEmpty()) {
        openLink(openAppLink());
        return;
    }
    if (m_isHttpError && m_appNotRunning) {
        // The program comes up as it was last started; its new quote base, written into the suite,
        // brings the prices.
        openLink(openAppLink());
        return;
    }
    if (m_isHttpError) {
        // Lowered before reloadData, since numberOfRows would otherwise still answer with the
        // single message row.
        m_isHttpError = false;
        reloadData(); // the rows of an earlier reply show again until the new one
        sendHttpForStockWithFullcodes(*m_fullcodes);
        return;
    }
    if (row < m_stockArray.size())
        openLink(stockLink(m_stockArray.at(row).fdm));
}

QString TodayViewController::stockLink(const QString &fdm)
{
    // Encoding keeps an "&" or "=" inside fdm from being taken for another parameter of the link.
    return QStringLiteral("QMXquillmarsh://WidgetPageToType=1&fdm=") + QString::fromLatin1(QUrl::toPercentEncoding(fdm));
}

QString TodayViewController::openAppLink()
{
    return QStringLiteral("QMXquillmarsh://WidgetPageToType=2");
}

bool TodayViewController::openLink(const QString &link)
{
    // A missing opener counts as a failure, like one that returns false; the user sees nothing,
    // only the log tells.
    const bool opened = m_opener && m_opener(link);
    if (!opened)
        qWarning("QMXquillmarshWidget: could not start %s to open %s", qUtf8Printable(appProgram()),
                 qUtf8Printable(link));
    return opened;
}

QString TodayViewController::appProgram() const
{
    // A path given in the options goes first and is not checked. The recorded program is used only
    // if it is still an executable file, so one that was moved or removed gives way to the program
    // next to the widget.
    if (!m_options.appPath.isEmpty())
        return m_options.appPath;
    const QFileInfo recorded(m_appStart.program);
    if (!m_appStart.program.isEmpty() && recorded.isFile() && recorded.isExecutable())
        return m_appStart.program;
    return defaultAppPath();
}

// The link comes last, after the recorded options: "--a", "b" and "--c" give "--a", "--c" and the
// link.
QStringList TodayViewController::appArguments(const QString &link) const
{
    // Only options: a link or anything else a writer left there is not passed on.
    QStringList arguments;
    for (const QString &argument : m_appStart.arguments)
        if (argument.startsWith(QLatin1String("--")))
            arguments << argument;
    return arguments << link;
}

bool TodayViewController::startApp(const QString &link)
{
    // The application inherits the widget's environment, and recorded pairs are laid over it. Only
    // names starting with QMX_ are taken, so a recorded PATH changes nothing. The split is at the
    // first "=": "QMX_A=b=c" sets QMX_A to "b=c".
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const QString &pair : m_appStart.environment) {
        const qsizetype eq = pair.indexOf(QLatin1Char('='));
        if (eq > 0 && pair.startsWith(QLatin1String("QMX_")))
            environment.insert(pair.left(eq), pair.mid(eq + 1));
    }
    QProcess process;
    process.setProgram(appProgram());
    process.setArguments(appArguments(link));
    process.setProcessEnvironment(environment);
    qint64 pid = 0;
    // Detached, the application keeps running after the widget closes. The result only tells
    // whether it was started, not whether it handled the link, and a failed start leaves the last
    // pid as it was.
    if (!process.startDetached(&pid))
        return false;
    m_lastStartedPid = pid;
    return true;
}
