#pragma once

// The words of a card write's refusals and failures, in the reader's
// language, the same for every front end that writes cards.

#include <cstdint>
#include <string>

#include "devices/card_device_checks.h"
#include "devices/card_writer.h"

namespace morvane {

// Where the text is shown: the two front ends let the user write a fixed disk
// and get the device's permission in their own ways.
enum class TCardFrontEnd { kCommandLine, kWindow };

// A count of a card's or an image's bytes: "2453504 bytes".
std::string CardBytesText(std::int64_t count);

// The caption of the window's choice that lists (and lets one write) fixed
// disks too: "Show fixed disks".
const char* FixedDisksCaption();

// Why the device (a block device's node) or the image is not written,
// without a closing full stop: "/dev/sdb: it is mounted on /media/card;
// unmount it first". The sizes are the device's and the image's.
std::string CardProblemText(const TCardProblem& problem, const std::string& device,
                            std::int64_t deviceSize, std::int64_t imageSize,
                            TCardFrontEnd frontEnd);

// A byte that read back other than it was written, without a closing full
// stop: the device, the byte, what was written and what was found, and the
// block.
std::string CardVerifyFailureText(const TCardVerifyFailure& failure, const std::string& device);

}  // namespace morvane
