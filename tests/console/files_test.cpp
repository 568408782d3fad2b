// Files: case-blind name lookup, reading items and lines, atomic replacement
// and what a failed write leaves behind.
#include "console/files.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "support/device_errors.h"
#include "support/temp_dir.h"

namespace telidx::console {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;

// Directory order is unspecified, so the names are sorted to compare with a fixed list. Names
// starting with a dot are listed too, which lets a leftover temporary file show up.
std::vector<std::string> namesIn(const fs::path& directory) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(directory)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

using testing::reasonOf;

// The names in onDisk are created, asked goes to resolveName, and expected is the name it must
// give inside the directory. Where there is no single match, expected repeats asked unchanged.
struct ResolveCase {
    std::vector<std::string> onDisk;
    std::string asked;
    std::string expected;
};

TEST(ResolveName, FindsNamesTheWayTheOldSystemDid) {
    // The cases with two spellings need a case-sensitive file system, since both files must exist
    // at once. In the last case the asked name is CP437 bytes while the name on disk is UTF-8, so
    // the match has to cross the encoding as well as the case of the T.
    const std::vector<ResolveCase> cases = {
        {{"MYBOOK.FON"}, "mybook.fon", "MYBOOK.FON"},
        {{"mybook.fon"}, "MYBOOK.FON", "mybook.fon"},
        {{"Book.fon", "BOOK.FON"}, "Book.fon", "Book.fon"},  // exact match wins
        {{"Book.fon", "BOOK.FON"}, "book.FON", "book.FON"},  // two spellings: none chosen
        {{"other.fon"}, "mybook.fon", "mybook.fon"},
        {{"\xC3\xA9T\xC3\xA9.FON"}, "\x82t\x82.fon", "\xC3\xA9T\xC3\xA9.FON"},  // CP437 e-acute
    };
    for (const ResolveCase& c : cases) {
        // A fresh directory for each case keeps the files of one case from matching in the next.
        const TempDir dir;
        for (const std::string& name : c.onDisk) dir.write(name, "x");
        EXPECT_EQ(resolveName(dir.path(), c.asked), dir / c.expected) << c.asked;
    }
}

TEST(InputFile, ReadsItemsAndLinesAcrossLineEnds) {
    const TempDir dir;
    // Two lines end in CR LF, one in a bare LF and the last in nothing; reading must cope with all
    // three.
    dir.write("PHONE.CFG", "COM1:9600\r\nATDT\r\nAT S7=45, S0=0\nlast line, with \"quotes\"");
    InputFile file = InputFile::open(dir.path(), "phone.cfg");
    EXPECT_EQ(file.readField(), "COM1:9600");
    EXPECT_EQ(file.readField(), "ATDT");
    // A comma ends an item just as a line end does. The space inside "AT S7=45" is kept, while the
    // one after the comma is skipped before "S0=0".
    EXPECT_EQ(file.readField(), "AT S7=45");
    EXPECT_EQ(file.readField(), "S0=0");
    // Unlike readField, readLine takes the comma and the quotes as ordinary text.
    EXPECT_EQ(file.readLine(), "last line, with \"quotes\"");
    EXPECT_TRUE(file.atEnd());
    EXPECT_EQ(reasonOf([&] { file.readField(); }), "INPUT PAST END OF FILE");
    EXPECT_EQ(reasonOf([&] { file.readLine(); }), "INPUT PAST END OF FILE");
}

TEST(InputFile, ShortTextSurvivesBeingMovedIntoAChannelTable) {
    const TempDir dir;
    // These 12 bytes fit the buffer that common std::string implementations keep inside the
    // object. Moving such a string puts its text at a new address, so a reader holding a pointer
    // or view into the old one would be left dangling.
    dir.write("A.FON", "NOPASSWORD\r\n");
    std::map<int, InputFile> channels;
    // The InputFile itself is moved here, from the temporary into the table. Moving the whole map
    // further down only hands over its nodes.
    channels.insert_or_assign(1, InputFile::open(dir.path(), "A.FON"));
    channels.insert_or_assign(2, InputFile::fromText("X,Y"));
    std::map<int, InputFile> moved = std::move(channels);
    EXPECT_EQ(moved.at(1).readLine(), "NOPASSWORD");
    EXPECT_EQ(moved.at(2).readField(), "X");
    EXPECT_EQ(moved.at(2).readField(), "Y");
}

TEST(InputFile, RefusesWhatCannotBeReadWithAPlainReason) {
    const TempDir dir;
    fs::create_directory(dir / "FOLDER.FON");
    // With no writer at the other end, a plain blocking open of a FIFO for reading would wait
    // forever.
    ASSERT_EQ(::mkfifo((dir / "PIPE.FON").c_str(), 0644), 0);
    EXPECT_EQ(reasonOf([&] { InputFile::open(dir.path(), "MISSING.FON"); }),
              "NO SUCH FILE OR DIRECTORY");
    // The lower-case name must first be matched to FOLDER.FON; otherwise the reason would be that
    // of a missing file.
    EXPECT_EQ(reasonOf([&] { InputFile::open(dir.path(), "folder.fon"); }),
              "THAT NAME IS A DIRECTORY");
    // A FIFO must neither hang the open nor be read as a file.
    EXPECT_EQ(reasonOf([&] { InputFile::open(dir.path(), "PIPE.FON"); }),
              "THAT NAME IS NOT A FILE");
    EXPECT_EQ(reasonOf([&] { InputFile::open(dir.path(), ""); }), "THAT IS NOT A VALID FILE NAME");
}

TEST(OutputFile, CommitReplacesTheTargetWithCrLfLines) {
    const TempDir dir;
    dir.write("MYBOOK.FON", "old contents\r\n");
    // The mode is set apart from the common 0644 so that the last check can tell a mode carried
    // over from the old file from one given to a new file.
    ASSERT_EQ(::chmod((dir / "MYBOOK.FON").c_str(), 0600), 0);

    OutputFile file = OutputFile::create(dir.path(), "mybook.fon");
    file.writeLine("NOPASSWORD");
    file.writeLine("");
    file.writeLine("ACME, \"INC\"");
    EXPECT_EQ(dir.read("MYBOOK.FON"), "old contents\r\n") << "the target changes only at commit";
    file.commit();

    EXPECT_EQ(dir.read("MYBOOK.FON"), "NOPASSWORD\r\n\r\nACME, \"INC\"\r\n");
    EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"MYBOOK.FON"})
        << "a case variant is replaced, not doubled, and no temporary file remains";
    struct stat status {};
    ASSERT_EQ(::stat((dir / "MYBOOK.FON").c_str(), &status), 0);
    // The mask drops the file type bits of st_mode and leaves the permission, set-id and sticky
    // bits.
    EXPECT_EQ(status.st_mode & 07777, 0600u);
}

TEST(OutputFile, TemporaryFileIsHiddenAndGoesWhenDroppedUncommitted) {
    const TempDir dir;
    dir.write("BOOK.FON", "old\r\n");
    {
        OutputFile file = OutputFile::create(dir.path(), "BOOK.FON");
        file.writeLine("new");
        const std::vector<std::string> during = namesIn(dir.path());
        ASSERT_EQ(during.size(), 2u);
        // A dot sorts before the B of BOOK.FON, so the temporary file is the first of the two
        // names.
        EXPECT_EQ(during[0].front(), '.');
        // The move must hand over the temporary file as well: moved goes on writing to it, and at
        // the end of the block both objects are destroyed, leaving only the old target.
        OutputFile moved = std::move(file);
        moved.writeLine("more");
    }
    EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"BOOK.FON"});
    EXPECT_EQ(dir.read("BOOK.FON"), "old\r\n");
}

TEST(OutputFile, CreatesANewFileWithTheNameAsTyped) {
    const TempDir dir;
    OutputFile file = OutputFile::create(dir.path(), "MyBook.FON");
    // Committing without a single writeLine still creates the file, with no bytes in it.
    file.commit();
    EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"MyBook.FON"});
    EXPECT_EQ(dir.read("MyBook.FON"), "");
}

TEST(OutputFile, ImpossibleTargetsAreRefusedWithAPlainReason) {
    const TempDir dir;
    fs::create_directory(dir / "SUB.FON");
    EXPECT_EQ(reasonOf([&] { OutputFile::create(dir.path(), "NOWHERE/BOOK.FON"); }),
              "NO SUCH FILE OR DIRECTORY");
    EXPECT_EQ(reasonOf([&] { OutputFile::create(dir.path(), "sub.fon"); }),
              "THAT NAME IS A DIRECTORY");
    // 300 characters are more than the 255 bytes that common file systems allow for one name.
    EXPECT_EQ(reasonOf([&] { OutputFile::create(dir.path(), std::string(300, 'A')); }),
              "THE NAME IS TOO LONG");
    // The explicit length keeps the zero byte and the B. Built from the literal alone, the string
    // would end at "A", a valid name.
    EXPECT_EQ(reasonOf([&] { OutputFile::create(dir.path(), std::string("A\0B", 3)); }),
              "THAT IS NOT A VALID FILE NAME");
    // A refused create must leave no temporary file behind either.
    EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"SUB.FON"});
}

// Run as an ordinary user (root may write anything): a read-only file is
// not replaced even though its directory lets anyone rename over it.
TEST(OutputFile, WriteProtectedFileIsNotReplaced) {
    const TempDir dir;
    dir.write("LOCKED.FON", "kept\r\n");
    ASSERT_EQ(::chmod((dir / "LOCKED.FON").c_str(), 0444), 0);
    ASSERT_EQ(::chmod(dir.path().c_str(), 0777), 0);

    // Giving up root cannot be undone and affects the whole process, so it happens in a child. The
    // child leaves through _exit, which runs no destructors, so its copy of dir is not cleaned up
    // under the parent. Status 2 means the file was replaced, 3 a different reason, 4 that root
    // could not be dropped.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        constexpr uid_t kNobody = 65534;
        // The group has to change first, because after setuid the process no longer has the right
        // to change it.
        if (::geteuid() == 0 && (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)) ::_exit(4);
        try {
            writeFileAtomically(dir.path(), "locked.fon", "replaced\r\n");
            ::_exit(2);
        } catch (const DeviceError& error) {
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
// old file stays whole. The child's exit status tells which step failed.
TEST(OutputFile, WriteBeyondTheFileSizeLimitLeavesTheOldFileWhole) {
    const TempDir dir;
    const std::string old = "NOPASSWORD\r\nACME\r\n";
    dir.write("BIG.FON", old);

    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The limit holds for the child alone, so the parent can go on writing files of any size.
        const rlimit limit{4096, 4096};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        try {
            OutputFile file = OutputFile::create(dir.path(), "BIG.FON");
            // Each line takes 62 bytes with its line end: 66 lines make 4092 bytes and the 67th
            // passes 4096. The error may come from writeLine or from commit, so both stand inside
            // the try.
            for (int line = 0; line < 1000; ++line) file.writeLine(std::string(60, 'x'));
            file.commit();
            ::_exit(2);
        } catch (const DeviceError& error) {
            ::_exit(std::string(error.reason()) == "THE FILE IS TOO LARGE" ? 0 : 3);
        }
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(dir.read("BIG.FON"), old);
    // In the child the exception unwinds file before the handler calls _exit, so the temporary
    // file must already be gone here.
    EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"BIG.FON"});
}

TEST(OutputFile, AfterAFailedWriteNothingIsCommitted) {
    const TempDir dir;
    dir.write("BIG.FON", "old\r\n");
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const rlimit limit{100, 100};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        // The file is created outside both try blocks so that it outlives the first failure and
        // can be used again.
        OutputFile file = OutputFile::create(dir.path(), "BIG.FON");
        try {
            // The error must come from this very call; a write put off until commit would end the
            // child with status 2.
            file.writeLine(std::string(200, 'x'));
            ::_exit(2);
        } catch (const DeviceError&) {
        }
        try {
            // Either call may throw to pass. Status 3 means a file with a failed write was
            // committed after all.
            file.writeLine("short");
            file.commit();
            ::_exit(3);
        } catch (const DeviceError&) {
            ::_exit(0);
        }
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(dir.read("BIG.FON"), "old\r\n");
}

TEST(WriteFileAtomically, WritesTheBytesExactlyAndReplaces) {
    const TempDir dir;
    dir.write("PHONE.CFG", "NOMODEM\r\nNOMODEM\r\nNOMODEM\r\n");
    // These bytes carry their own line ends, and the comparison below would show one added or
    // changed.
    const std::string bytes = "COM2:2400\r\nATDT\r\nAT S7=45 S0=0 V1 X1\r\n";
    writeFileAtomically(dir.path(), "PHONE.CFG", bytes);
    EXPECT_EQ(dir.read("PHONE.CFG"), bytes);
    EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"PHONE.CFG"});
    EXPECT_EQ(reasonOf([&] { writeFileAtomically(dir / "MISSING", "PHONE.CFG", bytes); }),
              "NO SUCH FILE OR DIRECTORY");
}

}  // namespace
}  // namespace telidx::console
