#include "platform/InputReplay.h"

namespace {

bool running = false;

} // namespace

bool InputReplay::isRunning()
{
    return running;
}

InputReplay::Scope::Scope()
    : wasRunning_(running)
{
    running = true;
}

InputReplay::Scope::~Scope()
{
    running = wasRunning_;
}
