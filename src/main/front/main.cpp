#include "main/front/ProgramFront.h"

#include "platform/InstanceSocket.h"

#include <optional>

// The installed "lumivo": see ProgramFront.h.
int main(int argc, char** argv)
{
    const std::string_view action = ProgramFront::hotKeyAction(argc, argv);
    if (!action.empty()) {
        const std::optional<InstanceSocket::Path> socket = InstanceSocket::currentPath();
        if (socket
            && ProgramFront::handOver(
                socket->view(), action, InstanceSocket::handOverTimeoutMilliseconds))
            return 0;
    }
    return ProgramFront::runProgram(argc, argv);
}
