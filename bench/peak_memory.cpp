// Runs a command and writes its peak resident memory in KiB to a file:
// peak_memory RESULT_FILE COMMAND [ARGUMENT...]. A small process of its own
// starts the command, because the peak that the kernel reports for a child
// includes what the parent held when it forked. Standard input and output
// pass through. Linux only, like the benchmark that uses it.
#include <cstdio>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: peak_memory RESULT_FILE COMMAND [ARGUMENT...]\n");
        return 2;
    }
    const pid_t child = fork();
    if (child == 0) {
        execvp(argv[2], argv + 2);
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    if (child < 0 || wait4(child, &status, 0, &usage) < 0) {
        return 2;
    }
    std::FILE* result = std::fopen(argv[1], "w");
    if (result == nullptr) {
        return 2;
    }
    std::fprintf(result, "%ld\n", usage.ru_maxrss);
    std::fclose(result);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 2;
}
