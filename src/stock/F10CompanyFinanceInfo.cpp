/*
 * Shows one stock's finance figures as a scrolling form of captions and values. The constructor
 * builds the rows from kLines and files each value label in m_values under its outlet name.
 * loadFullcode passes callbacks to loadOneObject; a good reply is parsed into m_info, and
 * showAllData formats it into the labels. The outlet names tie the table to showAllData, so a name
 * changed in one place must be changed in the other.
 */
#include "stock/F10CompanyFinanceInfo.h"

#include "core/QMXBaseParserJson.h"
#include "core/VeDateUtil.h"
#include "net/QMXHttpError.h"
#include "platform/ScrollView.h"
#include "stock/F10FormLabels.h"

#include <QLabel>

#include <cmath>

namespace {

constexpr int kRow = 30;

// `outlet` is both the value label's name and its key in m_values; `caption` is UTF-8 and is
// converted when the form is built.
struct Line {
    const char *outlet;
    const char *caption;
};

// The form's lines, top to bottom.
const Line kLines[] = {
    {"lbEndTime", "报告期"},
    {"lbIncomePerStock", "每股收益"},
    {"lbAssetsPerStock", "每股净资产"},
    {"lbFlowPerStock", "每股现金流"},
    {"lbReservePerStock", "每股公积金"},
    {"lbUnprofitPerStock", "每股未分配利润"},
    {"lbMainBusinessRevenue", "主营业务收入"},
    {"lbNetProfit", "净利润"},
    {"lbTotalAssets", "总资产"},
    {"lbPeratio", "市盈率"},
    {"lbPbratio", "市净率"},
    {"lbNetAssetsRate", "净资产收益率"},
    {"lbNetProfitRate", "销售净利率"},
    {"lbSalesMarginRate", "销售毛利率"},
};

double number(const QString &text) { return QMXBaseParserJson::scanDouble(text); }

// Formats a value and adds its unit: 1.236 with "%.2f" and "(元)" gives "1.24 (元)". `format` must
// take exactly one double. Infinity and NaN become dashes, with the unit kept.
QString withUnit(const char *format, double value, const QString &unit)
{
    if (!std::isfinite(value))
        return QStringLiteral("---- ") + unit;
    return QString::asprintf(format, value) + QLatin1Char(' ') + unit;
}

} // namespace

QString F10CompanyFinanceInfo::endTimeText(int endTime)
{
    // Rejects 0 and numbers too small for a yyyyMMdd date with a four-digit year from 1000 on;
    // 20230331 passes.
    if (endTime <= 10000000)
        return QString();
    return VeDateUtil::getStringIntToDate(endTime, QStringLiteral("-"), true);
}

QString F10CompanyFinanceInfo::perShareText(const QString &value)
{
    return withUnit("%.2f", number(value), QStringLiteral("(元)"));
}

QString F10CompanyFinanceInfo::amountText(const QString &value)
{
    // The figure is already in ten thousands of yuan, so it is only rounded to a whole number:
    // 12345.6 gives "12346 (万元)".
    return withUnit("%.0f", number(value), QStringLiteral("(万元)"));
}

QString F10CompanyFinanceInfo::peRatioText(const QString &value)
{
    const double v = number(value);
    // Written as a negated comparison so that NaN is caught together with zero and negative
    // ratios; 12.5 goes on to give "12.50 (倍)".
    if (!(v > 0))
        return QStringLiteral("---- (倍)");
    return withUnit("%.2f", v, QStringLiteral("(倍)"));
}

QString F10CompanyFinanceInfo::pbRatioText(const QString &value)
{
    // Unlike the price-earnings ratio, zero and negative values are shown as numbers: -1.5 gives
    // "-1.50 (倍)".
    return withUnit("%.2f", number(value), QStringLiteral("(倍)"));
}

QString F10CompanyFinanceInfo::rateText(const QString &value)
{
    return withUnit("%.2f", number(value), QStringLiteral("(%)"));
}

F10CompanyFinanceInfo::F10CompanyFinanceInfo(QuotationHttpResultDelegate *delegate, QWidget *parent)
    : F10SubPage(delegate, parent)
{
    using namespace f10form;
    m_svInfo = new ui::ScrollView(this);
    m_svInfo->setObjectName(QStringLiteral("svInfo"));
    m_svInfo->setGeometry(rect());
    m_svInfo->setBackgroundColor(ui::colors::f10Background);
    auto *form = new QWidget(m_svInfo->contentView());
    form->setObjectName(QStringLiteral("financeForm"));
    // Top of the current row. It starts at 10 and grows by 30 for each of the 14 lines, ending at
    // 430, so the form is 440 high with its bottom margin.
    int y = 10;
    for (const Line &line : kLines) {
        caption(form, QRect(14, y + 5, 130, 20), QString::fromUtf8(line.caption));
        QLabel *value = f10form::value(form, QRect(150, y + 5, 156, 20), QLatin1String(line.outlet));
        value->setAlignment(Qt::AlignRight | Qt::AlignTop);
        m_values.insert(QLatin1String(line.outlet), value);
        auto *rule = new QWidget(form);
        // The one-pixel line takes the last pixel of the row: the first row spans 10 to 39 and its
        // line lies at 39.
        rule->setGeometry(10, y + kRow - 1, 300, 1);
        // A plain QWidget does not paint its palette background unless this is on, so the line
        // would be invisible without it.
        rule->setAutoFillBackground(true);
        QPalette pal = rule->palette();
        pal.setColor(QPalette::Window, ui::colors::f10Separator);
        rule->setPalette(pal);
        y += kRow;
    }
    form->setGeometry(0, 0, width(), y + 10);
    // The content is as tall as the form, its first subview.
    m_svInfo->setContentSize(QSizeF(width(), form->height()));
}

F10CompanyFinanceInfo::~F10CompanyFinanceInfo() { removeAllQMXHttpRequest(); }

QLabel *F10CompanyFinanceInfo::valueLabel(const QString &outlet) const { return m_values.value(outlet); }

void F10CompanyFinanceInfo::loadFullcode(const QString &code)
{
    // has_value() tells the loader whether figures are already held, and the last callback lets it
    // show them without a reply.
    loadOneObject(
        code, QStringLiteral("getCompanyFinanceInfo"), QStringLiteral("CompanyFinanceInfo"), m_info.has_value(),
        [this](const QVariant &reply) { companyFinish(reply); },
        [this](const QMXHttpError &error) { companyFalid(error); }, [this] { showAllData(); });
}

void F10CompanyFinanceInfo::companyFinish(const QVariant &reply)
{
    if (const QString error = replyError(reply); !error.isEmpty()) {
        reportFailure(error);
        return;
    }
    const QVariant object = reply.toMap().value(QStringLiteral("CompanyFinanceInfo"));
    // A reply without a usable object leaves m_info unchanged and still ends as finished, not as a
    // failure.
    if (object.metaType().id() == QMetaType::QVariantMap)
        m_info = m_parser.parser(object);
    showAllData();
    reportFinish();
}

void F10CompanyFinanceInfo::companyFalid(const QMXHttpError &error) { reportFailure(httpErrorText(error)); }

void F10CompanyFinanceInfo::showAllData()
{
    // Before the first parsed reply there is nothing to format, so the labels stay empty beside
    // their captions.
    if (!m_info)
        return;
    const CompanyFinanceInfo &f = *m_info;
    // A name not found in m_values gives a null label and is passed over silently, so a misspelt
    // outlet shows up only as an empty value.
    auto set = [this](const char *outlet, const QString &text) {
        if (QLabel *label = m_values.value(QLatin1String(outlet))) {
            label->setText(text);
            // The label is just 156 wide, so the tooltip gives the full text when a long figure is
            // cut off.
            label->setToolTip(text);
        }
    };
    set("lbEndTime", endTimeText(f.endTime));
    set("lbIncomePerStock", perShareText(f.incomePerStock));
    set("lbAssetsPerStock", perShareText(f.assetsPerStock));
    set("lbFlowPerStock", perShareText(f.flowPerStock));
    set("lbReservePerStock", perShareText(f.reservePerStock));
    set("lbUnprofitPerStock", perShareText(f.unprofitPerStock));
    set("lbMainBusinessRevenue", amountText(f.mainBusinessRevenue));
    set("lbNetProfit", amountText(f.netProfit));
    set("lbTotalAssets", amountText(f.totalAssets));
    set("lbPeratio", peRatioText(f.peratio));
    set("lbPbratio", pbRatioText(f.pbratio));
    set("lbNetAssetsRate", rateText(f.netAssetsRate));
    set("lbNetProfitRate", rateText(f.netProfitRate));
    set("lbSalesMarginRate", rateText(f.salesMarginRate));
}
