// The graph details form: a title that is not blank and a description.
export function applyGraphDetails(graph, data) {
  const title = String(data.get('title') ?? '').trim();
  if (title === '') throw new Error('Give this graph a title.');
  graph.graph.title = title;
  graph.graph.description = String(data.get('description') ?? '').trim();
}
