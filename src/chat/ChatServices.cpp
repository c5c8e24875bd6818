/*
 * Supplies the chat picker and the friend list store that lower layers reach through shared
 * service objects. installServices hands both over; from then on a call to the picker service
 * creates or reuses an NPChatSelector. A direct chat runs through a hidden selector kept on the
 * calling screen, while the two open calls push a new selector on the app's navigation.
 */
#include "chat/ChatServices.h"

#include "chat/ChatFriendListStore.h"
#include "chat/NPChatSelector.h"
#include "core/QMXAppDelegate.h"
#include "core/QMXBaseViewController.h"
#include "core/QMXRootNavigationController.h"
#include "toolkit/ChatPickerService.h"

namespace {

// The chat picker for the screens below the chat library.
class NPChatPickerService : public ChatPickerService {
public:
    void chatWithHimByUserId(QMXBaseViewController *from, ChatPickerDelegate *delegate, const QString &userId,
                             const QString &clist) override
    {
        if (!from)
            return;
        // Never shown: the caller's screen owns it (and so its request) as it keeps its own.
        auto *selector = from->findChild<NPChatSelector *>(QStringLiteral("directChatSelector"),
                                                           Qt::FindDirectChildrenOnly);
        // One selector per screen, found again by its object name among the direct children, so
        // repeated calls do not pile up selectors.
        if (!selector) {
            selector = new NPChatSelector;
            selector->setObjectName(QStringLiteral("directChatSelector"));
            selector->setParent(from);
            selector->hide();
        }
        // Set on each call, because a reused selector may still hold the delegate of an earlier
        // one.
        selector->setDelegate(delegate);
        selector->chatWithHimByUserId(userId, clist);
    }

    void openPicker(QMXBaseViewController *from, ChatPickerDelegate *delegate, const QString &params,
                    const QString &clist) override
    {
        auto *selector = new NPChatSelector;
        selector->setDelegate(delegate);
        selector->setGetFriendParams(params, clist);
        push(from, selector);
    }

    bool takesPictures() const override { return true; }

    void openPickerWithPicture(QMXBaseViewController *from, const QImage &picture) override
    {
        auto *selector = new NPChatSelector;
        selector->setScreenImage(picture);
        push(from, selector);
    }

private:
    static void push(QMXBaseViewController *from, NPChatSelector *selector)
    {
        Q_UNUSED(from)
        QMXAppDelegate *app = QMXAppDelegate::instance();
        QMXRootNavigationController *navigation = app ? app->navigation() : nullptr;
        if (!navigation) {
            // The selector has no parent at this point, so it would leak if it were not deleted
            // when there is no navigation to push it on.
            delete selector;
            return;
        }
        navigation->pushViewController(selector, true);
    }
};

} // namespace

namespace chat {

void installServices()
{
    FriendListStore::setShared(std::make_unique<ChatFriendListStore>());
    ChatPickerService::setShared(std::make_unique<NPChatPickerService>());
}

} // namespace chat
