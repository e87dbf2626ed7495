#pragma once

#include <QGroupBox>
#include <QRadioButton>
#include <QVBoxLayout>

namespace tq::ui {

// The "Waveform" box of the modulated effects: two exclusive buttons, the first for 1.
struct TWaveFormChoice {
    TWaveFormChoice(const char* firstName, const char* firstCaption, const char* secondName,
                    const char* secondCaption)
        : Group(new QGroupBox("Waveform")), First(new QRadioButton(firstCaption)),
          Second(new QRadioButton(secondCaption)) {
        First->setObjectName(firstName);
        Second->setObjectName(secondName);
        auto* layout = new QVBoxLayout(Group);
        layout->addWidget(First);
        layout->addWidget(Second);
    }

    QGroupBox* Group;
    QRadioButton* First;
    QRadioButton* Second;
};

} // namespace tq::ui
