/*
 * Names code addresses with module, function, source file and line through elfutils' libdwfl. The
 * constructor gives libdwfl a maps text as the module list, and Name looks each address up in it.
 * Because the layout is passed in rather than read live, addresses from a saved layout can be
 * named too.
 */
#include "engine/diagnostics/Symbols.h"

#include <cxxabi.h>
#include <elfutils/libdwfl.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>

namespace tq {
namespace {

char* debugInfoPath = nullptr;
// ELF files are found through the paths in the maps text and debug information through the
// standard search; the debug-info path is left null.
const Dwfl_Callbacks kCallbacks = {
    dwfl_linux_proc_find_elf,
    dwfl_standard_find_debuginfo,
    nullptr,
    &debugInfoPath,
};

std::string Demangled(const char* name) {
    int status = 0;
    std::unique_ptr<char, decltype(&std::free)> plain(abi::__cxa_demangle(name, nullptr, nullptr, &status), std::free);
    return status == 0 && plain ? std::string(plain.get()) : std::string(name);
}

std::string BaseName(const char* path) {
    const std::string text(path);
    const size_t slash = text.rfind('/');
    // "/usr/lib/libc.so.6" gives "libc.so.6"; text with no slash is returned whole.
    return slash == std::string::npos ? text : text.substr(slash + 1);
}

} // namespace

std::string ReadOwnMaps() {
    std::ifstream in("/proc/self/maps");
    // Reads the whole file into one string; an unreadable file gives an empty one.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TSymbolTable::TSymbolTable(const std::string& maps) {
    dwfl_ = dwfl_begin(&kCallbacks);
    // With no layout the table has no modules, and Name returns places with only the address set.
    if (!dwfl_ || maps.empty())
        return;
    // fmemopen lets the in-memory text serve as the stream the maps reader expects; the stream is
    // opened read-only.
    std::FILE* stream = fmemopen(const_cast<char*>(maps.data()), maps.size(), "r");
    if (!stream)
        return;
    // Modules reported between begin and end become searchable once dwfl_report_end runs.
    dwfl_report_begin(dwfl_);
    dwfl_linux_proc_maps_report(dwfl_, stream);
    dwfl_report_end(dwfl_, nullptr, nullptr);
    std::fclose(stream);
}

TSymbolTable::~TSymbolTable() {
    if (dwfl_)
        dwfl_end(dwfl_);
}

TCodePlace TSymbolTable::Name(uintptr_t address, bool returnAddress) const {
    TCodePlace place;
    place.Address = address;
    // Return address 0x401005 is looked up at 0x401004, inside the call, so the line named is the
    // call's rather than the next statement's; 0 is left as is instead of wrapping.
    const Dwarf_Addr lookup = returnAddress && address > 0 ? address - 1 : address;
    Dwfl_Module* module = dwfl_ ? dwfl_addrmodule(dwfl_, lookup) : nullptr;
    if (!module)
        return place;
    if (const char* name = dwfl_module_info(module, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr))
        place.Module = BaseName(name);
    if (const char* symbol = dwfl_module_addrname(module, lookup))
        place.Procedure = Demangled(symbol);
    if (Dwfl_Line* line = dwfl_module_getsrc(module, lookup)) {
        int number = 0;
        // Unit and Line are set together, and only when the debug information has a source line.
        if (const char* source = dwfl_lineinfo(line, nullptr, &number, nullptr, nullptr, nullptr)) {
            place.Unit = BaseName(source);
            place.Line = number;
        }
    }
    return place;
}

} // namespace tq
