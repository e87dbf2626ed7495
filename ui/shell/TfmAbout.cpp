/*
 * Builds the fixed-size About dialog on a grid. The program icon spans the first three rows on the
 * left, beside the name, version and site address. The version text comes from the TQ_VERSION
 * macro, and the site address can be selected with the mouse. The single Ok button closes the
 * dialog through accept().
 */
#include "ui/shell/TfmAbout.h"

#include "engine/shell/Folders.h"
#include "ui/shell/Help.h"
#include "ui/shell/ProgramIcon.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>

namespace tq::ui {

TfmAbout::TfmAbout(QWidget* parent) : QDialog(parent) {
    setObjectName("fmAbout");
    setWindowTitle(QString("About %1").arg(kAppTitle));
    auto* layout = new QGridLayout(this);
    layout->setHorizontalSpacing(18);
    auto* picture = new QLabel;
    picture->setObjectName("imgIcon");
    picture->setPixmap(ProgramIcon().pixmap(64, 64));
    layout->addWidget(picture, 0, 0, 3, 1, Qt::AlignTop);
    auto* name = new QLabel(kAppTitle);
    name->setObjectName("lblName");
    QFont bold = name->font();
    bold.setBold(true);
    // The name is drawn at 1.6 times the label's default size, so a 9 pt font becomes 14.4 pt.
    bold.setPointSizeF(bold.pointSizeF() * 1.6);
    name->setFont(bold);
    layout->addWidget(name, 0, 1);
    auto* version = new QLabel(QString("Version %1").arg(TQ_VERSION));
    version->setObjectName("lblVersion");
    layout->addWidget(version, 1, 1);
    auto* site = new QLabel(SiteAddress());
    site->setObjectName("lblSite");
    site->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(site, 2, 1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(buttons, 3, 0, 1, 2);
    // SetFixedSize makes the dialog take its layout's size and stops the user from resizing it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

} // namespace tq::ui
