#pragma once

#include <QObject>

#include <memory>

namespace platform {

// The proximity sensor: while monitoring, it says whether something (an ear) is near the screen.
// The desktop has none: it is never near and monitoring changes nothing. The test form is
// scripted (setNear). Main thread only.
class ProximitySensor : public QObject {
    Q_OBJECT
public:
    static ProximitySensor &shared();
    // Installs another sensor (null: the desktop one); answers the previous one.
    static std::unique_ptr<ProximitySensor> setInstance(std::unique_ptr<ProximitySensor> sensor);

    explicit ProximitySensor(QObject *parent = nullptr) : QObject(parent) {}
    ~ProximitySensor() override;

    virtual void setMonitoringEnabled(bool enabled) { m_monitoring = enabled; }
    bool isMonitoringEnabled() const { return m_monitoring; }
    // Near only while monitoring.
    bool proximityState() const { return m_monitoring && m_near; }

signals:
    void proximityStateChanged(bool near);

protected:
    bool m_monitoring = false;
    bool m_near = false;
};

// Scripted for tests: setNear() changes the state and, while monitoring, reports it.
class TestProximitySensor : public ProximitySensor {
    Q_OBJECT
public:
    using ProximitySensor::ProximitySensor;
    void setNear(bool near)
    {
        if (m_near == near)
            return;
        m_near = near;
        if (m_monitoring)
            emit proximityStateChanged(near);
    }
};

} // namespace platform
