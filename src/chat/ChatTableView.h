#pragma once

#include "chat/ChatBaseCell.h"
#include "chat/ChatDetailItem.h"

#include "core/ChinaTime.h"
#include "core/QMXBaseTableView.h"
#include "toolkit/QMXRefreshTableHeaderView.h"
#include "voice/QMXVoicePlayView.h"

#include <QList>
#include <QPointer>
#include <QTimeZone>

#include <functional>
#include <memory>

class MLEmojiLabel;
class QPushButton;
namespace platform {
class AudioPlayer;
}

// What the conversation table asks of its owner (the conversation screen). Every entry is
// optional; an empty one is not called. The merge of a send reply does nothing at all unless the
// owner answers hideHud.
struct ChatTableViewDelegate {
    std::function<void()> showHud;
    std::function<void()> hideHud;
    std::function<void(const QString &text)> showToast;
    std::function<void(const QString &chatTopicId)> deleteChatTopicItem;
    std::function<void()> goBackPage;
    std::function<void(const ChatDetailItem &last)> updateChatTopicItem;
    std::function<void(ChatBaseCell *cell)> cellDidSelect;
    std::function<void(QPushButton *button)> cellButtonErrorClicked;
    std::function<void(const QString &fullcode)> fullcodeOnClick;
    std::function<void()> backgroundTouch;
    std::function<void()> willBeginDragging;
};

// The messages of one chat topic inside the conversation screen, newest at the bottom.
//
// It shows a window of the newest pageCount x 10 stored messages (ChatSQLModel), fetches the
// messages after the newest one ("viewchat", with itself as the request's owner), stores them and
// reads the window again; a pull at the top shows ten more stored messages and never asks the
// server. The messages written here that the server does not have yet follow the window in the
// order they were written: sending while a send of theirs is out, failed (with the mark that
// offers a resend) otherwise, also after the conversation was left or the program restarted. Rows are ChatBaseCells chosen by kind and side, with a time stamp where a message lies
// more than 28.8 minutes after the one above. A voice plays on a tap (one at a time; the earpiece
// while an ear is near; where nothing can play it the owner shows PlaybackFailedText); a long
// press opens the copy and delete menu.
//
// When a fetch is answered "success" false the server may mean that the user has left the topic,
// or only that it failed: the table asks for the members ("getmorename") and deletes the topic
// only when the members it gets back are a list without the user. Anything else is a failed
// fetch.
class ChatTableView : public QMXBaseTableView,
                      public ui::TableViewDataSource,
                      public ui::TableViewDelegate,
                      public QMXRefreshTableHeaderDelegate {
    Q_OBJECT
public:
    static inline const QString LeftChatText = QStringLiteral("您已退出该聊天！");
    static inline const QString NetworkFailText = QStringLiteral("网速不给力，请检查网络！");
    static inline const QString CopyText = QStringLiteral("复制文本");
    static inline const QString DeleteText = QStringLiteral("删除消息");
    // A voice tapped where nothing can play it (no sound output, an output that refuses it): the
    // words of every voice bubble.
    static inline const QString &PlaybackFailedText = QMXVoicePlayView::PlaybackFailedText;
    static constexpr int PageSize = 10;

    explicit ChatTableView(QWidget *parent = nullptr);
    ~ChatTableView() override;

    void setCtDelegate(QObject *context, ChatTableViewDelegate delegate);
    void clearCtDelegate();

    // Shows the stored window and fetches what is newer.
    void selectSqlChatDetailListThenReqNewChatListByUserId(const QString &userId, const QString &chatTopicId);
    // Fetches the messages after `cursor` (none: all); the owner asks it when a push arrives.
    void getChatDetailList(const QString &cursor);
    // Merges the reply of a send whose local row carries `localId`: the row becomes the stored
    // message and the other new messages of the reply are appended. False when no row has that
    // local id (the row went with the window) or the owner does not answer hideHud.
    bool insertChatDetailListByJsonDict(const QVariant &reply, const QString &localId);
    // The pull at the top: ten more stored messages, if there are any.
    void pullForOlder();

    QList<ChatDetailItem> &chatDetailList() { return m_list; }
    const QList<ChatDetailItem> &chatDetailList() const { return m_list; }
    void setChatDetailList(const QList<ChatDetailItem> &list) { m_list = list; }
    QString myUserId() const { return m_myUserId; }
    QString chatTopicId() const { return m_chatTopicId; }
    qint64 pageCount() const { return m_pageCount; }
    bool isNoSQLData() const { return m_isNoSQLData; }
    bool isLoading() const { return m_loading; }
    QMXRefreshTableHeaderView *pullControl() const { return m_pull; }
    ChatBaseCell *currentSelectCell() const { return m_currentSelectCell; }
    ChatBaseCell *priSelectCell() const { return m_priSelectCell; }
    platform::AudioPlayer *voicePlayer() const { return m_player.get(); }

    // The zone the time stamps are read in (the device's by default).
    void setTimeZone(const QTimeZone &zone) { m_zone = zone; }

    // ---- what the cells report (also the tests' way in) ----
    void cellPressed(ChatBaseCell *cell);
    void cellLongPressed(ChatBaseCell *cell);
    void emojiLabelLongPress(MLEmojiLabel *label);
    // The menu's two actions on currentSelectCell.
    void deleteSelectedMessage();
    void copySelectedMessage();

    // ---- table ----
    using ui::TableView::cellForRowAtIndexPath; // the visible cell of a row
    int numberOfRowsInSection(ui::TableView *, int) override { return int(m_list.size()); }
    ui::TableViewCell *cellForRowAtIndexPath(ui::TableView *, const ui::IndexPath &indexPath) override;
    qreal heightForRowAtIndexPath(ui::TableView *, const ui::IndexPath &indexPath) override;
    void didSelectRowAtIndexPath(ui::TableView *, const ui::IndexPath &indexPath) override;
    void scrollViewDidScroll(ui::ScrollView *scrollView) override;
    void scrollViewWillBeginDragging(ui::ScrollView *scrollView) override;
    void scrollViewDidEndDragging(ui::ScrollView *scrollView, bool willDecelerate) override;
    void refreshTableHeaderDidTriggerRefresh(QMXRefreshTableHeaderView *header) override;

protected:
    void mousePressEvent(QMouseEvent *event) override;

private:
    void readWindow();
    // The newest row the server has numbered (rows after it are not sent yet), or none.
    const ChatDetailItem *lastStoredMessage() const;
    // After a send was merged: the topic read up to the newest stored message, the owner told.
    void markTopicRead();
    void scrollToLastRow();
    void fetchFinished(const QVariant &reply);
    void fetchFailed();
    void confirmLeft();
    // The time stamps of the rows from `from` on, each after the gap to the row above.
    void stampRows(qsizetype from = 0);
    void playVoice(ChatBaseCell *cell);
    void stopVoice();
    void voiceEnded();
    // Tells the user a voice could not be played.
    void playbackFailed();
    void routeByProximity(bool near);
    void stopObservingSensor();
    ChatBaseCell *cellOfRecord(const ChatDetailItem &item) const;

    QPointer<QObject> m_ownerContext;
    ChatTableViewDelegate m_owner;
    QString m_myUserId;
    QString m_chatTopicId;
    QList<ChatDetailItem> m_list;
    qint64 m_pageCount = 1;
    bool m_isNoSQLData = false;
    bool m_loading = false;
    bool m_pullOff = false;
    QTimeZone m_zone = ChinaTime::zone();
    QMXRefreshTableHeaderView *m_pull = nullptr;
    QPointer<ChatBaseCell> m_currentSelectCell;
    QPointer<ChatBaseCell> m_priSelectCell;
    // The message whose voice plays (cells are reused, so the mark follows the message).
    QString m_playingRecord;
    std::unique_ptr<platform::AudioPlayer> m_player;
};
