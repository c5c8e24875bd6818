/*
 * Builds the names and paths of recordings and supplies the recorder settings, all in static
 * functions without shared state. A name is put together from time, topic and user, then placed in
 * the cache folder; an empty string stands for a missing folder and is passed on by each step.
 */
#include "voice/VoiceRecorderBaseVC.h"

#include "core/ChinaTime.h"

#include "core/CommonUtil.h"
#include "core/QMXCacheManager.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

VoiceRecorderBaseVC::VoiceRecorderBaseVC(QObject *parent) : QObject(parent) {}

VoiceRecorderBaseVC::~VoiceRecorderBaseVC() = default;

QString VoiceRecorderBaseVC::getCurrentTimeString()
{
    return ChinaTime::nowText();
}

QString VoiceRecorderBaseVC::getCacheDirectory()
{
    const QString documents = CommonUtil::documentsPath();
    return documents.isEmpty() ? QString() : documents + QStringLiteral("/qmx");
}

QString VoiceRecorderBaseVC::getFileNameByUserId(const QString &userId, const QString &topicId)
{
    // The three values are filled in by one arg() call, so a "%1" inside an id stays text and is
    // not replaced by a later value.
    return QStringLiteral("%1_%2_%3")
        .arg(getCurrentTimeString(), QMXCacheManager::safeFileName(topicId), QMXCacheManager::safeFileName(userId));
}

QString VoiceRecorderBaseVC::getFileNameByUserId(const QString &userId, const QString &topicId, const QString &type)
{
    return getFileNameByUserId(userId, topicId) + QLatin1Char('.') + QMXCacheManager::safeFileName(type);
}

QString VoiceRecorderBaseVC::getPathByFileName(const QString &name, const QString &type)
{
    const QString path = getPathByFileName(name);
    // An empty path is returned as it is; adding the extension would turn "no folder" into a path
    // that looks usable.
    return path.isEmpty() ? path : path + QLatin1Char('.') + type;
}

QString VoiceRecorderBaseVC::getPathByFileName(const QString &name)
{
    const QString folder = getCacheDirectory();
    if (folder.isEmpty())
        return QString();
    return folder + QLatin1Char('/') + QMXCacheManager::safeFileName(name);
}

bool VoiceRecorderBaseVC::fileExistsAtPath(const QString &path)
{
    // A folder at this path counts as existing too, unlike in the checks of VoiceConverter.
    return !path.isEmpty() && QFileInfo::exists(path);
}

bool VoiceRecorderBaseVC::deleteFileAtPath(const QString &path)
{
    return !path.isEmpty() && QFile::remove(path);
}

platform::AudioRecorderSettings VoiceRecorderBaseVC::getAudioRecorderSettingDict()
{
    // VoiceConverter::wavToAmr() accepts just this format, so a change here makes it refuse the
    // recordings.
    return {8000.0, 16, 1};
}

platform::AudioRecorderSettings VoiceRecorderBaseVC::getWavToMp3RecorderSettingDict()
{
    return {11025.0, 16, 2};
}
