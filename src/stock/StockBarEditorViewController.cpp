/*
 * Lets the user write a stock's theme or a comment and posts it. The constructor builds the
 * widgets, and viewDidLoad then takes the parameters from the cache and decides between the two
 * modes through m_isComment. Each edit passes through textViewDidChange, which either records the
 * text in m_accepted or puts the last recorded text back. A send runs from updateAction to
 * sendFinish or sendFailed, with m_isSend blocking a second one in between.
 */
#include "stock/StockBarEditorViewController.h"

#include "core/QMXBaseParserJson.h"
#include "core/QMXCache.h"
#include "core/Session.h"
#include "net/NetWorkManage.h"
#include "platform/Fonts.h"
#include "platform/Palette.h"
#include "platform/Window.h"
#include "stock/StockArticleTitleBar.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTextBoundaryFinder>
#include <QTimer>

namespace {
const QString kStockBarEditorModel = QStringLiteral("QuotationStockBarEditor");
} // namespace

StockBarEditorViewController::StockBarEditorViewController(QWidget *parent) : QMXBaseViewController(parent)
{
    resize(ui::metrics::screenWidth, ui::Window::mainScreenBounds().height());
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, ui::colors::f10Background);
    setPalette(pal);
    // The struct is a temporary bundle of pointers; the widgets themselves belong to this screen.
    const StockArticleTitleBar bar = StockArticleTitleBar::create(this);
    m_lbTitle = bar.caption;
    m_lbTitle->setText(QStringLiteral("个股题材"));
    connect(bar.back, &QPushButton::clicked, this, [this] { backAction(); });
    m_btnSend = bar.addRightButton(QStringLiteral("发布"));
    m_btnSend->setObjectName(QStringLiteral("sendButton"));
    connect(m_btnSend, &QPushButton::clicked, this, [this] { updateAction(); });

    const int top = ui::metrics::titleBarHeight + 10;
    m_tvContent = new QPlainTextEdit(this);
    m_tvContent->setObjectName(QStringLiteral("tvContent"));
    m_tvContent->setFont(ui::systemFont(16));
    m_tvContent->setGeometry(10, top, 300, 220);
    m_tvContent->setStyleSheet(QStringLiteral("QPlainTextEdit{background:%1;color:%2;border:none;border-radius:4px;}")
                                   .arg(ui::colors::css(ui::colors::white), ui::colors::css(ui::colors::black)));
    m_lbInputNumber = new QLabel(this);
    m_lbInputNumber->setObjectName(QStringLiteral("lbInputNumber"));
    m_lbInputNumber->setFont(ui::systemFont(13));
    m_lbInputNumber->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    ui::setTextColor(m_lbInputNumber, ui::colors::f10Caption);
    m_lbInputNumber->setGeometry(10, top + 226, 300, 20);
    showCount(0);
    // Connected after the counter label exists, since the slot writes to it. Text set by code
    // passes through the same slot unless signals are blocked.
    connect(m_tvContent, &QPlainTextEdit::textChanged, this, [this] { textViewDidChange(); });
}

StockBarEditorViewController::~StockBarEditorViewController() = default;

void StockBarEditorViewController::viewDidLoad()
{
    QMXBaseViewController::viewDidLoad();
    // The parameters are removed on the first run, so a second pass would overwrite the user's
    // text with an empty start.
    if (m_isShow)
        return;
    m_isShow = true;
    // Opened by name with the screen's own parameters, they stand for the theme page's.
    const QString own = QString::fromLatin1(metaObject()->className());
    // Parameters stored under the class name are moved to the editor's model, but give way when
    // that model already has content. The code below then reads from one place.
    if (const QVariantMap ownParams = getModelDictionary(own).toMap(); !ownParams.isEmpty()) {
        removeModelDictionaryFromParamDictionary(own);
        if (getModelDictionary(kStockBarEditorModel).toMap().isEmpty())
            putValueToParamDictionaryModel(kStockBarEditorModel, ownParams);
    }
    const QVariant content = getValueFromModelDictionary(kStockBarEditorModel, QStringLiteral("content"));
    m_fullcode = getValueFromModelDictionary(kStockBarEditorModel, QStringLiteral("fullcode")).toString();
    const QString created = getValueFromModelDictionary(kStockBarEditorModel, QStringLiteral("isCreated")).toString();
    // "1" and "true" in any letter case mean a comment; a missing key gives an empty string and so
    // a theme.
    m_isComment = created == QLatin1String("1") || created.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
    // A missing or non-numeric value becomes 0, as toLongLong returns 0 on failure.
    m_rUserId = getValueFromModelDictionary(kStockBarEditorModel, QStringLiteral("rUserId")).toString().trimmed().toLongLong();
    // Removed once read, so that the next opening does not start from these values.
    removeModelDictionaryFromParamDictionary(kStockBarEditorModel);
    // A value that is not a string starts the editor empty. In the loop below each pass drops one
    // UTF-16 unit and counts again: 141 Chinese characters count 282, and one pass brings them to
    // 280. A character of several units keeps its weight until its last unit is gone, so it is not
    // left half cut.
    QString start = content.metaType().id() == QMetaType::QString ? content.toString() : QString();
    // A start text above the limit is cut at the last character that fits.
    while (calculateChineseNumber(start) > kMaxCount)
        start.chop(1);
    // This fires textChanged, so the slot runs once here with the start text, which already fits
    // the limit.
    m_tvContent->setPlainText(start);
    m_accepted = start;
    showCount(calculateChineseNumber(start));
    if (m_isComment)
        m_lbTitle->setText(QStringLiteral("评论个股题材"));
    m_tvContent->moveCursor(QTextCursor::End);
    m_tvContent->setFocus();
}

// Walks the text by grapheme cluster and weighs each cluster by its first code unit. "ab股" gives 1
// + 1 + 2 = 4; an emoji made of a surrogate pair gives 2, and "e" followed by a combining accent
// gives 1.
int StockBarEditorViewController::calculateChineseNumber(const QString &text)
{
    if (text.isEmpty())
        return 0;
    int count = 0;
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
    qsizetype start = 0;
    // toNextBoundary returns -1 once the end has been passed, which ends the loop.
    while (graphemes.toNextBoundary() != -1) {
        const qsizetype end = graphemes.position();
        // An empty step is skipped so that no cluster is counted twice.
        if (end <= start)
            continue;
        count += text.at(start).unicode() < 0x80 ? 1 : 2;
        start = end;
    }
    return count;
}

// Integer division rounds down: a count of 3 shows 1, and 280 shows 140.
void StockBarEditorViewController::showCount(int count)
{
    m_lbInputNumber->setText(QStringLiteral("输入字数%1/140").arg(count / 2));
}

void StockBarEditorViewController::textViewDidChange()
{
    const QString text = m_tvContent->toPlainText();
    const int count = calculateChineseNumber(text);
    if (count > kMaxCount) {
        // Refused: the text as it was, the cursor where the change began.
        const int position = std::min<int>(m_tvContent->textCursor().position(), int(m_accepted.size()));
        // Without the blocker, setPlainText would emit textChanged and enter this slot again. The
        // cursor position was read before the text is replaced, because replacing resets it, and
        // is clamped because the refused text can be longer: with 140 Chinese characters accepted
        // and one more typed at the end, 141 becomes 140.
        const QSignalBlocker blocker(m_tvContent);
        m_tvContent->setPlainText(m_accepted);
        QTextCursor cursor = m_tvContent->textCursor();
        cursor.setPosition(std::max(0, position));
        m_tvContent->setTextCursor(cursor);
        showToastOnTop(QStringLiteral("您输入的字符超过140个中文(280个英文)的限制,请重新输入!"));
        showCount(calculateChineseNumber(m_accepted));
        return;
    }
    // This becomes the text that the next refused edit falls back to.
    m_accepted = text;
    showCount(count);
}

QString StockBarEditorViewController::kindWord() const
{
    return m_isComment ? QStringLiteral("个股题材评论") : QStringLiteral("个股题材");
}

// Checks for a running send, then for blank text, then for length, and starts the request when all
// three pass. The reply arrives in sendFinish or sendFailed.
void StockBarEditorViewController::updateAction()
{
    if (m_isSend)
        return;
    const QString text = m_tvContent->toPlainText();
    // Trimming serves this test alone; the text is sent with its spaces and line breaks.
    if (text.trimmed().isEmpty()) {
        showToastOnTop(m_isComment ? QStringLiteral("请输入个股题材评论内容...") : QStringLiteral("请输入个股题材内容..."));
        return;
    }
    if (calculateChineseNumber(text) > kMaxCount) {
        showToastOnTop(QStringLiteral("您输入的字符超过140个中文(280个英文)的限制,请重新输入!"));
        return;
    }
    showProgressDefaultText();
    // Set before the request is made, so that a callback running inside the call would not have
    // its reset overwritten.
    m_isSend = true;
    NetWorkManage *net = NetWorkManage::shareSingleNetWork();
    const QString userId = Session::current().userId();
    const QPointer<QMXHttpRequest> sent =
        m_isComment ? net->addCommentWithUserId(this, userId, m_fullcode, int(m_rUserId), text,
                                                &StockBarEditorViewController::sendFinish,
                                                &StockBarEditorViewController::sendFailed)
                    : net->addOrUpdateStockBarWithUserId(this, userId, m_fullcode, text,
                                                         &StockBarEditorViewController::sendFinish,
                                                         &StockBarEditorViewController::sendFailed);
    // No request object means that nothing was started. The empty reply takes the failure branch,
    // which closes the progress display and allows another try.
    if (!sent)
        sendFinish(QVariant());
}

void StockBarEditorViewController::sendFinish(const QVariant &reply)
{
    dismissProgress();
    m_isSend = false;
    if (QMXBaseParserJson::parseBaseIsOk(reply)) {
        showToastOnTop(QStringLiteral("发表%1成功").arg(kindWord()));
        putValueToParamDictionary(QuotationStock, QStringLiteral("1"), QStringLiteral("quotationStockBarIsRefresh"));
        QPointer<StockBarEditorViewController> self(this);
        // With this as the context object, Qt drops the timer call if the screen is destroyed
        // during the delay.
        QTimer::singleShot(kBackDelayMs, this, [self] {
            if (self)
                self->goBack();
        });
        return;
    }
    // The text stays in the editor, so the user can send it again.
    showToastOnTop(QStringLiteral("发表%1失败.请重试...").arg(kindWord()));
}

void StockBarEditorViewController::sendFailed(const QMXHttpError &)
{
    httpBaseFalid();
    // Without this reset updateAction would ignore each later press.
    m_isSend = false;
}

void StockBarEditorViewController::backAction() { goBack(); }
