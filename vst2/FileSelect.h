#pragma once

#include <cstdint>

#include "vst2/Vst2.h"

namespace vst2 {

// The record of the file-selector requests (kHostOpenFileSelector and
// kHostCloseFileSelector), as the published VST 2 interface lays it out.

// TFileSelect::Command.
inline constexpr int32_t kFileLoad = 0;
inline constexpr int32_t kFileSave = 1;
inline constexpr int32_t kMultipleFilesLoad = 2;
inline constexpr int32_t kDirectorySelect = 3;

struct TFileType {
    char Name[128];
    char MacType[8];
    char DosType[8];
    char UnixType[8];
    char MimeType1[128];
    char MimeType2[128];
};

struct TFileSelect {
    int32_t Command;
    int32_t Type;
    int32_t MacCreator;
    int32_t NumFileTypes;
    TFileType* FileTypes;
    char Title[1024];
    char* InitialPath;
    // Chosen path: into the plug-in's buffer of SizeReturnPath bytes, or, when it is
    // null, into one the host allocates and frees at the close request.
    char* ReturnPath;
    int32_t SizeReturnPath;
    char** ReturnMultiplePaths;
    int32_t NumReturnPaths;
    TIntPtr Reserved;
    char Future[116];
};

} // namespace vst2
