#pragma once

#include <QObject>

class QSocketNotifier;

namespace morvane {

// Ends the window's process on SIGINT, SIGTERM and SIGHUP the way the
// command-line tool ends: the temporary files of a save in progress are
// removed, one line goes to standard error, and the process ends by the same
// signal (status 130, 143, 129), an earlier image untouched. The signal
// handler only writes to a pipe; the clean-up runs in the event loop, which
// also runs while a save lets the window repaint. SIGXFSZ is ignored, so that
// a write over the file-size limit fails as a write.
class TTerminationWatch : public QObject {
 public:
  TTerminationWatch(const QString& program, QObject* parent);

 private:
  void SignalArrived();

  int pipe_;
  QSocketNotifier* notifier_ = nullptr;
};

}  // namespace morvane
