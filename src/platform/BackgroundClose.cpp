#include "platform/BackgroundClose.h"

#include <system_error>
#include <thread>
#include <unistd.h>

void closeInBackground(int fd)
{
    if (fd < 0)
        return;
    try {
        // Detached: nothing waits for it, and a process that ends first closes it anyway.
        std::thread([fd] { ::close(fd); }).detach();
    } catch (const std::system_error&) {
        ::close(fd);
    }
}
