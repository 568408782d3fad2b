// The modem of the end-to-end tests: a pseudo-terminal whose slave TELIDX
// opens as its serial port. The slave's path goes to DIR/slave once the line
// is up ("/dev/pts/N" and a line end); every byte the program sends is
// appended to DIR/received as it arrives. MODE says what the modem does with
// the command lines (the bytes up to each carriage return):
//
//   answer   "OK" to every command that is not a dial command, as an AT
//            modem answers its initialisation string
//   error    "ERROR" to every such command, as a modem answers a command it
//            does not know
//   silent   never answers
//   vanish   after the first command the device goes away (the master side
//            is closed, as when a USB modem is pulled out); DIR/event then
//            reads "vanished"
//   endless  after the first command an endless stream of text that holds
//            no result code; DIR/event then reads "answering"
//
// OPTIONS say how it talks, as a modem's E and V settings do:
//
//   echo     every byte received comes back at once (E1)
//   numeric  result codes as numbers, "0" or "4" and a carriage return (V0);
//            else in words between CR LF pairs (V1)
//
// Runs until SIGTERM, SIGINT or SIGHUP.
//
//   stand_in_modem MODE DIR [echo] [numeric]
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/signalfd.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>

namespace {

[[noreturn]] void die(const char* what) {
    std::fprintf(stderr, "stand_in_modem: %s: %s\n", what, std::strerror(errno));
    std::exit(2);
}

int checked(int result, const char* what) {
    if (result < 0) die(what);
    return result;
}

// Written under a temporary name and renamed, so a reader never sees half.
void writeWhole(const std::string& path, std::string_view text) {
    const std::string partial = path + ".part";
    {
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        out << text;
        if (!out) die("writing a status file");
    }
    if (std::rename(partial.c_str(), path.c_str()) != 0) die("renaming a status file");
}

enum class Mode { Answer, Error, Silent, Vanish, Endless };

std::optional<Mode> modeNamed(std::string_view name) {
    if (name == "answer") return Mode::Answer;
    if (name == "error") return Mode::Error;
    if (name == "silent") return Mode::Silent;
    if (name == "vanish") return Mode::Vanish;
    if (name == "endless") return Mode::Endless;
    return std::nullopt;
}

// What the modem does after one command line has arrived.
enum class Reply { Nothing, Ok, Error, HangUp, StartNoise };

// How the modem talks.
struct Speech {
    bool echo = false;
    bool numeric = false;

    std::string result(std::string_view words, std::string_view code) const {
        return numeric ? std::string(code) + "\r" : "\r\n" + std::string(words) + "\r\n";
    }
};

// The modem's side of the conversation, apart from the line it runs on.
class Replies {
  public:
    explicit Replies(Mode mode) : mode_(mode) {}

    Reply afterCommand(std::string_view command) {
        const bool first = !heardOne_;
        heardOne_ = true;
        switch (mode_) {
            case Mode::Answer:
                return command.starts_with("ATD") ? Reply::Nothing : Reply::Ok;
            case Mode::Error:
                return command.starts_with("ATD") ? Reply::Nothing : Reply::Error;
            case Mode::Silent:
                return Reply::Nothing;
            case Mode::Vanish:
                return Reply::HangUp;
            case Mode::Endless:
                return first ? Reply::StartNoise : Reply::Nothing;
        }
        return Reply::Nothing;
    }

  private:
    Mode mode_;
    bool heardOne_ = false;
};

// No result code anywhere (a RING comes unasked), so the noise never ends
// the program's wait for "OK".
constexpr std::string_view kNoise = "RING\r\nLINE NOISE ~~~ OKAY\r\n\x7f\xff\r\n";

}  // namespace

std::optional<Speech> speechOf(int count, char** options) {
    Speech speech;
    for (int i = 0; i < count; ++i) {
        const std::string_view option = options[i];
        if (option == "echo") {
            speech.echo = true;
        } else if (option == "numeric") {
            speech.numeric = true;
        } else {
            return std::nullopt;
        }
    }
    return speech;
}

int main(int argc, char** argv) {
    const std::optional<Mode> mode = argc >= 3 ? modeNamed(argv[1]) : std::nullopt;
    const std::optional<Speech> speech = argc >= 3 ? speechOf(argc - 3, argv + 3) : std::nullopt;
    if (!mode || !speech) {
        std::fprintf(stderr,
                     "usage: stand_in_modem answer|error|silent|vanish|endless DIR [echo] "
                     "[numeric]\n");
        return 2;
    }
    const std::string dir = argv[2];
    std::ofstream received(dir + "/received", std::ios::binary | std::ios::trunc);

    sigset_t ending;
    sigemptyset(&ending);
    sigaddset(&ending, SIGTERM);
    sigaddset(&ending, SIGINT);
    sigaddset(&ending, SIGHUP);
    sigprocmask(SIG_BLOCK, &ending, nullptr);
    const int signals = checked(::signalfd(-1, &ending, SFD_CLOEXEC), "signalfd");
    // Writing into a line nobody reads any more must not end the modem.
    std::signal(SIGPIPE, SIG_IGN);

    int master = checked(::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK), "posix_openpt");
    checked(::grantpt(master), "grantpt");
    checked(::unlockpt(master), "unlockpt");
    const std::string slavePath = ::ptsname(master);
    // The modem's own hold on the slave keeps the line up between the
    // program's openings, so no byte in flight is lost; raw, so that no byte
    // is changed on the way.
    const int slave = checked(::open(slavePath.c_str(), O_RDWR | O_NOCTTY), "open slave");
    termios raw{};
    checked(::tcgetattr(slave, &raw), "tcgetattr");
    ::cfmakeraw(&raw);
    checked(::tcsetattr(slave, TCSANOW, &raw), "tcsetattr");
    writeWhole(dir + "/slave", slavePath + "\n");

    Replies replies(*mode);
    std::string command;
    std::string pending;  // bytes to send, as far as the line takes them
    bool noise = false;
    for (;;) {
        pollfd fds[2] = {{signals, POLLIN, 0}, {master, POLLIN, 0}};
        if (master >= 0 && (noise || !pending.empty())) fds[1].events |= POLLOUT;
        const nfds_t count = master >= 0 ? 2 : 1;
        if (::poll(fds, count, -1) < 0) {
            if (errno == EINTR) continue;
            die("poll");
        }
        if (fds[0].revents != 0) break;
        if (count < 2) continue;
        if (fds[1].revents & POLLIN) {
            char bytes[4096];
            const ssize_t n = ::read(master, bytes, sizeof bytes);
            for (ssize_t i = 0; i < n && master >= 0; ++i) {
                received.put(bytes[i]);
                if (speech->echo) pending += bytes[i];
                if (bytes[i] != '\r') {
                    command += bytes[i];
                    continue;
                }
                received.flush();
                switch (replies.afterCommand(command)) {
                    case Reply::Nothing:
                        break;
                    case Reply::Ok:
                        pending += speech->result("OK", "0");
                        break;
                    case Reply::Error:
                        pending += speech->result("ERROR", "4");
                        break;
                    case Reply::HangUp:
                        // Without its master the slave reports a hang-up to
                        // every reader.
                        ::close(master);
                        master = -1;
                        writeWhole(dir + "/event", "vanished\n");
                        break;
                    case Reply::StartNoise:
                        noise = true;
                        writeWhole(dir + "/event", "answering\n");
                        break;
                }
                command.clear();
            }
            received.flush();
        }
        if (master >= 0 && (fds[1].revents & POLLOUT)) {
            while (noise && pending.size() < 4096) pending += kNoise;
            const ssize_t n = ::write(master, pending.data(), pending.size());
            if (n > 0) pending.erase(0, static_cast<std::size_t>(n));
        }
    }
    if (master >= 0) ::close(master);
    ::close(slave);
    return 0;
}
