#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>

namespace ui {

class ViewController;

// Screens by class name: the program creates screens from names that come from its own tables and
// from server data. An unknown name creates nothing.
class ScreenRegistry {
public:
    using Factory = std::function<ViewController *()>;

    static ScreenRegistry &instance();

    void add(const QString &className, Factory factory);
    template <typename T>
    void add(const QString &className)
    {
        add(className, [] { return static_cast<ViewController *>(new T); });
    }
    // A new screen of that class, owned by the caller; nullptr for a name not registered.
    ViewController *create(const QString &className) const;
    bool contains(const QString &className) const { return m_factories.contains(className); }
    QStringList names() const { return m_factories.keys(); }
    void remove(const QString &className) { m_factories.remove(className); }

private:
    QHash<QString, Factory> m_factories;
};

} // namespace ui
