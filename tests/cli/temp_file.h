// A file of a test's own in the temporary folder, removed at the end.
#pragma once

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <utility>

namespace tavrino::cli {

class TempFile {
public:
    TempFile(std::string name, std::string_view content)
        : path_((std::filesystem::temp_directory_path() / std::move(name)).string())
    {
        std::ofstream(path_, std::ios::binary) << content;
    }
    ~TempFile()
    {
        std::remove(path_.c_str());
    }
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;

    const std::string& Path() const
    {
        return path_;
    }

private:
    std::string path_;
};

} // namespace tavrino::cli
