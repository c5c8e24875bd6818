#include "platform/MediaLog.h"

#include <QByteArray>
#include <QLoggingCategory>
#include <QtGlobal>

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <mutex>

#if defined(Q_OS_LINUX)
#include <dlfcn.h>
#include <link.h>
#endif

Q_LOGGING_CATEGORY(lcMediaLibrary, "qmx.platform.media", QtWarningMsg)

namespace platform::medialog {

namespace {

// FFmpeg's levels: the smaller, the graver. Errors and worse are 16 and below, warnings 24.
constexpr int kMediaErrorLevel = 16;
constexpr int kMediaWarningLevel = 24;

// The library's own entry points, found at run time in the copy the backend loaded: the program
// does not link against it, and a second copy of another version would never hear the backend.
using MediaLogCallback = void (*)(void *context, int level, const char *format, va_list args);
using SetMediaLogCallback = void (*)(MediaLogCallback callback);
using FormatMediaLogLine = int (*)(void *context, int level, const char *format, va_list args, char *line,
                                   int lineSize, int *printPrefix);

std::atomic<FormatMediaLogLine> g_formatMediaLine{nullptr};
std::atomic<bool> g_mediaLogRouted{false};
std::mutex g_mediaLogLookup;

QtMsgType mediaMessageType(int level)
{
    if (level <= kMediaErrorLevel)
        return QtWarningMsg;
    return level <= kMediaWarningLevel ? QtInfoMsg : QtDebugMsg;
}

// Called on the library's threads (the backend decodes on threads of its own).
void mediaLogLine(void *context, int level, const char *format, va_list args)
{
    const QtMsgType type = mediaMessageType(level);
    if (!lcMediaLibrary().isEnabled(type))
        return;
    char line[1024];
    // The line begins with the library's own "[name @ address]" of the part that speaks.
    int printPrefix = 1;
    va_list copy;
    va_copy(copy, args);
    if (const FormatMediaLogLine formatLine = g_formatMediaLine.load())
        formatLine(context, level, format, copy, line, int(sizeof line), &printPrefix);
    else
        std::vsnprintf(line, sizeof line, format, copy);
    va_end(copy);
    const QByteArray text = QByteArray(line).trimmed();
    if (text.isEmpty())
        return;
    switch (type) {
    case QtWarningMsg:
        qCWarning(lcMediaLibrary).noquote() << text;
        break;
    case QtInfoMsg:
        qCInfo(lcMediaLibrary).noquote() << text;
        break;
    default:
        qCDebug(lcMediaLibrary).noquote() << text;
        break;
    }
}

#if defined(Q_OS_LINUX)
// The path of the FFmpeg utility library loaded in the process, if any.
QByteArray loadedMediaUtilities()
{
    QByteArray path;
    dl_iterate_phdr(
        [](dl_phdr_info *info, size_t, void *found) -> int {
            if (!info->dlpi_name || !std::strstr(info->dlpi_name, "/libavutil.so"))
                return 0;
            *static_cast<QByteArray *>(found) = info->dlpi_name;
            return 1;
        },
        &path);
    return path;
}
#endif

} // namespace

bool route()
{
    if (g_mediaLogRouted.load())
        return true;
#if defined(Q_OS_LINUX)
    const std::lock_guard<std::mutex> lock(g_mediaLogLookup);
    if (g_mediaLogRouted.load())
        return true;
    const QByteArray path = loadedMediaUtilities();
    if (path.isEmpty())
        return false;
    // Only a copy already loaded is taken (the reference is kept: the backend never unloads it).
    void *library = dlopen(path.constData(), RTLD_LAZY | RTLD_NOLOAD);
    if (!library)
        return false;
    const auto setCallback = reinterpret_cast<SetMediaLogCallback>(dlsym(library, "av_log_set_callback"));
    if (!setCallback)
        return false;
    g_formatMediaLine.store(reinterpret_cast<FormatMediaLogLine>(dlsym(library, "av_log_format_line2")));
    setCallback(mediaLogLine);
    g_mediaLogRouted.store(true);
    return true;
#else
    return false;
#endif
}

} // namespace platform::medialog
