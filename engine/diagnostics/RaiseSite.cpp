#include "engine/diagnostics/RaiseSite.h"

#include "engine/diagnostics/ErrorReport.h"

#include <dlfcn.h>
#include <execinfo.h>

#include <array>
#include <cstdint>
#include <typeinfo>
#include <vector>

namespace tq {
namespace {

constexpr int kDepth = 32;
// Exceptions in flight on one thread at once are few (one being handled while another
// is thrown); a small ring keeps the latest of them.
constexpr int kRing = 8;

struct TRaise {
    const void* Object = nullptr;
    int Count = 0;
    std::array<void*, kDepth> Frames{};
};

thread_local std::array<TRaise, kRing> raises;
thread_local int next = 0;

using TThrow = void (*)(void*, std::type_info*, void (*)(void*));

TThrow RuntimeThrow() {
    static const TThrow runtime = reinterpret_cast<TThrow>(dlsym(RTLD_NEXT, "__cxa_throw"));
    return runtime;
}

std::vector<uintptr_t> Lookup(const void* object) {
    for (const TRaise& raise : raises)
        if (raise.Object == object && raise.Count > 0)
            return {reinterpret_cast<const uintptr_t*>(raise.Frames.data()),
                    reinterpret_cast<const uintptr_t*>(raise.Frames.data()) + raise.Count};
    return {};
}

} // namespace

void InstallRaiseSiteRecorder() {
    RuntimeThrow();
    SetRaiseStackLookup(Lookup);
}

} // namespace tq

// The first frame is this function itself: the stack kept starts at its caller, the
// place of the throw.
extern "C" void __cxa_throw(void* object, std::type_info* type, void (*destroy)(void*)) {
    using namespace tq;
    TRaise& raise = raises[static_cast<size_t>(next)];
    next = (next + 1) % kRing;
    void* frames[kDepth + 1];
    const int count = backtrace(frames, kDepth + 1);
    raise.Object = object;
    raise.Count = count > 1 ? count - 1 : 0;
    for (int i = 0; i < raise.Count; ++i)
        raise.Frames[static_cast<size_t>(i)] = frames[i + 1];
    RuntimeThrow()(object, type, destroy);
    __builtin_unreachable();
}
