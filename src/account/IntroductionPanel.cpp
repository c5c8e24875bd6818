/*
 * Builds one introduction page as a single column from top to bottom. build keeps a running y:
 * each part that is present is placed there and pushes it down, so a missing part leaves no gap.
 * Positions are worked out once, from the width at construction. The constructor without content
 * never calls build, so its part pointers stay null.
 */
#include "account/IntroductionPanel.h"

#include "platform/Bundle.h"
#include "platform/Palette.h"

#include <QLabel>

IntroductionPanel::IntroductionPanel(const QRect &frame, QWidget *parent) : QWidget(parent)
{
    setGeometry(frame);
}

IntroductionPanel::IntroductionPanel(const QRect &frame, const QString &title, const QString &description,
                                     const QString &imageName, QWidget *header, QWidget *parent)
    : QWidget(parent), m_header(header), m_imageName(imageName)
{
    // The frame has to be set before build, which reads width() to centre and wrap the parts.
    setGeometry(frame);
    build(title, description);
}

IntroductionPanel::~IntroductionPanel() = default;

void IntroductionPanel::build(const QString &title, const QString &description)
{
    const int w = width();
    int y = HeaderTop;
    if (m_header) {
        m_header->setParent(this);
        // The header must already have its size. In a 320 wide panel, a 200 by 50 header lands at
        // x 60, y 44, and the next part starts at 44 + 50 + 16 = 110.
        m_header->move((w - m_header->width()) / 2, y);
        // setParent hides a widget, so it has to be shown again.
        m_header->show();
        y += m_header->height() + PictureGap;
    }
    if (!m_imageName.isEmpty()) {
        const QPixmap picture = platform::Bundle::image(m_imageName);
        // Size in layout units, not pixels: a 400 pixel wide picture with a device pixel ratio of
        // 2 takes up 200.
        const QSizeF size = picture.deviceIndependentSize();
        m_imageView = new QLabel(this);
        m_imageView->setObjectName(QStringLiteral("panelImage"));
        m_imageView->setPixmap(picture);
        m_imageView->setScaledContents(true);
        m_imageView->setGeometry((w - int(size.width())) / 2, y, int(size.width()), int(size.height()));
        y += int(size.height()) + PictureGap;
    }
    const auto textLabel = [this, w](const QString &text, int pixelSize, const QColor &color, bool bold) {
        auto *label = new QLabel(this);
        label->setTextFormat(Qt::PlainText);
        label->setText(text);
        label->setWordWrap(true);
        label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        QFont font = label->font();
        font.setPixelSize(pixelSize);
        font.setBold(bold);
        label->setFont(font);
        label->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(ui::colors::css(color)));
        // The width is fixed before adjustSize because the height of wrapped text depends on it;
        // the title's height then decides where the separator goes.
        label->setFixedWidth(w - 40);
        label->adjustSize();
        return label;
    };
    if (!title.isEmpty()) {
        m_titleLabel = textLabel(title, 20, ui::colors::white, true);
        m_titleLabel->move(20, y);
        y += m_titleLabel->height() + 8;
    }
    m_separator = new QWidget(this);
    m_separator->setObjectName(QStringLiteral("separatorLine"));
    m_separator->setAutoFillBackground(true);
    QPalette pal = m_separator->palette();
    pal.setColor(QPalette::Window, ui::colors::signInFieldBorder);
    m_separator->setPalette(pal);
    m_separator->setGeometry(40, y, w - 80, 1);
    y += 9;
    if (!description.isEmpty()) {
        m_descriptionLabel = textLabel(description, 14, ui::colors::textSecondaryOnDark, false);
        m_descriptionLabel->move(20, y);
    }
}

void IntroductionPanel::setSeparatorHidden(bool hidden)
{
    // Null in a panel made by the constructor without content.
    if (m_separator)
        m_separator->setHidden(hidden);
}
