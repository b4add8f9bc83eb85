// The invariants the explorer checks after every step, as a table: each check has a name (the kind
// of its findings, which a shrunk replay must meet again) and answers the problems it sees in what
// the step left. A new check is one more entry.
import { screenProblems } from '../e2e/tests/support.mjs';
import { covered, frontModal, shownScreens, visibleNodes, where } from './actions.mjs';
import { personalLeft } from './world.mjs';

// How long a wait (a progress overlay, a spinning indicator) may stay while the service answers.
export const overlayLimitMs = 30000;
const backLabels = /^(‹.*|Back|Home|Done|Cancel|Close|OK|Dismiss|Not Now|Later|No Thanks|×|✕)$/;
// The drawn spread's menu button opens its way back to the menus.
const backNames = /back|close|dismiss|cancel|done|navControl|fullScreen/i;
// Answers that turn an offer down or leave: none of them may cost the user anything.
export const declines = /^(Ask\b.*|Cancel|No|Back|‹.*|Close|Dismiss|Not Now|Later|No Thanks)$/i;
// The message of the alert the passcode lock shows once its failures have erased the app's data.
const erasedMessage = /incorrect passcode too many times\. All account data/;
// Screens that show the state of an order, with the subject whose order it must be.
const orderScreens = [
  { screen: 'SpreadReaderProfileViewController', states: /^Reading Assigned$/, subject: 'reader' },
];

const nodesOf = (screen) => visibleNodes(screen).map(({ node }) => node);
// What a person sees of a screen: its screens' names and every visible view's kind, name and text.
export const fingerprint = (screen) => JSON.stringify([shownScreens(screen), screen.orientation,
  nodesOf(screen).map((node) => [node.type, node.name, node.title, node.text, node.frame])]);
const named = (screen, name) => nodesOf(screen).some((node) => node.name === name);

export function isHome(screen) {
  return named(screen, 'settingsButton') && named(screen, 'tarotButton') && !frontModal(screen);
}

export const isLocked = (screen) => named(screen, 'passcodeField');
// The card grid (or carousel) of a spread being drawn, and the face-down decks of the intuitive deck
// choice, lead on, not back: their way out is to pick the cards (or a deck, or to shake).
export const cardGrid = (screen) => nodesOf(screen).filter((node) => /^(grid|carousel|timing|deck)Card\d+$/.test(node.name || ''));
export const busy = (screen) => nodesOf(screen).some((node) => node.type === 'progressOverlay' || (node.type === 'activityIndicator' && node.animating !== false));

// A control that leads back: an alert's buttons, a back button, or a Done, Cancel or close button
// that nothing covers (`pastOverlay`: nothing but a progress overlay, which goes once its wait ends).
export function wayBack(screen, { pastOverlay = false } = {}) {
  const modal = frontModal(screen);
  if (modal) {
    const buttons = modal.buttons || [];
    const index = modal.cancelIndex >= 0 ? modal.cancelIndex : buttons.length - 1;
    return buttons.length ? { do: 'alert', index, label: buttons[index] } : null;
  }
  const seen = visibleNodes(screen);
  const leftOfBar = new Set(seen.map(({ node }) => node).filter((bar) => bar.type === 'navigationBar')
    .flatMap((bar) => (bar.children || []).filter((item) => item.type === 'button' && item.frame[0] - bar.frame[0] < 20)));
  // The last drawn lies on top: a sheet's Done before the back button of the screen under it.
  const back = [...seen].reverse()
    .find((entry) => {
      const { node } = entry;
      return (node.type === 'button' || /^fullScreen/.test(node.name || '')) && node.enabled !== false
        && (leftOfBar.has(node) || backLabels.test(node.title || '') || backNames.test(node.name || '')) && !covered(seen, entry, { pastOverlay });
    });
  return back ? { do: 'tapId', id: back.node.id, label: back.node.title || back.node.name } : null;
}

// A label shows its whole text: every word of it is on its lines (none cut at the start, the middle
// or the end, no line dropped).
export function cutLabels(screen) {
  const squeeze = (text) => text.replace(/\s+/g, '');
  const found = [];
  const walk = (node) => {
    if (node.hidden || node.alpha === 0) return;
    if (node.type === 'label' && node.text && node.frame?.[2] > 0 && node.textLines
      && squeeze(node.textLines.join('')) !== squeeze(node.text)) {
      found.push(`label "${node.text}" is cut to "${node.textLines.join(' / ')}"`);
    }
    (node.children || []).forEach(walk);
  };
  walk(screen.root);
  return found;
}

const bars = new Set(['navigationBar', 'toolbar', 'statusBar']);

// Whether a web view's page shows anything: a text or a picture in it, or a page of the web the
// device page loads. A page file that could not be read comes as its address alone, like about:blank.
export function pageShows(node) {
  if (node.html) {
    const text = node.html.replace(/<(script|style|head|title)\b[\s\S]*?<\/\1>/gi, '').replace(/<[^>]*>/g, '').replace(/&nbsp;|&#160;/g, ' ');
    return Boolean(text.trim()) || /<(img|video|iframe|svg|canvas|object|embed)\b/i.test(node.html);
  }
  return /^https?:/.test(node.url || '');
}

// Whether a view shows anything but bars: a text, a picture, a page or a control to use.
function showsSomething(node) {
  if (node.hidden || node.alpha === 0 || bars.has(node.type)) return false;
  if (node.type === 'webView') return pageShows(node) || (node.children || []).some(showsSomething);
  if (node.text || node.title || node.image || node.backgroundImage || node.url || node.src || node.html || node.placeholder) return true;
  if (['textField', 'textView', 'switch', 'slider', 'picker', 'datePicker', 'segmentedControl', 'carousel'].includes(node.type)) return true;
  return (node.children || []).some(showsSomething);
}

// The screen, or on iPad one of its split view's panes, showing nothing but its bars.
export function blankParts(screen) {
  if (frontModal(screen) || busy(screen)) return [];
  const [, , width, height] = screen.root.frame;
  const panes = [];
  const walk = (node) => {
    if (node.hidden || node.alpha === 0) return;
    const [x, y, w, h] = node.frame || [0, 0, 0, 0];
    if (screen.device === 'ipad' && y === 0 && h === height && ((x === 0 && w === 320) || (x === 321 && w === width - 321))) panes.push(node);
    (node.children || []).forEach(walk);
  };
  walk(screen.root);
  const parts = showsSomething(screen.root) ? panes.filter((pane) => !showsSomething(pane)) : [screen.root];
  return parts.map((part) => (part === screen.root ? `${where(screen)} shows nothing but its bar` : `a pane of ${where(screen)} at [${part.frame}] shows nothing`));
}

// Everything a screen shows in words, also around an alert in front of it.
const shownText = (screen) => visibleNodes(screen, { behindAlert: true }).map(({ node }) => `${node.title || ''} ${node.text || ''}`).join('\n');
const barTitles = (screen) => nodesOf(screen).filter((node) => node.type === 'navigationBar' && node.title).map((node) => node.title);

// Each check answers a list of problems (none when it holds). `step` is what the walk knows of the
// step just played: the world, the screens before and after, the measures before and after, what
// the user's action meant, and the time it was checked at (`now`).
export const checks = [
  {
    name: 'sanitizer',
    about: 'no program wrote a sanitizer report',
    run: ({ world }) => {
      const reports = world.sanitizerReports();
      return reports.length ? [`sanitizer reports: ${reports.join(', ')}`] : [];
    },
  },
  {
    name: 'overlay',
    about: 'nothing waits on any app (a progress overlay, a spinning indicator) past 30 s while the service answers',
    // A stopped service answers too: it refuses at once. Only a paused one keeps a request waiting.
    run: ({ walk, world, screens, now }) => Object.entries(screens).flatMap(([role, screen]) => {
      const waits = busy(screen) && !world.servicePaused;
      walk.busySince[role] = waits ? (walk.busySince[role] ?? now) : null;
      return waits && now - walk.busySince[role] > overlayLimitMs
        ? [`the ${role}'s ${where(screen)} has waited past 30 s while the service answers`] : [];
    }),
  },
  {
    name: 'noWayHome',
    about: 'every screen of every app has a way back that nothing covers (a progress overlay only while it waits)',
    run: ({ screens }) => Object.entries(screens).flatMap(([role, screen]) => (
      isHome(screen) || isLocked(screen) || cardGrid(screen).length || wayBack(screen, { pastOverlay: true }) ? []
        : [`no back, Done, Cancel or close control on the ${role}'s ${where(screen)} (${screen.orientation})`])),
  },
  {
    name: 'wayOut',
    about: 'a way back, once tapped, leaves the screen',
    run: ({ action, applied, previous, screens }) => {
      const role = action.on || 'client';
      const before = previous[role];
      if (!applied || !action.leavesScreen || busy(before) || busy(screens[role])) return [];
      const same = fingerprint(before) === fingerprint(screens[role]);
      return same ? [`"${action.target?.label ?? action.label}" left the ${role} on ${where(before)}`] : [];
    },
  },
  {
    name: 'screen',
    about: 'no label is cut and no control lies off the screen',
    run: ({ walk, screens }) => {
      // What the walk typed may be cut where a line shows it: a list of questions is one line each.
      const typed = walk.steps.filter((step) => step.do === 'text' && step.text.trim().length >= 5).map((step) => step.text.slice(0, 12));
      return Object.values(screens).flatMap((screen) => [...cutLabels(screen), ...screenProblems(screen).filter((problem) => !problem.startsWith('label '))])
        .filter((problem) => !typed.some((text) => problem.includes(`"${text}`)));
    },
  },
  {
    name: 'blank',
    about: 'no screen shows nothing but its bar',
    run: ({ screens }) => Object.values(screens).flatMap(blankParts),
  },
  {
    name: 'orderState',
    about: "a screen shows an order's state only for a subject the service holds an order for",
    run: async ({ world, screens }) => {
      const client = screens.client;
      const problems = [];
      for (const { screen, states } of orderScreens) {
        if (!shownScreens(client).includes(screen) || !nodesOf(client).some((node) => states.test(node.text || node.title || ''))) continue;
        for (const title of barTitles(client)) {
          if (await world.isReader(title) && !(await world.clientReadingsFrom(title))) {
            problems.push(`${title}'s profile says "Reading Assigned" while the service holds no reading of the client from ${title}`);
          }
        }
      }
      return problems;
    },
  },
  {
    name: 'credits',
    about: 'credits move only right after an order the user started and confirmed, by its price, or back when a reader declines a reading; Ask, Cancel and Back never move them',
    run: ({ walk, action, before, after }) => {
      if (before.credits === null || after.credits === null) return [];
      const moved = after.credits - before.credits;
      const ordered = after.ordered - before.ordered;
      const refunded = after.refunded - before.refunded;
      // A reading its reader declines costs the client nothing: the service gives its price back.
      if (moved === refunded && !ordered) return [];
      const change = `the client's credits went from ${before.credits} to ${after.credits}`;
      // One order moves money once: the next move needs an order of its own.
      const started = walk.orderStartedAt >= 0;
      walk.orderStartedAt = -1;
      if (action.declined) return [`${change} as the user answered "${action.declined}"`];
      if (!started) return [`${change} with no order started`];
      if (walk.confirmedSteps > 2) return [`${change} with no order confirmed`];
      return moved === refunded - ordered ? [] : [`${change} for an order whose price is ${ordered}`];
    },
  },
  {
    name: 'lost',
    about: 'nothing the user made vanishes but the one thing a delete the user confirmed took (or everything an erase or log-out took)',
    run: ({ action, before, after, screens }) => {
      // A tap that put a question in front ("Delete Spread?") has deleted nothing yet: the answer does.
      const asked = action.deletes === 'one' && action.do !== 'alert' && frontModal(screens[action.on || 'client']);
      const scope = asked ? null : action.deletes;
      if (scope === 'all') return [];
      const gone = Object.keys(before.made.things).flatMap((kind) => [...before.made.things[kind]]
        .filter((id) => !after.made.things[kind].has(id)).map((id) => ({ kind, id })));
      // A delete takes one thing the user made, and a spread's notes go with it.
      const taken = scope === 'one' ? gone.find(({ kind }) => kind !== 'notes') : null;
      const lost = gone.filter(({ id }) => id !== taken?.id)
        .map(({ kind, id }) => `${kind === 'notes' ? 'the notes of' : kind.slice(0, -1)} ${id} vanished ${taken ? `beside the ${taken.kind.slice(0, -1)} deleted` : 'without a delete'}`);
      // An unsent reply goes once its reading's record is written again: the service's update of the
      // reading replaces the conversation the reply answered, and a reply sent comes back in that
      // update. A reply gone while its reading stayed as it was is lost.
      const replies = [...before.made.replies]
        .filter((reading) => !after.made.replies.has(reading) && after.made.records[reading] && after.made.records[reading] === before.made.records[reading])
        .map((reading) => `the unsent reply to the reading in ${reading} vanished while the reading stayed as it was`);
      return [...lost, ...replies];
    },
  },
  {
    name: 'erase',
    about: 'an erase leaves nothing personal, on disk or on the screen, behind its alert or once the alert is answered',
    run: ({ walk, world, screens }) => {
      const modal = frontModal(screens.client);
      const alertUp = Boolean(modal && erasedMessage.test(modal.message || ''));
      // The step that answers the alert is checked too: what shows once it is gone, and what a write
      // still under way put back.
      const due = alertUp || walk.eraseAlertUp;
      walk.eraseAlertUp = alertUp;
      if (!due) return [];
      walk.eraseChecked = true;
      const left = personalLeft(world.client.data).map((what) => `after the erase the container still holds ${what}`);
      return /client@morvane\.test|What does my week hold/.test(shownText(screens.client))
        ? [...left, 'after the erase the screen still shows personal data'] : left;
    },
  },
];
