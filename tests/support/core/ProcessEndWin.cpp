// How a test program ends on Windows. Each test program is linked with --wrap=exit, so the C
// runtime's exit(main's result) comes here once Qt Test has written and closed its report and
// main's objects are gone.
//
// Ending through ExitProcess kills the other threads wherever they are and then runs every
// DLL's detach code, which Microsoft documents may deadlock when a killed thread held a lock
// that code takes. Under Wine it did in most runs of the window tests, after every test had
// passed: threads of Qt's pools were still ending (in their thread detach) when main ended,
// and the C++ runtime's and the MinGW runtime's detach code then waited for ever on locks
// those threads had held (winpthreads' key lock was seen taken by a reader that was gone).
// With nothing left to write, the program ends here with TerminateProcess, which runs no
// detach code; the system closes the handles and frees the memory either way.
#ifdef _WIN32
#include <cstdio>

#include <windows.h>

extern "C" [[noreturn]] void __wrap_exit(int code)
{
    std::fflush(nullptr);
    TerminateProcess(GetCurrentProcess(), UINT(code));
    // TerminateProcess on the calling process does not return.
    for (;;)
        Sleep(INFINITE);
}
#endif
