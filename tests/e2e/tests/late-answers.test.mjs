// An answer belongs to the account that asked, walked on iPhone 5 and iPad against a stand-in of
// each device's own behind a relay that holds one answer back: a refresh of the demo client's
// balance (a push "account/update") is held while the client logs out, and again while the client
// logs out and the reader logs in. The keychain file, the client's credits and the device's link on
// the stand-in are read before and after: the late answer changes none of them and shows nothing,
// and Logout unlinks the device at once.
import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { readFile } from 'node:fs/promises';
import path from 'node:path';
import { promisify } from 'node:util';
import { saveScreenshot } from './support.mjs';
import { holdingRelay } from './service-session.mjs';
import * as person from './device.mjs';

const client = person.clientAccount;
const reader = person.readerAccount;

const devices = new person.Devices('late-answers');
after(() => devices.close());

// One device's app on a stand-in of its own, reached through a relay.
async function openDevice(device) {
  const my = { device };
  const scope = devices.scope();
  await scope.startService();
  my.relay = await holdingRelay(scope.serviceURL);
  const query = async (sql) => (await promisify(execFile)('sqlite3', [scope.database, sql])).stdout.trim();
  // The app talks to the relay; the walk reads the stand-in's own database.
  scope.serviceURL = my.relay.url;
  let data;
  let app;
  ({ page: my.page, data, app } = await scope.open(device));
  // The app's log, where an answer it drops is noted.
  let log = '';
  app.child.stderr.on('data', (chunk) => { log += chunk; });
  my.dropped = () => log.split('The answer to private/credits is dropped').length - 1;
  my.node = (name) => person.named(my.page, name);
  my.shot = (name) => saveScreenshot(my.page, `late-answers-${name}-${device}.png`);
  // What the keychain file holds of the account, by key.
  my.keychain = async () => {
    const items = JSON.parse(await readFile(path.join(data, '.keychain'), 'utf8').catch(() => '{}'));
    const account = Object.values(items).find((entries) => 'MorvaneEmail' in entries || 'MorvaneCredits' in entries);
    const { MorvaneEmail, MorvanePassword, MorvaneCredits, MorvaneGroups } = account ?? {};
    return { MorvaneEmail, MorvanePassword, MorvaneCredits, MorvaneGroups };
  };
  my.credits = async () => Number(await query(`SELECT credits FROM accounts WHERE email = '${client.email}'`));
  // The account each of the stand-in's device registrations is linked to ('' for none).
  my.links = async () => (await query(
    'SELECT COALESCE(accounts.email, \'\') FROM devices LEFT JOIN accounts ON accounts.id = devices.account_id'))
    .split('\n');
  // Waits until the stand-in has taken the device's registration after a login or a logout.
  my.linkedTo = async (email) => {
    for (let tries = 0; tries < 100 && (await my.links()).join() !== email; tries += 1) {
      await new Promise((resolve) => setTimeout(resolve, 100));
    }
    assert.deepEqual(await my.links(), [email]);
  };
  my.close = async () => {
    await my.relay.close();
    await scope.close();
  };

  await my.node('settingsButton').click();
  await my.page.getByText('Login or Sign-up', { exact: true }).click();
  return my;
}

const logOut = async (my) => {
  await my.page.locator('.v.navigationBar').getByText('Logout', { exact: true }).click();
  await person.alert(my.page).getByText('Unlink this device from your Morvane account?').waitFor();
  await person.answerAlert(my.page, 'Logout');
  await my.node('accountTable').getByText('Create Account', { exact: true }).waitFor();
};

const logIn = async (my, account) => {
  await person.logInOnAccountScreen(my.page, account);
  await my.node('accountTable').getByText(account.email, { exact: true }).waitFor();
  await my.page.locator('.v.progressOverlay').waitFor({ state: 'detached' });
};

// A balance refresh held by the relay until `between` has run: a push that tells of a new balance,
// tapped while the app is away, brings it back and asks for the balance.
async function refreshHeldAcross(my, between) {
  my.relay.hold('private', 'credits');
  await person.appRequest(my.page, '/api/event', { type: 'app', action: 'background' });
  await person.appRequest(my.page, '/api/event', { type: 'push', payload: { url: 'morvane://account/update' } });
  await my.relay.held();
  await between();
  const before = { keychain: await my.keychain(), credits: await my.credits(), links: await my.links() };
  const droppedBefore = my.dropped();
  await my.relay.release();
  for (let tries = 0; tries < 200 && my.dropped() === droppedBefore; tries += 1) {
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
  assert.equal(my.dropped(), droppedBefore + 1, 'the app noted the answer and dropped it');
  await person.eventsAnswered(my.page);
  assert.deepEqual(await my.keychain(), before.keychain, 'the late answer leaves the keychain as it was');
  assert.equal(await my.credits(), before.credits);
  assert.deepEqual(await my.links(), before.links);
  assert.equal(await person.alert(my.page).count(), 0, 'no alert of it shows');
}

for (const device of ['iphone5', 'ipad']) {
  test(`a late answer changes no account on ${device}`, async () => {
    const my = await openDevice(device);
    try {
      await logIn(my, client);
      assert.equal((await my.keychain()).MorvaneEmail, client.email);
      await my.linkedTo(client.email);

      // 1. Held across Logout: the signed-out device gets nothing back, and is linked to nobody.
      await refreshHeldAcross(my, async () => {
        await logOut(my);
        await my.linkedTo('');
      });
      assert.deepEqual(await my.keychain(),
        { MorvaneEmail: undefined, MorvanePassword: undefined, MorvaneCredits: undefined, MorvaneGroups: undefined });
      await my.node('accountTable').getByText('Create Account', { exact: true }).waitFor();
      await my.shot('1-after-logout');

      // 2. Held across Logout and the reader's login: the reader's account stays the reader's.
      await logIn(my, client);
      await my.linkedTo(client.email);
      await refreshHeldAcross(my, async () => {
        await logOut(my);
        await logIn(my, reader);
        await my.linkedTo(reader.email);
      });
      const stored = await my.keychain();
      assert.equal(stored.MorvaneEmail, reader.email);
      assert.equal(stored.MorvaneGroups, '2,10');
      assert.equal(stored.MorvaneCredits, '0', "the reader's balance, not the client's");
      assert.deepEqual(await my.links(), [reader.email]);
      const table = my.node('accountTable');
      await table.getByText(reader.email, { exact: true }).waitFor();
      assert.equal(await table.getByText(client.email, { exact: true }).count(), 0);
      await my.shot('2-after-reader-login');
    } catch (error) {
      await my.shot('failure');
      throw error;
    } finally {
      await my.close();
    }
  });
}
