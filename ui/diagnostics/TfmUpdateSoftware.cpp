/*
 * Builds the update prompt on a grid. The program icon spans two rows on the left, and a bold teal
 * heading sits above wrapping text on the right. The button row spans both columns.
 */
#include "ui/diagnostics/TfmUpdateSoftware.h"

#include "ui/shell/ProgramIcon.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace tq::ui {

TfmUpdateSoftware::TfmUpdateSoftware(QWidget* parent) : QDialog(parent) {
    setObjectName("fmUpdateSoftware");
    setWindowTitle("Tonequill Update");
    auto* layout = new QGridLayout(this);
    layout->setHorizontalSpacing(16);
    auto* picture = new QLabel;
    picture->setObjectName("imgUpdate");
    picture->setPixmap(ProgramIcon().pixmap(64, 64));
    layout->addWidget(picture, 0, 0, 2, 1, Qt::AlignTop);
    auto* heading = new QLabel("Do you want to update Tonequill?");
    heading->setObjectName("lblHeading");
    QFont bold = heading->font();
    bold.setBold(true);
    // The heading is drawn at 1.2 times the default point size.
    bold.setPointSizeF(bold.pointSizeF() * 1.2);
    heading->setFont(bold);
    QPalette teal = heading->palette();
    teal.setColor(QPalette::WindowText, QColor(0, 128, 128));
    heading->setPalette(teal);
    layout->addWidget(heading, 0, 1);
    auto* text = new QLabel("An update to Tonequill has been found. This update contains bug fixes and enhancements");
    text->setObjectName("lblText");
    text->setWordWrap(true);
    // Without a minimum width, the word-wrapped text would let the fixed-size dialog shrink to a
    // narrow, tall shape.
    text->setMinimumWidth(320);
    layout->addWidget(text, 1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* get = new QPushButton("Get the update");
    get->setObjectName("btnGet");
    get->setDefault(true);
    // "Get the update" accepts and is the default, so Enter chooses it. Every other way out,
    // including Escape, rejects.
    connect(get, &QPushButton::clicked, this, &QDialog::accept);
    auto* later = new QPushButton("Remind me later");
    later->setObjectName("btnLater");
    connect(later, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(get);
    buttons->addWidget(later);
    layout->addLayout(buttons, 2, 0, 1, 2);
    // SetFixedSize pins the dialog to its layout's size hint, so it cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

} // namespace tq::ui
