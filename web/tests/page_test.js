'use strict';
// The page end to end in a real browser: Debian's chromium, headless, driven
// by puppeteer-core, against the page served on 127.0.0.1 by this script.
//
//   node page_test.js --page DIR --cli MORVANE_CLI --out DIR [--floppies N]
//
// With the default three floppies it gives the page an MBR, an OS file with
// a start address and three floppies (two by the file input, one dropped,
// whose odd size asks a question), saves, and compares the downloaded image
// and list byte for byte with what morvane-cli builds from the same files;
// opens the image back with its list, answers No to removing a row, extracts
// a slot and compares it with morvane-cli's extract, and reads the image's
// inspect report. Then, on a fresh page, it works with the files of floppy
// rows: puts files by the picker and by a drop, makes a new floppy, removes a
// file after its question, saves two files, extracts the changed new floppy, and
// saves the image twice, with an MBR whose diskette count is lower than the
// FDD count: the check box that raises the count is not offered while the
// MBR's geometry cannot hold the floppies, and ticked when it can; the
// image's slots and count are checked with morvane-cli. With --floppies N (the
// 255-slot bench) it builds N floppies given by the file input, reports the
// time to the filled table, the time from Save to the complete download and
// the page's peak memory, and compares the image with morvane-cli's.
//
// Around these it checks what a newcomer meets: the empty page explains
// itself (its heading, what it makes, the drop zone, the help with the
// window's guide on F1), axe-core finds no violation (empty, filled, with a
// dialog open), no folder of the module's memory shows anywhere (a watcher
// in the page sees every text and attribute), the progress counts files read
// and written, a failed save leaves no "written" on the status bar, the page
// asks before unsaved work is lost, the keys of the grid and the file list
// (Home/End/PageUp/PageDown, Shift and Ctrl selection, Ctrl+S, F1, a Mac's
// Cmd+arrows and Backspace), the ARIA grids with their selected rows, the
// layout at 1280x800, 800x600 and 390x844 (screenshots kept), Open of an
// image and its list in either order or the image alone, the save as one
// .zip or two files, and the web app's manifest with its file handler and
// the service worker that opens the page offline.
//
// The page follows the browser's language: these run in a browser that asks
// for Russian, the page's texts as they have always been. Then in each
// language, Russian by the browser's language and English by the page's own
// switch (kept for the next visit), one question, one refusal and one error
// read in that language alone.
//
// Last, a table of 120 floppies: the grid draws the rows in view and some
// around them, not all, tells its whole length to assistive technology, and
// brings any row into view by the keys (End, Home, PageDown) and the scroll,
// each row with its own floppy.
//
// Every wait has a deadline and says what it waited for. The log and the
// screenshots of the page are left in the --out folder.

const assert = require('node:assert/strict');
const childProcess = require('node:child_process');
const fs = require('node:fs');
const http = require('node:http');
const os = require('node:os');
const path = require('node:path');
const puppeteer = require('puppeteer-core');

// The zip reader: the page's own zip writer's package, which scripts/web
// installs beside the page's sources.
const fflate = require(path.join(__dirname, '..', 'node_modules', 'fflate'));

const kSizes = [[1280, 800], [800, 600], [390, 844]];

const kSystemArea = 40960;
const kFloppySize = 839680;
const kOddFloppySize = 830000;
const kRecord = 128;
const kDeadline = 120000;  // ms for one step, also on a loaded machine
const kBuildDeadline = 600000;  // ms for a 255-slot build

function Options() {
  const options = { floppies: 3, chromium: '/usr/bin/chromium' };
  const args = process.argv.slice(2);
  for (let i = 0; i < args.length; i += 2) {
    const key = args[i].replace(/^--/, '');
    if (!(key in { page: 1, cli: 1, out: 1, floppies: 1, chromium: 1 }) || args[i + 1] === undefined) {
      throw new Error(`usage: node page_test.js --page DIR --cli MORVANE_CLI --out DIR [--floppies N]`);
    }
    options[key] = key === 'floppies' ? Number(args[i + 1]) : path.resolve(args[i + 1]);
  }
  for (const needed of ['page', 'cli', 'out']) {
    if (!options[needed]) throw new Error(`--${needed} is missing`);
  }
  return options;
}

const options = Options();
fs.mkdirSync(options.out, { recursive: true });
const logFile = path.join(options.out, options.floppies === 3 ? 'page_test.log' : 'page_bench.log');
fs.writeFileSync(logFile, '');
function Log(text) {
  fs.appendFileSync(logFile, text + '\n');
  console.log(text);
}

// Bytes that differ from file to file and from offset to offset.
function Pattern(size, seed) {
  const bytes = Buffer.alloc(size);
  let value = seed * 2654435761 >>> 0;
  for (let i = 0; i < size; ++i) {
    value = (value * 1103515245 + 12345) >>> 0;
    bytes[i] = value >>> 24;
  }
  return bytes;
}

// A floppy whose data area holds an empty directory (E5h) and, at its end,
// bytes of its own, so that a slot tells which floppy it came from.
function Floppy(size, seed) {
  const bytes = Buffer.alloc(size, 0xe5);
  Pattern(kSystemArea, seed).copy(bytes, 0);
  Pattern(4096, seed + 1000).copy(bytes, size - 4096);
  return bytes;
}

// An MBR of a card of 4 cylinders, 16 heads and 63 sectors: room for two
// diskettes after the MBR and boot areas, and a diskette count of 1.
function MbrOfOneDiskette() {
  const bytes = Buffer.alloc(1024);
  bytes[0x80] = 63;
  bytes[0x81] = 16;
  bytes.writeUInt16LE(4, 0x82);
  bytes.writeUInt16LE(1, 0x84);
  return bytes;
}

// A file as it comes back from a disk: whole records, the last one padded
// with 1Ah.
function Padded(bytes) {
  const size = Math.ceil(bytes.length / kRecord) * kRecord;
  return Buffer.concat([bytes, Buffer.alloc(size - bytes.length, 0x1a)]);
}

function MakeFixtures(dir, floppies) {
  const write = (name, bytes) => {
    fs.writeFileSync(path.join(dir, name), bytes);
    return path.join(dir, name);
  };
  const fixtures = {
    mbr: write('mbr.img', Pattern(1024, 1)),
    os: write('os.com', Pattern(8192, 2)),
    floppies: [],
    mbrOfOne: write('one.img', MbrOfOneDiskette()),
    hello: write('hello.com', Pattern(300, 3)),
    data: write('data.txt', Pattern(5000, 4)),
    newFile: write('new.bin', Pattern(1000, 5)),
    badName: write('long-name.text', Pattern(100, 6)),
  };
  for (let i = 1; i <= floppies; ++i) {
    const size = floppies === 3 && i === 3 ? kOddFloppySize : kFloppySize;
    const name = `disk${String(i).padStart(3, '0')}.fdd`;
    fixtures.floppies.push(write(name, Floppy(size, 10 + i)));
  }
  return fixtures;
}

function RunCli(args) {
  const run = childProcess.spawnSync(options.cli, args, { encoding: 'utf8', timeout: kDeadline });
  if (run.error) throw new Error(`${options.cli} ${args.join(' ')}: ${run.error.message}`);
  assert.equal(run.status, 0, `${options.cli} ${args[0]} failed: ${run.stderr}`);
  return run;
}

// The page's files over HTTP on a free port of 127.0.0.1.
function Serve(dir) {
  const types = { '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css', '.svg': 'image/svg+xml',
                  '.wasm': 'application/wasm',
                  '.webmanifest': 'application/manifest+json' };
  const server = http.createServer((request, response) => {
    const name = path.join(dir, path.normalize(decodeURIComponent(request.url.split('?')[0])));
    if (!name.startsWith(dir) || !fs.existsSync(name) || !fs.statSync(name).isFile()) {
      response.writeHead(404).end();
      return;
    }
    response.writeHead(200, { 'Content-Type': types[path.extname(name)] || 'application/octet-stream' });
    fs.createReadStream(name).pipe(response);
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

// Resolves with the value, or fails with `what` when the deadline passes.
function WithDeadline(promise, what, ms = kDeadline) {
  let timer;
  const deadline = new Promise((_, reject) => {
    timer = setTimeout(() => reject(new Error(`no ${what} within ${ms / 1000} s`)), ms);
  });
  return Promise.race([promise, deadline]).finally(() => clearTimeout(timer));
}

// The browser's downloads by their file names, each resolved when complete.
class TDownloads {
  constructor(session, dir) {
    this.dir = dir;
    this.names = new Map();
    this.waiting = new Map();
    session.on('Browser.downloadWillBegin', (event) => this.names.set(event.guid, event.suggestedFilename));
    session.on('Browser.downloadProgress', (event) => {
      if (event.state !== 'completed' && event.state !== 'canceled') return;
      const name = this.names.get(event.guid);
      const waiter = this.Waiter(name);
      if (event.state === 'completed') waiter.resolve(path.join(this.dir, name));
      else waiter.reject(new Error(`the download of ${name} was cancelled`));
    });
  }
  Waiter(name) {
    if (!this.waiting.has(name)) {
      let resolve;
      let reject;
      const promise = new Promise((yes, no) => { resolve = yes; reject = no; });
      this.waiting.set(name, { promise, resolve, reject });
    }
    return this.waiting.get(name);
  }
  Forget(name) {
    this.waiting.delete(name);
    fs.rmSync(path.join(this.dir, name), { force: true });
  }
  Of(name, ms = kDeadline) {
    return WithDeadline(this.Waiter(name).promise, `download of ${name}`, ms);
  }
}

class TPageDriver {
  constructor(page) {
    this.page = page;
  }

  async WaitReady() {
    await this.page.waitForSelector('body[data-ready="true"]', { timeout: kDeadline })
      .catch(() => { throw new Error('the page did not load its module'); });
  }

  async State() {
    return this.page.evaluate(() => [...document.querySelectorAll('#rows tr')].map(
      (tr) => [...tr.children].map((td) => td.textContent)));
  }

  async ClickRow(row) {
    await this.page.click(`#rows tr[data-row="${row}"] td:nth-child(2)`);
  }

  // Clicks the button and gives the file picker that opens the files.
  async PickFiles(button, files) {
    const [chooser] = await Promise.all([
      this.page.waitForFileChooser({ timeout: kDeadline })
        .catch(() => { throw new Error(`no file picker opened after ${button}`); }),
      this.page.click(button),
    ]);
    await chooser.accept(files);
  }

  // Waits for the page's question, checks its text and answers.
  async Answer(textPart, button) {
    await this.page.waitForSelector('#question[open]', { timeout: kDeadline })
      .catch(() => { throw new Error(`no question "${textPart}" came`); });
    const text = await this.page.$eval('#question-text', (p) => p.textContent);
    assert.ok(text.includes(textPart), `the question was "${text}", not "${textPart}"`);
    await this.page.click(button);
    await this.WaitIdle(`the page after answering "${textPart}"`);
  }

  async AnswerName(name) {
    await this.page.waitForSelector('#name-dialog[open]', { timeout: kDeadline })
      .catch(() => { throw new Error('no file name was asked'); });
    await this.page.$eval('#name-input', (input, value) => { input.value = value; }, name);
    await this.page.click('#name-ok');
  }

  // Waits until no command runs and no dialog is open.
  async WaitIdle(what, ms = kDeadline) {
    await this.page.waitForFunction(
      () => !document.body.classList.contains('busy') && !document.querySelector('dialog[open]'),
      { timeout: ms, polling: 'mutation' })
      .catch(() => { throw new Error(`${what}: the page stayed busy`); });
  }

  // Waits for the save's warnings, checks the check box that raises the
  // diskette count (offered with `offer`, or not offered when it is null),
  // ticks it when asked to, and answers.
  async AnswerWarnings(offer, tick, button) {
    await this.page.waitForSelector('#question[open]', { timeout: kDeadline })
      .catch(() => { throw new Error('the save\'s warnings were not asked'); });
    const shown = await this.page.$eval('#question', () => ({
      text: document.getElementById('question-text').textContent,
      offered: !document.getElementById('question-raise-line').hidden,
      offer: document.getElementById('question-raise-text').textContent,
      ticked: document.getElementById('question-raise').checked,
    }));
    assert.ok(shown.text.includes('Записать образ HDD?'), `the question was "${shown.text}"`);
    if (offer === null) {
      assert.ok(!shown.offered, `a check box "${shown.offer}" was offered with:\n${shown.text}`);
    } else {
      assert.ok(shown.offered, `no check box was offered with:\n${shown.text}`);
      assert.equal(shown.offer, offer);
      assert.equal(shown.ticked, false, 'the check box came ticked');
      if (tick) await this.page.click('#question-raise');
    }
    await this.page.click(button);
  }

  // The names in the file list under the grid.
  async FileNames() {
    return this.page.$$eval('#files tbody tr', (rows) => rows.map((tr) => tr.children[1].textContent));
  }

  // Waits until the page is idle and the file list shows these names.
  async WaitFiles(names, what) {
    await this.page.waitForFunction(
      (wanted) => !document.body.classList.contains('busy') && !document.querySelector('dialog[open]') &&
        JSON.stringify([...document.querySelectorAll('#files tbody tr')]
          .map((tr) => tr.children[1].textContent)) === wanted,
      { timeout: kDeadline, polling: 'mutation' }, JSON.stringify(names))
      .catch(async () => {
        throw new Error(`${what}: the file list shows ${JSON.stringify(await this.FileNames())}, ` +
                        `not ${JSON.stringify(names)}`);
      });
  }

  async ClickFile(name, modifiers = {}) {
    const index = (await this.FileNames()).indexOf(name);
    assert.ok(index >= 0, `no ${name} in the file list`);
    await this.page.evaluate((i, ctrl) => {
      const cell = document.querySelectorAll('#files tbody tr')[i].children[1];
      cell.dispatchEvent(new MouseEvent('click', { bubbles: true, ctrlKey: ctrl }));
    }, index, Boolean(modifiers.ctrl));
  }

  // Drops the files on the element that `selector` finds, as the file
  // manager would.
  async DropFilesOn(selector, files) {
    const contents = files.map((file) => ({ name: path.basename(file), data: fs.readFileSync(file).toString('base64') }));
    await this.page.evaluate((target, given) => {
      const transfer = new DataTransfer();
      for (const { name, data } of given) {
        const bytes = Uint8Array.from(atob(data), (c) => c.charCodeAt(0));
        transfer.items.add(new File([bytes], name));
      }
      document.querySelector(target)
        .dispatchEvent(new DragEvent('drop', { bubbles: true, cancelable: true, dataTransfer: transfer }));
    }, selector, contents);
  }

  // Drops the files on the file list.
  async DropOnFiles(files) {
    await this.DropFilesOn('#files', files);
  }

  // axe-core's violations on the page as it is now (the guide's frame is
  // the window's file, checked as part of the page's dialog, not inside).
  async ExpectAccessible(what) {
    if (!(await this.page.evaluate(() => typeof window.axe === 'object'))) {
      await this.page.addScriptTag({ path: require.resolve('axe-core/axe.min.js') });
    }
    const violations = await this.page.evaluate(async () => {
      const results = await window.axe.run(document, { iframes: false, resultTypes: ['violations'] });
      return results.violations.map((v) => `${v.id}: ${v.help} (${v.nodes.map((n) => n.target.join(' ')).join(', ')})`);
    });
    assert.deepEqual(violations, [], `${what}: axe-core finds violations`);
  }

  // Whether the page would ask before it is left (its beforeunload).
  async WouldAskBeforeLeaving() {
    return this.page.evaluate(() => {
      const event = new Event('beforeunload', { cancelable: true });
      window.dispatchEvent(event);
      return event.defaultPrevented;
    });
  }

  // The texts the page's watcher saw with a folder of the module's memory.
  async FoldersSeen() {
    return this.page.evaluate(() => window.morvaneTestFolders || ['no watcher in the page']);
  }

  async ProgressSeen() {
    return this.page.evaluate(() => window.morvaneTestProgress || []);
  }

  async Status() {
    return this.page.$eval('#write-panel', (span) => span.textContent);
  }

  async Current() {
    return this.page.$eval('#rows tr.current', (tr) => Number(tr.dataset.row));
  }

  async Key(key, modifier = null) {
    if (modifier) await this.page.keyboard.down(modifier);
    await this.page.keyboard.press(key);
    if (modifier) await this.page.keyboard.up(modifier);
  }

  // The names of the selected files, and the one the keys stand on.
  async FileSelection() {
    return this.page.$eval('#files', (table) => ({
      selected: [...table.querySelectorAll('tbody tr[aria-selected="true"]')].map((tr) => tr.children[1].textContent),
      cursor: (document.getElementById(table.getAttribute('aria-activedescendant') || '') || { children: [0, { textContent: '' }] })
        .children[1].textContent,
    }));
  }

  async ExpectNoDialog(what) {
    const open = await this.page.$eval('body', () => {
      const dialog = document.querySelector('dialog[open]');
      return dialog ? dialog.textContent.replace(/\s+/g, ' ') : '';
    });
    assert.equal(open, '', `${what}: an unexpected dialog is open`);
  }

  // Drags row `from` onto row `onto` within the grid.
  async DragRow(from, onto) {
    await this.page.evaluate((source, target) => {
      const transfer = new DataTransfer();
      const cell = (row) => document.querySelector(`#rows tr[data-row="${row}"] td`);
      cell(source).dispatchEvent(new DragEvent('dragstart', { bubbles: true, dataTransfer: transfer }));
      cell(target).dispatchEvent(new DragEvent('dragover', { bubbles: true, cancelable: true, dataTransfer: transfer }));
      cell(target).dispatchEvent(new DragEvent('drop', { bubbles: true, cancelable: true, dataTransfer: transfer }));
    }, from, onto);
  }

  // Drops the files below the rows, on the drop zone.
  async DropOnZone(files) {
    await this.DropFilesOn('#drop-zone', files);
  }

  // Drops the files on the row.
  async DropFiles(row, files) {
    await this.DropFilesOn(`#rows tr[data-row="${row}"] td`, files);
  }
}

// Makes the browser of the tab ask for this language first, as one set up
// in it would; installed before the page's script.
async function BrowserLanguage(tab, tags) {
  await tab.evaluateOnNewDocument((given) => {
    Object.defineProperty(navigator, 'languages', { get: () => given });
    Object.defineProperty(navigator, 'language', { get: () => given[0] });
  }, tags);
}

// Installed in every page before its own script: notes each text or
// attribute that shows a folder of the module's memory, and every word the
// progress shows.
function InstallWatchers() {
  const folder = /\/(picked|written|dropped|put|inspected)\/\d+\//;
  window.morvaneTestFolders = [];
  window.morvaneTestProgress = [];
  // The longest the page's main thread was held at a time (ms), for the log.
  window.morvaneTestLongest = 0;
  try {
    new PerformanceObserver((list) => {
      for (const entry of list.getEntries()) {
        window.morvaneTestLongest = Math.max(window.morvaneTestLongest, entry.duration);
      }
    }).observe({ type: 'longtask', buffered: true });
  } catch {
    window.morvaneTestLongest = null;
  }
  const look = (text) => {
    if (text && folder.test(text)) window.morvaneTestFolders.push(text);
  };
  const lookAt = (node) => {
    if (node.nodeType === Node.TEXT_NODE) {
      look(node.textContent);
    } else if (node.nodeType === Node.ELEMENT_NODE) {
      look(node.textContent);
      for (const element of [node, ...node.querySelectorAll('*')]) {
        for (const attribute of element.attributes) look(attribute.value);
      }
    }
  };
  document.addEventListener('DOMContentLoaded', () => {
    new MutationObserver((records) => {
      for (const record of records) {
        if (record.type === 'attributes') look(record.target.getAttribute(record.attributeName));
        else if (record.type === 'characterData') look(record.target.textContent);
        else record.addedNodes.forEach(lookAt);
        const progress = document.getElementById('progress-text');
        if (progress && (record.target === progress || progress.contains(record.target)) &&
            progress.textContent) {
          window.morvaneTestProgress.push(progress.textContent);
        }
      }
    }).observe(document.body, { subtree: true, childList: true, characterData: true, attributes: true });
    // The values of the fields are no attributes.
    document.addEventListener('input', (event) => look(event.target.value), true);
  });
}

// The entries of a .zip by name.
function Unzipped(file) {
  const entries = fflate.unzipSync(fs.readFileSync(file));
  return Object.fromEntries(Object.entries(entries).map(([name, bytes]) => [name, Buffer.from(bytes)]));
}

function SameBytes(actual, expected, what) {
  const a = fs.readFileSync(actual);
  const b = fs.readFileSync(expected);
  assert.equal(a.length, b.length, `${what}: ${a.length} bytes, morvane-cli's ${b.length}`);
  const first = a.findIndex((byte, i) => byte !== b[i]);
  assert.equal(first, -1, `${what} differs from morvane-cli's from byte ${first} on`);
}

// The renderer's peak resident memory (VmHWM), or nothing where /proc or
// the process list is not there.
async function RendererPeakKib(browserSession) {
  try {
    const info = await browserSession.send('SystemInfo.getProcessInfo');
    let peak = 0;
    for (const process of info.processInfo.filter((p) => p.type === 'renderer')) {
      const status = fs.readFileSync(`/proc/${process.id}/status`, 'utf8');
      const found = /VmHWM:\s+(\d+)/.exec(status);
      if (found) peak = Math.max(peak, Number(found[1]));
    }
    return peak || null;
  } catch {
    return null;
  }
}

// The MBR on row 1, the OS file on row 2 and its start address C300h.
async function ChooseMbrAndOs(driver, mbr, os) {
  await driver.ClickRow(1);
  await driver.PickFiles('#insert', [mbr]);
  await driver.WaitIdle('choosing the MBR');
  await driver.ClickRow(2);
  await driver.PickFiles('#insert', [os]);
  await driver.WaitIdle('choosing the OS file');
  await driver.page.$eval('#start-address', (input) => {
    input.focus();
    input.value = 'C300h';
    input.dispatchEvent(new Event('input', { bubbles: true }));
  });
}

// The empty page at 1280x800: what it is, what it makes, where the files go,
// the help on F1 with the window's guide, and no violation for axe-core.
async function EmptyPage(driver, fixtures) {
  const { page } = driver;
  const shown = await page.evaluate(() => {
    const visible = (id) => {
      const box = document.getElementById(id).getBoundingClientRect();
      return box.width > 0 && box.height > 0 && box.bottom <= innerHeight;
    };
    return {
      heading: document.querySelector('h1').textContent,
      tagline: document.getElementById('tagline').textContent,
      privacy: document.getElementById('privacy').textContent,
      dropZone: document.getElementById('drop-zone').textContent.replace(/\s+/g, ' '),
      dropZoneShown: visible('drop-zone'),
      steps: [...document.querySelectorAll('.step')].map((step) => step.textContent.trim()),
      buttons: [...document.querySelectorAll('#toolbar button')].map((button) => button.textContent),
      titles: [...document.querySelectorAll('[title]')].map((element) => element.title),
    };
  });
  assert.equal(shown.heading, 'Morvane');
  assert.match(shown.tagline, /образ HDD/);
  assert.match(shown.privacy, /не покидают ваш компьютер/);
  assert.match(shown.dropZone, /Перетащите сюда образы дискет/);
  assert.ok(shown.dropZoneShown, 'the drop zone is not in view');
  assert.deepEqual(shown.steps, ['1. Указать источник MBR — не сделано', '2. Указать источник BOOT — не сделано',
                                 '3. Выбрать образы FDD — не сделано']);
  // Russian words only, and no raw "caption|hint" tooltip.
  for (const text of shown.buttons) assert.doesNotMatch(text, /[A-Za-z]/, `an English button: ${text}`);
  for (const title of shown.titles) assert.ok(!title.includes('|'), `a raw tooltip: ${title}`);
  await page.screenshot({ path: path.join(options.out, 'page_empty_1280x800.png') });
  await driver.ExpectAccessible('the empty page');
  assert.equal(await driver.WouldAskBeforeLeaving(), false, 'the empty page would ask before it is left');

  // F1: the help, modal, with the keys and the window's guide; Escape closes.
  await page.focus('#grid');
  await driver.Key('F1');
  await page.waitForSelector('#help[open]', { timeout: kDeadline })
    .catch(() => { throw new Error('F1 did not open the help'); });
  assert.ok(await page.$eval('#help', (dialog) => dialog.matches(':modal')), 'the help is not modal');
  assert.match(await page.$eval('#help-keys', (table) => table.textContent), /PageDown/);
  const guide = await WithDeadline((async () => {
    for (;;) {
      const frame = page.frames().find((f) => f.url().endsWith('guide.html'));
      const text = frame ? await frame.evaluate(() => document.body ? document.body.textContent : '') : '';
      if (text.includes('Шаги')) return text;
      await new Promise((resolve) => setTimeout(resolve, 50));
    }
  })(), 'guide in the help');
  assert.match(guide, /Morvane: сборка образа HDD/);
  await driver.ExpectAccessible('the help');
  await driver.Key('Escape');
  await page.waitForFunction(() => !document.querySelector('#help[open]'), { timeout: kDeadline });
  Log('The empty page tells what it makes, where the files go, and shows its help on F1');

  // Dropped on the drop zone, the MBR, the OS file and a floppy each find
  // their row; "Новый" then empties the table after its question.
  await driver.DropOnZone([fixtures.floppies[0], fixtures.os, fixtures.mbr]);
  await page.waitForFunction(() => document.querySelectorAll('#rows tr').length === 4 &&
                             !document.body.classList.contains('busy'), { timeout: kDeadline, polling: 'mutation' })
    .catch(() => { throw new Error('the files dropped on the drop zone did not fill three rows'); });
  await driver.WaitIdle('the drop on the drop zone');
  assert.deepEqual((await driver.State()).map((row) => row[1]), ['mbr.img', 'os.com', 'disk001.fdd', '']);
  await page.click('#new');
  await driver.Answer('Очистить таблицу?', '#question-yes');
  assert.deepEqual((await driver.State()).map((row) => row[1]), ['', '', '']);
  Log('Files dropped on the drop zone go onto their rows');
}

// The filled page at the three sizes: the side panel beside the grid, then
// folded under it; the grid takes the width of a phone; the headers stay.
async function Layout(driver) {
  const { page } = driver;
  for (const [width, height] of kSizes) {
    await page.setViewport({ width, height });
    const box = await page.evaluate(() => {
      const rect = (id) => {
        const { left, right, top, bottom } = document.getElementById(id).getBoundingClientRect();
        return { left, right, top, bottom };
      };
      const frame = document.getElementById('grid-frame');
      return {
        frame: rect('grid-frame'), options: rect('options'),
        frameWidth: frame.clientWidth, table: document.getElementById('grid').scrollWidth,
        header: getComputedStyle(document.querySelector('#grid thead th')).position,
        page: document.documentElement.scrollWidth,
      };
    });
    assert.equal(box.header, 'sticky', 'the grid\'s headers scroll away');
    assert.ok(box.page <= width, `at ${width}x${height} the page is ${box.page} px wide`);
    if (width >= 1280) {
      assert.ok(box.options.left >= box.frame.right, `the side panel is not beside the grid: ${JSON.stringify(box)}`);
    } else {
      assert.ok(box.options.top >= box.frame.bottom, `at ${width}x${height} the side panel is not under the grid`);
      assert.ok(box.frameWidth >= width - 40, `at ${width}x${height} the grid is ${box.frameWidth} px wide`);
    }
    if (width === 800) assert.ok(box.table <= box.frameWidth, `at 800x600 the contents are cut: ${box.table} > ${box.frameWidth}`);
    await page.screenshot({ path: path.join(options.out, `page_${width}x${height}.png`) });
    if (width === 390) await driver.ExpectAccessible('the page on a phone');
  }
  await page.setViewport({ width: kSizes[0][0], height: kSizes[0][1] });
  Log('The page fits 1280x800, 800x600 and 390x844 (screenshots kept)');
}

async function FullScenario(driver, downloads, fixtures, work) {
  const { page } = driver;
  // Row 1 the MBR, row 2 the OS file, then its start address.
  await ChooseMbrAndOs(driver, fixtures.mbr, fixtures.os);
  // Two floppies by the file input on the closing row, the third dropped on
  // the new closing row; its odd size asks first.
  await driver.ClickRow(3);
  await driver.PickFiles('#insert', fixtures.floppies.slice(0, 2));
  await driver.WaitIdle('choosing two floppies');
  const reading = await driver.ProgressSeen();
  assert.ok(reading.includes('Чтение файлов: 1 из 2') && reading.includes('Чтение файлов: 2 из 2'),
            `the progress of reading two files: ${JSON.stringify(reading)}`);
  await driver.DropFiles(5, fixtures.floppies.slice(2));
  await driver.Answer('disk003.fdd: Размер файла НЕ соответствует FDD. Применить?', '#question-yes');
  await driver.ExpectNoDialog('after the drop');
  const rows = await driver.State();
  assert.deepEqual(rows.map((row) => [row[0], row[1]]), [
    ['MBR', 'mbr.img'], ['Boot', 'os.com'], ['1/01', 'disk001.fdd'], ['2/02', 'disk002.fdd'],
    ['3/03', 'disk003.fdd'], ['+FDD', '']]);
  Log('The table holds the MBR, the OS file and three floppies');

  // A screen reader's view: the grid, its selected row, the steps in words,
  // the status bar a live region.
  await driver.ClickRow(4);
  const aria = await page.evaluate(() => ({
    role: document.getElementById('grid').getAttribute('role'),
    active: document.getElementById('grid').getAttribute('aria-activedescendant'),
    selected: [...document.querySelectorAll('#rows tr[aria-selected="true"]')].map((tr) => tr.id),
    steps: [...document.querySelectorAll('.step-state')].map((span) => span.textContent),
    live: document.getElementById('write-panel').getAttribute('aria-live'),
    focusRing: (() => {
      const grid = document.getElementById('grid');
      grid.focus();
      return getComputedStyle(grid).outlineStyle;
    })(),
  }));
  assert.deepEqual(aria, { role: 'grid', active: 'row-4', selected: ['row-4'],
                           steps: ['— готово', '— готово', '— готово'], live: 'polite', focusRing: 'solid' });
  await driver.ExpectAccessible('the filled page');
  assert.equal(await driver.WouldAskBeforeLeaving(), true, 'the filled table would be lost without a question');
  Log('The grid and its selected row, the steps in words and the live status bar are there for a screen reader');

  // The grid's keys: Home, End, PageUp, PageDown; a Mac's Cmd+Down moves a
  // row as Ctrl+Down does, Ctrl+Up moves it back.
  await page.focus('#grid');
  await driver.Key('End');
  assert.equal(await driver.Current(), 6, 'End did not go to the last row');
  await driver.Key('Home');
  assert.equal(await driver.Current(), 1, 'Home did not go to the first row');
  await driver.Key('PageDown');
  assert.ok(await driver.Current() > 2, 'PageDown did not go down a page');
  await driver.Key('PageUp');
  assert.equal(await driver.Current(), 1, 'PageUp did not go up a page');
  await driver.ClickRow(3);
  await driver.Key('ArrowDown', 'Meta');
  await driver.WaitIdle('Cmd+Down');
  assert.deepEqual((await driver.State()).slice(2, 5).map((row) => row[1]),
                   ['disk002.fdd', 'disk001.fdd', 'disk003.fdd'], 'Cmd+Down did not move the row');
  await driver.Key('ArrowUp', 'Control');
  await driver.WaitIdle('Ctrl+Up');
  assert.deepEqual(await driver.State(), rows, 'Ctrl+Up did not move the row back');
  Log('Home, End, PageUp and PageDown move in the grid; Cmd and Ctrl with the arrows move a row');

  // Save: the name asked, then the image and its list in one .zip.
  await page.click('#save');
  await driver.AnswerName('work.hdd');
  const zip = await downloads.Of('work.zip');
  await driver.WaitIdle('the save');
  assert.equal(await driver.Status(), 'Файл записан.');
  const writing = await driver.ProgressSeen();
  assert.ok(writing.some((text) => /^Запись образа: \d+ из \d+$/.test(text)),
            `the progress of the save: ${JSON.stringify(writing)}`);
  const zipped = Unzipped(zip);
  assert.deepEqual(Object.keys(zipped).sort(), ['work.hdd', 'work.txt'], 'the .zip holds other files');
  const image = path.join(work, 'page-work.hdd');
  const list = path.join(work, 'page-work.txt');
  fs.writeFileSync(image, zipped['work.hdd']);
  fs.writeFileSync(list, zipped['work.txt']);
  RunCli(['build', '-o', path.join(work, 'work.hdd'), '--mbr', fixtures.mbr, '--boot', fixtures.os,
          '--start-address', 'C300h', '--yes', ...fixtures.floppies]);
  SameBytes(image, path.join(work, 'work.hdd'), 'the saved image');
  const cliList = fs.readFileSync(path.join(work, 'work.txt'), 'latin1');
  const pageList = fs.readFileSync(list, 'latin1');
  // The list names the sources by name only: the page's and the command
  // line's folders do not show.
  assert.equal(pageList, cliList, 'the saved list differs from morvane-cli\'s');
  Log('The saved .zip holds the image and list morvane-cli writes');

  // Ctrl+S asks for a name; Escape ends the save, and the status bar no
  // longer says the file was written.
  await page.focus('#grid');
  await driver.Key('KeyS', 'Control');
  await page.waitForSelector('#name-dialog[open]', { timeout: kDeadline })
    .catch(() => { throw new Error('Ctrl+S did not start a save'); });
  await driver.Key('Escape');
  await driver.WaitIdle('Escape in the save\'s name');
  assert.equal(await driver.Status(), 'Образ HDD не записан.', 'the status after a save that wrote nothing');

  // The image alone opens, its slots from the image; the image and its list
  // of another name, the image picked first, open with the list's names.
  const alone = path.join(work, 'alone.hdd');
  fs.copyFileSync(image, alone);
  await driver.PickFiles('#open', [alone]);
  await driver.WaitIdle('opening the image alone');
  await driver.ExpectNoDialog('after opening the image alone');
  const aloneRows = await driver.State();
  assert.equal(aloneRows.length, 6, `the image alone: ${JSON.stringify(aloneRows)}`);
  assert.ok(aloneRows[2][2].startsWith('alone.hdd'), `slot 1 is not from the image: ${aloneRows[2][2]}`);
  const card = path.join(work, 'card.img');
  const cardList = path.join(work, 'other.txt');
  fs.copyFileSync(image, card);
  fs.copyFileSync(list, cardList);
  await driver.PickFiles('#open', [card, cardList]);
  await driver.WaitIdle('opening the image and its list, the image first');
  await driver.ExpectNoDialog('after opening the image with its list');
  assert.deepEqual((await driver.State()).map((row) => row[1]),
                   ['mbr.img', 'os.com', 'disk001.fdd', 'disk002.fdd', 'disk003.fdd', '']);

  // Open it back with its list, the list first: three slots named by the list.
  await driver.PickFiles('#open', [list, image]);
  await driver.WaitIdle('opening the image');
  await driver.ExpectNoDialog('after the open');
  const opened = await driver.State();
  assert.deepEqual(opened.map((row) => row[1]),
                   ['mbr.img', 'os.com', 'disk001.fdd', 'disk002.fdd', 'disk003.fdd', '']);
  assert.ok(opened[3][2].startsWith('page-work.hdd'), `slot 2 is not from the image: ${opened[3][2]}`);
  Log('The image opened back with its list');

  // A file that is no image is named as the user's, in their own words.
  await driver.PickFiles('#open', [fixtures.data]);
  await driver.Answer('Файл data.txt НЕ является образом HDD', '#question-ok');
  assert.deepEqual(await driver.State(), opened, 'a file that is no image changed the table');

  // Ctrl+Down moves a floppy by the keys, dragging it back restores the order.
  const names = async () => (await driver.State()).map((row) => row[1]);
  await driver.ClickRow(3);
  await page.keyboard.down('Control');
  await page.keyboard.press('ArrowDown');
  await page.keyboard.up('Control');
  await driver.WaitIdle('moving a row by its keys');
  assert.deepEqual((await names()).slice(2, 5), ['disk002.fdd', 'disk001.fdd', 'disk003.fdd'],
                   'Ctrl+Down did not move the row down');
  await driver.DragRow(4, 3);
  await driver.WaitIdle('dragging a row');
  assert.deepEqual(await driver.State(), opened, 'dragging the row back did not restore the table');
  Log('A row moves by its keys and by dragging');

  // A question answered No leaves the table as it was; on a Mac, Backspace
  // asks the same as Delete.
  await driver.ClickRow(4);
  await page.click('#remove');
  await driver.Answer('disk002.fdd  Удалить из HDD ?', '#question-no');
  assert.deepEqual(await driver.State(), opened, 'No to the remove question changed the table');
  await page.focus('#grid');
  await driver.Key('Backspace');
  await driver.Answer('disk002.fdd  Удалить из HDD ?', '#question-no');
  assert.deepEqual(await driver.State(), opened, 'No to the remove question changed the table');
  Log('No to removing a row kept it; Backspace asks as Delete does');

  // Extract slot 2 and compare with morvane-cli's extract.
  downloads.Forget('disk002.fdd');
  await page.click('#extract');
  await driver.AnswerName('disk002.fdd');
  const floppy = await downloads.Of('disk002.fdd');
  await driver.WaitIdle('the extract');
  RunCli(['extract', image, '--slot', '2', '-o', path.join(work, 'slot2.fdd')]);
  SameBytes(floppy, path.join(work, 'slot2.fdd'), 'the extracted floppy');
  Log('The extracted slot is the floppy morvane-cli extracts');

  // The inspect report of the saved image names its three slots.
  await driver.PickFiles('#inspect', [image]);
  await page.waitForSelector('#report[open]', { timeout: kDeadline })
    .catch(() => { throw new Error('no inspect report came'); });
  const report = await page.$eval('#report-text', (pre) => pre.textContent);
  assert.ok(report.includes(`Размер: ${fs.statSync(image).size} байт, слотов FDD: 3`),
            `the report does not tell the image's slots:\n${report}`);
  assert.ok(report.includes('Слот 3: '), `the report has no slot 3:\n${report}`);
  assert.ok(await page.$eval('#report', (dialog) => dialog.matches(':modal')), 'the report is not modal');
  await driver.ExpectAccessible('the inspect report');
  await driver.Key('Escape');
  await page.waitForFunction(() => !document.querySelector('#report[open]'), { timeout: kDeadline })
    .catch(() => { throw new Error('Escape did not close the report'); });
  Log('The inspect report tells the three slots, modal, closed by Escape');

  await Layout(driver);

  // Writing a card is not the page's: it says so.
  await page.click('#write-card');
  await driver.Answer('morvane-cli write', '#question-ok');
  assert.deepEqual(await driver.FoldersSeen(), [], 'the page showed folders of its memory');
  Log('No folder of the module\'s memory showed on the page');
}

// The files morvane-cli gets from TARGET (a floppy or IMAGE@K), by name.
function FilesOnDisk(target, dir) {
  fs.mkdirSync(dir);
  RunCli(['get', target, '-o', dir]);
  const files = {};
  for (const name of fs.readdirSync(dir).sort()) files[name] = fs.readFileSync(path.join(dir, name));
  return files;
}

function SameFiles(actual, expected, what) {
  assert.deepEqual(Object.keys(actual), Object.keys(expected), `${what}: other files`);
  for (const name of Object.keys(expected)) {
    assert.ok(actual[name].equals(expected[name]), `${what}: ${name} differs`);
  }
}

// A floppy as the boot source, dropped on the Boot row and picked for it,
// beside floppies on the FDD rows: the boot area is the floppy's system
// area, which the page reads from the floppy given to the Boot row, and the
// saved image is morvane-cli's of the same files.
async function BootFloppyScenario(driver, downloads, fixtures, work) {
  await driver.page.select('#save-as', 'files');
  const [boot, ...floppies] = fixtures.floppies;
  const expected = path.join(work, 'boot-cli.hdd');
  RunCli(['build', '-o', expected, '--mbr', fixtures.mbr, '--boot', boot, '--yes', '--no-list', ...floppies]);
  for (const [how, name] of [['dropped', 'boot-dropped.hdd'], ['picked', 'boot-picked.hdd']]) {
    await driver.page.click('#new');
    await driver.WaitIdle('a new image');
    await driver.DropFiles(1, [fixtures.mbr]);
    await driver.WaitIdle('dropping the MBR');
    if (how === 'dropped') {
      await driver.DropFiles(2, [boot]);
    } else {
      await driver.ClickRow(2);
      await driver.PickFiles('#insert', [boot]);
    }
    // The check reads the floppy's system area: a pattern, no boot record.
    await driver.Answer('disk001.fdd: НЕ корректные данные MBR FDD! Применить?', '#question-yes');
    await driver.WaitIdle(`the boot floppy ${how}`);
    await driver.DropFiles(3, floppies);
    await driver.Answer('disk003.fdd: Размер файла НЕ соответствует FDD. Применить?', '#question-yes');
    await driver.WaitIdle('dropping the floppies');
    await driver.ExpectNoDialog(`after the boot floppy ${how}`);
    assert.deepEqual((await driver.State()).map((row) => row[1]),
                     ['mbr.img', 'disk001.fdd', 'disk002.fdd', 'disk003.fdd', '']);
    await driver.page.click('#save');
    // The warnings read the boot floppy's first bytes.
    await driver.AnswerWarnings(null, false, '#question-yes');
    await driver.AnswerName(name);
    const image = await downloads.Of(name);
    await driver.WaitIdle(`the save with the boot floppy ${how}`);
    SameBytes(image, expected, `the image with the boot floppy ${how}`);
  }
  Log('A floppy dropped on the Boot row or picked for it makes the boot area of morvane-cli\'s image');
}

async function FilesScenario(driver, downloads, fixtures, work) {
  const { page } = driver;
  const names = async () => (await driver.State()).map((row) => row[1]);
  // This page gives the image and its list as two files.
  await page.select('#save-as', 'files');
  await ChooseMbrAndOs(driver, fixtures.mbrOfOne, fixtures.os);
  await driver.ClickRow(3);
  await driver.PickFiles('#insert', fixtures.floppies.slice(0, 1));
  await driver.WaitIdle('choosing a floppy');
  await driver.ExpectNoDialog('after choosing the sources');

  // Files onto the floppy of row 3: one by the picker, one dropped on the
  // list. The row shows that it is changed; its source file stays as it was.
  await driver.ClickRow(3);
  await driver.WaitFiles([], 'the empty floppy');
  // The window's words: the list's headers and the row's contents.
  const headers = await page.evaluate(
    () => [...document.querySelectorAll('#files thead th')].map((th) => th.textContent));
  assert.deepEqual(headers, ['Польз.', 'Имя', 'Размер', 'Атрибуты']);
  const floppyContents = (await driver.State())[2][3];
  assert.match(floppyContents, /^0 файлов, занято 0 КиБ, свободно \d+ КиБ$/,
               `the floppy's contents: ${floppyContents}`);
  await driver.PickFiles('#put-files', [fixtures.hello]);
  await driver.WaitFiles(['HELLO.COM'], 'putting a file by the picker');
  await driver.DropOnFiles([fixtures.data]);
  await driver.WaitFiles(['HELLO.COM', 'DATA.TXT'], 'dropping a file on the list');
  // A name МикроДос cannot hold is refused, named, and the rest offered;
  // No changes nothing.
  await driver.DropOnFiles([fixtures.data, fixtures.badName]);
  await driver.Answer('Файлы НЕ записаны на дискету:\nlong-name.text: имя не годится для МикроДос',
                      '#question-no');
  await driver.WaitFiles(['HELLO.COM', 'DATA.TXT'], 'a refused name');
  const changedCell = await page.$eval('#rows tr[data-row="3"] td:nth-child(2)',
                                       (td) => ({ text: td.textContent, hint: td.title }));
  assert.equal(changedCell.text, 'disk001.fdd (изменена)');
  assert.ok(changedCell.hint.includes('при сохранении'), `the changed row's hint: ${changedCell.hint}`);
  assert.ok(fs.readFileSync(fixtures.floppies[0]).equals(Floppy(kFloppySize, 11)),
            'the floppy given to the page changed');
  Log('Files put on a floppy row by the picker and by a drop, a bad name refused; the row shows it is changed');

  // The file list's keys: Home selects the first file, Shift+Down adds the
  // next, Down selects it alone, Ctrl+Up moves without selecting, Ctrl+Space
  // adds the file the keys stand on.
  await page.focus('#files');
  const selection = [];
  for (const [key, modifier] of [['Home'], ['ArrowDown', 'Shift'], ['ArrowDown'], ['ArrowUp', 'Control'],
                                 ['Space', 'Control']]) {
    await driver.Key(key, modifier);
    selection.push(await driver.FileSelection());
  }
  assert.deepEqual(selection, [
    { selected: ['HELLO.COM'], cursor: 'HELLO.COM' },
    { selected: ['HELLO.COM', 'DATA.TXT'], cursor: 'DATA.TXT' },
    { selected: ['DATA.TXT'], cursor: 'DATA.TXT' },
    { selected: ['DATA.TXT'], cursor: 'HELLO.COM' },
    { selected: ['HELLO.COM', 'DATA.TXT'], cursor: 'HELLO.COM' },
  ], 'the file list\'s keys');
  assert.equal(await driver.WouldAskBeforeLeaving(), true, 'a changed floppy would be lost without a question');

  // "Сохранить файлы..." hands the selected files to the download, whole
  // records as on the disk.
  await page.click('#save-files');
  const savedHello = await downloads.Of('HELLO.COM');
  const savedData = await downloads.Of('DATA.TXT');
  await driver.WaitIdle('saving two files');
  assert.ok(fs.readFileSync(savedHello).equals(Padded(fs.readFileSync(fixtures.hello))),
            'the saved HELLO.COM is not the file put, padded to whole records');
  assert.ok(fs.readFileSync(savedData).equals(Padded(fs.readFileSync(fixtures.data))),
            'the saved DATA.TXT is not the file put, padded to whole records');
  Log('Two files saved from the floppy came back padded to whole records');

  // A new floppy: the last FDD row, current, and a file put on it. The
  // MBR's count of 1 leaves it out of МикроДос's reach: asked, No goes on.
  await page.click('#new-floppy');
  await driver.Answer('Число дискет в MBR — 1: МикроДос НЕ увидит дискету 2. Отменить?',
                      '#question-no');
  await driver.WaitIdle('making a new floppy');
  assert.deepEqual(await names(), ['one.img', 'os.com', 'disk001.fdd (изменена)',
                                   'Новая дискета 1.fdd (изменена)', '']);
  assert.equal(await page.$eval('#rows tr.current', (tr) => tr.dataset.row), '4',
               'the new floppy is not the current row');
  await driver.WaitFiles([], 'the new floppy');
  await driver.PickFiles('#put-files', [fixtures.newFile]);
  await driver.WaitFiles(['NEW.BIN'], 'putting a file on the new floppy');

  // Extract the changed new floppy: its file is on the floppy written.
  await page.click('#extract');
  await driver.AnswerName('new1.fdd');
  const extracted = await downloads.Of('new1.fdd');
  await driver.WaitIdle('extracting the new floppy');
  SameFiles(FilesOnDisk(extracted, path.join(work, 'new1')),
            { 'NEW.BIN': Padded(fs.readFileSync(fixtures.newFile)) }, 'the extracted new floppy');
  Log('A new floppy was made, a file put on it, and it extracts with the file');

  // Delete on the list asks first: No keeps the file, Yes removes it.
  await driver.ClickRow(3);
  await driver.WaitFiles(['HELLO.COM', 'DATA.TXT'], 'back on row 3');
  await driver.ClickFile('DATA.TXT');
  await page.focus('#files');
  await page.keyboard.press('Delete');
  await driver.Answer('Удалить с дискеты 1/01: DATA.TXT?', '#question-no');
  await driver.WaitFiles(['HELLO.COM', 'DATA.TXT'], 'No to removing a file');
  await page.click('#remove-files');
  await driver.Answer('Удалить с дискеты 1/01: DATA.TXT?', '#question-yes');
  await driver.WaitFiles(['HELLO.COM'], 'Yes to removing a file');
  Log('A file was removed after its question; No kept it');

  // Three FDD rows are more than the MBR's geometry holds: the count cannot
  // be raised, and no check box is offered. No ends the save.
  await page.click('#new-floppy');
  await driver.Answer('Число дискет в MBR — 1: МикроДос НЕ увидит дискеты 2–3. Отменить?',
                      '#question-no');
  await driver.WaitIdle('making a second new floppy');
  await page.click('#save');
  await driver.AnswerWarnings(null, false, '#question-no');
  await driver.WaitIdle('No to the save\'s warnings');
  await driver.ExpectNoDialog('after No to the warnings');
  await driver.ClickRow(5);
  await page.click('#remove');
  await driver.Answer('Новая дискета 2.fdd  Удалить из HDD ?', '#question-yes');
  assert.deepEqual(await names(), ['one.img', 'os.com', 'disk001.fdd (изменена)',
                                   'Новая дискета 1.fdd (изменена)', '']);

  // Two FDD rows, count 1, room for 2: the check box is offered; ticked, the
  // image's count is 2.
  await page.click('#save');
  await driver.AnswerWarnings('Поднять число дискет в MBR до числа FDD (2)', true, '#question-yes');
  await driver.AnswerName('files.hdd');
  const image = await downloads.Of('files.hdd');
  await downloads.Of('files.txt');
  await driver.WaitIdle('the save with the count raised');
  const bytes = fs.readFileSync(image);
  assert.equal(bytes.length, 41984 + 2 * 803840, 'the image has the wrong size');
  assert.equal(bytes.readUInt16LE(0x84), 2, 'bytes 84h-85h do not hold the FDD count');
  SameFiles(FilesOnDisk(`${image}@1`, path.join(work, 'slot1')),
            { 'HELLO.COM': Padded(fs.readFileSync(fixtures.hello)) }, 'slot 1');
  SameFiles(FilesOnDisk(`${image}@2`, path.join(work, 'slot2')),
            { 'NEW.BIN': Padded(fs.readFileSync(fixtures.newFile)) }, 'slot 2');
  assert.deepEqual(await names(), ['one.img', 'os.com', 'disk001.fdd', 'Новая дискета 1.fdd', ''],
                   'the rows still show changes after the save');
  Log('The ticked box raised the count to 2; the slots hold the files put, not the one removed');
  assert.equal(await driver.WouldAskBeforeLeaving(), false, 'the saved table would ask before it is left');

  await page.screenshot({ path: path.join(options.out, 'page_files_test.png') });

  // Unsaved again: closing the tab asks, as the window does. The saved
  // image's count of 2 leaves a third floppy out of reach: asked first.
  await page.click('#new-floppy');
  await driver.Answer('Число дискет в MBR — 2: МикроДос НЕ увидит дискету 3. Отменить?',
                      '#question-no');
  await driver.WaitIdle('a new floppy before closing');
  assert.deepEqual(await driver.FoldersSeen(), [], 'the page showed folders of its memory');
  const asked = new Promise((resolve) => page.once('dialog', async (dialog) => {
    resolve(dialog.type());
    await dialog.accept();
  }));
  const closed = new Promise((resolve) => page.once('close', resolve));
  await page.close({ runBeforeUnload: true });
  assert.equal(await WithDeadline(asked, 'question before closing the tab'), 'beforeunload');
  await WithDeadline(closed, 'tab closed after the question');
  Log('Closing the tab with unsaved work asks first');
}

// Latin letters in a Russian text, once file names and the fixed names
// (the sources' own: MBR, HDD, ...; the program's; the window's English
// menu caption File, a formula's N) are taken out.
function LatinIn(text, fileNames) {
  let rest = text;
  for (const name of fileNames) rest = rest.split(name).join(' ');
  for (const name of ['morvane-cli write', 'Morvane', 'MBR', 'HDD', 'FDD', 'BOOT', 'Boot', 'CF/SD', 'OS', 'OK',
                      'File', '.zip']) {
    rest = rest.split(name).join(' ');
  }
  // The count of a formula ("41984 + N × 803840").
  rest = rest.replace(/\bN\b/g, ' ');
  return rest.match(/[A-Za-z]+/g) || [];
}

// Cyrillic letters in an English text beyond file names and the computer's
// own names.
function CyrillicIn(text, fileNames) {
  let rest = text;
  for (const name of [...fileNames, 'МикроДос', 'Вектор-06Ц']) rest = rest.split(name).join(' ');
  return rest.match(/[\u0400-\u04ff]+/g) || [];
}

// A question, a refusal and an error as the page shows them now: each
// dialog's caption, text and the buttons it offers.
async function ThreeDialogs(driver, fixtures) {
  const { page } = driver;
  const shown = async () => page.$eval('#question', (dialog) => [
    dialog.querySelector('#question-caption').textContent, dialog.querySelector('#question-text').textContent,
    ...[...dialog.querySelectorAll('button')].filter((button) => !button.hidden).map((button) => button.textContent),
  ].join('\n'));
  const open = (what) => page.waitForSelector('#question[open]', { timeout: kDeadline })
    .catch(() => { throw new Error(`no ${what} came`); });
  // The question: a table with a floppy, emptied by New.
  await driver.DropOnZone([fixtures.floppies[0]]);
  await page.waitForFunction(() => document.querySelectorAll('#rows tr').length === 4 &&
                             !document.body.classList.contains('busy'), { timeout: kDeadline, polling: 'mutation' })
    .catch(() => { throw new Error('the floppy dropped on the drop zone did not fill its row'); });
  await page.click('#new');
  await open('question on New');
  const question = await shown();
  await page.click('#question-yes');
  await driver.WaitIdle('the question on New');
  // The refusal: the page writes no card.
  await page.click('#write-card');
  await open('refusal to write a card');
  const refusal = await shown();
  await page.click('#question-ok');
  await driver.WaitIdle('the refusal to write a card');
  // The error: a file that is no image opened.
  await driver.PickFiles('#open', [fixtures.data]);
  await open('error on opening a file that is no image');
  const error = await shown();
  await page.click('#question-ok');
  await driver.WaitIdle('the error on opening a file that is no image');
  return { question, refusal, error };
}

async function Languages(browser, address, fixtures) {
  const fileNames = [path.basename(fixtures.floppies[0]), path.basename(fixtures.data)];
  const russian = await browser.newPage();
  try {
    await BrowserLanguage(russian, ['ru-RU', 'ru', 'en']);
    await russian.goto(address, { timeout: kDeadline });
    // No choice kept from before: the browser's language decides.
    await russian.evaluate(() => localStorage.removeItem('morvane.language'));
    await russian.reload({ timeout: kDeadline });
    const driver = new TPageDriver(russian);
    await driver.WaitReady();
    const texts = () => russian.evaluate(() => ({
      lang: document.documentElement.lang,
      chosen: document.getElementById('language').value,
      button: document.getElementById('new').textContent,
      title: document.getElementById('save').title,
      step: document.getElementById('step-mbr').textContent.trim(),
      guide: document.getElementById('guide').getAttribute('src'),
      // What the page shows, but for the names of the languages to choose
      // (and the question dialog's text of before, when it is closed).
      page: [...document.body.querySelectorAll('header, main, footer, dialog:not(#question), #question[open]')]
        .map((element) => element.innerText).join('\n').replace('Русский', '').replace('English', ''),
    }));
    const inRussian = await texts();
    assert.deepEqual([inRussian.lang, inRussian.chosen, inRussian.button, inRussian.title, inRussian.step,
                      inRussian.guide],
                     ['ru', 'ru', 'Новый', 'Сохранить образ HDD (Ctrl+S)', '1. Указать источник MBR — не сделано',
                      'guide.html']);
    const russianDialogs = await ThreeDialogs(driver, fixtures);
    assert.match(russianDialogs.question, /Очистить таблицу\?/);
    assert.match(russianDialogs.refusal, /не может записать образ на карту/);
    assert.match(russianDialogs.error, /НЕ является образом HDD/);
    for (const [what, text] of Object.entries(russianDialogs)) {
      assert.deepEqual(LatinIn(text, fileNames), [], `Latin letters in the Russian ${what}:\n${text}`);
    }

    // The switch: English at once, everything the page shows.
    await russian.select('#language', 'en');
    const inEnglish = await texts();
    assert.deepEqual([inEnglish.lang, inEnglish.chosen, inEnglish.button, inEnglish.title, inEnglish.step,
                      inEnglish.guide],
                     ['en', 'en', 'New', 'Save the HDD image (Ctrl+S)', '1. Give the MBR source — not done',
                      'guide.en.html']);
    assert.deepEqual(CyrillicIn(inEnglish.page, fileNames), [], `Cyrillic on the English page:\n${inEnglish.page}`);
    const englishDialogs = await ThreeDialogs(driver, fixtures);
    assert.match(englishDialogs.refusal, /cannot write the image to a card/);
    for (const [what, text] of Object.entries(englishDialogs)) {
      assert.deepEqual(CyrillicIn(text, fileNames), [], `Cyrillic in the English ${what}:\n${text}`);
    }
    // Kept: the next visit is English though the browser asks for Russian.
    await russian.reload({ timeout: kDeadline });
    await driver.WaitReady();
    assert.equal((await texts()).button, 'New', 'the choice of English was not kept');
    await russian.select('#language', 'ru');
    assert.equal((await texts()).button, 'Новый', 'the switch back to Russian');
  } finally {
    await russian.evaluate(() => localStorage.removeItem('morvane.language')).catch(() => {});
    await russian.close();
  }
  // An English browser gets the English page.
  const english = await browser.newPage();
  try {
    await BrowserLanguage(english, ['en-GB', 'ru']);
    await english.goto(address, { timeout: kDeadline });
    await new TPageDriver(english).WaitReady();
    assert.equal(await english.$eval('#open', (button) => button.textContent), 'Open...');
  } finally {
    await english.close();
  }
  Log('The page speaks Russian to a Russian browser and English by its switch, kept; a question, a refusal ' +
      'and an error each in one language');
}

// Installable and offline: the manifest with its .hdd file handler, and
// after one visit the page opens with no network.
async function Installable(browser, page, address) {
  const session = await page.createCDPSession();
  const manifest = await session.send('Page.getAppManifest');
  assert.deepEqual(manifest.errors, [], 'the manifest has errors');
  const parsed = JSON.parse(manifest.data);
  assert.deepEqual(parsed.file_handlers[0].accept, { 'application/octet-stream': ['.hdd'] });
  await WithDeadline(page.evaluate(() => navigator.serviceWorker.ready.then(() => true)), 'service worker');
  const offline = await browser.newPage();
  try {
    await offline.setOfflineMode(true);
    await offline.goto(address, { timeout: kDeadline });
    await new TPageDriver(offline).WaitReady();
    assert.equal(await offline.$eval('h1', (h1) => h1.textContent), 'Morvane');
  } finally {
    await offline.close();
  }
  Log('The manifest names the .hdd file handler; after one visit the page opens offline');
}

// A long table: the rows in view are drawn, with their own floppies; the
// rest stand as two empty rows of their height.
async function LongTable(browser, address, fixtures, work) {
  const kCount = 120;
  const kRows = kCount + 3;
  const dir = path.join(work, 'long');
  fs.mkdirSync(dir);
  const floppy = Floppy(kFloppySize, 500);
  const floppies = [];
  for (let i = 1; i <= kCount; ++i) {
    floppies.push(path.join(dir, `long${String(i).padStart(3, '0')}.fdd`));
    fs.writeFileSync(floppies[i - 1], floppy);
  }
  const page = await browser.newPage();
  try {
    await BrowserLanguage(page, ['en']);
    await page.setViewport({ width: kSizes[0][0], height: kSizes[0][1] });
    await page.goto(address, { timeout: kDeadline });
    const driver = new TPageDriver(page);
    await driver.WaitReady();
    await ChooseMbrAndOs(driver, fixtures.mbr, fixtures.os);
    await driver.ClickRow(3);
    await driver.PickFiles('#insert', floppies);
    await driver.WaitIdle(`choosing ${kCount} floppies`, kBuildDeadline);
    // What the grid draws: the rows, their floppies, the current one, which
    // rows are in the frame's view, and how tall the scrolled table is.
    const grid = () => page.evaluate(() => {
      const frame = document.getElementById('grid-frame').getBoundingClientRect();
      const lines = [...document.querySelectorAll('#rows tr[data-row]')];
      const inView = lines.filter((tr) => {
        const box = tr.getBoundingClientRect();
        return box.bottom > frame.top + 30 && box.top < frame.bottom;
      });
      return {
        rowCount: document.getElementById('grid').getAttribute('aria-rowcount'),
        drawn: lines.map((tr) => Number(tr.dataset.row)),
        names: Object.fromEntries(lines.map((tr) => [tr.dataset.row, tr.children[1].textContent])),
        indexes: lines.every((tr) => tr.getAttribute('aria-rowindex') === String(Number(tr.dataset.row) + 1)),
        current: document.querySelector('#rows tr.current')?.dataset.row,
        inView: inView.map((tr) => Number(tr.dataset.row)),
        height: document.getElementById('grid').getBoundingClientRect().height,
        rowHeight: lines[0].getBoundingClientRect().height,
      };
    });
    const expectDrawn = (shown, rows, what) => {
      assert.equal(shown.rowCount, String(kRows + 1), `${what}: the grid's row count`);
      assert.ok(shown.drawn.length < kRows, `${what}: all ${kRows} rows are drawn`);
      assert.ok(shown.indexes, `${what}: a row's index is not its place`);
      for (const row of rows) {
        assert.ok(shown.inView.includes(row), `${what}: row ${row} is not in view (${shown.inView})`);
        if (row > 2 && row < kRows) {
          assert.equal(shown.names[row], `long${String(row - 2).padStart(3, '0')}.fdd`, `${what}: row ${row}`);
        }
      }
      // The drawn rows are one run, and the table is as tall as all its rows.
      assert.deepEqual(shown.drawn, shown.drawn.map((_, i) => shown.drawn[0] + i), `${what}: rows missing`);
      assert.ok(shown.height >= kRows * shown.rowHeight - 1, `${what}: the table is ${shown.height} px tall`);
    };
    expectDrawn(await grid(), [1, 2, 3], 'the filled table');
    await driver.ExpectAccessible('the long table');
    await page.focus('#grid');
    await driver.Key('End');
    let shown = await grid();
    assert.equal(shown.current, String(kRows), 'End did not make the closing row current');
    expectDrawn(shown, [kRows, kRows - 1], 'after End');
    await driver.Key('Home');
    await driver.Key('PageDown');
    await driver.Key('PageDown');
    shown = await grid();
    assert.ok(Number(shown.current) > 20, `two PageDowns went to row ${shown.current}`);
    expectDrawn(shown, [Number(shown.current)], 'after PageDown');
    // Scrolled to the middle, the rows there are drawn.
    await page.$eval('#grid-frame', (frame) => { frame.scrollTop = frame.scrollHeight / 2 - frame.clientHeight / 2; });
    await page.waitForFunction(() => document.querySelector('#rows tr[data-row="62"]') &&
                                     !document.querySelector('#rows tr[data-row="1"]'), { timeout: kDeadline })
      .catch(() => { throw new Error('scrolled to the middle, the rows there are not drawn instead of the first'); });
    shown = await grid();
    expectDrawn(shown, [62], 'scrolled to the middle');
    assert.ok(!shown.drawn.includes(1) && !shown.drawn.includes(kRows), 'scrolled to the middle, both ends drawn');
    await driver.ExpectAccessible('the long table scrolled to the middle');
    await page.screenshot({ path: path.join(options.out, 'page_long_table.png') });
  } finally {
    await page.close();
    fs.rmSync(dir, { recursive: true, force: true });
  }
  Log(`A table of ${kCount} floppies draws the rows in view, and the keys and the scroll bring any row there`);
}

async function Bench(driver, downloads, fixtures, browserSession) {
  // The page's process before any file: the browser's own share.
  const idlePeak = await RendererPeakKib(browserSession);
  await driver.page.select('#save-as', 'files');
  await driver.ClickRow(1);
  await driver.PickFiles('#insert', [fixtures.mbr]);
  await driver.WaitIdle('choosing the MBR');
  await driver.ClickRow(2);
  await driver.PickFiles('#insert', [fixtures.os]);
  await driver.WaitIdle('choosing the OS file');
  await driver.ClickRow(3);
  const chosen = Date.now();
  // The MBR's diskette count (bytes 84h-85h of its pattern) reaches every
  // floppy: nothing is asked past 40.
  await driver.PickFiles('#insert', fixtures.floppies);
  await driver.WaitIdle(`choosing ${fixtures.floppies.length} floppies`, kBuildDeadline);
  const saved = Date.now();
  const filledPeak = await RendererPeakKib(browserSession);
  await driver.page.click('#save');
  await driver.AnswerName('bench.hdd');
  const image = await downloads.Of('bench.hdd', kBuildDeadline);
  await driver.WaitIdle('the save', kBuildDeadline);
  const done = Date.now();
  const size = fs.statSync(image).size;
  assert.equal(size, 41984 + fixtures.floppies.length * 803840, 'the image has the wrong size');
  Log(`page: ${fixtures.floppies.length} floppies from giving the files to the filled table in ` +
      `${((saved - chosen) / 1000).toFixed(2)} s; the ${(size / 1048576).toFixed(0)} MiB image from Save to ` +
      `the complete download in ${((done - saved) / 1000).toFixed(2)} s`);
  const peak = await RendererPeakKib(browserSession);
  const mib = (kib) => (kib === null ? 'not known' : (kib / 1024).toFixed(0) + ' MiB');
  Log(`page: peak memory of the page's process ${mib(peak)} (${mib(idlePeak)} before any file was given, ` +
      `${mib(filledPeak)} once the table was filled; the goal: at most 200 MiB)`);
  // The image is the one morvane-cli builds of the same files.
  const native = path.join(path.dirname(image), 'bench-native.hdd');
  RunCli(['build', '-o', native, '--mbr', fixtures.mbr, '--boot', fixtures.os, '--yes', '--no-list',
          ...fixtures.floppies]);
  SameBytes(image, native, 'the saved image');
  fs.rmSync(native);
  Log('page: the saved image is the one morvane-cli builds');
  const longest = await driver.page.evaluate(() => window.morvaneTestLongest);
  // Only a task over 50 ms counts as long.
  const held = longest === null ? 'an unknown time' : longest === 0 ? 'no task over 50 ms' : `${longest.toFixed(0)} ms`;
  Log(`page: the main thread held for at most ${held} at a time (the goal: at most 100 ms)`);
}

async function Main() {
  const work = fs.mkdtempSync(path.join(os.tmpdir(), 'morvane-page-'));
  const downloadDir = path.join(work, 'downloads');
  fs.mkdirSync(downloadDir);
  const fixtures = MakeFixtures(work, options.floppies);
  const server = await Serve(options.page);
  const address = `http://127.0.0.1:${server.address().port}/index.html`;
  const browser = await puppeteer.launch({
    executablePath: options.chromium,
    headless: true,
    // Root has no sandbox in chromium; the page is our own.
    args: ['--no-sandbox', '--disable-gpu'],
    protocolTimeout: kBuildDeadline,
  });
  let page = null;
  try {
    const browserSession = await browser.target().createCDPSession();
    await browserSession.send('Browser.setDownloadBehavior',
                              { behavior: 'allow', downloadPath: downloadDir, eventsEnabled: true });
    const downloads = new TDownloads(browserSession, downloadDir);
    page = await browser.newPage();
    // The console stays clean, from a server and from file://.
    const consoleErrors = [];
    const watchErrors = (tab) => tab.on('pageerror', (error) => {
      Log(`page error: ${error.message}`);
      consoleErrors.push(error.message);
    });
    const watchConsole = (tab) => tab.on('console', (message) => {
      Log(`page console: ${message.text()}`);
      if (message.type() === 'error' || message.type() === 'warn') consoleErrors.push(message.text());
    });
    watchErrors(page);
    // Another tab of the page, its errors and console watched, in a browser
    // that asks for these languages, and its driver once the page is ready.
    const openTab = async (languages, { watchers = false } = {}) => {
      const tab = await browser.newPage();
      watchErrors(tab);
      watchConsole(tab);
      await BrowserLanguage(tab, languages);
      if (watchers) await tab.evaluateOnNewDocument(InstallWatchers);
      await tab.setViewport({ width: kSizes[0][0], height: kSizes[0][1] });
      await tab.goto(address, { timeout: kDeadline });
      const tabDriver = new TPageDriver(tab);
      await tabDriver.WaitReady();
      return tabDriver;
    };
    watchConsole(page);
    await BrowserLanguage(page, ['ru-RU', 'ru']);
    await page.evaluateOnNewDocument(InstallWatchers);
    await page.setViewport({ width: kSizes[0][0], height: kSizes[0][1] });
    await page.goto(address, { timeout: kDeadline });
    const driver = new TPageDriver(page);
    await driver.WaitReady();
    if (options.floppies === 3) {
      await EmptyPage(driver, fixtures);
      // Opened from the disk, where a browser fetches nothing, the page
      // loads its module too.
      const local = await browser.newPage();
      watchConsole(local);
      await local.goto(`file://${path.join(options.page, 'index.html')}`, { timeout: kDeadline });
      await new TPageDriver(local).WaitReady();
      await local.close();
      Log('The page loads from file://');
      await FullScenario(driver, downloads, fixtures, work);
      const filesDriver = await openTab(['ru'], { watchers: true });
      const filesPage = filesDriver.page;
      try {
        await FilesScenario(filesDriver, downloads, fixtures, work);
      } finally {
        if (!filesPage.isClosed()) {
          await filesPage.screenshot({ path: path.join(options.out, 'page_files_test.png') })
            .catch((error) => Log(`no screenshot: ${error.message}`));
          await filesPage.close();
        }
      }
      const bootDriver = await openTab(['ru']);
      await BootFloppyScenario(bootDriver, downloads, fixtures, work);
      await bootDriver.page.close();
      await Installable(browser, page, address);
      await Languages(browser, address, fixtures);
      await LongTable(browser, address, fixtures, work);
      assert.deepEqual(consoleErrors, [], 'the page\'s console has errors or warnings');
    } else {
      await Bench(driver, downloads, fixtures, browserSession);
    }
  } finally {
    if (page) {
      await page.screenshot({ path: path.join(options.out, options.floppies === 3 ? 'page_test.png' : 'page_bench.png') })
        .catch((error) => Log(`no screenshot: ${error.message}`));
    }
    await browser.close();
    server.close();
    fs.rmSync(work, { recursive: true, force: true });
  }
}

Main().then(() => Log('PASS'), (error) => {
  Log(`FAIL: ${error.stack || error}`);
  process.exitCode = 1;
});
