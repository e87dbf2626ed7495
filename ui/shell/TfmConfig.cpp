/*
 * Preferences dialog: a tree of six page names on the left selects the page of the same index in a
 * stacked widget. The constructor builds every widget and loads the ini settings into Cfg. Execute
 * copies Cfg into the widgets and picks a page before running the dialog. accept copies the
 * widgets back into Cfg and saves them; reject reloads Cfg from the ini file.
 */
#include "ui/shell/TfmConfig.h"

#include "ui/shell/Help.h"
#include "ui/shell/Prompts.h"
#include "ui/shell/TfmSelectFolder.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace tq::ui {
namespace {

// The order must match the addWidget calls in the constructor, because a tree item's index is used
// as the stack index. SelectPage also looks up page names in this list.
const QStringList kPages = {"General", "Directories", "Display", "Toolbars", "Audio controlers", "Extra"};

// "/tmp" becomes "/tmp/"; "/tmp/" is left as it is.
QString WithSeparator(QString folder) { return folder.endsWith('/') ? folder : folder + '/'; }

void FillDevices(QComboBox* box, const std::vector<std::string>& names, int selected) {
    box->clear();
    for (const auto& name : names)
        box->addItem(QString::fromStdString(name));
    // A stored index outside the list leaves no selection, for example 5 with three devices, or
    // -1. accept keeps the old Cfg value whenever nothing is selected.
    box->setCurrentIndex(selected >= 0 && selected < box->count() ? selected : -1);
}

} // namespace

TfmConfig::TfmConfig(TIniFile& ini, TSettingsContext context, QWidget* parent)
    : QDialog(parent), ini_(ini), context_(std::move(context)) {
    setObjectName("fmConfig");
    setWindowTitle("Preferences");
    tree_ = new QTreeWidget;
    tree_->setHeaderHidden(true);
    tree_->setFixedWidth(140);
    for (const QString& page : kPages)
        tree_->addTopLevelItem(new QTreeWidgetItem({page}));
    pages_ = new QStackedWidget;
    pages_->addWidget(GeneralPage());
    pages_->addWidget(DirectoriesPage());
    // The Display page has only its header and no settings.
    pages_->addWidget(Page("Display", new QWidget));
    pages_->addWidget(ToolbarsPage());
    pages_->addWidget(AudioPage());
    pages_->addWidget(ExtraPage());
    // A null item, for example while the tree changes, leaves the current page as it is.
    connect(tree_, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        if (item)
            pages_->setCurrentIndex(tree_->indexOfTopLevelItem(item));
    });

    auto* buttons = new QDialogButtonBox;
    buttons->addButton("Ok", QDialogButtonBox::AcceptRole);
    buttons->addButton("Cancel", QDialogButtonBox::RejectRole);
    auto* help = buttons->addButton("Help", QDialogButtonBox::HelpRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // The Help button opens help and leaves the dialog open.
    connect(help, &QPushButton::clicked, this, [] { OpenHelp(1090); });

    auto* body = new QHBoxLayout;
    body->addWidget(tree_);
    body->addWidget(pages_, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(body);
    layout->addWidget(buttons);
    setFixedSize(560, 360);

    // This only loads Cfg; the widgets are filled later by FillFromConfig inside Execute.
    LoadSettings(ini_, Cfg(), context_);
}

QWidget* TfmConfig::Page(const QString& title, QWidget* content) {
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    auto* header = new QLabel(title);
    header->setStyleSheet("QLabel { font-weight: bold; padding: 4px; background: qlineargradient(x1:0, y1:0, "
                          "x2:1, y2:0, stop:0 silver, stop:1 white); }");
    layout->addWidget(header);
    layout->addWidget(content);
    layout->addStretch(1);
    return page;
}

QWidget* TfmConfig::GeneralPage() {
    auto* content = new QWidget;
    auto* layout = new QFormLayout(content);
    chkZoomAtCursor_ = new QCheckBox("Zoom at cursor");
    chkConfirmOnExit_ = new QCheckBox("Confirm on exit");
    cbAccuracy_ = new QComboBox;
    cbAccuracy_->addItems({"8", "16", "32"});
    // 32 stays selected when the stored accuracy is not one of the three choices.
    cbAccuracy_->setCurrentText("32");
    layout->addRow(chkZoomAtCursor_);
    layout->addRow(chkConfirmOnExit_);
    layout->addRow("Display Accuracy", cbAccuracy_);
    return Page("General", content);
}

QWidget* TfmConfig::DirectoriesPage() {
    auto* content = new QWidget;
    auto* layout = new QFormLayout(content);
    // edit is a reference to the member pointer, so the Browse lambda reaches the same QLineEdit
    // that is assigned here. secondChoice is the default folder used when the edit holds no
    // existing folder.
    const auto row = [&](const QString& label, QLineEdit*& edit, const QString& secondChoice) {
        edit = new QLineEdit;
        auto* browse = new QPushButton("Browse");
        connect(browse, &QPushButton::clicked, this, [this, &edit, secondChoice] { Browse(edit, secondChoice); });
        auto* line = new QHBoxLayout;
        line->addWidget(edit);
        line->addWidget(browse);
        layout->addRow(label, line);
    };
    row("Temporary Files", edtTemp_, QString::fromStdString(context_.Folders.DefaultTempFolder.string()));
    row("Plugins", edtPlugins_, QString::fromStdString(context_.Folders.DefaultPluginFolder().string()));
    return Page("Directories", content);
}

QWidget* TfmConfig::ToolbarsPage() {
    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    // One checkbox per Toolbars() entry, in the same order. FillFromConfig and accept pair
    // chkToolbars_[i] with Toolbars()[i], so the two lists must stay aligned.
    for (const auto& toolbar : Toolbars()) {
        auto* box = new QCheckBox(toolbar.Caption);
        chkToolbars_.append(box);
        layout->addWidget(box);
    }
    return Page("Toolbars", content);
}

QWidget* TfmConfig::AudioPage() {
    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    auto* in = new QGroupBox("  Audio In  ");
    auto* inForm = new QFormLayout(in);
    cbCapture_ = new QComboBox;
    inForm->addRow("Audio in", cbCapture_);
    auto* out = new QGroupBox("  Audio Out  ");
    auto* outForm = new QFormLayout(out);
    cbOutput_ = new QComboBox;
    tbarLatency_ = new QSlider(Qt::Horizontal);
    tbarLatency_->setRange(kMinPlayerLatency, kMaxPlayerLatency);
    tbarLatency_->setTickInterval(10);
    tbarLatency_->setTickPosition(QSlider::TicksBelow);
    auto* latencyLabels = new QHBoxLayout;
    // One label every 50 between the slider's limits. Stretches go only between labels, so the
    // first label sits at the left edge and the last at the right.
    for (int value = kMinPlayerLatency; value <= kMaxPlayerLatency; value += 50) {
        latencyLabels->addWidget(new QLabel(QString::number(value)));
        if (value < kMaxPlayerLatency)
            latencyLabels->addStretch(1);
    }
    auto* latency = new QVBoxLayout;
    latency->addWidget(tbarLatency_);
    latency->addLayout(latencyLabels);
    outForm->addRow("Device", cbOutput_);
    outForm->addRow("Latency (msec)", latency);
    layout->addWidget(in);
    layout->addWidget(out);
    return Page("Audio controlers", content);
}

QWidget* TfmConfig::ExtraPage() {
    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    chkLogEvents_ = new QCheckBox("Log Events");
    chkStrict_ = new QCheckBox("Strict Logging");
    // Strict Logging can be changed only while Log Events is checked.
    connect(chkLogEvents_, &QCheckBox::toggled, chkStrict_, &QWidget::setEnabled);
    layout->addWidget(chkLogEvents_);
    layout->addWidget(chkStrict_);
    return Page("Extra", content);
}

// The new lists reach the combo boxes at the next FillFromConfig, that is, the next Execute.
void TfmConfig::SetDevices(std::vector<std::string> outputs, std::vector<std::string> captures) {
    context_.OutputDevices = std::move(outputs);
    context_.CaptureDevices = std::move(captures);
}

void TfmConfig::FillFromConfig() {
    const Tcfg& cfg = Cfg();
    // ZoomCentre 0 means zoom at the cursor; accept writes 0 when the box is checked and 1 when it
    // is not.
    chkZoomAtCursor_->setChecked(cfg.ZoomCentre == 0);
    chkConfirmOnExit_->setChecked(cfg.ConfirmOnExit);
    // A value the list does not offer (64 from the file) stays in use; the list keeps
    // its previous choice.
    const int accuracy = cbAccuracy_->findText(QString::number(cfg.DisplayAccuracy));
    if (accuracy >= 0)
        cbAccuracy_->setCurrentIndex(accuracy);
    edtTemp_->setText(QString::fromStdString(cfg.TempFolder.string()));
    edtPlugins_->setText(QString::fromStdString(cfg.PluginFolder.string()));
    for (size_t i = 0; i < Toolbars().size(); ++i)
        chkToolbars_[static_cast<int>(i)]->setChecked(cfg.*Toolbars()[i].Visible);
    FillDevices(cbCapture_, context_.CaptureDevices, cfg.RecorderDevice);
    FillDevices(cbOutput_, context_.OutputDevices, cfg.PlayerDevice);
    tbarLatency_->setValue(cfg.PlayerLatency);
    chkLogEvents_->setChecked(cfg.LogEvents);
    chkStrict_->setChecked(cfg.StrictLogging);
    chkStrict_->setEnabled(cfg.LogEvents);
}

void TfmConfig::SelectPage(const QString& page) {
    // An unknown or empty page name gives -1 from indexOf, and the index then falls back to 0, the
    // General page.
    const int index = std::max(0, static_cast<int>(kPages.indexOf(page)));
    // Setting the tree item changes the page through currentItemChanged. That signal does not fire
    // when the item is already current, so the stack is also set directly.
    tree_->setCurrentItem(tree_->topLevelItem(index));
    pages_->setCurrentIndex(index);
}

int TfmConfig::Execute(const QString& page) {
    FillFromConfig();
    SelectPage(page);
    return Prompts().Run(*this);
}

void TfmConfig::accept() {
    Tcfg& cfg = Cfg();
    cfg.ConfirmOnExit = chkConfirmOnExit_->isChecked();
    cfg.TempFolder = edtTemp_->text().toStdString();
    cfg.PluginFolder = edtPlugins_->text().toStdString();
    cfg.ZoomCentre = chkZoomAtCursor_->isChecked() ? 0 : 1;
    // The list offers only "8", "16" and "32", so toInt always gets a number.
    cfg.DisplayAccuracy = cbAccuracy_->currentText().toInt();
    cfg.LogEvents = chkLogEvents_->isChecked();
    cfg.StrictLogging = chkStrict_->isChecked();
    if (cbCapture_->currentIndex() >= 0)
        cfg.RecorderDevice = cbCapture_->currentIndex();
    if (cbOutput_->currentIndex() >= 0)
        cfg.PlayerDevice = cbOutput_->currentIndex();
    cfg.PlayerLatency = static_cast<uint16_t>(tbarLatency_->value());
    for (size_t i = 0; i < Toolbars().size(); ++i)
        cfg.*Toolbars()[i].Visible = chkToolbars_[static_cast<int>(i)]->isChecked();
    SaveSettings(ini_, cfg);
    QDialog::accept();
}

void TfmConfig::reject() {
    // Reloading makes Cfg match the settings last saved in the ini file again.
    LoadSettings(ini_, Cfg(), context_);
    QDialog::reject();
}

void TfmConfig::Browse(QLineEdit* edit, const QString& secondChoice) {
    QString start = edit->text();
    // QDir on an empty string means the current directory, which exists, so the empty check is
    // needed. The fallback is the second choice when it exists, otherwise the home folder.
    if (!QDir(start).exists() || start.isEmpty())
        start = QDir(secondChoice).exists() ? secondChoice : QDir::homePath();
    const QString chosen = TfmSelectFolder::Choose(this, start);
    // A cancelled choice returns an empty string and leaves the edit unchanged.
    if (!chosen.isEmpty())
        edit->setText(WithSeparator(chosen));
}

} // namespace tq::ui
