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
