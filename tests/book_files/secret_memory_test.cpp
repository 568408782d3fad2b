// Passwords leave no copy in memory: after a load or a save through the
// screens, no heap block that was given back held any piece of a password
// (typed, or the plain password line of an earlier file), and no block
// still held does. This binary replaces the global allocation functions, as
// a program may: each block is cleared when it is handed out, so every byte
// looked at is one the program wrote, and searched before it is freed.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <new>
#include <string>
#include <string_view>

#include "book_files/load_phone_book.h"
#include "book_files/save_phone_book.h"
#include "phonebook/password.h"
#include "support/scenario.h"

namespace {

// The blocks handed out while a watch runs, and the pieces looked for.
class HeapWatch {
  public:
    // Any run of this many bytes of a secret counts as a copy of it.
    static constexpr std::size_t kPiece = 6;

    static HeapWatch& instance() {
        static HeapWatch watch;
        return watch;
    }

    void* allocate(std::size_t size) {
        void* raw = std::malloc(kHeader + (size == 0 ? 1 : size));
        if (raw == nullptr) throw std::bad_alloc();
        auto* block = static_cast<Block*>(raw);
        std::memset(raw, 0, kHeader + size);
        block->size = size;
        const std::lock_guard<std::mutex> lock(mutex_);
        if (watching_) {
            block->watched = true;
            block->next = held_.next;
            block->previous = &held_;
            held_.next->previous = block;
            held_.next = block;
        }
        return static_cast<char*>(raw) + kHeader;
    }

    void release(void* pointer) noexcept {
        if (pointer == nullptr) return;
        auto* block = reinterpret_cast<Block*>(static_cast<char*>(pointer) - kHeader);
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            if (watching_ && holdsSecret(*block)) ++freedHoldingSecret_;
            if (block->watched) {
                block->previous->next = block->next;
                block->next->previous = block->previous;
            }
        }
        std::free(block);
    }

    // Starts a watch for the secrets (kept here, outside the heap).
    void start(std::string_view first, std::string_view second) {
        const std::lock_guard<std::mutex> lock(mutex_);
        secrets_ = {};
        store(0, first);
        store(1, second);
        freedHoldingSecret_ = 0;
        watching_ = true;
    }

    struct Findings {
        int freed = 0;  // blocks given back that held a piece of a secret
        int held = 0;   // blocks handed out during the watch and still held that hold one
    };
    Findings stop() {
        const std::lock_guard<std::mutex> lock(mutex_);
        Findings findings{freedHoldingSecret_, 0};
        for (Block* block = held_.next; block != &held_; block = block->next) {
            if (holdsSecret(*block)) ++findings.held;
            block->watched = false;
        }
        held_.next = held_.previous = &held_;
        watching_ = false;
        return findings;
    }

  private:
    struct alignas(std::max_align_t) Block {
        std::size_t size = 0;
        Block* previous = nullptr;
        Block* next = nullptr;
        bool watched = false;
    };
    static constexpr std::size_t kHeader = sizeof(Block);

    struct Secret {
        std::array<char, 256> bytes{};
        std::size_t size = 0;
    };

    HeapWatch() { held_.next = held_.previous = &held_; }

    void store(std::size_t place, std::string_view secret) {
        secrets_[place].size = std::min(secret.size(), secrets_[place].bytes.size());
        std::memcpy(secrets_[place].bytes.data(), secret.data(), secrets_[place].size);
    }

    bool holdsSecret(const Block& block) const {
        const auto* bytes = reinterpret_cast<const char*>(&block) + kHeader;
        for (const Secret& secret : secrets_) {
            for (std::size_t start = 0; start + kPiece <= secret.size; ++start) {
                if (::memmem(bytes, block.size, secret.bytes.data() + start, kPiece) != nullptr) {
                    return true;
                }
            }
        }
        return false;
    }

    std::mutex mutex_;
    bool watching_ = false;
    Block held_;
    std::array<Secret, 2> secrets_{};
    int freedHoldingSecret_ = 0;
};

}  // namespace

void* operator new(std::size_t size) {
    return HeapWatch::instance().allocate(size);
}
void* operator new[](std::size_t size) {
    return HeapWatch::instance().allocate(size);
}
void operator delete(void* pointer) noexcept {
    HeapWatch::instance().release(pointer);
}
void operator delete[](void* pointer) noexcept {
    HeapWatch::instance().release(pointer);
}
void operator delete(void* pointer, std::size_t) noexcept {
    HeapWatch::instance().release(pointer);
}
void operator delete[](void* pointer, std::size_t) noexcept {
    HeapWatch::instance().release(pointer);
}

namespace telidx::book_files {
namespace {

using phonebook::makePasswordLine;

// Long enough to live on the heap in any string and to outgrow a first
// buffer while typed, and made of pieces that nothing else holds.
constexpr std::string_view kPassword = "Qx7#Vp9!Lm2$Rt5&Wz8*Kc4^Bo3@Xi6[Pe1]Tu0{";
constexpr std::string_view kWrongPassword = "Jh3%Nb6(Yd1)Gs0+Fu2=Ea9~Ck4;Mw7:Ov5?Iz8>";

std::string bookFile(std::string_view passwordLine) {
    return std::string(passwordLine) + "\r\nAcme\r\nAnn\r\nLee\r\n\r\n\r\n\r\n\r\n\r\n555\r\n\r\n";
}

class SecretMemoryTest : public testing::ScenarioTest {
  protected:
    // Runs the dialogue on the keys with the watch on; what it found.
    template <typename Dialogue>
    HeapWatch::Findings watch(Dialogue dialogue, const std::string& script,
                              std::string_view otherSecret = kPassword) {
        keys(script);
        HeapWatch::instance().start(kPassword, otherSecret);
        dialogue(state());
        const HeapWatch::Findings findings = HeapWatch::instance().stop();
        EXPECT_EQ(terminal().keysLeft(), 0u);
        return findings;
    }
};

TEST_F(SecretMemoryTest, TheWatchSeesACopyLeftBehind) {
    HeapWatch::instance().start(kPassword, kPassword);
    { const std::string copy(kPassword); }
    const auto* kept = new std::string(kPassword);
    const HeapWatch::Findings findings = HeapWatch::instance().stop();
    delete kept;
    EXPECT_EQ(findings.freed, 1);
    EXPECT_EQ(findings.held, 1);
}

TEST_F(SecretMemoryTest, LoadingAFileWithAPlainPasswordLeavesNoCopy) {
    dir().write("OLD.FON", bookFile(kPassword));
    const HeapWatch::Findings opened =
        watch(loadPhoneBook, "old<Enter>" + std::string(kPassword) + "<Enter> ");
    ASSERT_EQ(book().entry(1).company, "Acme");
    EXPECT_EQ(opened.freed, 0);
    EXPECT_EQ(opened.held, 0);

    book().setEntryCount(0);
    const HeapWatch::Findings denied = watch(
        loadPhoneBook, "old<Enter>" + std::string(kWrongPassword) + "<Enter> ", kWrongPassword);
    ASSERT_TRUE(screen().rowText(13).starts_with("ACCESS DENIED"));
    EXPECT_EQ(denied.freed, 0);
    EXPECT_EQ(denied.held, 0);
}

// A first line with a control byte, or longer than any line input makes,
// is no password line; it may still be a password, and is wiped like one.
TEST_F(SecretMemoryTest, AFileThatIsNoPhoneBookLeavesNoCopyOfItsFirstLine) {
    for (const std::string& firstLine :
         {std::string(kPassword) + "\x01", std::string(kPassword) + std::string(240, '~')}) {
        dir().write("ODD.FON", bookFile(firstLine));
        const HeapWatch::Findings findings = watch(loadPhoneBook, "odd<Enter> ");
        ASSERT_TRUE(screen().rowText(12).starts_with("THE FILE IS NOT A PHONE BOOK FILE"));
        EXPECT_EQ(findings.freed, 0);
        EXPECT_EQ(findings.held, 0);
    }
}

// Without memory to hash the password, the book keeps the plain line as
// the file holds it, in one place and nowhere else. Run in a child whose
// address space is too small for the digest's 64 MiB.
TEST_F(SecretMemoryTest, APlainLineKeptWhenHashingFailsHasOneCopyOnly) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer needs more address space than the limit leaves";
#else
    dir().write("OLD.FON", bookFile(kPassword));
    const std::string script = "old<Enter>" + std::string(kPassword) + "<Enter> ";
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::ifstream statm("/proc/self/statm");
        std::size_t pages = 0;
        statm >> pages;
        const rlim_t room = pages * static_cast<rlim_t>(::sysconf(_SC_PAGESIZE)) + (16 << 20);
        const rlimit limit{room, room};
        if (::setrlimit(RLIMIT_AS, &limit) != 0) ::_exit(10);
        const HeapWatch::Findings findings = watch(loadPhoneBook, script);
        if (book().entry(1).company != "Acme") ::_exit(11);
        if (state().loadedPasswordLine != kPassword) ::_exit(12);  // it was hashed after all
        ::_exit(findings.freed == 0 && findings.held == 1 ? 0 : 13);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    if (WEXITSTATUS(status) == 12) GTEST_SKIP() << "the password was hashed within the limit";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "10: no limit, 11: not loaded, 13: copies left";
#endif
}

TEST_F(SecretMemoryTest, LoadingAndSavingAProtectedFileLeaveNoCopyOfThePassword) {
    dir().write("SAFE.FON", bookFile(makePasswordLine(kPassword).value()));
    const HeapWatch::Findings loaded =
        watch(loadPhoneBook, "safe<Enter>" + std::string(kPassword) + "<Enter> ");
    ASSERT_EQ(book().entry(1).company, "Acme");
    EXPECT_EQ(loaded.freed, 0);
    EXPECT_EQ(loaded.held, 0);

    const HeapWatch::Findings saved =
        watch(savePhoneBook, "copy<Enter>y<Enter>" + std::string(kPassword) + "<Enter> ");
    ASSERT_TRUE(dir().exists("copy.FON"));
    EXPECT_EQ(saved.freed, 0);
    EXPECT_EQ(saved.held, 0);
}

}  // namespace
}  // namespace telidx::book_files
