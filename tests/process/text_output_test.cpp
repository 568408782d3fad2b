// The programs' own output: every byte reaches the descriptor, however the
// kernel splits the writes, and a write that fails says so with its errno.
#include "process/text_output.h"

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <thread>

namespace telidx::process {
namespace {

struct Pipe {
    Pipe() { EXPECT_EQ(::pipe2(ends, O_CLOEXEC), 0); }
    ~Pipe() {
        for (const int end : ends)
            if (end >= 0) ::close(end);
    }
    void closeWriteEnd() {
        ::close(ends[1]);
        ends[1] = -1;
    }
    std::string readAll() {
        std::string text;
        char buffer[4096];
        ssize_t got = 0;
        while ((got = ::read(ends[0], buffer, sizeof buffer)) > 0)
            text.append(buffer, static_cast<std::size_t>(got));
        return text;
    }
    int ends[2] = {-1, -1};
};

TEST(DescriptorOutputTest, WritesEveryByteOfTextLongerThanThePipeHolds) {
    Pipe pipe;
    // More than a pipe's buffer of 64 KiB: the write comes back short and
    // goes on while the other end reads.
    std::string text;
    for (int i = 0; i < 50000; ++i) text += "line " + std::to_string(i) + "\n";
    std::string read;
    std::thread reader([&] { read = pipe.readAll(); });

    DescriptorOutput output(pipe.ends[1]);
    EXPECT_TRUE(output.write(text));
    EXPECT_TRUE(output.writeLine("last"));
    pipe.closeWriteEnd();
    reader.join();

    EXPECT_EQ(read, text + "last\n");
}

TEST(DescriptorOutputTest, AFailedWriteIsFalseWithItsErrno) {
    const int full = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
    ASSERT_GE(full, 0);
    DescriptorOutput output(full);

    errno = 0;
    EXPECT_FALSE(output.write("text"));
    EXPECT_EQ(errno, ENOSPC);
    ::close(full);

    DescriptorOutput closed(-1);
    errno = 0;
    EXPECT_FALSE(closed.writeLine("text"));
    EXPECT_EQ(errno, EBADF);
}

TEST(StringOutputTest, KeepsEveryWriteInOrder) {
    StringOutput output;
    EXPECT_TRUE(output.write("one"));
    EXPECT_TRUE(output.writeLine(" two"));
    EXPECT_TRUE(output.write(""));
    EXPECT_EQ(output.str(), "one two\n");
    output.clear();
    EXPECT_EQ(output.str(), "");
}

}  // namespace
}  // namespace telidx::process
