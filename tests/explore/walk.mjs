// One walk: a fresh world for a seed, steps applied one by one, and the invariants checked after
// each. The same code plays a random walk and a recorded one, so a replay meets what the walk met.
import { setTimeout as delay } from 'node:timers/promises';
import { closeGuide, describe, frontModal, resolve, screenKey, shownScreens, visibleNodes, where } from './actions.mjs';
import { busy, cardGrid, checks, declines, fingerprint, isHome, isLocked, overlayLimitMs, wayBack } from './checks.mjs';
import { answerBudgetMs, eraseArmed, passcode, userMade } from './world.mjs';

export { isHome };

// A failed invariant: `kind` names it (a shrunk replay must fail with the same kind).
export class Finding extends Error {
  constructor(kind, message) {
    super(`${kind}: ${message}`);
    this.kind = kind;
  }
}

// A sanitizer report a world's programs wrote as they stopped (the leak check at a program's end)
// is a finding of the walk that ran on it, unless the walk met one before.
export function closingReports(world, finding) {
  const reports = world.sanitizerReports();
  return finding || !reports.length ? finding : new Finding('sanitizer', `sanitizer reports as the programs stopped: ${reports.join(', ')}`);
}

// Actions that drag a list, wherever it shows, rather than touch its middle.
const drags = new Set(['scroll', 'swipe', 'delete']);

// The buttons that start an order or a purchase.
const startsOrder = /purchase|order|request reading|buy/i;
// Words of a control or question that take everything (`all`), or the one thing on show (`one`).
const erases = /eras|clear|reset|log ?out|sign ?out/i;
const removes = /delet|remov|discard/i;

// What the user's action meant: the answer chosen, whether it turned something down, confirmed an
// order's step or deleted (`deletes`: what it may take, 'one' or 'all'), and whether it was a way
// back that must leave the screen.
export function meaning(action, screen, world) {
  const modal = frontModal(screen);
  const answer = action.do === 'alert' ? action.label : action.target?.label;
  const answers = Boolean(modal) && (action.do === 'alert' || action.do === 'tap');
  const declined = (action.do === 'alert' || action.do === 'tap') && declines.test(answer || '') ? answer : null;
  // The question pop-up's Done is the order's last step.
  const confirms = !declined && (answers || (action.do === 'tap' && answer === 'Done' && visibleNodes(screen).some(({ node }) => node.name === 'questionText')));
  const wrongPasscode = action.do === 'text' && action.target.name === 'passcodeField' && action.text !== passcode && eraseArmed(world.client.data);
  const said = answers && !declined ? `${modal.title} ${modal.message} ${answer}`
    : !modal && action.target ? `${action.target.label} ${action.target.name}` : '';
  const deletes = wrongPasscode || erases.test(said) ? 'all' : action.do === 'delete' || removes.test(said) ? 'one' : null;
  const back = !modal && action.do === 'tap' ? wayBack(screen) : null;
  const leavesScreen = Boolean(back) && resolve(screen, action.target)?.id === back.id;
  return { declined, confirms, deletes, leavesScreen };
}

export class Walk {
  // `world` is opened; `log(line)` prints a step.
  // `ignore`: a pattern of findings already known, which are logged and walked past.
  // `clock`: the time the checks read and the waits between them.
  constructor(world, log = () => {}, ignore = null, clock = { now: Date.now, sleep: delay }) {
    this.world = world;
    this.clock = clock;
    this.ignore = ignore;
    this.ignored = [];
    this.log = log;
    this.steps = [];
    // The steps that found their controls and were played: what a shrink keeps of its candidates.
    this.played = [];
    this.history = [];
    // The screens each app showed, by their controllers' names ("client:SettingsViewController").
    this.reached = new Set();
    // The steps after which the client was on the home screen.
    this.homes = [];
    // Since when each app has shown a wait, while the service answers.
    this.busySince = {};
    // Steps with the service up since the last confirmation: an order's money moves within two.
    this.confirmedSteps = Infinity;
    this.orderStartedAt = -1;
    this.lastAccount = null;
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

  // Carries out one action; answers false when its control is not on the screen (a shrink's
  // candidate whose earlier steps were removed).
  async apply(action, screens) {
    const app = this.app(action.on);
    const node = this.control(action, screens);
    if (!node) return false;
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
        if ('paused' in action) world.pauseService(action.paused);
        else if (action.up) await world.restartService();
        else await world.stopService();
        break;
      case 'walkHome': await this.walkHome(app); break;
      default: throw new Error(`unknown action ${action.do}`);
    }
    return true;
  }

  // The action's control on the screen, if it shows: the node its target names, or for an answer
  // whether the alert with that button is in front (and true for an action with no control).
  control(action, screens) {
    const screen = screens[action.on || 'client'];
    if (action.target) return resolve(screen, action.target, { dragged: drags.has(action.do) });
    if (action.do !== 'alert') return true;
    const buttons = frontModal(screen)?.buttons || [];
    return action.index < buttons.length && (action.label === undefined || buttons[action.index] === action.label);
  }

  // Back, Done, Cancel or close until the app's home screen shows; a screen with no way back fails.
  // Picking cards is no step back: a whole deck may have to be turned before the screen lets go.
  async walkHome(app) {
    const picked = new Set();
    for (let turn = 0, picks = 0; turn < 60 && picks < 200; turn += 1) {
      const screen = await app.page.settle();
      if (isHome(screen) || isLocked(screen)) return;
      const back = wayBack(screen);
      // Only a card grid with no way back beside it must be picked through. A carousel names its
      // cards by place, and a drawn card leaves its place to the next: a carousel's tap that drew a
      // card (that changed the screen) lets every name be tried again.
      const card = !back && cardGrid(screen).find((node) => !picked.has(node.name));
      if (card) {
        picked.add(card.name);
        picks += 1;
        turn -= 1;
        await this.send(app, { type: 'tap', id: card.id });
        if (/^carousel/.test(card.name) && fingerprint(await app.page.settle()) !== fingerprint(screen)) picked.clear();
        continue;
      }
      if (!back) {
        this.fail('noWayHome', `no back, Done, Cancel or close control on the ${app.role}'s ${where(screen)} (${screen.orientation})`);
        return;
      }
      this.log(`    walk home: ${back.label}`);
      if (back.do === 'alert') await this.send(app, { type: 'alert', index: back.index });
      else await this.send(app, { type: 'tap', id: back.id });
      const now = await app.page.settle();
      if (back.do !== 'alert' && !busy(screen) && fingerprint(now) === fingerprint(screen)) {
        this.fail('wayOut', `"${back.label}" left the ${app.role} on ${where(screen)}`);
        return;
      }
    }
    this.fail('noWayHome', `sixty steps back did not reach the home screen from ${where(await app.page.settle())}`);
  }

  // Throws the finding unless it is one of the known ones, which is noted and walked past.
  fail(kind, message) {
    const finding = new Finding(kind, message);
    if (!this.ignore?.test(finding.message)) throw finding;
    if (!this.ignored.includes(finding.message)) this.ignored.push(finding.message);
  }

  // What the checks compare across a step. The credits (and the refunds of declined readings) are
  // read from the stand-in's database whether or not the service runs, so a change while it is
  // stopped is seen too.
  async measure() {
    const data = this.world.client.data;
    const account = await this.world.clientAccount().catch(() => null);
    if (account !== null) this.lastAccount = account;
    const { credits = null, ordered = 0, refunded = 0 } = this.lastAccount ?? {};
    this.creditsAtStart ??= credits;
    return { made: userMade(data), credits, ordered, refunded };
  }

  // Plays `action` and checks every invariant; throws a Finding at the first that fails. A step
  // whose control is not on the screen fails unless `skipMissing` (a shrink's candidate).
  async step(action, screens, { skipMissing = false } = {}) {
    // A shrink's candidate meets the guides that steps removed from it had closed: closing one is a
    // step of its own, kept in what the candidate played.
    const guide = skipMissing && !this.control(action, screens) && closeGuide(screens[action.on || 'client'], action.on || 'client');
    if (guide) screens = await this.step(guide, screens);
    const before = await this.measure();
    const index = this.steps.length;
    this.steps.push(action);
    this.log(`${String(index + 1).padStart(4)} ${describe(action)}`);
    const screen = screens[action.on || 'client'];
    const meant = meaning(action, screen, this.world);
    if (meant.confirms) this.confirmedSteps = 0;
    if (action.do === 'tap' && (action.on || 'client') === 'client' && startsOrder.test(`${action.target.name} ${action.target.label}`)) {
      this.orderStartedAt = index;
    }
    const applied = await this.apply(action, screens);
    if (!applied) {
      if (!skipMissing) throw new Finding('missing', `step ${index + 1} (${describe(action)}) finds no such control on ${screenKey(screen).slice(0, 120)}`);
      this.log('       (not on the screen: skipped)');
    } else {
      this.played.push(action);
    }
    const after = await this.check({ action: { ...action, ...meant }, applied, previous: screens, before });
    if (!meant.confirms && this.world.serviceUp && !this.world.servicePaused) this.confirmedSteps += 1;
    const titles = visibleNodes(after.client).filter(({ node }) => node.type === 'navigationBar').map(({ node }) => node.title || '');
    this.log(`       now on: ${titles.join(' / ') || screenKey(after.client).slice(0, 80)}`);
    // Back on the home screen, an order begun before is given up: money may move only on a new one.
    if (isHome(after.client)) {
      this.orderStartedAt = -1;
      this.homes.push(index);
    }
    this.history.push({ action, applied, screens: after });
    if (this.history.length > 8) this.history.shift();
    return after;
  }

  // Waits while an app still shows a wait after the last step, checking as after a step: a wait
  // that outlives the overlay's limit is a finding even when nothing more is played.
  async outlast() {
    const deadline = this.clock.now() + overlayLimitMs + 5000;
    while (Object.values(this.lastScreens || {}).some(busy) && this.clock.now() < deadline) {
      await this.clock.sleep(1000);
      await this.check({ action: { do: 'wait' }, applied: true, previous: this.lastScreens, before: await this.measure() });
    }
  }

  // Reads every app's screen and runs the table of checks over the step.
  async check(step) {
    const world = this.world;
    if (world.deaths.length) throw new Finding('crash', world.deaths.join('; '));
    const screens = {};
    for (const app of world.apps()) {
      await app.page.settle().catch(() => {});
      screens[app.role] = await this.read(app);
    }
    this.lastScreens = screens;
    for (const app of world.apps()) for (const name of shownScreens(screens[app.role])) this.reached.add(`${app.role}:${name}`);
    const after = await this.measure();
    const context = { ...step, walk: this, world, screens, after, now: this.clock.now() };
    for (const check of checks) {
      for (const problem of await check.run(context)) this.fail(check.name, problem);
    }
    return screens;
  }
}
