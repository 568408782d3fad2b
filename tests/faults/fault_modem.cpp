// A misbehaving modem for the fault tests: a pseudo-terminal whose slave
// path is written to SLAVE_FILE (in the form "/dev/pts/N"), every byte the
// program sends appended to RECEIVED_FILE. Once the first command line (the
// initialisation string and its carriage return) has arrived it does what
// MODE says:
//
//   endless  answers an endless stream of bytes that never holds a "K"
//   vanish   the device goes away: the master side is closed, as when a USB
//            modem is pulled out; "vanished" is then written to EVENT_FILE
//   silent   never answers
//
// Runs until SIGTERM, SIGINT or SIGHUP.
//
//   fault_modem MODE SLAVE_FILE RECEIVED_FILE EVENT_FILE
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
#include <string>
#include <string_view>

namespace {

[[noreturn]] void die(const char* what) {
    std::fprintf(stderr, "fault_modem: %s: %s\n", what, std::strerror(errno));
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

enum class Mode { Endless, Vanish, Silent };

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: fault_modem endless|vanish|silent SLAVE_FILE RECEIVED_FILE "
                             "EVENT_FILE\n");
        return 2;
    }
    const std::string_view modeName = argv[1];
    Mode mode;
    if (modeName == "endless") {
        mode = Mode::Endless;
    } else if (modeName == "vanish") {
        mode = Mode::Vanish;
    } else if (modeName == "silent") {
        mode = Mode::Silent;
    } else {
        std::fprintf(stderr, "fault_modem: unknown mode %s\n", argv[1]);
        return 2;
    }
    const std::string slaveFile = argv[2];
    const std::string eventFile = argv[4];
    std::ofstream received(argv[3], std::ios::binary | std::ios::trunc);

    sigset_t ending;
    sigemptyset(&ending);
    sigaddset(&ending, SIGTERM);
    sigaddset(&ending, SIGINT);
    sigaddset(&ending, SIGHUP);
    sigprocmask(SIG_BLOCK, &ending, nullptr);
    const int signals = checked(::signalfd(-1, &ending, SFD_CLOEXEC), "signalfd");
    // A stream into a pty nobody reads any more must not end the modem.
    std::signal(SIGPIPE, SIG_IGN);

    int master = checked(::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK), "posix_openpt");
    checked(::grantpt(master), "grantpt");
    checked(::unlockpt(master), "unlockpt");
    const std::string slavePath = ::ptsname(master);
    // The modem's own hold on the slave keeps the line up between the
    // program's openings; raw, so that no byte is changed on the way.
    const int slave = checked(::open(slavePath.c_str(), O_RDWR | O_NOCTTY), "open slave");
    termios raw{};
    checked(::tcgetattr(slave, &raw), "tcgetattr");
    ::cfmakeraw(&raw);
    checked(::tcsetattr(slave, TCSANOW, &raw), "tcsetattr");
    writeWhole(slaveFile, slavePath + "\n");

    // No "K" anywhere, so the reply never ends the program's wait.
    static constexpr std::string_view kNoise = "RING\r\nNO CARRIER\r\nERROR\r\n";
    std::string pending;
    bool answering = false;
    for (;;) {
        pollfd fds[2] = {{signals, POLLIN, 0}, {master, POLLIN, 0}};
        if (answering && master >= 0) fds[1].events |= POLLOUT;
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
            if (n > 0) {
                const std::string_view chunk(bytes, static_cast<std::size_t>(n));
                received.write(chunk.data(), static_cast<std::streamsize>(chunk.size()));
                received.flush();
                if (chunk.find('\r') != std::string_view::npos) {
                    if (mode == Mode::Vanish) {
                        ::close(master);
                        master = -1;
                        writeWhole(eventFile, "vanished\n");
                        continue;
                    }
                    if (mode == Mode::Endless && !answering) {
                        answering = true;
                        writeWhole(eventFile, "answering\n");
                    }
                }
            }
        }
        if (answering && (fds[1].revents & POLLOUT)) {
            while (pending.size() < 4096) pending += kNoise;
            const ssize_t n = ::write(master, pending.data(), pending.size());
            if (n > 0) pending.erase(0, static_cast<std::size_t>(n));
        }
    }
    if (master >= 0) ::close(master);
    ::close(slave);
    return 0;
}
