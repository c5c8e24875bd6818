#pragma once

// The cover cell of a paper, as the shelf and the newsstand lay them three to a board: the cover
// picture (tag 100, a remote picture through the file cache, whose tap never opens a friend page),
// the paper's name under it (tag 101), a transparent button over the whole cell (tag 102) and the
// new-content mark at the cover's top right corner (tag 103, hidden unless the paper is marked).
// The screens find the parts by tag, as they always have, and wire the button themselves.
#include "paper/NewspaperRecords.h"

#include <QWidget>

class QLabel;
class QPushButton;
class QMXImageAndDownFile;

class NewspaperImageCtrl : public QWidget {
    Q_OBJECT
public:
    static constexpr int Width = 96;
    static constexpr int Height = 122;
    static constexpr int CoverHeight = 100;
    static constexpr int PictureTag = 100;
    static constexpr int NameTag = 101;
    static constexpr int ButtonTag = 102;
    static constexpr int MarkTag = 103;
    // The mark's text.
    static inline const QString MarkText = QStringLiteral("新");

    explicit NewspaperImageCtrl(QWidget *parent = nullptr);

    // Shows the paper's cover, name and mark.
    void showPaper(const SubscribedNPListItem &paper);
    void setMarked(bool marked);

    QMXImageAndDownFile *picture() const { return m_picture; }
    QLabel *nameLabel() const { return m_name; }
    QPushButton *button() const { return m_button; }
    QLabel *mark() const { return m_mark; }

private:
    QMXImageAndDownFile *m_picture = nullptr;
    QLabel *m_name = nullptr;
    QPushButton *m_button = nullptr;
    QLabel *m_mark = nullptr;
};
