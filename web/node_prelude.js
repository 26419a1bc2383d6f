// Put before the command line's generated loader.
//
// Node 18 and later have a fetch of their own, and the loader then fetches
// its .wasm file as if from a web server, which fails on a path; hidden
// here, the loader reads the file.
var fetch;

// Node runs no handler of a signal while the program's main runs: its loop
// waits until main returns, and SIGINT, SIGTERM or SIGHUP would end the
// process at once, leaving the temporary file of a save beside its target.
// So the program runs in a worker thread, and this, the main thread, waits
// for the signals. The worker keeps in shared memory the outputs being
// written (the program tells each change, see platform/temporary_files.cpp)
// and whether a new file is taking its name. On a signal this thread waits
// for such a rename to end and bars the next, stops the worker, removes the
// temporary files, writes the line the native program writes and ends by the
// signal. The worker writes to the standard streams itself, through their
// descriptors, so that what it wrote is out, in order, when it ends.
//
// The shared memory: eight 32-bit words (the rename's state, the slot of the
// copy last written, the length of each of the two slots, the length of the
// line's patterns), then the two slots, each a copy of the list of outputs as
// JSON, then the patterns of the line in the program's language (see
// platform/termination_signals.h), as JSON. A copy is written into the other
// slot, then made the current one, so that a worker stopped in the middle of
// a write leaves the previous copy whole.
var kRenameState = 0, kCurrentSlot = 1, kSlotLength = 2, kTextsLength = 4;
var kRenameFree = 0, kRenameRunning = 1, kRenameBarred = 2;
var kControlBytes = 32, kSlotBytes = 1 << 18, kTextsBytes = 1 << 13;
var kTextsStart = kControlBytes + 2 * kSlotBytes;
// The states of an output, as the program numbers them.
var kOutputLive = 2, kOutputInPlace = 3;

var workerThreads = require('worker_threads');

// Node decodes each argument as UTF-8 and turns a byte that is not UTF-8 into
// U+FFFD, so that a name holding one would name another file, or none. The
// arguments' own bytes are in /proc/self/cmdline; one that is not UTF-8 is
// refused, saying so, before the program runs.
function RefuseArgumentsThatAreNotUtf8() {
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
}

if (workerThreads.isMainThread) {
  RefuseArgumentsThatAreNotUtf8();
  // The module runs as its first compiler makes it, without compiling its
  // busy functions again with the optimizing one: a command runs too briefly
  // for that second compile to pay for itself, and its work in background
  // threads raised the process's peak memory by 5 to 15 MiB (a 255-slot
  // build, `inspect --json` of its image) for no gain in time. The flag is
  // the process's, set before the worker compiles the module.
  require('v8').setFlagsFromString('--liftoff-only');
  var shared = new SharedArrayBuffer(kTextsStart + kTextsBytes);
  var control = new Int32Array(shared, 0, kControlBytes / 4);
  var worker = new workerThreads.Worker(__filename, {
    argv: process.argv.slice(2),
    workerData: shared,
    // The program's JavaScript makes small objects for each call into the
    // machine's files, all short-lived: a young generation of 2 MiB holds
    // them, where Node's default let it grow by 2 MiB more over a 255-slot
    // build, in no less time.
    resourceLimits: {maxYoungGenerationSizeMb: 2},
  });
  var ending = false;
  worker.on('exit', function(status) {
    if (!ending) process.exit(status);
  });
  // A failure of the script itself (not the program's own errors, which
  // end the worker with their status) is written as Node writes one.
  worker.on('error', function(error) {
    require('fs').writeSync(2, (error && error.stack ? error.stack : String(error)) + '\n');
    process.exitCode = 1;
  });

  var outputs = function() {
    var slot = Atomics.load(control, kCurrentSlot);
    var length = Atomics.load(control, kSlotLength + slot);
    if (length === 0) return [];
    var bytes = new Uint8Array(shared, kControlBytes + slot * kSlotBytes, length);
    try {
      return JSON.parse(new TextDecoder().decode(bytes.slice()));
    } catch (e) {
      return [];
    }
  };
  // The line's patterns as the program last gave them; until it has, the
  // line holds only the names, as the native program's does.
  var patterns = function() {
    var length = Atomics.load(control, kTextsLength);
    if (length > 0) {
      try {
        return JSON.parse(new TextDecoder().decode(
            new Uint8Array(shared, kTextsStart, length).slice()));
      } catch (e) {
      }
    }
    return ['{1}: {2}', '{1}: {2}: {3}', '{1}: {2}: {3}; {4}', '{1}: {2}: ; {3}'];
  };
  var fill = function(pattern, values) {
    return pattern.replace(/\{([1-9])\}/g, function(place, number) {
      return number <= values.length ? values[number - 1] : place;
    });
  };
  var namesIn = function(list, state) {
    return list.filter(function(output) {
      return output && output.state === state;
    }).map(function(output) {
      return output.finalName;
    }).join(', ');
  };
  var endAfterSignal = function(signal) {
    if (ending) return;
    ending = true;
    // A rename that has begun ends first, and none begins after it.
    while (Atomics.compareExchange(control, kRenameState, kRenameFree, kRenameBarred) ===
           kRenameRunning) {
      Atomics.wait(control, kRenameState, kRenameRunning);
    }
    var cleanedUp = false;
    var cleanUp = function() {
      if (cleanedUp) return;
      cleanedUp = true;
      var fs = require('fs');
      var list = outputs();
      list.forEach(function(output) {
        if (!output || output.state !== kOutputLive || !output.temporaryName) return;
        try {
          fs.unlinkSync(output.temporaryName);
        } catch (e) {
        }
      });
      var left = namesIn(list, kOutputLive);
      var placed = namesIn(list, kOutputInPlace);
      var texts = patterns();
      var line = fill(texts[0], ['morvane-cli', signal]);
      if (placed && left) {
        line = fill(texts[2], ['morvane-cli', signal, placed, left]);
      } else if (placed) {
        line = fill(texts[1], ['morvane-cli', signal, placed]);
      } else if (left) {
        line = fill(texts[3], ['morvane-cli', signal, left]);
      }
      fs.writeSync(2, line + '\n');
      // Without a listener the signal has its default action again: it ends
      // the process, and the caller sees the usual status.
      ['SIGINT', 'SIGTERM', 'SIGHUP'].forEach(function(name) {
        process.removeAllListeners(name);
      });
      process.kill(process.pid, signal);
      setTimeout(function() {
        process.exit(128 + require('os').constants.signals[signal]);
      }, 1000);
    };
    // The worker stops at its next step; one held in a system call (a read
    // that waits) stops only when the call returns, and runs nothing of the
    // program after it. The clean-up waits for it a second at most.
    worker.terminate().then(cleanUp, cleanUp);
    setTimeout(cleanUp, 1000);
  };
  ['SIGINT', 'SIGTERM', 'SIGHUP'].forEach(function(name) {
    process.on(name, function() {
      endAfterSignal(name);
    });
  });
  // The loader goes no further here: the worker runs the program.
  Module['instantiateWasm'] = function() {
    return {};
  };
} else {
  var shared = workerThreads.workerData;
  var control = new Int32Array(shared, 0, kControlBytes / 4);
  var outputList = [];
  var publishOutputs = function() {
    var bytes = Buffer.from(JSON.stringify(outputList), 'utf8');
    if (bytes.length > kSlotBytes) return;
    var slot = 1 - Atomics.load(control, kCurrentSlot);
    new Uint8Array(shared, kControlBytes + slot * kSlotBytes, bytes.length).set(bytes);
    Atomics.store(control, kSlotLength + slot, bytes.length);
    Atomics.store(control, kCurrentSlot, slot);
  };
  Module['onTerminationTextsChanged'] = function(interrupted, placed, placedAndLeft, left) {
    var bytes = Buffer.from(JSON.stringify([interrupted, placed, placedAndLeft, left]), 'utf8');
    if (bytes.length > kTextsBytes) return;
    Atomics.store(control, kTextsLength, 0);
    new Uint8Array(shared, kTextsStart, bytes.length).set(bytes);
    Atomics.store(control, kTextsLength, bytes.length);
  };
  Module['onTemporaryFileChanged'] = function(entry, state, finalName, temporaryName) {
    outputList[entry] = {state: state, finalName: finalName, temporaryName: temporaryName};
    publishOutputs();
  };

  // The loader gives the program an environment of its own, whose LANG is
  // not the user's: the program follows the locale as the native one does,
  // so it gets the variables that choose the language from Node's (one not
  // set there is not set for it either).
  Module['preRun'] = [function() {
    ['LANGUAGE', 'LC_ALL', 'LC_MESSAGES', 'LANG'].forEach(function(name) {
      ENV[name] = process.env[name];
    });
  }];

  Module['onRuntimeInitialized'] = function() {
    // The program reads its message catalogs at /locale: they are the ones
    // beside this script, in its folder locale/, where the build puts them.
    var catalogs = require('path').join(__dirname, 'locale');
    var open = FS.open;
    FS.open = function(path, flags, mode) {
      if (typeof path === 'string' && (path === '/locale' || path.startsWith('/locale/'))) {
        path = catalogs + path.slice('/locale'.length);
      }
      return open(path, flags, mode);
    };

    // The loader takes standard input, output and error for terminals
    // whatever they are; the program asks whether they are, to show its
    // progress bar on a terminal only and to ask its questions only where
    // someone can answer.
    var tty = require('tty');
    for (var fd = 0; fd < 3; ++fd) FS.streams[fd].tty = tty.isatty(fd);

    // At its end the loader closes every stream, the standard ones with their
    // descriptors, which are the process's: the main thread still writes to
    // them (the line of a signal that comes as the program ends).
    var quit = FS.quit;
    FS.quit = function() {
      var close = FS.close;
      FS.close = function(stream) {
        if (stream.fd < 3) {
          FS.closeStream(stream.fd);
        } else {
          close(stream);
        }
      };
      try {
        quit();
      } finally {
        FS.close = close;
      }
    };

    // A new file takes its name only while no signal is being acted on, and
    // the output is in place as soon as it has: the main thread then tells
    // what is on the disk. Barred, the rename waits for the worker's end.
    var rename = FS.rename;
    FS.rename = function(from, to) {
      if (Atomics.compareExchange(control, kRenameState, kRenameFree, kRenameRunning) !==
          kRenameFree) {
        for (;;) Atomics.wait(control, kRenameState, kRenameBarred);
      }
      try {
        rename(from, to);
        var moved = false;
        outputList.forEach(function(output) {
          if (output && output.state === kOutputLive && output.temporaryName === from) {
            output.state = kOutputInPlace;
            output.temporaryName = '';
            moved = true;
          }
        });
        if (moved) publishOutputs();
      } finally {
        Atomics.store(control, kRenameState, kRenameFree);
        Atomics.notify(control, kRenameState);
      }
    };
  };
}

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
