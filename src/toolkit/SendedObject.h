#pragma once

#include <QPointer>
#include <QPushButton>
#include <QString>

// One receiver of a send-to strip (ReceiversDisplayView): the table row it stands for, the user
// and the button that shows it. The button is made with the object and goes with it.
class SendedObject {
public:
    SendedObject() : button(new QPushButton) { button->setFlat(true); }
    ~SendedObject() { delete button.data(); }

    SendedObject(const SendedObject &) = delete;
    SendedObject &operator=(const SendedObject &) = delete;

    long rowIndexAtTable = 0;
    QPointer<QPushButton> button;
    long userId = 0;
    QString name;
};
