#pragma once

#include "platform/AudioRecorder.h"

#include <QObject>
#include <QString>

// Told when a chat recording is ready (the file ends outside the cancel zone). Not owned.
class VoiceRecorderBaseVCDelegate {
public:
    virtual ~VoiceRecorderBaseVCDelegate() = default;
    // The full path of the WAV file and its name without folder and extension.
    virtual void VoiceRecorderBaseVCRecordFinish(const QString &filePath, const QString &fileName) = 0;
};

// The base of the voice recorders: the maximum length, the current file's name and path, the
// delegate, and the class operations for the file folder, names, paths and the two recording
// settings that the MP3 recorder and the talk-show recorder use too. A controller object: its only
// visible part is the overlay of the chat recorder.
class VoiceRecorderBaseVC : public QObject {
    Q_OBJECT
public:
    explicit VoiceRecorderBaseVC(QObject *parent = nullptr);
    ~VoiceRecorderBaseVC() override;

    // The current time as "yyyyMMddHHmmss" (device time zone).
    static QString getCurrentTimeString();
    // The folder "qmx" of the documents folder. The file cache creates it; the recorders do not.
    static QString getCacheDirectory();
    // Time, topic id and user id joined by "_"; the ids enter only as safe file names.
    static QString getFileNameByUserId(const QString &userId, const QString &topicId);
    static QString getFileNameByUserId(const QString &userId, const QString &topicId, const QString &type);
    // The folder with the name (a safe file name) and the extension; "" without a folder.
    static QString getPathByFileName(const QString &name, const QString &type);
    static QString getPathByFileName(const QString &name);
    static bool fileExistsAtPath(const QString &path);
    static bool deleteFileAtPath(const QString &path);
    // Chat: 8000 Hz, 16 bits, 1 channel. MP3 path: 11025 Hz, 16 bits, 2 channels.
    static platform::AudioRecorderSettings getAudioRecorderSettingDict();
    static platform::AudioRecorderSettings getWavToMp3RecorderSettingDict();

    qint64 maxRecordTime() const { return m_maxRecordTime; }
    void setMaxRecordTime(qint64 seconds) { m_maxRecordTime = seconds; }
    QString recordFileName() const { return m_recordFileName; }
    QString recordFilePath() const { return m_recordFilePath; }
    VoiceRecorderBaseVCDelegate *vrbDelegate() const { return m_vrbDelegate; }
    void setVrbDelegate(VoiceRecorderBaseVCDelegate *delegate) { m_vrbDelegate = delegate; }

protected:
    qint64 m_maxRecordTime = 60;
    QString m_recordFileName;
    QString m_recordFilePath;
    VoiceRecorderBaseVCDelegate *m_vrbDelegate = nullptr;
};
