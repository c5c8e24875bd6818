/*
 * Keeps the process's one sensor in a replaceable slot that shared() fills on demand.
 */
#include "platform/ProximitySensor.h"

namespace platform {

namespace {

std::unique_ptr<ProximitySensor> &instance()
{
    static std::unique_ptr<ProximitySensor> sensor;
    return sensor;
}

} // namespace

ProximitySensor::~ProximitySensor() = default;

ProximitySensor &ProximitySensor::shared()
{
    if (!instance())
        instance() = std::make_unique<ProximitySensor>();
    return *instance();
}

// Ownership of the old sensor passes to the caller; references from shared() die with it.
std::unique_ptr<ProximitySensor> ProximitySensor::setInstance(std::unique_ptr<ProximitySensor> sensor)
{
    return std::exchange(instance(), std::move(sensor));
}

} // namespace platform
