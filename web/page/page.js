'use strict';
// The page's script. It shows what the module's session gives (the grid, the
// steps, the file list), turns the user's actions into the session's
// commands, and is the commands' dialogs (Module.page): each question waits
// for the user while the command's stack is put aside.
(() => {
  const $ = (id) => document.getElementById(id);
  const kMbrRow = 1;
  // A long step hands the browser a turn at least this often (ms).
  const kSlice = 30;
  // Bytes of an image copied, zipped or handed on at a time.
  const kChunk = 8 << 20;

  let module = null;
  // The page's language: "ru" or "en".
  let language = 'en';
  const kLanguageKey = 'morvane.language';
  // The texts looked up in the catalog since the language was last set.
  const translations = new Map();

  // ---- The texts ---------------------------------------------------------

  // Every text the page shows is looked up in the module's catalog of the
  // page's language; until the module is there, the English text shows.
  function tr(text) {
    // While a command waits for the page, its stack is put aside and the
    // module answers nothing: the texts wanted then were looked up before.
    if (!module || (running && !translations.has(text))) return text;
    if (!translations.has(text)) {
      translations.set(text, module.ccall('MorvaneTranslate', 'string', ['string'], [text]));
    }
    return translations.get(text);
  }

  // The text with "{1}" to "{9}" replaced by the values in order.
  function fill(text, ...values) {
    return text.replace(/\{([1-9])\}/g, (place, number) =>
      (Number(number) <= values.length ? String(values[Number(number) - 1]) : place));
  }

  // The language the page starts in: the one chosen on the page before, else
  // the browser's first: Russian for any Russian, English for any other.
  function startLanguage() {
    try {
      const kept = localStorage.getItem(kLanguageKey);
      if (kept === 'ru' || kept === 'en') return kept;
    } catch {
      // No storage (file:// in some browsers): the browser's language.
    }
    const tags = navigator.languages && navigator.languages.length > 0 ? navigator.languages
      : [navigator.language || ''];
    return /^ru(?:$|[-_])/i.test(tags[0] || '') ? 'ru' : 'en';
  }

  // Every text of the page's elements again: the element's own text
  // (data-tr) and its attributes (data-tr-title, data-tr-aria-label, ...).
  function showTexts() {
    for (const element of document.querySelectorAll('*')) {
      for (const { name, value } of [...element.attributes]) {
        if (name === 'data-tr') element.textContent = tr(value);
        else if (name.startsWith('data-tr-')) element.setAttribute(name.slice('data-tr-'.length), tr(value));
      }
    }
  }

  // The page in this language at once: its own texts, the module's, and
  // whatever the module shows.
  function useLanguage(code) {
    language = code;
    translations.clear();
    document.documentElement.lang = code;
    $('language').value = code;
    // The window's guide in the page's language.
    const guide = code === 'ru' ? 'guide.html' : 'guide.en.html';
    if ($('guide').getAttribute('src') !== guide) $('guide').setAttribute('src', guide);
    if (module) call('MorvaneUseLanguage', null, ['string'], [code]);
    // Shown while a command waits for the files it asked for.
    tr('Reading files: {1} of {2}');
    showTexts();
    if (module) refresh();
  }
  let busy = false;
  // A command of the module's runs (it may be waiting for the page).
  let running = false;
  let state = null;
  let current = kMbrRow;
  let folderCount = 0;
  const downloads = [];
  // The file list: the row it shows, its files in order, the selected ones
  // (by user and name) and where a Shift+click range starts.
  let filesRow = 0;
  let filesShown = [];
  const selectedFiles = new Set();
  let selectionAnchor = -1;
  // The file the keys move in the file list.
  let filesCursor = -1;
  // Files given to the page by the system (file handling) for the next
  // pick, instead of the picker.
  let givenFiles = null;

  // A turn for the browser: it repaints and takes input.
  const nextTurn = () => new Promise((resolve) => setTimeout(resolve, 0));

  // The progress bar and its words, a text with the places for the
  // position and the maximum: "Reading files: 3 of 255".
  function showProgressText(what, position, maximum) {
    $('progress').max = Math.max(maximum, 1);
    $('progress').value = Math.min(position, maximum);
    // The words change in their text node: no node is made for each step.
    const words = what ? fill(what, position, maximum) : '';
    const text = $('progress-text');
    if (text.firstChild && text.firstChild === text.lastChild && text.firstChild.nodeType === Node.TEXT_NODE) {
      if (text.firstChild.data !== words) text.firstChild.data = words;
    } else {
      text.textContent = words;
    }
  }
  let progressWhat = '';

  // ---- The module's dialogs -------------------------------------------

  // One question or notice at a time; resolves with the button's value.
  // With an offer, the question carries a check box of that text, unticked.
  function showQuestion(caption, text, withYesNo, offer = '') {
    const dialog = $('question');
    $('question-caption').textContent = caption;
    $('question-text').textContent = text;
    $('question-raise-line').hidden = offer === '';
    $('question-raise-text').textContent = offer;
    $('question-raise').checked = false;
    $('question-yes').hidden = !withYesNo;
    $('question-no').hidden = !withYesNo;
    $('question-ok').hidden = withYesNo;
    return new Promise((resolve) => {
      dialog.addEventListener('close', () => resolve(dialog.returnValue), { once: true });
      dialog.returnValue = '';
      dialog.showModal();
      (withYesNo ? $('question-yes') : $('question-ok')).focus();
    });
  }

  // ---- The user's files -------------------------------------------------

  // A file the user gives stays the browser's (a Blob). The module's file
  // system holds a file of its real size of which only the kept ranges are
  // in memory: what the checks, the warnings and the contents column read.
  // A read elsewhere fails with an I/O error; a command that reads a floppy
  // whole (put, remove or save files, extract) has its bytes read first.
  const kKeptWhole = 64 << 10;
  const kSystemArea = 40960;
  const kDirectory = 4096;
  const kFirstSlot = 41984;
  const kSlot = 803840;
  const kMaxSlots = 255;
  const kEio = 29;

  // What is kept of a file of `size` bytes: a small file whole; else its
  // head (a floppy's system area and directory, an image's MBR and boot
  // area), the directory of each slot it would hold as an image, and what
  // a floppy holds beyond the slot it fills, which the save's warnings read.
  // A floppy for the FDD rows keeps no system area: nothing reads it there
  // but a command that reads the floppy whole, which has it read first.
  function keptRanges(size, name, forFddRows) {
    if (size <= kKeptWhole) return [[0, size]];
    const floppy = /\.fdd$/i.test(name);
    const ranges = [[forFddRows && floppy ? kSystemArea : 0, Math.min(size, kSystemArea + kDirectory)]];
    for (let slot = 0; slot < kMaxSlots && kFirstSlot + slot * kSlot < size; ++slot) {
      const at = kFirstSlot + slot * kSlot;
      ranges.push([at, Math.min(size, at + kDirectory)]);
    }
    const beyond = kSystemArea + kSlot;
    if (size > beyond && (size <= (4 << 20) || floppy)) ranges.push([beyond, size]);
    const merged = [];
    for (const [start, end] of ranges) {
      const last = merged[merged.length - 1];
      if (last && start <= last[1]) last[1] = Math.max(last[1], end);
      else merged.push([start, end]);
    }
    return merged;
  }

  // The kept range of the file that holds the byte at `at`, if any.
  function keptRangeAt(node, at) {
    return node.kept.find((kept) => kept.start <= at && at < kept.start + kept.length);
  }

  // The bytes [position, position + length) of a kept file into buffer at
  // offset, as far as the kept ranges go from position on.
  function readKept(node, buffer, offset, length, position) {
    const end = Math.min(position + length, node.usedBytes);
    let at = position;
    while (at < end) {
      const range = keptRangeAt(node, at);
      if (!range) break;
      const upTo = Math.min(end, range.start + range.length);
      if (range.bytes) {
        buffer.set(range.bytes.subarray(at - range.start, upTo - range.start), offset + at - position);
      } else {
        buffer.fill(range.fill, offset + at - position, offset + upTo - position);
      }
      at = upTo;
    }
    if (at === position && position < end) throw new module.FS.ErrnoError(kEio);
    return at - position;
  }

  let keptOps = null;
  // A file of the module's file system whose bytes are the Blob's, of which
  // `kept` ({start, length, bytes} or {start, length, fill}) are in memory.
  function putKeptFile(name, blob, kept) {
    if (!keptOps) {
      const refuse = () => { throw new module.FS.ErrnoError(kEio); };
      keptOps = Object.assign({}, module.FS.filesystems.MEMFS.ops_table.file.stream, {
        read: (stream, buffer, offset, length, position) =>
          readKept(stream.node, buffer, offset, length, position),
        write: refuse,
        allocate: refuse,
        mmap: refuse,
      });
    }
    module.FS.writeFile(name, new Uint8Array(0));
    const node = module.FS.lookupPath(name).node;
    node.contents = null;
    node.usedBytes = blob.size;
    node.blob = blob;
    node.kept = kept;
    node.stream_ops = keptOps;
  }

  function isCovered(node, start, end) {
    let at = start;
    for (;;) {
      if (at >= end) return true;
      const range = keptRangeAt(node, at);
      if (!range) return false;
      at = range.start + range.length;
    }
  }

  // Reads the range of a kept file into memory, once.
  async function keepRange(name, offset, length) {
    const node = module.FS.analyzePath(name).object;
    if (!node || !node.blob) return;
    const end = Math.min(offset + length, node.usedBytes);
    if (isCovered(node, offset, end)) return;
    const bytes = new Uint8Array(await node.blob.slice(offset, end).arrayBuffer());
    node.kept.push({ start: offset, length: bytes.length, bytes });
  }

  // The bytes of the row's floppy whole, before a command reads them all.
  async function readRowWhole(row) {
    const area = JSON.parse(call('MorvaneRowArea', 'string', ['number'], [row]));
    if (area.file) await keepRange(area.file, area.offset, area.length);
  }

  // A run of one byte as a Blob, made once for each byte and length: an
  // image's slots mostly end with the same fill.
  const fills = new Map();
  function fillBlob(value, length) {
    const key = value + ':' + length;
    let blob = fills.get(key);
    if (!blob) {
      blob = new Blob([new Uint8Array(length).fill(value)]);
      fills.set(key, blob);
    }
    return blob;
  }

  // The image a save made, from its layout: the given files' slices, the
  // bytes made by the module and the fills, in order; what the sources keep
  // of their ranges is kept of the image. A slice of a file costs the
  // browser a trip to its file store: the browser has a turn between batches.
  async function putImage(name, layout) {
    const parts = [];
    const kept = [];
    let at = 0;
    let turn = performance.now();
    for (const piece of layout) {
      if (performance.now() - turn > kSlice) {
        await nextTurn();
        turn = performance.now();
      }
      if (piece.bytes) {
        parts.push(piece.bytes);
        kept.push({ start: at, length: piece.length, bytes: piece.bytes });
      } else if (piece.fill !== undefined) {
        parts.push(fillBlob(piece.fill, piece.length));
        kept.push({ start: at, length: piece.length, fill: piece.fill });
      } else {
        const node = module.FS.lookupPath(piece.file).node;
        const [start, end] = [piece.offset, piece.offset + piece.length];
        if (node.blob) {
          parts.push(node.blob.slice(start, end));
          for (const range of node.kept) {
            const from = Math.max(start, range.start);
            const to = Math.min(end, range.start + range.length);
            if (from >= to) continue;
            kept.push(range.bytes
              ? { start: at + from - start, length: to - from,
                  bytes: range.bytes.subarray(from - range.start, to - range.start) }
              : { start: at + from - start, length: to - from, fill: range.fill });
          }
        } else {
          const bytes = node.contents.slice(start, end);
          parts.push(bytes);
          kept.push({ start: at, length: bytes.length, bytes });
        }
      }
      at += piece.length;
    }
    putKeptFile(name, new Blob(parts), kept);
  }

  // The files into a fresh folder of the module's file system: a small one,
  // or one a command reads whole (`whole`), read at once (the file system
  // keeps the bytes it is given instead of copying), the others kept as the
  // browser's with the ranges the checks read (`forFddRows`: the files go
  // onto FDD rows).
  async function storeFiles(files, folder, whole = false, forFddRows = false) {
    const names = [];
    const shown = files.length > 1;
    const reading = tr('Reading files: {1} of {2}');
    let turn = performance.now();
    for (const [index, file] of files.entries()) {
      if (shown) showProgressText(reading, index, files.length);
      const name = folder + file.name;
      if (whole || file.size <= kKeptWhole) {
        module.FS.writeFile(name, new Uint8Array(await file.arrayBuffer()), { canOwn: true });
      } else {
        const kept = [];
        for (const [start, end] of keptRanges(file.size, file.name, forFddRows)) {
          kept.push({ start, length: end - start,
                      bytes: new Uint8Array(await file.slice(start, end).arrayBuffer()) });
        }
        putKeptFile(name, file, kept);
      }
      names.push(name);
      if (performance.now() - turn > kSlice) {
        await nextTurn();
        turn = performance.now();
      }
    }
    if (shown) showProgressText(reading, files.length, files.length);
    return names;
  }

  function newFolder(root) {
    for (;;) {
      const folder = root + '/' + String(++folderCount);
      try {
        module.FS.mkdirTree(folder);
        return folder + '/';
      } catch (error) {
        if (!module.FS.analyzePath(folder).exists) throw error;
      }
    }
  }

  // Where the command takes one file (Open, an MBR, a boot source) and
  // several were picked, the image goes first, in whatever order they were
  // picked: the largest file that is no list and no floppy. A list picked
  // with it is its list, stored under the image's name as the list beside it.
  // Without an image, a list goes first, with the files it names beside it.
  function oneFileFirst(files) {
    const isList = (file) => /\.txt$/i.test(file.name);
    const images = files.filter((file) => !isList(file) && !/\.fdd$/i.test(file.name));
    if (images.length > 0) {
      const image = images.reduce((a, b) => (b.size > a.size ? b : a));
      const lists = files.filter(isList);
      const rest = files.filter((file) => file !== image && !(lists.length === 1 && file === lists[0]));
      const ordered = [image];
      if (lists.length === 1) {
        const base = image.name.replace(/\.[^.]*$/, '');
        ordered.push(new File([lists[0]], base + '.txt', { lastModified: lists[0].lastModified }));
      }
      return ordered.concat(rest);
    }
    return [...files.filter(isList), ...files.filter((file) => !isList(file))];
  }

  const page = {
    async ask(caption, text) {
      return (await showQuestion(caption, text, true)) === 'yes';
    },
    async notify(text) {
      await showQuestion(document.title, text, false);
    },
    // The save's warnings: 0 for No, 1 for Yes, 2 for Yes with the offered
    // check box ticked.
    async askWarnings(caption, text, offer) {
      if ((await showQuestion(caption, text, true, offer)) !== 'yes') return 0;
      return offer !== '' && $('question-raise').checked ? 2 : 1;
    },
    async pickFiles(multiple, folder) {
      if (givenFiles) {
        const files = givenFiles;
        givenFiles = null;
        return storeFiles(multiple ? files : oneFileFirst(files), folder, false, multiple);
      }
      const picker = $('picker');
      return new Promise((resolve) => {
        // A page cannot read the list file beside a picked image, so the
        // picker always takes several files; where the command takes one,
        // the image goes first.
        picker.multiple = true;
        picker.value = '';
        picker.onchange = async () => {
          const files = multiple ? [...picker.files] : oneFileFirst([...picker.files]);
          resolve(await storeFiles(files, folder, false, multiple));
        };
        picker.oncancel = () => resolve(null);
        picker.click();
      });
    },
    askName(caption, offered) {
      const dialog = $('name-dialog');
      $('name-caption').textContent = caption;
      $('name-input').value = offered;
      return new Promise((resolve) => {
        dialog.addEventListener(
          'close',
          () => resolve(dialog.returnValue === 'ok' ? $('name-input').value.trim() : null),
          { once: true });
        dialog.returnValue = '';
        dialog.showModal();
        $('name-input').select();
      });
    },
    showProgress(position, maximum) {
      showProgressText(progressWhat, position, maximum);
    },
    showStatus(text) {
      $('write-panel').textContent = text;
    },
    putImage,
  };

  // ---- Commands ----------------------------------------------------------

  // Runs one of the session's commands; nothing else reaches the module
  // until it has ended, as the module's stack may be waiting for an answer.
  async function command(name, returnType, argTypes, args) {
    if (busy || !module) return null;
    busy = true;
    running = true;
    document.body.classList.add('busy');
    try {
      return await module.ccall(name, returnType, argTypes, args, { async: true });
    } finally {
      // The command's last stretch, the table's state and the new rows are
      // each a turn of their own, so that none holds the page for long.
      running = false;
      await nextTurn();
      const newState = readState();
      await nextTurn();
      busy = false;
      document.body.classList.remove('busy');
      if (!progressWhat) showProgressText('', 0, 1);
      show(newState);
    }
  }

  function call(name, returnType, argTypes, args) {
    return module.ccall(name, returnType, argTypes, args);
  }

  function baseName(fullName) {
    return fullName.slice(fullName.lastIndexOf('/') + 1);
  }

  // Hands a written file to the browser's download, under the name the
  // window would have written, and keeps a link to it.
  // The bytes of a file of the module's memory as a Blob: a kept file's own,
  // else copied a slice at a time so that the page never stops for long.
  async function fileBlob(fullName) {
    const node = module.FS.lookupPath(fullName).node;
    if (node.blob) return node.blob;
    const bytes = node.contents.subarray(0, node.usedBytes);
    const parts = [];
    for (let at = 0; at < bytes.length; at += kChunk) {
      parts.push(new Blob([bytes.subarray(at, at + kChunk)]));
      if (at + kChunk < bytes.length) await nextTurn();
    }
    return new Blob(parts);
  }

  function offer(blob, name) {
    const link = document.createElement('a');
    link.href = URL.createObjectURL(blob);
    link.download = name;
    link.textContent = name;
    downloads.push(link.href);
    $('written').append(link);
    link.click();
  }

  async function download(fullName) {
    offer(await fileBlob(fullName), baseName(fullName));
  }

  // A script beside the page, loaded once, when first needed.
  const scripts = new Map();
  function loadScript(name) {
    if (!scripts.has(name)) {
      scripts.set(name, new Promise((resolve, reject) => {
        const script = document.createElement('script');
        script.src = name;
        script.onload = resolve;
        script.onerror = () => {
          scripts.delete(name);
          script.remove();
          reject(new Error('the page could not load ' + name));
        };
        document.head.append(script);
      }));
    }
    return scripts.get(name);
  }

  // One .zip of the files, stored as they are (an image does not shrink
  // much), made a slice at a time. The zip writer comes with the first .zip.
  async function zipBlob(fullNames) {
    await loadScript('fflate.js');
    const parts = [];
    let failure = null;
    const packing = tr('Packing into .zip: {1} of {2}');
    const zip = new fflate.Zip((error, chunk) => {
      if (error) failure = error;
      else parts.push(chunk);
    });
    for (const fullName of fullNames) {
      const blob = await fileBlob(fullName);
      const entry = new fflate.ZipPassThrough(baseName(fullName));
      entry.mtime = new Date();
      zip.add(entry);
      if (blob.size === 0) entry.push(new Uint8Array(0), true);
      for (let at = 0; at < blob.size; at += kChunk) {
        const bytes = new Uint8Array(await blob.slice(at, at + kChunk).arrayBuffer());
        entry.push(bytes, at + kChunk >= blob.size);
        showProgressText(packing, Math.min(at + kChunk, blob.size) >> 10, blob.size >> 10);
        await nextTurn();
      }
    }
    zip.end();
    if (failure) throw failure;
    return new Blob(parts, { type: 'application/zip' });
  }

  function forgetDownloads() {
    for (const url of downloads.splice(0)) URL.revokeObjectURL(url);
    $('written').replaceChildren();
  }

  async function save() {
    if (busy || !module) return;
    $('write-panel').textContent = '';
    progressWhat = tr('Writing the image: {1} of {2}');
    const text = await command('MorvaneSave', 'string', [], []);
    progressWhat = '';
    const written = text ? JSON.parse(text) : {};
    if (!written.image) {
      // A save that ended before its image was written leaves no earlier
      // "written" on the status bar.
      $('write-panel').textContent = tr('The HDD image is not written.');
      showProgressText('', 0, 1);
      return;
    }
    forgetDownloads();
    await held(async () => {
      if (written.list && $('save-as').value === 'zip') {
        const name = baseName(written.image).replace(/\.[^.]*$/, '') + '.zip';
        offer(await zipBlob([written.image, written.list]), name);
      } else {
        await download(written.image);
        if (written.list) await download(written.list);
      }
    });
    showProgressText('', 0, 1);
  }

  async function extract() {
    if (busy || !state || !rowState(current) || !rowState(current).extractable) return;
    await held(() => readRowWhole(current));
    const floppy = await command('MorvaneExtract', 'string', ['number'], [current]);
    if (!floppy) return;
    forgetDownloads();
    await held(() => download(floppy));
  }

  // Reads the files into the module's file system with every command held
  // off, so that none starts while they are read.
  async function held(work) {
    busy = true;
    document.body.classList.add('busy');
    try {
      return await work();
    } finally {
      busy = false;
      document.body.classList.remove('busy');
    }
  }

  function storeHeld(files, root, whole = false, forFddRows = false) {
    return held(() => storeFiles(files, newFolder(root), whole, forFddRows));
  }

  async function dropFiles(row, files) {
    if (busy || !module || files.length === 0) return;
    const names = await storeHeld(files, '/dropped', false, row > kMbrRow + 1);
    await command('MorvaneDrop', null, ['number', 'string'], [row, JSON.stringify(names)]);
  }

  // Files dropped below the rows, on the drop zone, go where they belong:
  // an OS file onto the Boot row, a card's image named .mbr or .img onto the
  // MBR row, the rest (floppies, an image to open) after the last floppy.
  async function dropOnZone(files) {
    const osFile = (file) => /\.(rom|com|r0m|c0m)$/i.test(file.name);
    const mbrFile = (file) => /\.(mbr|img)$/i.test(file.name);
    const rest = files.filter((file) => !osFile(file) && !mbrFile(file));
    const mbr = files.find(mbrFile);
    const boot = files.find(osFile);
    if (mbr) await dropFiles(kMbrRow, [mbr]);
    if (boot) await dropFiles(kMbrRow + 1, [boot]);
    if (rest.length > 0) await dropFiles(closingRow(), rest);
  }

  // The files given to the page, once a command has read them, leave the
  // module's memory with their folder.
  function forgetStored(names) {
    for (const name of names) module.FS.unlink(name);
    if (names.length > 0) module.FS.rmdir(names[0].slice(0, names[0].lastIndexOf('/')));
  }

  // Files of this computer onto the current floppy row.
  async function putFiles(files) {
    if (busy || !module || files.length === 0 || !isFddRow(current)) return;
    const row = current;
    await held(() => readRowWhole(row));
    const names = await storeHeld(files, '/put', true);
    await command('MorvanePutFiles', null, ['number', 'string'], [row, JSON.stringify(names)]);
    forgetStored(names);
  }

  function chosenFiles() {
    return filesShown.filter((file) => selectedFiles.has(fileKey(file)))
      .map(({ user, name }) => ({ user, name }));
  }

  async function removeFiles() {
    const files = chosenFiles();
    if (busy || !module || files.length === 0) return null;
    const row = current;
    await held(() => readRowWhole(row));
    return command('MorvaneRemoveFiles', null, ['number', 'string'], [row, JSON.stringify(files)]);
  }

  // The selected files, each whole as on the disk, to the browser's
  // download under their names on the floppy.
  async function saveFiles() {
    const files = chosenFiles();
    if (busy || !module || files.length === 0) return;
    await held(() => readRowWhole(current));
    const text = await command('MorvaneSaveFiles', 'string', ['number', 'string'],
                               [current, JSON.stringify(files)]);
    const written = text ? JSON.parse(text) : [];
    if (written.length === 0) return;
    forgetDownloads();
    await held(async () => {
      for (const name of written) await download(name);
    });
    forgetStored(written);
  }

  // An empty floppy as the last FDD row, which becomes the current row.
  async function newFloppy() {
    if (busy || !module) return;
    const before = state.rows.length;
    await command('MorvaneNewFloppy', null, [], []);
    if (state.rows.length > before) setCurrent(closingRow() - 1);
  }

  function move(from, to) {
    return command('MorvaneMove', null, ['number', 'number'], [from, to]).then(() => {
      if (rowState(to) && from !== to) setCurrent(to);
    });
  }

  async function inspect() {
    if (busy || !module) return;
    const picker = $('inspect-picker');
    picker.value = '';
    picker.onchange = async () => {
      if (picker.files.length === 0 || busy) return;
      const [name] = await storeHeld([picker.files[0]], '/inspected');
      showReport(baseName(name), JSON.parse(call('MorvaneInspect', 'string', ['string'], [name])));
      module.FS.unlink(name);
    };
    picker.click();
  }

  function fileLines(files) {
    return files.map((file) =>
      '    ' + String(file.user).padStart(2) + '  ' + file.name.padEnd(12) + ' ' +
      String(file.size).padStart(8) + '  ' + file.attributes);
  }

  function recordLines(boot) {
    return ['  ' + fill(tr('Record: {1}'), boot.record),
            '  ' + fill(tr('Load address: {1}'), boot.loadAddress),
            '  ' + fill(tr('The ROM reads: {1}'), boot.kibRead),
            '  ' + fill(tr('Disk parameters: {1}'), boot.parameters)];
  }

  function showReport(name, report) {
    let lines = [];
    if (report.failure) {
      lines = [report.failure];
    } else if (report.kind === 'image') {
      lines.push(report.bytesOver
        ? fill(tr('Size: {1} bytes, FDD slots: {2}, and {3} bytes more'), report.size, report.slotCount,
               report.bytesOver)
        : fill(tr('Size: {1} bytes, FDD slots: {2}'), report.size, report.slotCount));
      lines.push(fill(tr('MBR: {1}'), report.geometry), '  ' + fill(tr('Diskettes: {1}'), report.diskettes));
      lines.push(tr('Boot area:'), ...recordLines(report.boot));
      for (const slot of report.slots) {
        lines.push(fill(tr('Slot {1}: {2}'), slot.slot, slot.summary), ...fileLines(slot.files));
      }
    } else {
      lines.push(fill(tr('Size: {1} bytes'), report.size));
      if (report.boot) lines.push(tr('System area:'), ...recordLines(report.boot));
      if (report.files) lines.push(fill(tr('Files: {1}'), report.summary), ...fileLines(report.files));
    }
    $('report-title').textContent = name;
    $('report-text').textContent = lines.join('\n');
    $('report').showModal();
    $('report-close').focus();
  }

  function showHelp() {
    if (document.querySelector('dialog[open]')) return;
    $('help').showModal();
    $('help-close').focus();
  }

  // ---- The view ----------------------------------------------------------

  function rowState(row) {
    return state ? state.rows[row - kMbrRow] : undefined;
  }

  function isFddRow(row) {
    return state && row > kMbrRow + 1 && row < kMbrRow + state.rows.length - 1;
  }

  function closingRow() {
    return kMbrRow + state.rows.length - 1;
  }

  function setCurrent(row) {
    if (!state) return;
    current = Math.max(kMbrRow, Math.min(row, closingRow()));
    // The current row is among those drawn: the grid scrolls to it first.
    if (!rowLine(current)) {
      const frame = $('grid-frame');
      frame.scrollTop = Math.max(0, $('rows').offsetTop + (current - kMbrRow) * drawnRowHeight() -
                                    frame.clientHeight / 2);
      drawRows();
    }
    for (const tr of $('rows').children) markCurrent(tr);
    const tr = rowLine(current);
    if (tr) {
      tr.scrollIntoView({ block: 'nearest' });
      $('grid').setAttribute('aria-activedescendant', tr.id);
    }
    $('extract').disabled = !rowState(current).extractable;
    showFiles();
  }

  function fileKey(file) {
    return file.user + ':' + file.name;
  }

  // Marks the selected files and tells the buttons what they may do.
  function showSelection() {
    for (const tr of $('files').tBodies[0].children) {
      if (tr.dataset.index === undefined) continue;
      const index = Number(tr.dataset.index);
      const file = filesShown[index];
      const selected = file !== undefined && selectedFiles.has(fileKey(file));
      tr.classList.toggle('selected', selected);
      tr.classList.toggle('cursor', index === filesCursor);
      tr.setAttribute('aria-selected', String(selected));
    }
    const cursorRow = $('files').querySelector('tbody tr.cursor');
    if (cursorRow) {
      $('files').setAttribute('aria-activedescendant', cursorRow.id);
      cursorRow.scrollIntoView({ block: 'nearest' });
    } else {
      $('files').removeAttribute('aria-activedescendant');
    }
    const onFloppy = isFddRow(filesRow) && $('files').dataset.floppy === 'true';
    $('put-files').disabled = !onFloppy;
    $('remove-files').disabled = !onFloppy || selectedFiles.size === 0;
    $('save-files').disabled = !onFloppy || selectedFiles.size === 0;
  }

  // A click selects one file, Ctrl+click adds or takes away one, Shift+click
  // a range from the last one clicked.
  function selectFile(index, event) {
    if (event.shiftKey && selectionAnchor >= 0) {
      if (!event.ctrlKey && !event.metaKey) selectedFiles.clear();
      const [first, last] = [Math.min(selectionAnchor, index), Math.max(selectionAnchor, index)];
      for (let i = first; i <= last; ++i) selectedFiles.add(fileKey(filesShown[i]));
    } else {
      const key = fileKey(filesShown[index]);
      const wasSelected = selectedFiles.has(key);
      if (!event.ctrlKey && !event.metaKey) selectedFiles.clear();
      if (wasSelected && (event.ctrlKey || event.metaKey)) selectedFiles.delete(key);
      else selectedFiles.add(key);
      selectionAnchor = index;
    }
    filesCursor = index;
    showSelection();
  }

  // The keys of the file list: the arrows, Home and End move the cursor and
  // select its file; with Shift they select the range from the anchor, with
  // Ctrl (Cmd on a Mac) they move the cursor alone; Space selects the
  // cursor's file, with Ctrl (Cmd) adds it or takes it away.
  function fileKeys(event) {
    const count = filesShown.length;
    if (count === 0) return false;
    const command = event.ctrlKey || event.metaKey;
    const moves = { ArrowUp: -1, ArrowDown: 1, Home: -count, End: count, PageUp: -10, PageDown: 10 };
    if (event.key in moves) {
      const from = filesCursor < 0 ? (moves[event.key] > 0 ? -1 : count) : filesCursor;
      const to = Math.max(0, Math.min(count - 1, from + moves[event.key]));
      if (event.shiftKey) {
        if (selectionAnchor < 0) selectionAnchor = Math.max(filesCursor, 0);
        selectFile(to, { shiftKey: true, ctrlKey: command, metaKey: false });
      } else if (command) {
        filesCursor = to;
        showSelection();
      } else {
        selectFile(to, {});
      }
      return true;
    }
    if (event.key === ' ' && filesCursor >= 0) {
      selectFile(filesCursor, { ctrlKey: command });
      return true;
    }
    return false;
  }

  function showFiles() {
    const view = JSON.parse(call('MorvaneRowFiles', 'string', ['number'], [current]));
    if (filesRow !== current) {
      filesRow = current;
      selectedFiles.clear();
      selectionAnchor = -1;
      filesCursor = -1;
    }
    const head = $('files').tHead;
    const body = $('files').tBodies[0];
    const cells = (tag, values) => {
      const tr = document.createElement('tr');
      for (const value of values) {
        const cell = document.createElement(tag);
        cell.textContent = value;
        tr.append(cell);
      }
      return tr;
    };
    head.replaceChildren();
    body.replaceChildren();
    filesShown = view.files || [];
    $('files').dataset.floppy = String(Boolean(view.files));
    if (view.files) {
      head.append(cells('th', [tr('User'), tr('Name'), tr('Size'), tr('Attributes')]));
      view.files.forEach((file, index) => {
        const tr = cells('td', [file.user, file.name, file.size, file.attributes]);
        tr.dataset.index = index;
        tr.id = 'file-' + index;
        body.append(tr);
      });
    } else {
      // The list keeps its header row, so that it stays a grid.
      head.append(cells('th', [tr('Field'), tr('Value')]));
      for (const [field, value] of view.fields || []) body.append(cells('td', [field, value]));
    }
    $('files').setAttribute('aria-multiselectable', String(Boolean(view.files)));
    // What was selected and is still there stays selected.
    const present = new Set(filesShown.map(fileKey));
    for (const key of [...selectedFiles]) if (!present.has(key)) selectedFiles.delete(key);
    if (selectionAnchor >= filesShown.length) selectionAnchor = -1;
    if (filesCursor >= filesShown.length) filesCursor = filesShown.length - 1;
    showSelection();
  }

  function readState() {
    return JSON.parse(call('MorvaneState', 'string', [], []));
  }

  function refresh() {
    if (module) show(readState());
  }

  // The grid draws the rows in view and kRowsAround more on each side; the
  // rows above and below them stand as one empty row each, of their height,
  // so that a table of 255 floppies keeps a few dozen rows in the page and
  // scrolls as a whole. The rows drawn are kept and only what differs is
  // changed: rows made anew at every step leave the browser much to collect.
  const kRowsAround = 40;
  // A row's height before one is drawn (px).
  const kRowHeight = 20;
  let rowHeight = 0;
  const spacers = [null, null];

  function rowLine(row) {
    return $('rows').querySelector('tr[data-row="' + Number(row) + '"]');
  }

  function drawnRowHeight() {
    return rowHeight || kRowHeight;
  }

  // Marks the row as current or not, touching only what changes: an
  // attribute set to the value it has is still a change for the browser.
  function markCurrent(tr) {
    if (!tr.dataset.row) return;
    const isCurrent = Number(tr.dataset.row) === current;
    if (tr.classList.contains('current') === isCurrent && tr.hasAttribute('aria-selected')) return;
    tr.classList.toggle('current', isCurrent);
    tr.setAttribute('aria-selected', String(isCurrent));
  }

  // An empty row that stands for `count` rows not drawn, or nothing.
  function spacer(which, count) {
    if (count === 0) return [];
    if (!spacers[which]) {
      const line = document.createElement('tr');
      line.className = 'spacer';
      line.setAttribute('aria-hidden', 'true');
      const cell = document.createElement('td');
      cell.colSpan = 4;
      line.append(cell);
      spacers[which] = line;
    }
    const height = count * drawnRowHeight() + 'px';
    const cell = spacers[which].firstChild;
    if (cell.style.height !== height) cell.style.height = height;
    return [spacers[which]];
  }

  function fillRow(line, source, index) {
    const row = kMbrRow + index;
    if (line.dataset.row !== String(row)) {
      line.dataset.row = row;
      line.id = 'row-' + row;
      line.setAttribute('aria-rowindex', String(index + 2));
    }
    if (line.draggable !== isFddRow(row)) line.draggable = isFddRow(row);
    // A row whose floppy was changed on the page: its files put or
    // removed, or a new floppy. The change lives with the row until Save.
    const name = source.changed ? fill(tr('{1} (changed)'), source.fileName) : source.fileName;
    const texts = [source.tag, name, source.directory, source.contents];
    const shown = line.shownTexts || (line.shownTexts = []);
    texts.forEach((text, cell) => {
      if (shown[cell] !== text) {
        line.children[cell].textContent = text;
        shown[cell] = text;
      }
    });
    const nameCell = line.children[1];
    const changedTitle = source.changed
      ? tr('The floppy is changed: the changes are written into the HDD image by the save') : '';
    if (nameCell.classList.contains('changed') !== source.changed) {
      nameCell.classList.toggle('changed', source.changed);
    }
    if (nameCell.title !== changedTitle) {
      if (changedTitle) nameCell.title = changedTitle;
      else nameCell.removeAttribute('title');
    }
    markCurrent(line);
  }

  // The rows in view and around them, from the state.
  function drawRows() {
    const body = $('rows');
    const frame = $('grid-frame');
    const count = state.rows.length;
    $('grid').setAttribute('aria-rowcount', String(count + 1));
    const height = drawnRowHeight();
    const top = Math.max(0, frame.scrollTop - body.offsetTop);
    const first = Math.max(0, Math.min(count, Math.floor(top / height) - kRowsAround));
    const end = Math.max(first, Math.min(count, Math.ceil((top + frame.clientHeight) / height) + kRowsAround));
    const kept = new Map();
    for (const line of body.children) if (line.dataset.row) kept.set(Number(line.dataset.row), line);
    const lines = [];
    for (let index = first; index < end; ++index) {
      let line = kept.get(kMbrRow + index);
      if (!line) {
        line = document.createElement('tr');
        for (let cell = 0; cell < 4; ++cell) line.append(document.createElement('td'));
      }
      fillRow(line, state.rows[index], index);
      lines.push(line);
    }
    const wanted = [...spacer(0, first), ...lines, ...spacer(1, count - end)];
    const children = body.children;
    if (wanted.length !== children.length || wanted.some((line, index) => children[index] !== line)) {
      body.replaceChildren(...wanted);
    }
    // The spacers' height follows the rows as drawn.
    if (lines.length > 0 && (first > 0 || end < count)) {
      const measured = (lines[lines.length - 1].getBoundingClientRect().bottom -
                        lines[0].getBoundingClientRect().top) / lines.length;
      if (measured > 0 && Math.abs(measured - rowHeight) > 0.5) {
        rowHeight = measured;
        spacer(0, first);
        spacer(1, count - end);
      }
    }
  }

  let drawing = false;
  function drawRowsSoon() {
    if (drawing || !state) return;
    drawing = true;
    requestAnimationFrame(() => {
      drawing = false;
      if (state) drawRows();
    });
  }

  function show(newState) {
    state = newState;
    $('header-text').textContent = state.header;
    drawRows();
    // Each step says in words what its colour says.
    for (const [id, done] of [['step-mbr', state.mbrReady], ['step-boot', state.bootReady],
                              ['step-fdd', state.fddReady]]) {
      $(id).classList.toggle('done', done);
      $(id).querySelector('.step-state').textContent = '— ' + (done ? tr('done') : tr('not done'));
    }
    const anyFloppy = state.rows.some((source, index) => isFddRow(kMbrRow + index));
    $('drop-zone').classList.toggle('compact', anyFloppy);
    const address = $('start-address');
    if (document.activeElement !== address) address.value = state.startAddress.text;
    address.disabled = !state.startAddress.enabled;
    $('save-list').checked = state.writeList;
    $('save-as').disabled = !state.writeList;
    $('count-panel').textContent = state.fddCountText;
    setCurrent(current);
  }

  // ---- The user's actions ------------------------------------------------

  function rowOf(target) {
    const tr = target.closest && target.closest('#rows tr[data-row]');
    return tr ? Number(tr.dataset.row) : 0;
  }

  // Work that would be lost with the page: a table changed since it was
  // opened or saved, or a floppy changed on the page.
  function unsaved() {
    return Boolean(state && (state.modified || state.rows.some((source) => source.changed)));
  }

  // The rows a PageUp or PageDown moves over: as many as the grid shows.
  function pageRows() {
    const height = drawnRowHeight();
    return Math.max(1, Math.floor($('grid-frame').clientHeight / height) - 1);
  }

  // Files the system hands the page (an .hdd opened with it): Open takes
  // them instead of the picker.
  function openGiven(files) {
    if (busy || !module || files.length === 0) return;
    givenFiles = files;
    command('MorvaneOpen', null, [], []).finally(() => { givenFiles = null; });
  }

  function wire() {
    $('new').onclick = () => command('MorvaneNew', null, [], []);
    $('open').onclick = () => command('MorvaneOpen', null, [], []);
    $('save').onclick = save;
    $('insert').onclick = () => command('MorvaneChoose', null, ['number'], [current]);
    $('remove').onclick = () => command('MorvaneRemove', null, ['number'], [current]);
    $('move-up').onclick = () => move(current, current - 1);
    $('move-down').onclick = () => move(current, current + 1);
    $('extract').onclick = extract;
    $('new-floppy').onclick = newFloppy;
    $('put-files').onclick = () => {
      if (busy || !module) return;
      const picker = $('put-picker');
      picker.value = '';
      picker.onchange = () => putFiles([...picker.files]);
      picker.click();
    };
    $('remove-files').onclick = removeFiles;
    $('save-files').onclick = saveFiles;
    $('inspect').onclick = inspect;
    $('write-card').onclick = () => {
      if (busy) return;
      page.notify(tr('The page cannot write the image to a card: the browser gives it no access to devices.\n' +
                     'Write the saved image with the command morvane-cli write or in the Morvane window ' +
                     '(File > Write to card...).'));
    };
    $('help-button').onclick = showHelp;
    $('report-close').onclick = () => $('report').close();
    $('help-close').onclick = () => $('help').close();

    // The keys of the whole page: Ctrl+S, Ctrl+O (Cmd+S, Cmd+O on a Mac) and
    // F1.
    document.addEventListener('keydown', (event) => {
      if (document.querySelector('dialog[open]')) return;
      const withCommandKey = event.ctrlKey || event.metaKey;
      if (event.key === 'F1') {
        event.preventDefault();
        showHelp();
      } else if (withCommandKey && !event.altKey && (event.code === 'KeyS' || event.code === 'KeyO')) {
        event.preventDefault();
        if (busy) return;
        if (event.code === 'KeyS') save();
        else command('MorvaneOpen', null, [], []);
      }
    });
    // F1 opens the browser's own help in some browsers: the page's comes
    // instead.
    window.addEventListener('help', (event) => event.preventDefault());

    const grid = $('grid');
    grid.addEventListener('click', (event) => {
      const row = rowOf(event.target);
      if (row && !busy) setCurrent(row);
    });
    grid.addEventListener('dblclick', (event) => {
      const row = rowOf(event.target);
      if (!row || busy) return;
      setCurrent(row);
      command('MorvaneChoose', null, ['number'], [row]);
    });
    // The window's keys, and on a Mac the same through Cmd, with Backspace
    // for Delete and Enter for Insert.
    grid.addEventListener('keydown', (event) => {
      if (busy) return;
      const moving = event.ctrlKey || event.metaKey;
      const choose = () => command('MorvaneChoose', null, ['number'], [current]);
      const remove = () => command('MorvaneRemove', null, ['number'], [current]);
      const keys = {
        Insert: choose,
        Enter: choose,
        Delete: remove,
        Backspace: remove,
        ArrowUp: () => (moving ? move(current, current - 1) : setCurrent(current - 1)),
        ArrowDown: () => (moving ? move(current, current + 1) : setCurrent(current + 1)),
        Home: () => setCurrent(kMbrRow),
        End: () => setCurrent(closingRow()),
        PageUp: () => setCurrent(current - pageRows()),
        PageDown: () => setCurrent(current + pageRows()),
      };
      if (keys[event.key] && !event.altKey) {
        event.preventDefault();
        keys[event.key]();
      }
    });

    // A row dragged within the grid moves; files dragged from the file
    // manager go onto the row they are dropped on, in their order, and
    // dropped below the rows (on the drop zone) onto the closing row.
    const frame = $('grid-frame');
    frame.addEventListener('scroll', drawRowsSoon, { passive: true });
    window.addEventListener('resize', drawRowsSoon);
    let dragged = 0;
    const clearTargets = () => {
      for (const tr of $('rows').children) tr.classList.remove('drop-target');
      frame.classList.remove('drop-target');
    };
    frame.addEventListener('dragstart', (event) => {
      dragged = rowOf(event.target);
      event.dataTransfer.effectAllowed = 'move';
      event.dataTransfer.setData('text/plain', String(dragged));
    });
    frame.addEventListener('dragover', (event) => {
      event.preventDefault();
      clearTargets();
      const tr = event.target.closest && event.target.closest('#rows tr[data-row]');
      if (tr) tr.classList.add('drop-target');
      else frame.classList.add('drop-target');
    });
    frame.addEventListener('dragleave', clearTargets);
    frame.addEventListener('drop', (event) => {
      event.preventDefault();
      clearTargets();
      const onto = rowOf(event.target) || (state ? closingRow() : 0);
      if (event.dataTransfer.files.length > 0) {
        dragged = 0;
        if (rowOf(event.target)) dropFiles(onto, [...event.dataTransfer.files]);
        else dropOnZone([...event.dataTransfer.files]);
      } else if (dragged && onto) {
        // Dropped on the closing row, the image goes to the end of the list.
        move(dragged, Math.min(onto, closingRow() - 1));
        dragged = 0;
      }
    });

    // The file list: files picked out by clicks and keys, removed by Delete
    // (Backspace on a Mac); files dragged from the file manager onto it go
    // onto the floppy.
    const files = $('files');
    files.addEventListener('click', (event) => {
      const tr = event.target.closest && event.target.closest('#files tbody tr');
      if (!tr || busy || tr.dataset.index === undefined) return;
      selectFile(Number(tr.dataset.index), event);
    });
    files.addEventListener('keydown', (event) => {
      if (busy) return;
      if (event.key === 'Delete' || event.key === 'Backspace') {
        event.preventDefault();
        removeFiles();
      } else if (event.code === 'KeyA' && (event.ctrlKey || event.metaKey)) {
        event.preventDefault();
        for (const file of filesShown) selectedFiles.add(fileKey(file));
        showSelection();
      } else if (!event.altKey && fileKeys(event)) {
        event.preventDefault();
      }
    });
    const filesFrame = $('files-frame');
    filesFrame.addEventListener('dragover', (event) => {
      event.preventDefault();
      filesFrame.classList.add('drop-target');
    });
    filesFrame.addEventListener('dragleave', () => filesFrame.classList.remove('drop-target'));
    filesFrame.addEventListener('drop', (event) => {
      event.preventDefault();
      filesFrame.classList.remove('drop-target');
      if (event.dataTransfer.files.length > 0) putFiles([...event.dataTransfer.files]);
    });

    $('start-address').addEventListener('input', (event) => {
      if (busy) return;
      call('MorvaneTypeStartAddress', null, ['string'], [event.target.value]);
      refresh();
    });
    $('save-list').addEventListener('change', () => {
      if (busy) return;
      call('MorvaneSetWriteList', null, ['number'], [$('save-list').checked ? 1 : 0]);
      refresh();
    });
    // The language, chosen here, is kept for the next visit.
    $('language').addEventListener('change', () => {
      const chosen = $('language').value;
      // A command waiting for an answer holds the module: the language
      // changes once it has ended.
      if (busy) {
        $('language').value = language;
        return;
      }
      try {
        localStorage.setItem(kLanguageKey, chosen);
      } catch {
        // Not kept: no storage.
      }
      useLanguage(chosen);
    });
    // How the image and its list are given: kept for the next visit.
    try {
      const kept = localStorage.getItem('morvane.saveAs');
      if (kept === 'zip' || kept === 'files') $('save-as').value = kept;
    } catch {
      // No storage (file:// in some browsers): the default stays.
    }
    $('save-as').addEventListener('change', () => {
      try {
        localStorage.setItem('morvane.saveAs', $('save-as').value);
      } catch {
        // Not kept, as above.
      }
    });

    // The status bar's first panel tells what is under the pointer.
    document.addEventListener('mouseover', (event) => {
      const titled = event.target.closest && event.target.closest('[title]');
      $('hint-panel').textContent = titled ? titled.title : '';
    });

    // The window asks before unsaved work is lost; so does the page.
    window.addEventListener('beforeunload', (event) => {
      if (!unsaved()) return;
      event.preventDefault();
      event.returnValue = '';
    });

    // Installed, the page opens the .hdd files the system hands it.
    if ('launchQueue' in window) {
      window.launchQueue.setConsumer(async (launch) => {
        const given = await Promise.all((launch.files || []).map((handle) => handle.getFile()));
        const start = () => openGiven(given);
        if (module) start();
        else document.addEventListener('morvane-ready', start, { once: true });
      });
    }
    // Offline after one visit: the service worker keeps the page's files.
    // A page from file:// has none, and needs none.
    // The manifest too is for a page from a server: from file:// a browser
    // refuses to fetch it.
    if (location.protocol.startsWith('http')) {
      const manifest = document.createElement('link');
      manifest.rel = 'manifest';
      manifest.href = 'manifest.webmanifest';
      document.head.append(manifest);
      if ('serviceWorker' in navigator) navigator.serviceWorker.register('sw.js').catch(() => {});
    }
  }

  wire();
  language = startLanguage();
  useLanguage(language);
  // The module: morvane.wasm beside the page, compiled as it arrives. A
  // page from file://, where a browser fetches nothing, has its bytes from
  // a script instead, as hexadecimal digits.
  function loadModule() {
    if (location.protocol !== 'file:') return MorvaneModule({ page });
    return loadScript('morvane-wasm.js').then(() => {
      const digits = self.MorvaneWasm;
      delete self.MorvaneWasm;
      const bytes = new Uint8Array(digits.length / 2);
      for (let i = 0; i < bytes.length; ++i) bytes[i] = parseInt(digits.substr(2 * i, 2), 16);
      return MorvaneModule({ page, wasmBinary: bytes });
    });
  }

  loadModule().then((instance) => {
    module = instance;
    useLanguage(language);
    $('grid').focus();
    document.body.dataset.ready = 'true';
    document.dispatchEvent(new Event('morvane-ready'));
  });
})();
