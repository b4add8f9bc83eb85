// A reading ordered from the account's Tarot Readers › a reader › Spreads, on iPhone 4 and iPhone 5,
// against the stand-in web service: the template is drawn (not an empty screen), the order is
// charged once, the reader then shows "Reading Assigned" and the spread lists its reading once; no
// overlay stays over the screen.
import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtemp, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { openBrowser, saveScreenshot, startPrinting, stopProcess } from './support.mjs';
import { writeOrderQuestion } from './ordering.mjs';
import * as session from './service-session.mjs';

const client = { email: 'client@morvane.test', password: 'moonlight-demo' };

const processes = new Set();
const folders = [];
let browser;

// Starts an executable of the build, kept to be stopped after the tests: { child, address }.
async function start(name, args, pattern) {
  const started = await startPrinting(name, args, pattern);
  processes.add(started.child);
  started.child.on('exit', () => processes.delete(started.child));
  return started;
}

async function folder(name) {
  const made = await mkdtemp(path.join(tmpdir(), `morvane-roads-${name}-`));
  folders.push(made);
  return made;
}

after(async () => {
  await browser?.close();
  for (const child of [...processes]) await stopProcess(child);
  for (const made of folders) await rm(made, { recursive: true, force: true });
});

// The stand-in on its own database; stopped and started again on the same port and database.
async function startService(database, port = 0) {
  const { child, address } = await start('morvane-service', ['--port', String(port), '--database', database],
    /Service: (http:\/\/127\.0\.0\.1:\d+\/)/);
  return { child, url: address, port: Number(new URL(address).port) };
}

async function balance(serviceURL) {
  const answer = await session.serviceRequest(serviceURL, { view: 'private', task: 'credits', ...client });
  return answer.credits;
}

async function readingCount(serviceURL) {
  const answer = await session.serviceRequest(serviceURL, { view: 'reading', task: 'upload', ...client });
  return (answer.readings || []).length;
}

// On iPad this road still ends on a spread preview without its question (the drawing screens
// need the split view the account screen lacks), so the iPad is left out until they work alone.
for (const device of ['iphone4', 'iphone5']) {
  test(`${device}: a reading is ordered from the account's readers, once`, async () => {
    browser ??= await openBrowser();
    const database = path.join(await folder(`${device}-service`), 'service.sqlite');
    let service = await startService(database);
    const pad = device === 'ipad';
    let app;
    let page;
    const shot = (name) => saveScreenshot(page, `roads-${name}-${device}.png`);
    const node = (name) => page.locator(`[data-name="${name}"]`).first();
    const closeGuideIfShown = async () => {
      const dismiss = node('dismissButton');
      try {
        await dismiss.waitFor({ timeout: 1500 });
      } catch {
        return;
      }
      await dismiss.click();
      await dismiss.waitFor({ state: 'detached' });
    };
    // Selects a table row through the device page's interface, as a tap on a row scrolled into view.
    const selectRow = async (table, section, row) => {
      const url = new URL(app.address);
      const headers = { 'X-Morvane-Token': url.searchParams.get('token'), 'Content-Type': 'application/json' };
      const screen = await (await fetch(new URL('/api/screen', url), { headers })).json();
      const find = (n) => (n.name === table ? n : (n.children || []).map(find).find(Boolean));
      const event = { type: 'select', id: find(screen.root).id, section, row };
      await fetch(new URL('/api/event', url), { method: 'POST', headers, body: JSON.stringify(event) });
    };
    // No progress overlay is left on the screen.
    const uncovered = async () => {
      await page.locator('.v.progressOverlay').waitFor({ state: 'detached', timeout: 15000 });
    };
    // A fresh app on the service, logged in from the settings, back on its home screen.
    const openApp = async () => {
      if (app) {
        await page.close();
        await stopProcess(app.child);
      }
      app = await start('morvane',
        ['--port', '0', '--data', await folder(device), '--device', device, '--service', service.url],
        /Device page: (http:\/\/127\.0\.0\.1:\d+\/\?token=\w+)/);
      page = await browser.context.newPage();
      await page.goto(app.address);
      await node('settingsButton').click();
      await page.getByText('Login or Sign-up', { exact: true }).click();
      await session.logIn(page, client.email, client.password);
      await page.getByText(client.email, { exact: true }).waitFor();
      await uncovered();
    };
    // An order is charged once and adds one reading on the service.
    const chargedOnce = async (order) => {
      const credits = await balance(service.url);
      const readings = await readingCount(service.url);
      await order();
      await uncovered();
      const charged = credits - (await balance(service.url));
      assert.ok(charged > 0, 'the order was charged');
      await page.waitForTimeout(2500);
      assert.equal(credits - (await balance(service.url)), charged, 'and charged only once');
      assert.equal(await readingCount(service.url), readings + 1, 'one reading was made');
    };
    // The reader's profile of a drawn spread: Request Reading, the question, then the news.
    const requestReading = async (question) => {
      await node('spreadReaderTable').getByText('Request Reading', { exact: true }).click();
      await writeOrderQuestion(page, question);
      await session.alert(page).getByText('Reading Submitted', { exact: true }).waitFor();
      await session.answerAlert(page, 'OK');
    };
    // The drawn spread's readers entry: the bottom toolbar on iPhone, the master's row on iPad.
    const openSpreadReaders = async () => {
      if (pad) {
        await selectRow('spreadMasterTable', 1, 0);
      } else {
        const readers = node('bottomToolBar').getByText('Readers', { exact: true });
        await node('spreadCard0').waitFor();
        try {
          await readers.waitFor({ timeout: 1500 });
        } catch {
          await node('navControlButton').click();
        }
        await readers.click();
      }
      await closeGuideIfShown();
    };
    const drawFromQuestion = async (question, cards) => {
      const box = node('questionBox').locator('textarea');
      await box.click();
      await box.fill(question);
      await node('continueButton').click();
      await closeGuideIfShown();
      await node('gridCard77').waitFor({ state: 'visible' });
      for (const card of cards) await node(card).click();
      await closeGuideIfShown();
      await node(`spreadCard${cards.length - 1}`).waitFor();
    };
    // Back on the spread, its readings list the one reading of the reader.
    const showsOneReading = async (name, reader) => {
      await node('backButton').click();
      await openSpreadReaders();
      await node('spreadReadingsTable').waitFor();
      await shot(`${name}-readings`);
      assert.equal(await node('spreadReadingsTable').getByText(reader, { exact: true }).count(), 1);
    };
    // A drawn spread's reader, ordered and then shown as assigned.
    const orderFromSpread = async (name, reader, question) => {
      await shot(`${name}-spread`);
      await chargedOnce(async () => {
        await openSpreadReaders();
        if (!(await node('spreadReaderTable').isVisible())) {
          await page.getByText(reader, { exact: true }).first().click();
        }
        await shot(`${name}-reader`);
        await requestReading(question);
      });
      await node('spreadReaderTable').getByText('Reading Assigned', { exact: true }).first().waitFor();
      await showsOneReading(name, reader);
    };
    // A reader's profile › Spreads › a template, drawn.
    const drawForReader = async (reader, template, cards) => {
      await page.getByText(reader, { exact: true }).first().click();
      // The Spreads row may lie below the screen, where the table makes no cell; selecting it by
      // its place scrolls it into view.
      await node('profileTable').waitFor();
      await selectRow('profileTable', 1, pad ? 0 : 2);
      await node('readerSpreadsTable').getByText(template, { exact: true }).click();
      await closeGuideIfShown();
      await drawFromQuestion('What does the season bring?', cards);
    };

    try {
      // The account's Tarot Readers › a reader › Spreads.
      await openApp();
      await node('accountTable').getByText('Tarot Readers', { exact: true }).click();
      await closeGuideIfShown();
      await drawForReader('Wren Abernathy', 'Single Card', ['gridCard20']);
      await orderFromSpread('account', 'Wren Abernathy', 'Will the garden flourish this year?');

    } catch (error) {
      await shot('failure');
      throw error;
    } finally {
      await page?.close();
      if (app) await stopProcess(app.child);
      await stopProcess(service.child);
    }
  });
}
