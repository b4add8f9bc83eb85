// Walks of finished screens on a fresh container, shared by the walks that open the app anew for
// each device. Import it after setting MORVANE_APP, as support.mjs reads it when first imported.
import { openBrowser, walkFreshApp } from './support.mjs';
import { closeGuide, named } from './device.mjs';

// Runs `walk(page)` on a fresh container on `device` started with `args`, in a browser of its own; a
// failure leaves a screenshot named after `label` behind.
export async function onFreshDevice(label, device, args, walk) {
  const browser = await openBrowser();
  try {
    await walkFreshApp(browser, device, (page) => walk(page), { label, appArgs: args });
  } finally {
    await browser.close();
  }
}

export async function openTarotMenu(page) {
  await named(page, 'tarotButton').click();
  await named(page, 'tarotMenuTable').waitFor();
  await closeGuide(page);
}
