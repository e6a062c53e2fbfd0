// Pinning and the document's `layout`: the only part of the document the
// view writes.

// Pins every item whose coordinates on all the axes are finite where it
// stands; an item with a missing coordinate is left alone.
export function pinPositions(items, axes) {
  for (const item of items) {
    if (!axes.every((axis) => Number.isFinite(item[axis]))) continue;
    for (const axis of axes) {
      item[`f${axis}`] = item[axis];
      item[`v${axis}`] = 0;
    }
  }
}

export function rememberPositions(simNodes, positions) {
  for (const { id, x, y } of simNodes) {
    if (Number.isFinite(x) && Number.isFinite(y)) positions.set(id, { x, y });
  }
}

// The layout in node order; remembered positions of ids that are no longer
// nodes stay in the maps but are never written.
export function layoutOf(graph, mode, positions2d, positions3d) {
  const remembered = (positions, fields) => graph.nodes
    .filter((node) => positions.has(node.id))
    .map((node) => {
      const position = positions.get(node.id);
      return Object.fromEntries([['id', node.id], ...fields.map((axis) => [axis, position[axis]])]);
    });
  return { mode, positions2d: remembered(positions2d, ['x', 'y']), positions3d: remembered(positions3d, ['x', 'y', 'z']) };
}

function positionMap(entries, axes) {
  return new Map((entries ?? []).map((entry) => [entry.id, Object.fromEntries(axes.map((axis) => [axis, entry[axis]]))]));
}

// The view's positions, by node id, and its mode as a saved layout gives
// them; without a layout, no positions in 2D.
export function viewOfLayout(layout) {
  return {
    positions: positionMap(layout?.positions2d, ['x', 'y']),
    graph3dPositions: positionMap(layout?.positions3d, ['x', 'y', 'z']),
    viewMode: layout?.mode ?? '2d',
  };
}
