#pragma once

#include <QPixmap>
#include <QRect>
#include <QWidget>

class QLabel;
class QMXCheckBox;

// Told after every change of the box; the default stands for "not answered".
class QMXCheckBoxDelegate {
public:
    virtual ~QMXCheckBoxDelegate() = default;
    virtual void checkBoxControlClicked(QMXCheckBox *) {}
};

// A tick box with a caption on its right. A touch on the box flips it and shows the picture of the
// new state; the owner reads bChecked() when the delegate hears of the change.
class QMXCheckBox : public QWidget {
    Q_OBJECT
public:
    explicit QMXCheckBox(const QRect &frame, QWidget *parent = nullptr);
    explicit QMXCheckBox(QWidget *parent = nullptr) : QMXCheckBox(QRect(), parent) {}
    ~QMXCheckBox() override;

    bool bChecked() const { return m_bChecked; }
    // Only the flag: the picture follows touches, not this setter.
    void setBChecked(bool checked) { m_bChecked = checked; }

    // Not owned.
    QMXCheckBoxDelegate *delegate() const { return m_delegate; }
    void setDelegate(QMXCheckBoxDelegate *delegate) { m_delegate = delegate; }

    QLabel *checkboxIcon() const { return m_checkboxIcon; }
    QLabel *textLabel() const { return m_textLabel; }
    QPixmap checkedImg() const { return m_checkedImg; }
    QPixmap uncheckedImg() const { return m_uncheckedImg; }

    static constexpr int IconSide = 24;

protected:
    void mousePressEvent(QMouseEvent *event) override;

private:
    bool m_bChecked = false;
    QMXCheckBoxDelegate *m_delegate = nullptr;
    QLabel *m_checkboxIcon = nullptr;
    QLabel *m_textLabel = nullptr;
    QPixmap m_checkedImg;
    QPixmap m_uncheckedImg;
};
