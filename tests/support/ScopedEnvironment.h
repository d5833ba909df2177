// One environment variable set for the life of this object, then given its previous value back
// (or removed again).
#pragma once

#include <stdlib.h>

#include <optional>
#include <string>
#include <utility>

class ScopedEnvironment {
public:
    ScopedEnvironment(std::string variable, const std::string& value) : name(std::move(variable)) {
        if (const char* old = getenv(name.c_str()))
            previous = old;
        Set(value.c_str());
    }
    ~ScopedEnvironment() { Set(previous ? previous->c_str() : nullptr); }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    // Windows has no unsetenv: an empty value removes the variable there.
    void Set(const char* value) const {
#ifdef _WIN32
        _putenv_s(name.c_str(), value != nullptr ? value : "");
#else
        if (value != nullptr)
            setenv(name.c_str(), value, 1);
        else
            unsetenv(name.c_str());
#endif
    }

    std::string name;
    std::optional<std::string> previous;
};
