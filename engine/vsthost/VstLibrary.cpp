/*
 * Loads a plug-in library with dlopen, keeps the loader's error text and looks up the VST entry
 * point by its two exported names.
 */
#include "engine/vsthost/VstLibrary.h"

#include <dlfcn.h>

namespace tq {

bool TVstLibrary::Load(const std::filesystem::path& path) {
    // Any earlier library is freed first; RTLD_NOW makes unresolved symbols fail here, not during
    // a later call, and RTLD_LOCAL keeps one plug-in's symbols from binding another's.
    Free();
    handle_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle_) {
        const char* text = dlerror();
        error_ = text ? text : "the library could not be loaded";
    }
    return handle_ != nullptr;
}

void TVstLibrary::Free() {
    if (handle_)
        dlclose(handle_);
    handle_ = nullptr;
}

vst2::TEntryProc TVstLibrary::Entry() const {
    if (!handle_)
        return nullptr;
    // The first name found wins; null when neither is exported.
    for (const char* name : {"main", "VSTPluginMain"})
        if (void* symbol = dlsym(handle_, name))
            return reinterpret_cast<vst2::TEntryProc>(symbol);
    return nullptr;
}

} // namespace tq
