// The export's and import's standard streams behave as std::cout and
// std::cerr: the C library's standard files underneath, standard error
// flushes standard output before it is used and flushes after every
// output; standard input is its descriptor, and the password is asked as
// given.
#include "telidx/command_streams.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <optional>
#include <string>

namespace telidx::app {
namespace {

// The C library's file a stream reads or writes through; null for another
// kind of buffer.
std::FILE* fileOf(const std::ios& stream) {
    auto* buffer = dynamic_cast<__gnu_cxx::stdio_sync_filebuf<char>*>(stream.rdbuf());
    return buffer != nullptr ? buffer->file() : nullptr;
}

TEST(CommandStreamsTest, AreTiedAndFlushedAsTheStandardStreams) {
    CommandStreams streams([](std::string_view prompt) -> std::optional<std::string> {
        return "typed at " + std::string(prompt);
    });
    contacts::CommandIo& io = streams.io();

    EXPECT_EQ(io.in, STDIN_FILENO);
    EXPECT_EQ(fileOf(io.out), stdout);
    EXPECT_EQ(fileOf(io.err), stderr);

    EXPECT_EQ(io.err.tie(), &io.out);
    EXPECT_EQ(io.out.tie(), nullptr);
    EXPECT_NE(io.err.flags() & std::ios_base::unitbuf, 0);
    EXPECT_EQ(io.out.flags() & std::ios_base::unitbuf, 0);
    EXPECT_TRUE(io.out.good() && io.err.good());
    EXPECT_EQ(io.askPassword("Password: "), "typed at Password: ");
    EXPECT_EQ(io.directory, ".");
}

}  // namespace
}  // namespace telidx::app
