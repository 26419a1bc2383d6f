#pragma once

// Writing an image to a card, the same for every front end:
//   1. the image and the device are checked and the card opened for writing
//      (PrepareCardWrite); every reason not to write is shown at once;
//   2. the front end shows the device and what is overwritten and asks;
//   3. the card is written, only what differs, with progress and a stop;
//   4. the counts (or where a stop left the card) are reported.

#include <string>

#include "devices/card_writer.h"

namespace morvane {

// What the card write needs of the front end.
class TCardWriteInterface {
 public:
  virtual ~TCardWriteInterface() = default;
  // Every reason the card is not written (plan.problems).
  virtual void RefuseCardWrite(const TCardWritePlan& plan) = 0;
  // The device, the partitions overwritten and the question; true on Yes.
  virtual bool ConfirmCardWrite(const TCardWritePlan& plan) = 0;
  // The write runs from StartCardWrite to EndCardWrite, which is called
  // whatever ends it; meanwhile the front end takes no input but a stop, and
  // the termination signals ask to stop.
  virtual TCardWriteSink& StartCardWrite() = 0;
  virtual void EndCardWrite() = 0;
  // The counts, or where a stop left the card.
  virtual void ReportCardWrite(const TCardWriteResult& result) = 0;
};

enum class TCardWriteOutcome { kRefused, kDeclined, kWritten, kStopped };

struct TCardWriteRequest {
  std::string image;
  std::string device;
  bool allowFixed = false;  // a fixed disk may be written
};

// File failures throw TIoFailure, a card that did not keep a block
// TCardVerifyFailure.
TCardWriteOutcome WriteCardCommand(const TCardWriteRequest& request, TCardWriteInterface& ui);

}  // namespace morvane
