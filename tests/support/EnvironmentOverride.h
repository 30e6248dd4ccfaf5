// Sets or clears one environment variable for a test and restores it afterwards.
#pragma once

#include <cstdlib>
#include <optional>
#include <string>

namespace zq::test {

class EnvironmentOverride {
public:
    // A null value clears the variable.
    EnvironmentOverride(const char* name, const char* value)
        : m_Name(name)
    {
        if (const char* old = std::getenv(name))
            m_Old = old;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~EnvironmentOverride()
    {
        if (m_Old)
            setenv(m_Name.c_str(), m_Old->c_str(), 1);
        else
            unsetenv(m_Name.c_str());
    }
    EnvironmentOverride(const EnvironmentOverride&) = delete;
    EnvironmentOverride& operator=(const EnvironmentOverride&) = delete;

private:
    std::string m_Name;
    std::optional<std::string> m_Old;
};

}
