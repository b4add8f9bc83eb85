// The deck editor on the device page, as a person walks it on iPad: a new deck named in the
// editor, a card's picture uploaded through the page's file chooser, placed in the cropping frame
// with a drag, a zoom and a turn, the card named, the deck filled and chosen for spreads, and a
// spread drawn from it; with a screenshot of each step.
import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { mkdir, readdir, readFile, writeFile } from 'node:fs/promises';
import path from 'node:path';
import { promisify } from 'node:util';
import { saveScreenshot, findNode, currentScreen, wheelOver, typeKeys } from './support.mjs';
import { png } from './fixtures.mjs';
import { Devices, closeGuide, named } from './device.mjs';

const devices = new Devices('editor');
after(() => devices.close());

// A 300 x 480 photo with a dark border and a golden sun in the middle.
function photo() {
  const [width, height] = [300, 480];
  return png(width, height, (x, y) => {
    const sun = Math.hypot(x - width / 2, y - height / 2) < 90;
    const edge = x < 12 || y < 12 || x >= width - 12 || y >= height - 12;
    return edge ? [40, 20, 70] : sun ? [245, 190, 40] : [90, 60 + (y / height) * 100, 160];
  });
}

async function answerAlert(page, title) {
  await page.locator('.v.alertView, .v.alert').getByText(title, { exact: true }).last().click();
}

// The app on a device with a fresh container holding the photo `sun.png`; `walk(page, data,
// picture)` runs against its page.
function withEditor(device, walk) {
  const picture = (data) => path.join(data, 'sun.png');
  return devices.walk(device, (page, { data }) => walk(page, data, picture(data)), {
    prepare: async (data) => {
      await mkdir(data, { recursive: true });
      await writeFile(picture(data), photo());
    },
  });
}

// From the home screen to a new deck named `deckName` in the editor.
async function createDeck(page, deckName) {
  await named(page, 'tarotButton').click();
  await named(page, 'Manage').click();
  await page.getByText('Create & Edit Decks', { exact: true }).click();
  await closeGuide(page);
  await page.getByText('Create New Deck', { exact: true }).click();
  const name = named(page, 'deckNameBox').locator('input');
  await typeKeys(name, deckName);
  await name.press('Enter');
}

// The card's picture from `source` ("Photos", "Camera"): the file is chosen and the cropping frame
// shows it.
async function uploadPicture(page, source, picture) {
  await page.getByText(source, { exact: true }).click();
  await named(page, 'pictureChooser').locator('input[type=file]').setInputFiles(picture);
  await named(page, 'cropperImage').waitFor();
}

test('iPad: a new deck, a card picture uploaded and cropped, and a spread drawn from the deck', () =>
  withEditor('ipad', async (page, data, picture) => {
    await createDeck(page, "Marta's Sun Deck");
    await page.getByText('Adornments (Optional)', { exact: true }).waitFor();
    await saveScreenshot(page, 'editor-home-ipad.png');

    await page.getByText('Wands', { exact: true }).first().click();
    await named(page, 'suiteNameField').waitFor();
    await page.getByText('Ace of Wands', { exact: true }).first().click();
    await page.getByText('Image Source', { exact: true }).waitFor();
    await saveScreenshot(page, 'editor-card-source-ipad.png');
    await uploadPicture(page, 'Photos', picture);
    const frame = named(page, 'cropperImage');
    // Zoom in with Ctrl and the wheel, turn a little with Shift and the wheel, and drag it.
    const box = await frame.boundingBox();
    await page.mouse.move(box.x + box.width / 2, box.y + box.height / 2);
    await page.keyboard.down('Control');
    await page.mouse.wheel(0, -40);
    await page.keyboard.up('Control');
    await page.keyboard.down('Shift');
    await page.mouse.wheel(0, 60);
    await page.keyboard.up('Shift');
    await page.mouse.down();
    await page.mouse.move(box.x + box.width / 2 + 10, box.y + box.height / 2 + 40, { steps: 5 });
    await page.mouse.up();
    await page.waitForFunction(() => {
      const find = (node) => (node.name === 'cropperImage' ? node : (node.children || []).map(find).find(Boolean));
      return find(window.devicePage.screen.root)?.transform?.[1] > 0.05;
    }, null, { timeout: 10000 }).catch(() => {});
    const placed = findNode((await currentScreen(page)).root, 'cropperImage');
    assert.ok(placed.transform && placed.transform[1] > 0.05, `the picture is zoomed and turned: ${placed.transform}`);
    await saveScreenshot(page, 'editor-cropper-ipad.png');
    await page.getByText('Save', { exact: true }).click();
    await frame.waitFor({ state: 'hidden' });
    const cardName = named(page, 'cardNameTextBox').locator('input');
    await typeKeys(cardName, 'The Sun Seeker', { replace: true });
    await cardName.press('Enter');
    await page.getByText('The Sun Seeker', { exact: true }).first().waitFor();
    await saveScreenshot(page, 'editor-card-ipad.png');
    const deckFolder = path.join(data, 'Documents', 'UserTarotDecks');
    const [folder] = await readdir(deckFolder);
    const query = (sql) => promisify(execFile)('sqlite3', [path.join(deckFolder, folder, 'tarotdeck.sqlite'), sql]);
    assert.equal((await query("SELECT name FROM deck WHERE name='The Sun Seeker'")).stdout.trim(), 'The Sun Seeker');
    const deckID = Number((await query('SELECT id FROM meta')).stdout.trim());

    // The rest of the cards from the app's own deck, and the deck chosen for spreads.
    await named(page, 'backButton').click();
    await named(page, 'deckEditTable').waitFor();
    await page.getByText('Populate', { exact: true }).click();
    await answerAlert(page, 'OK');
    await page.getByText('Deck Completed', { exact: true }).waitFor();
    await answerAlert(page, 'OK');
    await page.getByText('Deck Completed', { exact: true }).waitFor({ state: 'detached' });
    await named(page, 'backButton').click();
    await page.getByText('Status: Complete', { exact: true }).waitFor();
    await saveScreenshot(page, 'editor-decks-ipad.png');
    await named(page, 'backButton').click();
    await named(page, 'decksTable').getByText("Marta's Sun Deck", { exact: true }).click();
    await page.getByText('Set as Deck for Spreads', { exact: true }).click();
    await page.getByText('Deck used for Spreads', { exact: true }).waitFor();
    await named(page, 'backButton').click();
    await named(page, 'decksTable').waitFor();
    await named(page, 'backButton').click();

    await named(page, 'Browse').click();
    await named(page, 'categoryPicker').getByText('Three Card Spreads', { exact: true }).click();
    await named(page, 'spreadsTable').getByText('Past, Present, Future', { exact: true }).click();
    await named(page, 'continueButton').click();
    await closeGuide(page);
    for (const card of ['gridCard5', 'gridCard33', 'gridCard60']) await named(page, card).click();
    await closeGuide(page);
    await named(page, 'spreadCard2').waitFor();
    await saveScreenshot(page, 'editor-spread-ipad.png');
    const spreads = path.join(data, 'Documents', 'TarotSpreads');
    const [saved] = (await readdir(spreads)).filter((file) => file.endsWith('.spread'));
    assert.equal(JSON.parse(await readFile(path.join(spreads, saved), 'utf8')).deck, deckID);
  }));

test('iPhone 4: the card editor crops a picture and the cloth editor picks a colour', () =>
  withEditor('iphone4', async (page, data, picture) => {
    await createDeck(page, 'Pocket Deck');
    await page.getByText('Cups', { exact: true }).first().click();
    await page.getByText('Ace of Cups', { exact: true }).first().click();
    await uploadPicture(page, 'Camera', picture);
    await saveScreenshot(page, 'editor-cropper-iphone4.png');
    const placeholder = findNode((await currentScreen(page)).root, 'tarotCardImage').image;
    await page.getByText('Save', { exact: true }).click();
    await named(page, 'cropperImage').waitFor({ state: 'hidden' });
    // Save answers at once; the card shows the picture once it has been written.
    await page.waitForFunction((before) => {
      const find = (node) => (node.name === 'tarotCardImage' ? node : (node.children || []).map(find).find(Boolean));
      const card = find(window.devicePage.screen.root);
      return card && !card.hidden && card.image && card.image !== before;
    }, placeholder, { timeout: 10000 });
    await saveScreenshot(page, 'editor-card-iphone4.png');

    await named(page, 'backButton').click();
    await named(page, 'suiteNameField').waitFor();
    await named(page, 'backButton').click();
    await named(page, 'deckNameBox').waitFor();
    // The adornments lie below the fold of the small screen.
    await wheelOver(page, 'deckEditTable', 300);
    await page.getByText('Table Cloths', { exact: true }).click();
    await page.getByText('New Table Cloth', { exact: true }).click();
    await answerAlert(page, 'Color Picker');
    await named(page, 'colourTile30').click();
    await saveScreenshot(page, 'editor-colour-picker-iphone4.png');
    await page.getByText('Save', { exact: true }).click();
    await answerAlert(page, 'White');
    await typeKeys(page.locator('.v.alertView input, .v.alert input'), 'Evening');
    await answerAlert(page, 'OK');
    await page.getByText('Evening', { exact: true }).waitFor();
    await saveScreenshot(page, 'editor-cloth-iphone4.png');
  }));
