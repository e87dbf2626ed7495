#pragma once

#include <QDialog>

namespace tq::ui {

// "About Tonequill": the program's icon, name and version (the build's) and its web site.
class TfmAbout : public QDialog {
    Q_OBJECT
public:
    explicit TfmAbout(QWidget* parent = nullptr);
};

} // namespace tq::ui
