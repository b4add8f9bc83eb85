// Starts the executables of the build on free ports and drives their device pages in Debian's
// headless shell of Chromium through playwright-core.
import { spawn } from 'node:child_process';
import { mkdir } from 'node:fs/promises';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import http from 'node:http';
import { chromium } from 'playwright-core';

const here = path.dirname(fileURLToPath(import.meta.url));
export const artifacts = path.resolve(here, '..', 'artifacts');
const binDir = path.resolve(process.env.MORVANE_BIN || path.join(here, '..', '..', '..', 'build', 'bin'));

// How long a program of the build may take to print its address before it counts as hung: a
// sanitizer build starting on a small machine that other work keeps busy takes many times its usual
// second or two, and a start that does come is not slowed by a wide bound.
const startLimitMs = 120000;

// Starts an executable of the build and resolves with { child, address }: the first group of
// `pattern` in what it prints.
// `spawned(child)` hears of the process as soon as it exists, so that a caller stopped while it
// starts can still end it; `env` is added to the environment it starts in.
export function startPrinting(name, args, pattern, spawned = () => {}, env = {}) {
  const child = spawn(path.join(binDir, name), args, { stdio: ['ignore', 'pipe', 'pipe'], env: { ...process.env, ...env } });
  spawned(child);
  let output = '';
  return new Promise((resolve, reject) => {
    // A program that never prints is stopped: left running, it would keep the test file from ending.
    const timer = setTimeout(() => {
      child.kill('SIGTERM');
      reject(new Error(`${name} printed no address: ${output}`));
    }, startLimitMs);
    child.stdout.on('data', (chunk) => {
      output += chunk;
      const match = pattern.exec(output);
      if (match) {
        clearTimeout(timer);
        resolve({ child, address: match[1] });
      }
    });
    child.on('exit', (code) => reject(new Error(`${name} exited (${code}): ${output}`)));
  });
}

// How long a stopped program may take to end, its leak check included, before it is killed.
const stopLimitMs = 120000;

// Stops a started process and waits for it; one a test paused (SIGSTOP) is woken to hear it. The
// leak checker at a program's exit was seen, on a busy machine, to wait for ever for a thread it
// was stopping; such a program is killed after a while, so that the test file can end, and the
// kill is said.
export async function stopProcess(child) {
  if (!child || child.exitCode !== null || child.signalCode !== null) return;
  const exited = new Promise((resolve) => child.on('exit', resolve));
  child.kill('SIGTERM');
  child.kill('SIGCONT');
  let timer;
  const late = new Promise((resolve) => {
    timer = setTimeout(resolve, stopLimitMs, 'late');
  });
  if ((await Promise.race([exited, late])) === 'late') {
    console.error(`${child.spawnargs.join(' ')} had not ended ${stopLimitMs / 1000} s after it was stopped: killed`);
    child.kill('SIGKILL');
    await exited;
  }
  clearTimeout(timer);
}

// Runs `program` of the build (the app unless another is named), with `env` added to its
// environment, and resolves with the page address it prints.
export async function startApp(extraArgs = [], program = 'morvane', env = {}) {
  const { child, address } = await startPrinting(program, ['--port', '0', ...extraArgs],
    /(http:\/\/127\.0\.0\.1:\d+\/\?token=[0-9a-zA-Z]+)/, () => {}, env);
  const url = new URL(address);
  return { child, address, origin: url.origin, port: Number(url.port), token: url.searchParams.get('token') };
}

// Runs an executable of the build to its end; resolves with its exit code and standard error.
export function runToEnd(name, args) {
  const child = spawn(path.join(binDir, name), args, { stdio: ['ignore', 'ignore', 'pipe'] });
  let stderr = '';
  child.stderr.on('data', (chunk) => { stderr += chunk; });
  return new Promise((resolve) => child.on('close', (code) => resolve({ code, stderr })));
}

export async function stopApp(app) {
  await stopProcess(app?.child);
}

// The browser's window, and Debian's headless shell of Chromium: it starts in a fraction of the full
// browser's time and takes less work for the same page. Left to itself the shell draws a web font
// with full hinting, which rounds every glyph's advance to a whole pixel, so the app's text (drawn
// with the font files the app measured it with) would run a few pixels wider than in the browser a
// person opens the page in. That browser takes its hinting from fontconfig, which on Debian asks
// for slight hinting (outlines fitted only vertically, advances kept fractional): told the same, the
// shell lays text out and draws it pixel for pixel as that browser does.
export const pageOptions = { viewport: { width: 1200, height: 900 } };

export function launchBrowser() {
  return chromium.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium-headless-shell',
    headless: true,
    args: ['--no-sandbox', '--disable-gpu', '--disable-quic', '--disable-sync', '--font-render-hinting=slight'],
  });
}

// A browser with one context to open pages in: { context, close }.
export async function openBrowser() {
  const browser = await launchBrowser();
  const context = await browser.newContext(pageOptions);
  return { context, close: () => browser.close() };
}

export async function saveScreenshot(page, name) {
  await mkdir(artifacts, { recursive: true });
  const file = path.join(artifacts, name);
  await page.screenshot({ path: file });
  return file;
}

// A raw request to the app's server, so that a test controls every header (Host and Origin too);
// resolves with the status code.
export function rawRequest(port, pathAndQuery, headers = {}) {
  return new Promise((resolve, reject) => {
    const req = http.request({ host: '127.0.0.1', port, path: pathAndQuery, headers }, (res) => {
      res.resume();
      res.on('end', () => resolve(res.statusCode));
    });
    req.on('error', reject);
    req.end();
  });
}

// The view of the screen tree with that outlet name, depth first.
// Types into a field as a person does: a tap into it, then a key press a character. With `replace`,
// what the field holds is selected first and typed over.
export async function typeKeys(field, text, { replace = false } = {}) {
  await field.click();
  if (replace) await field.press('Control+A');
  await field.pressSequentially(text);
}

export function findNode(node, name) {
  if (node.name === name) return node;
  for (const child of node.children || []) {
    const found = findNode(child, name);
    if (found) return found;
  }
  return undefined;
}

// The screen the page drew last.
export function currentScreen(page) {
  return page.evaluate(() => window.devicePage.screen);
}

// Turns the mouse wheel `dy` over the scroll view named `name` and waits until the page draws the
// view moved, so that nothing the wheel does lands after the next click.
export async function wheelOver(page, name, dy) {
  const offsetOf = (screen) => findNode(screen.root, name).contentOffset[1];
  const before = offsetOf(await currentScreen(page));
  const box = await page.locator(`[data-name="${name}"]`).first().boundingBox();
  await page.mouse.move(box.x + box.width / 2, box.y + box.height / 2);
  await page.mouse.wheel(0, dy);
  await page.waitForFunction(({ name, before }) => {
    const find = (node) => (node.name === name ? node : (node.children || []).map(find).find(Boolean));
    return find(window.devicePage.screen.root).contentOffset[1] !== before;
  }, { name, before });
}

// Scrolls the table named `table` with the mouse wheel until the row named `name` shows whole on a
// screen `screenHeight` points high, so that a click lands on it.
export async function scrollToRow(page, table, name, screenHeight) {
  for (let turn = 0; turn < 20; turn += 1) {
    const row = findNode((await currentScreen(page)).root, name);
    if (row && row.frame[1] >= 0 && row.frame[1] + row.frame[3] <= screenHeight) return;
    await wheelOver(page, table, 200);
  }
  throw new Error(`${name} never came on screen`);
}

const runScript = path.resolve(here, '..', '..', '..', 'scripts', 'run.sh');

// Starts the app beside the stand-in web service the way `make run` does, without the widget unless
// `environment` asks for it; the service keeps its database under `serviceHome` when given, else
// where `environment` says (DATA). Resolves with { run, service, device, widget }, the process and
// the addresses it prints (widget: undefined when left out).
export function startRun(args, serviceHome, environment = {}) {
  const env = { ...process.env, WIDGET: 'no', ...(serviceHome ? { XDG_DATA_HOME: serviceHome } : {}), ...environment };
  const run = spawn(runScript, [binDir, '--port', '0', ...args], { env, stdio: ['ignore', 'pipe', 'pipe'] });
  let output = '';
  return new Promise((resolve, reject) => {
    const timer = setTimeout(() => {
      run.kill('SIGTERM');
      reject(new Error(`no addresses printed: ${output}`));
    }, startLimitMs);
    run.stdout.on('data', (chunk) => {
      output += chunk;
      const service = /Web service \(local stand-in\): (http:\/\/127\.0\.0\.1:\d+\/)/.exec(output);
      const device = /Device page: (http:\/\/127\.0\.0\.1:\d+\/\?token=\w+)/.exec(output);
      const widget = /Today widget .*: (http:\/\/127\.0\.0\.1:\d+\/\?token=\w+)/.exec(output);
      if (service && device) {
        clearTimeout(timer);
        resolve({ run, service: service[1], device: device[1], widget: widget?.[1] });
      }
    });
    run.on('exit', (code) => reject(new Error(`make run's script exited (${code}): ${output}`)));
  });
}

// Stops what startRun started, and waits for it.
export async function stopRun(run) {
  if (!run || run.exitCode !== null) return;
  const exited = new Promise((resolve) => run.on('exit', resolve));
  run.kill('SIGTERM');
  await exited;
}

// Drags a table row to the left, as a finger does, and answers its Delete button.
export async function swipeToDelete(page, row) {
  const box = await row.boundingBox();
  const y = box.y + box.height / 2;
  await page.mouse.move(box.x + box.width - 20, y);
  await page.mouse.down();
  await page.mouse.move(box.x + box.width - 140, y, { steps: 5 });
  await page.mouse.up();
  await page.locator('.delete-button').first().click();
}

const controlTypes = new Set(['button', 'textField', 'switch', 'segmentedControl', 'slider']);

// What a person would see wrong on the screen tree: labels cut short (a laid-out line ends in "…"
// that the text does not hold) and controls outside the screen's width. Hidden views (and what
// they hold) are skipped.
export function screenProblems(screen) {
  const width = screen.root.frame[2];
  const found = [];
  const walk = (node) => {
    if (node.hidden || node.alpha === 0) return;
    const [x, , w] = node.frame || [0, 0, 0];
    if (node.type === 'label' && node.text && w > 0) {
      const lines = node.textLines || [];
      const last = lines[lines.length - 1] || '';
      if (last.endsWith('\u2026') && !node.text.endsWith('\u2026')) found.push(`label "${node.text}" is cut to "${last}"`);
    }
    if (controlTypes.has(node.type) && w > 0 && (x < -0.5 || x + w > width + 0.5)) {
      found.push(`${node.type} ${node.name || node.title || node.text || ''} lies outside the screen at x ${x}, width ${w}`);
    }
    for (const child of node.children || []) walk(child);
  };
  walk(screen.root);
  return found;
}

const barTypes = new Set(['navigationBar', 'toolbar']);

// Whether a view shows something a person can read or look at: a text, a title, a picture or a web
// page, in it or in what it holds, on screen; the bars above and below a pane's content do not count.
function showsSomething(node) {
  if (node.hidden || node.alpha === 0 || barTypes.has(node.type)) return false;
  if (node.text || node.title || node.image || node.backgroundImage || node.url || node.html) return true;
  return (node.children || []).some(showsSomething);
}

// The panes that show nothing: on iPad the split view's master (320 wide) and detail (703 wide)
// panes, and on every device each table as big as a third of the screen or more.
export function emptyPanes(screen) {
  const [, , screenWidth, screenHeight] = screen.root.frame;
  const found = [];
  const walk = (node) => {
    if (node.hidden || node.alpha === 0) return;
    const [x, y, w, h] = node.frame || [0, 0, 0, 0];
    const pane = screen.device === 'ipad' && y === 0 && h === screenHeight
      && ((x === 0 && w === 320) || (x === 321 && w === 703));
    const list = node.type === 'tableView' && w * h >= (screenWidth * screenHeight) / 3;
    if ((pane || list) && !showsSomething(node)) found.push(`${node.type} ${node.name || ''} at [${node.frame}] is empty`);
    for (const child of node.children || []) walk(child);
  };
  walk(screen.root);
  return found;
}

