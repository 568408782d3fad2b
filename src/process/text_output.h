// Where the programs write their own few lines: the answers to --help and
// --version, usage errors and the messages after the screens. Written
// straight to the descriptor rather than through the standard streams,
// which the screens never use: building those (the stream objects and the
// locale behind them) would cost every start of the program.
#pragma once

#include <string>
#include <string_view>

namespace telidx::process {

class TextOutput {
  public:
    virtual ~TextOutput() = default;
    // Writes the whole of text; false when that failed, errno telling why.
    virtual bool write(std::string_view text) = 0;
    // The line and its newline, with nothing allocated (a message about
    // memory running out must still get out).
    bool writeLine(std::string_view line) { return write(line) && write("\n"); }
};

// A file descriptor, written unbuffered: each write is on it when write
// returns.
class DescriptorOutput final : public TextOutput {
  public:
    constexpr explicit DescriptorOutput(int fd) : fd_(fd) {}
    bool write(std::string_view text) override;

  private:
    int fd_;
};

// Keeps what is written, for a caller that looks at it afterwards.
class StringOutput final : public TextOutput {
  public:
    bool write(std::string_view text) override {
        text_ += text;
        return true;
    }
    const std::string& str() const { return text_; }
    void clear() { text_.clear(); }

  private:
    std::string text_;
};

TextOutput& standardOutput();
TextOutput& standardError();

}  // namespace telidx::process
