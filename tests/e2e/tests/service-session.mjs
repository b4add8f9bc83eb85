// The app as `make run` starts it, beside the stand-in web service, and what a person does on
// its device page with an account: type into fields and text views, answer alerts, log in.
import { mkdtemp, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { openBrowser, startRun, stopRun, typeKeys } from './support.mjs';

// A fresh container and service home (their folder names start with `name`), the app started on
// them the way `make run` does for `device`, and its device page open in the browser. Resolves with
// { page, data, serviceURL, close }: close() stops it all and removes both folders.
export async function openSession(name, device = 'iphone5') {
  const session = {};
  session.close = async () => {
    await session.browser?.close();
    await stopRun(session.run);
    for (const folder of [session.data, session.serviceHome]) {
      if (folder) await rm(folder, { recursive: true, force: true });
    }
  };
  try {
    session.data = await mkdtemp(path.join(tmpdir(), `morvane-e2e-${name}-`));
    session.serviceHome = await mkdtemp(path.join(tmpdir(), `morvane-e2e-${name}-service-`));
    const addresses = await startRun(['--data', session.data, '--device', device], session.serviceHome);
    session.run = addresses.run;
    session.serviceURL = addresses.service;
    session.browser = await openBrowser();
    session.page = await session.browser.context.newPage();
    await session.page.goto(addresses.device);
    return session;
  } catch (error) {
    await session.close();
    throw error;
  }
}

// A request of the app's protocol sent straight to the service, as another device would.
export async function serviceRequest(serviceURL, fields) {
  const body = new URLSearchParams({ format: 'raw', option: 'com_mobileapp', ...fields });
  const response = await fetch(`${serviceURL}index.php`, { method: 'POST', body });
  return response.json();
}

export const named = (page, name) => page.locator(`[data-name="${name}"]`);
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

// The page sends what was put into a field a moment later; when a screen update that crossed it
// reset the field, the text is put in again.
async function enter(page, name, shown, put) {
  const holds = ([field, value]) => {
    const find = (n) => (n.name === field ? n : (n.children || []).map(find).find(Boolean));
    return find(window.devicePage.screen.root)?.text === value;
  };
  for (let attempt = 1; ; attempt += 1) {
    await put(named(page, name).first().locator('input, textarea'));
    try {
      await page.waitForFunction(holds, [name, shown], { timeout: 3000 });
      return;
    } catch (error) {
      if (attempt === 3) throw error;
    }
  }
}

export async function answerAlert(page, button) {
  await alert(page).locator('.v.button').getByText(button, { exact: true }).click();
}

// The account screen's Login button and its dialog.
export async function logIn(page, email, password) {
  await page.locator('.v.navigationBar').getByText('Login', { exact: true }).click();
  await type(page, 'alertTextField', email);
  await type(page, 'alertSecondTextField', password, '*'.repeat(password.length));
  await answerAlert(page, 'Login');
}
