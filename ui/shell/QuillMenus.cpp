// The main window's command list, menus, toolbars and status bar.
#include "ui/shell/TfmQuill.h"

#include "ui/shell/CommandIcons.h"
#include "ui/shell/CommandTable.h"
#include "ui/shell/LevelMeter.h"
#include "ui/shell/VolumeSlider.h"
#include "ui/vsthost/VstPlugInMenu.h"

#include "engine/shell/Settings.h"
#include "engine/vsthost/PlugInScan.h"

#include <QActionGroup>
#include <QLabel>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>

namespace tq::ui {

// Builds one QAction per CommandTable entry and files it in actions_ under the command's name.
// CreateMenus, CreateToolbars and StartVstScan find actions only through actions_.value(name), so
// this has to run before them; a name that was never inserted gives a null pointer there. The help
// number is kept twice: as the action's data, and as text in its What's This.
void TfmQuill::CreateActions() {
    for (const TCommandInfo& command : CommandTable()) {
        auto* action = new QAction(command.Caption, this);
        action->setObjectName(command.Name);
        action->setData(command.Help);
        action->setToolTip(command.Caption);
        action->setWhatsThis(QString::number(command.Help));
        // Shortcut is a C string, so an empty string means the command has no key; checking the
        // first character avoids setting an empty key sequence.
        if (*command.Shortcut)
            action->setShortcut(QKeySequence(command.Shortcut));
        // The icon shows only on toolbar buttons, because it is hidden in menus on the next line.
        action->setIcon(CommandIcon(*style(), command.Name));
        action->setIconVisibleInMenu(false);
        actions_.insert(command.Name, action);
        // The name is copied into a QString and captured by value, so each lambda keeps its own
        // copy of the name for as long as the action exists.
        const QString name = command.Name;
        connect(action, &QAction::triggered, this, [this, name] { RunCommand(name); });
    }
    // Play and Stop share Space; the document's key handler decides which one it means.
    actions_.value("acStop")->setShortcut({});
    // The shortcut was cleared on the line above, so this text after the tab only labels Space in
    // the menu and binds no key.
    actions_.value("acStop")->setText("Stop\tSpace");
}

// The scan's children run in the editor's helper mode; a program without it beside
// (a test) finds no plug-ins.
void TfmQuill::StartVstScan() {
    // Needs the "VST plugins" menu and the mmiDownloadPlugins action that CreateMenus makes, so it
    // must run after CreateMenus. The lambda asks for the active document each time it is called,
    // so it returns the window that is active at that moment rather than the one active when the
    // scan started.
    vstMenu_ = std::make_unique<TVstPlugInMenu>(*menus_.value("VST plugins"), *actions_.value("mmiDownloadPlugins"),
                                                *ini_, *dsp_, &preview_, [this] { return ActiveDocument(); }, this);
    TPlugInScanOptions options;
    options.Helper = folders_.ProgramFolder / "tonequill";
    options.CacheFile = PlugInScanCache(folders_);
    vstMenu_->StartScan(Cfg().PluginFolder, options);
}

// Three helpers build every menu. menu registers each menu in menus_ by its caption with '&'
// removed, so "&File" would be found as "File". add inserts table actions by name and turns "-"
// into a separator. extra creates actions that exist only in menus and also files them in
// actions_, so one name lookup reaches both kinds.
void TfmQuill::CreateMenus() {
    const auto menu = [this](const QString& caption, QMenu* parent = nullptr) {
        QMenu* m = parent ? parent->addMenu(caption) : menuBar()->addMenu(caption);
        // caption is const, so a copy is taken before remove() strips the mnemonic marks.
        menus_.insert(QString(caption).remove('&'), m);
        return m;
    };
    const auto add = [this](QMenu* m, const QStringList& names) {
        for (const QString& name : names) {
            if (name == "-")
                m->addSeparator();
            else
                m->addAction(actions_.value(name));
        }
    };
    const auto extra = [this](QMenu* m, const QString& name, const QString& caption, const QString& shortcut = {}) {
        auto* action = m->addAction(caption);
        action->setObjectName(name);
        if (!shortcut.isEmpty())
            action->setShortcut(QKeySequence(shortcut));
        actions_.insert(name, action);
        return action;
    };

    QMenu* file = menu("File");
    add(file, {"acNew", "acOpen", "acClose"});
    extra(file, "mmiCloseAll", "Close All");
    add(file, {"-", "acSave", "acSaveAs", "-"});
    // recentMenu_ is the File menu itself, not a submenu.
    recentMenu_ = file;
    extra(file, "mmiExit", "Exit", "Alt+F4");

    QMenu* edit = menu("Edit");
    add(edit, {"acUndo", "acRedo", "-", "acCopy", "acCut", "acPasteNew", "acPasteMix", "acPasteInsert",
               "acPasteOverwrite", "acDelete", "-", "acSelectall", "acSelecttostart", "acSelecttoend",
               "acSelectspecified", "-", "acTrim", "acTrimtostart", "acTrimtoend", "acInsSilence", "acMute", "-",
               "acTags", "acRepeatLastAction"});
    // Hidden rather than left out, so the action keeps its place in the menu and can be shown
    // again with setVisible(true).
    actions_.value("acRepeatLastAction")->setVisible(false);

    QMenu* view = menu("View");
    extra(view, "mmiCommandBar", "Command bar", "Ctrl+Shift+A");
    extra(view, "mmiToolbars", "Toolbars...", "Ctrl+Shift+T");
    add(view, {"-", "acTimeZoomIn", "acTimeZoomOut", "acZoomSelected", "acZoomOutFull"});
    // The level zoom commands are named differently in this menu.
    extra(view, "mmiLevelZoomIn", "Level Zoom In");
    extra(view, "mmiLevelZoomOut", "Level Zoom Out");
    add(view, {"-", "acFitvertically"});

    QMenu* control = menu("Control");
    add(control, {"acPlay", "acPlayFromStart", "acPause", "acStop", "acGoToStart", "acRewind", "acFastforward",
                  "acGotoEnd", "-", "acRecord"});

    QMenu* process = menu("Process");
    add(process, {"acDeclicker", "acDCoffset"});
    extra(process, "mmiCompressor", "Compressor...");
    add(process, {"acConvertMono", "acConvertStereo", "acDynamicAmplify", "acEcho", "acFadeIn", "acFadeOut",
                  "acEqualization"});
    // Hidden the same way: the entry keeps its position among the Process items.
    actions_.value("acDynamicAmplify")->setVisible(false);
    QMenu* filters = menu("Filters", process);
    add(filters, {"acLowPassFIR", "acHighPassFIR", "acHighPass", "acLowPass", "acNotch", "acBandPass", "acBandStop"});
    // The two filters hidden here stay in actions_ and in the Filters submenu, only out of sight.
    actions_.value("acHighPassFIR")->setVisible(false);
    actions_.value("acBandStop")->setVisible(false);
    add(process, {"acInvert", "acNoiseRemoval", "acNormalize", "acPitchScale", "acPitchShift", "acResample"});
    // Without media-object effects the entry runs the internal reverb.
    add(process, {"acReverb"});
    add(process, {"acReverse", "acSound3D"});
    QMenu* special = menu("Special Effects", process);
    add(special, {"acFlanger", "acPhaser", "acChorus", "acGargle"});
    add(process, {"acSwapChannels", "acTempo", "acTrueBass", "acVolume"});

    QMenu* vst = menu("VST plugins");
    extra(vst, "mmiDownloadPlugins", "Download Plugins");

    QMenu* tools = menu("Tools");
    add(tools, {"acFrequencyAnalyser", "acToneGenerator", "acNoiseGenerator", "acDTMF", "acTTS"});

    QMenu* options = menu("Options");
    QMenu* timeFormat = menu("Time Format", options);
    // The group makes the three format entries exclusive, so checking one unchecks the others.
    timeFormats_ = new QActionGroup(this);
    const QStringList formats = {"Samples", "Time", "Seconds"};
    for (int i = 0; i < formats.size(); ++i) {
        // The object names come out as mmiSamples, mmiTime and mmiSeconds. The loop index is
        // captured, so SetTimeFormat gets 0, 1 or 2 in the order of formats.
        QAction* action = extra(timeFormat, "mmi" + formats[i], formats[i]);
        action->setCheckable(true);
        timeFormats_->addAction(action);
        connect(action, &QAction::triggered, this, [this, i] { SetTimeFormat(i); });
    }
    extra(options, "mmiLoopPlayback", "Loop Playback")->setCheckable(true);
    extra(options, "mmiScrollPlayback", "Scroll PlayBack")->setCheckable(true);
    options->addSeparator();
    // Holds the same help number that the Preferences dialog's Help button passes to OpenHelp.
    extra(options, "mmiPreferences", "Preferences...")->setData(1090);

    windowMenu_ = menu("Window");
    extra(windowMenu_, "mmiCascade", "Cascade");
    extra(windowMenu_, "mmiTileHorizontally", "Tile Horizontally");
    extra(windowMenu_, "mmiTileVertically", "Tile Vertically");
    windowMenu_->addSeparator();
    extra(windowMenu_, "mmiMinimizeAll", "Minimize All");
    extra(windowMenu_, "mmiRestoreAll", "Resotre All");
    windowMenu_->addSeparator();

    QMenu* help = menu("Help");
    extra(help, "mmiHelp", "Tonequill Help");
    extra(help, "mmiWebsite", "Website");
    extra(help, "mmiReport", "Report a problem / suggestions");
    help->addSeparator();
    extra(help, "mmiDonations", "Donations")->setVisible(false);
    extra(help, "mmiAbout", "About...");
}

// Each toolbar is stored in toolbars_ under its object name and gets icon-only buttons at
// kCommandIconSize. A "-" in a list becomes a separator. The break after the VU meter puts File,
// View, Tools and the meter on the first row, and Edit, Control and Volume on the second.
void TfmQuill::CreateToolbars() {
    const auto bar = [this](const QString& name, const QString& title, const QStringList& commands) {
        auto* toolbar = new QToolBar(title, this);
        toolbar->setObjectName(name);
        toolbar->setIconSize({kCommandIconSize, kCommandIconSize});
        toolbar->setToolButtonStyle(Qt::ToolButtonIconOnly);
        for (const QString& command : commands) {
            if (command == "-") {
                toolbar->addSeparator();
                continue;
            }
            toolbar->addAction(actions_.value(command));
        }
        toolbars_.insert(name, toolbar);
        return toolbar;
    };
    addToolBar(bar("tbFile", "File", {"acNew", "acOpen", "acClose", "acSave", "acSaveAs"}));
    // The vertical zoom actions appear only on this bar; the View menu uses its own mmiLevelZoom
    // entries instead.
    addToolBar(bar("tbView", "View",
                   {"acTimeZoomIn", "acTimeZoomOut", "acZoomOutFull", "acZoomSelected", "acVerticalZoomIn",
                    "acVerticalZoomOut", "acFitvertically"}));
    addToolBar(bar("tbTools", "Tools",
                   {"acFrequencyAnalyser", "acToneGenerator", "acNoiseGenerator", "acDTMF", "acTTS"}));
    // An empty command list gives a bar that holds nothing but the level meter widget.
    QToolBar* meterBar = bar("tbVUmeter", "VU meter", {});
    meter_ = new TLevelMeter;
    meterBar->addWidget(meter_);
    addToolBar(meterBar);
    addToolBarBreak();
    addToolBar(bar("tbEdit", "Edit",
                   {"acUndo", "acRedo", "acCopy", "acCut", "acPasteNew", "acPasteMix", "acPasteInsert",
                    "acPasteOverwrite", "acDelete", "acInsSilence", "acMute", "acTags"}));
    addToolBar(bar("tbControl", "Control",
                   {"acPlay", "acPlayFromStart", "acPause", "acStop", "acGoToStart", "acRewind", "acFastforward",
                    "acGotoEnd", "-", "acRecord"}));
    QToolBar* volumeBar = bar("tbVolume", "Volume", {});
    volume_ = new TVolumeSlider;
    volumeBar->addWidget(volume_);
    addToolBar(volumeBar);
}

// Makes seven sunken, fixed-width panels named StatusPanel0 to StatusPanel6 and files them in
// statusPanels_ by index, left to right in the order of widths.
void TfmQuill::CreateStatusBar() {
    const int widths[7] = {150, 80, 80, 80, 150, 100, 50};
    for (int i = 0; i < 7; ++i) {
        auto* panel = new QLabel;
        panel->setObjectName(QString("StatusPanel%1").arg(i));
        panel->setFixedWidth(widths[i]);
        panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        // Panels 0 to 3 and panel 5 are centred; panels 4 and 6 keep the label's default
        // alignment.
        if (i <= 3 || i == 5)
            panel->setAlignment(Qt::AlignCenter);
        statusBar()->addWidget(panel);
        statusPanels_.insert(i, panel);
    }
}

} // namespace tq::ui
