// SPDX-License-Identifier: MIT
// The pattern view with its controls: the switch between bit lanes and the
// analog trace, and the cursor's read-out, kept in step with the view.
#pragma once

#include "app/patternview/PatternView.h"

#include <QCheckBox>
#include <QLabel>
#include <QWidget>

class PatternPanel : public QWidget {
    Q_OBJECT
public:
    // Main thread, as every method.
    explicit PatternPanel(QWidget* parent = nullptr);

    PatternView* View() const { return view_; }

private:
    PatternView* view_;
    QCheckBox* lanesSwitch_;
    QLabel* readout_;
};
