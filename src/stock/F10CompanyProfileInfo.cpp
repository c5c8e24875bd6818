/*
 * Builds the profile form once in the constructor and refills it when a profile is shown.
 * loadFullcode gives the base a request with its callbacks; a good reply reaches companyFinish,
 * which parses it into m_info, and showAllData then writes the labels and stacks the blocks anew
 * from two measured texts. The blocks are nested, lastView in detailView in infoView in the scroll
 * view, so a change of height has to be carried outward up to the content size.
 */
#include "stock/F10CompanyProfileInfo.h"

#include "core/CommonUtil.h"
#include "net/QMXHttpError.h"
#include "platform/ScrollView.h"
#include "stock/F10FormLabels.h"

#include <QLabel>
#include <QtMath>

namespace {

F10CompanyProfileInfo::TextMeasure &textMeasure()
{
    // Built on first use, so a measure can be set regardless of the order in which static objects
    // start; all forms of the process share it.
    static F10CompanyProfileInfo::TextMeasure measure;
    return measure;
}

constexpr int kProfileRow = 28;

} // namespace

void F10CompanyProfileInfo::setTextMeasure(TextMeasure measure) { textMeasure() = std::move(measure); }

QSizeF F10CompanyProfileInfo::measure(const QString &text, qreal fontSize, qreal width)
{
    // An empty std::function tests as false and selects the CommonUtil measuring; calling it would
    // throw.
    QSizeF size = textMeasure() ? textMeasure()(text, fontSize, width)
                                : CommonUtil::getPerfectSizeByTextByWord(text, fontSize, width);
    // Measured within a box 2000 points high.
    size.setHeight(qMin<qreal>(size.height(), 2000));
    return size;
}

F10CompanyProfileInfo::F10CompanyProfileInfo(QuotationHttpResultDelegate *delegate, QWidget *parent)
    : F10SubPage(delegate, parent)
{
    using namespace f10form;
    m_svInfo = new ui::ScrollView(this);
    m_svInfo->setObjectName(QStringLiteral("svInfo"));
    m_svInfo->setGeometry(rect());
    m_svInfo->setBounces(false);
    m_svInfo->setBackgroundColor(ui::colors::f10Background);

    m_infoView = new QWidget(m_svInfo->contentView());
    m_infoView->setObjectName(QStringLiteral("infoView"));
    m_infoView->setGeometry(0, 0, width(), height());

    m_lbCompanyName = label(m_infoView, QRect(10, 12, 300, 22), 17, ui::colors::f10Title, QString(),
                            QStringLiteral("lbCompanyName"));
    QFont bold = m_lbCompanyName->font();
    bold.setBold(true);
    m_lbCompanyName->setFont(bold);
    m_ivLine = new QWidget(m_infoView);
    m_ivLine->setObjectName(QStringLiteral("ivLine"));
    m_ivLine->setGeometry(10, 41, 300, 1);
    m_ivLine->setAutoFillBackground(true);
    QPalette linePalette = m_ivLine->palette();
    linePalette.setColor(QPalette::Window, ui::colors::f10Separator);
    m_ivLine->setPalette(linePalette);

    caption(m_infoView, QRect(10, 50, 300, 18), QStringLiteral("经营范围"));
    m_lbBusinessScope = label(m_infoView, QRect(10, 72, int(kScopeWidth), 18), int(kScopeFontSize), ui::colors::f10Title,
                              QString(), QStringLiteral("lbBusinessScope"));
    m_lbBusinessScope->setWordWrap(true);

    m_detailView = new QWidget(m_infoView);
    m_detailView->setObjectName(QStringLiteral("detailView"));
    // 110 is the place under a one-line scope: 72 + 18 + 20. showAllData computes it again from
    // the measured scope, so a scope 36 high puts the block at 72 + 36 + 20 = 128.
    m_detailView->setGeometry(0, 110, width(), kDetailHeight);
    caption(m_detailView, QRect(10, 0, 130, 20), QStringLiteral("流通股本(万股)"));
    m_lbCurrCapital = value(m_detailView, QRect(150, 0, 160, 20), QStringLiteral("lbCurrCapital"));
    caption(m_detailView, QRect(10, kProfileRow, 130, 20), QStringLiteral("总股本(万股)"));
    m_lbTotalCapital = value(m_detailView, QRect(150, kProfileRow, 160, 20), QStringLiteral("lbTotalCapital"));
    caption(m_detailView, QRect(10, 2 * kProfileRow, 130, 20), QStringLiteral("曾用名"));
    m_lbCompanyBefname = value(m_detailView, QRect(150, 2 * kProfileRow, int(kFormerNamesWidth), int(kFormerNamesLine)),
                               QStringLiteral("lbCompanyBefname"));
    m_lbCompanyBefname->setWordWrap(true);

    m_lastView = new QWidget(m_detailView);
    m_lastView->setObjectName(QStringLiteral("lastView"));
    // The numbers hang together: 84 is three rows of 28, and five more rows end at 224, which is
    // kDetailHeight. A row added to either block changes both constants.
    m_lastView->setGeometry(0, kLastViewTop, width(), 5 * kProfileRow);
    const QStringList captions{QStringLiteral("法人代表"), QStringLiteral("发行价(元)"), QStringLiteral("上市日期"),
                               QStringLiteral("董秘电话"), QStringLiteral("公司网站")};
    // Entry i of captions, values and names makes up one row, so a new row needs an entry at the
    // same place in each list and a higher loop bound.
    QLabel **values[] = {&m_lbLegalRepresentative, &m_lbIssuePrice, &m_lbMarketTime, &m_lbSecretaryTel,
                         &m_lbCompanyWebsite};
    const QStringList names{QStringLiteral("lbLegalRepresentative"), QStringLiteral("lbIssuePrice"),
                            QStringLiteral("lbMarketTime"), QStringLiteral("lbSecretaryTel"),
                            QStringLiteral("lbCompanyWebsite")};
    for (int i = 0; i < 5; ++i) {
        caption(m_lastView, QRect(10, i * kProfileRow, 130, 20), captions.at(i));
        *values[i] = value(m_lastView, QRect(150, i * kProfileRow, 160, 20), names.at(i));
    }
    // The telephone and the address can be selected and copied, as text views allow.
    m_lbSecretaryTel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_lbCompanyWebsite->setTextInteractionFlags(Qt::TextSelectableByMouse);

    // QRect::bottom() is one less than top plus height, hence the + 1: 110 + 224 gives 334, and
    // the margin of 10 makes 344.
    m_infoView->resize(width(), m_detailView->geometry().bottom() + 1 + 10);
    m_svInfo->setContentSize(QSizeF(width(), m_infoView->height()));
}

// The callbacks given out by loadFullcode capture this, so the requests are dropped while the
// members they write to still exist.
F10CompanyProfileInfo::~F10CompanyProfileInfo() { removeAllQMXHttpRequest(); }

void F10CompanyProfileInfo::loadFullcode(const QString &code)
{
    loadOneObject(
        code, QStringLiteral("getCompanyProfileInfo"), QStringLiteral("CompanyProfileInfo"), m_info.has_value(),
        [this](const QVariant &reply) { companyFinish(reply); },
        [this](const QMXHttpError &error) { companyFalid(error); }, [this] { showAllData(); });
}

void F10CompanyProfileInfo::companyFinish(const QVariant &reply)
{
    if (const QString error = replyError(reply); !error.isEmpty()) {
        reportFailure(error);
        return;
    }
    const QVariantMap map = reply.toMap();
    const QVariant object = map.value(QStringLiteral("CompanyProfileInfo"));
    // A missing or differently typed object leaves m_info alone, yet the load still ends through
    // reportFinish and not as a failure.
    if (object.metaType().id() == QMetaType::QVariantMap)
        m_info = m_parser.parser(object);
    showAllData();
    reportFinish();
}

void F10CompanyProfileInfo::companyFalid(const QMXHttpError &error) { reportFailure(httpErrorText(error)); }

void F10CompanyProfileInfo::showAllData()
{
    if (!m_info)
        return;
    const CompanyProfileInfo &info = *m_info;
    m_lbCompanyName->setText(info.companyName);
    m_lbBusinessScope->setText(info.businessScope);

    const QSizeF scope = measure(info.businessScope, kScopeFontSize, kScopeWidth);
    QRect scopeFrame = m_lbBusinessScope->geometry();
    // Rounded up so that a fraction of a point does not cut the last line: 35.2 becomes 36.
    scopeFrame.setHeight(qCeil(scope.height()));
    m_lbBusinessScope->setGeometry(scopeFrame);

    m_lbTotalCapital->setText(info.totalCapital);
    m_lbCurrCapital->setText(info.currCapital);
    m_lbCompanyBefname->setText(info.companyBefname);
    m_lbLegalRepresentative->setText(info.legalRepresentative);
    m_lbIssuePrice->setText(info.issuePrice);
    m_lbMarketTime->setText(info.marketTime);
    m_lbSecretaryTel->setText(info.secretaryTel);
    m_lbCompanyWebsite->setText(info.companyWebsite);

    // Former names beyond one line push the last block down; the blocks are placed from their
    // resting layout, so showing the form again does not move them twice.
    const qreal formerHeight = measure(info.companyBefname, kFormerNamesFontSize, kFormerNamesWidth).height();
    int excess = 0;
    QRect formerFrame = m_lbCompanyBefname->geometry();
    if (formerHeight > kFormerNamesLine) {
        formerFrame.setHeight(qCeil(formerHeight));
        // A measured height of 33.6 gives a label 34 high and an excess of ceil(18.6) = 19, which
        // moves lastView from 84 to 103 and makes detailView 243 high.
        excess = qCeil(formerHeight - kFormerNamesLine);
    } else {
        // Back to one line, otherwise a taller label left by the former company would stay.
        formerFrame.setHeight(int(kFormerNamesLine));
    }
    m_lbCompanyBefname->setGeometry(formerFrame);
    m_lastView->move(m_lastView->x(), kLastViewTop + excess);
    m_detailView->setGeometry(m_detailView->x(), scopeFrame.y() + scopeFrame.height() + 20, m_detailView->width(),
                              kDetailHeight + excess);

    const int infoHeight = excess + m_detailView->y() + m_detailView->height();
    m_infoView->resize(m_infoView->width(), infoHeight);
    m_svInfo->setContentSize(QSizeF(width(), infoHeight));
}
