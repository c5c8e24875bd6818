#pragma once

// Field placeholders that read (at least 4.5:1 against the field). The application's palette gives
// every field the placeholders' grey; a field whose style sheet sets its text colour has Qt derive
// the placeholder from that colour at half strength instead, which on a light field is always too
// faint (black at half is 4:1 on white). Once installed, every line edit with an opaque background
// whose placeholder reads less than that gets its text colour at the least strength that reads,
// again whenever its style or palette changes.
class QApplication;
class QColor;
class QLineEdit;

namespace ui {

// Sets the application palette's placeholder colour and watches every line edit from now on.
void installReadablePlaceholders(QApplication &app);

// The placeholder of `text` on `background`: `text` laid over it at the least strength from half
// on, in steps of 5 %, that reaches 4.5:1 against it; `text` itself when none does.
QColor readablePlaceholder(const QColor &text, const QColor &background);

// Gives `edit` a readable placeholder when its background is opaque and its placeholder is fainter
// than that. True when it changed the field's palette.
bool mendPlaceholder(QLineEdit *edit);

} // namespace ui
