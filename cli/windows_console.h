// On Windows, tavrino-cli writes and reads the same bytes as on Linux: the
// meanings are UTF-8 (umlauts), so the console shows UTF-8 while the program
// runs, and standard input and output are binary, since text mode would turn
// the CSV's CR LF into CR CR LF and end the input at a Ctrl-Z. CR LF input
// needs no help: the line reader drops the CR. Elsewhere this does nothing.
#pragma once

#ifdef _WIN32
#include <cstdio>
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#endif

namespace tavrino::cli {

class WindowsConsole {
public:
#ifdef _WIN32
    WindowsConsole() : m_outputCodePage(GetConsoleOutputCP())
    {
        SetConsoleOutputCP(CP_UTF8);
        _setmode(_fileno(stdin), _O_BINARY);
        _setmode(_fileno(stdout), _O_BINARY);
    }
    // cmd.exe keeps a changed code page after the program ends.
    ~WindowsConsole()
    {
        if (m_outputCodePage != 0) {
            SetConsoleOutputCP(m_outputCodePage);
        }
    }
    WindowsConsole(const WindowsConsole&) = delete;
    WindowsConsole& operator=(const WindowsConsole&) = delete;

private:
    UINT m_outputCodePage;
#endif
};

} // namespace tavrino::cli
