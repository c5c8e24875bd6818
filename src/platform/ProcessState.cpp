#include "platform/ProcessState.h"

#include <QMutex>

#include <algorithm>
#include <vector>

namespace platform::processstate {

namespace {

QMutex g_mutex;

std::vector<Reset> &registered()
{
    static std::vector<Reset> list;
    return list;
}

} // namespace

void add(Reset reset)
{
    if (!reset)
        return;
    QMutexLocker lock(&g_mutex);
    std::vector<Reset> &list = registered();
    if (std::find(list.begin(), list.end(), reset) == list.end())
        list.push_back(reset);
}

void resetAll()
{
    std::vector<Reset> list;
    {
        QMutexLocker lock(&g_mutex);
        list = registered();
    }
    // Outside the lock: a reset may touch another singleton, which may register again.
    for (auto it = list.rbegin(); it != list.rend(); ++it)
        (*it)();
}

} // namespace platform::processstate
