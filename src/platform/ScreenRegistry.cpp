/*
 * Maps class names to factories in one process-wide table, from which create() makes a new screen
 * at each call.
 */
#include "platform/ScreenRegistry.h"

#include "platform/ViewController.h"

namespace ui {

ScreenRegistry &ScreenRegistry::instance()
{
    static ScreenRegistry registry;
    return registry;
}

void ScreenRegistry::add(const QString &className, Factory factory)
{
    if (className.isEmpty() || !factory)
        return;
    // Registering a name again replaces its earlier factory.
    m_factories.insert(className, std::move(factory));
}

ViewController *ScreenRegistry::create(const QString &className) const
{
    const auto it = m_factories.constFind(className);
    if (it == m_factories.constEnd())
        return nullptr;
    return (*it)();
}

} // namespace ui
