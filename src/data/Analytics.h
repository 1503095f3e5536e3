#pragma once

#include <string>
#include <utility>
#include <vector>

namespace kw {

// Custom analytics events (a name and named values). The desktop build writes them as JSON
// lines; tests record them.
class Analytics {
public:
    using Values = std::vector<std::pair<std::string, std::string>>;

    virtual ~Analytics() = default;
    virtual void SendEvent(const std::string& _name, const Values& _values) = 0;
};

// The sink a wiring chooses on purpose where nobody listens (a tool, a test that does not look
// at events); never installed behind anyone's back.
class NoAnalytics final : public Analytics {
public:
    void SendEvent(const std::string&, const Values&) override {}
};

}  // namespace kw
