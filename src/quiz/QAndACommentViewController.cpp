/*
 * Connects a comment list with a comment editor and sends what the editor hands back. viewDidLoad
 * takes the game id, wires the list's callbacks and loads the first page. The list holds the id of
 * the user being answered, so it has to be set before a text is sent. Success reloads the list,
 * while failure returns the text to the editor.
 */
#include "quiz/QAndACommentViewController.h"

#include "quiz/QuizChrome.h"
#include "quiz/RuzevodovirDict.h"

#include "core/QMXBaseParserJson.h"
#include "core/Session.h"
#include "net/ComponentsNetWorkManage.h"
#include "platform/Palette.h"
#include "platform/Window.h"

#include <QPointer>
#include <QPushButton>

QAndACommentViewController::QAndACommentViewController(QWidget *parent) : QMXBaseViewController(parent)
{
    const StockArticleTitleBar bar = quizchrome::setUp(this, Title);
    connect(bar.back, &QPushButton::clicked, this, [this] { gobackPressed(); });
    m_writeBtn = bar.addRightButton(WriteTitle);
    m_writeBtn->setObjectName(QStringLiteral("writeBtn"));
    connect(m_writeBtn, &QPushButton::clicked, this, [this] { viewCommentPressed(); });
    const int top = ui::metrics::titleBarHeight;
    m_qaTableView = new QAndACommentTableView(
        QRect(0, top, ui::metrics::screenWidth, ui::Window::mainScreenBounds().height() - top), this);
}

QAndACommentViewController::~QAndACommentViewController()
{
    // The editor may be a child of this view while it shows: it goes before the children do.
    m_commentEditController.reset();
}

void QAndACommentViewController::viewDidLoad()
{
    QMXBaseViewController::viewDidLoad();
    const QVariant game = ruzevodovir::value(ruzevodovir::GameIdKey);
    if (game.isValid()) {
        // A number is held as a double and written out as an integer, so 1000000.0 becomes
        // "1000000"; a plain toString() could give an exponent.
        m_gameId = game.typeId() == QMetaType::Double ? QString::number(qint64(game.toDouble())) : game.toString().trimmed();
        ruzevodovir::remove(ruzevodovir::GameIdKey);
        // The callbacks hold a guarded pointer, so a call that arrives after this screen is
        // destroyed does nothing.
        QPointer<QAndACommentViewController> self(this);
        m_qaTableView->setQaDelegate({
            [self] { if (self) self->showProgressDefaultTextSetProgressRange(1); },
            [self] { if (self) self->dismissProgress(); },
            [self](const QString &text) { if (self) self->showToastCenter(text); },
            [self] { if (self) self->showLastRecordTextToast(); },
            [self](const QString &name) { if (self) self->showCommentEditView(name); },
        });
        // The callbacks and the id come before requestData: sendPage reads the id, and a message
        // without a callback is dropped.
        m_qaTableView->setGameId(m_gameId);
        m_qaTableView->requestData();
    }
    createCommentView();
}

void QAndACommentViewController::createCommentView()
{
    // Called at load and again at each opening; an editor that exists is kept, together with its
    // unsent text.
    if (m_commentEditController)
        return;
    m_commentEditController = std::make_unique<QAndAEditCommentViewController>();
    QPointer<QAndACommentViewController> self(this);
    m_commentEditController->setQaecDelegate({[self](const QString &text) {
        if (self)
            self->QAEditComment(text);
    }});
    m_commentEditController->loadViewIfNeeded();
}

void QAndACommentViewController::viewCommentPressed()
{
    // Clears the addressee an earlier reply left behind; otherwise a plain comment would go to
    // that user.
    m_qaTableView->setCuserId(QStringLiteral("0"));
    showCommentEditView(QString());
}

void QAndACommentViewController::showCommentEditView(const QString &name)
{
    createCommentView();
    m_commentEditController->setPreText(name);
    m_commentEditController->presentWithSuperView(this);
}

void QAndACommentViewController::QAEditComment(const QString &text)
{
    // Each send has its own number. If send 1 is answered while m_sending is already 2, the 2
    // stays and isSending() remains true. The text is captured by value, so a failure can give it
    // back.
    const quint64 serial = ++m_sendSerial;
    m_sending = serial;
    QPointer<QAndACommentViewController> self(this);
    const QPointer<QMXHttpRequest> sent = ComponentsNetWorkManage::shareSingleNetWork()->ruzevodovirAddComment(
        this, Session::current().userId(), m_gameId, text, m_qaTableView->cuserId(),
        [this, serial, text](const QVariant &reply) {
            if (m_sending == serial)
                m_sending = 0;
            addCommentFinished(text, reply);
        },
        [this, serial, text](const QMXHttpError &) {
            if (m_sending == serial)
                m_sending = 0;
            addCommentFailed(text);
        });
    if (!sent) {
        m_sending = 0;
        addCommentFailed(text);
    }
}

void QAndACommentViewController::addCommentFinished(const QString &text, const QVariant &reply)
{
    if (QMXBaseParserJson::boolValue(reply.toMap().value(QStringLiteral("success")))) {
        m_qaTableView->requestData();
        return;
    }
    // Refused: the words stay for another try.
    if (m_commentEditController)
        m_commentEditController->keepUnsentText(text);
}

// sendBtnPressed has already emptied the stored text and begun closing the editor, so the text is
// handed back here for the next opening.
void QAndACommentViewController::addCommentFailed(const QString &text)
{
    httpBaseFalid();
    if (m_commentEditController)
        m_commentEditController->keepUnsentText(text);
}
