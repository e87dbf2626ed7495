/*
 * A temporary folder that lives exactly as long as its object, plus helpers that read a whole file
 * and write text to one.
 */
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace tq::test {

// A fresh folder under the system temp folder, removed with everything in it.
class TTempDir {
public:
    TTempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "tqtest-XXXXXX").string();
        // mkdtemp replaces the XXXXXX in place with a unique suffix and creates the folder.
        path_ = mkdtemp(pattern.data());
    }
    ~TTempDir() {
        std::error_code ec;
        // The error_code overload keeps a failed removal from throwing out of a destructor.
        std::filesystem::remove_all(path_, ec);
    }
    TTempDir(const TTempDir&) = delete;
    TTempDir& operator=(const TTempDir&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

inline std::vector<char> ReadAll(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    // An unreadable file gives an empty vector.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteAll(const std::filesystem::path& file, const std::string& text) {
    // The temporary stream closes at the end of the statement, so the file is complete when
    // WriteAll returns.
    std::ofstream(file, std::ios::binary) << text;
}

} // namespace tq::test
