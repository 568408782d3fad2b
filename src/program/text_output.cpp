// Text written to descriptors, going on after short writes and signals.
#include "program/text_output.h"

#include <unistd.h>

#include <cerrno>

namespace telidx::program {

// Loops until text is empty, cutting off what each call took; empty text succeeds without a system
// call. Callers share one static object per standard descriptor.
bool DescriptorOutput::write(std::string_view text) {
    while (!text.empty()) {
        const ssize_t written = ::write(fd_, text.data(), text.size());
        if (written < 0 && errno == EINTR) continue;
        if (written < 0) return false;
        // A return of 0 sets no errno, so EIO stands in as the reason; retrying could loop
        // forever.
        if (written == 0) {
            errno = EIO;
            return false;
        }
        text.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

TextOutput& standardOutput() {
    static DescriptorOutput output(STDOUT_FILENO);
    return output;
}

TextOutput& standardError() {
    static DescriptorOutput output(STDERR_FILENO);
    return output;
}

}  // namespace telidx::program
