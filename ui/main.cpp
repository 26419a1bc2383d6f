// Start-up: the main window, then the About box, then the file named on the
// command line, if any, then the message loop until the main window closes.

#include <QApplication>
#include <QSettings>
#include <QTimer>
#include <QWindow>
#include <cstdio>

#include "ui/about_box.h"
#include "ui/application_title.h"
#include "ui/main_window.h"
#include "ui/qt_user_interface.h"
#include "ui/termination_watch.h"
#include "ui/window_language.h"
#include "ui/window_settings.h"

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  const QString title = morvane::ApplicationTitle(QCoreApplication::applicationFilePath());
  morvane::TTerminationWatch terminationWatch(title, &application);
  // The dialogs' directories, the window's geometry, the list options and the
  // kept for the next run in the user's own settings.
  QSettings settings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Morvane"),
                     QStringLiteral("Morvane"));
  // The language the user chose last, else the environment's.
  morvane::UseWindowLanguage(morvane::StartLanguage(morvane::TWindowSettings(&settings)));
  morvane::TQtUserInterface ui(title, &settings);
  morvane::TMainWindow mainWindow(ui, ui, &settings);
  morvane::TAboutBox aboutBox;
  mainWindow.SetAboutBox(&aboutBox);
  mainWindow.show();
  // "Morvane FILE" (a file manager's "open with"): the file opens once the
  // window is on the screen, so that a question or notice has it behind.
  // Qt has already taken its own options out of the arguments.
  const QStringList files = QCoreApplication::arguments().mid(1);
  if (!files.isEmpty()) {
    QTimer::singleShot(0, &mainWindow, [&mainWindow, files] { mainWindow.OpenFiles(files); });
  }

  // Start-up check for CI: MORVANE_SMOKE_QUIT_MS=n prints the window's title
  // and quits as soon as the window is on the screen, or fails after n ms.
  if (const int limit = qEnvironmentVariableIntValue("MORVANE_SMOKE_QUIT_MS"); limit > 0) {
    auto* poll = new QTimer(&mainWindow);
    QObject::connect(poll, &QTimer::timeout, &mainWindow, [&mainWindow] {
      if (!mainWindow.windowHandle() || !mainWindow.windowHandle()->isExposed()) return;
      std::printf("%s\n", qUtf8Printable(mainWindow.windowTitle()));
      std::fflush(stdout);
      QCoreApplication::exit(0);
    });
    poll->start(20);
    QTimer::singleShot(limit, &mainWindow, [] { QCoreApplication::exit(1); });
  }
  return application.exec();
}
