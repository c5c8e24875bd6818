#pragma once

#include "toolkit/QMXRefreshTableView.h"

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <functional>

class QMXRefreshTableFooterView;

// The pull-down and pull-up edges of a community list: a pulled header marks the list as
// refreshing (bRDLoading, bDragDir, the footer's page back to 0), a pulled footer as loading more
// (bNDLoading, its page on by one), and each sends its request 0.1 s later on the main thread.
// The lists and the thread answer their refresh delegate through it.
class RefreshEdges : public QObject {
    Q_OBJECT
public:
    static constexpr int kLoadDelayMs = 100;

    RefreshEdges(std::function<void()> loadHeader, std::function<void()> loadFooter, QObject *parent = nullptr);
    ~RefreshEdges() override;

    void setList(QMXRefreshTableView *list) { m_list = list; }
    void headerTriggered();
    void footerTriggered(QMXRefreshTableFooterView *footer);
    bool headerLoading() const;
    bool footerLoading() const;
    // No pending request is sent any more.
    void stop();

private:
    QPointer<QMXRefreshTableView> m_list;
    QTimer m_headerTimer;
    QTimer m_footerTimer;
};
