// The library's exports. Hosts on Linux look for "VSTPluginMain"; older ones for "main",
// which C++ cannot declare with this signature, hence the assembler name.

#include "plugin/vst2/Fathomix.h"

#define FATHOMIX_EXPORT extern "C" __attribute__((visibility("default")))

FATHOMIX_EXPORT vst2::TEffect* VSTPluginMain(vst2::THostCallback host) { return fathomix::CreateFathomix(host); }

FATHOMIX_EXPORT vst2::TEffect* FathomixMainEntry(vst2::THostCallback host) __asm__("main");
vst2::TEffect* FathomixMainEntry(vst2::THostCallback host) { return fathomix::CreateFathomix(host); }
