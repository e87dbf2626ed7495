#pragma once

#include "engine/recovery/Journal.h"

#include <QDialog>

#include <vector>

namespace tq::ui {

// Offers the documents an editor that ended without closing them left behind: caption,
// source and history rows of each. Accepted: recover them all; rejected: discard them.
class TfmRecover : public QDialog {
    Q_OBJECT
public:
    TfmRecover(const std::vector<TJournalContent>& journals, QWidget* parent = nullptr);
};

} // namespace tq::ui
