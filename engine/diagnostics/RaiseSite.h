#pragma once

namespace tq {

// Records the stack at every C++ throw in this program, so that the error report can
// say where a captured exception was raised. Called once at start-up; linking this
// file replaces the runtime's throw entry with one that records and then goes on.
void InstallRaiseSiteRecorder();

} // namespace tq
