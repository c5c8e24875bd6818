#pragma once

#include <QObject>

class QKeyEvent;

namespace platform {

// The way the phone is held, numbered as the phone numbers its interface orientations.
enum class InterfaceOrientation : int {
    Portrait = 1,
    PortraitUpsideDown = 2,
    LandscapeRight = 3,
    LandscapeLeft = 4,
};

inline bool isLandscape(InterfaceOrientation orientation)
{
    return orientation == InterfaceOrientation::LandscapeLeft || orientation == InterfaceOrientation::LandscapeRight;
}

// The device's orientation. A desktop is never turned, so the turns are simulated: a test sets the
// orientation, and in the running program Ctrl+Left and Ctrl+Right turn the phone to landscape
// (left, right) and Ctrl+Up back to portrait. Every turn first announces its target
// (willRotate), then takes it (orientation() answers the target from then on) and reports it done
// (didRotate). Turning to the orientation already held announces nothing. Main thread only.
class DeviceOrientation : public QObject {
    Q_OBJECT
public:
    // How long the phone takes to turn, as it reports with the notice.
    static constexpr double TurnSeconds = 0.3;

    static DeviceOrientation &shared();

    InterfaceOrientation orientation() const { return m_orientation; }
    // Turns the simulated phone to `target`.
    void setOrientation(InterfaceOrientation target, double durationSeconds = TurnSeconds);

    // Ctrl+Left / Ctrl+Right / Ctrl+Up anywhere in the application turn the phone. Installing twice
    // installs once.
    void installKeyboardTurns();
    // The turn a key press asks for, if it asks for one (answers whether it did).
    bool turnForKey(const QKeyEvent *event);

signals:
    void willRotate(platform::InterfaceOrientation target, double durationSeconds);
    void didRotate(platform::InterfaceOrientation from);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    DeviceOrientation() = default;
    InterfaceOrientation m_orientation = InterfaceOrientation::Portrait;
    bool m_keysInstalled = false;
};

} // namespace platform
