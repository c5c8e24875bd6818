#pragma once

// The impression tags of the friend-discovery chain: the user's own tags on top, those on offer
// below; a tap moves a tag to the other area (a chosen one to the end of the offer). The server's
// "min" and "max" bound how many may be chosen; "下一步" hands the chosen ids, joined by ",", to
// the matching-users screen under FriendHomeDict "tagIds". Nothing is stored before that screen
// submits them.
//
// The limits compare as signed numbers: a missing, non-numeric or negative "max" sets no upper
// limit, a negative "min" no lower one.
#include "core/QMXBaseViewController.h"
#include "friends/TagItem.h"

#include <QList>
#include <QPointer>

#include <optional>

class QPushButton;
namespace ui {
class ScrollView;
}

class MyImpressionController : public QMXBaseViewController {
    Q_OBJECT
public:
    static inline const QString FailedText = QStringLiteral("请求数据失败");
    static constexpr int ChosenTag = 2000;
    static constexpr int OfferedTag = 3000;

    MyImpressionController();
    ~MyImpressionController() override;
    void viewDidLoad() override;

    void requestMyImpressionData(const QString &userId);
    void reqDataFinished(const QVariant &reply);
    void reqDataFailed();

    void leftButtonClicked() { goBack(); }
    void rightButtonClicked();
    // A tag key of either area (its superview tag tells which tag).
    void myButtonPressed(QWidget *button);
    void tagButtonPressed(QWidget *button);

    const QList<TagItem> &myData() const { return m_myData; }
    const QList<TagItem> &tagData() const { return m_tagData; }
    std::optional<qint64> min() const { return m_min; }
    std::optional<qint64> max() const { return m_max; }
    bool bReqFinished() const { return m_request.isNull(); }
    // The two areas scroll under a finger; their tags lie in contentView().
    ui::ScrollView *upView() const { return m_upView; }
    ui::ScrollView *downView() const { return m_downView; }

    // The toasts of the limits.
    static QString maxText(qint64 max) { return QStringLiteral("最多只可选择%1个标签").arg(max); }
    static QString minText(qint64 min) { return QStringLiteral("至少要选择%1个标签").arg(min); }

private:
    void showBtnMyImpression();
    void showBtnTagdata();
    void drawArea(ui::ScrollView *area, const QList<TagItem> &tags, bool chosen);

    QList<TagItem> m_myData;
    QList<TagItem> m_tagData;
    std::optional<qint64> m_min;
    std::optional<qint64> m_max;
    ui::ScrollView *m_upView = nullptr;
    ui::ScrollView *m_downView = nullptr;
    QPointer<QObject> m_request;
};
