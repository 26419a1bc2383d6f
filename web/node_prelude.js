// Put before the command line's generated loader.
//
// Node 18 and later have a fetch of their own, and the loader then fetches
// its .wasm file as if from a web server, which fails on a path; hidden
// here, the loader reads the file.
var fetch;

// The loader takes standard input, output and error for terminals whatever
// they are; the program asks whether they are, to show its progress bar on a
// terminal only and to ask its questions only where someone can answer.
Module['onRuntimeInitialized'] = function() {
  var tty = require('tty');
  for (var fd = 0; fd < 3; ++fd) FS.streams[fd].tty = tty.isatty(fd);
};

// The loader's fsync takes the machine's files for an in-memory file system,
// which needs none, and does nothing: a save would then put its new file in
// place before its bytes are on the disk, and a power cut could cost both the
// old file and the new one. Here it flushes the file, or the directory,
// through Node, as the native program does. (The loader binds its imports
// after this runs; this replaces its own definition of the function.)
_fd_sync = function(fd) {
  var stream = FS.getStream(fd);
  if (!stream) return ERRNO_CODES.EBADF;
  try {
    require('fs').fsyncSync(stream.nfd);
    return 0;
  } catch (e) {
    return ERRNO_CODES[e.code] || ERRNO_CODES.EIO;
  }
};

// The loader's pread and ftruncate take the low 32 bits of a 64-bit offset
// and drop the high ones, so that a file past 2 GiB is read at the wrong
// place or refused; here they take the whole offset, as the native program
// does.
_fd_pread = function(fd, iov, iovcnt, offsetLow, offsetHigh, pnum) {
  try {
    var stream = SYSCALLS.getStreamFromFD(fd);
    var offset = offsetHigh * 4294967296 + (offsetLow >>> 0);
    HEAP32[pnum >> 2] = SYSCALLS.doReadv(stream, iov, iovcnt, offset);
    return 0;
  } catch (e) {
    if (typeof FS == 'undefined' || !(e instanceof FS.ErrnoError)) throw e;
    return e.errno;
  }
};
___syscall_ftruncate64 = function(fd, low, high) {
  try {
    FS.ftruncate(fd, high * 4294967296 + (low >>> 0));
    return 0;
  } catch (e) {
    if (typeof FS == 'undefined' || !(e instanceof FS.ErrnoError)) throw e;
    return -e.errno;
  }
};
