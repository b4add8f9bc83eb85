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

// The steps both order walks take on one device's page, added to `my` (which holds `page`, `app`
// and `pad` once the page is open): closing a first-time guide (waiting `guideWait` ms for it),
// closing a reader's introduction video on iPad, selecting a row that may lie below the screen,
// and requests to the device page's interface.
export function addOrderSteps(my, { guideWait }) {
  const node = (name) => my.page.locator(`[data-name="${name}"]`).first();
  my.closeGuideIfShown = async () => {
    const dismiss = node('dismissButton');
    try {
      await dismiss.waitFor({ timeout: guideWait });
    } catch {
      return;
    }
    await dismiss.click();
    await dismiss.waitFor({ state: 'detached' });
  };
  // A reader's introduction on iPad plays its video in a pop-over the first time: a tap beside it
  // closes it.
  my.closeVideoIfShown = async () => {
    if (!my.pad) return;
    const backdrop = node('popoverBackdrop');
    try {
      await backdrop.waitFor({ timeout: 2500 });
    } catch {
      return;
    }
    const box = await backdrop.boundingBox();
    await my.page.mouse.click(box.x + box.width - 20, box.y + box.height - 20);
    await backdrop.waitFor({ state: 'detached' });
  };
  // A request to the device page's interface: a GET, or a POST of `body`.
  const appRequest = async (where, body) => {
    const url = new URL(my.app.address);
    const headers = { 'X-Morvane-Token': url.searchParams.get('token'), 'Content-Type': 'application/json' };
    const answer = await fetch(new URL(where, url), body ? { method: 'POST', headers, body } : { headers });
    return answer.json();
  };
  my.appRequest = appRequest;
  // A row that may lie below the screen, selected by its place as a tap on it scrolled into view.
  my.selectRow = async (table, section, row) => {
    const screen = await appRequest('/api/screen');
    const find = (n) => (n.name === table ? n : (n.children || []).map(find).find(Boolean));
    await appRequest('/api/event', JSON.stringify({ type: 'select', id: find(screen.root).id, section, row }));
  };
}
