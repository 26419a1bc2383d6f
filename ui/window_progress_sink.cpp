/*
 * Passes the writer's progress straight to the window's widgets, keeping no count of its own.
 */
#include "ui/window_progress_sink.h"

#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>

#include "texts/save_texts.h"
#include "ui/qt_text.h"

namespace morvane {

void TWindowProgressSink::SetMaximum(int maximum) {
  bar_.setRange(0, maximum);
}

void TWindowProgressSink::SetPosition(int position) {
  bar_.setValue(position);
}

void TWindowProgressSink::Advance() {
  // The bar itself holds the position; QProgressBar ignores a value beyond a nonzero maximum, so
  // surplus steps leave it unchanged.
  bar_.setValue(bar_.value() + 1);
}

void TWindowProgressSink::ShowStatus(TWriteStatus status) {
  statusPanel_.setText(QtText(StatusText(status)));
}

void TWindowProgressSink::Yield() {
  QCoreApplication::processEvents();
}

}  // namespace morvane
