#pragma once

#include "core/QMXRequestOwner.h"

#include <QRect>
#include <QWidget>

// The base of the views that start requests themselves (lists, charts, pages inside a screen): the
// requests the request layer records on the view are cancelled when the view is freed, so no
// callback reaches a freed view.
class QMXBaseView : public QWidget, public QMXRequestOwner {
    Q_OBJECT
public:
    explicit QMXBaseView(QWidget *parent = nullptr);
    explicit QMXBaseView(const QRect &frame, QWidget *parent = nullptr);
    ~QMXBaseView() override;

    // The frame of a company-data page: the full width, the screen's height less the stock
    // screen's bars (113 points).
    static QRect quotationF10Frame();

    // Takes the main screen's bounds again (the request dictionary itself always exists).
    void createQMXRequest();
    QRect phoneRectScreen() const { return m_phoneRectScreen; }

private:
    QRect m_phoneRectScreen;
};
