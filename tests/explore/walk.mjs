// One walk: a fresh world for a seed, steps applied one by one, and the invariants checked after
// each. The same code plays a random walk and a recorded one, so a replay meets what the walk met.
import { screenProblems } from '../e2e/tests/support.mjs';
import { setTimeout as delay } from 'node:timers/promises';
import { describe, frontModal, resolve, screenKey, visibleNodes } from './actions.mjs';
import { answerBudgetMs, eraseArmed, signedIn, userMade } from './world.mjs';

// A failed invariant: `kind` names it (a shrunk replay must fail with the same kind).
export class Finding extends Error {
  constructor(kind, message) {
    super(`${kind}: ${message}`);
    this.kind = kind;
  }
}

const overlayLimitMs = 30000;
const backLabels = /^(‹.*|Back|Home|Done|Cancel|Close|OK|Dismiss|Not Now|Later|No Thanks|×|✕)$/;
// The drawn spread's menu button opens its way back to the menus.
const backNames = /back|close|dismiss|cancel|done|navControl|fullScreen/i;
// The buttons that start an order or a purchase.
const startsOrder = /purchase|order|request reading|buy/i;
const deleteWords = /delet|remov|eras|discard|clear|reset|log ?out|sign ?out/i;

export function isHome(screen) {
  const names = new Set(visibleNodes(screen).map(({ node }) => node.name));
  return names.has('settingsButton') && names.has('tarotButton') && !frontModal(screen);
}

const isLocked = (screen) => visibleNodes(screen).some(({ node }) => node.name === 'passcodeField');
// The card grid (or carousel) of a spread being drawn leads on, not back: its way out is to pick the cards.
const cardGrid = (screen) => visibleNodes(screen).map(({ node }) => node).filter((node) => /^(grid|carousel|timing)Card\d+$/.test(node.name || ''));

// A control that leads back: an alert's buttons, a back button, or a Done, Cancel or close button.
function wayBack(screen) {
  const modal = frontModal(screen);
  if (modal) {
    const buttons = modal.buttons || [];
    const index = modal.cancelIndex >= 0 ? modal.cancelIndex : buttons.length - 1;
    return buttons.length ? { do: 'alert', index, label: buttons[index] } : null;
  }
  // The last drawn lies on top: a sheet's Done before the back button of the screen under it.
  const nodes = visibleNodes(screen).map(({ node }) => node);
  const leftOfBar = new Set(nodes.filter((bar) => bar.type === 'navigationBar')
    .flatMap((bar) => (bar.children || []).filter((item) => item.type === 'button' && item.frame[0] - bar.frame[0] < 20)));
  const back = nodes.reverse()
    .find((node) => (node.type === 'button' || /^fullScreen/.test(node.name || '')) && node.enabled !== false
      && (leftOfBar.has(node) || backLabels.test(node.title || '') || backNames.test(node.name || '')));
  return back ? { do: 'tapId', id: back.id, label: back.title || back.name } : null;
}

const visibleText = (screen) => visibleNodes(screen).map(({ node }) => `${node.title || ''} ${node.text || ''}`).join('\n');

export class Walk {
  // `world` is opened; `log(line)` prints a step.
  // `ignore`: a pattern of findings already known, which are logged and walked past.
  constructor(world, log = () => {}, ignore = null) {
    this.world = world;
    this.ignore = ignore;
    this.ignored = [];
    this.log = log;
    this.steps = [];
    this.history = [];
    this.overlaySince = null;
    this.confirmedAt = -10;
    this.orderStartedAt = -1;
  }

  app(role) {
    return role === 'reader' ? this.world.readerApp : this.world.client;
  }

  // The screens once the launch has settled (the boot screen gives way to the first screen).
  async screens() {
    const screens = {};
    for (const app of this.world.apps()) {
      await app.page.settle(8000);
      screens[app.role] = await this.read(app);
    }
    return screens;
  }

  // A screen read within the answer budget; a slow answer is read once more before it counts.
  async read(app) {
    for (let attempt = 1; ; attempt += 1) {
      try {
        return await app.page.screen(answerBudgetMs);
      } catch (error) {
        await this.crashCheck(app);
        if (attempt === 2) throw new Finding('hang', `the ${app.role}'s page did not answer within ${answerBudgetMs} ms (${error.message})`);
      }
    }
  }

  // A connection cut by a dying app fails before the process has ended: a few seconds decide
  // between a crash and a hang.
  async crashCheck(app) {
    for (let wait = 0; wait < 30 && app.alive() && !this.world.deaths.length; wait += 1) await delay(100);
    if (!app.alive() || this.world.deaths.length) throw new Finding('crash', this.world.deaths.join('; ') || `the ${app.role}'s app ended`);
  }

  async send(app, event) {
    try {
      return await app.page.event(event);
    } catch (error) {
      await this.crashCheck(app);
      throw new Finding('hang', `the ${app.role}'s page did not answer ${event.type}: ${error.message}`);
    }
  }

  // Carries out one action; answers false when its control is not on the screen (a replay whose
  // earlier steps were removed).
  async apply(action, screens) {
    const app = this.app(action.on);
    const node = action.target ? resolve(screens[action.on || 'client'], action.target) : null;
    if (action.target && !node) return false;
    const world = this.world;
    switch (action.do) {
      case 'tap': await this.send(app, { type: 'tap', id: node.id }); break;
      case 'tapId': await this.send(app, { type: 'tap', id: action.id }); break;
      case 'text':
        await this.send(app, { type: 'text', id: node.id, text: action.text });
        if (action.submit) await this.send(app, { type: 'return', id: node.id });
        break;
      case 'alert': await this.send(app, { type: 'alert', index: action.index }); break;
      case 'select': await this.send(app, { type: 'select', id: node.id, section: action.section, row: action.row }); break;
      case 'value': await this.send(app, { type: 'value', id: node.id, value: action.value }); break;
      case 'scroll': await this.send(app, { type: 'scroll', id: node.id, x: 0, y: action.y }); break;
      case 'swipe': await this.send(app, { type: 'swipe', id: node.id, direction: action.direction }); break;
      case 'delete': await this.send(app, { type: 'delete', id: node.id, section: action.section, row: action.row }); break;
      case 'homeAndReopen':
        await this.send(world.client, { type: 'app', action: 'background' });
        await delay(300);
        await this.send(world.client, { type: 'app', action: 'foreground' });
        break;
      case 'urlWhileAway':
        await this.send(world.client, { type: 'app', action: 'background' });
        await this.send(world.client, { type: 'url', url: action.url });
        await delay(300);
        await this.send(world.client, { type: 'app', action: 'foreground' });
        break;
      case 'rotate': await this.send(world.client, { type: 'orientation', value: action.value }); break;
      case 'shake': await this.send(world.client, { type: 'shake' }); break;
      case 'url': await this.send(world.client, { type: 'url', url: action.url }); break;
      case 'push': await this.send(world.client, { type: 'push', payload: action.payload }); break;
      case 'icloud': await this.send(world.client, { type: 'icloud', signedIn: action.signedIn }); break;
      case 'biometric': await this.send(world.client, { type: 'biometric', ...('match' in action ? { match: action.match } : { enrolled: action.enrolled }) }); break;
      case 'clock': await world.client.killAndRelaunch(action.hours); break;
      case 'kill': await world.client.killAndRelaunch(); break;
      case 'service':
        if (action.up) await world.restartService();
        else await world.stopService();
        break;
      case 'walkHome': await this.walkHome(); break;
      default: throw new Error(`unknown action ${action.do}`);
    }
    return true;
  }

  // Back, Done, Cancel or close until the home screen shows; a screen with no way back fails.
  async walkHome() {
    const app = this.world.client;
    const picked = new Set();
    for (let turn = 0; turn < 60; turn += 1) {
      const screen = await app.page.settle();
      if (isHome(screen) || isLocked(screen)) return;
      const back = wayBack(screen);
      // Only a card grid with no way back beside it must be picked through.
      const card = !back && cardGrid(screen).find((node) => !picked.has(node.name));
      if (card) {
        picked.add(card.name);
        await this.send(app, { type: 'tap', id: card.id });
        continue;
      }
      if (!back) {
        this.fail('noWayHome', `no back, Done, Cancel or close control on ${screenKey(screen)} (${screen.orientation})`);
        return;
      }
      this.log(`    walk home: ${back.label}`);
      if (back.do === 'alert') await this.send(app, { type: 'alert', index: back.index });
      else await this.send(app, { type: 'tap', id: back.id });
    }
    this.fail('noWayHome', `sixty steps back did not reach the home screen from ${screenKey(await app.page.settle())}`);
  }

  // Throws the finding unless it is one of the known ones, which is noted and walked past.
  fail(kind, message) {
    const finding = new Finding(kind, message);
    if (!this.ignore?.test(finding.message)) throw finding;
    if (!this.ignored.includes(finding.message)) this.ignored.push(finding.message);
  }

  async measure() {
    const data = this.world.client.data;
    return {
      made: userMade(data),
      signedIn: signedIn(data),
      eraseArmed: eraseArmed(data),
      credits: this.world.serviceUp ? await this.world.clientCredits().catch(() => null) : null,
    };
  }

  // Plays `action` and checks every invariant; throws a Finding at the first that fails.
  async step(action, screens) {
    const before = await this.measure();
    const index = this.steps.length;
    this.steps.push(action);
    this.log(`${String(index + 1).padStart(4)} ${describe(action)}`);
    const screen = screens[action.on || 'client'];
    const modal = frontModal(screen);
    // An alert's answer, by its index or a tap on its button, is a confirmation; so is the question
    // pop-up's Done, the order's last step.
    const answers = Boolean(modal) && (action.do === 'alert' || action.do === 'tap');
    const confirms = answers || (action.do === 'tap' && action.target.label === 'Done' && visibleNodes(screen).some(({ node }) => node.name === 'questionText'));
    if (confirms) this.confirmedAt = index;
    if (action.do === 'tap' && (action.on || 'client') === 'client' && startsOrder.test(`${action.target.name} ${action.target.label}`)) {
      this.orderStartedAt = index;
    }
    const deletes = action.do === 'delete' || (answers && deleteWords.test(`${modal.title} ${modal.message}`))
      || (action.target && deleteWords.test(`${action.target.label} ${action.target.name}`))
      || (action.do === 'text' && action.target.name === 'passcodeField') || action.do === 'icloud';
    const applied = await this.apply(action, screens);
    if (!applied) this.log('       (not on the screen: skipped)');
    const after = await this.check(before, { index, deletes });
    const titles = visibleNodes(after.client).filter(({ node }) => node.type === 'navigationBar').map(({ node }) => node.title || '');
    this.log(`       now on: ${titles.join(' / ') || screenKey(after.client).slice(0, 80)}`);
    // Back on the home screen, an order begun before is given up: money may move only on a new one.
    if (isHome(after.client)) this.orderStartedAt = -1;
    this.history.push({ action, applied, screens: after });
    if (this.history.length > 8) this.history.shift();
    return after;
  }

  async check(before, { index, deletes }) {
    const world = this.world;
    if (world.deaths.length) throw new Finding('crash', world.deaths.join('; '));
    const screens = {};
    for (const app of world.apps()) {
      await app.page.settle().catch(() => {});
      screens[app.role] = await this.read(app);
    }
    this.lastScreens = screens;
    const reports = world.sanitizerReports();
    if (reports.length) throw new Finding('sanitizer', `sanitizer reports: ${reports.join(', ')}`);
    const client = screens.client;

    const overlay = visibleNodes(client).some(({ node }) => node.type === 'progressOverlay');
    this.overlaySince = overlay && world.serviceUp ? (this.overlaySince ?? Date.now()) : null;
    if (this.overlaySince && Date.now() - this.overlaySince > overlayLimitMs) {
      throw new Finding('overlay', 'an overlay has stayed on the screen past 30 s while the service answers');
    }
    if (!isHome(client) && !isLocked(client) && !overlay && !cardGrid(client).length && !wayBack(client)) {
      this.fail('noWayHome', `no back, Done, Cancel or close control on ${screenKey(client)} (${client.orientation})`);
    }
    // What the walk typed may be cut where a line shows it: a list of questions is one line each.
    const typed = this.steps.filter((step) => step.do === 'text' && step.text.trim().length >= 5).map((step) => step.text.slice(0, 12));
    for (const problem of screenProblems(client)) {
      if (!typed.some((text) => problem.includes(`"${text}`))) this.fail('screen', problem);
    }

    const after = await this.measure();
    if (before.credits !== null && after.credits !== null && before.credits !== after.credits) {
      // Money moves on an order (or a purchase) the user started, right after its last confirmation.
      if (this.orderStartedAt < 0 || index - this.confirmedAt > 2) {
        throw new Finding('credits', `the client's credits went from ${before.credits} to ${after.credits} with no order ${this.orderStartedAt < 0 ? 'started' : 'confirmed'}`);
      }
      this.orderStartedAt = -1;
    }
    const lost = Object.keys(after.made).filter((what) => after.made[what] < before.made[what]);
    if (lost.length && !deletes) {
      throw new Finding('lost', `${lost.map((what) => `${what} ${before.made[what]} → ${after.made[what]}`).join(', ')} without a delete`);
    }
    if (before.eraseArmed && !after.eraseArmed && before.signedIn && !after.signedIn) {
      const left = Object.entries(after.made).filter(([, count]) => count > 0).map(([what]) => what);
      if (left.length) throw new Finding('erase', `after the erase the container still holds ${left.join(', ')}`);
      if (/client@morvane\.test|What does my week hold/.test(visibleText(client))) {
        throw new Finding('erase', 'after the erase the screen still shows personal data');
      }
    }
    return screens;
  }
}
