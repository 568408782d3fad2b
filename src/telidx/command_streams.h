// The standard streams an export or import works on, built only when one
// runs: the screens never use a stream, and the first stream built sets up
// the locale behind all of them, which would cost every start of the
// program memory and time.
//
// They are what std::cout and std::cerr are: the C library's stdout and
// stderr underneath, standard error tied to standard output and flushed
// after every output. Standard input is read as its descriptor, so that an
// import reads it as it reads a file, with the same cap.
#pragma once

#include <ext/stdio_sync_filebuf.h>

#include <ostream>

#include "contacts/contacts_command.h"

namespace telidx::app {

class CommandStreams {
  public:
    explicit CommandStreams(decltype(contacts::CommandIo::askPassword) askPassword);
    CommandStreams(const CommandStreams&) = delete;
    CommandStreams& operator=(const CommandStreams&) = delete;

    contacts::CommandIo& io() { return io_; }

  private:
    __gnu_cxx::stdio_sync_filebuf<char> outBuffer_;
    __gnu_cxx::stdio_sync_filebuf<char> errBuffer_;
    std::ostream out_;
    std::ostream err_;
    contacts::CommandIo io_;
};

}  // namespace telidx::app
