// A save killed with SIGKILL at any moment: a child process saves a full
// book of 100 entries over and over, alternately with two different
// contents, through the program's own writer; the parent kills it at random
// moments and then reads the file back with the program's own reader. The
// file must always be exactly one of the two books, never a mix, never cut
// short, never missing.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <thread>

#include "phonebook/phone_book_file.h"
#include "platform/files.h"
#include "support/temp_dir.h"
#include "text/field_reader.h"

namespace telidx::testing {
namespace {

namespace fs = std::filesystem;
using phonebook::PhoneBook;
using phonebook::PhoneEntry;

constexpr const char* kTarget = "BOOK.FON";
constexpr int kKills = 200;

struct Version {
    std::string passwordLine;
    PhoneBook book;
    std::string bytes;  // the file as it must look, built here independently
};

// Two books whose every field differs, of different lengths, so that any
// mix of the two, or either one cut short, matches neither.
Version makeVersion(char tag, std::string passwordLine, int padding) {
    Version version;
    version.passwordLine = std::move(passwordLine);
    version.bytes = version.passwordLine + "\r\n";
    for (int p = 1; p <= PhoneBook::kCapacity; ++p) {
        PhoneEntry& entry = version.book.entry(p);
        for (int f = 1; f <= PhoneEntry::kFieldCount; ++f) {
            std::string text = std::string(1, tag) + "-" + std::to_string(p) + "-" +
                               std::to_string(f) + std::string(padding, tag);
            version.bytes += text + "\r\n";
            entry.field(f) = std::move(text);
        }
    }
    version.book.setEntryCount(PhoneBook::kCapacity);
    return version;
}

// The program's own writer: the file's text, replaced atomically.
void save(const platform::Directory& directory, const Version& version) {
    directory.replace(kTarget, phonebook::phoneBookFileText(version.passwordLine, version.book));
}

std::string readBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The temporary files a killed save leaves behind: hidden names beside the
// target.
int removeLeftovers(const fs::path& directory) {
    int removed = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(directory)) {
        if (entry.path().filename().string().starts_with(".")) {
            fs::remove(entry.path());
            ++removed;
        }
    }
    return removed;
}

enum class Outcome { BookA, BookB, Neither };

// What the program's reader makes of the file, checked against both books.
Outcome readBack(const platform::Directory& directory, const Version& a, const Version& b) {
    const std::string bytes = readBytes(directory.path() / kTarget);
    std::string text;
    try {
        text = directory.read(kTarget);
    } catch (const platform::Failure&) {
        return Outcome::Neither;  // no file to read
    }
    text::FieldReader file(text);
    const std::optional<std::string_view> passwordLine = phonebook::readPasswordLine(file);
    if (!passwordLine) return Outcome::Neither;
    PhoneBook read;
    const phonebook::EntriesRead result = phonebook::readPhoneBookEntries(file, read);
    for (const Version* version : {&a, &b}) {
        if (bytes == version->bytes && passwordLine == version->passwordLine && result.complete &&
            result.count == PhoneBook::kCapacity && read == version->book) {
            return version == &a ? Outcome::BookA : Outcome::BookB;
        }
    }
    return Outcome::Neither;
}

// The child: saves a, b, a, b, ... until it is killed. Tells the parent over
// the pipe when it is about to start.
[[noreturn]] void saveForever(const fs::path& directory, const Version& a, const Version& b,
                              int readyFd) {
    const platform::Directory target(directory);
    const char ready = 'r';
    if (::write(readyFd, &ready, 1) != 1) ::_exit(4);
    try {
        for (unsigned long round = 0;; ++round) {
            const Version& version = round % 2 == 0 ? b : a;
            save(target, version);
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "the save failed: %s\n", error.what());
    }
    ::_exit(3);
}

TEST(KillDuringSave, TheFileIsAlwaysOneOfTheTwoBooksWhole) {
    const TempDir dir;
    const Version a = makeVersion('a', "NOPASSWORD", 3);
    const Version b = makeVersion('B', "plain-password-of-b", 11);
    ASSERT_NE(a.bytes.size(), b.bytes.size());

    const platform::Directory directory(dir.path());
    // How long one save takes here, so that the kills spread over whole saves.
    save(directory, a);
    const auto start = std::chrono::steady_clock::now();
    constexpr int kCalibrationSaves = 10;
    for (int i = 0; i < kCalibrationSaves; ++i) {
        const Version& version = i % 2 == 0 ? b : a;
        save(directory, version);
    }
    const auto oneSave = (std::chrono::steady_clock::now() - start) / kCalibrationSaves;
    ASSERT_EQ(readBack(directory, a, b), Outcome::BookA);

    std::mt19937 random(std::random_device{}());
    const auto longest =
        std::chrono::duration_cast<std::chrono::microseconds>(oneSave * 3).count() + 50;
    std::uniform_int_distribution<long long> delay(0, longest);

    int aSeen = 0;
    int bSeen = 0;
    int killedMidSave = 0;
    for (int kill = 0; kill < kKills; ++kill) {
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(ready[0]);
            saveForever(dir.path(), a, b, ready[1]);
        }
        ::close(ready[1]);
        char byte = 0;
        ASSERT_EQ(::read(ready[0], &byte, 1), 1) << "the saving child did not start";
        ::close(ready[0]);
        std::this_thread::sleep_for(std::chrono::microseconds(delay(random)));
        ASSERT_EQ(::kill(child, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "the saving child ended on its own (status " << status << ")";

        // A killed save cannot clean up after itself; its temporary file is
        // what shows that the kill fell inside a save.
        if (removeLeftovers(dir.path()) > 0) ++killedMidSave;
        ASSERT_TRUE(fs::exists(dir / kTarget)) << "the file is gone after kill " << kill;
        const Outcome outcome = readBack(directory, a, b);
        ASSERT_NE(outcome, Outcome::Neither)
            << "after kill " << kill << " the file is neither book ("
            << fs::file_size(dir / kTarget) << " bytes)";
        (outcome == Outcome::BookA ? aSeen : bSeen)++;
    }
    std::printf(
        "kills: %d, inside a save: %d, book A whole: %d, book B whole: %d, "
        "one save: %lld us\n",
        kKills, killedMidSave, aSeen, bSeen,
        static_cast<long long>(
            std::chrono::duration_cast<std::chrono::microseconds>(oneSave).count()));
    // Without kills inside saves the test would show nothing.
    EXPECT_GE(killedMidSave, kKills / 20);
    EXPECT_GT(aSeen, 0);
    EXPECT_GT(bSeen, 0);
}

}  // namespace
}  // namespace telidx::testing
