#pragma once

#include <QString>
#include <QVariant>

// What a user's home page does for the views inside it (its profile and list tabs). Every method
// may be left out; the defaults do nothing and answer empty ids.
class TagSelectViewDelegate {
public:
    virtual ~TagSelectViewDelegate() = default;
    virtual void showReqHUD() {}
    virtual void hideReqHUD() {}
    virtual void showMessageToast(const QString &text) { Q_UNUSED(text) }
    // The viewer's id.
    virtual QString getTheUserId() const { return {}; }
    // The shown user's id.
    virtual QString getPickUserId() const { return {}; }
    virtual void goToOtherPage(const QString &className) { Q_UNUSED(className) }
    virtual void setParamToDictionary(const QString &model, const QVariant &value, const QString &key)
    {
        Q_UNUSED(model) Q_UNUSED(value) Q_UNUSED(key)
    }
    virtual void deleteFriendButtonPressedCallBack() {}
};
