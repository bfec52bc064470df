#pragma once

#include "platform/HandOverAnswer.h"

#include <optional>
#include <string_view>

// The installed "lumivo" is a small front: a desktop's hot key runs "lumivo --toggle" or
// "lumivo --passthrough" for every press, and loading Qt and the rest of the program costs a
// tenth of a second or more before the running program could even be told. So the front links
// only the C library, answers exactly those two requests by handing them to the running program,
// and for anything else (no program running, any other command line) loads the program proper
// into this same process (same PID, executable and arguments) and runs it.
namespace ProgramFront {

// Where the program proper lies, from the folder of the front's executable: the same relative
// place in the build tree, an installed package and a self-contained copy.
constexpr std::string_view programFromFrontFolder = "../lib/lumivo/lumivo-program.so";
// The program proper's entry point: int (int argc, char** argv), as main.
constexpr const char* programEntry = "lumivoProgramMain";

// The action a hot key's command line asks the running program for ("toggle" or
// "passthrough"); empty for any other command line.
std::string_view hotKeyAction(int argc, const char* const* argv);

// Hands the action to the program listening at `socketPath`: its answer once it took the message
// (done, or why it did not carry it out); none when nothing answered in time with an answer it
// knows.
std::optional<HandOverAnswer> handOver(
    std::string_view socketPath, std::string_view action, int timeoutMs);

// Loads the program proper and runs it with the command line; its exit status, or 1 (a message
// on standard error) when it cannot be loaded.
int runProgram(int argc, char** argv);

} // namespace ProgramFront
