// Entry point of orvanta.exe.
#include "program/shell/startup.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int)
{
    return OrvantaMain(instance);
}
