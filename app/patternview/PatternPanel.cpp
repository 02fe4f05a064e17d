// SPDX-License-Identifier: MIT
#include "app/patternview/PatternPanel.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

// Ties a pattern view, a lanes switch and a read-out label together by signals. A click on the
// switch goes to SetLanes, whose LanesChanged comes back to the switch; a mode the view picks in
// SetTable reaches the switch the same way. The circle ends because neither SetLanes nor
// setChecked signals when its state is unchanged.
PatternPanel::PatternPanel(QWidget* parent)
    : QWidget(parent), view_(new PatternView(this)),
      lanesSwitch_(new QCheckBox(tr("Bit lanes"), this)), readout_(new QLabel(this))
{
    setObjectName(QStringLiteral("PatternPanel"));
    lanesSwitch_->setObjectName(QStringLiteral("LanesSwitch"));
    lanesSwitch_->setAccessibleName(QStringLiteral("Bit lanes only"));
    lanesSwitch_->setChecked(view_->Lanes());
    readout_->setObjectName(QStringLiteral("CursorReadout"));
    readout_->setAccessibleName(QStringLiteral("Cursor read-out"));
    readout_->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto* controls = new QHBoxLayout;
    controls->addWidget(lanesSwitch_);
    controls->addWidget(readout_, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(controls);
    layout->addWidget(view_, 1);

    connect(lanesSwitch_, &QCheckBox::toggled, view_, &PatternView::SetLanes);
    connect(view_, &PatternView::LanesChanged, lanesSwitch_, &QCheckBox::setChecked);
    connect(view_, &PatternView::CursorMoved, readout_, &QLabel::setText);
}
