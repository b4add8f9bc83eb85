// The account on the device page, against the stand-in web service that `make run` starts: a new
// account is created, logged in and out, and the demo client's balance is shown.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import net from 'node:net';
import { saveScreenshot, startRun, stopRun } from './support.mjs';
import * as person from './device.mjs';

const devices = new person.Devices('account');
let run;
let serviceURL;
let page;

function portAnswers(url) {
  const { port } = new URL(url);
  return new Promise((resolve) => {
    const socket = net.connect(Number(port), '127.0.0.1', () => { socket.destroy(); resolve(true); });
    socket.on('error', () => resolve(false));
  });
}

// The app as `make run` starts it, beside the stand-in.
before(async () => {
  const data = await devices.folder('data');
  const started = await startRun(['--data', data, '--device', 'iphone5'], await devices.folder('service'));
  ({ run, service: serviceURL } = started);
  page = await devices.page(started.device);
});

after(async () => {
  await stopRun(run);
  await devices.close();
  if (serviceURL) assert.equal(await portAnswers(serviceURL), false, 'stopping the app stops the service');
});

const named = (name) => person.named(page, name);
const alert = () => person.alert(page);
const type = (name, text, shown) => person.type(page, name, text, shown);
const answerAlert = (button) => person.answerAlert(page, button);
const logIn = (email, password) => person.logInOnAccountScreen(page, { email, password });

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
