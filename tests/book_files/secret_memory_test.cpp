// Passwords leave no copy in memory: after a load or a save through the
// screens, no heap block that was given back held any piece of a password
// (typed, or the plain password line of an earlier file), no block still
// held does, and neither does the stack the dialogue ran on. This binary
// replaces the global allocation functions, as a program may: each block is
// cleared when it is handed out, so every byte looked at is one the program
// wrote, and searched before it is freed. The stack below the test is
// cleared before the dialogue and read through /proc/self/mem after it
// (the kernel reads it, so no sanitizer minds that those frames are gone).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <string.h>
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
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "book_files/load_phone_book.h"
#include "book_files/save_phone_book.h"
#include "phonebook/password.h"
#include "support/scenario.h"
#include "terminal/scripted_terminal.h"
#include "text/secret_text.h"

namespace {

// Any run of this many bytes of a secret counts as a copy of it.
constexpr std::size_t kPiece = 6;

// A secret kept outside the heap and the stack that are searched.
struct Secret {
    std::array<char, 256> bytes{};
    std::size_t size = 0;
};

bool holdsPieceOf(const char* bytes, std::size_t size, const Secret& secret) {
    for (std::size_t start = 0; start + kPiece <= secret.size; ++start) {
        if (::memmem(bytes, size, secret.bytes.data() + start, kPiece) != nullptr) return true;
    }
    return false;
}

// The blocks handed out while a watch runs, and the pieces looked for.
class HeapWatch {
  public:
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
        int freed = 0;         // blocks given back that held a piece of a secret
        int held = 0;          // blocks handed out during the watch and still held that hold one
        bool onStack = false;  // the stack below the watch holds one

        friend bool operator==(const Findings&, const Findings&) = default;
        friend std::ostream& operator<<(std::ostream& out, const Findings& f) {
            return out << "{freed blocks " << f.freed << ", held blocks " << f.held
                       << (f.onStack ? ", on the stack}" : "}");
        }
    };
    Findings stop() {
        const std::lock_guard<std::mutex> lock(mutex_);
        Findings findings{freedHoldingSecret_, 0, false};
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

    // The search runs once before any watch: a first call may go through
    // the dynamic linker's resolver (a sanitizer's interceptor binds its
    // own calls lazily), which saves the vector registers on the stack, and
    // with them whatever the code under watch last copied through them.
    HeapWatch() {
        held_.next = held_.previous = &held_;
        Secret none;
        none.size = kPiece;
        holdsPieceOf(none.bytes.data(), none.bytes.size(), none);
    }

    void store(std::size_t place, std::string_view secret) {
        secrets_[place].size = std::min(secret.size(), secrets_[place].bytes.size());
        std::memcpy(secrets_[place].bytes.data(), secret.data(), secrets_[place].size);
    }

    bool holdsSecret(const Block& block) const {
        const auto* bytes = reinterpret_cast<const char*>(&block) + kHeader;
        for (const Secret& secret : secrets_) {
            if (holdsPieceOf(bytes, block.size, secret)) return true;
        }
        return false;
    }

    std::mutex mutex_;
    bool watching_ = false;
    Block held_;
    std::array<Secret, 2> secrets_{};
    int freedHoldingSecret_ = 0;
};

// The stack of this (the main) thread below a frame: cleared before a
// dialogue runs there, then read back to see what its frames left.
class StackWatch {
  public:
    // Deeper than any dialogue goes (the load keeps a copy of the book, 32
    // KiB, on the stack).
    static constexpr std::size_t kDepth = 256 * 1024;

    // Its read is made once at the start, for the reason HeapWatch's search
    // is.
    StackWatch() : bytes_(kDepth), memory_(::open("/proc/self/mem", O_RDONLY | O_CLOEXEC)) {
        if (memory_ >= 0) {
            [[maybe_unused]] const ssize_t read =
                ::pread(memory_, bytes_.data(), 1, reinterpret_cast<std::uintptr_t>(bytes_.data()));
        }
    }
    StackWatch(const StackWatch&) = delete;
    StackWatch& operator=(const StackWatch&) = delete;
    ~StackWatch() {
        if (memory_ >= 0) ::close(memory_);
    }

    // Zeroes the kDepth bytes below the caller's frame.
    [[gnu::noinline]] static void clearBelow() {
        std::array<char, kDepth> area;
        ::explicit_bzero(area.data(), area.size());
    }

    // Whether the kDepth bytes below `top` (the frame that called
    // clearBelow) hold a piece of either secret. Throws when they cannot be
    // read.
    bool holdsSecret(const void* top, std::string_view first, std::string_view second) {
        const auto end = reinterpret_cast<std::uintptr_t>(top);
        if (memory_ < 0 ||
            ::pread(memory_, bytes_.data(), kDepth, static_cast<off_t>(end - kDepth)) !=
                static_cast<ssize_t>(kDepth)) {
            throw std::runtime_error("the stack cannot be read through /proc/self/mem");
        }
        for (const std::string_view secret : {first, second}) {
            Secret kept;
            kept.size = secret.copy(kept.bytes.data(), kept.bytes.size());
            if (holdsPieceOf(bytes_.data(), bytes_.size(), kept)) return true;
        }
        return false;
    }

  private:
    std::vector<char> bytes_;
    int memory_;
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
// Short enough to live inside a string object, where a move copies it.
constexpr std::string_view kShortPassword = "Gf4$Ut8!";
constexpr std::string_view kShortWrongPassword = "Hn2&Yc6?";

constexpr HeapWatch::Findings kNoCopy{};

std::string bookFile(std::string_view passwordLine) {
    return std::string(passwordLine) + "\r\nAcme\r\nAnn\r\nLee\r\n\r\n\r\n\r\n\r\n\r\n555\r\n\r\n";
}

class SecretMemoryTest : public testing::ScenarioTest {
  protected:
    // Runs the dialogue on the keys with both watches on; what they found.
    // Not inlined: every copy of a secret the test itself made lies in the
    // frames above this one, and only the stack below it is searched.
    template <typename Dialogue>
    [[gnu::noinline]] HeapWatch::Findings watch(Dialogue dialogue, const std::string& script,
                                                std::string_view first, std::string_view second) {
        keys(script);
        StackWatch stack;
        HeapWatch::instance().start(first, second);
        StackWatch::clearBelow();
        dialogue(state());
        const bool onStack = stack.holdsSecret(__builtin_frame_address(0), first, second);
        HeapWatch::Findings findings = HeapWatch::instance().stop();
        findings.onStack = onStack;
        EXPECT_EQ(terminal().keysLeft(), 0u);
        return findings;
    }
    template <typename Dialogue>
    HeapWatch::Findings watch(Dialogue dialogue, const std::string& script) {
        return watch(dialogue, script, kPassword, kPassword);
    }
};

// A copy in a frame below a page of others, as a dialogue's inner functions
// would leave it.
[[gnu::noinline]] std::size_t leaveCopyOnStack(std::string_view secret) {
    const std::string copy(secret);
    // The copy is looked at from outside, so it must be made.
    asm volatile("" : : "r"(copy.data()) : "memory");
    return copy.size();
}
[[gnu::noinline]] std::size_t leaveCopyDeepOnStack(std::string_view secret) {
    volatile char frames[4096] = {};
    return leaveCopyOnStack(secret) + frames[0];
}

TEST_F(SecretMemoryTest, TheWatchesSeeACopyLeftBehind) {
    HeapWatch::instance().start(kPassword, kPassword);
    { const std::string copy(kPassword); }
    const auto* kept = new std::string(kPassword);
    const HeapWatch::Findings findings = HeapWatch::instance().stop();
    delete kept;
    EXPECT_EQ(findings, (HeapWatch::Findings{1, 1, false}));

    const auto leave = [](screen_kit::ProgramState&) { leaveCopyDeepOnStack(kShortPassword); };
    EXPECT_EQ(watch(leave, "", kShortPassword, kShortPassword), (HeapWatch::Findings{0, 0, true}));
}

// Every way a secret text changes hands or goes wipes what it leaves.
TEST_F(SecretMemoryTest, ASecretTextLeavesNoCopyWhereverItGoes) {
    const auto handle = [](screen_kit::ProgramState&) {
        text::SecretText typed(kPassword);
        typed.insert(3, 'x');
        typed.erase(0);
        typed.replace(1, 'y');
        text::SecretText moved(std::move(typed));
        text::SecretText other(kWrongPassword);
        other = std::move(moved);  // the wrong password's buffer goes
        text::SecretText cleared(kShortPassword);
        cleared.clear();
        cleared.insert(0, 'z');
    };
    EXPECT_EQ(watch(handle, "", kPassword, kWrongPassword), kNoCopy);
}

// A dialogue's secrets, long and short: what it types and what it is wrong.
struct Passwords {
    const char* name;
    std::string_view right;
    std::string_view wrong;

    friend void PrintTo(const Passwords& passwords, std::ostream* out) { *out << passwords.name; }
};

class SecretMemoryPasswordTest : public SecretMemoryTest,
                                 public ::testing::WithParamInterface<Passwords> {
  protected:
    std::string_view right() const { return GetParam().right; }
    std::string_view wrong() const { return GetParam().wrong; }
    template <typename Dialogue>
    HeapWatch::Findings watch(Dialogue dialogue, const std::string& script) {
        return SecretMemoryTest::watch(dialogue, script, right(), wrong());
    }
};

INSTANTIATE_TEST_SUITE_P(Lengths, SecretMemoryPasswordTest,
                         ::testing::Values(Passwords{"Long", kPassword, kWrongPassword},
                                           Passwords{"Short", kShortPassword, kShortWrongPassword}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_P(SecretMemoryPasswordTest, LoadingAFileWithAPlainPasswordLeavesNoCopy) {
    dir().write("OLD.FON", bookFile(right()));
    EXPECT_EQ(watch(loadPhoneBook, "old<Enter>" + std::string(right()) + "<Enter> "), kNoCopy);
    ASSERT_EQ(book().entry(1).company, "Acme");

    book().setEntryCount(0);
    EXPECT_EQ(watch(loadPhoneBook, "old<Enter>" + std::string(wrong()) + "<Enter> "), kNoCopy);
    ASSERT_TRUE(screen().rowText(13).starts_with("ACCESS DENIED"));
}

TEST_P(SecretMemoryPasswordTest, LoadingAndSavingAProtectedFileLeaveNoCopyOfThePassword) {
    dir().write("SAFE.FON", bookFile(makePasswordLine(right()).value()));
    EXPECT_EQ(watch(loadPhoneBook, "safe<Enter>" + std::string(wrong()) + "<Enter> "), kNoCopy);
    ASSERT_TRUE(screen().rowText(13).starts_with("ACCESS DENIED"));

    EXPECT_EQ(watch(loadPhoneBook, "safe<Enter>" + std::string(right()) + "<Enter> "), kNoCopy);
    ASSERT_EQ(book().entry(1).company, "Acme");

    EXPECT_EQ(watch(savePhoneBook, "copy<Enter>y<Enter>" + std::string(right()) + "<Enter> "),
              kNoCopy);
    ASSERT_TRUE(dir().exists("copy.FON"));
}

// A password entry that never gets its Enter (a signal ends the program, the
// terminal goes: here the key script runs out) leaves nothing behind either.
TEST_P(SecretMemoryPasswordTest, APasswordEntryCutShortLeavesNoCopy) {
    dir().write("SAFE.FON", bookFile(makePasswordLine(right()).value()));
    const auto cutShort = [](auto dialogue) {
        return [dialogue](screen_kit::ProgramState& state) {
            EXPECT_THROW(dialogue(state), terminal::ScriptExhausted);
        };
    };
    EXPECT_EQ(watch(cutShort(loadPhoneBook), "safe<Enter>" + std::string(right())), kNoCopy);
    EXPECT_EQ(watch(cutShort(savePhoneBook), "copy<Enter>y<Enter>" + std::string(right())),
              kNoCopy);
}

// A first line with a control byte, or longer than any line input makes,
// is no password line; it may still be a password, and is wiped like one.
TEST_F(SecretMemoryTest, AFileThatIsNoPhoneBookLeavesNoCopyOfItsFirstLine) {
    for (const std::string& firstLine :
         {std::string(kPassword) + "\x01", std::string(kPassword) + std::string(240, '~')}) {
        dir().write("ODD.FON", bookFile(firstLine));
        EXPECT_EQ(watch(loadPhoneBook, "odd<Enter> "), kNoCopy);
        ASSERT_TRUE(screen().rowText(12).starts_with("THE FILE IS NOT A PHONE BOOK FILE"));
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
        if (state().loadedPasswordLine.view() != kPassword) ::_exit(12);  // it was hashed after all
        ::_exit(findings.freed == 0 && findings.held == 1 ? 0 : 13);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    if (WEXITSTATUS(status) == 12) GTEST_SKIP() << "the password was hashed within the limit";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "10: no limit, 11: not loaded, 13: copies left";
#endif
}

}  // namespace
}  // namespace telidx::book_files
