// What a person does on the device page on the way to a reading, shared by the browser tests: close
// the help guide a screen shows the first time, draw a spread by hand from the tarot menu, and
// write the question of an order in its pop-up.
import { alert, answerAlert, named, type } from './service-session.mjs';
import { typeKeys } from './support.mjs';

const first = (page, name) => named(page, name).first();

// A help guide shown the first time a screen appears is read and closed.
export async function closeGuide(page) {
  await first(page, 'dismissButton').click();
  await first(page, 'dismissButton').waitFor({ state: 'detached' });
}

// From the tarot menu: browses to a spread, asks the question, picks the cards from the grid one by
// one and waits for the drawn spread, closing the guides met on the way. `atPicker` runs once the
// card picker shows.
export async function drawSpread(page, { category, spread, question, cards, atPicker = async () => {} }) {
  await first(page, 'Browse').click();
  await first(page, 'categoryPicker').getByText(category, { exact: true }).click();
  await first(page, 'spreadsTable').getByText(spread, { exact: true }).click();
  await typeKeys(first(page, 'questionBox').locator('textarea'), question);
  await first(page, 'continueButton').click();

  await closeGuide(page);
  await first(page, 'gridCard77').waitFor({ state: 'visible' });
  await atPicker();
  for (const card of cards) await first(page, card).click();
  await closeGuide(page);
  await first(page, `spreadCard${cards.length - 1}`).waitFor();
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
