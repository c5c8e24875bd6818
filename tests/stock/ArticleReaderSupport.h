#pragma once

// The company article reader and the stock theme screens on the main navigation stack, against
// the stand-in with its company data, accounts, themes and viewing friends.
#include "StockForumStandin.h"
#include "StockScreenSupport.h"
#include "platform/Toast.h"
#include "platform/UserDefaults.h"
#include "stock/F10DetailsViewController.h"
#include "toolkit/ChatPickerService.h"

#include <QList>

namespace articletest {

// A chat picker that records what it is asked.
struct RecordingChatPicker : ChatPickerService {
    struct Call {
        QString kind; // "chat" or "picker"
        QString userIdOrParams;
        QString clist;
    };
    QList<Call> *calls;
    explicit RecordingChatPicker(QList<Call> *log) : calls(log) {}
    void chatWithHimByUserId(QMXBaseViewController *, ChatPickerDelegate *, const QString &userId,
                             const QString &clist) override
    {
        calls->append({QStringLiteral("chat"), userId, clist});
    }
    void openPicker(QMXBaseViewController *, ChatPickerDelegate *, const QString &params, const QString &clist) override
    {
        calls->append({QStringLiteral("picker"), params, clist});
    }
};

class ReaderFixture : public stockscreentest::StockScreenFixture {
protected:
    void SetUp() override
    {
        StockScreenFixture::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        forum = installStockForumStandin(standin(), market->listing(), accounts);
        company = std::make_shared<CompanyData>(market);
        platform::UserDefaults::standard().remove(F10DetailsViewController::ViewingNoticeConsentKey);
    }
    void TearDown() override
    {
        ChatPickerService::setShared(nullptr);
        platform::UserDefaults::standard().remove(F10DetailsViewController::ViewingNoticeConsentKey);
        StockScreenFixture::TearDown();
    }

    QString articleBase() const
    {
        return QStringLiteral("http://127.0.0.1:%1/qmxrt/company/article.do").arg(standin().httpPort());
    }
    // The stand-in's articles of a kind of a stock, as the company-data list reads them.
    QList<StockNews> articles(const QString &code, int type, int count) const
    {
        QList<StockNews> list;
        StockNewsParser parser;
        for (const QVariant &item : company->articles(code, type, articleBase()).mid(0, count))
            list.append(parser.parser(item));
        return list;
    }
    // Puts the parameters into a model and opens a screen by its class name; answers the top screen.
    template <typename Screen>
    Screen *openScreen(const QString &className, const QString &model, const QVariantMap &params)
    {
        if (!model.isEmpty())
            QMXCache::shareQMXCache().putValueToParamDictionaryModel(model, params);
        auto *source = qobject_cast<QMXBaseViewController *>(nav()->topViewController());
        if (!source) {
            source = new HomeViewController;
            nav()->pushViewController(source, false);
            nav()->finishTransition();
        }
        source->pageToViewControllerForName(className, false);
        nav()->finishTransition();
        return qobject_cast<Screen *>(nav()->topViewController());
    }
    F10DetailsViewController *openReader(const QString &model, const QVariantMap &params)
    {
        return openScreen<F10DetailsViewController>(QStringLiteral("F10DetailsViewController"), model, params);
    }
    QString toastText() const
    {
        const ui::Toast *toast = ui::Toast::current(nav());
        return toast ? toast->text() : QString();
    }
    void clearToast() const
    {
        if (ui::Toast *toast = ui::Toast::current(nav()))
            toast->dismiss(false);
    }

    std::shared_ptr<StockForumStandin> forum;
    std::shared_ptr<CompanyData> company;
};

} // namespace articletest
