// The reason a platform failure gives, for tests of the console's services.
#pragma once

#include <functional>
#include <string>

#include "console/device_error.h"

namespace telidx::testing {

// The reason of the DeviceError the action throws, or "no error".
inline std::string reasonOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const console::DeviceError& error) {
        return error.reason();
    }
    return "no error";
}

}  // namespace telidx::testing
