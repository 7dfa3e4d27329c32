// tavrino-cli: the command-line companion of the Tavrino window.
#include <exception>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "cli/command_line.h"
#include "cli/windows_console.h"

#ifndef _WIN32
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>
#endif

namespace {

// A standard stream that the caller closed (tavrino-cli <&-) keeps its
// descriptor taken, so that no FILE the program opens lands on it and is
// read as standard input: /dev/null, opened the other way round, so that
// using the stream still fails as on a closed one.
void KeepStandardDescriptorsTaken()
{
#ifndef _WIN32
    for (const int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
        if (fcntl(fd, F_GETFD) == -1 && errno == EBADF) {
            // The lowest free descriptor: this one.
            open("/dev/null", fd == STDIN_FILENO ? O_WRONLY : O_RDONLY);
        }
    }
#endif
}

} // namespace

int main(int argc, char** argv)
{
    KeepStandardDescriptorsTaken();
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
