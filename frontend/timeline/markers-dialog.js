import { escapeHtml } from '../dom/escape.js';
import { inputField } from '../forms/fields.js';
import { markerRowText, roundTenth, saveMarkers, timelineMarkers } from './timeline-model.js';

const NOTE = 'Named points help you place several nodes or links at the same moment.';
const removeName = (index) => `remove-marker-${index}`;

function markerRowsHtml(markers) {
  if (markers.length === 0) return '';
  return `<ul class="marker-rows">${markers.map((marker, index) => '<li><label class="check-field marker-row">'
    + `<span class="marker-row-text">${escapeHtml(markerRowText(marker))}</span>`
    + `<input type="checkbox" name="${removeName(index)}"> <span>Remove</span></label></li>`).join('')}</ul>`;
}

// The markers dialog of the reveal timeline: removes ticked markers and
// adds a named one at a position, on a graph that may have no timeline yet.
export function editTimelineMarkers(editor) {
  const { view } = editor;
  if (view.state.presentationMode) return null;
  const graph = view.state.graph;
  const markers = timelineMarkers(graph);
  return editor.forms.openFormDialog({
    title: 'Timeline markers',
    kicker: 'REVEAL TIMELINE',
    fieldsHtml: `<p class="dialog-note">${NOTE}</p>${markerRowsHtml(markers)}`
      + inputField('marker-label', 'New marker name', '', { maxlength: 80, placeholder: 'e.g. Arrival' })
      + inputField('marker-at', 'Position (%)', String(roundTenth(view.state.timelinePosition)), {
        type: 'number', min: 0, max: 100, step: 0.1, required: true,
      }),
    fullRedraw: false,
    onSubmit(data) {
      const removed = new Set(markers.map((_, index) => index).filter((index) => data.get(removeName(index)) !== null));
      saveMarkers(graph, { removed, label: data.get('marker-label'), at: data.get('marker-at') });
      editor.markChanged();
    },
  });
}
