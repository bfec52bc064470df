/*
 * Recognises a hot key's command line, sends its action to the running program as one
 * length-prefixed JSON message, or loads the program proper into this process. The caller tries
 * these in that order, and an empty result from one step leads to the next.
 */
#include "main/front/ProgramFront.h"

#include "platform/LocalSocketClient.h"

#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include <dlfcn.h>
#include <unistd.h>

namespace ProgramFront {

namespace {

struct HotKeyOption {
    std::string_view option;
    std::string_view action;
};

constexpr HotKeyOption hotKeyOptions[] = {
    { "--toggle", "toggle" },
    { "--passthrough", "passthrough" },
};

} // namespace

std::string_view hotKeyAction(int argc, const char* const* argv)
{
    // The option must stand alone: with a further argument the command line goes to the program
    // proper.
    if (argc != 2 || argv[1] == nullptr)
        return {};
    for (const HotKeyOption& entry : hotKeyOptions) {
        if (entry.option == argv[1])
            return entry.action;
    }
    return {};
}

std::optional<HandOverAnswer> handOver(
    std::string_view socketPath, std::string_view action, int timeoutMs)
{
    // The message the program's own later start sends for the action: a 4-byte big-endian
    // length, then the JSON object.
    constexpr std::string_view prefix = "{\"action\":\"";
    // The action is put between these two pieces unescaped, so it must hold no quote or backslash.
    constexpr std::string_view suffix = "\",\"paths\":[]}";
    char message[64];
    const std::size_t length = prefix.size() + action.size() + suffix.size();
    // The pieces take 24 bytes and the length 4, which leaves 36 for the action; "passthrough"
    // makes 24 + 11 + 4 = 39.
    if (length + 4 > sizeof(message))
        return std::nullopt;
    const auto bodyLength = std::uint32_t(length);
    // The length counts the JSON only, not these four bytes: for "toggle" it is 30, sent as 0, 0,
    // 0, 30.
    message[0] = char(bodyLength >> 24);
    message[1] = char(bodyLength >> 16);
    message[2] = char(bodyLength >> 8);
    message[3] = char(bodyLength);
    char* body = message + 4;
    std::memcpy(body, prefix.data(), prefix.size());
    std::memcpy(body + prefix.size(), action.data(), action.size());
    std::memcpy(body + prefix.size() + action.size(), suffix.data(), suffix.size());
    const LocalSocketClient::Result result
        = LocalSocketClient::exchange(socketPath, { message, length + 4 }, timeoutMs);
    if (result.outcome != LocalSocketClient::Outcome::answered)
        return std::nullopt;
    return handOverAnswerOf(result.answer);
}

int runProgram(int argc, char** argv)
{
    // The front's own file, links resolved: a front reached through a link still finds the
    // program beside its real place.
    char path[PATH_MAX];
    // readlink adds no terminating zero, so the returned length bounds the search; a failure gives
    // -1 and ends as "no slash".
    const ssize_t length = ::readlink("/proc/self/exe", path, sizeof(path));
    const std::size_t slash = length > 0 ? std::string_view(path, std::size_t(length)).rfind('/')
                                         : std::string_view::npos;
    // With >= one byte stays free for the terminating zero.
    if (slash == std::string_view::npos
        || slash + 1 + programFromFrontFolder.size() >= sizeof(path)) {
        std::fputs("lumivo: cannot find its own executable\n", stderr);
        return 1;
    }
    const std::size_t folderLength = slash + 1;
    // Overwrites the file name after the last slash: "/usr/bin/lumivo" becomes
    // "/usr/bin/../lib/lumivo/lumivo-program.so".
    std::memcpy(path + folderLength, programFromFrontFolder.data(), programFromFrontFolder.size());
    path[folderLength + programFromFrontFolder.size()] = '\0';
    // Never closed, as the code run below lives in it.
    void* program = ::dlopen(path, RTLD_LAZY | RTLD_LOCAL);
    void* entry = program ? ::dlsym(program, programEntry) : nullptr;
    if (!entry) {
        std::fprintf(stderr, "lumivo: cannot load the program: %s\n", ::dlerror());
        return 1;
    }
    using Main = int (*)(int, char**);
    return reinterpret_cast<Main>(entry)(argc, argv);
}

} // namespace ProgramFront
