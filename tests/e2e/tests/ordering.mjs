// What a person does on the device page on the way to a reading, shared by the browser tests: draw a
// spread by hand from the tarot menu, and write the question of an order in its pop-up.
import { alert, answerAlert, closeGuide, eventsAnswered, named, selectRow, type } from './device.mjs';
import { typeKeys } from './support.mjs';

// From the tarot menu: browses to a spread, asks the question, picks the cards from the grid one by
// one and waits for the drawn spread, closing the guides met on the way. `atPicker` runs once the
// card picker shows.
export async function drawSpread(page, { category, spread, question, cards, atPicker = async () => {} }) {
  await named(page, 'Browse').click();
  await named(page, 'categoryPicker').getByText(category, { exact: true }).click();
  await named(page, 'spreadsTable').getByText(spread, { exact: true }).click();
  await typeKeys(named(page, 'questionBox').locator('textarea'), question);
  await named(page, 'continueButton').click();

  await closeGuide(page);
  await named(page, 'gridCard77').waitFor({ state: 'visible' });
  await atPicker();
  for (const card of cards) await named(page, card).click();
  await closeGuide(page);
  await named(page, `spreadCard${cards.length - 1}`).waitFor();
}

// The order's "Your Question" alert, then the question written in the pop-up and sent with Done.
// `alertsBehind`: titles of alerts that come up behind the question (each answered OK); `written`
// runs once the question is in the pop-up.
export async function writeOrderQuestion(page, question, alertsBehind = [], written = async () => {}) {
  await alert(page).getByText('Your Question', { exact: true }).waitFor();
  await answerAlert(page, 'OK');
  for (const title of alertsBehind) {
    await alert(page).getByText(title, { exact: true }).waitFor();
    await answerAlert(page, 'OK');
  }
  await type(page, 'questionText', question);
  await written();
  await page.locator('.v.navigationBar').getByText('Done', { exact: true }).last().click();
}

// The steps both order walks take on one device's page, added to `my` (which holds `page`, `app`
// and `pad` once the page is open): closing a reader's introduction video on iPad and selecting a
// row that may lie below the screen.
export function addOrderSteps(my) {
  // A reader's introduction on iPad plays its video in a pop-over the first time, as the screen
  // appears: a tap beside it closes it.
  my.closeVideoIfShown = async () => {
    if (!my.pad) return;
    await eventsAnswered(my.page);
    const backdrop = named(my.page, 'popoverBackdrop');
    if (!(await backdrop.isVisible())) return;
    const box = await backdrop.boundingBox();
    await my.page.mouse.click(box.x + box.width - 20, box.y + box.height - 20);
    await backdrop.waitFor({ state: 'detached' });
  };
  // A row that may lie below the screen, selected by its place as a tap on it scrolled into view.
  my.selectRow = (table, section, row) => selectRow(my.page, table, section, row);
}
