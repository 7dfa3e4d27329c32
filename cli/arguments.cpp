#include "arguments.h"

#include <string>

#include "s7/integers.h"

namespace tavrino::cli {

bool IsOption(std::string_view argument)
{
    return argument.size() >= 2 && argument.front() == '-' && !(argument[1] >= '0' && argument[1] <= '9');
}

int OptionNumber(std::string_view option, std::string_view value, int lowest, int highest)
{
    const std::optional<std::int32_t> number = s7::DecimalAtMost(value, highest);
    if (!number || *number < lowest) {
        throw UsageError(std::string(option) + " must be a number from " + std::to_string(lowest) + " to " +
                         std::to_string(highest) + ", got '" + std::string(value) + "'");
    }
    return *number;
}

bool WantsHelp(std::span<const std::string_view> arguments)
{
    for (const std::string_view argument : arguments) {
        if (argument == "--") {
            return false;
        }
        if (argument == "--help" || argument == "-h") {
            return true;
        }
    }
    return false;
}

std::string_view ArgumentReader::Next()
{
    current_ = arguments_[next_++];
    return current_;
}

bool ArgumentReader::Value(std::string_view name, std::string_view& value)
{
    if (optionsEnded_) {
        return false;
    }
    if (current_ == name) {
        if (AtEnd()) {
            throw UsageError("option " + std::string(name) + " needs a value");
        }
        value = arguments_[next_++];
        return true;
    }
    if (current_.starts_with(name) && current_.size() > name.size() && current_[name.size()] == '=') {
        value = current_.substr(name.size() + 1);
        return true;
    }
    return false;
}

bool ArgumentReader::Flag(std::string_view name) const
{
    return !optionsEnded_ && current_ == name;
}

bool ArgumentReader::EndsOptions()
{
    if (optionsEnded_ || current_ != "--") {
        return false;
    }
    optionsEnded_ = true;
    return true;
}

bool ArgumentReader::IsOptionHere() const
{
    return !optionsEnded_ && IsOption(current_);
}

} // namespace tavrino::cli
