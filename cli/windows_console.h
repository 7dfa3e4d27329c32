// On Windows, tavrino-cli writes and reads the same bytes as on Linux: the
// meanings are UTF-8 (umlauts), so the console shows UTF-8 while the program
// runs, and the standard streams are binary, since text mode would turn the
// CSV's CR LF into CR CR LF and end the input at a Ctrl-Z. CR LF input needs
// no help: the line reader drops the CR. Arguments arrive as UTF-8 too.
// Elsewhere this does nothing.
#pragma once

#include <string>
#include <vector>

#ifdef _WIN32
#include <cstdio>
#include <fcntl.h>
#include <io.h>
#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>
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
        _setmode(_fileno(stderr), _O_BINARY);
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

// The arguments after the program name, as UTF-8. Windows hands argv over
// in the ANSI code page, which cannot hold every character (a key such as
// 'Kä ' would arrive as other bytes), so there they are read from the wide
// command line.
inline std::vector<std::string> Utf8Arguments(int argc, char** argv)
{
#ifdef _WIN32
    int count = 0;
    if (LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count)) {
        std::vector<std::string> arguments;
        for (int i = 1; i < count; ++i) {
            const int size = WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, nullptr, 0, nullptr, nullptr);
            std::string argument(static_cast<std::size_t>(size > 0 ? size - 1 : 0), '\0');
            if (size > 1) {
                WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, argument.data(), size, nullptr, nullptr);
            }
            arguments.push_back(std::move(argument));
        }
        LocalFree(wide);
        return arguments;
    }
#endif
    return {argv + (argc > 0 ? 1 : 0), argv + argc};
}

} // namespace tavrino::cli
