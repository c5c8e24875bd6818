/*
 * Builds the comment composer and carries one post from the text field to the server.
 * rightButtonClicked checks the text and hands it to requestData, which lets one request run at a
 * time, guarded by m_bReqFinished. The answer ends in reqDataFinished or reqDataFailed, and both
 * reopen that guard. A success leaves the AddDiscuss value in the shared parameter dictionary,
 * where the discussion board looks for it when it appears again.
 */
#include "arena/KLinearenaPublicAddChatVC.h"

#include "arena/ArenaPalette.h"
#include "arena/ArenaViews.h"
#include "arena/KLinearenaPublicMainVC.h"
#include "arena/PublicHomePalette.h"
#include "core/QMXBaseParserJson.h"
#include "core/Session.h"
#include "net/ComponentsNetWorkManage.h"
#include "net/QMXHttpError.h"
#include "platform/Fonts.h"
#include "text/HPGrowingTextView.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

KLinearenaPublicAddChatVC::KLinearenaPublicAddChatVC(QWidget *parent) : ArenaLandscapeScreen(parent)
{
    const arenaviews::TopBar bar = arenaviews::topBar(this, landscapeWidth(), TopBarHeight, QStringLiteral("发表评论"));
    connect(bar.back, &QPushButton::clicked, this, [this] { leftButtonClicked(); });
    m_rightBtn = arenaviews::button(bar.bar, QRect(landscapeWidth() - 76, 5, 66, 30), QStringLiteral("kline_buy_btn_bg"), QStringLiteral("发送"));
    m_rightBtn->setObjectName(QStringLiteral("rightBtn"));
    connect(m_rightBtn, &QPushButton::clicked, this, [this] { rightButtonClicked(); });

    m_growingTextView = new HPGrowingTextView(QRect(20, TopBarHeight + 20, landscapeWidth() - 40, 40), this);
    m_growingTextView->setObjectName(QStringLiteral("growingTextView"));
    m_growingTextView->setFont(ui::systemFont(15));
    m_growingTextView->setBackgroundColor(arena::colors::panel);
    m_growingTextView->setCornerRadius(5);
    m_countLabel = arenaviews::label(this, QRect(landscapeWidth() - 200, TopBarHeight + 2, 180, 18), 12, arena::publiccolors::dimText,
                                     Qt::AlignRight | Qt::AlignVCenter);
    m_countLabel->setObjectName(QStringLiteral("countLabel"));
}

void KLinearenaPublicAddChatVC::viewDidLoad()
{
    ArenaLandscapeScreen::viewDidLoad();
    m_growingTextView->setMaxTextLimitCount(MaxCount);
    m_growingTextView->setTextCountLabel(m_countLabel);
    m_growingTextView->setMaxNumberOfLines(5);
    m_growingTextView->setPlaceHolder(PlaceHolder);
    m_growingTextView->becomeFirstResponder();
    m_bReqFinished = true;
}

void KLinearenaPublicAddChatVC::rightButtonClicked()
{
    const QString text = m_growingTextView->text();
    // The placeholder is compared as well, so a comment that is exactly the placeholder's words is
    // refused like an empty one.
    if (text.isEmpty() || text == PlaceHolder) {
        showToastWithGravity(QStringLiteral("请输入评论内容"), QMXToastGravityCenter, 1500);
        return;
    }
    // The limit is measured with the text view's own counting, not QString::size(), so a text of
    // exactly 140 counted characters still passes.
    if (HPGrowingTextView::getTextLenthByString(text) > MaxCount) {
        showToastWithGravity(QStringLiteral("请输入不多于140字符"), QMXToastGravityCenter, 1500);
        return;
    }
    requestData(text);
    m_growingTextView->resignFirstResponder();
}

void KLinearenaPublicAddChatVC::requestData(const QString &text)
{
    if (!m_bReqFinished)
        return;
    // Closed before the call goes out; both answer handlers open it again, and a path that skipped
    // them would block later posts.
    m_bReqFinished = false;
    m_rightBtn->setEnabled(false);
    showProgressDefaultText();
    ++m_sends;
    // The answer may come after the screen is gone; the guarded pointer turns null then and the
    // callbacks do nothing.
    QPointer<KLinearenaPublicAddChatVC> self(this);
    const QPointer<QMXHttpRequest> sent = ComponentsNetWorkManage::shareSingleNetWork()->reqKlinePublicGameDiscussSend(
        this, Session::current().userId(), text,
        [self](const QVariant &reply) {
            if (self)
                self->reqDataFinished(reply);
        },
        [self](const QMXHttpError &) {
            if (self)
                self->reqDataFailed();
        });
    // With no request object there is no answer to wait for, so the failure path runs here to
    // remove the progress display and enable the key again.
    if (!sent)
        reqDataFailed();
}

void KLinearenaPublicAddChatVC::reqDataFinished(const QVariant &reply)
{
    ++m_answers;
    dismissProgress();
    m_bReqFinished = true;
    m_rightBtn->setEnabled(true);
    if (!QMXBaseParserJson::boolParser(reply, QStringLiteral("success"))) {
        showToastWithGravity(QStringLiteral("评论失败"), QMXToastGravityCenter, 1500);
        return;
    }
    showToastWithGravity(QStringLiteral("评论成功"), QMXToastGravityCenter, 1000);
    putValueToParamDictionary(publichomekeys::Model, true, publichomekeys::AddDiscuss);
    // Disabled again after the general re-enabling above, so that the key cannot send during the
    // second before the screen closes.
    m_rightBtn->setEnabled(false);
    m_growingTextView->setText(QString());
    QPointer<KLinearenaPublicAddChatVC> self(this);
    // The delay equals the toast's 1000 ms, so the message can be read before the screen goes.
    QTimer::singleShot(1000, this, [self] {
        if (self)
            self->dismissModalLandscapeViewController();
    });
}

void KLinearenaPublicAddChatVC::reqDataFailed()
{
    ++m_answers;
    dismissProgress();
    m_bReqFinished = true;
    m_rightBtn->setEnabled(true);
    showToastWithGravity(QStringLiteral("请求数据失败"), QMXToastGravityCenter, 1500);
}

void KLinearenaPublicAddChatVC::leftButtonClicked() { dismissModalLandscapeViewController(); }
