// Several devices talking through one stand-in service, as the reading conversation tests play
// them: the service on its own database (which can be stopped and started again on the same port),
// an app process and page per device, and what a person does there on the way through a reading.
import assert from 'node:assert/strict';
import { mkdtemp, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { openBrowser, startPrinting, stopProcess } from './support.mjs';
import * as session from './service-session.mjs';
import { clientAccount } from './device.mjs';

// The id of the client's reading on the service whose question holds `question`.
export async function clientReadingID(serviceURL, question) {
  const answer = await session.serviceRequest(serviceURL, { view: 'reading', task: 'upload', ...clientAccount });
  const found = answer.readings.find((reading) => String(reading.question).includes(question));
  assert.ok(found, 'the order made a reading');
  return String(found.id);
}

export class Devices {
  // `name` begins the names of the temporary folders.
  constructor(name) {
    this.name = name;
    this.processes = new Set();
    this.folders = [];
  }

  async folder(kind) {
    const made = await mkdtemp(path.join(tmpdir(), `morvane-${this.name}-${kind}-`));
    this.folders.push(made);
    return made;
  }

  // Starts an executable of the build, kept to be stopped at the end; resolves with the first
  // address of the given form it prints.
  async start(name, args, pattern) {
    const { child, address } = await startPrinting(name, args, pattern);
    this.processes.add(child);
    child.on('exit', () => this.processes.delete(child));
    return { child, address };
  }

  // The stand-in on a fresh database, and the browser the devices' pages open in.
  async open() {
    this.database = path.join(await this.folder('service'), 'service.sqlite');
    await this.startService(0);
    this.browser = await openBrowser();
  }

  async startService(port) {
    const { child, address } = await this.start('morvane-service',
      ['--port', String(port), '--database', this.database], /Service: (http:\/\/127\.0\.0\.1:\d+\/)/);
    this.service = child;
    this.serviceURL = address;
  }

  // The service goes away (as a lost connection does) until restartService().
  async stopService() {
    await stopProcess(this.service);
  }

  // The service back on its port, with everything it held.
  async restartService() {
    await this.startService(Number(new URL(this.serviceURL).port));
  }

  // A device: its own container and app process on the shared service, and its page.
  async device(kind) {
    const data = await this.folder(kind);
    const { address } = await this.start('morvane',
      ['--port', '0', '--data', data, '--device', kind, '--service', this.serviceURL],
      /Device page: (http:\/\/127\.0\.0\.1:\d+\/\?token=\w+)/);
    const page = await this.browser.context.newPage();
    await page.goto(address);
    return page;
  }

  async close() {
    await this.browser?.close();
    for (const child of [...this.processes]) await stopProcess(child);
    for (const made of this.folders) await rm(made, { recursive: true, force: true });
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

// A small JPEG drawn in the browser: three cards' outlines, as a reader sketches a layout.
export async function sketch(page) {
  const data = await page.evaluate(() => {
    const canvas = document.createElement('canvas');
    canvas.width = 160;
    canvas.height = 120;
    const context = canvas.getContext('2d');
    context.fillStyle = '#f4efe4';
    context.fillRect(0, 0, 160, 120);
    context.strokeStyle = '#5b2a86';
    context.lineWidth = 4;
    for (const x of [20, 65, 110]) context.strokeRect(x, 30, 30, 50);
    return canvas.toDataURL('image/jpeg', 0.9).split(',')[1];
  });
  return Buffer.from(data, 'base64');
}
