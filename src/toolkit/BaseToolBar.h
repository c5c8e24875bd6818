#pragma once

#include "platform/Palette.h"

#include <QList>
#include <QStringList>
#include <QToolBar>

#include <functional>

class QAction;

// A 320 by 44 toolbar of titled buttons: the first ones bordered, a flexible space, and the last
// in the done style (the keyboard toolbars of the editing screens: "取消" ... "确定").
class BaseToolBar : public QToolBar {
    Q_OBJECT
public:
    enum class ItemStyle { Plain, Bordered, Done, FlexibleSpace };

    static constexpr int BarWidth = 320;
    static constexpr int BarHeight = ui::metrics::toolbarHeight;

    // Titles and actions pair by position. Each action runs with `target` as its context, so it
    // stops with the target (null: the toolbar). An action without a title is left out.
    BaseToolBar(QObject *target, const QStringList &titles, const QList<std::function<void()>> &selectors,
                QWidget *parent = nullptr);
    ~BaseToolBar() override;

    // The buttons and the space, in order.
    QList<QAction *> items() const { return actions(); }
    static ItemStyle itemStyle(const QAction *item);
    // The button with that title, or null.
    QAction *itemWithTitle(const QString &title) const;

private:
    QAction *addButton(const QString &title, ItemStyle style, QObject *target, const std::function<void()> &action);
};
