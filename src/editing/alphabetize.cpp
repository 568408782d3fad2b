// Alphabetizing the book by last name.
#include "editing/alphabetize.h"

#include <algorithm>

namespace telidx::editing {

bool comesBefore(std::string_view a, std::string_view b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
    });
}

bool sortByLastName(phonebook::PhoneBook& book) {
    // n - 1 full passes over every neighbour pair: at most 9801 comparisons
    // for a full book, and equal names are never exchanged, so the sort is
    // stable.
    const int n = book.entryCount();
    bool moved = false;
    for (int pass = 1; pass < n; ++pass) {
        for (int j = 1; j < n; ++j) {
            if (comesBefore(book.entry(j + 1).lastName, book.entry(j).lastName)) {
                book.swapEntries(j);
                moved = true;
            }
        }
    }
    return moved;
}

screen_kit::Destination alphabetize(screen_kit::ProgramState& state) {
    console::Console& console = state.console;
    // Over the edit menu, in the colours it leaves in effect.
    if (state.book.entryCount() == 0) {
        console.locate(17, 3);
        console.printLine("THERE IS NO LIST TO ALPHABETIZE!!!");
        console.locate(18, 3);
        console.printLine("PRESS ANY KEY TO CONTINUE...");
    } else {
        if (sortByLastName(state.book)) state.bookChanged = true;
        console.locate(17, 3);
        console.printLine("LIST ALPHABETIZED. PRESS ANU KEY TO RETURN TO EDIT MENU...");
    }
    console.waitKey();
    return screen_kit::Destination::EditMenu;
}

}  // namespace telidx::editing
