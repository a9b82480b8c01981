// Holder of the process-wide window port.
#include "notebook/WindowPort.h"

namespace {
WindowPort *currentPort = nullptr;
}

WindowPort *windowPort()
{
    return currentPort;
}

void setWindowPort(WindowPort *port)
{
    currentPort = port;
}
