// Finished screens of the deck editor, the settings' passcode and mail sheets, the card viewer, the
// card picker and the iPad forecast, walked as a person walks them on iPhone 4 and iPad: a newly
// named deck's suites open from the iPad deck pane at once; a wide cover is saved as the crop frame
// showed it, at the card's shape; the passcode field is a number pad of four digits; Tell a
// Friend's mail takes a recipient and refuses Send without one; on iPhone, Edit after a swipe writes
// the guide of the card being viewed in its own deck and the viewer shows it on return, a shop
// deck's card offers no Edit and a web guide has its title; the card picker offers Shuffle Deck only
// before the first card; the forecast's period row is drawn like its neighbours. On each screen no
// label is cut, no control lies off the screen and no pane is empty.
import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { readdir, readFile, writeFile } from 'node:fs/promises';
import path from 'node:path';
import { promisify } from 'node:util';

import { saveScreenshot, currentScreen, findNode, wheelOver, swipeToDelete, typeKeys } from './support.mjs';
import { assertWhole } from './screen-checks.mjs';
import { png } from './fixtures.mjs';
import { Devices, alert as alertBox, answerAlert, closeGuide, named } from './device.mjs';

const devices = new Devices('finished-editor');
after(() => devices.close());

// The app on a fresh container for `device` (beside a stand-in service when `service` is set), its
// page open; `walk(page, { data, home })` runs with the container's folder and the one holding it.
const withApp = (device, walk, { service = false } = {}) => devices.walk(device, walk, { service });

const bar = (page) => page.locator('.v.navigationBar');

// Every view of the tree for which `keep` holds, depth first, hidden ones left out.
function collect(node, keep, found = []) {
  if (node.hidden) return found;
  if (keep(node)) found.push(node);
  for (const child of node.children || []) collect(child, keep, found);
  return found;
}

// Turns the wheel over the table named `table` (down, or up for a negative `dy`) until its row
// showing `text` lies whole on the screen; answers the row's locator.
async function rowOnScreen(page, table, text, dy = 150) {
  await named(page, table).waitFor();
  for (let turn = 0; turn < 20; turn += 1) {
    const screen = await currentScreen(page);
    const row = collect(findNode(screen.root, table), (n) => n.type === 'cell' && n.text === text)[0];
    const [, y, , h] = row?.frame || [];
    if (row && y >= 0 && y + h <= screen.root.frame[3]) return named(page, table).locator(`[data-id="${row.id}"]`);
    await wheelOver(page, table, dy);
  }
  throw new Error(`${text} never came on screen`);
}

// From the home screen to the editor of a new deck named `name`.
async function createDeck(page, name) {
  await named(page, 'tarotButton').click();
  await named(page, 'Manage').click();
  await closeGuide(page);
  await (await rowOnScreen(page, 'decksTable', 'Create & Edit Decks')).click();
  await closeGuide(page);
  await page.getByText('Create New Deck', { exact: true }).click();
  const field = named(page, 'deckNameBox').locator('input');
  await typeKeys(field, name);
  await field.press('Enter');
  await page.getByText('Adornments (Optional)', { exact: true }).waitFor();
}

// A picture the page shows, as the browser decodes it: its size and the colours at the given
// fractions of its width and height.
async function pictureSamples(page, imageID, places) {
  return page.evaluate(async ({ imageID, places }) => {
    const token = new URL(window.location.href).searchParams.get('token');
    const picture = new Image();
    picture.src = `/api/image/${imageID}?token=${encodeURIComponent(token)}`;
    await picture.decode();
    const canvas = document.createElement('canvas');
    canvas.width = picture.naturalWidth;
    canvas.height = picture.naturalHeight;
    const context = canvas.getContext('2d');
    context.drawImage(picture, 0, 0);
    const colours = places.map(([fx, fy]) => [...context.getImageData(Math.floor(fx * (canvas.width - 1)),
      Math.floor(fy * (canvas.height - 1)), 1, 1).data.slice(0, 3)]);
    return { width: canvas.width, height: canvas.height, colours };
  }, { imageID, places });
}

// Colours as a JPEG keeps them: each channel within a small distance.
function assertColour(found, expected, what) {
  assert.ok(found.every((value, i) => Math.abs(value - expected[i]) <= 24), `${what}: ${found} is not near ${expected}`);
}

const red = [220, 30, 30];
const green = [30, 200, 30];
const blue = [40, 60, 200];
const white = [255, 255, 255];

for (const device of ['iphone4', 'ipad']) {
  test(`${device}: a newly named deck's suites open at once, and its wide cover is saved as the frame shows it`, () =>
    withApp(device, async (page, { data, home }) => {
      // 1200 x 900: a red stripe down the left edge, a green one down the right, blue between.
      const cover = path.join(home, 'wide-cover.png');
      await writeFile(cover, png(1200, 900, (x) => (x < 60 ? red : x >= 1140 ? green : blue)));
      await createDeck(page, 'Moon Garden Deck');
      await assertWhole(page, `${device}, the new deck's editor`);
      await saveScreenshot(page, `finished-editor-home-${device}.png`);

      // On iPad the deck pane's suites answer at once; on iPhone the rows lead to them.
      const suites = device === 'ipad' ? [['minorButton0', 'Wands'], ['majorButton', 'Major Arcana']]
        : [['Wands', 'Wands'], ['Major Arcana', 'Major Arcana']];
      for (const [entry, suite] of suites) {
        if (device === 'ipad') await named(page, entry).click();
        else await (await rowOnScreen(page, 'deckEditTable', entry)).click();
        const suiteName = named(page, 'suiteNameField').locator('input');
        await suiteName.waitFor();
        assert.equal(await suiteName.inputValue(), suite);
        await assertWhole(page, `${device}, the ${suite} suite of the new deck`);
        if (suite === 'Wands') await saveScreenshot(page, `finished-editor-suite-${device}.png`);
        await named(page, 'backButton').click();
        await named(page, 'deckEditTable').waitFor();
      }

      await (await rowOnScreen(page, 'deckEditTable', 'Deck Cover')).click();
      await named(page, 'coverImage').click();
      await alertBox(page).getByText('Image Source', { exact: true }).waitFor();
      await answerAlert(page, 'Photos');
      await named(page, 'pictureChooser').locator('input[type=file]').setInputFiles(cover);
      await named(page, 'cropperImage').waitFor();
      await assertWhole(page, `${device}, the cover's crop frame`);
      await saveScreenshot(page, `finished-editor-cover-crop-${device}.png`);
      const frame = findNode((await currentScreen(page)).root, 'cropper').frame;
      const before = findNode((await currentScreen(page)).root, 'coverImage').image;
      await bar(page).getByText('Save', { exact: true }).click();
      await named(page, 'cropperImage').waitFor({ state: 'hidden' });
      await page.waitForFunction((before) => {
        const find = (node) => (node.name === 'coverImage' ? node : (node.children || []).map(find).find(Boolean));
        const shown = find(window.devicePage.screen.root);
        return shown && !shown.hidden && shown.image && shown.image !== before;
      }, before);
      const shown = await assertWhole(page, `${device}, the saved cover`);
      await saveScreenshot(page, `finished-editor-cover-${device}.png`);

      // The whole picture's width, both stripes, in the frame's shape, with the white that showed
      // above and below it.
      const saved = findNode(shown.root, 'coverImage');
      const { width, height, colours } = await pictureSamples(page, saved.image,
        [[0.01, 0.5], [0.99, 0.5], [0.5, 0.5], [0.5, 0.02], [0.5, 0.98]]);
      assert.ok(Math.abs(width / height - frame[2] / frame[3]) < 0.01, `the cover has the frame's shape: ${width} x ${height}`);
      [[red, 'the left stripe'], [green, 'the right stripe'], [blue, 'the middle'], [white, 'above the picture'],
        [white, 'below the picture']].forEach(([colour, what], i) => assertColour(colours[i], colour, what));
      const folders = await readdir(path.join(data, 'Documents', 'UserTarotDecks'));
      assert.deepEqual(folders, ['Moon Garden Deck']);

    }));
}

test('ipad: a deck deleted from My Decks leaves the pane beside the list', () =>
  withApp('ipad', async (page) => {
    await createDeck(page, 'Moon Garden Deck');
    await named(page, 'minorButton0').waitFor();
    await named(page, 'backButton').click();
    const list = named(page, 'userDecks');
    await list.getByText('Moon Garden Deck', { exact: true }).waitFor();
    // The list comes back in editing mode, as it was left.
    const edit = bar(page).getByText('Edit', { exact: true }).first();
    if (await edit.isVisible()) await edit.click();
    await swipeToDelete(page, list.locator('.v.cell').filter({ hasText: 'Moon Garden Deck' }));
    await list.getByText('Moon Garden Deck', { exact: true }).waitFor({ state: 'detached' });
    await named(page, 'paneHint').waitFor();
    const emptied = await assertWhole(page, 'My Decks after the delete');
    // No deck is left to tap; the hint names the adding row the list shows, or Edit that shows it.
    const adding = JSON.stringify(emptied.root).includes('"Create New Deck"');
    assert.equal(findNode(emptied.root, 'paneHint').text,
      `To make a deck of your own, tap ${adding ? '' : 'Edit, then '}Create New Deck.`);
    assert.ok(!findNode(emptied.root, 'minorButton0'), 'the deleted deck\'s suites are gone');
    await saveScreenshot(page, 'finished-editor-deleted-ipad.png');
  }));

for (const device of ['iphone4', 'ipad']) {
  test(`${device}: the passcode is typed on a number pad of four digits, and Tell a Friend's mail needs a recipient`, () =>
    withApp(device, async (page, { data }) => {
      await named(page, 'settingsButton').click();
      await (await rowOnScreen(page, 'settingsTable', 'Passcode Lock')).click();
      await named(page, 'turnPasscode').click();
      const field = named(page, 'passcodeField');
      const input = field.locator('input');
      await named(page, 'passcodePrompt').getByText('Enter a Passcode', { exact: true }).waitFor();
      await page.waitForFunction(() => window.devicePage.screen.keyboard);
      const screen = await assertWhole(page, `${device}, the passcode entry`);
      assert.equal(findNode(screen.root, 'passcodeField').keyboard, 'number');
      assert.equal(screen.keyboard.id, findNode(screen.root, 'passcodeField').id, 'the pad is up at once');
      assert.equal(await page.locator('#keyboard-hint').innerText(), "Type digits on your computer's keyboard");
      await saveScreenshot(page, `finished-passcode-${device}.png`);
      // Letters never reach the field; four digits are an entry.
      await input.pressSequentially('ab', { delay: 30 });
      assert.equal(await input.inputValue(), '');
      await input.pressSequentially('13', { delay: 30 });
      await page.waitForFunction(() => {
        const find = (node) => (node.name === 'passcodeField' ? node : (node.children || []).map(find).find(Boolean));
        return find(window.devicePage.screen.root)?.text === '**';
      });
      await input.pressSequentially('57', { delay: 30 });
      await named(page, 'passcodePrompt').getByText('Re-Enter Your Passcode', { exact: true }).waitFor();
      await named(page, 'passcodeCancel').click();
      await field.waitFor({ state: 'detached' });
      await named(page, 'turnPasscode').getByText('Turn Passcode On', { exact: true }).waitFor();
      await named(page, 'backButton').click();

      await (await rowOnScreen(page, 'settingsTable', 'Tell a Friend')).click();
      await named(page, 'emailButton').waitFor();
      await assertWhole(page, `${device}, Tell a Friend`);
      await named(page, 'emailButton').click();
      const to = named(page, 'mailTo');
      await to.waitFor();
      const sheet = await assertWhole(page, `${device}, the mail sheet`);
      assert.equal(findNode(sheet.root, 'mailTo').type, 'textField', 'the recipient can be typed');
      await saveScreenshot(page, `finished-mail-${device}.png`);
      const send = bar(page).getByText('Send', { exact: true }).last();
      await send.click();
      await alertBox(page).getByText('No Recipients', { exact: true }).waitFor();
      await assertWhole(page, `${device}, the mail sheet's refusal`);
      await answerAlert(page, 'OK');
      await typeKeys(to.locator('input'), 'friend@example.com');
      await send.click();
      await to.waitFor({ state: 'detached' });
      await named(page, 'emailButton').waitFor();
      const [sent] = await readdir(path.join(data, 'Outbox'));
      const message = await readFile(path.join(data, 'Outbox', sent), 'utf8');
      assert.match(message, /^To: friend@example\.com\r$/m);
      assert.match(message, /^Subject: Morvane App\r$/m);
    }));
}

// The deck page's Major Arcana, then its first card in the viewer.
async function openTheFool(page, deck) {
  await (await rowOnScreen(page, 'decksTable', deck)).click();
  await (await rowOnScreen(page, 'deckTable', 'Major Arcana')).click();
  await named(page, 'The Fool').click();
  await closeGuide(page);
  await named(page, 'descriptionBox').waitFor();
}

// A drag across the picture, quick enough to be a swipe.
async function swipeLeft(page, name) {
  const box = await named(page, name).boundingBox();
  const [x, y] = [box.x + box.width / 2, box.y + box.height / 2];
  await page.mouse.move(x, y);
  await page.mouse.down();
  await page.mouse.move(x - 100, y, { steps: 4 });
  await page.mouse.up();
}

const pictureShown = async (page) => findNode((await currentScreen(page)).root, 'cardImageView').image;

test('iphone4: Edit after a swipe writes the viewed card\'s guide in its own deck; a shop deck\'s card has no Edit', () =>
  withApp('iphone4', async (page, { data }) => {
    const query = async (database, sql) =>
      (await promisify(execFile)('sqlite3', [database, sql])).stdout.trim();
    const foolGuide = (database) => query(database, "SELECT interp_general FROM deck WHERE name='The Fool'");
    const own = path.join(data, 'Documents', 'UserTarotDecks', 'Moon Garden Deck', 'tarotdeck.sqlite');
    const shop = path.join(data, 'Documents', 'TarotDecks', 'deck.orchard', 'tarotdeck.sqlite');

    // A shop deck from the stand-in, and a deck of the user's own filled from the app's deck.
    await named(page, 'tarotButton').click();
    await named(page, 'Manage').click();
    await closeGuide(page);
    await named(page, 'Deck Shop').click();
    await closeGuide(page);
    await named(page, 'shopTable').getByText('Orchard Tarot', { exact: true }).click();
    await (await rowOnScreen(page, 'deckInfoTable', 'Download & Install Deck')).click();
    await answerAlert(page, 'Buy');
    await named(page, 'backButton').click();
    await named(page, 'backButton').click();
    await named(page, 'decksTable').getByText('Orchard Tarot', { exact: true }).waitFor({ timeout: 30000 });
    await (await rowOnScreen(page, 'decksTable', 'Create & Edit Decks')).click();
    await closeGuide(page);
    await page.getByText('Create New Deck', { exact: true }).click();
    const field = named(page, 'deckNameBox').locator('input');
    await typeKeys(field, 'Moon Garden Deck');
    await field.press('Enter');
    // The deck is made as its name is kept: its rows, and a Populate button of its own, come then.
    await page.getByText('Adornments (Optional)', { exact: true }).waitFor();
    await bar(page).getByText('Populate', { exact: true }).click();
    await answerAlert(page, 'OK');
    await alertBox(page).getByText('Deck Completed', { exact: true }).waitFor();
    await answerAlert(page, 'OK');
    await named(page, 'backButton').click();
    await page.getByText('Status: Complete', { exact: true }).waitFor();
    await named(page, 'backButton').click();
    const shopGuide = await foolGuide(shop);

    // The user's own card: Edit writes its guide.
    await openTheFool(page, 'Moon Garden Deck');
    await assertWhole(page, 'the viewer of a card of the user\'s deck');
    await bar(page).getByText('Edit', { exact: true }).click();
    const editor = named(page, 'textBox').locator('textarea');
    await typeKeys(editor, 'Moon words.', { replace: true });
    await named(page, 'backButton').click();
    await named(page, 'descriptionBox').getByText('Moon words.', { exact: true }).waitFor();
    assert.equal(await foolGuide(own), 'Moon words.');

    // Swiped to another deck's picture, Edit still writes the card being viewed, in its own deck.
    const ownPicture = await pictureShown(page);
    await swipeLeft(page, 'cardImageView');
    await page.waitForFunction((before) => {
      const find = (node) => (node.name === 'cardImageView' ? node : (node.children || []).map(find).find(Boolean));
      return find(window.devicePage.screen.root).image !== before;
    }, ownPicture);
    await assertWhole(page, 'the viewer swiped to another deck');
    await saveScreenshot(page, 'finished-viewer-swiped-iphone4.png');
    await bar(page).getByText('Edit', { exact: true }).click();
    assert.equal(await editor.inputValue(), 'Moon words.', 'the editor holds the viewed card\'s guide');
    await assertWhole(page, 'the card guide editor');
    await saveScreenshot(page, 'finished-guide-editor-iphone4.png');
    await typeKeys(editor, 'Moon words, written after a swipe.', { replace: true });
    await named(page, 'backButton').click();
    await named(page, 'descriptionBox').waitFor();
    assert.equal(await foolGuide(own), 'Moon words, written after a swipe.');
    assert.equal(await foolGuide(shop), shopGuide, 'the shop deck\'s guide is untouched');

    // A shop deck's card is read, not edited; its web guide has a title.
    await named(page, 'backButton').click();
    await named(page, 'backButton').click();
    await named(page, 'backButton').click();
    await openTheFool(page, 'Orchard Tarot');
    await assertWhole(page, 'the viewer of a shop deck\'s card');
    assert.equal(await bar(page).getByText('Edit', { exact: true }).count(), 0, 'no Edit for a shop deck');
    await named(page, 'backButton').click();
    await named(page, 'backButton').click();
    await named(page, 'backButton').click();
    await openTheFool(page, 'Orvellan Tarot');
    await named(page, 'bookmarkIcon1').click();
    await page.frameLocator('[data-name="webView"] iframe').locator('h1').first().waitFor();
    await bar(page).getByText('Web Guide', { exact: true }).waitFor();
    await assertWhole(page, 'a card\'s web guide');
    await saveScreenshot(page, 'finished-web-guide-title-iphone4.png');
  }, { service: true }));

for (const device of ['iphone4', 'ipad']) {
  test(`${device}: the card picker offers Shuffle Deck only before the first card is drawn`, () =>
    withApp(device, async (page) => {
      const options = async () => {
        if (device === 'ipad') await bar(page).getByText('Shuffle', { exact: true }).click();
        else await page.locator('#btn-shake').click();
        await alertBox(page).getByText('Card Picker Options', { exact: true }).waitFor();
        return alertBox(page).locator('.v.button').allInnerTexts();
      };
      await named(page, 'tarotButton').click();
      await closeGuide(page);
      await named(page, 'Browse').click();
      await named(page, 'categoryPicker').getByText('Three Card Spreads', { exact: true }).click();
      await named(page, 'spreadsTable').getByText('Past, Present, Future', { exact: true }).click();
      await typeKeys(named(page, 'questionBox').locator('textarea'), 'Where is my work heading?');
      await named(page, 'continueButton').click();
      await closeGuide(page);
      await named(page, 'gridCard77').waitFor();

      const first = await options();
      assert.ok(first.includes('Shuffle Deck'), `offered before a card is drawn: ${first}`);
      await assertWhole(page, `${device}, the picker's options before a card`);
      await answerAlert(page, 'Shuffle Deck');
      // The options asked for next reach the app after this card.
      await named(page, 'gridCard5').click();
      const later = await options();
      assert.ok(!later.includes('Shuffle Deck'), `not offered once a card is drawn: ${later}`);
      assert.ok(later.includes('User Guide') && later.includes('Carousel Picker'), `${later}`);
      await assertWhole(page, `${device}, the picker's options after a card`);
      await saveScreenshot(page, `finished-picker-options-${device}.png`);
      await answerAlert(page, 'Continue');
      await alertBox(page).waitFor({ state: 'detached' });
    }));
}

test('ipad: the forecast draws its period row at the size of the other number rows', () =>
  withApp('ipad', async (page) => {
    await named(page, 'forecastButton').click();
    await closeGuide(page);
    await named(page, 'periodNumerologyCell').waitFor();
    const screen = await assertWhole(page, 'the iPad forecast');
    const titleSize = (cell) => collect(findNode(screen.root, cell), (n) => n.type === 'label')[0].font.size;
    const period = titleSize('periodNumerologyCell');
    for (const cell of ['dayNumerologyCell', 'monthNumerologyCell', 'yearNumerologyCell']) {
      assert.equal(period, titleSize(cell), `the period row beside ${cell}`);
    }
    await saveScreenshot(page, 'finished-forecast-ipad.png');
  }));
