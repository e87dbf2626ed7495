/*
 * Turns an exception into a TCapturedError and that into report text. CaptureError rethrows the
 * exception_ptr to read its message and demangled type, asks the installed raise-stack lookup for
 * the stack recorded at the throw, and keeps the module layout beside it. ReportText later names
 * each address through a TSymbolTable built from that saved layout, so it can run on another
 * thread than the capture.
 */
#include "engine/diagnostics/ErrorReport.h"

#include "engine/diagnostics/Symbols.h"

#include <cxxabi.h>

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <typeinfo>

namespace tq {
namespace {

// Null until SetRaiseStackLookup is called; while null, CaptureError records no stack.
TRaiseStackLookup raiseStackLookup = nullptr;

std::string TypeName(const std::type_info* type) {
    if (!type)
        return "unknown";
    int status = 0;
    std::unique_ptr<char, decltype(&std::free)> plain(abi::__cxa_demangle(type->name(), nullptr, nullptr, &status),
                                                      std::free);
    // Falls back to the mangled name when demangling fails; the unique_ptr frees the buffer
    // __cxa_demangle allocates with malloc.
    return status == 0 && plain ? std::string(plain.get()) : std::string(type->name());
}

std::string PlaceText(const TCodePlace& place) {
    char address[32];
    // Sixteen uppercase hex digits, zero-padded: address 0x4011a0 gives "$00000000004011A0".
    std::snprintf(address, sizeof address, "$%016" PRIXPTR, place.Address);
    return std::string(address) + " (Module \"" + place.Module + "\", Procedure \"" + place.Procedure +
           "\", Unit \"" + place.Unit + "\", Line " + std::to_string(place.Line) + ")";
}

} // namespace

void SetRaiseStackLookup(TRaiseStackLookup lookup) { raiseStackLookup = lookup; }

TCapturedError CaptureError(std::exception_ptr error) {
    TCapturedError captured;
    const void* object = nullptr;
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& exception) {
        captured.Message = exception.what();
        captured.HasMessage = true;
        captured.ClassName = TypeName(abi::__cxa_current_exception_type());
        // dynamic_cast to void* gives the address of the most-derived object, which is the address
        // handed to the throw, so the lookup can match it even though the catch holds a
        // std::exception reference.
        object = dynamic_cast<const void*>(&exception);
    } catch (...) {
        captured.ClassName = TypeName(abi::__cxa_current_exception_type());
    }
    if (object && raiseStackLookup)
        captured.Stack = raiseStackLookup(object);
    // The layout is read only when there are addresses to name, since it is needed for nothing
    // else.
    if (!captured.Stack.empty())
        captured.Maps = ReadOwnMaps();
    return captured;
}

std::string ReportText(const TCapturedError& error, const std::vector<std::string>& traceLines) {
    std::string text = "Exception " + error.ClassName;
    if (error.HasMessage)
        text += ": " + error.Message;
    if (error.OsException)
        text += " (OS Exception)";
    const TSymbolTable symbols(error.Maps);
    // A signal's raise address is the faulting instruction itself; a throw's is where
    // the call to the throw returns.
    const TCodePlace raise =
        error.Stack.empty() ? TCodePlace{} : symbols.Name(error.Stack.front(), !error.OsException);
    text += "\n  Exception occured at " + PlaceText(raise) + "\n";
    // Starts at 1 because entry 0 was printed as the raise place; each later entry is a caller's
    // return address.
    for (size_t i = 1; i < error.Stack.size(); ++i)
        text += "    called from " + PlaceText(symbols.Name(error.Stack[i], true)) + "\n";
    text += "\n";
    for (const std::string& line : traceLines)
        text += line + "\n";
    return text;
}

} // namespace tq
