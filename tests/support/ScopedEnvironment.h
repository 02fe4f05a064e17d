// SPDX-License-Identifier: MIT
// Sets environment variables for one test and removes them afterwards, so the
// simulated board sees each case's settings and no case leaks into the next.
#pragma once

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

class ScopedEnvironment {
public:
    using Variables = std::vector<std::pair<std::string, std::string>>;

    ScopedEnvironment() = default;
    explicit ScopedEnvironment(const Variables& variables)
    {
        for (const auto& [name, value] : variables) {
            Set(name, value);
        }
    }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;
    ~ScopedEnvironment()
    {
        for (const std::string& name : names_) {
            unsetenv(name.c_str());
        }
    }

    void Set(const std::string& name, const std::string& value)
    {
        setenv(name.c_str(), value.c_str(), 1);
        names_.push_back(name);
    }

private:
    std::vector<std::string> names_;
};
