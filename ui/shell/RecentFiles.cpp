/*
 * Keeps the recent-files list in the ini section as keys File0 to File9. Add reads the stored
 * list, removes any copy of the absolute path, puts the path first and trims the list to
 * kMaxFiles, then rewrites the whole section. Files drops paths that no longer exist without
 * removing them from the ini file.
 */
#include "ui/shell/RecentFiles.h"

#include "engine/shell/IniFile.h"

#include <QFileInfo>

namespace tq::ui {
namespace {

constexpr const char* kSection = "History Files";

QStringList Stored(const TIniFile& ini) {
    QStringList files;
    for (int i = 0; i < TRecentFiles::kMaxFiles; ++i) {
        // Empty or missing keys are skipped, so gaps in the numbering close up; Save then writes
        // the entries back from File0.
        const std::string name = ini.ReadString(kSection, "File" + std::to_string(i), "");
        if (!name.empty())
            files << QString::fromStdString(name);
    }
    return files;
}

} // namespace

TRecentFiles::TRecentFiles(TIniFile& ini) : ini_(ini) {}

void TRecentFiles::Add(const QString& fileName) {
    QStringList files = Stored(ini_);
    // Storing absolute paths means two relative names that point to the same file count as one
    // entry.
    const QString path = QFileInfo(fileName).absoluteFilePath();
    files.removeAll(path);
    files.prepend(path);
    Save(files.mid(0, kMaxFiles));
}

QStringList TRecentFiles::Files() const {
    QStringList files;
    for (const QString& file : Stored(ini_))
        if (QFileInfo::exists(file))
            files << file;
    return files;
}

void TRecentFiles::Save(const QStringList& files) {
    TIniFile::TBatch batch(ini_);
    // Erasing the section first removes keys beyond the new count left from a longer list.
    ini_.EraseSection(kSection);
    for (int i = 0; i < files.size(); ++i)
        ini_.WriteString(kSection, "File" + std::to_string(i), files[i].toStdString());
}

} // namespace tq::ui
