// Selects a locale object for the calling thread while in scope: glibc's
// iconv takes its transliteration tables from the thread's LC_CTYPE.
#pragma once

#include <locale.h>

namespace telidx::charset {

class ScopedLocale {
  public:
    explicit ScopedLocale(locale_t locale) : previous_(uselocale(locale)) {}
    ScopedLocale(const ScopedLocale&) = delete;
    ScopedLocale& operator=(const ScopedLocale&) = delete;
    ~ScopedLocale() { uselocale(previous_); }

  private:
    locale_t previous_;
};

}  // namespace telidx::charset
