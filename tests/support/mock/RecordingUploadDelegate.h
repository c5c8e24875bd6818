#pragma once

// The delegate of an address-book upload, counting the runs it is told about and, given a log,
// writing "begin" and "finished" into it in the order they come.
#include "core/UploadContact.h"

#include <QStringList>

namespace qmxtest {

class RecordingUploadDelegate : public UploadContactDelegate {
public:
    explicit RecordingUploadDelegate(QStringList *log = nullptr) : m_log(log) {}
    void uploadContactBegin() override
    {
        ++begun;
        if (m_log)
            *m_log << QStringLiteral("begin");
    }
    void uploadContactFinished(UploadContact *) override
    {
        ++finished;
        if (m_log)
            *m_log << QStringLiteral("finished");
    }
    int begun = 0;
    int finished = 0;

private:
    QStringList *m_log;
};

} // namespace qmxtest
