#pragma once

#include <QPushButton>

// A key of the arena's screens: a bundle picture stretched to the key's frame (dimmed while the
// key is disabled), its icon in the middle and its title in white over it.
class ArenaPictureButton : public QPushButton {
    Q_OBJECT
public:
    explicit ArenaPictureButton(QWidget *parent = nullptr);

    QString picture() const { return m_picture; }
    // Also kept as the property "picture" (tests read it).
    void setPicture(const QString &name);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_picture;
};
