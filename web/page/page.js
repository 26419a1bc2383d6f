'use strict';
// The page's script. It shows what the module's session gives (the grid, the
// steps, the file list), turns the user's actions into the session's
// commands, and is the commands' dialogs (Module.page): each question waits
// for the user while the command's stack is put aside.
(() => {
  const $ = (id) => document.getElementById(id);
  const kMbrRow = 1;
  const kWriteCardNotice =
    'Страница не может записать образ на карту: браузер не даёт ей доступа к устройствам.\n' +
    'Запишите сохранённый образ командой morvane-cli write или в окне Morvane ' +
    '(File > Записать на карту...).';
  // A row whose floppy was changed on the page: its files put or removed,
  // or a new floppy. The change lives with the row until Save.
  const kChangedMark = ' (изменена)';
  const kChangedHint = 'Дискета изменена: изменения будут записаны в образ HDD при сохранении';

  let module = null;
  let busy = false;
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

  // The files into a fresh folder of the module's file system, each read
  // once: the file system keeps the bytes it is given instead of copying.
  async function storeFiles(files, folder) {
    const names = [];
    for (const file of files) {
      const bytes = new Uint8Array(await file.arrayBuffer());
      const name = folder + file.name;
      module.FS.writeFile(name, bytes, { canOwn: true });
      names.push(name);
    }
    return names;
  }

  function newFolder(root) {
    for (;;) {
      const folder = `${root}/${++folderCount}`;
      try {
        module.FS.mkdirTree(folder);
        return folder + '/';
      } catch (error) {
        if (!module.FS.analyzePath(folder).exists) throw error;
      }
    }
  }

  // An image picked with its list file comes first: Open opens the first
  // file, and the list beside it names the slots.
  function imageFirst(files) {
    const isImage = (file) => /\.hdd$/i.test(file.name);
    return [...files].sort((a, b) => Number(isImage(b)) - Number(isImage(a)));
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
    pickFiles(multiple, folder) {
      const picker = $('picker');
      return new Promise((resolve) => {
        // A page cannot read the list file beside a picked image, so the
        // picker always takes several files; where the command takes one,
        // the image goes first.
        picker.multiple = true;
        picker.value = '';
        picker.onchange = async () => {
          const files = multiple ? [...picker.files] : imageFirst(picker.files);
          resolve(await storeFiles(files, folder));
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
      $('progress').max = Math.max(maximum, 1);
      $('progress').value = Math.min(position, maximum);
    },
    showStatus(text) {
      $('write-panel').textContent = text;
    },
  };

  // ---- Commands ----------------------------------------------------------

  // Runs one of the session's commands; nothing else reaches the module
  // until it has ended, as the module's stack may be waiting for an answer.
  async function command(name, returnType, argTypes, args) {
    if (busy || !module) return null;
    busy = true;
    document.body.classList.add('busy');
    try {
      return await module.ccall(name, returnType, argTypes, args, { async: true });
    } finally {
      busy = false;
      document.body.classList.remove('busy');
      refresh();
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
  function download(fullName) {
    const node = module.FS.lookupPath(fullName).node;
    const blob = new Blob([node.contents.subarray(0, node.usedBytes)]);
    const link = document.createElement('a');
    link.href = URL.createObjectURL(blob);
    link.download = baseName(fullName);
    link.textContent = baseName(fullName);
    downloads.push(link.href);
    $('written').append(link);
    link.click();
  }

  function forgetDownloads() {
    for (const url of downloads.splice(0)) URL.revokeObjectURL(url);
    $('written').replaceChildren();
  }

  async function save() {
    const text = await command('MorvaneSave', 'string', [], []);
    if (!text) return;
    const written = JSON.parse(text);
    if (!written.image) return;
    forgetDownloads();
    download(written.image);
    if (written.list) download(written.list);
  }

  async function extract() {
    if (!state || !rowState(current) || !rowState(current).extractable) return;
    const floppy = await command('MorvaneExtract', 'string', ['number'], [current]);
    if (!floppy) return;
    forgetDownloads();
    download(floppy);
  }

  // Reads the files into the module's file system with every command held
  // off, so that none starts while they are read.
  async function storeHeld(files, root) {
    busy = true;
    document.body.classList.add('busy');
    try {
      return await storeFiles(files, newFolder(root));
    } finally {
      busy = false;
      document.body.classList.remove('busy');
    }
  }

  async function dropFiles(row, files) {
    if (busy || !module || files.length === 0) return;
    const names = await storeHeld(files, '/dropped');
    await command('MorvaneDrop', null, ['number', 'string'], [row, JSON.stringify(names)]);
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
    const names = await storeHeld(files, '/put');
    await command('MorvanePutFiles', null, ['number', 'string'], [row, JSON.stringify(names)]);
    forgetStored(names);
  }

  function chosenFiles() {
    return filesShown.filter((file) => selectedFiles.has(fileKey(file)))
      .map(({ user, name }) => ({ user, name }));
  }

  function removeFiles() {
    const files = chosenFiles();
    if (busy || !module || files.length === 0) return null;
    return command('MorvaneRemoveFiles', null, ['number', 'string'], [current, JSON.stringify(files)]);
  }

  // The selected files, each whole as on the disk, to the browser's
  // download under their names on the floppy.
  async function saveFiles() {
    const files = chosenFiles();
    if (busy || !module || files.length === 0) return;
    const text = await command('MorvaneSaveFiles', 'string', ['number', 'string'],
                               [current, JSON.stringify(files)]);
    const written = text ? JSON.parse(text) : [];
    if (written.length === 0) return;
    forgetDownloads();
    for (const name of written) download(name);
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
      `    ${String(file.user).padStart(2)}  ${file.name.padEnd(12)} ${String(file.size).padStart(8)}  ${file.attributes}`);
  }

  function recordLines(boot) {
    return [`  Запись: ${boot.record}`, `  Адрес загрузки: ${boot.loadAddress}`,
            `  Читает ПЗУ: ${boot.kibRead}`, `  Параметры диска: ${boot.parameters}`];
  }

  function showReport(name, report) {
    let lines = [];
    if (report.failure) {
      lines = [report.failure];
    } else if (report.kind === 'image') {
      lines.push(`Размер: ${report.size} байт, слотов FDD: ${report.slotCount}` +
                 (report.bytesOver ? `, и ещё ${report.bytesOver} байт` : ''));
      lines.push(`MBR: ${report.geometry}`, `  Дискеты: ${report.diskettes}`);
      lines.push('Область загрузки:', ...recordLines(report.boot));
      for (const slot of report.slots) {
        lines.push(`Слот ${slot.slot}: ${slot.summary}`, ...fileLines(slot.files));
      }
    } else {
      lines.push(`Размер: ${report.size} байт`);
      if (report.boot) lines.push('Системная область:', ...recordLines(report.boot));
      if (report.files) lines.push(`Файлы: ${report.summary}`, ...fileLines(report.files));
    }
    $('report-title').textContent = name;
    $('report-text').textContent = lines.join('\n');
    $('report').hidden = false;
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
    for (const tr of $('rows').children) {
      tr.classList.toggle('current', Number(tr.dataset.row) === current);
    }
    const tr = $('rows').children[current - kMbrRow];
    if (tr) tr.scrollIntoView({ block: 'nearest' });
    $('extract').disabled = !rowState(current).extractable;
    showFiles();
  }

  function fileKey(file) {
    return `${file.user}:${file.name}`;
  }

  // Marks the selected files and tells the buttons what they may do.
  function showSelection() {
    for (const tr of $('files').tBodies[0].children) {
      const file = filesShown[Number(tr.dataset.index)];
      tr.classList.toggle('selected', file !== undefined && selectedFiles.has(fileKey(file)));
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
    showSelection();
  }

  function showFiles() {
    const view = JSON.parse(call('MorvaneRowFiles', 'string', ['number'], [current]));
    if (filesRow !== current) {
      filesRow = current;
      selectedFiles.clear();
      selectionAnchor = -1;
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
      head.append(cells('th', ['Польз.', 'Имя', 'Размер', 'Атрибуты']));
      view.files.forEach((file, index) => {
        const tr = cells('td', [file.user, file.name, file.size, file.attributes]);
        tr.dataset.index = index;
        body.append(tr);
      });
    } else if (view.fields) {
      head.append(cells('th', ['Поле', 'Значение']));
      for (const [field, value] of view.fields) body.append(cells('td', [field, value]));
    }
    // What was selected and is still there stays selected.
    const present = new Set(filesShown.map(fileKey));
    for (const key of [...selectedFiles]) if (!present.has(key)) selectedFiles.delete(key);
    if (selectionAnchor >= filesShown.length) selectionAnchor = -1;
    showSelection();
  }

  function refresh() {
    if (!module) return;
    state = JSON.parse(call('MorvaneState', 'string', [], []));
    $('header-text').textContent = state.header;
    const rows = state.rows.map((source, index) => {
      const row = kMbrRow + index;
      const tr = document.createElement('tr');
      tr.dataset.row = row;
      tr.draggable = isFddRow(row);
      const name = source.fileName + (source.changed ? kChangedMark : '');
      for (const text of [source.tag, name, source.directory, source.contents]) {
        const td = document.createElement('td');
        td.textContent = text;
        tr.append(td);
      }
      if (source.changed) {
        tr.children[1].classList.add('changed');
        tr.children[1].title = kChangedHint;
      }
      return tr;
    });
    $('rows').replaceChildren(...rows);
    $('step-mbr').classList.toggle('done', state.mbrReady);
    $('step-boot').classList.toggle('done', state.bootReady);
    $('step-fdd').classList.toggle('done', state.fddReady);
    const address = $('start-address');
    if (document.activeElement !== address) address.value = state.startAddress.text;
    address.disabled = !state.startAddress.enabled;
    $('save-list').checked = state.writeList;
    $('names-only').checked = state.namesOnly;
    $('names-only').disabled = !state.writeList;
    $('count-panel').textContent = state.fddCountText;
    setCurrent(current);
  }

  // ---- The user's actions ------------------------------------------------

  function rowOf(target) {
    const tr = target.closest && target.closest('#rows tr');
    return tr ? Number(tr.dataset.row) : 0;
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
    $('write-card').onclick = () => { if (!busy) page.notify(kWriteCardNotice); };
    $('report-close').onclick = () => { $('report').hidden = true; };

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
    grid.addEventListener('keydown', (event) => {
      if (busy) return;
      const keys = {
        Insert: () => command('MorvaneChoose', null, ['number'], [current]),
        Enter: () => command('MorvaneChoose', null, ['number'], [current]),
        Delete: () => command('MorvaneRemove', null, ['number'], [current]),
        ArrowUp: () => (event.ctrlKey ? move(current, current - 1) : setCurrent(current - 1)),
        ArrowDown: () => (event.ctrlKey ? move(current, current + 1) : setCurrent(current + 1)),
      };
      if (keys[event.key]) {
        event.preventDefault();
        keys[event.key]();
      }
    });

    // A row dragged within the grid moves; files dragged from the file
    // manager go onto the row they are dropped on, in their order.
    const frame = $('grid-frame');
    let dragged = 0;
    frame.addEventListener('dragstart', (event) => {
      dragged = rowOf(event.target);
      event.dataTransfer.effectAllowed = 'move';
      event.dataTransfer.setData('text/plain', String(dragged));
    });
    frame.addEventListener('dragover', (event) => {
      event.preventDefault();
      for (const tr of $('rows').children) tr.classList.remove('drop-target');
      const tr = event.target.closest && event.target.closest('#rows tr');
      if (tr) tr.classList.add('drop-target');
    });
    frame.addEventListener('dragleave', () => {
      for (const tr of $('rows').children) tr.classList.remove('drop-target');
    });
    frame.addEventListener('drop', (event) => {
      event.preventDefault();
      for (const tr of $('rows').children) tr.classList.remove('drop-target');
      const onto = rowOf(event.target);
      if (event.dataTransfer.files.length > 0) {
        dragged = 0;
        dropFiles(onto, [...event.dataTransfer.files]);
      } else if (dragged && onto) {
        // Dropped on the closing row, the image goes to the end of the list.
        move(dragged, Math.min(onto, closingRow() - 1));
        dragged = 0;
      }
    });

    // The file list: files picked out by clicks, removed by Delete; files
    // dragged from the file manager onto it go onto the floppy.
    const files = $('files');
    files.addEventListener('click', (event) => {
      const tr = event.target.closest && event.target.closest('#files tbody tr');
      if (!tr || busy || tr.dataset.index === undefined) return;
      selectFile(Number(tr.dataset.index), event);
    });
    files.addEventListener('keydown', (event) => {
      if (busy) return;
      if (event.key === 'Delete') {
        event.preventDefault();
        removeFiles();
      } else if (event.code === 'KeyA' && (event.ctrlKey || event.metaKey)) {
        event.preventDefault();
        for (const file of filesShown) selectedFiles.add(fileKey(file));
        showSelection();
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
    for (const box of ['save-list', 'names-only']) {
      $(box).addEventListener('change', () => {
        if (busy) return;
        call('MorvaneSetListOptions', null, ['number', 'number'],
             [$('save-list').checked ? 1 : 0, $('names-only').checked ? 1 : 0]);
        refresh();
      });
    }

    // The status bar's first panel tells what is under the pointer.
    document.addEventListener('mouseover', (event) => {
      const titled = event.target.closest && event.target.closest('[title]');
      const hint = titled ? titled.title : '';
      $('hint-panel').textContent = hint.includes('|') ? hint.split('|')[1] : hint;
    });
  }

  wire();
  MorvaneModule({ page }).then((instance) => {
    module = instance;
    refresh();
    $('grid').focus();
    document.body.dataset.ready = 'true';
  });
})();
