// The reason a platform failure gives, for tests of the platform's services.
#pragma once

#include <functional>
#include <string>

#include "platform/failure.h"

namespace telidx::testing {

// The reason of the Failure the action throws, or "no error".
inline std::string reasonOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const platform::Failure& error) {
        return error.reason();
    }
    return "no error";
}

}  // namespace telidx::testing
