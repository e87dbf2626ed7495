#pragma once

#include <cstdint>
#include <string>

struct Dwfl;

namespace tq {

// A code address with the names the debug information gives it; empty names and line 0
// where there is none.
struct TCodePlace {
    uintptr_t Address = 0;
    std::string Module;    // file name of the executable or library
    std::string Procedure; // demangled
    std::string Unit;      // source file name
    int Line = 0;
};

// The text of /proc/self/maps: the module layout that addresses of this process belong to.
std::string ReadOwnMaps();

// Names addresses from the debug information of the modules in a maps text (this
// process's, or one saved by a process that has since ended).
class TSymbolTable {
public:
    explicit TSymbolTable(const std::string& maps);
    ~TSymbolTable();
    TSymbolTable(const TSymbolTable&) = delete;
    TSymbolTable& operator=(const TSymbolTable&) = delete;

    // A return address is looked up one byte back, inside the call it returns from.
    TCodePlace Name(uintptr_t address, bool returnAddress) const;

private:
    Dwfl* dwfl_ = nullptr;
};

} // namespace tq
