// The console: the screen model, the key queue and line input on top of the
// terminal seam.
#include "console/console.h"

#include <cmath>
#include <limits>

#include "console/line_editor.h"
#include "text/field_reader.h"
#include "text/number_format.h"

namespace telidx::console {
namespace {

constexpr int kCells = Screen::kRows * Screen::kColumns;

// Numbers are held as single-precision values, as the classic programs held
// them: 5.00000001 is 5, and every comparison agrees with what printNumber
// shows. Numbers beyond that range are kept whole, to be refused as "too
// large" by the screens that ask for them.
double asTyped(double number) {
    if (std::fabs(number) > std::numeric_limits<float>::max()) return number;
    return static_cast<float>(number);
}

}  // namespace

Console::Console(std::unique_ptr<Terminal> terminal, std::unique_ptr<Clock> clock)
    : terminal_(std::move(terminal)), clock_(std::move(clock)) {}

Console::Console(Console&&) noexcept = default;
Console& Console::operator=(Console&&) noexcept = default;
Console::~Console() = default;

void Console::printNumber(double value) {
    screen_.printText(text::formatNumber(value));
}

void Console::present() {
    terminal_->present(screen_);
}

// ---------------------------------------------------------------------------
// Keys

std::optional<Key> Console::nextKey(Wait wait, ReadFor reader) {
    for (;;) {
        if (auto queued = keyboard_.takeQueued()) return queued;
        if (wait == Wait::Block) present();
        const std::optional<Key> key = terminal_->readKey(wait);
        if (!key) return std::nullopt;
        if (key->replacesLast && reader == ReadFor::OneKey) continue;
        if (auto delivered = keyboard_.receive(*key)) return delivered;
        // The key was trapped (its action waits for the polling loop) or
        // queued its macro text, which the next turn delivers.
    }
}

std::string Console::pollKey() {
    const std::optional<Key> key = nextKey(Wait::Poll);
    return key ? key->text() : std::string{};
}

Key Console::waitKey(TypeAhead typeAhead) {
    if (typeAhead == TypeAhead::Drop) discardTypeahead();
    return *nextKey(Wait::Block);
}

std::optional<Key> Console::waitKeyOrInput(int fd, std::chrono::milliseconds timeout) {
    if (auto queued = keyboard_.takeQueued()) return queued;
    present();
    const std::optional<Key> key = terminal_->readKeyOrInput(fd, timeout);
    // A trapped key or a macro's key gives nullopt: the caller looks at fd
    // and comes back for the macro's text.
    return key ? keyboard_.receive(*key) : std::nullopt;
}

void Console::discardTypeahead() {
    // Shown first, so that a key typed once the question shows answers it.
    present();
    terminal_->discardTypeahead();
    keyboard_.discardTypeahead();
}

void Console::enableKeyTrap(const TrapKey& key, TrapAction action) {
    keyboard_.enableTrap(key, std::move(action));
}

void Console::runTrapLoop() {
    for (;;) {
        while (const std::optional<TrapResult> result = keyboard_.runPendingTrap()) {
            if (*result == TrapResult::Leave) return;
        }
        // Keys without a trap, macro texts included, are read and dropped.
        if (keyboard_.takeQueued()) continue;
        present();
        if (const std::optional<Key> key = terminal_->readKey(Wait::Block)) {
            keyboard_.receive(*key);
        }
    }
}

// ---------------------------------------------------------------------------
// Line input

text::SecretText Console::readLineInput(std::string_view prompt, PromptForm form, Echo echo,
                                        TypeAhead typeAhead) {
    screen_.printText(prompt);
    if (form == PromptForm::Question) screen_.printText("? ");

    // A prompt that filled its row leaves the cursor pending at the row's
    // end: an empty answer's line end then only ends that row.
    const bool promptPending = screen_.pendingWrap();
    // The text's start as a cell index; it moves up when the screen scrolls.
    int start = (screen_.cursorRow() - 1) * Screen::kColumns + (screen_.cursorColumn() - 1) +
                (screen_.pendingWrap() ? 1 : 0);
    std::size_t shownLength = 0;
    LineEditor editor;

    const auto render = [&](bool finished) {
        if (start >= kCells) {
            screen_.locate(Screen::kRows, 1);
            screen_.lineEnd();
            start -= Screen::kColumns;
        }
        const std::uint64_t scrollsBefore = screen_.scrollCount();
        screen_.locate(start / Screen::kColumns + 1, start % Screen::kColumns + 1);
        const std::string_view text = editor.text();
        screen_.printText(echo == Echo::Visible ? text : std::string(text.size(), ' '));
        if (finished) return;
        if (shownLength > text.size())
            screen_.printText(std::string(shownLength - text.size(), ' '));
        shownLength = std::max(shownLength, text.size());
        start -= static_cast<int>(screen_.scrollCount() - scrollsBefore) * Screen::kColumns;
        const int cursor = std::min(start + static_cast<int>(editor.cursor()), kCells - 1);
        screen_.locate(cursor / Screen::kColumns + 1, cursor % Screen::kColumns + 1);
    };

    screen_.setCursorVisible(true);
    render(false);
    if (typeAhead == TypeAhead::Drop) discardTypeahead();
    for (;;) {
        const LineEditor::Outcome outcome = editor.handleKey(*nextKey(Wait::Block, ReadFor::Line));
        if (outcome == LineEditor::Outcome::Done) break;
        if (outcome == LineEditor::Outcome::Refused) terminal_->bell();
        render(false);
    }
    // The final text is drawn again (shorter than what was shown when
    // characters were deleted: the rest was blanked above) and ended.
    render(true);
    if (!(promptPending && editor.text().empty())) screen_.lineEnd();
    screen_.setCursorVisible(false);
    return editor.take();
}

// Item is std::string, or SecretText for a hidden entry: the item is made
// from a view into the typed line, which is wiped as it goes.
template <class Item>
Item Console::readItem(std::string_view prompt, PromptForm form, Echo echo, TypeAhead typeAhead,
                       Colours redoColours) {
    for (;;) {
        const text::SecretText line = readLineInput(prompt, form, echo, typeAhead);
        if (const std::optional<std::string_view> item = text::singleItemView(line.view())) {
            return Item(*item);
        }
        const Colours entryColours = colours();
        screen_.setColor(redoColours.fg, redoColours.bg);
        screen_.printLine("Redo from start");
        screen_.setColor(entryColours.fg, entryColours.bg);
        // The question has been seen; what is typed now answers it.
        typeAhead = TypeAhead::Keep;
    }
}

std::string Console::inputText(std::string_view prompt, PromptForm form, TypeAhead typeAhead) {
    return readItem<std::string>(prompt, form, Echo::Visible, typeAhead, colours());
}

text::SecretText Console::inputHidden(std::string_view prompt, PromptForm form, Colours hidden) {
    const Colours readable = colours();
    setColor(hidden.fg, hidden.bg);
    return readItem<text::SecretText>(prompt, form, Echo::Hidden, TypeAhead::Keep, readable);
}

double Console::inputNumber(std::string_view prompt, PromptForm form) {
    for (;;) {
        const text::SecretText line = readLineInput(prompt, form, Echo::Visible, TypeAhead::Keep);
        if (const std::optional<double> number = text::parseNumber(line.view())) {
            return asTyped(*number);
        }
        screen_.printLine("Redo from start");
    }
}

// ---------------------------------------------------------------------------
// Clock

void Console::sleep(double seconds) {
    present();
    terminal_->checkTerminated();
    clock_->sleep(seconds);
    terminal_->checkTerminated();
}

void Console::finish(LastScreen last) {
    terminal_->finish(last == LastScreen::Kept ? screen_ : Screen{});
}

}  // namespace telidx::console
