// A stand-in modem on a pseudo-terminal pair: the program opens the slave
// path as its serial port, a thread on the master side records every byte
// that arrives and answers each command line that is not a dial command
// with its result code, as an AT modem answers its initialisation string:
// "OK" in words (CR LF before and after) or "0" as a number (CR after), with
// or without the echo of every byte it receives, or another result
// ("ERROR", "NO DIALTONE"). It can also stay silent (echoing, if echo is
// on), hang up (the device goes away) after the first command, or never read
// at all, so that the line fills up.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <utility>

#include "posix/descriptors.h"
#include "posix/writes.h"

namespace telidx::testing {

using posix::UniqueFd;

inline int checked(int result, const char* what) {
    if (result < 0) throw std::system_error(errno, std::generic_category(), what);
    return result;
}

class PtyModem {
  public:
    enum class Behaviour { AnswerOk, Silent, HangUp, Deaf };
    using Listener = std::function<void(std::string_view bytes)>;
    // How the modem talks (its E and V settings) and what it answers.
    struct Speech {
        bool echo = false;         // E1: every byte comes back as it arrives
        bool numeric = false;      // V0: result codes as numbers
        std::string words = "OK";  // the result to a command that does not dial
        std::string code = "0";    // the same as a number
    };

    explicit PtyModem(Behaviour behaviour = Behaviour::AnswerOk, Listener listener = {})
        : behaviour_(behaviour), listener_(std::move(listener)) {
        master_ = UniqueFd(checked(::posix_openpt(O_RDWR | O_NOCTTY), "posix_openpt"));
        checked(::grantpt(master_.get()), "grantpt");
        checked(::unlockpt(master_.get()), "unlockpt");
        slavePath_ = ::ptsname(master_.get());
        // The modem's own hold on the slave: the line is never hung up when the
        // program closes its end, so no byte in flight is lost.
        slave_ = UniqueFd(checked(::open(slavePath_.c_str(), O_RDWR | O_NOCTTY), "open slave"));
        termios raw{};
        checked(::tcgetattr(slave_.get(), &raw), "tcgetattr");
        ::cfmakeraw(&raw);
        checked(::tcsetattr(slave_.get(), TCSANOW, &raw), "tcsetattr");
        int pipeEnds[2];
        checked(::pipe(pipeEnds), "pipe");
        stopRead_ = UniqueFd(pipeEnds[0]);
        stopWrite_ = UniqueFd(pipeEnds[1]);
        thread_ = std::thread([this] { serve(); });
    }
    PtyModem(const PtyModem&) = delete;
    PtyModem& operator=(const PtyModem&) = delete;
    ~PtyModem() {
        const char stop = 's';
        [[maybe_unused]] const auto written = ::write(stopWrite_.get(), &stop, 1);
        thread_.join();
    }

    const std::string& slavePath() const { return slavePath_; }
    void setBehaviour(Behaviour behaviour) { behaviour_ = behaviour; }
    void setSpeech(Speech speech) {
        std::lock_guard lock(mutex_);
        speech_ = std::move(speech);
    }

    // True while another open file of the slave holds its flock, as the
    // program's serial port does while it is open.
    bool portLocked() const {
        if (::flock(slave_.get(), LOCK_EX | LOCK_NB) == 0) {
            ::flock(slave_.get(), LOCK_UN);
            return false;
        }
        return true;
    }

    // Every byte received so far, after waiting (up to patience) for at least
    // count of them to arrive.
    std::string received(std::size_t count = 0,
                         std::chrono::milliseconds patience = std::chrono::seconds(10)) const {
        std::unique_lock lock(mutex_);
        arrived_.wait_for(lock, patience, [&] { return received_.size() >= count; });
        return received_;
    }

  private:
    void serve() {
        std::string line;
        for (;;) {
            const bool deaf = behaviour_ == Behaviour::Deaf;
            pollfd fds[2] = {{stopRead_.get(), POLLIN, 0}, {master_.get(), POLLIN, 0}};
            if (::poll(fds, deaf ? 1 : 2, -1) < 0) {
                if (errno == EINTR) continue;
                return;
            }
            if (fds[0].revents != 0) return;
            char bytes[256];
            const ssize_t n = ::read(master_.get(), bytes, sizeof bytes);
            if (n <= 0) {
                if (n < 0 && errno == EINTR) continue;
                return;
            }
            const std::string_view chunk(bytes, static_cast<std::size_t>(n));
            record(chunk);
            const Speech speech = currentSpeech();
            for (const char byte : chunk) {
                if (speech.echo && behaviour_ != Behaviour::HangUp) answer(std::string(1, byte));
                if (byte != '\r') {
                    line += byte;
                    continue;
                }
                if (behaviour_ == Behaviour::HangUp) {
                    hangUp();
                    return;
                }
                if (behaviour_ == Behaviour::AnswerOk && !line.starts_with("ATD")) {
                    answer(speech.numeric ? speech.code + "\r" : "\r\n" + speech.words + "\r\n");
                }
                line.clear();
            }
        }
    }

    Speech currentSpeech() const {
        std::lock_guard lock(mutex_);
        return speech_;
    }

    void record(std::string_view chunk) {
        {
            std::lock_guard lock(mutex_);
            received_ += chunk;
        }
        arrived_.notify_all();
        if (listener_) listener_(chunk);
    }

    // Without its master the slave reports a hang-up to every reader.
    void hangUp() { master_.reset(); }

    void answer(std::string_view reply) const {
        [[maybe_unused]] const auto written = ::write(master_.get(), reply.data(), reply.size());
    }

    std::atomic<Behaviour> behaviour_;
    Listener listener_;
    UniqueFd master_;
    UniqueFd slave_;
    UniqueFd stopRead_;
    UniqueFd stopWrite_;
    std::string slavePath_;
    mutable std::mutex mutex_;
    mutable std::condition_variable arrived_;
    std::string received_;
    Speech speech_;
    std::thread thread_;
};

}  // namespace telidx::testing
