// The app itself on its device page: boot and home screen, an entry and back, the Welcome guide,
// Home and reopening, and the page's refusals.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import http from 'node:http';
import { existsSync } from 'node:fs';
import { rawRequest, runToEnd, saveScreenshot, findNode, currentScreen } from './support.mjs';
import { Devices, named } from './device.mjs';

const token = 'appE2eToken2026';
const devices = new Devices('app');
let app;
let page;

before(async () => {
  ({ app, page } = await devices.open('iphone5', { args: ['--token', token] }));
});

after(() => devices.close());

const host = () => `127.0.0.1:${app.port}`;

// An event posted to the page's interface, with every header under the test's control; resolves
// with the status and the answer's text.
function postEvent(event, headers) {
  return new Promise((resolve, reject) => {
    const req = http.request({ host: '127.0.0.1', port: app.port, method: 'POST', path: '/api/event',
      headers: { Host: host(), 'Content-Type': 'application/json', ...headers } }, (res) => {
      let text = '';
      res.on('data', (chunk) => { text += chunk; });
      res.on('end', () => resolve({ status: res.statusCode, text }));
    });
    req.on('error', reject);
    req.end(JSON.stringify(event));
  });
}

// The screen as the app has it now (the page's copy follows a moment later).
function appScreen() {
  return new Promise((resolve, reject) => {
    http.get({ host: '127.0.0.1', port: app.port, path: '/api/screen', headers: { Host: host(), 'X-Morvane-Token': token } },
      (res) => {
        let text = '';
        res.on('data', (chunk) => { text += chunk; });
        res.on('end', () => resolve(JSON.parse(text)));
      }).on('error', reject);
  });
}

async function sendEvent(event) {
  const answer = await postEvent(event, { 'X-Morvane-Token': token });
  assert.equal(answer.status, 200, answer.text);
  return JSON.parse(answer.text);
}

const screen = () => currentScreen(page);

test('the address carries the token given on the command line', () => {
  assert.equal(app.token, token);
});

test('the boot screen leads to the home screen with its four entries on the grid', async () => {
  await named(page, 'numerologyButton').waitFor();
  const root = (await screen()).root;
  const expected = {
    numerologyButton: [16, 70, 135, 135],
    tarotButton: [167, 70, 135, 135],
    settingsButton: [16, 296, 135, 135],
    forecastButton: [167, 296, 135, 135],
    toolBar: [0, 524, 320, 44],
  };
  for (const [name, frame] of Object.entries(expected)) {
    assert.deepEqual(findNode(root, name)?.frame, frame, name);
  }
  for (const caption of ['Numerology', 'Tarot', 'Settings', 'Forecast']) {
    assert.ok(await page.getByText(caption, { exact: true }).isVisible(), caption);
  }
  await saveScreenshot(page, 'app-home.png');
});

test('an entry leads to its screen and back', async () => {
  await named(page, 'tarotButton').click();
  await page.locator('.v.navigationBar').getByText('Tarot', { exact: true }).waitFor();
  await named(page, 'backButton').click();
  await named(page, 'tarotButton').waitFor();
});

test('the help button shows the Welcome guide', async () => {
  await named(page, 'helpButton').click();
  const title = named(page, 'guideTitle');
  await title.getByText('Welcome to Morvane').waitFor();
  const file = await saveScreenshot(page, 'app-welcome-guide.png');
  assert.ok(existsSync(file));
  await named(page, 'dismissButton').click();
  await title.waitFor({ state: 'detached' });
});

test('Home and reopening run the life cycle', async () => {
  const away = await sendEvent({ type: 'app', action: 'background' });
  assert.equal(away.appState, 'background');
  const back = await sendEvent({ type: 'app', action: 'foreground' });
  assert.equal(back.appState, 'active');
  assert.ok(findNode(back.root, 'numerologyButton'), 'the home screen is still there');
});

test('requests without the token or from a foreign origin are refused', async () => {
  assert.equal(await rawRequest(app.port, '/api/screen', { Host: host() }), 401);
  assert.equal(await rawRequest(app.port, '/api/screen', { Host: host(), 'X-Morvane-Token': 'wrong' }), 401);
  assert.equal(await rawRequest(app.port, '/', { Host: host() }), 401);
  assert.equal(await rawRequest(app.port, '/api/screen',
    { Host: host(), 'X-Morvane-Token': token, Origin: 'http://evil.example' }), 403);
  assert.equal((await postEvent({ type: 'app', action: 'background' },
    { 'X-Morvane-Token': token, Origin: 'http://evil.example' })).status, 403);
  assert.equal(await rawRequest(app.port, '/api/screen', { Host: host(), 'X-Morvane-Token': token }), 200);
  assert.equal((await appScreen()).appState, 'active', 'the refused event changed nothing');
});

test('a second app cannot take the port of the first, and says why', async () => {
  const run = await runToEnd('morvane', ['--data', await devices.folder('second'), '--port', String(app.port)]);
  assert.equal(run.code, 3);
  assert.match(run.stderr, new RegExp(`port ${app.port}: Address already in use`));
});
