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
        setenv(name.c_str(), value.c_str(), 1);
    }
    ~ScopedEnvironment() {
        if (previous)
            setenv(name.c_str(), previous->c_str(), 1);
        else
            unsetenv(name.c_str());
    }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    std::string name;
    std::optional<std::string> previous;
};
