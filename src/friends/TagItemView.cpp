#include "friends/TagItemView.h"

#include "platform/Fonts.h"
#include "platform/Palette.h"
#include "platform/View.h"

#include <QPushButton>

#include <algorithm>
#include <cmath>

TagItemView::TagItemView(const QString &title, const QColor &color, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("TagItemView"));
    resize(Width, Height);
    m_button = new QPushButton(title, this);
    ui::setTag(m_button, ButtonTag);
    m_button->setGeometry(0, 0, Width, Height);
    m_button->setFont(ui::systemFont(14));
    m_button->setStyleSheet(QStringLiteral("QPushButton{background:%1;color:%2;border:none;border-radius:4px;}"
                                           "QPushButton:pressed{background:%3;}")
                                .arg(ui::colors::css(color), ui::colors::css(titleColor(color)),
                                     ui::colors::css(color.darker(115))));
}

namespace {

double luminance(const QColor &c)
{
    const auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

double contrast(const QColor &a, const QColor &b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

} // namespace

QColor TagItemView::titleColor(const QColor &ground)
{
    const QColor light = ui::colors::white;
    const QColor dark = DarkTitle;
    return contrast(light, ground) >= contrast(dark, ground) ? light : dark;
}
