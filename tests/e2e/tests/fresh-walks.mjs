// Walks of finished screens on a fresh container, shared by the walks that open the app anew for
// each device. Import it after setting MORVANE_APP, as support.mjs reads it when first imported.
import { mkdtemp, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { closeDevicePage, openDevicePage, saveScreenshot } from './support.mjs';

const named = (page, name) => page.locator(`[data-name="${name}"]`).first();

// Runs `walk(page)` on a fresh container on `device` started with `args`; a failure leaves a
// screenshot named after `label` behind.
export async function onFreshDevice(label, device, args, walk) {
  const data = await mkdtemp(path.join(tmpdir(), `morvane-e2e-${label}-`));
  const session = await openDevicePage(['--data', data, '--device', device, ...args]);
  try {
    await walk(session.page);
  } catch (error) {
    await saveScreenshot(session.page, `${label}-failure-${device}.png`);
    throw error;
  } finally {
    await closeDevicePage(session);
    await rm(data, { recursive: true, force: true });
  }
}

// A guide shown the first time a screen opens is read and closed.
export async function closeGuide(page) {
  const guide = named(page, 'dismissButton');
  if (await guide.isVisible().catch(() => false)) {
    await guide.click();
    await guide.waitFor({ state: 'detached' });
  }
}

export async function openTarotMenu(page) {
  await named(page, 'tarotButton').click();
  await named(page, 'tarotMenuTable').waitFor();
  await closeGuide(page);
}
