// The directory's files: case-blind name lookup, whole reads, atomic
// replacement and what a failed write leaves behind.
#include "platform/files.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/failures.h"
#include "support/temp_dir.h"

namespace telidx::platform {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;

std::vector<std::string> namesIn(const fs::path& directory) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(directory)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

using testing::reasonOf;

struct ResolveCase {
    std::vector<std::string> onDisk;
    std::string asked;
    std::string expected;
};

TEST(DirectoryFind, FindsNamesTheWayTheOldSystemDid) {
    const std::vector<ResolveCase> cases = {
        {{"MYBOOK.FON"}, "mybook.fon", "MYBOOK.FON"},
        {{"mybook.fon"}, "MYBOOK.FON", "mybook.fon"},
        {{"Book.fon", "BOOK.FON"}, "Book.fon", "Book.fon"},  // exact match wins
        {{"Book.fon", "BOOK.FON"}, "book.FON", "book.FON"},  // two spellings: none chosen
        {{"other.fon"}, "mybook.fon", "mybook.fon"},
        {{"\xC3\xA9T\xC3\xA9.FON"}, "\x82t\x82.fon", "\xC3\xA9T\xC3\xA9.FON"},  // CP437 e-acute
    };
    for (const ResolveCase& c : cases) {
        const TempDir dir;
        for (const std::string& name : c.onDisk) dir.write(name, "x");
        EXPECT_EQ(Directory(dir.path()).find(c.asked), dir / c.expected) << c.asked;
    }
}

TEST(DirectoryRead, ReadsTheWholeFileUnderAnyLetterCase) {
    const TempDir dir;
    const std::string bytes = "COM1:9600\r\nATDT\r\nAT S7=45, S0=0\nlast line\x1a";
    dir.write("PHONE.CFG", bytes);
    EXPECT_EQ(Directory(dir.path()).read("phone.cfg"), bytes);
    EXPECT_TRUE(Directory(dir.path()).holds("Phone.Cfg"));
    EXPECT_FALSE(Directory(dir.path()).holds("PHONE.BAK"));
}

TEST(DirectoryRead, RefusesWhatCannotBeReadWithAPlainReason) {
    const TempDir dir;
    const Directory directory(dir.path());
    fs::create_directory(dir / "FOLDER.FON");
    ASSERT_EQ(::mkfifo((dir / "PIPE.FON").c_str(), 0644), 0);
    EXPECT_EQ(reasonOf([&] { directory.read("MISSING.FON"); }), "NO SUCH FILE OR DIRECTORY");
    EXPECT_EQ(reasonOf([&] { directory.read("folder.fon"); }), "THAT NAME IS A DIRECTORY");
    // A FIFO must neither hang the open nor be read as a file.
    EXPECT_EQ(reasonOf([&] { directory.read("PIPE.FON"); }), "THAT NAME IS NOT A FILE");
    EXPECT_EQ(reasonOf([&] { directory.read(""); }), "THAT IS NOT A VALID FILE NAME");
}

TEST(DirectoryReplace, ReplacesTheTargetWithTheBytesAndKeepsItsMode) {
    const TempDir dir;
    dir.write("MYBOOK.FON", "old contents\r\n");
    ASSERT_EQ(::chmod((dir / "MYBOOK.FON").c_str(), 0600), 0);

    const std::string bytes = "NOPASSWORD\r\n\r\nACME, \"INC\"\r\n";
    Directory(dir.path()).replace("mybook.fon", bytes);

    EXPECT_EQ(dir.read("MYBOOK.FON"), bytes);
    EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"MYBOOK.FON"})
        << "a case variant is replaced, not doubled, and no temporary file remains";
    struct stat status {};
    ASSERT_EQ(::stat((dir / "MYBOOK.FON").c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0600u);
}

TEST(DirectoryReplace, CreatesANewFileWithTheNameAsTyped) {
    const TempDir dir;
    Directory(dir.path()).replace("MyBook.FON", "");
    EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"MyBook.FON"});
    EXPECT_EQ(dir.read("MyBook.FON"), "");
}

TEST(DirectoryReplace, ImpossibleTargetsAreRefusedWithAPlainReason) {
    const TempDir dir;
    const Directory directory(dir.path());
    fs::create_directory(dir / "SUB.FON");
    EXPECT_EQ(reasonOf([&] { directory.replace("NOWHERE/BOOK.FON", "x"); }),
              "NO SUCH FILE OR DIRECTORY");
    EXPECT_EQ(reasonOf([&] { directory.replace("sub.fon", "x"); }), "THAT NAME IS A DIRECTORY");
    EXPECT_EQ(reasonOf([&] { directory.replace(std::string(300, 'A'), "x"); }),
              "THE NAME IS TOO LONG");
    EXPECT_EQ(reasonOf([&] { directory.replace(std::string("A\0B", 3), "x"); }),
              "THAT IS NOT A VALID FILE NAME");
    EXPECT_EQ(reasonOf([&] { Directory(dir / "MISSING").replace("PHONE.CFG", "x"); }),
              "NO SUCH FILE OR DIRECTORY");
    EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"SUB.FON"});
}

// Run as an ordinary user (root may write anything): a read-only file is
// not replaced even though its directory lets anyone rename over it.
TEST(DirectoryReplace, WriteProtectedFileIsNotReplaced) {
    const TempDir dir;
    dir.write("LOCKED.FON", "kept\r\n");
    ASSERT_EQ(::chmod((dir / "LOCKED.FON").c_str(), 0444), 0);
    ASSERT_EQ(::chmod(dir.path().c_str(), 0777), 0);

    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        constexpr uid_t kNobody = 65534;
        if (::geteuid() == 0 && (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)) ::_exit(4);
        try {
            Directory(dir.path()).replace("locked.fon", "replaced\r\n");
            ::_exit(2);
        } catch (const Failure& error) {
            ::_exit(std::string(error.reason()) == "PERMISSION DENIED" ? 0 : 3);
        }
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(dir.read("LOCKED.FON"), "kept\r\n");
}

// In a child with a 4 KB file-size limit: the write that passes it must
// report "THE FILE IS TOO LARGE" (SIGXFSZ must not end the process), and the
// old file stays whole with no temporary file left. The child's exit status
// tells which step failed.
TEST(DirectoryReplace, WriteBeyondTheFileSizeLimitLeavesTheOldFileWhole) {
    const TempDir dir;
    const std::string old = "NOPASSWORD\r\nACME\r\n";
    dir.write("BIG.FON", old);

    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const rlimit limit{4096, 4096};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        try {
            Directory(dir.path()).replace("BIG.FON", std::string(60000, 'x'));
            ::_exit(2);
        } catch (const Failure& error) {
            ::_exit(std::string(error.reason()) == "THE FILE IS TOO LARGE" ? 0 : 3);
        }
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(dir.read("BIG.FON"), old);
    EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"BIG.FON"});
}

}  // namespace
}  // namespace telidx::platform
