/*
 * Answers requests locally by showing a sheet and building a reply URL from the choice. send()
 * sorts the requests: a WeChat web page goes to showWebPage(), an authorisation to an action
 * sheet. Its return value tells only whether the request was taken; the answer reaches m_handler
 * later, from a zero-delay timer. The pointers m_sheet and m_shareSheet clear themselves when
 * their sheet is deleted and double as busy flags, one for each kind of sheet.
 */
#include "platform/StandinSocialApp.h"

#include "platform/ActionSheet.h"
#include "platform/StandinShareSheet.h"

#include <QTimer>
#include <QUrl>
#include <QUrlQuery>

namespace platform {

namespace {

// Encodes the separators too, so a value such as "a&b" becomes "a%26b" and cannot split the query.
// The result is pure ASCII, so the Latin-1 conversion loses nothing.
QString encoded(const QString &value)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

// Keeps the order of the items and encodes the values only; keys must already be fit for a URL.
// The pairs state "a b" and errCode "0" give "state=a%20b&errCode=0".
QString query(const QList<QPair<QString, QString>> &items)
{
    QStringList pieces;
    for (const auto &item : items)
        pieces << item.first + QLatin1Char('=') + encoded(item.second);
    return pieces.join(QLatin1Char('&'));
}

} // namespace

StandinSocialApp::StandinSocialApp(SocialAppKind kind, const QList<Identity> &identities, ReplyHandler handler,
                                   QObject *parent)
    : SocialApp(kind, parent), m_identities(identities), m_handler(std::move(handler))
{
}

StandinSocialApp::~StandinSocialApp()
{
    // The sheet lives on until the event loop deletes it, so its callbacks may still run after
    // this object; that is why they test self.
    if (m_sheet)
        m_sheet->deleteLater();
}

ui::ActionSheet *StandinSocialApp::sheet() const
{
    return m_sheet.data();
}

QString StandinSocialApp::replyUrl(const SocialRequest &request, int choice) const
{
    // Refused and Cancelled are negative and so never count as an index. An index past the end is
    // answered like a cancellation.
    const bool chosen = choice >= 0 && choice < m_identities.size();
    const QVariantMap fields = chosen ? m_identities.at(choice).fields : QVariantMap();
    // A field the identity lacks reads as an empty string, and its key still appears in the reply.
    const auto field = [&fields](const char *name) { return fields.value(QLatin1String(name)).toString(); };
    switch (kind()) {
    case SocialAppKind::WeChat: {
        const QString scheme = appId();
        if (chosen)
            return scheme + QStringLiteral("://oauth?")
                   + query({{QStringLiteral("code"), field("code")}, {QStringLiteral("state"), request.state},
                            {QStringLiteral("errCode"), QStringLiteral("0")}});
        return scheme + QStringLiteral("://oauth?")
               + query({{QStringLiteral("state"), request.state},
                        {QStringLiteral("errCode"), choice == Refused ? QStringLiteral("-4") : QStringLiteral("-2")}});
    }
    case SocialAppKind::Weibo: {
        const QString scheme = QStringLiteral("wb") + appId();
        if (chosen)
            return scheme + QStringLiteral("://response?")
                   + query({{QStringLiteral("statusCode"), QStringLiteral("0")}, {QStringLiteral("uid"), field("uid")},
                            {QStringLiteral("access_token"), field("access_token")}});
        return scheme + QStringLiteral("://response?")
               + query({{QStringLiteral("statusCode"), choice == Refused ? QStringLiteral("-4") : QStringLiteral("-1")}});
    }
    case SocialAppKind::QQ: {
        const QString scheme = QStringLiteral("tencent") + appId();
        if (chosen)
            return scheme + QStringLiteral("://qzapp?")
                   + query({{QStringLiteral("openid"), field("openid")},
                            {QStringLiteral("access_token"), field("access_token")}});
        // Refusal and cancellation share this one reply.
        return scheme + QStringLiteral("://qzapp?error=cancel");
    }
    }
    return {};
}

SocialSendResult StandinSocialApp::send(const SocialRequest &request)
{
    if (!isRegistered())
        return SocialSendResult::NotRegistered;
    // Must precede the test for Auth, which would accept the page without showing a card.
    if (request.type == SocialRequest::Type::WebPage && kind() == SocialAppKind::WeChat)
        return showWebPage(request);
    if (request.type != SocialRequest::Type::Auth)
        return SocialSendResult::Sent;
    if (m_sheet)
        return SocialSendResult::InvalidRequest; // one authorisation at a time
    QStringList titles;
    for (const Identity &identity : m_identities)
        titles << identity.title;
    auto *sheet = new ui::ActionSheet(SheetTitle, CancelTitle, RefuseTitle, titles);
    sheet->setObjectName(QStringLiteral("standinAppSheet"));
    m_sheet = sheet;
    // The sheet can outlive this object, so its callbacks hold a weak pointer instead of this.
    QPointer<StandinSocialApp> self(this);
    const auto answer = [self, request](int choice) {
        if (!self)
            return;
        const QString url = self->replyUrl(request, choice);
        // The app answers after the switch back, not inside the tap.
        QTimer::singleShot(0, self, [self, url] {
            // An empty handler simply drops the answer.
            if (self && self->m_handler)
                self->m_handler(url);
        });
    };
    // The identity chosen is the one whose title the key shows.
    sheet->setChosenCallback([answer, titles](ui::ActionSheet &, const QString &key) {
        // indexOf() gives -1 for an unknown key, the same number as Refused, so that result is
        // turned into Cancelled explicitly. Titles should be distinct, since the first match wins,
        // and a title equal to RefuseTitle counts as a refusal.
        const int identity = int(titles.indexOf(key));
        answer(key == RefuseTitle ? Refused : identity >= 0 ? identity : Cancelled);
    });
    sheet->setCancelledCallback([answer](ui::ActionSheet &) { answer(Cancelled); });
    sheet->show();
    return SocialSendResult::Sent;
}

StandinShareSheet *StandinSocialApp::shareSheet() const
{
    return m_shareSheet.data();
}

QString StandinSocialApp::shareReplyUrl(bool sent) const
{
    return appId() + QStringLiteral("://platformId=wechat?errCode=") + (sent ? QStringLiteral("0") : QStringLiteral("-2"));
}

// Checks only its own sheet, so an open authorisation does not block a shared message.
SocialSendResult StandinSocialApp::showWebPage(const SocialRequest &request)
{
    if (m_shareSheet)
        return SocialSendResult::InvalidRequest; // one message at a time
    QPointer<StandinSocialApp> self(this);
    auto *sheet = new StandinShareSheet(request.title, request.description, request.image, request.url, request.scene,
                                        [self](bool sent) {
                                            // If this object has gone by the time the card is
                                            // dismissed, the answer is dropped.
                                            if (!self)
                                                return;
                                            const QString url = self->shareReplyUrl(sent);
                                            // The handler runs from the event loop, after the
                                            // card's own callback has returned.
                                            QTimer::singleShot(0, self, [self, url] {
                                                if (self && self->m_handler)
                                                    self->m_handler(url);
                                            });
                                        });
    m_shareSheet = sheet;
    sheet->present();
    return SocialSendResult::Sent;
}

} // namespace platform
