// An independent terminal emulator for the writer's bytes: libvterm, the
// library editors embed, behind a small value with 1-based cells. It reads
// UTF-8 or 8-bit bytes and the ECMA-48 and DEC sequences that terminfo
// entries of xterm, screen, tmux, the linux console, the VT100 family, rxvt
// and PuTTY use. It mis-decodes a UTF-8 character split across two writes,
// so each feed must hold whole characters. Its repeat of the character
// before (REP, CSI n b) that ends in the last column but one leaves the
// cursor past the last, where xterm and the standard leave it in the last:
// a repeat is fed to it as the characters repeated.
#pragma once

#include <vterm.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

namespace telidx::testing {

class VtermTerminal {
  public:
    static constexpr int kOwnColour = -1;
    struct Shown {
        char32_t character = U' ';
        int fg = kOwnColour;  // colour numbers; the terminal's own colour -1
        int bg = kOwnColour;
        bool bold = false;
        bool blink = false;
    };
    struct Cursor {
        int row;
        int column;
    };

    VtermTerminal(int rows, int columns, bool utf8)
        : terminal_(vterm_new(rows, columns)), utf8_(utf8) {
        vterm_set_utf8(terminal_.get(), utf8 ? 1 : 0);
        screen_ = vterm_obtain_screen(terminal_.get());
        vterm_screen_reset(screen_, 1);
    }

    void resize(int rows, int columns) { vterm_set_size(terminal_.get(), rows, columns); }
    void feed(std::string_view bytes) {
        const std::string plain = withRepeatsWritten(bytes);
        vterm_input_write(terminal_.get(), plain.data(), plain.size());
    }

    Shown at(int row, int column) const {
        VTermScreenCell cell{};
        vterm_screen_get_cell(screen_, VTermPos{row - 1, column - 1}, &cell);
        Shown shown;
        shown.character = cell.chars[0] == 0 ? U' ' : static_cast<char32_t>(cell.chars[0]);
        shown.fg = colourNumber(cell.fg, true);
        shown.bg = colourNumber(cell.bg, false);
        shown.bold = cell.attrs.bold != 0;
        shown.blink = cell.attrs.blink != 0;
        return shown;
    }

    Cursor cursor() const {
        VTermPos position{};
        vterm_state_get_cursorpos(vterm_obtain_state(terminal_.get()), &position);
        return {position.row + 1, position.col + 1};
    }

  private:
    // The bytes with each repeat replaced by the character before it that
    // many times: characters, controls, and ESC sequences (CSI with their
    // parameters, character set choices of three bytes, others of two) told
    // apart.
    std::string withRepeatsWritten(std::string_view bytes) {
        std::string out;
        for (std::size_t i = 0; i < bytes.size();) {
            const auto byte = static_cast<unsigned char>(bytes[i]);
            std::size_t length = 1;
            if (byte == 0x1b && i + 1 < bytes.size() && bytes[i + 1] == '[') {
                length = 2;
                while (i + length < bytes.size() &&
                       (static_cast<unsigned char>(bytes[i + length]) < 0x40 ||
                        static_cast<unsigned char>(bytes[i + length]) > 0x7e)) {
                    ++length;
                }
                ++length;
                const std::string_view sequence = bytes.substr(i, length);
                if (sequence.back() == 'b') {
                    const int count = std::atoi(std::string(sequence.substr(2)).c_str());
                    for (int n = 0; n < std::max(count, 1); ++n) out += last_;
                    i += length;
                    continue;
                }
            } else if (byte == 0x1b) {
                length =
                    i + 1 < bytes.size() && (bytes[i + 1] == '(' || bytes[i + 1] == ')') ? 3 : 2;
            } else if (byte >= 0x20 && byte != 0x7f) {
                if (utf8_ && byte >= 0xc0) length = byte < 0xe0 ? 2 : byte < 0xf0 ? 3 : 4;
                last_ = std::string(bytes.substr(i, length));
            }
            out += bytes.substr(i, length);
            i += length;
        }
        return out;
    }

    static int colourNumber(const VTermColor& colour, bool foreground) {
        if (foreground ? VTERM_COLOR_IS_DEFAULT_FG(&colour) : VTERM_COLOR_IS_DEFAULT_BG(&colour))
            return kOwnColour;
        if (VTERM_COLOR_IS_INDEXED(&colour)) return colour.indexed.idx;
        return -2;  // a colour given as RGB, which the writer never sends
    }

    struct Free {
        void operator()(VTerm* terminal) const { vterm_free(terminal); }
    };
    std::unique_ptr<VTerm, Free> terminal_;
    VTermScreen* screen_ = nullptr;
    bool utf8_;
    std::string last_ = " ";  // the character written last
};

}  // namespace telidx::testing
