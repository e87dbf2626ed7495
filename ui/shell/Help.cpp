/*
 * Maps help topics to page names and opens pages of the program's web site through a replaceable
 * opener. The site address and the opener live in function-local statics, so both hold their
 * defaults until LoadSiteAddress or SetUrlOpener replaces them. OpenHelp turns a topic into a page
 * name with HelpPage and hands the path to OpenSitePage, which puts the site address in front and
 * reports a refused page through Inform.
 */
#include "ui/shell/Help.h"

#include "engine/shell/IniFile.h"
#include "ui/shell/Prompts.h"

#include <QApplication>
#include <QDesktopServices>
#include <QMap>
#include <QUrl>
#include <QWidget>

namespace tq::ui {
namespace {

TUrlOpener DesktopOpener() {
    return [](const QUrl& page) { return QDesktopServices::openUrl(page); };
}

TUrlOpener& Opener() {
    static TUrlOpener opener = DesktopOpener();
    return opener;
}

QString& Site() {
    static QString site = kDefaultSiteAddress;
    return site;
}

const QMap<int, QString>& Pages() {
    static const QMap<int, QString> pages = [] {
        QMap<int, QString> table = {{0, "main"}};
        const char* const names[] = {
            "Open", "New", "Close", "Save", "SaveAs", "Undo", "Redo", "Copy", "Cut", "Delete", "TimeZoomIn",
            "TimeZoomOut", "Play", "PlayFromStart", "Stop", "Pause", "GotoStart", "GotoEnd", "Rewind", "FastForward",
            "Record", "SelectAll", "SelectToStart", "SelectToEnd", "main", "TrimToStart", "TrimToEnd", "ZooOutFull",
            "LevelZoomIn", "LevelZoomOut", "FitVertically", "dcOffset", "ClickRemoval", "DRC", "Echo", "FadeIn",
            "FadeOut", "Equalization", "Invert", "NoiseReduction", "Normalize", "Resample", "Reverb", "Reverse",
            "Volume", "ZoomSelected", "Trim", "InsertSilence", "Mute", "PasteToNew", "PasteInsert", "PasteMix",
            "PasteOverwrite", "TextToSpeech", "FrequencyAnalyzer", "ToneGenerator", "NoiseGenerator", "DTMFsynthesis",
            "MovingAverage", "HighPassFIR", "HighPass", "LowPass", "Notch", "BandPass", "BandStop", "Sound3D", "Tempo",
            "Truebass", "Flanger", "Phaser", "Chorus", "Gargle", "Reverb", "PitchScale", "PitchShift", "SwapChannels",
            "Convert2Mono", "Convert2Stereo", "Volume", "LastAction", "Tags", "waveFormat", "mp3Format",
            "oggVorbisFormat", "monkeysAudioFormat", "flacFormat", "wmaFormat", "wavpackFormat", "trueAudioFormat",
            "musepackFormat", "Preferences"};
        // Topic 0 is the main page and the list fills topics from 1000 upward in order, so "Open"
        // is 1000, "SaveAs" 1004 and "InsertSilence" 1047; a name listed twice gets two topics
        // that lead to the same page.
        int topic = 1000;
        for (const char* name : names)
            table.insert(topic++, name);
        return table;
    }();
    return pages;
}

} // namespace

void LoadSiteAddress(TIniFile& ini) {
    // A missing or empty key is written back with the default before the address is read, so
    // ReadSiteAddress always finds a value in the file.
    if (ini.ReadString("General", "SiteAddress", "").empty())
        ini.WriteString("General", "SiteAddress", kDefaultSiteAddress);
    Site() = QString::fromStdString(ReadSiteAddress(ini));
}

QString SiteAddress() { return Site(); }

QString HelpPage(int topic) { return Pages().value(topic); }

void OpenSitePage(const QString& path) {
    const QUrl page(SiteAddress() + path);
    // Without a browser the message gives the address, for the user to open elsewhere.
    if (!Opener()(page))
        Inform(QApplication::activeWindow(), QString(kNoBrowser) + page.toString());
}

void SetUrlOpener(TUrlOpener opener) { Opener() = opener ? std::move(opener) : DesktopOpener(); }

int HelpTopicOf(const QWidget* widget) {
    for (; widget; widget = widget->parentWidget()) {
        bool ok = false;
        // The first widget up the parent chain whose property converts to an int decides; a widget
        // without the property gives an invalid variant, leaves ok false and passes the question
        // to its parent.
        const int topic = widget->property(kHelpTopicProperty).toInt(&ok);
        if (ok)
            return topic;
    }
    return 0;
}

void OpenHelp(int topic) {
    const QString page = HelpPage(topic);
    if (!page.isEmpty())
        OpenSitePage(QString("%1/help/%2.html").arg(kLanguagePath, page));
}

} // namespace tq::ui
