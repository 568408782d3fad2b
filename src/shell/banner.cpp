// The banner box under the main menu and the edit menu.
#include "shell/banner.h"

#include "console/boxes.h"

namespace telidx::shell {

void drawBanner(console::Console& console) {
    console.setColor(14, 0);
    console::FRAME1(console, 21, 23, 10, 70);
    console.setColor(6, 0);
    console.locate(22, 14);
    console.printLine("PHONE BOOK PROGRAM");
}

}  // namespace telidx::shell
