// Printing the phone book: the dialogue that asks for the port, one entry or
// all, the seven kinds of line and the number of copies, and the block of
// lines each entry gives on the printer.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "phonebook/phone_book.h"
#include "platform/printer.h"
#include "screen_kit/destination.h"
#include "screen_kit/program_state.h"

namespace telidx::printing {

// The seven printable lines in the order they are asked for.
enum class PrintLine { Company = 1, Name, Title, Address, CityStateZip, PhoneNumber, Comment };

inline constexpr int kPrintLineCount = 7;

struct PrintSelection {
    std::array<bool, kPrintLineCount> chosen{};  // choice j at index j - 1

    bool has(PrintLine line) const { return chosen[static_cast<int>(line) - 1]; }
    void choose(PrintLine line, bool yes = true) { chosen[static_cast<int>(line) - 1] = yes; }
};

// Copies above this many are printed as this many, so a huge answer cannot
// keep the program printing without end.
inline constexpr int kMaxCopies = 1000;

// The dialogue, repeated while the closing question is answered yes. Never
// changes the book; a printer that cannot be reached gets a message. Always
// ends at the main menu.
screen_kit::Destination printPhoneBook(screen_kit::ProgramState& state);

// The block of one entry: the chosen lines in order (the title only at the
// end of the name line), then empty lines up to six lines in all, or one
// empty line when six lines were printed.
std::vector<std::string> entryBlockLines(const phonebook::PhoneEntry& entry,
                                         const PrintSelection& selection);

// Writes the block of the entry at position to the printer.
void printEntryLines(platform::Printer& printer, const phonebook::PhoneBook& book, int position,
                     const PrintSelection& selection);

// The number of copies a typed answer asks for: its whole part, none below 1,
// at most kMaxCopies.
int copiesOf(double typed);

// A message split at blanks into lines of at most width bytes, at most
// maxLines of them (the rest is cut); control bytes show as blanks.
std::vector<std::string> messageLines(std::string_view message, std::size_t width,
                                      std::size_t maxLines);

}  // namespace telidx::printing
