import { inputField, textareaField } from './fields.js';
import { applyGraphDetails } from './graph-form-model.js';

export function editGraphDetails(editor) {
  const graph = editor.view.state.graph;
  return editor.forms.openFormDialog({
    title: 'Graph details',
    fieldsHtml: inputField('title', 'Graph title', graph.graph.title, { required: true, maxlength: 120 })
      + textareaField('description', 'Description', graph.graph.description),
    onSubmit(data) {
      applyGraphDetails(graph, data);
      editor.markChanged();
    },
  });
}
