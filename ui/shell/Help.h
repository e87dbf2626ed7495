#pragma once

#include <QString>

namespace tq {
class TIniFile;
}

namespace tq::ui {

// The program's web site: one base address for help, contact and download pages, kept
// in the settings ("General"/"SiteAddress") so that it can move without a new build.
inline constexpr const char* kDefaultSiteAddress = "https://tonequill.example.org";
inline constexpr const char* kLanguagePath = "/en";
// Shown, followed by the page's address, when no web browser could be started.
inline constexpr const char* kNoBrowser = "No web browser could be started to show this page:\n";

// Reads the base address; a missing key is written with the default so the user finds it.
void LoadSiteAddress(TIniFile& ini);
QString SiteAddress();

// The page of a help topic ("InsertSilence" for 1047), empty for an unknown topic.
QString HelpPage(int topic);
// Opens the help page of a topic in the user's browser; an unknown topic opens nothing.
// Without a browser, a message gives the address.
void OpenHelp(int topic);
void OpenSitePage(const QString& path);

} // namespace tq::ui
