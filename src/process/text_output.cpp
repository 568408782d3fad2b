// Text written to descriptors.
#include "process/text_output.h"

#include <unistd.h>

#include <cerrno>

#include "posix/writes.h"

namespace telidx::process {

// Passes the text to posix::writeAll and turns its result into a bool, with errno set on failure.
// The two standard outputs are function-local statics, one object per descriptor shared by the
// callers.
bool DescriptorOutput::write(std::string_view text) {
    const posix::WriteResult written = posix::writeAll(fd_, text);
    if (!written.complete()) errno = written.error;
    return written.complete();
}

TextOutput& standardOutput() {
    static DescriptorOutput output(STDOUT_FILENO);
    return output;
}

TextOutput& standardError() {
    static DescriptorOutput output(STDERR_FILENO);
    return output;
}

}  // namespace telidx::process
