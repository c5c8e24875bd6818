#pragma once

// The two phones the program runs on, and what a screen owes both: every key and text it shows lies
// inside the window and none lies over another. A widget's frame in its window (frameInWindow) is
// ScreenFit.h's.
#include "support/ScreenFit.h"

#include <QByteArray>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace qmxtest {

struct PhoneSize {
    const char *name;
    QSize size;
};

inline const PhoneSize kPhoneSizes[] = {{"320x568", QSize(320, 568)}, {"320x480", QSize(320, 480)}};

inline std::string phoneSizeName(const ::testing::TestParamInfo<PhoneSize> &info)
{
    return QString::fromLatin1(info.param.name).replace(QLatin1Char('x'), QLatin1Char('_')).toStdString();
}

// QMX_SCREEN set for as long as it lives: a window made meanwhile takes that size.
class ScopedScreenSetting {
public:
    explicit ScopedScreenSetting(QSize size)
        : m_had(qEnvironmentVariableIsSet("QMX_SCREEN")), m_old(qgetenv("QMX_SCREEN"))
    {
        qputenv("QMX_SCREEN", QByteArray::number(size.width()) + 'x' + QByteArray::number(size.height()));
    }
    ~ScopedScreenSetting()
    {
        if (m_had)
            qputenv("QMX_SCREEN", m_old);
        else
            qunsetenv("QMX_SCREEN");
    }
    ScopedScreenSetting(const ScopedScreenSetting &) = delete;
    ScopedScreenSetting &operator=(const ScopedScreenSetting &) = delete;

private:
    bool m_had;
    QByteArray m_old;
};

// Each named piece lies inside `window` and clear of every other one. The pieces are given by
// name and frame (in the window's coordinates).
inline void expectInsideAndApart(const QRect &window, const std::vector<std::pair<QString, QRect>> &pieces)
{
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        const auto &[name, frame] = pieces[i];
        EXPECT_FALSE(frame.isEmpty()) << name.toStdString() << " has no size";
        EXPECT_TRUE(window.contains(frame)) << name.toStdString() << " at (" << frame.x() << ", " << frame.y() << ") "
                                            << frame.width() << "x" << frame.height() << " leaves the "
                                            << window.width() << "x" << window.height() << " window";
        for (std::size_t j = i + 1; j < pieces.size(); ++j) {
            const QRect common = frame.intersected(pieces[j].second);
            EXPECT_TRUE(common.isEmpty()) << name.toStdString() << " and " << pieces[j].first.toStdString()
                                          << " overlap by " << common.width() << "x" << common.height()
                                          << " at (" << common.x() << ", " << common.y() << ")";
        }
    }
}

} // namespace qmxtest
