#pragma once

#include "vst2/Vst2.h"

#include <filesystem>
#include <string>

namespace tq {

// A plug-in library loaded with dlopen and freed when the object ends.
class TVstLibrary {
public:
    TVstLibrary() = default;
    ~TVstLibrary() { Free(); }
    TVstLibrary(const TVstLibrary&) = delete;
    TVstLibrary& operator=(const TVstLibrary&) = delete;

    // Returns false and leaves the loader's text in Error() when the library cannot load.
    bool Load(const std::filesystem::path& path);
    void Free();
    bool Loaded() const { return handle_ != nullptr; }
    // "main", then "VSTPluginMain": DPF builds export only the first, LSP only the second.
    vst2::TEntryProc Entry() const;
    const std::string& Error() const { return error_; }

private:
    void* handle_ = nullptr;
    std::string error_;
};

} // namespace tq
