/*
 * Tries the quick hand-over for a hot key first and otherwise becomes the full program.
 */
#include "main/front/ProgramFront.h"

#include "platform/InstanceSocket.h"

#include <optional>

// The installed "lumivo": see ProgramFront.h.
int main(int argc, char** argv)
{
    const std::string_view action = ProgramFront::hotKeyAction(argc, argv);
    if (!action.empty()) {
        const std::optional<InstanceSocket::Path> socket = InstanceSocket::currentPath();
        const std::optional<HandOverAnswer> answer = socket
            ? ProgramFront::handOver(
                socket->view(), action, InstanceSocket::handOverTimeoutMilliseconds)
            : std::nullopt;
        // An answer ends the front even when the action was not carried out; only a missing one
        // falls through to loading.
        if (answer)
            return laterStartExitStatus(*answer);
    }
    return ProgramFront::runProgram(argc, argv);
}
