// The one way the browser tests open device pages: a test file's devices share one headless browser,
// launched when the first page opens, and each page opens in a context of its own, so that no test
// sees another's cookies, storage or open pages. A device is the app (or another executable of the
// build) on its own container, beside the stand-in web service when one is started, with its page.
import { mkdtemp, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { launchBrowser, pageOptions, saveScreenshot, startApp, startPrinting, stopProcess } from './support.mjs';

// The frosted glass of the page's bars, sheets and panel (a blur of what lies behind them) is a look
// no test reads, and in a headless browser, which draws without a graphics card, it took about a
// third of the browser's work: the test pages draw them plain.
function unfrosted() {
  document.addEventListener('DOMContentLoaded', () => {
    const style = document.createElement('style');
    style.textContent = '* { backdrop-filter: none !important; -webkit-backdrop-filter: none !important; }';
    document.head.append(style);
  });
}

export class Devices {
  // `label` begins the names of the temporary folders and of a failed walk's screenshot.
  constructor(label, owner) {
    this.label = label;
    this.owner = owner;
    this.processes = new Set();
    this.folders = [];
    this.contexts = [];
    this.scopes = [];
  }

  // The file's browser, launched on first use; a scope uses its owner's.
  browser() {
    if (this.owner) return this.owner.browser();
    this.launched ??= launchBrowser();
    return this.launched;
  }

  // Devices of their own (processes, folders, a stand-in of their own or the owner's) in the same
  // browser, stopped by close() while the owner's go on.
  scope() {
    const made = new Devices(this.label, this);
    this.scopes.push(made);
    return made;
  }

  async folder(kind) {
    const made = await mkdtemp(path.join(tmpdir(), `morvane-e2e-${this.label}-${kind}-`));
    this.folders.push(made);
    return made;
  }

  // Keeps a started process to be stopped by close().
  keep(started) {
    this.processes.add(started.child);
    started.child.on('exit', () => this.processes.delete(started.child));
    return started;
  }

  // The stand-in on this scope's database (made on the first start) with the service's own
  // options; started again on its port, it finds everything it held.
  async startService(args = [], port = 0) {
    this.database ??= path.join(await this.folder('service'), 'service.sqlite');
    this.serviceArgs = args;
    const { child, address } = this.keep(await startPrinting('morvane-service',
      ['--port', String(port), '--database', this.database, ...args], /Service: (http:\/\/127\.0\.0\.1:\d+\/)/));
    this.service = child;
    this.serviceURL = address;
  }

  // The service goes away (as a lost connection does) until restartService().
  async stopService() {
    await stopProcess(this.service);
  }

  async restartService() {
    await this.startService(this.serviceArgs, Number(new URL(this.serviceURL).port));
  }

  // A page at `address` in a fresh context of the browser.
  async page(address) {
    const context = await (await this.browser()).newContext(pageOptions);
    await context.addInitScript(unfrosted);
    this.contexts.push(context);
    const page = await context.newPage();
    await page.goto(address);
    return page;
  }

  // Starts `program` of the build for `device` (left to the program's default when not given) on
  // the container `data` (a fresh one when not given; null for a program that keeps none) with
  // `args` and `env` added to its environment, on this scope's stand-in (else its owner's) when
  // there is one, and opens its page. Resolves with { page, data, app } (app: what startApp answers).
  async open(device, { data, args = [], env, program = 'morvane' } = {}) {
    const container = data === undefined ? path.join(await this.folder(device ?? program), 'data') : data;
    const inContainer = container === null ? [] : ['--data', container];
    const onDevice = device ? ['--device', device] : [];
    const serviceURL = this.serviceURL ?? this.owner?.serviceURL;
    const onService = serviceURL ? ['--service', serviceURL] : [];
    const app = this.keep(await startApp([...inContainer, ...onDevice, ...onService, ...args], program, env));
    return { page: await this.page(app.address), data: container, app };
  }

  // Runs `walk(page, my)` on the app on a fresh container for `device`, beside a stand-in of the
  // walk's own when `service` is set (true, or the service's options), then stops all it started;
  // `args` and `env` go to the app.
  // `prepare(data)` fills the container before the launch. `my` holds the container (`data`), the
  // folder holding it (`home`), the started `app`, the service's address (`serviceURL`) and the
  // walk's `scope`. A
  // failed walk leaves the screenshot "<label>-failure-<device>.png".
  async walk(device, walk, { service, args = [], env, prepare } = {}) {
    const scope = this.scope();
    let page;
    try {
      if (service) await scope.startService(service === true ? [] : service);
      const home = await scope.folder(device);
      const data = path.join(home, 'data');
      if (prepare) await prepare(data);
      let app;
      ({ page, app } = await scope.open(device, { data, args, env }));
      await walk(page, { data, home, app, serviceURL: scope.serviceURL, scope });
    } catch (error) {
      if (page) await saveScreenshot(page, `${this.label}-failure-${device}.png`);
      throw error;
    } finally {
      await scope.close();
    }
  }

  // Stops what this scope started and removes its folders; the owner also closes the browser.
  async close() {
    for (const scope of this.scopes) await scope.close();
    for (const context of this.contexts) await context.close().catch(() => {});
    for (const child of [...this.processes]) await stopProcess(child);
    for (const made of this.folders) await rm(made, { recursive: true, force: true });
    this.scopes = [];
    this.contexts = [];
    this.folders = [];
    if (!this.owner && this.launched) await (await this.launched).close();
    if (!this.owner) this.launched = undefined;
  }

  // A request of the website's reader side (multipart, as a browser form with a file sends it).
  async websiteRequest(fields, picture) {
    const form = new FormData();
    for (const [name, value] of Object.entries({ format: 'raw', option: 'com_mobileapp', ...fields })) {
      form.append(name, value);
    }
    if (picture) form.append('picture', new Blob([picture], { type: 'image/jpeg' }), 'sketch.jpg');
    return (await fetch(`${this.serviceURL}index.php`, { method: 'POST', body: form })).json();
  }
}
