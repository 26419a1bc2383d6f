#pragma once

// The outputs being written, for the clean-up after a termination signal.
// An output registers while its temporary file exists; a signal handler may
// then remove the named temporary files and tell which final names were left
// as they were. An output whose new file has taken its name stays registered
// as in place until its save ends, so that a signal between the outputs of one
// save (an image in place, its list not yet) tells which are new. Registration
// takes no lock and no memory, so the handler may read the list at any moment.

namespace morvane {

class TTemporaryFiles {
 public:
  // Outputs that may be registered at one time (a save has two: the image and
  // its list).
  static constexpr int kCapacity = 8;

  // Registers an output under its final name, before its temporary file is
  // created; returns the entry, or -1 when there is no room (the name is too
  // long or every entry is taken: the output is then not cleaned up by a
  // signal, which never makes a save fail).
  static int Register(const char* finalName) noexcept;
  // Sets the name of the entry's temporary file; an empty name for none (an
  // unnamed temporary file needs no removal).
  static void SetTemporaryName(int entry, const char* temporaryName) noexcept;
  // The entry's new file has taken the final name: it has no temporary file
  // any more, and its name moves to the outputs in place.
  static void SetInPlace(int entry) noexcept;
  static void Unregister(int entry) noexcept;

  // Async-signal-safe: removes every registered temporary file that has a name.
  static void RemoveAll() noexcept;
  // Async-signal-safe: writes the final names of the registered outputs not
  // yet in place into `text` (at most `capacity` bytes, no terminating zero),
  // separated by ", "; returns the length written.
  static int FinalNames(char* text, int capacity) noexcept;
  // Async-signal-safe: the same for the outputs in place.
  static int InPlaceNames(char* text, int capacity) noexcept;
};

}  // namespace morvane
