/*
 * Sends a new post and merges the posts that come back into a list shared with the discussion
 * board. viewDidLoad() takes that list from the game's parameters, sendAction() checks the text
 * and uses the first entry as the mark for what is already known, and addDiscussFinish() puts the
 * reply's posts in front. The list is reached through a shared pointer, so the board sees the
 * additions without a copy. The send button stays disabled while a request is under way.
 */
#include "investor/CreateDiscussViewController.h"

#include "investor/InvestorGameParams.h"
#include "investor/InvestorPalette.h"
#include "investor/InvestorTitleBar.h"

#include "core/QMXBaseParserJson.h"
#include "core/QMXUser.h"
#include "core/Session.h"
#include "net/ComponentsNetWorkManage.h"
#include "net/QMXHttpError.h"
#include "platform/Fonts.h"
#include "text/HPGrowingTextView.h"

#include <QLabel>
#include <QPushButton>

CreateDiscussViewController::CreateDiscussViewController(QWidget *parent) : QMXBaseViewController(parent) {}

CreateDiscussViewController::~CreateDiscussViewController() = default;

void CreateDiscussViewController::viewDidLoad()
{
    QPalette pal = palette();
    pal.setColor(QPalette::Window, investor::colors::page);
    setPalette(pal);
    setAutoFillBackground(true);
    const InvestorTitleBar titleBar = InvestorTitleBar::create(this, QStringLiteral("发表讨论"));
    connect(titleBar.back, &QPushButton::clicked, this, [this] { goBack(); });
    m_btnSend = new QPushButton(QStringLiteral("发送"), titleBar.bar);
    m_btnSend->setObjectName(QStringLiteral("btnSend"));
    m_btnSend->setGeometry(InvestorTitleBar::rightKeyFrame());
    m_btnSend->setFont(ui::systemFont(14));
    m_btnSend->setStyleSheet(QStringLiteral("QPushButton{background:transparent;border:none;color:white;}"
                                            "QPushButton:disabled{color:#888888;}"));
    connect(m_btnSend, &QPushButton::clicked, this, [this] { sendAction(); });
    QMXBaseViewController::viewDidLoad();

    m_discussArray = investorgame::discussList();
    // With no list handed over, an empty one of its own stands in, so the code below can use the
    // pointer without a null check.
    if (!m_discussArray)
        m_discussArray = std::make_shared<QList<std::shared_ptr<Comment>>>();

    m_msgView = new HPGrowingTextView(QRect(10, ui::metrics::titleBarHeight + 12, ui::metrics::screenWidth - 20, 40), this);
    m_msgView->setObjectName(QStringLiteral("msgView"));
    m_msgView->setFont(ui::systemFont(15));
    // Its own white and edge: a style sheet would give every part inside it (the text, the count) a
    // frame of its own.
    m_msgView->setBackgroundColor(Qt::white);
    m_msgView->setBorderColor(QColor(200, 200, 200), 1);
    m_msgView->setMinNumberOfLines(6);
    m_msgView->setMaxNumberOfLines(6);
    auto *hint = new QLabel(QStringLiteral("最多140个中文字"), this);
    hint->setFont(ui::systemFont(12));
    ui::setTextColor(hint, investor::colors::rowCaption);
    // Placed from the text view's bottom edge, hence after its font and line counts have been set.
    hint->setGeometry(12, m_msgView->geometry().bottom() + 6, 200, 18);
    m_isShow = true;
}

void CreateDiscussViewController::viewDidAppear(bool animated)
{
    QMXBaseViewController::viewDidAppear(animated);
    m_msgView->becomeFirstResponder();
}

void CreateDiscussViewController::sendAction()
{
    const QString text = m_msgView->text();
    // Trimming serves this test alone; the text goes out with its outer spaces as typed.
    if (text.trimmed().isEmpty()) {
        showToastCenter(EmptyToast);
        return;
    }
    if (HPGrowingTextView::getTextLenthByString(text) > kMaxLength) {
        showToastCenter(TooLongToast);
        return;
    }
    m_btnSend->setEnabled(false);
    showProgressDefaultText();
    // The first entry is the newest, and its id and time tell the server which posts are already
    // here; an empty list sends "0" for both.
    const bool empty = m_discussArray->isEmpty();
    const std::shared_ptr<QMXUser> me = Session::current().user();
    ComponentsNetWorkManage::shareSingleNetWork()->addDiscuss(
        this, empty ? QStringLiteral("0") : m_discussArray->first()->discussId, Session::current().userId(),
        empty ? QStringLiteral("0") : m_discussArray->first()->createTime, me ? me->name : QString(),
        me ? me->headurl : QString(), text, [this](const QVariant &reply) { addDiscussFinish(reply); },
        [this](const QMXHttpError &) { addDiscussFalid(); });
}

void CreateDiscussViewController::addDiscussFinish(const QVariant &reply)
{
    dismissProgress();
    const QVariant posts = reply.toMap().value(QStringLiteral("dList"));
    if (posts.typeId() == QMetaType::QVariantList) {
        // Inserting at 0 one by one reverses the reply: posts A, B before an old C give B, A, C.
        for (const QVariant &element : posts.toList())
            m_discussArray->insert(0, m_commentParser.parser(element.toMap()));
    }
    // The posts were merged before this test, so a refused reply that carries some still adds
    // them.
    if (QMXBaseParserJson::parseBaseIsOk(reply)) {
        // Set before going back, because the list screen reads the flag when it appears again.
        investorgame::putFlag(investorgame::SendFinish, true);
        goBack();
        return;
    }
    showToastCenter(RefusedToast);
    m_btnSend->setEnabled(true);
}

void CreateDiscussViewController::addDiscussFalid()
{
    httpBaseFalid();
    m_btnSend->setEnabled(true);
}
