#pragma once

#include <QWidget>

// A plain view of the share sheet. Its class name matters: the swipe-back of the root navigation
// controller never starts on a view of this class, so drags on the sheet's panel stay the panel's.
class LXBase : public QWidget {
    Q_OBJECT
public:
    explicit LXBase(QWidget *parent = nullptr) : QWidget(parent) {}
};
