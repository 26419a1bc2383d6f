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

// Node decodes each argument as UTF-8 and turns a byte that is not UTF-8 into
// U+FFFD, so that a name holding one would name another file, or none. The
// arguments' own bytes are in /proc/self/cmdline; one that is not UTF-8 is
// refused, saying so, before the program runs.
(function refuseArgumentsThatAreNotUtf8() {
  var raw;
  try {
    raw = require('fs').readFileSync('/proc/self/cmdline');
  } catch (e) {
    return;
  }
  var words = [];
  for (var start = 0; start < raw.length;) {
    var end = raw.indexOf(0, start);
    if (end < 0) end = raw.length;
    words.push(raw.subarray(start, end));
    start = end + 1;
  }
  var count = process.argv.length - 2;
  if (count <= 0 || words.length < count) return;
  var strict = new TextDecoder('utf-8', {fatal: true});
  var shown = function(bytes) {
    // Each byte that begins no UTF-8 character is written as \xHH.
    var text = '';
    for (var i = 0; i < bytes.length;) {
      var taken = 0;
      for (var length = 1; length <= 4 && i + length <= bytes.length && !taken; ++length) {
        try {
          text += strict.decode(bytes.subarray(i, i + length));
          taken = length;
        } catch (e) {
        }
      }
      if (!taken) {
        text += '\\x' + bytes[i].toString(16).toUpperCase().padStart(2, '0');
        taken = 1;
      }
      i += taken;
    }
    return text;
  };
  var given = words.slice(words.length - count);
  for (var i = 0; i < given.length; ++i) {
    try {
      strict.decode(given[i]);
    } catch (e) {
      process.stderr.write('morvane-cli: error: ' + shown(given[i]) +
                           ': its bytes are not UTF-8, and morvane-cli.js reaches only names that ' +
                           'are (the native morvane-cli takes any)\n');
      process.exit(1);
    }
  }
})();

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
