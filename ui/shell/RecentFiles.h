#pragma once

#include <QStringList>

namespace tq {
class TIniFile;
}

namespace tq::ui {

// The recent-files list: at most 10 files, newest first, kept in "History Files".
class TRecentFiles {
public:
    explicit TRecentFiles(TIniFile& ini);

    void Add(const QString& fileName);
    // Only the files that still exist.
    QStringList Files() const;
    static constexpr int kMaxFiles = 10;

private:
    void Save(const QStringList& files);
    TIniFile& ini_;
};

} // namespace tq::ui
