#pragma once

#include "platform/ScrollView.h"
#include "toolkit/SendedObject.h"

#include <QList>
#include <QRect>
#include <QString>

#include <memory>
#include <vector>

class QLabel;

// A horizontal send-to strip: the caption "发 给:", one slot per chosen receiver and an empty
// slot after the last one. Receivers are kept by the table row they were chosen from; the strip
// grows to the right and scrolls to its end.
class ReceiversDisplayView : public ui::ScrollView {
    Q_OBJECT
public:
    static inline const QString ElementImage = QStringLiteral("send_object_bkg_on.png");
    static inline const QString ReceiverImage = QStringLiteral("send_object_bkg.png");
    static constexpr int SlotY = 8;
    // The caption and the receivers sit this far in from the strip's left and right edges.
    static constexpr int EdgeMargin = 5;

    explicit ReceiversDisplayView(QWidget *parent = nullptr);
    explicit ReceiversDisplayView(const QRect &frame, QWidget *parent = nullptr);
    ~ReceiversDisplayView() override;

    // Appends a receiver for the row, with `title` on its button; the strip keeps it.
    SendedObject *addSendedObject(long rowIndex, const QString &title);
    // Removes the receiver of the row; the later receivers move up by one slot.
    void removeSendedObject(long rowIndex);
    void removeAllSendedObject();
    // Position in sendedObjects() of the first receiver of the row, -1 when there is none.
    long findSendedObject(long rowIndex) const;
    // Sizes the content to the receivers and scrolls to its end.
    void adjustScrlContrentRect();
    // Places the caption; the first slot follows its right edge.
    void setLabelFrame(const QRect &frame);

    QList<SendedObject *> sendedObjects() const;
    QLabel *titleLabel() const { return m_titleLabel; }
    QLabel *emptyImage() const { return m_emptyImage; }
    long elementWidth() const { return m_kElementWidth; }
    long elementHeight() const { return m_kElementHeight; }
    long elementStartPosX() const { return m_kElementStartPosX; }

private:
    void initialise();

    std::vector<std::unique_ptr<SendedObject>> m_sendedObjects;
    QLabel *m_emptyImage = nullptr;
    long m_kElementWidth = 0;
    long m_kElementHeight = 0;
    long m_kElementStartPosX = 35;
    QLabel *m_titleLabel = nullptr;
};
