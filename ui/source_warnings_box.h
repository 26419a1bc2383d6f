#pragma once

#include "ui/screen_box.h"

namespace morvane {

// The question a save puts when the sources would lose something in the
// image: caption "Внимание!", the list of warnings, Yes and No with Yes the
// default, no icon. It is a box of its own so that a control may join the
// question: a check box goes below the list with setCheckBox() and is read
// after exec().
class TSourceWarningsBox : public TScreenBox {
  Q_OBJECT

 public:
  explicit TSourceWarningsBox(const QString& question, QWidget* parent = nullptr);
};

}  // namespace morvane
