#pragma once

// One full-screen panel of the introduction pages (IntroductionView): an optional header view at
// the top, an optional picture below it, an optional title and description under the picture,
// and a thin separator line above the description. Subclasses build their own content and are
// told when the panel comes into view and leaves it.
#include <QPixmap>
#include <QPointer>
#include <QString>
#include <QWidget>

class QLabel;

class IntroductionPanel : public QWidget {
    Q_OBJECT
public:
    static constexpr int HeaderTop = 44;
    static constexpr int PictureGap = 16;

    // An empty panel of that frame (a subclass fills it).
    explicit IntroductionPanel(const QRect &frame, QWidget *parent = nullptr);
    // A panel made of the given parts; the header view is taken over, an empty picture name or
    // text leaves that part out.
    IntroductionPanel(const QRect &frame, const QString &title, const QString &description,
                      const QString &imageName, QWidget *header, QWidget *parent = nullptr);
    ~IntroductionPanel() override;

    QWidget *headerView() const { return m_header; }
    QString imageName() const { return m_imageName; }
    QLabel *imageView() const { return m_imageView; }
    QLabel *titleLabel() const { return m_titleLabel; }
    QLabel *descriptionLabel() const { return m_descriptionLabel; }
    QWidget *separatorLine() const { return m_separator; }
    void setSeparatorHidden(bool hidden);

    // The introduction view tells the panel when it comes into view and when it leaves it.
    virtual void panelDidAppear() {}
    virtual void panelDidDisappear() {}

private:
    void build(const QString &title, const QString &description);

    QPointer<QWidget> m_header;
    QString m_imageName;
    QLabel *m_imageView = nullptr;
    QLabel *m_titleLabel = nullptr;
    QLabel *m_descriptionLabel = nullptr;
    QWidget *m_separator = nullptr;
};
