// The options of TELCONF's command line that give the answers in place of
// the questions, writing the same PHONE.CFG without a screen:
//
//   telconf --no-modem
//   telconf --port=DEVICE --speed=N --tone|--pulse --init=STRING
//
// They are rows of the program's one option table (about.cpp), read by the
// one parser (process/command_line.h); this file says what they mean
// together and refuses what does not go together.
#pragma once

#include <functional>
#include <variant>

#include "platform/files.h"
#include "process/command_line.h"
#include "process/invocation.h"
#include "process/text_output.h"
#include "setup/given_answers.h"

namespace telidx::telconf {

inline constexpr process::Option kNoModemOption{"no-modem", "",
                                                "write PHONE.CFG for a machine without a modem"};
inline constexpr process::Option kPortOption{"port", "DEVICE",
                                             "the modem's port: COM1, COM2 or a device path"};
inline constexpr process::Option kSpeedOption{"speed", "N", "its speed in bits per second"};
inline constexpr process::Option kToneOption{"tone", "", "tone dialling"};
inline constexpr process::Option kPulseOption{"pulse", "", "pulse dialling"};
inline constexpr process::Option kInitOption{"init", "STRING", "the modem's initialisation string"};

// None of the options: the questions are asked.
struct QuestionsRequest {};
struct NoModemRequest {};
using Request = std::variant<QuestionsRequest, NoModemRequest, setup::GivenAnswers>;

// What the options ask for, or why they ask for nothing: --no-modem beside
// a modem's answers, a modem's answers without all four of them, both
// --tone and --pulse, an option given twice.
std::variant<Request, process::UsageError> requestOf(const process::CommandLine& line);

// TELCONF after --help and --version: PHONE.CFG written in the directory
// from the answers the command line gives, or runQuestions() when it gives
// none. Returns the exit status: success once PHONE.CFG was written, a
// failure (told on errors, the file left as it was) for an answer that is
// refused or a file that cannot be written, a usage error for options that
// do not go together.
int runInvocation(const process::Invocation& invocation, const platform::Directory& directory,
                  process::TextOutput& errors, const std::function<int()>& runQuestions);

}  // namespace telidx::telconf
