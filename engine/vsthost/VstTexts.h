/*
 * Failure texts of the plug-in host as printf-style templates: each %s marks where a file name,
 * sub-plug-in name or checked value goes, and kCheck has four such slots.
 */
#pragma once

// The host's failure texts, in one place.
namespace tq::vsttexts {

inline constexpr const char* kFileMissing = "File %s does not exists";
inline constexpr const char* kCouldNotBeLoaded = "PlugIn %s could not be loaded";
inline constexpr const char* kNotAPlugIn = "This is not a valid Vst Plugin!";
inline constexpr const char* kNoMagic = "There is no magic in it... failed!";
inline constexpr const char* kCloseEditorFirst = "Close Editor first!";
inline constexpr const char* kNoShellPlugIn = "The shell offers no sub-plug-in \"%s\"";
inline constexpr const char* kCheck = "Check: %s - %s - %s - %s";

} // namespace tq::vsttexts
