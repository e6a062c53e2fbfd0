import { inputField, selectField, textareaField } from './fields.js';
import {
  TWO_NODES_NEEDED, applyEdgeForm, edgeFormEnds, edgeTypeOptionLabel, endLabels, readEdgeForm,
} from './edge-form-model.js';
import { selectSavedItem } from './saved-item.js';

const DIRECTION_HELP = 'Direction comes from the relationship type. For directed links, From → To; undirected links have no arrow.';

function edgeFieldsHtml(editor, graph, edge, ends) {
  const nodeOptions = graph.nodes.map((node) => [node.id, node.label]);
  const typeOptions = [['', 'Choose a relationship', { disabled: true }],
    ...graph.edgeTypes.map((type) => [type.id, edgeTypeOptionLabel(type)])];
  const [fromLabel, toLabel] = endLabels(edge && editor.view.edgeType(edge));
  return selectField('sourceId', fromLabel, nodeOptions, ends.sourceId)
    + selectField('typeId', 'Relationship', typeOptions, edge?.typeId ?? '', { required: true })
    + `<p class="field-help">${DIRECTION_HELP}</p>`
    + selectField('targetId', toLabel, nodeOptions, ends.targetId)
    + inputField('status', 'Status / qualifier', edge?.status ?? '', { placeholder: 'e.g. alleged, established, illustrative' })
    + textareaField('notes', 'Notes', edge?.notes ?? '')
    + editor.revealFieldsHtml('edge', edge);
}

// The end selects read "First node" and "Second node" while the chosen type
// is undirected.
function followEdgeType(form, graph) {
  const { elements } = form;
  const labelOf = (select) => select.closest('.field').querySelector('span');
  const relabel = () => {
    const type = graph.edgeTypes.find((candidate) => candidate.id === elements.typeId.value);
    [labelOf(elements.sourceId).textContent, labelOf(elements.targetId).textContent] = endLabels(type);
  };
  elements.typeId.addEventListener('change', relabel);
  relabel();
}

// The link form: a new link (from the given node) in the editor dialog, or
// a link of the graph (in the detail dialog when inDetail). A graph of fewer
// than two nodes gets the notice instead.
export function openEdgeForm(editor, edge = null, { fromId = null, inDetail = false } = {}) {
  const graph = editor.view.state.graph;
  if (graph.nodes.length < 2) {
    editor.notify(TWO_NODES_NEEDED, true);
    return null;
  }
  const form = editor.forms.openFormDialog({
    title: edge ? `Edit ${editor.view.edgeType(edge)?.label ?? 'link'}` : 'Connect nodes',
    fieldsHtml: edgeFieldsHtml(editor, graph, edge, edgeFormEnds(graph, edge, fromId)),
    inDetail,
    movable: true,
    onSubmit(data) {
      const values = readEdgeForm(graph, data);
      const writeReveal = editor.readRevealFields(data, 'edge');
      const saved = applyEdgeForm(graph, edge, values);
      writeReveal(saved);
      selectSavedItem(editor, 'edge', saved.id);
    },
  });
  followEdgeType(form, graph);
  editor.bindRevealFields(form, 'edge');
  return form;
}
