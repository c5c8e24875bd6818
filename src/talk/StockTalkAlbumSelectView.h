#pragma once

// The select bar of the talk-show home: two tabs (the columns the user subscribes to, the columns
// the user hosts), the edit key and the guest-issues key, and three new-marks (tags 100, 101, 102
// for types 1, 2, 3: the home shows type 2 for new content in hosted columns and type 3 for new guest
// issues). A tap on the chosen tab is ignored.
#include <QColor>
#include <QWidget>

class QPushButton;

class StockTalkAlbumSelectViewDelegate {
public:
    virtual ~StockTalkAlbumSelectViewDelegate() = default;
    virtual void StockTalkAlbumSelectViewMyOrderBtnPressed() {}
    virtual void StockTalkAlbumSelectViewMyCreateBtnPressed() {}
    virtual void StockTalkAlbumSelectViewModifierBtnPressed() {}
    virtual void StockTalkAlbumSelectViewGuestBtnPressed() {}
};

class StockTalkAlbumSelectView : public QWidget {
    Q_OBJECT
public:
    static constexpr int BarHeight = 44;
    static constexpr QColor ChosenColor = QColor(89, 184, 228);
    static constexpr QColor OtherColor = QColor(170, 170, 170); // readable on the dark key
    static inline const QString ChosenPicture = QStringLiteral("stock_talk_tab_btn_bg_un_select");
    static inline const QString OtherPicture = QStringLiteral("stock_talk_tab_btn_bg_select");

    explicit StockTalkAlbumSelectView(QWidget *parent = nullptr);

    void setDelegate(StockTalkAlbumSelectViewDelegate *delegate) { m_delegate = delegate; }
    bool isOrder() const { return m_isOrder; }

    void myOrderBtnPressed();
    void myCreateBtnPressed();
    void guestBtnPressed();
    void modifierBtnPressed();
    // True: the created tab is chosen.
    void changeSelectedToRight(bool right);
    // The picture stretched over the button, its left 20 and top 10 points kept.
    static void setImageBG(QPushButton *button, const QString &picture);
    // Shows (false) or hides (true) the mark of type 1, 2 or 3; other types do nothing.
    void setNewIcon(int type, bool hide);
    bool isNewIconShown(int type) const;

    QPushButton *myOrderBtn() const { return m_myOrderBtn; }
    QPushButton *myCreateBtn() const { return m_myCreateBtn; }
    QPushButton *modifierBtn() const { return m_modifierBtn; }
    QPushButton *guestBtn() const { return m_guestBtn; }
    // The title colour and background picture a tab was last given.
    static QColor titleColor(const QPushButton *button);
    static QString backgroundPicture(const QPushButton *button);

private:
    QPushButton *m_myOrderBtn = nullptr;
    QPushButton *m_myCreateBtn = nullptr;
    QPushButton *m_modifierBtn = nullptr;
    QPushButton *m_guestBtn = nullptr;
    bool m_isOrder = true;
    StockTalkAlbumSelectViewDelegate *m_delegate = nullptr;
};
