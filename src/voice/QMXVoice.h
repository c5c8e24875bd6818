#pragma once

#include <QString>

// The tag that marks a voice content in comments and chat messages: a voice travels as the tag,
// "=", the file's address, "," and its length in seconds ("[qmx_voice]=http://.../a.mp3,12").
inline const QString QMXVoice = QStringLiteral("[qmx_voice]");
