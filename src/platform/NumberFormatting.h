#pragma once

#include <QString>

// The short text of a numeric field: no decimals for whole numbers, otherwise at most two
// decimals without trailing zeros (3, 2.5, 2.25; 1.999 gives 2).
QString formatted(double value);

// The value written like printf's "%.<decimals>f", always with "." as the decimal point,
// whatever the process locale.
QString fixedDecimals(double value, int decimals);

// The shortest decimal text that reads back as the same double, always with a fractional part
// ("0.0", "24.0", "0.125"); "nan", "inf" and "-inf" for values that are not finite.
QString roundTripText(double value);
