#pragma once

// The media library's own messages. Qt Multimedia's FFmpeg backend decodes the bundle's sounds
// with FFmpeg, which writes its notes ("[mp3 @ 0x…] Estimating duration from bitrate, this may be
// inaccurate") straight to standard error, past the program's message pattern. Routed, they go
// through the program's log under the category "qmx.platform.media": the library's errors as
// warnings, its warnings as information and its other notes as debug messages, so that only its
// errors show unless asked for (QT_LOGGING_RULES="qmx.platform.media.info=true").
namespace platform::medialog {

// Routes the messages of the media library loaded in the process. Answers whether they are routed:
// false while the backend has not loaded it yet (it does with the first media player; Sound asks
// with each player it makes), or on a system where it cannot be reached. Cheap once routed; any
// thread.
bool route();

} // namespace platform::medialog
