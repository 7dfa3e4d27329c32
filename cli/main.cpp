// tavrino-cli: the command-line companion of the Tavrino window.
#include <exception>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "cli/command_line.h"
#include "cli/windows_console.h"

int main(int argc, char** argv)
{
    [[maybe_unused]] const tavrino::cli::WindowsConsole console;
    // The commands use only the C++ streams, so these need not keep in step
    // with C stdio; and identify flushes its answers itself before it waits
    // for input, so reading need not flush the output each time.
    std::ios_base::sync_with_stdio(false);
    std::cin.tie(nullptr);
    try {
        const std::vector<std::string> utf8 = tavrino::cli::Utf8Arguments(argc, argv);
        const std::vector<std::string_view> arguments(utf8.begin(), utf8.end());
        return tavrino::cli::RunCommandLine(arguments, std::cin, std::cout, std::cerr);
    } catch (const std::exception& error) {
        std::cerr << "tavrino-cli: internal error: " << error.what() << '\n';
        return tavrino::cli::kExitRejected;
    }
}
