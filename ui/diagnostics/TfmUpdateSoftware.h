#pragma once

#include <QDialog>

namespace tq::ui {

// "Tonequill Update": offers the download page of a newer version. Accepted means "Get
// the update"; any other way out means "Remind me later".
class TfmUpdateSoftware : public QDialog {
    Q_OBJECT
public:
    explicit TfmUpdateSoftware(QWidget* parent);
};

} // namespace tq::ui
