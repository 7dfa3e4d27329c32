// What the commands of tavrino-cli share when they read their arguments.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <stdexcept>
#include <string_view>

namespace tavrino::cli {

inline constexpr std::string_view kProgram = "tavrino-cli";

// A wrong command line: reported with a hint to --help, exit status 2.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// "-5" is a panel address, not an option, so only a dash followed by a
// non-digit starts one; "-" alone names standard input.
bool IsOption(std::string_view argument);

// The value of a numeric option such as --timeout; throws UsageError when
// it is not a number from `lowest` to `highest`.
int OptionNumber(std::string_view option, std::string_view value, int lowest, int highest);

// True when -h or --help comes before any "--".
bool WantsHelp(std::span<const std::string_view> arguments);

// Walks a command's arguments: `--name VALUE` and `--name=VALUE` options,
// `--` ending the options, and operands.
class ArgumentReader {
public:
    explicit ArgumentReader(std::span<const std::string_view> arguments) : arguments_(arguments) {}

    bool AtEnd() const
    {
        return next_ >= arguments_.size();
    }
    // Moves to the next argument and returns it.
    std::string_view Next();
    // After Next(): true, with `value`, when the argument is the option `name`
    // with a value; throws UsageError when the value is missing.
    bool Value(std::string_view name, std::string_view& value);
    // After Next(): true when the argument is the flag `name`.
    bool Flag(std::string_view name) const;
    // After Next(): true for the first "--"; later arguments are operands.
    bool EndsOptions();
    // After Next(): true when the argument is an option, i.e. neither an
    // operand nor after "--".
    bool IsOptionHere() const;

private:
    std::span<const std::string_view> arguments_;
    std::size_t next_ = 0;
    std::string_view current_;
    bool optionsEnded_ = false;
};

} // namespace tavrino::cli
