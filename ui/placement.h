#pragma once

class QShowEvent;
class QWidget;

namespace morvane {

enum class TCentreOn { kScreen, kDesktop };

// Centres the widget on its screen or on the whole desktop the first time
// it is shown; `placed` remembers that. Later showings keep the place where
// the user left it, since an explicit place keeps Qt from centring again.
void CentreOnFirstShow(QWidget& widget, const QShowEvent& event, bool& placed, TCentreOn area);

}  // namespace morvane
