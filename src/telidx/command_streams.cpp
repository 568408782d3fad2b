// The export's and import's standard streams.
#include "telidx/command_streams.h"

#include <cstdio>
#include <utility>

namespace telidx::app {

CommandStreams::CommandStreams(decltype(contacts::CommandIo::askPassword) askPassword)
    : inBuffer_(stdin),
      outBuffer_(stdout),
      errBuffer_(stderr),
      in_(&inBuffer_),
      out_(&outBuffer_),
      err_(&errBuffer_),
      io_{in_, out_, err_, std::move(askPassword)} {
    in_.tie(&out_);
    err_.tie(&out_);
    err_.setf(std::ios_base::unitbuf);
}

}  // namespace telidx::app
