/*
 * Keeps line-edit placeholders legible by measuring their contrast and replacing faint colours. An
 * application-wide event filter passes line edits to mendPlaceholder(), which checks the palette
 * and asks readablePlaceholder() for a new colour when needed.
 */
#include "platform/ReadablePlaceholders.h"

#include "platform/ColourContrast.h"
#include "platform/Palette.h"

#include <QApplication>
#include <QColor>
#include <QEvent>
#include <QLineEdit>
#include <QPalette>

#include <cmath>

namespace ui {

namespace {

constexpr double kLeastContrast = 4.5;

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
    // Answers false so that the event still reaches the widget.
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
    // Translucent text is flattened first, so the steps below start from the colour actually seen.
    const QColor opaqueText = over(text, text.alphaF(), background);
    // For black on white, step 10 gives grey 128, which is too faint; step 11 gives 255 * 0.45,
    // rounded to 115, which passes at about 4.7:1.
    for (int step = 10; step < 20; ++step) {
        const QColor candidate = over(opaqueText, step / 20.0, background);
        if (ui::colors::contrastRatio(candidate, background) >= kLeastContrast)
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
    if (ui::colors::contrastRatio(over(placeholder, placeholder.alphaF(), background), background) >= kLeastContrast)
        return false;
    palette.setColor(QPalette::PlaceholderText, readablePlaceholder(palette.color(QPalette::Text), background));
    // This raises another PaletteChange, so the filter calls back in here; a colour that reached
    // the limit then stops at the contrast check above.
    edit->setPalette(palette);
    return true;
}

void installReadablePlaceholders(QApplication &app)
{
    QPalette palette = QApplication::palette();
    palette.setColor(QPalette::PlaceholderText, colors::placeholderText);
    QApplication::setPalette(palette);
    // The application is the watcher's parent and so deletes it.
    app.installEventFilter(new PlaceholderWatch(&app));
}

} // namespace ui
