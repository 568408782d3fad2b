// Core dumps off: checked in a child process, since the settings last for
// the process's life.
#include "process/core_dumps.h"

#include <gtest/gtest.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace telidx::process {
namespace {

// In the child: 0 when no core can be dumped and no limit raised again.
int childCheck() {
    if (!disableCoreDumps().empty()) return 1;
    rlimit limit{};
    if (::getrlimit(RLIMIT_CORE, &limit) != 0 || limit.rlim_cur != 0 || limit.rlim_max != 0) {
        return 2;
    }
    if (::prctl(PR_GET_DUMPABLE, 0, 0, 0, 0) != 0) return 3;
    const rlimit raised{RLIM_INFINITY, RLIM_INFINITY};
    if (::getuid() != 0 && ::setrlimit(RLIMIT_CORE, &raised) == 0) return 4;
    return 0;
}

TEST(CoreDumpsTest, NoCoreSizeAndNotDumpable) {
    const pid_t child = ::fork();
    ASSERT_NE(child, -1);
    if (child == 0) ::_exit(childCheck());
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    // 1: a call failed; 2: a core size left; 3: still dumpable; 4: raised again.
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
}  // namespace telidx::process
