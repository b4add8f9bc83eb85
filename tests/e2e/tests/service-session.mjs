// The app as `make run` starts it, beside the stand-in web service, and the requests other devices
// send the service.
import { mkdtemp, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { openBrowser, startRun, stopRun } from './support.mjs';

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
