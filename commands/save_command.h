#pragma once

// The Save command, the same for every front end, on an image plan:
//   1. a plan that cannot be saved is refused (an OS boot file over 40832
//      bytes);
//   2. what the image would lose is put to the user (AnswerSaveWarnings),
//      who may raise the MBR's diskette count to the FDD count;
//   3. the front end's save dialog gives the image's name (a cancel ends it);
//   4. the image and its list are written (WriteHddImage), nothing lost on
//      any failure; the image's file is locked while it is read and replaced,
//      waiting for another process's change as the front end says
//      (ImageLockWait);
//   5. a list not written because its name is the image's own is told.
// Whatever the front end keeps (the steps done, the start-address text) it
// checks before it makes the plan.

#include <optional>
#include <string>
#include <vector>

#include "commands/save_dialogs.h"
#include "image/writing/image_writer.h"
#include "model/image_plan.h"
#include "model/source_warnings.h"

namespace morvane {

// The answers to the warnings a save puts to the user.
enum class TWarningsAnswer {
  kCancel,
  kSave,
  kSaveRaisingCount,  // save with the MBR's diskette count raised to the FDD count
};

// What the save needs of the user besides the save dialog.
class TSaveInterface {
 public:
  virtual ~TSaveInterface() = default;
  // What the image would lose, before the name is asked. Where the MBR's
  // diskette count leaves floppies out of reach and may be raised
  // (CountCanBeRaised), a front end may let the user raise it.
  virtual TWarningsAnswer AnswerSaveWarnings(const TImagePlan& plan,
                                             const std::vector<TSourceWarning>& warnings) = 0;
  // The save is refused before anything is asked or created.
  virtual void RefuseSave(const TSaveRefusal& refusal) = 0;
  // The image was written; its list was not, its name being the image's own.
  virtual void ListNotWritten(const std::string& listName) = 0;
  // The image has taken its name: `parts` read from it now (TSavedImage).
  // Told before the list takes its name, so that a failure there still
  // finds them told.
  virtual void ImageInPlace(const std::string& image, const std::vector<TPlanPart>& parts) {
    (void)image;
    (void)parts;
  }
  // How the save waits for another process that changes the image (a put
  // into one of its slots) once the name is known: the command line waits
  // and says so, the window waits a moment only, its event loop being
  // blocked meanwhile.
  virtual TLockWait ImageLockWait(const std::string& image) {
    (void)image;
    return {};
  }
  // Writes the image and its list: WriteHddImage, waiting for the image's
  // lock as ImageLockWait says. A front end that puts the image together
  // itself from its layout puts it so (PutHddImage).
  virtual TSavedImage WriteImage(const TImagePlan& plan, const std::string& image,
                                 TProgressSink& progress, const TImageInPlace& imageInPlace) {
    return WriteHddImage(plan, image, progress, imageInPlace, ImageLockWait(image));
  }
};

// Why the plan cannot be saved, checked before anything is asked or
// created; nothing when it can. May throw TIoFailure when the boot source
// cannot be opened.
std::optional<TSaveRefusal> SaveRefusal(const TImagePlan& plan);

struct TSaveResult {
  std::string imageName;
  // The plan as written (with the diskette count the user may have raised).
  TImagePlan plan;
  TSavedImage saved;
};

// Runs the whole command; the progress goes from 0 to N + 2. Returns what
// was written; nothing when the command ended before writing (a refusal, No,
// a cancel). A file failure throws TIoFailure and a refusal found while
// writing TSaveRefused; neither leaves anything behind.
std::optional<TSaveResult> SaveImage(TImagePlan plan, const std::string& offeredName,
                                     TSaveInterface& ui, TSaveDialogs& dialogs,
                                     TProgressSink& progress);

}  // namespace morvane
