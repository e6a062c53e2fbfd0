import { effectiveRevealAt, revealStops } from '../model/reveal.js';
import { isNumberInRange, isPlainObject } from '../model/values.js';

// The reveal timeline's rules without the page: playback, stops, the
// duration and the markers, and the texts of the bar.
export const DEFAULT_DURATION = 30;
export const DURATION_MESSAGE = 'Choose a duration from 1 to 3600 seconds.';
export const MARKER_POSITION_MESSAGE = 'Choose a position from 0 to 100.';
const STOP_TOLERANCE = 0.001;

export function timelineDuration(graph) {
  const duration = graph?.timeline?.duration;
  return isNumberInRange(duration, 1, 3600) ? duration : DEFAULT_DURATION;
}

export function timelineMarkers(graph) {
  const markers = graph?.timeline?.markers;
  return Array.isArray(markers) ? markers.filter(isPlainObject) : [];
}

export function clampPosition(value) {
  return Math.min(100, Math.max(0, Number.isFinite(value) ? value : 0));
}

// Rounded to one decimal, halves upward: how the bar and the forms show a
// position, and the grid a reveal position is stored on. The product is
// taken to twelve digits first, so that 1.45 × 10 counts as the half it is.
export function roundTenth(value) {
  return Math.round(Number((value * 10).toPrecision(12))) / 10;
}

export function percentText(value) {
  return `${roundTenth(value).toFixed(1)}%`;
}

export function nextStop(stops, position) {
  return stops.find((stop) => stop > position + STOP_TOLERANCE) ?? 100;
}

export function previousStop(stops, position) {
  return stops.findLast((stop) => stop < position - STOP_TOLERANCE) ?? 0;
}

// The whole story takes the duration: 100 % in duration × 1000 ms.
export function advancePosition(position, elapsedMs, durationSeconds) {
  return Math.min(100, position + elapsedMs / (10 * durationSeconds));
}

export function playLabel(playing, position) {
  if (playing) return 'Pause';
  return position >= 100 ? 'Replay' : 'Play';
}

// A number typed into a field: an empty field is no number.
export function numberFromText(text) {
  const trimmed = String(text ?? '').trim();
  return trimmed === '' ? NaN : Number(trimmed);
}

// The duration typed into the bar, or null when it is not a number from 1
// to 3600.
export function parseDuration(text) {
  const value = numberFromText(text);
  return isNumberInRange(value, 1, 3600) ? value : null;
}

export function setDuration(graph, duration) {
  graph.timeline = { duration, markers: timelineMarkers(graph) };
}

// Every reveal stop with the labels of the markers placed there.
export function labelledStops(graph) {
  const markers = timelineMarkers(graph);
  return revealStops(graph).map((at) => ({
    at,
    labels: markers.filter((marker) => marker.at === at).map((marker) => marker.label),
  }));
}

// "<stop>%" followed by " · <label>" for each marker there: a tick's
// tooltip and a snap choice.
export function stopText({ at, labels }) {
  return `${at}%${labels.map((label) => ` · ${label}`).join('')}`;
}

export function tickName({ at, labels }) {
  return `Jump to ${at}%${labels.length > 0 ? `: ${labels.join(', ')}` : ''}`;
}

// The marker the story has last passed, or null before the first.
export function currentMarkerLabel(graph, position) {
  let current = null;
  for (const marker of timelineMarkers(graph)) {
    if (marker.at <= position && (current === null || marker.at >= current.at)) current = marker;
  }
  return current?.label ?? null;
}

export function markerRowText(marker) {
  return `${marker.label} · ${marker.at}%`;
}

// The markers dialog's save: the ticked markers go, a named new one comes,
// and the list is kept in order of position (equal positions keep their
// order). removed: the indices of the ticked markers. Throws, changing
// nothing, when the position is not a number from 0 to 100.
export function saveMarkers(graph, { removed, label, at }) {
  const position = numberFromText(at);
  if (!isNumberInRange(position, 0, 100)) throw new Error(MARKER_POSITION_MESSAGE);
  const markers = timelineMarkers(graph).filter((_, index) => !removed.has(index));
  const name = String(label ?? '').trim();
  if (name !== '') markers.push({ label: name, at: position });
  // Array sorting is stable: markers at one position keep their order.
  markers.sort((a, b) => a.at - b.at);
  graph.timeline = { duration: graph.timeline?.duration ?? DEFAULT_DURATION, markers };
}

// How far the story has come: counts of revealed items, kept per graph
// content so that a playback frame costs a binary search, not a pass over
// every item. `key` changes whenever the document may have changed.
function sortedPositions(graph, items) {
  return items.map((item) => effectiveRevealAt(graph, item)).sort((a, b) => a - b);
}

function countAtMost(sorted, position) {
  let low = 0;
  let high = sorted.length;
  while (low < high) {
    const middle = (low + high) >> 1;
    if (sorted[middle] <= position) low = middle + 1;
    else high = middle;
  }
  return low;
}

export function createRevealIndex() {
  let cached = null;
  function of(graph, key) {
    if (cached?.graph !== graph || cached.key !== key) {
      cached = {
        graph,
        key,
        nodes: sortedPositions(graph, graph.nodes),
        edges: sortedPositions(graph, graph.edges),
        stops: labelledStops(graph),
      };
    }
    return cached;
  }
  return {
    // {nodes, edges} revealed at the position; everything while inactive.
    counts(graph, key, active, position) {
      const index = of(graph, key);
      if (!active) return { nodes: index.nodes.length, edges: index.edges.length };
      return { nodes: countAtMost(index.nodes, position), edges: countAtMost(index.edges, position) };
    },
    stops: (graph, key) => of(graph, key).stops,
  };
}

// Revealed items are always the ones with the lowest reveal positions, so
// their counts name the set for a given document.
export function timelineSignature({ active, future, key, counts }) {
  return `${active}|${future}|${key}|${counts.nodes}|${counts.edges}`;
}

export function summaryText(counts, graph) {
  return `${counts.nodes} / ${graph.nodes.length} nodes · ${counts.edges} / ${graph.edges.length} links`;
}
