// The library-load entry of the Windows build: it records the module handle and succeeds.
#if defined(_WIN32)
#include <windows.h>

namespace ssmodel_detail {
HINSTANCE g_moduleHandle = nullptr;
}

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID /*reserved*/) {
    if (reason == DLL_PROCESS_ATTACH) ssmodel_detail::g_moduleHandle = instance;
    return TRUE;
}
#endif
