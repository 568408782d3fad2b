// The export's and import's standard streams.
#include "telidx/command_streams.h"

#include <unistd.h>

#include <cstdio>
#include <utility>

namespace telidx::app {

// Wraps the C library's output streams and bundles them with the input descriptor; the buffers are
// declared before the streams that take their addresses.
CommandStreams::CommandStreams(decltype(contacts::CommandIo::askPassword) askPassword)
    : outBuffer_(stdout),
      errBuffer_(stderr),
      out_(&outBuffer_),
      err_(&errBuffer_),
      io_{STDIN_FILENO, out_, err_, std::move(askPassword)} {
    err_.tie(&out_);
    err_.setf(std::ios_base::unitbuf);
}

}  // namespace telidx::app
