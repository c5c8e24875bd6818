#pragma once

// What a market-vote result page knows and shows, without its widgets: the request in flight and
// the paging, the last reply's flags and "viewIds", the head's texts and the ratio bar's split, the
// rows shown, and the two share texts. The result pages (today's and a past day's) render it.
//
// - requestPage gives the fields of "findByVoteType" for a page only while no request is in
//   flight; "viewIds" goes only with sort "1" and a stored value.
// - applyReply follows the reply steps in order (flags, head by the first matching case, rows
//   replaced in refresh direction or appended in load-more direction, the footer's page number);
//   it answers true when the list is then empty ("暂没投票记录!").
// - The bar splits by the two rates as numbers (62 and 38 give 62 : 38); a rate that is no number
//   counts as 0, and equal parts (both 0 too) split half and half.
#include "vote/DivarazuRecords.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <optional>

class DivarazuResultState {
public:
    static inline const QString AllSortTitle = QStringLiteral("投票结果 - 全部▼");
    static inline const QString ClosedText = QStringLiteral("今天是非交易日，请选择交易日来查看历史");
    static inline const QString NotVotedText = QStringLiteral("今天你没投票，不能查看其记录");
    static inline const QString FailedText = QStringLiteral("没法获取数据");
    static inline const QString EmptyToast = QStringLiteral("暂没投票记录!");
    static QStringList sortRows();

    struct Request {
        QString sortType;
        QString page;
        QString date;
        QString viewIds;
    };

    // The fields of page `page`, or nothing while a request is in flight.
    std::optional<Request> requestPage(qint64 page);
    // Page 1 from the top (load, a new sort, the reload key, a pull-down).
    std::optional<Request> requestFromTop();
    // The footer's page + 1, appended.
    std::optional<Request> requestMore();
    // A reply; true when the rows are then empty.
    bool applyReply(const QVariant &reply);
    void applyFailure();
    // Row `row` of the sort menu: the sort, the title, no head, no rows.
    void chooseSort(int row);

    QString shortText() const;
    QString longText() const;
    static double rateNumber(const QString &rate);

    // Row metrics for a view text of height `textHeight` at `row`.
    bool isVariantRow(int row) const { return row == 3 && sortType == QLatin1String("1"); }
    bool isRedUpCount(int row) const { return row >= 0 && row <= 2 && sortType == QLatin1String("1"); }
    int rowHeight(double textHeight, int row) const;
    static int bubbleHeight(double textHeight);
    int countsTop(double textHeight, int row) const;

    QString viewOfDate;
    QString sortType = QStringLiteral("1");
    QString sortTypeStr = AllSortTitle;
    QString viewIds;
    bool hasViewIds = false;
    bool bReqDataFinish = true;
    bool bIsCloed = false;
    bool bVoteSuccess = false;
    bool bInfoSuccess = false;
    bool refreshDirection = true;
    qint64 pageNum = 1;
    bool noMoreData = false;
    std::optional<VoteResultTopComponent> messageTopInfo;
    QList<ViewMessageComponent> tableData;

    // The head as shown.
    QString leftRate;
    QString rightRate;
    QString leftCount;
    QString rightCount;
    QString infoLine;
    double barLeft = 1;
    double barRight = 1;

private:
    void setTopInfo(const QVariant &reply);
    QString formatText(bool withTail) const;
};
