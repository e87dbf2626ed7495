#pragma once

namespace tq {

// The scan's child: the program started with kScanChildArgument and library paths opens
// each library in turn with the host and writes one record per library to the pipe it
// was given as kScanChildFd. A plug-in that crashes or hangs ends only this process.
inline constexpr const char* kScanChildArgument = "--vst-scan-child";
inline constexpr int kScanChildFd = 3;

bool IsScanChildCall(int argc, char** argv);
int RunScanChild(int argc, char** argv);

} // namespace tq
