// The app as `make run` starts it, beside the stand-in web service, and what a person does on
// its device page with an account: type into fields and text views, answer alerts, log in.
import { startRun as startRunWith, stopRun } from './support.mjs';

export { stopRun };

// Starts the app the way `make run` does on a container and device; resolves with the child and
// the addresses it prints.
export function startRun(data, serviceHome, device = 'iphone5') {
  return startRunWith(['--data', data, '--device', device], serviceHome);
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

// Types into a field (or text view) and waits until the app holds the text (a password shows as
// stars), as a person looks before moving on. The page sends typing a moment later; when a screen
// update that crossed it reset the field, the text is typed again.
export async function type(page, name, text, shown = text) {
  const holds = ([field, value]) => {
    const find = (n) => (n.name === field ? n : (n.children || []).map(find).find(Boolean));
    return find(window.devicePage.screen.root)?.text === value;
  };
  for (let attempt = 1; ; attempt += 1) {
    await named(page, name).first().locator('input, textarea').fill(text);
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
