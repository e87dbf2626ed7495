#pragma once

#include <QString>

namespace tq::ui {

// The program's web site: one base address for help, contact and download pages.
QString SiteAddress();
inline constexpr const char* kLanguagePath = "/en";

// Opens the help page of a help context in the user's browser.
void OpenHelp(int context);
void OpenSitePage(const QString& path);

} // namespace tq::ui
