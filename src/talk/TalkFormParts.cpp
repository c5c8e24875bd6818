/*
 * Builds the dark text fields of the talk forms and runs the choice of a logo picture. A field
 * gets its look from a separate background widget laid under it, so it must have its parent, name
 * and frame before it is styled. The logo choice runs in two steps, sheet and then picker, and
 * hands on only a picture that really arrived.
 */
#include "talk/TalkFormParts.h"

#include "platform/ActionSheet.h"
#include "platform/PhotoPicker.h"
#include "platform/Services.h"
#include "talk/StretchBackground.h"
#include "talk/TalkPalette.h"
#include "text/HPGrowingTextView.h"

#include <QPointer>

namespace talkform {

void styleField(HPGrowingTextView *field, double leftCap, double topCap, const QColor &textColor)
{
    // A sibling of the field, not a child: stackUnder() works only between widgets of one parent,
    // and the picture has to lie behind the field's cleared ground.
    auto *background = new StretchBackground(field->parentWidget());
    background->setObjectName(field->objectName() + QStringLiteral("Background"));
    background->setGeometry(field->geometry());
    background->setPicture(FieldPicture, leftCap, topCap);
    background->stackUnder(field);
    field->setBackgroundColor(Qt::transparent);
    field->setTextColor(textColor);
    field->setHintColor(talk::colors::hint);
}

HPGrowingTextView *oneLineField(QWidget *parent, const QRect &frame, const QString &objectName,
                                const QString &placeholder, const QColor &textColor)
{
    auto *field = new HPGrowingTextView(frame, parent);
    field->setObjectName(objectName);
    field->setMaxNumberOfLines(1);
    field->setPlaceHolder(placeholder);
    field->setTextCountLabel(nullptr);
    styleField(field, 100, 25, textColor);
    return field;
}

QWidget *chooseLogo(QWidget *host, const QObject *context, std::function<void(const QImage &)> picked)
{
    auto *sheet = new ui::ActionSheet(SheetTitle, SheetCancel, QString(), {SheetAlbum, SheetCamera}, host);
    sheet->setObjectName(QStringLiteral("logoSheet"));
    // The answers come after this function has returned, so the window and the context are held
    // weakly and a destroyed one reads as null.
    const QPointer<QWidget> window = host ? host->window() : nullptr;
    const QPointer<const QObject> alive(context);
    sheet->setChosenCallback([window, alive, picked](ui::ActionSheet &, const QString &key) {
        if ((key != SheetAlbum && key != SheetCamera) || !alive)
            return;
        const platform::ImageSource source =
            key == SheetAlbum ? platform::ImageSource::PhotoLibrary : platform::ImageSource::Camera;
        platform::Services::photoPicker().pickImage(source, window, alive, [picked](const platform::PickResult &r) {
            if (r.picked() && !r.image.isNull())
                picked(r.image);
        });
    });
    sheet->show();
    return sheet;
}

QString trimmed(const QString &text) { return text.trimmed(); }

} // namespace talkform
