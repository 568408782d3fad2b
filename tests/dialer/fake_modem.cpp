// The modem of the end-to-end test: a pseudo-terminal whose slave path goes
// to the file named first, every byte the program sends appended to the file
// named second, "OK" answered to each command that is not a dial command.
// Runs until SIGTERM, SIGINT or SIGHUP.
//
//   fake_modem SLAVE_PATH_FILE RECEIVED_FILE
#include <csignal>
#include <cstdio>
#include <fstream>
#include <iostream>

#include "dialer/pty_modem.h"

namespace {

sigset_t endingSignals() {
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGTERM);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGHUP);
    return signals;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: fake_modem SLAVE_PATH_FILE RECEIVED_FILE\n";
        return 2;
    }
    // Blocked before the modem's thread starts, so only sigwait sees them.
    const sigset_t signals = endingSignals();
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    std::ofstream log(argv[2], std::ios::binary | std::ios::trunc);
    telidx::testing::PtyModem modem(
        telidx::testing::PtyModem::Behaviour::AnswerOk, [&log](std::string_view bytes) {
            log.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
            log.flush();
        });
    {
        const std::string partial = std::string(argv[1]) + ".part";
        std::ofstream(partial) << modem.slavePath() << '\n';
        std::rename(partial.c_str(), argv[1]);
    }
    int signal = 0;
    sigwait(&signals, &signal);
    return 0;
}
