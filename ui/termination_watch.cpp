/*
 * Turns a byte read from the termination pipe into the end of the process, in the event loop and
 * not in the signal handler.
 */
#include "ui/termination_watch.h"

#include <QSocketNotifier>

#include "platform/termination_signals.h"

#include <unistd.h>

namespace morvane {

TTerminationWatch::TTerminationWatch(const QString& program, QObject* parent)
    : QObject(parent), pipe_(InstallTerminationPipe(program.toStdString())) {
  // Without a pipe the handler does everything itself.
  if (pipe_ < 0) return;
  notifier_ = new QSocketNotifier(pipe_, QSocketNotifier::Read, this);
  connect(notifier_, &QSocketNotifier::activated, this, &TTerminationWatch::SignalArrived);
}

void TTerminationWatch::SignalArrived() {
  unsigned char number = 0;
  // An end of file or a failed read ends nothing.
  if (::read(pipe_, &number, 1) == 1) EndAfterSignal(number);
}

}  // namespace morvane
