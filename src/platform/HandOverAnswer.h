#pragma once

#include <cstdio>
#include <optional>

// The running program's one-byte answer to a later start that handed it a request, and what the
// later start then says. Plain C++ with no library behind it: the small front that answers a
// desktop's hot key reads it as the program does.
enum class HandOverAnswer : char {
    // Taken and carried out; earlier versions answer every message so.
    done = 1,
    // The program is still starting and did not run the request.
    stillStarting = 2,
    // Passthrough was asked while the overlay is hidden, where it has nothing to act on.
    overlayHidden = 3,
};

// The answer the byte stands for; none for a byte no version sends (no hand-over).
inline std::optional<HandOverAnswer> handOverAnswerOf(char byte)
{
    switch (HandOverAnswer(byte)) {
    case HandOverAnswer::done:
    case HandOverAnswer::stillStarting:
    case HandOverAnswer::overlayHidden:
        return HandOverAnswer(byte);
    }
    return std::nullopt;
}

// Why the running program did not carry the request out, as a later start prints it after
// "lumivo: "; null for done.
inline const char* handOverRefusal(HandOverAnswer answer)
{
    switch (answer) {
    case HandOverAnswer::done:
        return nullptr;
    case HandOverAnswer::stillStarting:
        return "the running Lumivo is still starting and did not carry the request out; try "
               "again in a moment";
    case HandOverAnswer::overlayHidden:
        return "the overlay is hidden, and passthrough works only while it is shown; "
               "show it first (lumivo --toggle)";
    }
    return nullptr;
}

// How a later start ends once the running program answered: 0 when it carried the request out,
// else 1, with the reason on standard error.
inline int laterStartExitStatus(HandOverAnswer answer)
{
    const char* refusal = handOverRefusal(answer);
    if (!refusal)
        return 0;
    std::fprintf(stderr, "lumivo: %s\n", refusal);
    return 1;
}
