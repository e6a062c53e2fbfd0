import { escapeHtml } from '../dom/escape.js';
import {
  currentMarkerLabel, percentText, playLabel, summaryText, tickName, stopText, timelineDuration,
} from './timeline-model.js';

// The timeline bar inside #reveal-timeline, redrawn on every playback frame:
// what is costly to write (ticks, summary, the duration field) is written
// only when its text changed, and the ticks are made again only for a new
// list of stops.
function ticksHtml(stops) {
  return stops.map((stop) => `<button type="button" class="timeline-tick" data-action="timeline-seek" data-at="${stop.at}"`
    + ` style="left: ${stop.at}%" aria-label="${escapeHtml(tickName(stop))}" title="${escapeHtml(stopText(stop))}"></button>`)
    .join('');
}

// Writes only what changed: the bar is redrawn on every frame.
function assign(element, property, value) {
  if (element && element[property] !== value) element[property] = value;
}

const writeText = (element, text) => assign(element, 'textContent', text);

export function createTimelineBar(doc) {
  const bar = doc.getElementById('reveal-timeline');
  const app = doc.getElementById('app');
  const toggles = [...doc.querySelectorAll('[data-action="timeline-toggle"]')];
  const find = (selector) => bar.querySelector(selector);
  const parts = {
    position: find('[data-timeline-position]'),
    play: find('[data-action="timeline-play"]'),
    previous: find('[data-action="timeline-previous"]'),
    next: find('[data-action="timeline-next"]'),
    scrub: doc.getElementById('timeline-scrub'),
    duration: doc.getElementById('timeline-duration'),
    future: doc.getElementById('timeline-future'),
    ticks: find('[data-timeline-ticks]'),
    marker: find('[data-timeline-marker]'),
    summary: find('[data-timeline-summary]'),
  };
  let ticks = null;
  let ticksOf = null;

  // view: the graph view's state; counts: the revealed items; stops: the
  // labelled reveal stops. rewriteDuration puts the stored duration back
  // into the field even while it has the focus.
  function render({ view, counts, stops, rewriteDuration = false }) {
    const { timelineActive: active, timelinePosition: position, timelinePlaying: playing, graph } = view;
    assign(bar, 'hidden', !active);
    for (const toggle of toggles) {
      if (toggle.getAttribute('aria-expanded') !== String(active)) toggle.setAttribute('aria-expanded', String(active));
    }
    if (app && app.classList.contains('timeline-active') !== active) app.classList.toggle('timeline-active', active);
    assign(parts.scrub, 'value', String(position));
    writeText(parts.position, percentText(position));
    writeText(parts.play, playLabel(playing, position));
    const duration = String(timelineDuration(graph));
    if (parts.duration.value !== duration && (rewriteDuration || doc.activeElement !== parts.duration)) {
      parts.duration.value = duration;
    }
    assign(parts.duration, 'disabled', view.presentationMode || playing);
    assign(parts.future, 'disabled', playing);
    assign(parts.previous, 'disabled', position <= 0);
    assign(parts.next, 'disabled', position >= 100);
    if (stops !== ticksOf) {
      ticksOf = stops;
      const markup = ticksHtml(stops);
      if (markup !== ticks) parts.ticks.innerHTML = markup;
      ticks = markup;
    }
    writeText(parts.marker, currentMarkerLabel(graph, position) ?? '');
    writeText(parts.summary, summaryText(counts, graph));
  }

  return { render, parts };
}
