// What every browser test does on a device page, in one place: find a view by its outlet name,
// wait until the app has answered what the page sent, close the help guide a screen shows the first
// time, answer an alert, type into a field, and log in to an account.
import { typeKeys } from './support.mjs';

export const clientAccount = { email: 'client@morvane.test', password: 'moonlight-demo' };
export const readerAccount = { email: 'isolde@morvane.test', password: 'starlight-demo' };

// The first view of the screen with that outlet name.
export const named = (page, name) => page.locator(`[data-name="${name}"]`).first();

// Resolves once the app has answered every event sent to it so far and the page has drawn the screen
// the app then showed. The page sends its events one after another, so one sent now is answered
// after the rest (an alert button that no alert has is refused without touching the app); the app
// reads its screen for a request after what it had queued, the turns that end a screen's appearance
// among them; and the page draws each screen it hears of.
export async function eventsAnswered(page) {
  await page.evaluate(() => window.devicePage.send({ type: 'alert', index: -1 }));
  const { version } = await appRequest(page, '/api/screen');
  await page.waitForFunction((shown) => window.devicePage.screen?.version >= shown, version);
}

// A request to the interface of the app whose page `page` shows, beside the page: a GET, or a POST
// of the object `body`. Resolves with the app's answer.
export async function appRequest(page, where, body) {
  const url = new URL(page.url());
  const headers = { 'X-Morvane-Token': url.searchParams.get('token'), 'Content-Type': 'application/json' };
  const answer = await fetch(new URL(where, url), body ? { method: 'POST', headers, body: JSON.stringify(body) } : { headers });
  if (!answer.ok) throw new Error(`the app refused ${where}: ${answer.status} ${await answer.text()}`);
  return answer.json();
}

// Selects a table row through the app's interface, as a tap on a row scrolled into view.
export async function selectRow(page, table, section, row) {
  const screen = await appRequest(page, '/api/screen');
  const find = (n) => (n.name === table ? n : (n.children || []).map(find).find(Boolean));
  await appRequest(page, '/api/event', { type: 'select', id: find(screen.root).id, section, row });
}

// The alert in front (an earlier one may wait behind it).
export const alert = (page) => page.locator('.v.alert').last();

// Types into a field (or text view) with key presses and waits until the app holds the text (a
// password shows as stars), as a person looks before moving on.
export function type(page, name, text, shown = text) {
  return enter(page, name, shown, (field) => typeKeys(field, text, { replace: true }));
}

// Pastes a text into a field at once, as a person brings a long text from elsewhere rather than
// typing pages of it, and waits until the app holds it.
export function paste(page, name, text) {
  return enter(page, name, text, (field) => field.fill(text));
}

// Puts the text into the field, then waits until the app holds it: the page sends it in turn, also
// while the app is slow to answer what came before.
async function enter(page, name, shown, put) {
  const holds = ([field, value]) => {
    const find = (n) => (n.name === field ? n : (n.children || []).map(find).find(Boolean));
    return find(window.devicePage.screen.root)?.text === value;
  };
  await put(named(page, name).locator('input, textarea'));
  await page.waitForFunction(holds, [name, shown]);
}

// Types `keys` into the page's date or time input of the picker named `name`, as a person does:
// a click on its first part (the month, the hour), then the keys, `delay` ms apart. Resolves with
// the input.
export async function typeDate(page, name, keys, delay = 0) {
  const input = named(page, name).locator('input');
  const box = await input.boundingBox();
  await page.mouse.click(box.x + Math.min(16, box.width / 8), box.y + box.height / 2);
  await page.keyboard.type(keys, { delay });
  return input;
}

// Waits until the app's date picker named `name` holds `value` ("yyyy-MM-dd", "HH:mm"), the local
// text the page's input shows.
export async function pickerHolds(page, name, value) {
  const holds = ([picker, wanted]) => {
    const find = (n) => (n.name === picker ? n : (n.children || []).map(find).find(Boolean));
    return find(window.devicePage.screen.root)?.value === wanted;
  };
  await page.waitForFunction(holds, [name, value], { timeout: 10000 }).catch(async () => {
    const held = await page.evaluate(([picker]) => {
      const find = (n) => (n.name === picker ? n : (n.children || []).map(find).find(Boolean));
      return find(window.devicePage.screen.root)?.value;
    }, [name]);
    throw new Error(`${name} holds ${held}, not ${value}`);
  });
}

export async function answerAlert(page, button) {
  await alert(page).locator('.v.button').getByText(button, { exact: true }).click();
}

// Closes the help guide a screen shows the first time it appears, when it shows. The screen presents
// the guide as its appearance ends, a few turns of the app's loop after the tap that brought it: once
// the app has answered what the page sent and the page has drawn what followed, the guide is on the
// page or does not come.
export async function closeGuide(page) {
  await eventsAnswered(page);
  const ok = named(page, 'dismissButton');
  if (!(await ok.isVisible())) return;
  await ok.click();
  await ok.waitFor({ state: 'detached' });
}

// The account screen's Login button and its dialog, filled in with `account`.
export async function logInOnAccountScreen(page, { email, password }) {
  await page.locator('.v.navigationBar').getByText('Login', { exact: true }).click();
  await type(page, 'alertTextField', email);
  await type(page, 'alertSecondTextField', password, '*'.repeat(password.length));
  await answerAlert(page, 'Login');
}

// From the home screen: logs in on Settings' account screen, waits until the screen shows the
// account, and comes back to the home screen.
export async function logIn(page, account) {
  await named(page, 'settingsButton').click();
  await page.getByText('Login or Sign-up', { exact: true }).click();
  await logInOnAccountScreen(page, account);
  await page.getByText(account.email, { exact: true }).waitFor();
  await named(page, 'backButton').click();
  await named(page, 'backButton').click();
}

// From the home screen to the tarot menu, its guide closed.
export async function openTarotMenu(page) {
  await named(page, 'tarotButton').click();
  await named(page, 'tarotMenuTable').waitFor();
  await closeGuide(page);
}

export { Devices } from './devices.mjs';
