#pragma once

#include <QByteArray>
#include <QSizeF>
#include <QString>

#include <functional>

class QObject;

// The send of a picture edited in the picture editor, as the chat's picture browser and the
// stock-picture screen do it: the editor's JPEG drawn at the screen's size into the program
// folder ("<ms>_<userId>.jpg"), kept in the chat file cache so the new row shows without a
// download, and uploaded into the topic as an "img" file with the milliseconds of its name as
// "dateTime". The request belongs to `owner` (a view or screen that records its requests), so it
// ends with it.
//
// `done` hears exactly once whether the picture arrived: only a reply whose "success" is true
// counts; a refusal, a failed request, or a picture that could not be written is not sent. The
// answer never comes during the call (the editor shows its progress only after it asked), and
// never after `owner` is gone.
namespace chatpicture {

void upload(QObject *owner, const QByteArray &jpeg, const QSizeF &size, const QString &chatTopicId,
            std::function<void(bool sent)> done);

// The text the user sees when an edited picture did not arrive.
inline const QString NotSentText = QStringLiteral("上传图片失败");

} // namespace chatpicture
