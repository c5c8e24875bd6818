#pragma once

// Shared by the builder tests: the expected request of one operation for one set of arguments,
// and a fixture that fixes the device identifier, the base URLs and the open-platform settings.
#include "net/ApiRequestBuilder.h"
#include "net/BaseUrls.h"
#include "net/BasicNameValuePair.h"
#include "net/OpenApiSettings.h"
#include "platform/Keychain.h"

#include <QRegularExpression>
#include <QVariantList>

#include <gtest/gtest.h>

#include <memory>

namespace qmxtest {

struct GoldenRow {
    const char *group;
    const char *selector;
    const char *method; // the typed method's name
    QVariantList args;
    const char *verb; // GET, POST, UPLOAD.bm, UPLOAD
    const char *url;  // "{Role}path.do": the role's base URL in braces
    const char *query; // own fields, encoded; ENC(...) is encoded after its braces are filled
    const char *file;
};

// The golden rows of the two builders (MainApiBuildersTest.cpp, ComponentsBuildersTest.cpp); the
// loopback test sends them too.
const std::vector<GoldenRow> &mainApiGoldenRows();
const std::vector<GoldenRow> &componentsGoldenRows();

inline const QString kDeviceId = QStringLiteral("0A1B2C3D-4E5F-6A7B-8C9D-0E1F2A3B4C5D");
inline const QString kUserId = QStringLiteral("u 77");

inline QString verbName(apiop::Verb verb)
{
    switch (verb) {
    case apiop::Verb::Get: return QStringLiteral("GET");
    case apiop::Verb::Post: return QStringLiteral("POST");
    case apiop::Verb::UploadBm: return QStringLiteral("UPLOAD.bm");
    case apiop::Verb::Upload: return QStringLiteral("UPLOAD");
    }
    return QString();
}

class BuilderFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto keychain = std::make_unique<platform::MemoryKeychain>();
        keychain->set(QMXBaseManager::kDriverUUIDService, QMXBaseManager::kDriverUUIDAccount, kDeviceId);
        m_previousKeychain = platform::Keychain::setInstance(std::move(keychain));
        // Distinct hosts per server, so that a request on the wrong base shows.
        BaseUrls urls;
        for (int h = 0; h < BaseUrls::HostCount; ++h)
            urls.setHost(BaseUrls::Host(h), QStringLiteral("h%1.example").arg(QChar(QLatin1Char('a' + h))));
        BaseUrls::setCurrent(urls);
        OpenApiSettings open;
        open.weiboBase = QStringLiteral("https://weibo.example/2/");
        open.qqBase = QStringLiteral("https://qq.example/");
        open.wechatBase = QStringLiteral("https://wechat.example/");
        open.wechatAppId = QStringLiteral("wxAPP&1");
        open.wechatSecret = QStringLiteral("sec ret");
        OpenApiSettings::setCurrent(open);
        QMXBaseManager::setSessionIdProvider({});
        ApiRequestBuilder::setCurrentUserIdProvider([] { return kUserId; });
    }
    void TearDown() override
    {
        ApiRequestBuilder::setCurrentUserIdProvider({});
        OpenApiSettings::setCurrent(OpenApiSettings());
        BaseUrls::setCurrent(BaseUrls());
        platform::Keychain::setInstance(std::move(m_previousKeychain));
    }

    static QString commonTail() { return QStringLiteral("&uniqkeyid=") + kDeviceId + QStringLiteral("&platform=iphone&version=21"); }

    // Fills "{Role}", "{SinaWeibo}", "{User}", ... and encodes the ENC(...) parts.
    static QString expand(const QString &text)
    {
        const BaseUrls urls = BaseUrls::current();
        const OpenApiSettings open = OpenApiSettings::current();
        auto fill = [&](QString t) {
            for (int r = 0; r < BaseUrls::RoleCount; ++r)
                t.replace(QLatin1Char('{') + BaseUrls::roleName(BaseUrls::Role(r)) + QLatin1Char('}'),
                          urls.url(BaseUrls::Role(r)));
            t.replace(QStringLiteral("{SinaWeibo}"), open.weiboBase);
            t.replace(QStringLiteral("{TencentQQ}"), open.qqBase);
            t.replace(QStringLiteral("{WeChat}"), open.wechatBase);
            t.replace(QStringLiteral("{User}"), kUserId);
            t.replace(QStringLiteral("{WeChatAppId}"), BasicNameValuePair::encodeToPercentEscapeString(open.wechatAppId));
            t.replace(QStringLiteral("{WeChatSecret}"), BasicNameValuePair::encodeToPercentEscapeString(open.wechatSecret));
            return t;
        };
        static const QRegularExpression enc(QStringLiteral("ENC\\(([^)]*)\\)"));
        QString out;
        qsizetype last = 0;
        auto it = enc.globalMatch(text);
        while (it.hasNext()) {
            const auto m = it.next();
            out += fill(text.mid(last, m.capturedStart() - last));
            out += BasicNameValuePair::encodeToPercentEscapeString(fill(m.captured(1)));
            last = m.capturedEnd();
        }
        return out + fill(text.mid(last));
    }

    // Checks every row of `group` against what the builder builds; answers how many it checked.
    static int checkGroup(const ApiRequestBuilder &builder, const std::vector<GoldenRow> &rows, const QString &group)
    {
        int checked = 0;
        for (const GoldenRow &row : rows) {
            if (group != QLatin1String(row.group))
                continue;
            ++checked;
            SCOPED_TRACE(row.selector);
            const apiop::Operation *op = builder.operation(QString::fromLatin1(row.selector));
            if (!op) {
                ADD_FAILURE() << "no such operation";
                continue;
            }
            const ApiRequestBuilder::Request r = builder.buildRequest(QString::fromLatin1(row.selector), row.args);
            EXPECT_TRUE(r.valid);
            EXPECT_EQ(verbName(r.verb), QString::fromLatin1(row.verb));
            EXPECT_EQ(r.url, expand(QString::fromUtf8(row.url)));
            const QString own = expand(QString::fromUtf8(row.query));
            EXPECT_EQ(r.params, op->rawQuery ? own : own + commonTail());
            EXPECT_EQ(r.fileName, QString::fromUtf8(row.file));
            EXPECT_EQ(builder.signature(*op).name.front().toLower() + builder.signature(*op).name.mid(1),
                      QString::fromLatin1(row.method).left(builder.signature(*op).name.size()));
        }
        return checked;
    }

private:
    std::unique_ptr<platform::Keychain> m_previousKeychain;
};

} // namespace qmxtest
