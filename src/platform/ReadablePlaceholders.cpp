#include "platform/ReadablePlaceholders.h"

#include "platform/Palette.h"

#include <QApplication>
#include <QColor>
#include <QEvent>
#include <QLineEdit>
#include <QPalette>

#include <algorithm>
#include <cmath>

namespace ui {

namespace {

constexpr double kLeastContrast = 4.5;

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

// `top` at `alpha` over the opaque `bottom`.
QColor over(const QColor &top, double alpha, const QColor &bottom)
{
    const auto mix = [alpha](int t, int b) { return int(std::lround(t * alpha + b * (1.0 - alpha))); };
    return QColor(mix(top.red(), bottom.red()), mix(top.green(), bottom.green()), mix(top.blue(), bottom.blue()));
}

class PlaceholderWatch : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::Polish:
        case QEvent::StyleChange:
        case QEvent::PaletteChange:
            if (auto *edit = qobject_cast<QLineEdit *>(watched))
                mendPlaceholder(edit);
            break;
        default:
            break;
        }
        return false;
    }
};

} // namespace

QColor readablePlaceholder(const QColor &text, const QColor &background)
{
    const QColor opaqueText = over(text, text.alphaF(), background);
    for (int step = 10; step < 20; ++step) {
        const QColor candidate = over(opaqueText, step / 20.0, background);
        if (contrast(candidate, background) >= kLeastContrast)
            return candidate;
    }
    return opaqueText;
}

bool mendPlaceholder(QLineEdit *edit)
{
    if (!edit)
        return false;
    QPalette palette = edit->palette();
    const QColor background = palette.color(QPalette::Base);
    if (background.alpha() < 255) // the field shows what lies under it
        return false;
    const QColor placeholder = palette.color(QPalette::PlaceholderText);
    if (contrast(over(placeholder, placeholder.alphaF(), background), background) >= kLeastContrast)
        return false;
    palette.setColor(QPalette::PlaceholderText, readablePlaceholder(palette.color(QPalette::Text), background));
    edit->setPalette(palette);
    return true;
}

void installReadablePlaceholders(QApplication &app)
{
    QPalette palette = QApplication::palette();
    palette.setColor(QPalette::PlaceholderText, colors::placeholderText);
    QApplication::setPalette(palette);
    app.installEventFilter(new PlaceholderWatch(&app));
}

} // namespace ui
