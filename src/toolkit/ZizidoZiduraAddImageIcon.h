#pragma once

#include "core/QMXBaseView.h"
#include "platform/AlertView.h"

#include <QImage>
#include <QPoint>
#include <QPointer>

class QLabel;
class ZizidoZiduraAddImageIcon;

// Hears that the user confirmed deleting a tile's picture.
class ZizidoZiduraAddImageIconDelegate {
public:
    virtual ~ZizidoZiduraAddImageIconDelegate() = default;
    virtual void zizidoZiduraDeleteImageOnClick(ZizidoZiduraAddImageIcon *icon) = 0;
};

// The 73 x 59 tile that shows one picture chosen for a post. A tap asks "删除图片" / "是否删除图片"
// with "取消" and "删除"; only "删除" reaches the delegate, which removes the tile. The composer keeps
// the tile's tag at its picture's index (platform tag). The delegate is not owned: one that goes
// away first must clear it (setDelegate(nullptr)).
class ZizidoZiduraAddImageIcon : public QMXBaseView {
    Q_OBJECT
public:
    static constexpr int kWidth = 73;
    static constexpr int kHeight = 59;
    static inline const QString DeleteTitle = QStringLiteral("删除图片");
    static inline const QString DeleteMessage = QStringLiteral("是否删除图片");

    ZizidoZiduraAddImageIcon(const QPoint &point, ZizidoZiduraAddImageIconDelegate *delegate,
                             QWidget *parent = nullptr);
    ~ZizidoZiduraAddImageIcon() override;

    void setDelegate(ZizidoZiduraAddImageIconDelegate *delegate) { m_delegate = delegate; }
    // The picture as shown: already cut to the tile's size by the caller, or scaled into it.
    void setImage(const QImage &image);
    QImage image() const { return m_image; }
    QWidget *allView() const { return m_allView; }
    QLabel *imageView() const { return m_imageView; }
    // The question on screen after a tap, if any.
    ui::AlertView *deleteAlert() const { return m_alert; }

    // What a finished tap does: the question.
    void tapped();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    ZizidoZiduraAddImageIconDelegate *m_delegate = nullptr;
    QWidget *m_allView = nullptr;
    QLabel *m_imageView = nullptr;
    QImage m_image;
    QPointer<ui::AlertView> m_alert;
    bool m_pressed = false;
};
