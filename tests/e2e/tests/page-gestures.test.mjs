// What a person does on the device page beyond taps and typing, played on an iPhone 4 and an iPad:
// editing a table with the controls drawn in its rows (Favourites: the green insert control and a
// tap on the Add Spread row add a spread, a row dragged by its handle moves, the red delete control
// and its Delete button remove one), and starting the app by a push or an app URL while it is not
// running, from the panel's Quit & Deliver and Quit & Open: the app quits, starts again on the same
// page, and opens the reading the push or the URL names over its home screen.
import { test, after } from 'node:test';
import assert from 'node:assert/strict';

import { saveScreenshot, currentScreen, findNode } from './support.mjs';
import { clientReadingID } from './two-devices.mjs';
import { serviceRequest } from './service-session.mjs';
import { Devices, clientAccount, closeGuide, logIn, named } from './device.mjs';

const devices = new Devices('gestures');
after(() => devices.close());

const bar = (page) => page.locator('.v.navigationBar');
const row = (table, text) => table.locator('.v.cell').filter({ has: table.page().getByText(text, { exact: true }) });

// The texts of the table's rows, top to bottom, as the app lays them out.
async function rowTexts(page, table) {
  const node = findNode((await currentScreen(page)).root, table);
  return (node.children || []).filter((n) => n.type === 'cell' && !n.hidden)
    .sort((a, b) => a.frame[1] - b.frame[1]).map((n) => n.text);
}

// Chooses the picker's `index`th spread and saves it; answers its name.
async function addFromPicker(page, index) {
  const choice = named(page, 'spreadPicker').locator('.wheel div').nth(index);
  const name = await choice.textContent();
  await choice.click();
  await page.waitForFunction((n) => {
    const find = (v) => (v.name === 'spreadPicker' ? v : (v.children || []).map(find).find(Boolean));
    const picker = find(window.devicePage.screen.root);
    return picker && picker.components[0].rows[picker.components[0].selected] === n;
  }, name);
  await bar(page).getByText('Save', { exact: true }).first().click();
  await named(page, 'spreadPicker').waitFor({ state: 'detached' });
  return name;
}

// Drags the row's reorder handle onto the other row, as a finger does.
async function dragHandle(page, from, onto) {
  const handle = await from.locator('.reorder').boundingBox();
  const target = await onto.boundingBox();
  await page.mouse.move(handle.x + handle.width / 2, handle.y + handle.height / 2);
  await page.mouse.down();
  await page.mouse.move(handle.x + handle.width / 2, target.y + target.height / 4, { steps: 8 });
  await page.mouse.up();
}

for (const device of ['iphone4', 'ipad']) {
  test(`${device}: Favourites are added, moved and deleted with the controls drawn in their rows`, () =>
    devices.walk(device, async (page) => {
      await named(page, 'tarotButton').click();
      await closeGuide(page);
      await named(page, 'tarotMenuTable').getByText('Favourites', { exact: true }).click();
      const table = named(page, 'favouritesTable');
      await table.getByText('Week Ahead', { exact: true }).waitFor();
      await closeGuide(page);
      assert.equal(await table.locator('.edit-control, .reorder').count(), 0, 'no controls outside editing mode');

      await bar(page).getByText('Edit', { exact: true }).first().click();
      const addRow = row(table, 'Add Spread');
      await addRow.locator('.edit-control.insert').click();
      const first = await addFromPicker(page, 2);
      await addRow.getByText('Add Spread', { exact: true }).click();
      const second = await addFromPicker(page, 3);
      assert.deepEqual(await rowTexts(page, 'favouritesTable'), ['Week Ahead', first, second, 'Add Spread']);
      assert.equal(await addRow.locator('.reorder').count(), 0, 'the add row stays last');
      assert.equal(await row(table, first).locator('.edit-control.delete').count(), 1);

      // The picker lies over the rows it covers, their controls too: a tap there is the picker's.
      await addRow.getByText('Add Spread', { exact: true }).click();
      await named(page, 'spreadPicker').waitFor();
      await page.waitForFunction(() => {
        const picker = document.querySelector('[data-name="spreadPicker"]')?.getBoundingClientRect();
        const covered = [...document.querySelectorAll('[data-name="favouritesTable"] .edit-control')]
          .map((control) => control.getBoundingClientRect())
          .map((r) => [r.x + r.width / 2, r.y + r.height / 2])
          .filter(([x, y]) => picker && x > picker.left && x < picker.right && y > picker.top && y < picker.bottom);
        return covered.length > 0
          && covered.every(([x, y]) => document.elementFromPoint(x, y)?.closest('[data-name="spreadPicker"]'));
      }, null, { timeout: 5000 }).catch(() => assert.fail('a control of a row under the picker is drawn over it'));
      await bar(page).getByText('Cancel', { exact: true }).first().click();
      await named(page, 'spreadPicker').waitFor({ state: 'detached' });

      await dragHandle(page, row(table, second), row(table, 'Week Ahead'));
      await page.waitForFunction((n) => {
        const find = (v) => (v.name === 'favouritesTable' ? v : (v.children || []).map(find).find(Boolean));
        const cells = find(window.devicePage.screen.root).children.filter((c) => c.type === 'cell');
        return cells.find((c) => c.row === 0)?.text === n;
      }, second);
      assert.deepEqual(await rowTexts(page, 'favouritesTable'), [second, 'Week Ahead', first, 'Add Spread']);
      await saveScreenshot(page, `gestures-favourites-editing-${device}.png`);

      await row(table, first).locator('.edit-control.delete').click();
      await saveScreenshot(page, `gestures-favourites-delete-${device}.png`);
      await row(table, first).locator('.delete-button').click();
      await table.getByText(first, { exact: true }).waitFor({ state: 'detached' });
      await bar(page).getByText('Done', { exact: true }).first().click();
      await table.locator('.edit-control').first().waitFor({ state: 'detached' });
      assert.deepEqual(await rowTexts(page, 'favouritesTable'), [second, 'Week Ahead']);
    }));

  test(`${device}: Quit & Deliver and Quit & Open start the app by a push and by a URL`, () =>
    devices.walk(device, async (page, { serviceURL }) => {
      const question = `Will the bakery on Quay Lane open by spring? (${device})`;
      await logIn(page, clientAccount);
      const order = await serviceRequest(serviceURL, {
        view: 'packages', task: 'reading', package: '1', medium: '1', question, ...clientAccount,
      });
      assert.equal(order.status, 'ok', JSON.stringify(order));
      const id = await clientReadingID(serviceURL, question);

      // Each relaunch is a new process on the same page: its screens come from another instance.
      const startsAgain = async (button) => {
        const before = await page.evaluate(() => window.devicePage.screen.instance);
        await page.locator(button).click();
        await page.waitForFunction((old) => window.devicePage.screen.instance !== old, before, { timeout: 20000 });
      };
      const readingShows = async () => {
        await named(page, 'readingPopUp').or(named(page, 'dismissButton')).first().waitFor({ timeout: 20000 });
        await closeGuide(page);
        await named(page, 'bubbleTable').getByText(question).waitFor({ timeout: 20000 });
      };

      await page.locator('#push-input').fill(JSON.stringify({
        aps: { alert: 'Your reading has begun' }, url: `morvane://tarot/reading?task=question&id=${id}`,
      }));
      await startsAgain('#btn-push-cold');
      await readingShows();
      await saveScreenshot(page, `gestures-cold-push-${device}.png`);

      await page.locator('#url-input').fill(`morvane://tarot/reading?task=spread&id=${id}`);
      await startsAgain('#btn-url-cold');
      await readingShows();
      const screen = await currentScreen(page);
      assert.equal(screen.appState, 'active');
      await saveScreenshot(page, `gestures-cold-url-${device}.png`);
      // Closed, the pop-up leaves the home screen the app started on.
      await bar(page).getByText('Done', { exact: true }).first().click();
      await named(page, 'bubbleTable').waitFor({ state: 'detached' });
      await named(page, 'tarotButton').waitFor();
    }, { service: true }));
}
