// Finished screens around the decks, the help pages and the readings, walked as a person walks them on
// iPhone 4 and iPad (iPhone 5 where the layout differs): a Tarot Tip opens its page, a deck page
// shows its cover, the feedback page and the support mail are reached from Settings and the mail
// gives the device's locale, the reading pop-up shows its first bubble whole, the card viewer's
// text lies on the screen in landscape, a deck chosen for spreads keeps its cover on the Decks home,
// signing out of iCloud brings the local saved spreads back, and a deck download cut off by the
// service is said and can be tried again. On each screen no label is cut, no control lies off the
// screen and no pane is empty.
import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import { mkdir, writeFile } from 'node:fs/promises';
import path from 'node:path';
import { saveScreenshot, currentScreen, findNode, scrollToRow, wheelOver } from './support.mjs';
import { bundleID, deliverShopDeck } from './fixtures.mjs';
import { writeOrderQuestion } from './ordering.mjs';
import { clientReadingID } from './two-devices.mjs';
import { assertWhole } from './screen-checks.mjs';
import * as person from './device.mjs';

const { Devices, clientAccount, closeGuide, logIn, named, openTarotMenu, selectRow } = person;
const devices = new Devices('finished-decks');
after(() => devices.close());

const bar = (page) => page.locator('.v.navigationBar:not([data-name="paneTitleBar"])').last();

// The app on a fresh container for `device` (beside a stand-in service when `service` is set; its
// packages take `deliverySeconds` to send), its page open; `walk(page, my)` runs (my: what
// Devices.walk gives), then all is stopped. `prepare(data)` fills the container before the launch;
// `env` is added to the app's.
const withApp = (device, walk, { service = false, deliverySeconds = 2, prepare, args = [], env } = {}) =>
  devices.walk(device, walk, { service: service && ['--delivery-seconds', String(deliverySeconds)], prepare, args, env });

// Turns the wheel over the table named `table` until the foot of its view named `name` shows (the
// deck cover's row is taller than an iPhone 4's screen).
async function scrollToBottomOf(page, table, name, seen = () => {}) {
  await named(page, table).waitFor();
  for (let turn = 0; turn < 20; turn += 1) {
    const screen = await currentScreen(page);
    seen(screen);
    const view = findNode(screen.root, name);
    if (view && view.frame[1] + view.frame[3] <= screen.root.frame[3]) return;
    await wheelOver(page, table, 200);
  }
  throw new Error(`the foot of ${name} never came on screen`);
}

const screenHeight = async (page) => (await currentScreen(page)).root.frame[3];

// In each section of the deck page where one row carries a checkmark (its card backs, its table
// cloths), every row's text stands where the others' does, and the rows' pictures are alike in size;
// `names` must be among those rows.
function assertChoiceRowsAlike(rows, names) {
  const all = [...rows.values()];
  const sections = new Set(all.filter((row) => row.accessory === 'checkmark').map((row) => row.section));
  for (const section of sections) {
    const inSection = all.filter((row) => row.section === section && row.text);
    const [first] = inSection;
    for (const row of inSection) {
      assert.deepEqual(row.text, first.text, `"${row.name}" stands where "${first.name}" does`);
      assert.deepEqual(row.icon, first.icon, `"${row.name}"'s picture is the size of "${first.name}"'s`);
    }
  }
  for (const name of names) assert.ok(all.some((row) => row.name === name), `the page lists ${name}`);
}

for (const device of ['iphone4', 'ipad']) {
  test(`${device}: each Tarot Tip from the tarot menu shows its page`, () =>
    withApp(device, async (page) => {
      await openTarotMenu(page);
      for (const tip of ['Asking a Question', 'Keeping a Tarot Journal']) {
        await scrollToRow(page, 'tarotMenuTable', tip, await screenHeight(page));
        await named(page, tip).click();
        const guide = page.frameLocator('[data-name="htmlBox"] iframe');
        await guide.locator('h1').getByText(tip, { exact: true }).waitFor();
        await bar(page).getByText(tip, { exact: true }).waitFor();
        await assertWhole(page, `${device}, the tip "${tip}"`);
        await saveScreenshot(page, `finished-decks-tip-${device}.png`);
        if (device !== 'ipad') {
          await named(page, 'backButton').click();
          await named(page, 'tarotMenuTable').waitFor();
        }
      }
    }));
}

// Every view of the tree for which `keep` holds, depth first, hidden ones left out.
function collect(node, keep, found = []) {
  if (node.hidden) return found;
  if (keep(node)) found.push(node);
  for (const child of node.children || []) collect(child, keep, found);
  return found;
}

async function openDecksHome(page) {
  await openTarotMenu(page);
  await named(page, 'Manage').click();
  await closeGuide(page);
  await named(page, 'decksTable').waitFor();
}

// The picture of the Decks home's row titled `name`: shown, and laid out with room.
function rowPicture(screen, name) {
  const cell = collect(findNode(screen.root, 'decksTable'), (n) => n.type === 'cell' && n.name === name)[0];
  assert.ok(cell, `a row for ${name}`);
  const picture = collect(cell, (n) => n.type === 'imageView' && n.image)[0];
  assert.ok(picture, `${name}'s row shows its cover`);
  return picture;
}

function assertCoversShown(screen, names, where) {
  for (const name of names) {
    const [, , w, h] = rowPicture(screen, name).frame;
    assert.ok(w >= 15 && h >= 25, `${where}: ${name}'s cover has room: ${w}x${h}`);
  }
}

for (const device of ['iphone4', 'ipad']) {
  test(`${device}: a deck page shows its cover and its choices alike, and a deck set for spreads keeps its cover on the Decks home`, () =>
    withApp(device, async (page) => {
      await openDecksHome(page);
      assertCoversShown(await assertWhole(page, `${device}, the Decks home`), ['Orvellan Tarot', 'Ember Tarot'],
        'the Decks home');
      await saveScreenshot(page, `finished-decks-home-${device}.png`);

      await named(page, 'decksTable').getByText('Orvellan Tarot', { exact: true }).click();
      await named(page, 'deckTable').waitFor();
      await closeGuide(page);
      // Each row met on the way, by section and row: where its text and its picture are drawn.
      const rows = new Map();
      await scrollToBottomOf(page, 'deckTable', 'deckCover', (screen) => {
        for (const cell of collect(findNode(screen.root, 'deckTable'), (n) => n.type === 'cell')) {
          const text = collect(cell, (n) => n.type === 'label' && n.text)[0];
          const icon = collect(cell, (n) => n.type === 'imageView' && n.image)[0];
          rows.set(`${cell.section}/${cell.row}`, { section: cell.section, accessory: cell.accessory, name: cell.name,
            text: text && [text.frame[0], text.frame[2]], icon: icon && [icon.frame[2], icon.frame[3]] });
        }
      });
      assertChoiceRowsAlike(rows, ['Amethyst']);
      const deckPage = await assertWhole(page, `${device}, the deck page's cover`);
      const cover = findNode(deckPage.root, 'deckCover');
      const [x, , w, h] = cover.frame;
      assert.ok(cover.image && w > 100 && h > 100, `the cover shows: ${cover.frame}`);
      const table = findNode(deckPage.root, 'deckTable').frame;
      assert.ok(x >= table[0] && x + w <= table[0] + table[2], `the cover lies in its table: ${cover.frame} in ${table}`);
      await saveScreenshot(page, `finished-decks-cover-${device}.png`);
      await named(page, 'backButton').click();

      await named(page, 'decksTable').getByText('Ember Tarot', { exact: true }).click();
      await named(page, 'Set as Deck for Spreads').click();
      await named(page, 'Deck used for Spreads').waitFor();
      await named(page, 'backButton').click();
      await named(page, 'decksTable').waitFor();
      const moved = await assertWhole(page, `${device}, the Decks home after choosing a deck for spreads`);
      const selected = collect(findNode(moved.root, 'decksTable'), (n) => n.type === 'cell')[0];
      assert.equal(selected.name, 'Ember Tarot', 'the chosen deck heads the list');
      assertCoversShown(moved, ['Ember Tarot', 'Orvellan Tarot'], 'after choosing a deck for spreads');
      await saveScreenshot(page, `finished-decks-home-moved-${device}.png`);
    }, { prepare: (data) => deliverShopDeck(data, 'shop.ember', 501, 'Ember Tarot') }));
}

// The view named `name` lies wholly on the screen.
function assertOnScreen(screen, name, where) {
  const [width, height] = screen.root.frame.slice(2);
  const [x, y, w, h] = findNode(screen.root, name).frame;
  assert.ok(x >= 0 && y >= 0 && x + w <= width + 0.5 && y + h <= height + 0.5,
    `${where}: ${name} lies on the ${width}x${height} screen at ${[x, y, w, h]}`);
}

async function rotate(page, orientation) {
  await page.locator('#btn-rotate').click();
  await page.locator('#chip-orientation').getByText(`interface ${orientation}`).waitFor();
  // The page turns the device's outline in a short animation; the screenshot waits for its end.
  await page.waitForTimeout(500);
}

for (const device of ['iphone4', 'iphone5']) {
  test(`${device}: in landscape the card viewer's text lies on the screen`, () =>
    withApp(device, async (page) => {
      await openDecksHome(page);
      await named(page, 'decksTable').getByText('Orvellan Tarot', { exact: true }).click();
      await page.getByText('Major Arcana', { exact: true }).click();
      await named(page, 'The Fool').click();
      await closeGuide(page);
      await named(page, 'descriptionBox').waitFor();
      assertOnScreen(await assertWhole(page, `${device}, the card viewer`), 'descriptionBox', 'in portrait');
      await rotate(page, 'landscape');
      const turned = await assertWhole(page, `${device}, the card viewer in landscape`);
      assertOnScreen(turned, 'descriptionBox', 'in landscape');
      await saveScreenshot(page, `finished-decks-card-landscape-${device}.png`);
    }));
}

for (const device of ['iphone4', 'ipad']) {
  test(`${device}: the feedback page and the support mail are reached from Settings, and the mail gives the locale and the device's system`, () =>
    withApp(device, async (page) => {
      await named(page, 'settingsButton').click();
      await named(page, 'settingsTable').waitFor();
      await scrollToRow(page, 'settingsTable', 'supportCell', await screenHeight(page));
      await named(page, 'supportCell').click();
      await page.frameLocator('[data-name="fbWebView"] iframe').locator('body').getByText(/./).first().waitFor();
      await page.locator('.v.progressOverlay').waitFor({ state: 'detached' });
      await bar(page).getByText('Feedback', { exact: true }).waitFor();
      await assertWhole(page, `${device}, the feedback page`);
      await saveScreenshot(page, `finished-decks-feedback-${device}.png`);
      await named(page, 'backButton').click();
      await named(page, 'fbWebView').waitFor({ state: 'detached' });

      await scrollToRow(page, 'settingsTable', 'contactCell', await screenHeight(page));
      await named(page, 'contactCell').click();
      await named(page, 'contactMeButton').waitFor();
      await assertWhole(page, `${device}, the contact page`);
      await saveScreenshot(page, `finished-decks-contact-${device}.png`);
      await named(page, 'contactMeButton').click();
      await named(page, 'mailBody').waitFor();
      const mail = await assertWhole(page, `${device}, the support mail`);
      assert.match(findNode(mail.root, 'mailBody').text, /\nLocale: fr_FR\n/);
      assert.match(findNode(mail.root, 'mailBody').text, /\nOSVersion: 8\.4\.1\n/, 'the simulated device\'s system');
      assert.equal(findNode(mail.root, 'mailTo').text, 'support@morvane.app');
      await saveScreenshot(page, `finished-decks-support-mail-${device}.png`);
    }, { service: true, env: { LC_ALL: 'fr_FR.UTF-8' } }));
}

for (const device of ['iphone4', 'ipad']) {
  test(`${device}: the reading pop-up shows its first bubble whole`, () =>
    withApp(device, async (page, { serviceURL }) => {
      const question = 'What should I know before I sign the lease on the shop on Harbour Street this spring?';
      await logIn(page, clientAccount);
      await openTarotMenu(page);
      await selectRow(page, 'tarotMenuTable', 2, 0);
      await closeGuide(page);
      await named(page, 'packagesTable').getByText('Heart Questions', { exact: true }).click();
      await named(page, 'purchaseButton').click();
      await writeOrderQuestion(page, question);
      await person.alert(page).getByText('Select a Medium', { exact: true }).waitFor();
      await person.answerAlert(page, 'A written reading in the app, with replies.');
      await person.alert(page).getByText('Reading Purchased', { exact: true }).waitFor();
      await person.answerAlert(page, 'OK');
      const id = await clientReadingID(serviceURL, question);

      // The reading opens in its pop-up from a push tapped while the app is away.
      await page.locator('#btn-home').click();
      await page.waitForFunction(() => window.devicePage.screen.appState === 'background');
      await page.locator('#push-input').fill(JSON.stringify({
        aps: { alert: 'Your reading has begun' }, url: `morvane://tarot/reading?task=question&id=${id}`,
      }));
      await page.locator('#btn-push').click();
      await named(page, 'readingPopUp').or(named(page, 'dismissButton')).first().waitFor();
      await closeGuide(page);
      await named(page, 'bubbleTable').getByText(question).waitFor();
      const screen = await assertWhole(page, `${device}, the reading pop-up`);
      const table = findNode(screen.root, 'bubbleTable').frame;
      const first = collect(findNode(screen.root, 'bubbleTable'), (n) => n.type === 'label' && n.text === question)[0];
      const [x, , w] = first.frame;
      assert.ok(x >= table[0] && x + w <= table[0] + table[2], `the first bubble lies in the chat: ${first.frame} in ${table}`);
      assert.ok(first.textLines.length > 1, 'the question wraps inside its bubble');
      await saveScreenshot(page, `finished-decks-reading-pop-up-${device}.png`);
    }, { service: true }));
}

// A container signed in to iCloud, whose saved spreads live there by the user's choice: one spread
// in the iCloud container and two on the device, all of the "Three Card Spreads" category.
async function makeCloudContainer(data) {
  const write = async (folder, created, question) => {
    await mkdir(folder, { recursive: true });
    const record = { id: '', reference: '', deck: 1, type: 305, size: 3, cards: '5,33,60', reversals: true,
      category: 2, question, notes: '', numerology: '', timescale: '', readings: '', created, edited: created };
    await writeFile(path.join(folder, `${Date.parse(`${created.replace(' ', 'T')}Z`) / 1000}.spread`), JSON.stringify(record));
  };
  const local = path.join(data, 'Documents', 'TarotSpreads');
  await write(local, '2026-06-08 09:00:00', 'Where is my path?');
  await write(local, '2026-06-09 09:00:00', 'Will the move go well?');
  await write(path.join(data, 'iCloud', 'Documents'), '2026-06-07 09:00:00', 'How will the trip go?');
  await writeFile(path.join(data, '.iCloudSignedIn'), '');
  const preferences = path.join(data, 'Library', 'Preferences');
  await mkdir(preferences, { recursive: true });
  await writeFile(path.join(preferences, `${bundleID}.json`), JSON.stringify({
    [`${bundleID}.firstLaunchWithiCloudAvailable`]: false, [`${bundleID}.iCloudStorage`]: true,
  }));
}

for (const device of ['iphone4', 'ipad']) {
  test(`${device}: after signing out of iCloud the Saved list shows the spreads on the device`, () =>
    withApp(device, async (page) => {
      await openTarotMenu(page);
      await named(page, 'tarotMenuTable').getByText('Saved', { exact: true }).click();
      const table = named(page, 'savedSpreadsTable');
      // Grouped by kind of spread: the one kept in iCloud and the app's sample spread there.
      await table.getByText('1 Spread', { exact: true }).first().waitFor();
      await assertWhole(page, `${device}, the Saved list on iCloud`);
      await saveScreenshot(page, `finished-decks-saved-icloud-${device}.png`);

      await page.locator('#icloud-switch').uncheck();
      await person.alert(page).getByText('iCloud Disabled', { exact: true }).waitFor();
      await person.answerAlert(page, 'OK');
      await table.getByText('2 Spreads', { exact: true }).waitFor();
      assert.equal(await table.getByText('1 Spread', { exact: true }).count(), 0, 'the iCloud spreads are gone');
      await assertWhole(page, `${device}, the Saved list after signing out of iCloud`);
      await saveScreenshot(page, `finished-decks-saved-signed-out-${device}.png`);
      await table.getByText('2 Spreads', { exact: true }).click();
      for (const question of ['Where is my path?', 'Will the move go well?']) {
        await named(page, 'savedSpreadsTable').getByText(question, { exact: true }).waitFor();
      }
      await assertWhole(page, `${device}, the spreads on the device`);
      await saveScreenshot(page, `finished-decks-saved-local-${device}.png`);
    }, { prepare: makeCloudContainer, args: ['--now', '2026-06-10T10:00:00'] }));
}

for (const device of ['iphone4', 'ipad']) {
  test(`${device}: a deck download cut off by the service is said on the Decks home and can be tried again`, () =>
    withApp(device, async (page, my) => {
      await openDecksHome(page);
      const home = await assertWhole(page, `${device}, the Decks home with the built-in deck alone`);
      assert.equal(collect(home.root, (n) => n.type === 'label' && n.text === 'Installed Decks'
        && n.frame[0] < 320).length, 0, 'no heading over an empty list of other decks');
      await saveScreenshot(page, `finished-decks-home-alone-${device}.png`);

      const download = async () => {
        await named(page, 'Deck Shop').click();
        await closeGuide(page);
        await named(page, 'shopTable').getByText('Orchard Tarot', { exact: true }).click();
        await named(page, 'deckInfoTable').getByText('Download & Install Deck', { exact: true }).click();
        const sheet = person.alert(page);
        await sheet.getByText('Confirm your purchase', { exact: true }).waitFor({ timeout: 5000 })
          .then(() => sheet.locator('.v.button').getByText('Buy', { exact: true }).click(), () => {});
        await named(page, 'downloadProgressBar').waitFor();
        await named(page, 'backButton').click();
        await named(page, 'shopTable').waitFor();
        await named(page, 'backButton').click();
        await page.locator('.v.progressOverlay').getByText('Downloading 1 Deck', { exact: true }).waitFor();
      };
      await download();
      const { scope } = my;
      scope.service.kill('SIGKILL');
      await person.alert(page).getByText('Install Failed', { exact: true }).waitFor();
      await assertWhole(page, `${device}, the failed download said on the Decks home`);
      await saveScreenshot(page, `finished-decks-download-failed-${device}.png`);
      await person.answerAlert(page, 'OK');
      await page.locator('.v.progressOverlay').waitFor({ state: 'detached' });

      await scope.restartService();
      await download();
      await named(page, 'decksTable').getByText('Orchard Tarot', { exact: true }).waitFor({ timeout: 60000 });
      await page.locator('.v.progressOverlay').waitFor({ state: 'detached' });
      const installed = await assertWhole(page, `${device}, the Decks home after the second download`);
      assertCoversShown(installed, ['Orvellan Tarot', 'Orchard Tarot'], 'after the second download');
      await named(page, 'decksTable').getByText('Installed Decks', { exact: true }).waitFor();
    }, { service: true, deliverySeconds: 20 }));
}
