// What of a stored phone number goes to the modem. A number is text the
// user typed or imported, and a modem reads every letter and sign after
// the dial prefix as a command (T and P switch the dialling, W waits for a
// dial tone, ";" ends the call in command mode), so only the characters
// that dial go out:
//
//   0-9 * # ,                      as typed (a comma is the modem's pause)
//   blank - ( ) . /                as typed: separators the modem skips
//   +                              as typed: the international prefix
//   x, ext or ext. before digits   a pause "," (the extension is dialled after it)
//   A-Z a-z                        their keypad digit (ITU E.161): ABC 2,
//                                  DEF 3, GHI 4, JKL 5, MNO 6, PQRS 7, TUV 8,
//                                  WXYZ 9; 1-800-FLOWERS dials 1-800-3569377
//   anything else (; ! @ ...)      not sent
//
// The screens show the number as stored.
#pragma once

#include <string>
#include <string_view>

namespace telidx::dialer {

// The number as it goes after the dial prefix.
std::string dialCharacters(std::string_view number);

// True when the dial characters hold something that dials (a digit, "*" or
// "#"): separators, pauses and "+" alone dial nothing.
bool dialsAnything(std::string_view dialled);

}  // namespace telidx::dialer
