/*
 * Packs sign-in and share calls into a SocialRequest for the virtual send(), and recognises and
 * parses the answers that come back as URLs. The two halves share only the kind and the id set by
 * registerApp(); nothing stored ties a reply to the request that caused it. An incoming URL goes
 * through handleOpenUrl(), which tests it with isReplyUrl() before parseReply() takes it apart for
 * replyReceived().
 */
#include "platform/SocialApps.h"

#include <QRegularExpression>
#include <QUrl>
#include <QUrlQuery>

namespace platform {

SocialApp::SocialApp(SocialAppKind kind, QObject *parent) : QObject(parent), m_kind(kind) {}

QString SocialApp::kindName(SocialAppKind kind)
{
    switch (kind) {
    case SocialAppKind::WeChat:
        return QStringLiteral("WeChat");
    case SocialAppKind::QQ:
        return QStringLiteral("QQ");
    case SocialAppKind::Weibo:
        return QStringLiteral("Weibo");
    }
    return {};
}

void SocialApp::registerApp(const QString &appId)
{
    // Each call replaces the id and raises the count, even for the same id. isReplyUrl() goes by
    // whether the id is empty, not by the count.
    m_appId = appId;
    ++m_registrations;
}

SocialSendResult SocialApp::sendAuthRequest(const QStringList &scopes, const QString &state, const QString &redirectUri)
{
    SocialRequest r;
    r.type = SocialRequest::Type::Auth;
    r.scopes = scopes;
    r.state = state;
    r.redirectUri = redirectUri;
    return send(r);
}

SocialSendResult SocialApp::sendWebPage(const QString &title, const QString &description, const QImage &thumbnail,
                                        const QString &url, int scene)
{
    SocialRequest r;
    r.type = SocialRequest::Type::WebPage;
    r.title = title;
    r.description = description;
    r.image = thumbnail;
    r.url = url;
    r.scene = scene;
    return send(r);
}

SocialSendResult SocialApp::sendText(const QString &text, int scene)
{
    SocialRequest r;
    r.type = SocialRequest::Type::Text;
    r.text = text;
    r.scene = scene;
    return send(r);
}

bool SocialApp::isReplyUrl(const QString &url) const
{
    const qsizetype colon = url.indexOf(QLatin1Char(':'));
    // Covers both a missing colon (-1) and an empty scheme (0).
    if (colon <= 0)
        return false;
    const QString scheme = url.left(colon);
    switch (m_kind) {
    case SocialAppKind::WeChat: {
        // The id is written with its "wx" prefix or without it.
        if (!m_appId.isEmpty()) {
            // An id of "abc1" and one of "wxabc1" both ask for the scheme "wxabc1", in upper or
            // lower case.
            const QString id = m_appId.startsWith(QLatin1String("wx"), Qt::CaseInsensitive) ? m_appId
                                                                                          : QStringLiteral("wx") + m_appId;
            return scheme.compare(id, Qt::CaseInsensitive) == 0;
        }
        static const QRegularExpression any(QStringLiteral("^wx[0-9a-fA-F]{16}$"));
        return any.match(scheme).hasMatch();
    }
    // The prefix is compared with case here, so "Tencent1:" is refused.
    case SocialAppKind::QQ:
        // QQ's replies come on "tencent<app id>"; the program takes any of them.
        return url.size() > 7 && url.startsWith(QLatin1String("tencent"));
    case SocialAppKind::Weibo: {
        if (!m_appId.isEmpty())
            return scheme.compare(QStringLiteral("wb") + m_appId, Qt::CaseInsensitive) == 0;
        static const QRegularExpression any(QStringLiteral("^wb[0-9]{10}$"));
        return any.match(scheme).hasMatch();
    }
    }
    return false;
}

SocialReply SocialApp::parseReply(SocialAppKind kind, const QString &url)
{
    SocialReply reply;
    reply.app = kind;
    reply.url = url;
    const qsizetype colon = url.indexOf(QLatin1Char(':'));
    QString rest = colon >= 0 ? url.mid(colon + 1) : url;
    if (rest.startsWith(QLatin1String("//")))
        rest = rest.mid(2);
    const qsizetype question = rest.indexOf(QLatin1Char('?'));
    // Without a "?" the whole rest is the action and the fields stay empty.
    reply.action = question >= 0 ? rest.left(question) : rest;
    if (question >= 0) {
        const QUrlQuery query(rest.mid(question + 1));
        for (const auto &item : query.queryItems(QUrl::FullyDecoded))
            reply.fields.insert(item.first, item.second);
    }
    return reply;
}

bool SocialApp::handleOpenUrl(const QString &url)
{
    if (!isReplyUrl(url))
        return false;
    emit replyReceived(parseReply(m_kind, url));
    return true;
}

SocialSendResult DesktopSocialApp::send(const SocialRequest &)
{
    return SocialSendResult::NotInstalled;
}

SocialSendResult TestSocialApp::send(const SocialRequest &request)
{
    // Recorded before the checks, so requests() also holds those answered NotInstalled or
    // NotSupported.
    m_requests << request;
    if (!m_installed)
        return SocialSendResult::NotInstalled;
    if (!m_supported)
        return SocialSendResult::NotSupported;
    return m_result;
}

} // namespace platform
