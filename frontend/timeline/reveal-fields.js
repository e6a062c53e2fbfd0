import { escapeHtml } from '../dom/escape.js';
import { selectField } from '../forms/fields.js';
import { ownRevealAt } from '../model/reveal.js';
import {
  applyReveal, dependencyText, laterEndpointAt, offersBringEndpoints, readRevealValue,
} from './reveal-fields-model.js';
import { percentText, roundTenth, stopText } from './timeline-model.js';

// The "REVEAL TIMELINE" section of the node and link forms: when the item
// appears in the story. The style sheet keeps it out of sight; it is read
// and saved with its form all the same. kind: "node" or "edge".
const RESET_LABELS = { node: 'From beginning', edge: 'With endpoints' };

// position: the timeline's current position; stops: its labelled stops.
export function revealFieldsHtml(kind, item, { position, stops }) {
  const value = ownRevealAt(item);
  const snapOptions = [['', 'Choose a point…'], ...stops.map((stop) => [String(stop.at), stopText(stop)])];
  const endpoints = kind === 'edge'
    ? '<button type="button" class="quiet-button" data-reveal-endpoints hidden>Bring both endpoints in by this point</button>'
      + '<input type="hidden" name="reveal-endpoints" value="">'
    : '';
  return '<section class="form-section reveal-fields" data-reveal-field>'
    + '<h3 class="form-section-title">REVEAL TIMELINE</h3>'
    + `<p class="reveal-value" data-reveal-value>Appears at ${escapeHtml(String(value))}%</p>`
    + '<div class="reveal-range"><span>Beginning</span>'
    + `<input type="range" name="revealAt" min="0" max="100" step="0.1" value="${escapeHtml(String(value))}" aria-label="Appears at (%)">`
    + '<span>End</span></div>'
    + '<div class="reveal-shortcuts">'
    + `<button type="button" class="quiet-button" data-reveal-playhead>Set to current playhead (${percentText(position)})</button>`
    + `<button type="button" class="text-button" data-reveal-reset>${RESET_LABELS[kind]}</button></div>`
    + selectField('reveal-snap', 'Snap to a reveal or marker', snapOptions, '')
    + '<p class="field-help" role="status" data-reveal-dependency></p>'
    + `${endpoints}</section>`;
}

// Wires the section of a form just shown. graph: the open graph; position:
// the timeline's current position.
export function bindRevealFields(form, kind, { graph, position }) {
  const { elements } = form;
  const range = elements.revealAt;
  if (!range) return;
  const flag = elements['reveal-endpoints'];
  const endpointsButton = form.querySelector('[data-reveal-endpoints]');

  function refresh() {
    const value = Number(range.value);
    form.querySelector('[data-reveal-value]').textContent = `Appears at ${range.value}%`;
    const link = kind === 'edge'
      ? { laterEndpoint: laterEndpointAt(graph, elements.sourceId?.value, elements.targetId?.value), bringEndpoints: flag.value === 'yes' }
      : undefined;
    form.querySelector('[data-reveal-dependency]').textContent = dependencyText(kind, value, link);
    if (endpointsButton) endpointsButton.hidden = !offersBringEndpoints(value, link);
  }

  function setValue(value) {
    range.value = String(value);
    refresh();
  }

  range.addEventListener('input', refresh);
  form.querySelector('[data-reveal-playhead]').addEventListener('click', () => setValue(roundTenth(position)));
  form.querySelector('[data-reveal-reset]').addEventListener('click', () => {
    if (flag) flag.value = '';
    setValue(0);
  });
  elements['reveal-snap'].addEventListener('change', (event) => {
    const snap = event.target;
    if (snap.value === '') return;
    const value = snap.value;
    snap.value = '';
    setValue(value);
  });
  endpointsButton?.addEventListener('click', () => {
    flag.value = 'yes';
    refresh();
  });
  for (const end of [elements.sourceId, elements.targetId].filter(Boolean)) {
    end.addEventListener('change', () => {
      flag.value = '';
      refresh();
    });
  }
  refresh();
}

// Checks the section's values of a submitted form (throwing its message)
// and answers what writes them into the saved item.
export function readRevealFields(data, kind, graph) {
  const value = readRevealValue(data.get('revealAt'));
  const bringEndpoints = kind === 'edge' && data.get('reveal-endpoints') === 'yes';
  return (saved) => applyReveal(graph, saved, value, { bringEndpoints });
}
