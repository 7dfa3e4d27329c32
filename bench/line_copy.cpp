// The floor for the command-line benchmark: a program that only reads lines
// from standard input and writes them back. Built with -DSYNCHRONISED it
// keeps the C++ streams in step with C stdio, as a program does by default.
#include <iostream>
#include <string>

int main()
{
#ifndef SYNCHRONISED
    std::ios_base::sync_with_stdio(false);
    std::cin.tie(nullptr);
#endif
    std::string line;
    while (std::getline(std::cin, line)) {
        std::cout << line << '\n';
    }
}
