#pragma once

// The quiz's rooms list: pages of the user's games of one type (1 newest, 2 under way, 3 finished),
// loading its own pages as every quiz list does (QuizPagedTableView).
//
// The owner hears of the list through RuzevodovirQAndATableViewDelegate; every call is optional.
#include "quiz/QuizPagedTableView.h"
#include "quiz/RuzevodovirRecords.h"

#include <QList>

#include <functional>

struct RuzevodovirQAndATableViewDelegate {
    std::function<void()> MQAShowHud;
    std::function<void()> MQAHideHud;
    std::function<void(const QString &text)> MQAShowToast;
    std::function<void()> MQAShowLastRecordToast;
    std::function<void(const RuzevodovirIndexRoomListItem &item)> MQADidSelected;
};

class RuzevodovirQAndATableView : public QuizPagedTableView {
    Q_OBJECT
public:
    explicit RuzevodovirQAndATableView(const QRect &frame, QWidget *parent = nullptr);
    // Lets go of the table while this is still whole: it may ask its data source on the way out.
    ~RuzevodovirQAndATableView() override { setRefreshTableViewDelegate(nullptr); }

    void setQaDelegate(RuzevodovirQAndATableViewDelegate delegate) { m_qaDelegate = std::move(delegate); }
    // The signed-in user's name, whose waiting rooms are shown yellow.
    void setMyName(const QString &name) { m_myName = name; }

    qint64 type() const { return m_type; }
    // Page 1 of a type.
    void reloadAllListByType(qint64 type);

    const QList<RuzevodovirIndexRoomListItem> &itemList() const { return m_itemList; }

    int numberOfRowsInSection(ui::TableView *, int) override { return int(m_itemList.size()); }
    ui::TableViewCell *cellForRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath) override;
    qreal heightForRowAtIndexPath(ui::TableView *, const ui::IndexPath &indexPath) override;
    void didSelectRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath) override;

protected:
    QPointer<QMXHttpRequest> sendPage(qint64 page, Finished finished, Failed failed) override;
    qsizetype takePage(qint64 page, const QVariant &reply) override;
    void showHud() override
    {
        if (m_qaDelegate.MQAShowHud)
            m_qaDelegate.MQAShowHud();
    }
    void hideHud() override
    {
        if (m_qaDelegate.MQAHideHud)
            m_qaDelegate.MQAHideHud();
    }
    void showToast(const QString &text) override
    {
        if (m_qaDelegate.MQAShowToast)
            m_qaDelegate.MQAShowToast(text);
    }
    void showLastRecordToast() override
    {
        if (m_qaDelegate.MQAShowLastRecordToast)
            m_qaDelegate.MQAShowLastRecordToast();
    }

private:
    RuzevodovirQAndATableViewDelegate m_qaDelegate;
    QList<RuzevodovirIndexRoomListItem> m_itemList;
    QList<int> m_heights;
    QString m_myName;
    qint64 m_type = 1;
};
