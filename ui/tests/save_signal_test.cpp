// A termination signal in the middle of the window's save: the window ends by
// the signal through its own clean-up, the earlier image and list stay as
// they were, and no temporary file is left. The window that saves runs in a
// child process, since the signal ends it; the test waits for it with a
// deadline and looks at what it left.

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <csignal>
#include <string>

#include "fixture_files.h"
#include "platform/termination_signals.h"
#include "testing/child_wait.h"
#include "ui/termination_watch.h"
#include "ui/window_language.h"
#include "window_fixture.h"

namespace morvane::testing {
namespace {

constexpr qsizetype kSystemArea = 40960;

// Pattern bytes whose directory is empty, so that the save asks nothing.
QByteArray ClearFloppy(int seed) {
  QByteArray bytes = PatternBytes(819200, seed);
  bytes.replace(kSystemArea, 4096, QByteArray(4096, '\xE5'));
  return bytes;
}

// Exit statuses of the child when the save did not end by the signal.
constexpr int kSavedThrough = 3;
constexpr int kNotStarted = 4;

}  // namespace

class SaveSignalTest : public QObject, public TWindowFixture {
  Q_OBJECT

 private slots:
  void initTestCase() {
    // The window's own texts, in Russian.
    morvane::UseWindowLanguage(morvane::TLanguage::kRussian);
    KeepSettingsApart();
  }
  void signalInTheMiddleOfASave_data();
  void signalInTheMiddleOfASave();

 private:
  // In the child: the window with the termination watch of the real
  // program, the sources chosen, and the save started with the signal due
  // at the given pass of the event loop that the save lets run. Never
  // returns.
  [[noreturn]] void SaveInChild(const QTemporaryDir& dir, int signal, int pass);
};

void SaveSignalTest::signalInTheMiddleOfASave_data() {
  QTest::addColumn<int>("signal");
  QTest::addColumn<int>("pass");
  QTest::addColumn<int>("status");
  // The save lets the loop run when it begins, after the MBR area, after the
  // boot area and after each of its three slots.
  QTest::newRow("SIGTERM as the save begins") << SIGTERM << 1 << 143;
  QTest::newRow("SIGINT after the boot area") << SIGINT << 3 << 130;
  QTest::newRow("SIGHUP after the second slot") << SIGHUP << 5 << 129;
}

void SaveSignalTest::SaveInChild(const QTemporaryDir& dir, int signal, int pass) {
  const int err = ::open(qPrintable(dir.filePath("err.txt")), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (err >= 0) ::dup2(err, STDERR_FILENO);
  TTerminationWatch watch(QStringLiteral("Morvane"), qApp);
  OpenWindow();
  Choose(kMbrRow, {CoreFileName(dir.filePath("mbr.img"))});
  Choose(kBootRow, {CoreFileName(dir.filePath("os.rom"))});
  Choose(kFirstFddRow, {CoreFileName(dir.filePath("a.fdd")), CoreFileName(dir.filePath("b.fdd")),
                        CoreFileName(dir.filePath("c.fdd"))});
  if (window_->Table().FddCount() != 3) ::_exit(kNotStarted);
  dialogs_->AnswerSave(CoreFileName(dir.filePath("card.hdd")));
  // Fires at each pass of the loop, which runs only where the save lets it.
  int passes = 0;
  QTimer timer;
  QObject::connect(&timer, &QTimer::timeout, [&passes, pass, signal] {
    if (++passes == pass) ::kill(::getpid(), signal);
  });
  timer.start(0);
  QTest::keyClick(Grid(), Qt::Key_S, Qt::ControlModifier);
  ::_exit(passes == 0 ? kNotStarted : kSavedThrough);
}

void SaveSignalTest::signalInTheMiddleOfASave() {
  // A forked child cannot go on with its parent's connection to an X server.
  if (QGuiApplication::platformName() != QLatin1String("offscreen")) {
    QSKIP("the window that saves runs in a forked child, which needs the offscreen platform");
  }
  QFETCH(int, signal);
  QFETCH(int, pass);
  QFETCH(int, status);
  QTemporaryDir dir;
  QVERIFY(dir.isValid());
  WriteFixture(dir, "mbr.img", PatternBytes(1024, 1));
  WriteFixture(dir, "os.rom", PatternBytes(1000, 2));
  WriteFixture(dir, "a.fdd", ClearFloppy(3));
  WriteFixture(dir, "b.fdd", ClearFloppy(4));
  WriteFixture(dir, "c.fdd", ClearFloppy(5));
  const QByteArray earlierImage = PatternBytes(41984 + 803840, 6);
  const QByteArray earlierList = "old.hdd\r\n";
  WriteFixture(dir, "card.hdd", earlierImage);
  WriteFixture(dir, "card.txt", earlierList);
  const QStringList before = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);

  const pid_t child = ::fork();
  QVERIFY2(child >= 0, "fork failed");
  if (child == 0) SaveInChild(dir, signal, pass);
  const int wait = WaitForChildEnd(child, "the window's save");

  const QByteArray err = ReadFixture(CoreFileName(dir.filePath("err.txt")));
  QVERIFY2(!WIFEXITED(wait) || WEXITSTATUS(wait) != kSavedThrough,
           "the save went through: the signal came too late");
  QVERIFY2(!WIFEXITED(wait) || WEXITSTATUS(wait) != kNotStarted, err.constData());
  QVERIFY2(WIFSIGNALED(wait), err.constData());
  QCOMPARE(128 + WTERMSIG(wait), status);
  // The window speaks Russian: so does the line of its clean-up.
  QVERIFY2(err.contains(QByteArray("прервано сигналом ") + SignalName(signal) +
                        "; сохранение остановлено, эти файлы остались прежними: "),
           err.constData());
  QVERIFY(ReadFixture(CoreFileName(dir.filePath("card.hdd"))) == earlierImage);
  QVERIFY(ReadFixture(CoreFileName(dir.filePath("card.txt"))) == earlierList);
  QStringList after = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
  after.removeAll(QStringLiteral("err.txt"));
  QCOMPARE(after, before);
}

}  // namespace morvane::testing

QTEST_MAIN(morvane::testing::SaveSignalTest)
#include "save_signal_test.moc"
