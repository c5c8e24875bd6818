#pragma once

#include "stock/CompanyProfileInfoParser.h"
#include "stock/F10SubPage.h"

#include <QSizeF>

#include <functional>
#include <optional>

class QLabel;
namespace ui {
class ScrollView;
}

// Company-data sub-page 3: the company profile as a form in a scroll view. The business scope and
// the former names are measured: the business scope (15 points, 300 wide) pushes the block of
// figures down; former names taller than one 15-point line push the last block down and grow the
// figures block by the excess.
//
// The profile of a stock is asked for once and shown again without a request while it is held; for
// another stock the former company's texts stay until the reply. A reply without the profile
// object (or a failure) changes nothing.
class F10CompanyProfileInfo : public F10SubPage {
    Q_OBJECT
public:
    // How texts are measured: the size of `text` in the system font of `fontSize` wrapped within
    // `width` (CommonUtil::getPerfectSizeByTextByWord). Tests put their own in place; an empty
    // function restores the default.
    using TextMeasure = std::function<QSizeF(const QString &text, qreal fontSize, qreal width)>;
    static void setTextMeasure(TextMeasure measure);

    static constexpr qreal kScopeFontSize = 15;
    static constexpr qreal kScopeWidth = 300;
    static constexpr qreal kFormerNamesFontSize = 14;
    static constexpr qreal kFormerNamesWidth = 160;
    static constexpr qreal kFormerNamesLine = 15;

    explicit F10CompanyProfileInfo(QuotationHttpResultDelegate *delegate, QWidget *parent = nullptr);
    ~F10CompanyProfileInfo() override;

    void loadFullcode(const QString &code) override;
    void getCompanyProfileInfo(const QString &code) { loadFullcode(code); }
    void companyFinish(const QVariant &reply);
    void companyFalid(const QMXHttpError &error);
    // Writes the held profile into the form (nothing without one).
    void showAllData();

    const std::optional<CompanyProfileInfo> &companyInfo() const { return m_info; }

    // The outlets, for the tests and the holder.
    ui::ScrollView *svInfo() const { return m_svInfo; }
    QWidget *infoView() const { return m_infoView; }
    QWidget *detailView() const { return m_detailView; }
    QWidget *lastView() const { return m_lastView; }
    QLabel *lbCompanyName() const { return m_lbCompanyName; }
    QLabel *lbBusinessScope() const { return m_lbBusinessScope; }
    QLabel *lbTotalCapital() const { return m_lbTotalCapital; }
    QLabel *lbCurrCapital() const { return m_lbCurrCapital; }
    QLabel *lbCompanyBefname() const { return m_lbCompanyBefname; }
    QLabel *lbLegalRepresentative() const { return m_lbLegalRepresentative; }
    QLabel *lbIssuePrice() const { return m_lbIssuePrice; }
    QLabel *lbMarketTime() const { return m_lbMarketTime; }
    QLabel *lbSecretaryTel() const { return m_lbSecretaryTel; }
    QLabel *lbCompanyWebsite() const { return m_lbCompanyWebsite; }

    // The resting layout of the form (before any text is measured).
    static constexpr int kDetailHeight = 224;
    static constexpr int kLastViewTop = 84;

private:
    static QSizeF measure(const QString &text, qreal fontSize, qreal width);

    std::optional<CompanyProfileInfo> m_info;
    CompanyProfileInfoParser m_parser;

    ui::ScrollView *m_svInfo = nullptr;
    QWidget *m_infoView = nullptr;
    QWidget *m_detailView = nullptr;
    QWidget *m_lastView = nullptr;
    QWidget *m_ivLine = nullptr;
    QLabel *m_lbCompanyName = nullptr;
    QLabel *m_lbBusinessScope = nullptr;
    QLabel *m_lbTotalCapital = nullptr;
    QLabel *m_lbCurrCapital = nullptr;
    QLabel *m_lbCompanyBefname = nullptr;
    QLabel *m_lbLegalRepresentative = nullptr;
    QLabel *m_lbIssuePrice = nullptr;
    QLabel *m_lbMarketTime = nullptr;
    QLabel *m_lbSecretaryTel = nullptr;
    QLabel *m_lbCompanyWebsite = nullptr;
};
