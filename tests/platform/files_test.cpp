// The directory's files: case-blind name lookup, whole reads, atomic
// replacement and what a failed write leaves behind.
#include "platform/files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "posix/descriptors.h"
#include "posix/writes.h"
#include "support/failures.h"
#include "support/file_modes.h"
#include "support/temp_dir.h"

namespace telidx::platform {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;

// Sorted names of a folder's entries, hidden ones included, so comparing the whole list also shows
// a temporary file left behind.
std::vector<std::string> namesIn(const fs::path& directory) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(directory)) {
        names.push_back(entry.path().filename().string());
    }
    // A directory gives its entries in no fixed order. The sort is by byte value, capitals first:
    // B.FON comes before a.fon.
    std::sort(names.begin(), names.end());
    return names;
}

using testing::reasonOf;

using testing::isRoot;
using testing::kNobody;
using testing::kNoGroup;
using testing::modeOf;
using testing::ScopedUmask;

// A second ordinary user beside kNobody, so that the one who saves and the one who owns a link can
// differ without either being root. It serves as a group id too.
constexpr uid_t kDaemon = 1;

// These reasons are compared whole with what reasonOf returns, so a change to the wording in the
// program needs the same change here.
constexpr const char* kForeignLink = "THAT NAME IS ANOTHER USER'S LINK IN A SHARED DIRECTORY";
constexpr const char* kCaseForeignFile =
    "THAT NAME IS ANOTHER USER'S FILE SPELLED IN OTHER LETTERS";
constexpr const char* kCaseLink = "THAT NAME IS A LINK SPELLED IN OTHER LETTERS";

// Uses lstat, so a link is described itself and not the file it leads to. When nothing is there
// the test is marked failed but goes on with a zeroed status, because gtest's ASSERT macros cannot
// be used in a function that returns a value.
struct stat statusOf(const fs::path& path) {
    struct stat status {};
    if (::lstat(path.c_str(), &status) != 0) ADD_FAILURE() << "no " << path;
    return status;
}

// Reads through a link to its target, which the letter-case test relies on. A file that cannot be
// opened gives an empty string, so it fails a comparison with expected text instead of throwing.
std::string contentOf(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A folder inside dir with the given mode and owner (group: the owner's).
fs::path makeFolder(const TempDir& dir, std::string_view name, mode_t mode, uid_t owner) {
    const fs::path folder = dir / name;
    fs::create_directory(folder);
    EXPECT_EQ(::chown(folder.c_str(), owner, owner == 0 ? 0 : kNoGroup), 0);
    // The umask cuts the mode a folder is created with but not the one chmod sets, so the sticky
    // bit and the write bits for others arrive exactly as the case asks.
    EXPECT_EQ(::chmod(folder.c_str(), mode), 0);
    return folder;
}

// The target is stored as given, so a relative one is resolved from the link's own folder. A
// failed ASSERT here returns from this helper only; the calling test carries on.
void makeLink(const fs::path& target, const fs::path& link, uid_t owner) {
    ASSERT_EQ(::symlink(target.c_str(), link.c_str()), 0) << link;
    // lchown gives away the link itself; chown would follow it and change the target's owner.
    ASSERT_EQ(::lchown(link.c_str(), owner, owner == 0 ? 0 : kNoGroup), 0);
}

// Runs action in a child process under uid and gid; its exit status.
int exitStatusAs(uid_t uid, gid_t gid, const std::function<int()>& action) {
    // Giving up root cannot be undone within a process, so it happens in a child. Expectations
    // that fail there are unknown to the parent: the exit status is the only result that comes
    // back.
    const pid_t child = ::fork();
    if (child == 0) {
        // The group is changed first, since after setuid the process no longer has the right to
        // change it. Status 100 keeps a failed switch apart from the action's own 0 or 1.
        if (::setgid(gid) != 0 || ::setuid(uid) != 0) ::_exit(100);
        ::_exit(action());
    }
    int status = 0;
    // A failed fork is tested before the wait, because waitpid(-1) would wait for any child. A
    // child ended by a signal also gives -1, which no exit status can equal.
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

// The file names to create, the name to look up, and the name find must answer with, relative to
// the folder.
struct ResolveCase {
    std::vector<std::string> onDisk;
    std::string asked;
    std::string expected;
};

TEST(DirectoryFind, FindsNamesTheWayTheOldSystemDid) {
    // find returns a path even when nothing matches: the name as asked. "book.FON" fits both
    // Book.fon and BOOK.FON when case is ignored and neither exactly, so it comes back as typed.
    // In the last row the byte 0x82 must match the two UTF-8 bytes C3 A9 on disk, while t matches
    // T by letter case.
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
    // Mixed line ends, a last line without one and a closing 0x1A byte: all must come back
    // untouched, with no text translation and no stop at the 0x1A.
    const std::string bytes = "COM1:9600\r\nATDT\r\nAT S7=45, S0=0\nlast line\x1a";
    dir.write("PHONE.CFG", bytes);
    EXPECT_EQ(Directory(dir.path()).read("phone.cfg"), bytes);
    EXPECT_TRUE(Directory(dir.path()).holds("Phone.Cfg"));
    EXPECT_FALSE(Directory(dir.path()).holds("PHONE.BAK"));
    // Two other spellings: neither is the name's file, but the name is held.
    dir.write("Book.fon", "x");
    dir.write("BOOK.FON", "x");
    EXPECT_TRUE(Directory(dir.path()).holds("book.FON"));
}

TEST(DirectoryRead, RefusesWhatCannotBeReadWithAPlainReason) {
    const TempDir dir;
    const Directory directory(dir.path());
    fs::create_directory(dir / "FOLDER.FON");
    // Asserted, as the check on PIPE.FON below means nothing unless the FIFO exists.
    ASSERT_EQ(::mkfifo((dir / "PIPE.FON").c_str(), 0644), 0);
    EXPECT_EQ(reasonOf([&] { directory.read("MISSING.FON"); }), "NO SUCH FILE OR DIRECTORY");
    EXPECT_EQ(reasonOf([&] { directory.read("folder.fon"); }), "THAT NAME IS A DIRECTORY");
    // A FIFO must neither hang the open nor be read as a file.
    EXPECT_EQ(reasonOf([&] { directory.read("PIPE.FON"); }), "THAT NAME IS NOT A FILE");
    EXPECT_EQ(reasonOf([&] { directory.read(""); }), "THAT IS NOT A VALID FILE NAME");
}

TEST(ReadToEnd, ReadsAPipeOfUnknownLengthToItsEnd) {
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    posix::UniqueFd readEnd(ends[0]);
    std::string bytes(200'000, '\0');
    // The pattern repeats every 26 bytes, which does not divide the usual block sizes: a lost or
    // swapped block of 4096 bytes shifts the letters by 14 and shows in the comparison.
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>('a' + i % 26);
    // 200,000 bytes are more than a Linux pipe holds by default (65,536), so the writing needs its
    // own thread. That thread owns the write end: the reader sees the end of the data only once it
    // is closed.
    std::thread writer(
        [&bytes, writeEnd = posix::UniqueFd(ends[1])] { posix::writeAll(writeEnd.get(), bytes); });
    // Read before join: the writer blocks on the full pipe until someone empties it, so joining
    // first would wait for good.
    EXPECT_EQ(readToEnd(readEnd.get()), bytes);
    writer.join();
}

TEST(DirectoryReplace, ReplacesTheTargetWithTheBytesAndKeepsItsMode) {
    const TempDir dir;
    dir.write("MYBOOK.FON", "old contents\r\n");
    // A mode unlike the 0644 a new file gets under the common umask 022, so that a kept mode can
    // be told from a fresh one.
    ASSERT_EQ(::chmod((dir / "MYBOOK.FON").c_str(), 0600), 0);

    const std::string bytes = "NOPASSWORD\r\n\r\nACME, \"INC\"\r\n";
    Directory(dir.path()).replace("mybook.fon", bytes);

    EXPECT_EQ(dir.read("MYBOOK.FON"), bytes);
    EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"MYBOOK.FON"})
        << "a case variant is replaced, not doubled, and no temporary file remains";
    struct stat status {};
    ASSERT_EQ(::stat((dir / "MYBOOK.FON").c_str(), &status), 0);
    // The mask drops the file type bits and leaves the permission, set-id and sticky bits.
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
    // 300 characters are beyond the 255 bytes that Linux file systems commonly allow for one name.
    EXPECT_EQ(reasonOf([&] { directory.replace(std::string(300, 'A'), "x"); }),
              "THE NAME IS TOO LONG");
    // The explicit length keeps the zero byte in the string. System calls would stop at it and
    // work on a file named A, so such a name has to be refused beforehand.
    EXPECT_EQ(reasonOf([&] { directory.replace(std::string("A\0B", 3), "x"); }),
              "THAT IS NOT A VALID FILE NAME");
    EXPECT_EQ(reasonOf([&] { Directory(dir / "MISSING").replace("PHONE.CFG", "x"); }),
              "NO SUCH FILE OR DIRECTORY");
    // None of the refusals may leave a new file or a temporary one.
    EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"SUB.FON"});
}

// Run as an ordinary user (root may write anything): a read-only file is
// not replaced even though its directory lets anyone rename over it.
TEST(DirectoryReplace, WriteProtectedFileIsNotReplaced) {
    const TempDir dir;
    dir.write("LOCKED.FON", "kept\r\n");
    ASSERT_EQ(::chmod((dir / "LOCKED.FON").c_str(), 0444), 0);
    ASSERT_EQ(::chmod(dir.path().c_str(), 0777), 0);

    // The child leaves through _exit on every path, so it runs neither gtest's ending nor the
    // destructors of objects it shares with the parent, such as dir. Status 4 means the user could
    // not be changed, 2 that the file was replaced without an error, 3 that the reason was another
    // one.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        constexpr uid_t kNobody = 65534;
        // Only root has to change user; an ordinary user already meets the write protection. Group
        // before user, as the right to change it goes with root.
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
        // Soft and hard limit are both lowered, and only in the child: an ordinary user cannot
        // raise a hard limit again, and later tests must be free to write larger files.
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
    // By default SIGXFSZ ends a process, so an end by signal is reported apart from a wrong exit
    // status.
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(dir.read("BIG.FON"), old);
    EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"BIG.FON"});
}

TEST(DirectoryCreateUnderFreeName, TakesTheFirstNameNoEntryHoldsAndNeverReplacesOne) {
    const TempDir dir;
    dir.write("a.fon", "someone's own\r\n");
    const Directory directory(dir.path());
    // A.FON counts as taken because a.fon matches it without regard to case, so the first call
    // takes B.FON. That leaves no free name for the second call, which returns nullopt and writes
    // nothing.
    const std::vector<std::string> names = {"A.FON", "B.FON"};

    EXPECT_EQ(directory.createUnderFreeName(names, "first\r\n", NewFileMode::OwnerOnly), "B.FON");
    EXPECT_EQ(directory.createUnderFreeName(names, "second\r\n", NewFileMode::Usual), std::nullopt);

    EXPECT_EQ(dir.read("a.fon"), "someone's own\r\n");
    EXPECT_EQ(dir.read("B.FON"), "first\r\n");
    EXPECT_EQ(modeOf(dir / "B.FON"), 0600u);
    EXPECT_EQ(namesIn(dir.path()), (std::vector<std::string>{"B.FON", "a.fon"}))
        << "no temporary file is left when every name is taken";
}

// The rule of the kernel's protected_symlinks, applied by the program
// itself because it resolves the link to rename over the file it names.
TEST(DirectoryReplace, FollowsALinkOnlyWhereTheKernelsProtectedLinkRuleWould) {
    if (!isRoot()) GTEST_SKIP() << "giving files to another user needs root";
    struct Case {
        const char* what;
        mode_t folderMode;
        uid_t folderOwner;
        uid_t linkOwner;
        bool followed;
    };
    // A link is refused only when its folder is both sticky and writable by anyone, and its owner
    // is neither the user who saves (root here, 0) nor the folder's owner. The first row meets all
    // of this; each later row changes one condition, which is enough to have the link followed.
    const Case cases[] = {
        {"another user's link in a sticky folder anyone may write", 01777, 0, kNobody, false},
        {"the user's own link there", 01777, 0, 0, true},
        {"the folder owner's link there", 01777, kNobody, kNobody, true},
        {"another user's link in a folder that is not sticky", 0777, 0, kNobody, true},
        {"another user's link in a sticky folder only its owner may write", 01755, 0, kNobody,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const TempDir dir;
        fs::create_directory(dir / "home");
        dir.write("home/.profile", "PATH=/bin\n");
        const fs::path shared = makeFolder(dir, "shared", c.folderMode, c.folderOwner);
        makeLink(dir / "home/.profile", shared / "MYDEPT.FON", c.linkOwner);

        // reasonOf gives "no error" when the action throws nothing, so one comparison covers both
        // outcomes.
        const std::string reason =
            reasonOf([&] { Directory(shared).replace("MYDEPT.FON", "NOPASSWORD\r\n"); });

        EXPECT_EQ(reason, c.followed ? "no error" : kForeignLink);
        EXPECT_EQ(dir.read("home/.profile"), c.followed ? "NOPASSWORD\r\n" : "PATH=/bin\n");
        EXPECT_TRUE(fs::is_symlink(shared / "MYDEPT.FON")) << "the link itself stays";
        // A temporary file could be left beside the link or beside its target, so both folders are
        // listed.
        EXPECT_EQ(namesIn(shared), std::vector<std::string>{"MYDEPT.FON"});
        EXPECT_EQ(namesIn(dir / "home"), std::vector<std::string>{".profile"});
    }
}

TEST(DirectoryReplace, EveryLinkOfAChainIsChecked) {
    if (!isRoot()) GTEST_SKIP() << "giving files to another user needs root";
    struct Case {
        const char* what;
        uid_t secondLinkOwner;
        bool followed;
    };
    // The first link lies in a folder only its owner may write and passes in both rows. The second
    // link alone decides, so resolving the whole chain in one step without looking at each owner
    // would fail the first row.
    const Case cases[] = {
        {"the second link is another user's in a shared folder", kNobody, false},
        {"both links are the user's own", 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const TempDir dir;
        dir.write("target.fon", "old\r\n");
        const fs::path shared = makeFolder(dir, "shared", 01777, 0);
        const fs::path mine = makeFolder(dir, "mine", 0755, 0);
        makeLink(dir / "target.fon", shared / "next", c.secondLinkOwner);
        // Resolved from mine, this leads to shared/next and from there to target.fon.
        makeLink("../shared/next", mine / "BOOK.FON", 0);

        EXPECT_EQ(reasonOf([&] { Directory(mine).replace("BOOK.FON", "new\r\n"); }),
                  c.followed ? "no error" : kForeignLink);
        EXPECT_EQ(dir.read("target.fon"), c.followed ? "new\r\n" : "old\r\n");
        EXPECT_TRUE(fs::is_symlink(mine / "BOOK.FON"));
        EXPECT_TRUE(fs::is_symlink(shared / "next"));
    }
}

TEST(DirectoryReplace, ANameMatchedOnlyByLetterCaseIsWrittenOnlyWhenItIsTheUsersOwnFile) {
    if (!isRoot()) GTEST_SKIP() << "giving files to another user needs root";
    struct Case {
        const char* what;
        // Puts mydept.fon into the shared folder. It also gets the outer folder, so that a link's
        // target can lie outside the shared one.
        std::function<void(const TempDir&, const fs::path&)> make;
        std::string reason;
        std::string contentAfter;  // of mydept.fon, or of the link's target
    };
    // The middle row is stricter than for an exact name: the user's own link is followed when
    // typed as it is spelled, but refused when only the letter case differs.
    const Case cases[] = {
        {"another user's file",
         [](const TempDir&, const fs::path& shared) {
             const fs::path file = shared / "mydept.fon";
             std::FILE* out = std::fopen(file.c_str(), "w");
             std::fputs("theirs\r\n", out);
             std::fclose(out);
             // Root creates the file and then gives it away. A failed ASSERT leaves only this
             // lambda.
             ASSERT_EQ(::chown(file.c_str(), kNobody, kNoGroup), 0);
         },
         kCaseForeignFile, "theirs\r\n"},
        {"the user's own link",
         [](const TempDir& dir, const fs::path& shared) {
             dir.write("profile", "PATH=/bin\n");
             makeLink(dir / "profile", shared / "mydept.fon", 0);
         },
         kCaseLink, "PATH=/bin\n"},
        {"the user's own file",
         [](const TempDir&, const fs::path& shared) {
             std::FILE* out = std::fopen((shared / "mydept.fon").c_str(), "w");
             std::fputs("mine\r\n", out);
             std::fclose(out);
         },
         "no error", "new\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const TempDir dir;
        const fs::path shared = makeFolder(dir, "shared", 01777, 0);
        c.make(dir, shared);
        EXPECT_EQ(reasonOf([&] { Directory(shared).replace("MYDEPT.FON", "new\r\n"); }), c.reason);
        EXPECT_EQ(contentOf(shared / "mydept.fon"), c.contentAfter);
        // A second entry named MYDEPT.FON would mean the save had gone beside the existing file
        // instead of replacing or refusing it.
        EXPECT_EQ(namesIn(shared), std::vector<std::string>{"mydept.fon"});
    }
}

// A link to a file that is not there leads to the new file, as opening it
// would; the link itself is never replaced by a file.
TEST(DirectoryReplace, AUsersOwnLinkToAMissingFileCreatesThatFile) {
    const TempDir dir;
    fs::create_directory(dir / "books");
    ASSERT_EQ(::symlink("books/BOOK.FON", (dir / "BOOK.FON").c_str()), 0);
    // A link may lead into a folder that does not exist. The save below must report that and not
    // create the folder.
    ASSERT_EQ(::symlink("gone/BOOK.FON", (dir / "LOST.FON").c_str()), 0);
    const Directory directory(dir.path());

    directory.replace("BOOK.FON", "new\r\n");
    EXPECT_EQ(dir.read("books/BOOK.FON"), "new\r\n");
    EXPECT_TRUE(fs::is_symlink(dir / "BOOK.FON"));

    EXPECT_EQ(reasonOf([&] { directory.replace("LOST.FON", "new\r\n"); }),
              "NO SUCH FILE OR DIRECTORY");
    EXPECT_TRUE(fs::is_symlink(dir / "LOST.FON"));
}

// The attack itself: another user leaves a link to the victim's file in a
// shared folder; the victim saves under that name, in any letter case.
TEST(DirectoryReplace, AVictimSavingUnderAPlantedLinkKeepsItsFile) {
    if (!isRoot()) GTEST_SKIP() << "acting as two users needs root";
    const TempDir dir;
    // Both the saving user and the link's path need to pass through this folder, so others get
    // search permission on it.
    ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
    // The saving user owns the home folder and the file in it, so permissions would allow the
    // write. Only the check on the link can keep .profile as it was.
    const fs::path home = makeFolder(dir, "home", 0755, kDaemon);
    dir.write("home/.profile", "PATH=/bin\n");
    ASSERT_EQ(::chown((home / ".profile").c_str(), kDaemon, kDaemon), 0);
    const fs::path shared = makeFolder(dir, "shared", 01777, 0);
    // Link owner, folder owner and saving user are three different users, which is the combination
    // the link rule refuses.
    makeLink(home / ".profile", shared / "mydept.fon", kNobody);

    for (const char* typed : {"mydept.fon", "MYDEPT.FON"}) {
        SCOPED_TRACE(typed);
        // The exact spelling reaches the check on the link's owner; the other spelling is refused
        // because it leads to a link at all.
        const std::string expected = std::string(typed) == "mydept.fon" ? kForeignLink : kCaseLink;
        const int status = exitStatusAs(kDaemon, kDaemon, [&] {
            return reasonOf([&] { Directory(shared).replace(typed, "NOPASSWORD\r\n"); }) == expected
                       ? 0
                       : 1;
        });
        EXPECT_EQ(status, 0);
        EXPECT_EQ(dir.read("home/.profile"), "PATH=/bin\n");
        EXPECT_EQ(namesIn(shared), std::vector<std::string>{"mydept.fon"});
    }
}

TEST(DirectoryReplace, AReplacedFileKeepsItsOwnerGroupAndModeButNoSetIdBit) {
    if (!isRoot()) GTEST_SKIP() << "giving files to another user needs root";
    struct Case {
        mode_t before;
        mode_t after;
    };
    // The set-user-ID (04000) and set-group-ID (02000) bits are dropped and the rest stays: 06777
    // becomes 0777, while 0640 is unchanged.
    for (const Case c : {Case{0640, 0640}, Case{04755, 0755}, Case{02750, 0750}, Case{06777, 0777},
                         Case{0600, 0600}}) {
        SCOPED_TRACE(::testing::Message() << "mode " << std::oct << c.before);
        const TempDir dir;
        dir.write("BOOK.FON", "old\r\n");
        const fs::path file = dir / "BOOK.FON";
        ASSERT_EQ(::chown(file.c_str(), kNobody, kNoGroup), 0);
        // The mode is set after the owner, since Linux clears the set-id bits of a program file
        // when it changes hands and the case would then test nothing.
        ASSERT_EQ(::chmod(file.c_str(), c.before), 0);

        Directory(dir.path()).replace("BOOK.FON", "new\r\n");

        EXPECT_EQ(dir.read("BOOK.FON"), "new\r\n");
        const struct stat status = statusOf(file);
        // The new contents come in a new file, which root created; it has the old owner only if
        // the save gave it back.
        EXPECT_EQ(status.st_uid, kNobody);
        EXPECT_EQ(status.st_gid, kNoGroup);
        EXPECT_EQ(status.st_mode & 07777, c.after);
    }
}

TEST(DirectoryReplace, ANewFileGetsTheUsualModeUnderTheUmask) {
    for (const mode_t mask : {mode_t{022}, mode_t{027}, mode_t{077}}) {
        SCOPED_TRACE(::testing::Message() << "umask " << std::oct << mask);
        const ScopedUmask umask(mask);
        const TempDir dir;
        Directory(dir.path()).replace("NEW.FON", "NOPASSWORD\r\n");
        // 0666 without the masked bits: umask 022 gives 0644, 027 gives 0640 and 077 gives 0600.
        EXPECT_EQ(modeOf(dir / "NEW.FON"), 0666 & ~mask);
    }
}

// A save killed half-way leaves its temporary file: it must never be
// readable by others, whatever the umask and whatever it holds. The
// temporary file is looked at as soon as it is created, while the save
// writes megabytes into it.
TEST(DirectoryReplace, TheTemporaryFileIsTheOwnersAloneWhileItIsWritten) {
    // This umask alone would let others read a new file, so a mode of 0600 shows that the save
    // asked for it itself.
    const ScopedUmask umask(022);
    const TempDir dir;
    const posix::UniqueFd watch(::inotify_init1(IN_CLOEXEC));
    ASSERT_TRUE(watch.valid());
    // The watch stands before the first child starts, so no creation is missed. Giving the file
    // its final name by a rename is not reported as IN_CREATE, so the events tell of temporary
    // files.
    ASSERT_GE(::inotify_add_watch(watch.get(), dir.path().c_str(), IN_CREATE), 0);
    const posix::UniqueFd folder(::open(dir.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));

    std::optional<mode_t> seen;
    // The child may have renamed its temporary file before the parent looks at it. The look then
    // fails, and another save is tried, up to five in all.
    for (int attempt = 0; attempt < 5 && !seen; ++attempt) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            try {
                // 16 MiB, to keep the temporary name in place long enough to be looked at.
                Directory(dir.path()).replace("BIG.FON", std::string(16 << 20, 'x'));
            } catch (...) {
                ::_exit(1);
            }
            ::_exit(0);
        }
        // The bytes are read below as an inotify_event, so the buffer needs that type's alignment.
        alignas(inotify_event) char events[4096];
        pollfd ready{watch.get(), POLLIN, 0};
        // Waits at most a minute, so a save that creates nothing fails the test instead of hanging
        // it.
        ASSERT_EQ(::poll(&ready, 1, 60'000), 1) << "no temporary file was created";
        const ssize_t got = ::read(watch.get(), events, sizeof events);
        ASSERT_GT(got, 0);
        const auto* event = reinterpret_cast<const inotify_event*>(events);
        struct stat status {};
        // The event holds a bare name, so it is looked up relative to the open folder. An event
        // with length 0 carries no name.
        if (event->len > 0 &&
            ::fstatat(folder.get(), event->name, &status, AT_SYMLINK_NOFOLLOW) == 0) {
            seen = status.st_mode & 07777;
        }
        int exitStatus = 0;
        // Each child is waited for before the next attempt, so two saves do not overlap, and the
        // save itself must succeed while it is watched.
        ASSERT_EQ(::waitpid(child, &exitStatus, 0), child);
        EXPECT_TRUE(WIFEXITED(exitStatus) && WEXITSTATUS(exitStatus) == 0);
    }
    // Asserted, because the next line reads the optional, which must hold a value.
    ASSERT_TRUE(seen) << "the temporary file was never seen";
    EXPECT_EQ(*seen, 0600u);
}

}  // namespace
}  // namespace telidx::platform
