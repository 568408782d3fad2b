// The banner box under the main menu and the edit menu.
#include "screen_kit/banner.h"

#include "console/boxes.h"

namespace telidx::screen_kit {

void drawBanner(console::Console& console) {
    console.setColor(14, 0);
    console::drawFrame(console, console::FrameStyle::SingleLine, 21, 23, 10, 70);
    console.setColor(6, 0);
    console.locate(22, 14);
    console.printLine("PHONE BOOK PROGRAM");
}

}  // namespace telidx::screen_kit
