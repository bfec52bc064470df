#pragma once

// The text of a finite double in stored JSON: the JSON library's shortest form ("1.5", "0.001",
// "12.0", "1e+20"), byte for byte. Numbers of at most three decimals, which most coordinates
// are, are written straight from their digits; the rest by the library.
//
//   char text[maxNumberText];
//   const std::string_view written(text, writeNumberText(text, 12.25) - text); // "12.25"

#include <cstddef>

namespace jsoncodec {

// Room enough for any number's text.
inline constexpr std::size_t maxNumberText = 64;

// Writes `value` (finite) at `first`; returns the end of what was written.
char* writeNumberText(char* first, double value);

} // namespace jsoncodec
