#include "friends/TagItemView.h"

#include "platform/ColourContrast.h"
#include "platform/Fonts.h"
#include "platform/Palette.h"
#include "platform/View.h"

#include <QPushButton>

TagItemView::TagItemView(const QString &title, const QColor &color, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("TagItemView"));
    resize(Width, Height);
    m_button = new QPushButton(title, this);
    ui::setTag(m_button, ButtonTag);
    m_button->setGeometry(0, 0, Width, Height);
    // A tapped key takes no keyboard focus: when the areas are drawn anew the key goes, and its
    // focus would pass to another key that its area then scrolls into view, moving the grid.
    m_button->setFocusPolicy(Qt::NoFocus);
    m_button->setFont(ui::systemFont(14));
    m_button->setStyleSheet(QStringLiteral("QPushButton{background:%1;color:%2;border:none;border-radius:4px;}"
                                           "QPushButton:pressed{background:%3;}")
                                .arg(ui::colors::css(color), ui::colors::css(titleColor(color)),
                                     ui::colors::css(color.darker(115))));
}

QColor TagItemView::titleColor(const QColor &ground)
{
    const QColor light = ui::colors::white;
    const QColor dark = DarkTitle;
    return ui::colors::contrastRatio(light, ground) >= ui::colors::contrastRatio(dark, ground) ? light : dark;
}
