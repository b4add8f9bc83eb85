// The account on the device page, against the stand-in web service that `make run` starts: a new
// account is created, logged in and out, and the demo client's balance is shown.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtemp, rm } from 'node:fs/promises';
import net from 'node:net';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { openBrowser, saveScreenshot, startRun, stopRun } from './support.mjs';

let data;
let serviceHome;
let run;
let serviceURL;
let browser;
let page;

function portAnswers(url) {
  const { port } = new URL(url);
  return new Promise((resolve) => {
    const socket = net.connect(Number(port), '127.0.0.1', () => { socket.destroy(); resolve(true); });
    socket.on('error', () => resolve(false));
  });
}

before(async () => {
  data = await mkdtemp(path.join(tmpdir(), 'morvane-e2e-account-'));
  serviceHome = await mkdtemp(path.join(tmpdir(), 'morvane-e2e-service-'));
  const addresses = await startRun(['--data', data, '--device', 'iphone5'], serviceHome);
  run = addresses.run;
  serviceURL = addresses.service;
  browser = await openBrowser();
  page = await browser.context.newPage();
  await page.goto(addresses.device);
});

after(async () => {
  await browser?.close();
  await stopRun(run);
  if (serviceURL) assert.equal(await portAnswers(serviceURL), false, 'stopping the app stops the service');
  for (const folder of [data, serviceHome]) if (folder) await rm(folder, { recursive: true, force: true });
});

const named = (name) => page.locator(`[data-name="${name}"]`);
const alert = () => page.locator('.v.alert');

// Types into a field and waits until the app holds the text (a password shows as stars), as a
// person looks before moving on. The page sends typing a moment later; when a screen update that
// crossed it reset the field, the text is typed again.
async function type(name, text, shown = text) {
  const holds = ([field, value]) => {
    const find = (n) => (n.name === field ? n : (n.children || []).map(find).find(Boolean));
    return find(window.devicePage.screen.root)?.text === value;
  };
  for (let attempt = 1; ; attempt += 1) {
    await named(name).locator('input').fill(text);
    try {
      await page.waitForFunction(holds, [name, shown], { timeout: 3000 });
      return;
    } catch (error) {
      if (attempt === 3) throw error;
    }
  }
}

async function answerAlert(button) {
  await alert().locator('.v.button').getByText(button, { exact: true }).click();
}

async function logIn(email, password) {
  await page.locator('.v.navigationBar').getByText('Login', { exact: true }).click();
  await type('alertTextField', email);
  await type('alertSecondTextField', password, '*'.repeat(password.length));
  await answerAlert('Login');
}

test('a new account is created, logged in and out, and the demo client sees the balance', async () => {
  try {
    await named('settingsButton').click();
    await page.getByText('Login or Sign-up').click();
    await named('accountTable').getByText('Create Account', { exact: true }).click();

    await type('firstname', 'Mira');
    await type('lastname', 'Holt');
    await type('email', 'mira@example.com');
    await type('passwordA', 'tarot-77', '********');
    await type('passwordB', 'tarot-77', '********');
    await saveScreenshot(page, 'account-registration.png');
    // The keyboard covers the bottom row: put it away first, as a person would.
    await page.locator('#key-hide').click();
    await named('submit').click();
    await alert().getByText('Terms & Conditions', { exact: true }).waitFor();
    await answerAlert('Yes');
    await alert().getByText('Thank you', { exact: true }).waitFor();
    await answerAlert('OK');

    await named('accountTable').getByText('Forgot Password').waitFor();
    await logIn('mira@example.com', 'tarot-77');
    await named('accountTable').getByText('mira@example.com').waitFor();
    await named('accountTable').getByText('Credits:').waitFor();

    await page.locator('.v.navigationBar').getByText('Logout', { exact: true }).click();
    await alert().getByText('Unlink this device from your Morvane account?').waitFor();
    await answerAlert('Logout');
    await named('accountTable').getByText('Create Account', { exact: true }).waitFor();

    await logIn('client@morvane.test', 'moonlight-demo');
    const table = named('accountTable');
    await table.getByText('client@morvane.test').waitFor();
    await table.getByText('5000', { exact: true }).waitFor();
    assert.ok(await table.getByText('Sync Spreads & Readings').isVisible());
    await saveScreenshot(page, 'account-balance.png');
  } catch (error) {
    await saveScreenshot(page, 'account-failure.png');
    throw error;
  }
});
