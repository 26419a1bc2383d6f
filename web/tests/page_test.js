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
// 255-slot bench) it builds N floppies given by the file input and reports
// the time and the page's peak memory.
//
// Every wait has a deadline and says what it waited for. The log and a
// screenshot of the page are left in the --out folder.

const assert = require('node:assert/strict');
const childProcess = require('node:child_process');
const fs = require('node:fs');
const http = require('node:http');
const os = require('node:os');
const path = require('node:path');
const puppeteer = require('puppeteer-core');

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
  const types = { '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css' };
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

  // Drops the files on the file list as the file manager would.
  async DropOnFiles(files) {
    const contents = files.map((file) => ({ name: path.basename(file), data: fs.readFileSync(file).toString('base64') }));
    await this.page.evaluate((given) => {
      const transfer = new DataTransfer();
      for (const { name, data } of given) {
        const bytes = Uint8Array.from(atob(data), (c) => c.charCodeAt(0));
        transfer.items.add(new File([bytes], name));
      }
      const list = document.getElementById('files');
      list.dispatchEvent(new DragEvent('drop', { bubbles: true, cancelable: true, dataTransfer: transfer }));
    }, contents);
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

  // Drops the files on the row as the file manager would.
  async DropFiles(row, files) {
    const contents = files.map((file) => ({ name: path.basename(file), data: fs.readFileSync(file).toString('base64') }));
    await this.page.evaluate((target, given) => {
      const transfer = new DataTransfer();
      for (const { name, data } of given) {
        const bytes = Uint8Array.from(atob(data), (c) => c.charCodeAt(0));
        transfer.items.add(new File([bytes], name));
      }
      const cell = document.querySelector(`#rows tr[data-row="${target}"] td`);
      cell.dispatchEvent(new DragEvent('drop', { bubbles: true, cancelable: true, dataTransfer: transfer }));
    }, row, contents);
  }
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

async function FullScenario(driver, downloads, fixtures, work) {
  const { page } = driver;
  // Row 1 the MBR, row 2 the OS file, then its start address.
  await ChooseMbrAndOs(driver, fixtures.mbr, fixtures.os);
  // Two floppies by the file input on the closing row, the third dropped on
  // the new closing row; its odd size asks first.
  await driver.ClickRow(3);
  await driver.PickFiles('#insert', fixtures.floppies.slice(0, 2));
  await driver.WaitIdle('choosing two floppies');
  await driver.DropFiles(5, fixtures.floppies.slice(2));
  await driver.Answer('disk003.fdd: Размер файла НЕ соответствует FDD. Применить?', '#question-yes');
  await driver.ExpectNoDialog('after the drop');
  const rows = await driver.State();
  assert.deepEqual(rows.map((row) => [row[0], row[1]]), [
    ['MBR', 'mbr.img'], ['Boot', 'os.com'], ['1/01', 'disk001.fdd'], ['2/02', 'disk002.fdd'],
    ['3/03', 'disk003.fdd'], ['+FDD', '']]);
  Log('The table holds the MBR, the OS file and three floppies');

  // Save: the name asked, then the image and its list downloaded.
  await page.click('#save');
  await driver.AnswerName('work.hdd');
  const image = await downloads.Of('work.hdd');
  const list = await downloads.Of('work.txt');
  await driver.WaitIdle('the save');
  RunCli(['build', '-o', path.join(work, 'work.hdd'), '--mbr', fixtures.mbr, '--boot', fixtures.os,
          '--start-address', 'C300h', '--yes', ...fixtures.floppies]);
  SameBytes(image, path.join(work, 'work.hdd'), 'the saved image');
  const cliList = fs.readFileSync(path.join(work, 'work.txt'), 'latin1');
  const pageList = fs.readFileSync(list, 'latin1');
  // The list names the sources by name only: the page's and the command
  // line's folders do not show.
  assert.equal(pageList, cliList, 'the saved list differs from morvane-cli\'s');
  Log('The saved image and list are the bytes morvane-cli writes');

  // Open it back with its list: three slots named by the list.
  await driver.PickFiles('#open', [list, image]);
  await driver.WaitIdle('opening the image');
  await driver.ExpectNoDialog('after the open');
  const opened = await driver.State();
  assert.deepEqual(opened.map((row) => row[1]),
                   ['mbr.img', 'os.com', 'disk001.fdd', 'disk002.fdd', 'disk003.fdd', '']);
  assert.ok(opened[3][2].includes('work.hdd'), `slot 2 is not from the image: ${opened[3][2]}`);
  Log('The image opened back with its list');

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

  // A question answered No leaves the table as it was.
  await driver.ClickRow(4);
  await page.click('#remove');
  await driver.Answer('disk002.fdd  Удалить из HDD ?', '#question-no');
  assert.deepEqual(await driver.State(), opened, 'No to the remove question changed the table');
  Log('No to removing a row kept it');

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
  await page.waitForSelector('#report:not([hidden])', { timeout: kDeadline })
    .catch(() => { throw new Error('no inspect report came'); });
  const report = await page.$eval('#report-text', (pre) => pre.textContent);
  assert.ok(report.includes(`Размер: ${fs.statSync(image).size} байт, слотов FDD: 3`),
            `the report does not tell the image's slots:\n${report}`);
  assert.ok(report.includes('Слот 3: '), `the report has no slot 3:\n${report}`);
  await page.click('#report-close');
  Log('The inspect report tells the three slots');

  // Writing a card is not the page's: it says so.
  await page.click('#write-card');
  await driver.Answer('morvane-cli write', '#question-ok');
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

async function FilesScenario(driver, downloads, fixtures, work) {
  const { page } = driver;
  const names = async () => (await driver.State()).map((row) => row[1]);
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
  // A name МикроДос cannot hold is refused, and nothing changes.
  await driver.DropOnFiles([fixtures.data, fixtures.badName]);
  await driver.Answer('Файлы НЕ записаны на дискету:\nlong-name.text: имя не годится для МикроДос',
                      '#question-ok');
  await driver.WaitFiles(['HELLO.COM', 'DATA.TXT'], 'a refused name');
  const changedCell = await page.$eval('#rows tr[data-row="3"] td:nth-child(2)',
                                       (td) => ({ text: td.textContent, hint: td.title }));
  assert.equal(changedCell.text, 'disk001.fdd (изменена)');
  assert.ok(changedCell.hint.includes('при сохранении'), `the changed row's hint: ${changedCell.hint}`);
  assert.ok(fs.readFileSync(fixtures.floppies[0]).equals(Floppy(kFloppySize, 11)),
            'the floppy given to the page changed');
  Log('Files put on a floppy row by the picker and by a drop, a bad name refused; the row shows it is changed');

  // "Сохранить файлы..." hands the selected files (a click and a Ctrl+click)
  // to the download, whole records as on the disk.
  await driver.ClickFile('HELLO.COM');
  await driver.ClickFile('DATA.TXT', { ctrl: true });
  await page.click('#save-files');
  const savedHello = await downloads.Of('HELLO.COM');
  const savedData = await downloads.Of('DATA.TXT');
  await driver.WaitIdle('saving two files');
  assert.ok(fs.readFileSync(savedHello).equals(Padded(fs.readFileSync(fixtures.hello))),
            'the saved HELLO.COM is not the file put, padded to whole records');
  assert.ok(fs.readFileSync(savedData).equals(Padded(fs.readFileSync(fixtures.data))),
            'the saved DATA.TXT is not the file put, padded to whole records');
  Log('Two files saved from the floppy came back padded to whole records');

  // A new floppy: the last FDD row, current, and a file put on it.
  await page.click('#new-floppy');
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
}

async function Bench(driver, downloads, fixtures, browserSession) {
  await driver.ClickRow(1);
  await driver.PickFiles('#insert', [fixtures.mbr]);
  await driver.WaitIdle('choosing the MBR');
  await driver.ClickRow(2);
  await driver.PickFiles('#insert', [fixtures.os]);
  await driver.WaitIdle('choosing the OS file');
  await driver.ClickRow(3);
  const chosen = Date.now();
  await driver.PickFiles('#insert', fixtures.floppies);
  if (fixtures.floppies.length > 40) {
    await driver.Answer('МикроДос НЕ поддержит более 40 Дискет. Отменить?', '#question-no');
  }
  await driver.WaitIdle(`choosing ${fixtures.floppies.length} floppies`, kBuildDeadline);
  const saved = Date.now();
  await driver.page.click('#save');
  await driver.AnswerName('bench.hdd');
  const image = await downloads.Of('bench.hdd', kBuildDeadline);
  await driver.WaitIdle('the save', kBuildDeadline);
  const done = Date.now();
  const size = fs.statSync(image).size;
  assert.equal(size, 41984 + fixtures.floppies.length * 803840, 'the image has the wrong size');
  Log(`page: ${fixtures.floppies.length} floppies chosen in ${((saved - chosen) / 1000).toFixed(1)} s, ` +
      `the ${(size / 1048576).toFixed(0)} MiB image saved and downloaded in ${((done - saved) / 1000).toFixed(1)} s`);
  const peak = await RendererPeakKib(browserSession);
  Log(`page: peak memory of the page's process ${peak === null ? 'not known' : (peak / 1024).toFixed(0) + ' MiB'}`);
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
    page.on('pageerror', (error) => Log(`page error: ${error.message}`));
    page.on('console', (message) => Log(`page console: ${message.text()}`));
    await page.setViewport({ width: 1100, height: 700 });
    await page.goto(address, { timeout: kDeadline });
    const driver = new TPageDriver(page);
    await driver.WaitReady();
    if (options.floppies === 3) {
      // Opened from the disk, where a browser fetches nothing, the page
      // loads its module too.
      const local = await browser.newPage();
      await local.goto(`file://${path.join(options.page, 'index.html')}`, { timeout: kDeadline });
      await new TPageDriver(local).WaitReady();
      await local.close();
      Log('The page loads from file://');
      await FullScenario(driver, downloads, fixtures, work);
      const filesPage = await browser.newPage();
      filesPage.on('pageerror', (error) => Log(`page error: ${error.message}`));
      await filesPage.setViewport({ width: 1100, height: 700 });
      await filesPage.goto(address, { timeout: kDeadline });
      const filesDriver = new TPageDriver(filesPage);
      await filesDriver.WaitReady();
      try {
        await FilesScenario(filesDriver, downloads, fixtures, work);
      } finally {
        await filesPage.screenshot({ path: path.join(options.out, 'page_files_test.png') })
          .catch((error) => Log(`no screenshot: ${error.message}`));
        await filesPage.close();
      }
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
