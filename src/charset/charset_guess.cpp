// The character set detector.
#include "charset/charset_guess.h"

#include <uchardet.h>

#include <memory>

#include "charset/charset.h"

namespace telidx::charset {
namespace {

struct DetectorDeleter {
    void operator()(uchardet_t detector) const { uchardet_delete(detector); }
};
using Detector = std::unique_ptr<std::remove_pointer_t<uchardet_t>, DetectorDeleter>;

}  // namespace

std::string guessCharset(std::string_view sample) {
    const Detector detector(uchardet_new());
    if (!detector || uchardet_handle_data(detector.get(), sample.data(), sample.size()) != 0) {
        return {};
    }
    uchardet_data_end(detector.get());
    const char* name = uchardet_get_charset(detector.get());
    std::string guess = name != nullptr ? name : "";
    // ASCII is read as UTF-8 before a guess is asked for; a name iconv does
    // not know is no guess that can be used.
    if (guess.empty() || guess == "ASCII" || !StreamDecoder::open(guess)) return {};
    return guess;
}

}  // namespace telidx::charset
