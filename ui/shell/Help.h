#pragma once

#include "engine/diagnostics/UpdateCheck.h"

#include <QString>
#include <QUrl>

#include <functional>

class QWidget;

namespace tq::ui {

inline constexpr const char* kLanguagePath = "/en";
// The property a widget carries its help topic in; F1 asks the focused widget and then
// its parents, and the main page (0) answers where none has one.
inline constexpr const char* kHelpTopicProperty = "helpTopic";
// Shown, followed by the page's address, when no web browser could be started.
inline constexpr const char* kNoBrowser = "No web browser could be started to show this page:\n";

// Reads the base address of the program's web site (help, contact, download pages); a
// missing key is written with the default so the user finds it.
void LoadSiteAddress(TIniFile& ini);
QString SiteAddress();

// The page of a help topic ("InsertSilence" for 1047), empty for an unknown topic.
QString HelpPage(int topic);
// Opens the help page of a topic in the user's browser; an unknown topic opens nothing.
// Without a browser, a message gives the address.
void OpenHelp(int topic);
void OpenSitePage(const QString& path);
// How pages are opened: the desktop's browser unless replaced (tests see the address);
// returns whether a browser took the page. An empty opener brings the browser back.
using TUrlOpener = std::function<bool(const QUrl&)>;
void SetUrlOpener(TUrlOpener opener);
int HelpTopicOf(const QWidget* widget);

} // namespace tq::ui
